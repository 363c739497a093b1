#pragma once
#include <QSqlDatabase>
#include <QString>
#include <functional>

// The online update: asks the update server (ServidorAtualizacao.h) for the newest
// version of this program, and when it is newer than the running executable receives
// its file through the FTP transfer screen and opens it, then ends the program.
//
// The update server publishes, beside each file's name, its SHA-256 digest
// (SistemasVersoes.SisExeSha256). A received file is opened only after its digest
// matches; a file that does not match is deleted and the user is told. Nothing
// received is ever opened unchecked.
namespace AtualizacaoSistema {

// What one run ended in (for the tests and the callers that care).
enum class Resultado {
    SemDireito,            // "Manual": the right was refused
    Desistiu,              // "Manual": No to the confirmation
    ServidorInacessivel,   // the nine attempts failed: nothing changed
    FalhaConsulta,         // a query on the update server failed (told and logged)
    JaAtualizada,          // "Esta já é a versão mais atual do sistema."
    NaoAtualizavel,        // executable older than the database and the web: ends
    Adiada,                // "Manual": No to "Deseja atualizar agora ?"
    SemInformacoes,        // no folder, file name or digest published: ends
    Recebida,              // received and its digest matched (opened): ends
    NaoConferida,          // received but its digest did not match (deleted): ends
    NaoRecebida,           // the transfer did not bring the file: ends
};

// The one file to receive.
struct PedidoRecepcao
{
    QString pastaFtp;       // remote folder, as Sistemas.SisCaminhoFTP says
    QString nomeArquivo;    // SistemasVersoes.SisExeNome
    QString pastaLocal;     // the installation's folder for updates, ending with "/"
    QString sha256;         // the digest published for the file (hex)
    QString modo;           // "Abertura" or "Manual" (how the transfer screen shows)
    QSqlDatabase db;        // the clinic's database (the FTP settings in Parametros)
    bool fecharSistema = true;
    bool abrirArquivo = true;
    QString ArquivoLocal() const { return pastaLocal + nomeArquivo; }
};

// Receives the file into pedido.ArquivoLocal(); true when it arrived. The program's
// is the transfer screen's receive entry (InstalaRecepcaoPorTela); before it opens
// the file it must call AbreSeConferido, which is what "open after" means here.
using Recepcao = std::function<bool(const PedidoRecepcao &pedido)>;
Recepcao &RecebeArquivo();

// Ends the application (the program plugs the main window's exit in; unplugged it
// leaves the event loop).
std::function<void()> &EncerraAplicacao();
// Writes a text on the splash while the splash is open (null otherwise).
std::function<void(const QString &)> &TextoSplash();

// SHA-256 of a file in lower-case hex; empty when it cannot be read.
QString Sha256Arquivo(const QString &arquivo);
// True when the file's digest equals 'sha256' (hex, any case, blanks around ignored).
// Otherwise the file is deleted and the user is told why; false.
bool ConfereArquivo(const QString &arquivo, const QString &sha256);
// ConfereArquivo, then the file opened through ExecutaPrograma (the launcher seam).
bool AbreSeConferido(const QString &arquivo, const QString &sha256);

// The installation's folder for received updates (Atualizacao/PastaLocal; empty:
// the user's application data folder + "atualizacao/"), ending with "/".
QString PastaLocal();

// The online update in mode "Abertura" (the blocked start-up's "Sim") or "Manual"
// (the menu button: its right and confirmation first). The clinic's database 'db'
// holds Parametros and the error log.
Resultado Executa(const QString &modo, const QSqlDatabase &db = QSqlDatabase::database());

// Plugs Executa into VerificaVersao (AtualizacaoOnline()).
void Instala();

} // namespace AtualizacaoSistema
