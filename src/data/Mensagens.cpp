#include "Mensagens.h"
#include "Sistema.h"
#include <QDebug>

namespace {

class MensageiroLog : public Mensageiro
{
public:
    bool Mostra(Tipo tipo, const QString &titulo, const QString &texto) override
    {
        qWarning().noquote() << titulo << ":" << texto;
        return tipo != Tipo::Confirma;
    }
};

MensageiroLog mensageiroLog;
Mensageiro *atual = nullptr;

} // namespace

void InstalaMensageiro(Mensageiro *m) { atual = m; }
Mensageiro *MensageiroAtual() { return atual ? atual : &mensageiroLog; }

void MsgErro(const QString &texto)
{
    MensageiroAtual()->Mostra(Mensageiro::Tipo::Erro, QStringLiteral("Erro"), texto);
}

void MsgAviso(const QString &texto)
{
    MensageiroAtual()->Mostra(Mensageiro::Tipo::Aviso, QStringLiteral("Atenção"), texto);
}

bool MsgConfirma(const QString &texto)
{
    return MensageiroAtual()->Mostra(Mensageiro::Tipo::Confirma, QStringLiteral("Confirme"), texto);
}

bool ConfirmaExclusao(const QString &detalhe)
{
    QString t = QStringLiteral("Deseja realmente excluir este(s) registro(s) ?");
    if (!detalhe.trimmed().isEmpty())
        t += QuebraLinha() + detalhe;
    return MsgConfirma(t);
}

bool ConfirmaSaida(const QString &detalhe)
{
    Sistema::ChamaRecolheMenu();
    QString t = QStringLiteral("Deseja sair desta tela sem salvar as informações ?");
    if (!detalhe.trimmed().isEmpty())
        t += QuebraLinha() + QuebraLinha() + detalhe;
    return MsgConfirma(t);
}

QString QuebraLinha() { return QStringLiteral("\r\n"); }
