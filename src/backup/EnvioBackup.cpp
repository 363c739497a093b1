/*
 * Uploads a finished backup file to the FTP server configured in the Parametros table. Envia reads
 * the connection and folder settings and connects through ClienteFtp; for a support request it
 * retries once after RestauraConfiguracoesFtp reloads them. It then enters the base plus name
 * folder, creating it when missing, uploads the file under its own name and always disconnects.
 * Status texts and progress go to the caller's Avisos callbacks, either of which may be empty.
 */
#include "EnvioBackup.h"
#include "ClienteFtp.h"
#include "Embaralha.h"
#include "NFuncoesADO.h"
#include "NomesBackup.h"
#include "ParametrosFtp.h"
#include "RegrasFtp.h"
#include <QFileInfo>
#include <QSqlQuery>

namespace EnvioBackup {

namespace {

void status(const ProcessaBackup::Avisos &a, const QString &texto)
{
    // Either callback in Avisos may be empty; this helper skips a missing status.
    if (a.status)
        a.status(texto);
}

// The folder's name without a leading "/".
QString semBarra(const QString &nome) { return QString(nome).remove(0, nome.startsWith(QLatin1Char('/')) ? 1 : 0); }

} // namespace

Pastas LePastas(const QSqlDatabase &db)
{
    Pastas p;
    QSqlQuery q(db);
    // Both columns pass through Embaralha with false before trimming; a failed query or no row
    // leaves both empty, which Envia treats as not configured.
    if (ExecutaConsulta(db, q, QStringLiteral("select EmpresaFtpCaminhoPastaBkp, EmpresaFtpNomePastaBkp from Parametros"))
        && q.next()) {
        p.base = Embaralha(q.value(0).toString(), false).trimmed();
        p.nome = Embaralha(q.value(1).toString(), false).trimmed();
    }
    return p;
}

Resultado Envia(const Pedido &p, const ProcessaBackup::Avisos &avisos, QString *erro)
{
    ConexaoFtp conexao = ConexaoFtpDosParametros(p.db);
    Pastas pastas = LePastas(p.db);
    // Without a server or folder name, Envia returns before any connection is tried.
    if (conexao.servidor.isEmpty() || pastas.nome.isEmpty())
        return Resultado::NaoConfigurado;
    ClienteFtp cliente;
    cliente.DefineEsperaResposta(p.esperaConfirmacaoSegundos);
    // The lambda captures avisos by reference, which stays valid because the client is destroyed
    // before Envia returns.
    QObject::connect(&cliente, &ClienteFtp::Progresso, &cliente, [&avisos](qint64 feitos, qint64 total, double kb) {
        status(avisos, QStringLiteral("Upload speed ") + FormataTaxa(kb));
        if (avisos.progresso)
            avisos.progresso(feitos, total);
    });
    status(avisos, QStringLiteral("Conectando..."));
    cliente.Configura(conexao);
    bool conectado = cliente.Conecta();
    // Only a support request retries, after reloading the connection and folder names from
    // restored settings.
    if (!conectado && p.suporte) {
        RestauraConfiguracoesFtp(p.db);
        conexao = ConexaoFtpDosParametros(p.db);
        pastas = LePastas(p.db);
        cliente.Configura(conexao);
        conectado = cliente.Conecta();
    }
    if (!conectado) {
        if (erro)
            *erro = cliente.UltimoErro();
        return Resultado::SemConexao;
    }
    const QString pastaBase = pastas.base.isEmpty() ? QStringLiteral("/") : pastas.base;
    // Leading slashes are dropped from the name before it is joined to the base.
    const QString destino = NomesBackup::ComBarra(pastaBase) + semBarra(pastas.nome);
    status(avisos, QStringLiteral("Abrindo pasta ") + pastaBase + pastas.nome);
    status(avisos, QStringLiteral("Abrindo pasta destino..."));
    bool naPasta = cliente.MudaPasta(destino);
    if (!naPasta) {
        // the installation's folder (and the base, when the server lacks it too)
        status(avisos, QStringLiteral("Criando pasta ") + semBarra(pastas.nome));
        // Creation followed by entering the folder; if either fails, nothing is uploaded.
        naPasta = cliente.CriaPasta(destino) && cliente.MudaPasta(destino);
    }
    bool enviado = false;
    if (naPasta) {
        enviado = cliente.Envia(p.arquivo, cliente.PastaAtual(), QFileInfo(p.arquivo).fileName());
        status(avisos, QStringLiteral("Finalizando envio..."));
    }
    if (!enviado && erro)
        *erro = cliente.UltimoErro();
    status(avisos, QStringLiteral("Desconectando..."));
    // Runs whether the upload succeeded or not.
    cliente.Desconecta();
    status(avisos, enviado ? QStringLiteral("Arquivo enviado.") : QStringLiteral("Erro ao enviar o arquivo."));
    return enviado ? Resultado::Enviado : Resultado::Falhou;
}

} // namespace EnvioBackup
