// The upload of the backup screen: a copy of the container sent to this installation's
// folder of the support FTP server (EnvioBackup).
#include "EnvioBackup.h"
#include "Mensagens.h"
#include "NomesBackup.h"
#include "Sessao.h"
#include "TFormBackUp.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>

// Runs only after a backup made in this window has set ultimoContainer, and never while other work
// is running. It uploads a renamed copy of the container, so the container itself stays in the
// backup folder whatever the result.
void TFormBackUp::EnviarNuvem()
{
    if (ultimoContainer.isEmpty() || trabalhando)
        return;
    // The copy sits beside the container under the Envio name, which has no time suffix. A copy
    // left from an earlier send therefore has the same name.
    const QString envio = QFileInfo(ultimoContainer).absoluteDir().filePath(
        NomesBackup::Envio(NomesBackup::NomeBanco(bancos->currentText(), emArquivo), NomesBackup::IdentificadorInstalacao()));
    // QFile::copy does not overwrite an existing file, so a leftover copy is removed first.
    QFile::remove(envio);
    if (!QFile::copy(ultimoContainer, envio)) {
        MsgErro(QStringLiteral("Houve um erro ao transmitir o arquivo!") + QuebraLinha()
                + QStringLiteral("Não foi possível copiar %1.").arg(QDir::toNativeSeparators(ultimoContainer)));
        return;
    }
    ocupado(true);
    // ocupado does not touch the send button, so it is disabled here and enabled again at the end.
    enviar->setEnabled(false);
    EnvioBackup::Pedido pedido;
    pedido.db = db;
    pedido.arquivo = envio;
    pedido.suporte = Sessao::SessaoNick.compare(QLatin1String("ADM"), Qt::CaseInsensitive) == 0;
    switch (EnvioBackup::Envia(pedido, avisosTela())) {
    case EnvioBackup::Resultado::NaoConfigurado:
        mostraStatus(QStringLiteral("Compartimento na Nuvem para envio do Backup não foi configurado.") + QuebraLinha()
                     + QStringLiteral("Entre em contato com nosso suporte."));
        break;
    case EnvioBackup::Resultado::SemConexao:
        mostraStatus(QStringLiteral("Compartimento na Nuvem para envio do Backup não disponível agora."));
        MsgErro(QStringLiteral("Compartimento na Nuvem para envio do Backup não disponível agora, tente novamente mais tarde.")
                + QuebraLinha() + QStringLiteral("Caso o problema persista, entre em contato com nosso suporte."));
        break;
    case EnvioBackup::Resultado::Falhou:
        // told once the connection is closed
        MsgErro(QStringLiteral("Houve um erro ao transmitir o arquivo!") + QuebraLinha()
                + QStringLiteral("Verifique a sua conexão com a Internet e tente novamente."));
        break;
    // The success text is already shown through the window's notices while Envia runs.
    case EnvioBackup::Resultado::Enviado:
        break;
    }
    // Every result ends here: the bar and controls are reset and the uploaded copy is deleted.
    progresso->setValue(0);
    ocupado(false);
    enviar->setEnabled(true);
    QFile::remove(envio);
}
