/*
 * Routes every message box through the installed Mensageiro, which defaults to one that logs and
 * declines questions. MostraMensagem counts open boxes per thread, so MensagemNaTela can tell that
 * a box is waiting. Errors and warnings go into the open Transacao's queue instead of being shown,
 * while questions are always shown at once.
 */
#include "Mensagens.h"
#include "Sistema.h"
#include "Transacao.h"
#include <QDebug>

namespace {

class MensageiroLog : public Mensageiro
{
public:
    bool Mostra(Tipo tipo, const QString &titulo, const QString &texto) override
    {
        qWarning().noquote() << titulo << ":" << texto;
        // Every question is declined; errors and warnings report true.
        return tipo != Tipo::Confirma;
    }
};

MensageiroLog mensageiroLog;
// Not owned; null falls back to mensageiroLog.
Mensageiro *atual = nullptr;

} // namespace

void InstalaMensageiro(Mensageiro *m) { atual = m; }
Mensageiro *MensageiroAtual() { return atual ? atual : &mensageiroLog; }

namespace {
// Counted per thread; a box opened while another waits raises it above 1.
thread_local int caixasNaTela = 0;
}

bool MostraMensagem(Mensageiro::Tipo tipo, const QString &titulo, const QString &texto)
{
    ++caixasNaTela;
    const bool r = MensageiroAtual()->Mostra(tipo, titulo, texto);
    --caixasNaTela;
    return r;
}

bool MensagemNaTela() { return caixasNaTela > 0; }

namespace {

void mostraOuAdia(Transacao *unidade, Mensageiro::Tipo tipo, const QString &titulo, const QString &texto)
{
    // A unit takes the message into its queue; with none, it is shown now.
    if (unidade)
        unidade->AdiaMensagem({tipo, titulo, texto});
    else
        MostraMensagem(tipo, titulo, texto);
}

} // namespace

void MsgErro(const QString &texto)
{
    mostraOuAdia(Transacao::AtivaNestaLinha(), Mensageiro::Tipo::Erro, QStringLiteral("Erro"), texto);
}

void MsgErro(const QString &texto, const QSqlDatabase &db)
{
    // Only a unit open on db defers it, unlike the overload above, which takes this thread's unit.
    mostraOuAdia(Transacao::Ativa(db), Mensageiro::Tipo::Erro, QStringLiteral("Erro"), texto);
}

void MsgAviso(const QString &texto)
{
    mostraOuAdia(Transacao::AtivaNestaLinha(), Mensageiro::Tipo::Aviso, QStringLiteral("Atenção"), texto);
}

bool MsgConfirma(const QString &texto)
{
    // Only a warning goes to the log: the question is still shown.
    if (Transacao::AtivaNestaLinha())
        qWarning("A question was asked while a unit of work is open: %s", qPrintable(texto));
    return MostraMensagem(Mensageiro::Tipo::Confirma, QStringLiteral("Confirme"), texto);
}

bool ConfirmaExclusao(const QString &detalhe)
{
    QString t = QStringLiteral("Deseja realmente excluir este(s) registro(s) ?");
    // A detail of blanks only adds nothing.
    if (!detalhe.trimmed().isEmpty())
        t += QuebraLinha() + detalhe;
    return MsgConfirma(t);
}

bool ConfirmaSaida(const QString &detalhe)
{
    // Called before the question is built and shown.
    Sistema::ChamaRecolheMenu();
    QString t = QStringLiteral("Deseja sair desta tela sem salvar as informações ?");
    if (!detalhe.trimmed().isEmpty())
        t += QuebraLinha() + QuebraLinha() + detalhe;
    return MsgConfirma(t);
}

QString QuebraLinha() { return QStringLiteral("\r\n"); }
