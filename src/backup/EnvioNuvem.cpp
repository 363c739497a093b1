// The upload of the backup screen: a copy of the container sent to this installation's
// folder of the support FTP server.
#include "ClienteFtp.h"
#include "Embaralha.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "NomesBackup.h"
#include "ParametrosFtp.h"
#include "RegrasFtp.h"
#include "Sessao.h"
#include "TFormBackUp.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>

namespace {

// The remote base folder and this installation's folder under it, unscrambled.
void lePastas(const QSqlDatabase &db, QString &base, QString &nome)
{
    QSqlQuery q(db);
    if (ExecutaConsulta(db, q, QStringLiteral("select EmpresaFtpCaminhoPastaBkp, EmpresaFtpNomePastaBkp from Parametros"))
        && q.next()) {
        base = Embaralha(q.value(0).toString(), false).trimmed();
        nome = Embaralha(q.value(1).toString(), false).trimmed();
    }
}

} // namespace

void TFormBackUp::EnviarNuvem()
{
    if (ultimoContainer.isEmpty() || trabalhando)
        return;
    const QString envio = QFileInfo(ultimoContainer).absoluteDir().filePath(
        NomesBackup::Envio(NomesBackup::NomeBanco(bancos->currentText(), emArquivo), NomesBackup::IdentificadorInstalacao()));
    QFile::remove(envio);
    if (!QFile::copy(ultimoContainer, envio)) {
        MsgErro(QStringLiteral("Houve um erro ao transmitir o arquivo!") + QuebraLinha()
                + QStringLiteral("Não foi possível copiar %1.").arg(QDir::toNativeSeparators(ultimoContainer)));
        return;
    }
    bool completa = false;
    ConexaoFtp conexao = ConexaoFtpDosParametros(db, nullptr, &completa);
    QString base, nome;
    lePastas(db, base, nome);
    if (conexao.servidor.isEmpty() || nome.isEmpty()) {
        mostraStatus(QStringLiteral("Compartimento na Nuvem para envio do Backup não foi configurado.") + QuebraLinha()
                        + QStringLiteral("Entre em contato com nosso suporte."));
        QFile::remove(envio);
        return;
    }
    ocupado(true);
    enviar->setEnabled(false);
    ClienteFtp cliente;
    connect(&cliente, &ClienteFtp::Progresso, this, [this](qint64 feitos, qint64 total, double kb) {
        mostraStatus(QStringLiteral("Upload speed ") + FormataTaxa(kb));
        defineProgresso(feitos, total);
    });
    mostraStatus(QStringLiteral("Conectando..."));
    cliente.Configura(conexao);
    bool conectado = cliente.Conecta();
    if (!conectado && Sessao::SessaoNick.compare(QLatin1String("ADM"), Qt::CaseInsensitive) == 0) {
        RestauraConfiguracoesFtp(db);
        conexao = ConexaoFtpDosParametros(db, nullptr, &completa);
        lePastas(db, base, nome);
        cliente.Configura(conexao);
        conectado = cliente.Conecta();
    }
    bool enviado = false;
    if (!conectado) {
        mostraStatus(QStringLiteral("Compartimento na Nuvem para envio do Backup não disponível agora."));
        MsgErro(QStringLiteral("Compartimento na Nuvem para envio do Backup não disponível agora, tente novamente mais tarde.")
                + QuebraLinha() + QStringLiteral("Caso o problema persista, entre em contato com nosso suporte."));
    } else {
        const QString pastaBase = base.isEmpty() ? QStringLiteral("/") : base;
        const QString destino = NomesBackup::ComBarra(pastaBase) + QString(nome).remove(0, nome.startsWith(QLatin1Char('/')) ? 1 : 0);
        mostraStatus(QStringLiteral("Abrindo pasta ") + pastaBase + nome);
        mostraStatus(QStringLiteral("Abrindo pasta destino..."));
        bool naPasta = cliente.MudaPasta(destino);
        if (!naPasta) {
            // the installation's folder (and the base, when the server lacks it too)
            mostraStatus(QStringLiteral("Criando pasta ") + QString(nome).remove(0, nome.startsWith(QLatin1Char('/')) ? 1 : 0));
            naPasta = cliente.CriaPasta(destino) && cliente.MudaPasta(destino);
        }
        if (naPasta) {
            enviado = cliente.Envia(envio, cliente.PastaAtual(), QFileInfo(envio).fileName());
            mostraStatus(QStringLiteral("Finalizando envio..."));
        }
        if (!enviado)
            MsgErro(QStringLiteral("Houve um erro ao transmitir o arquivo!") + QuebraLinha()
                    + QStringLiteral("Verifique a sua conexão com a Internet e tente novamente."));
        mostraStatus(QStringLiteral("Desconectando..."));
        cliente.Desconecta();
        mostraStatus(enviado ? QStringLiteral("Arquivo enviado.") : QStringLiteral("Erro ao enviar o arquivo."));
    }
    progresso->setValue(0);
    ocupado(false);
    enviar->setEnabled(true);
    QFile::remove(envio);
}
