#pragma once
#include "ProcessaBackup.h"
#include <QSqlDatabase>
#include <QString>

// The upload of a backup to this installation's folder of the support FTP server,
// without widgets: the folders read from Parametros, the connection (a failed one of the
// support user restores the default FTP settings and tries once more), the folder made
// when missing, and the file sent, taken under its name only once the server confirmed
// it within a limit.
namespace EnvioBackup {

// The server's backup folder (EmpresaFtpCaminhoPastaBkp) and this installation's folder
// under it (EmpresaFtpNomePastaBkp), unscrambled and trimmed; empty when not recorded.
struct Pastas
{
    QString base;
    QString nome;
};
Pastas LePastas(const QSqlDatabase &db);

enum class Resultado {
    NaoConfigurado,   // no server or no installation folder recorded: nothing was tried
    SemConexao,       // the server could not be reached, or refused the login
    Falhou,           // connected, but the file did not arrive or was not confirmed in time
    Enviado,
};

struct Pedido
{
    QSqlDatabase db;
    QString arquivo;                      // the local file sent, under its own name
    bool suporte = false;                 // the support user ("ADM")
    int esperaConfirmacaoSegundos = 10;   // how long the server may take to answer and confirm
};

// Sends the file. The status texts ("Conectando...", "Abrindo pasta destino...",
// "Criando pasta ...", "Upload speed 0,00 KB/s", "Finalizando envio...",
// "Desconectando...", and at last "Arquivo enviado." or "Erro ao enviar o arquivo.")
// and the progress go through 'avisos'; 'erro' gets the FTP client's last error.
Resultado Envia(const Pedido &p, const ProcessaBackup::Avisos &avisos = {}, QString *erro = nullptr);

} // namespace EnvioBackup
