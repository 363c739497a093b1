#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

// Where and as whom the FTP client connects. The password is held only here and handed
// to libcurl as an option: it never reaches a URL, a message, a log or a command line.
struct ConexaoFtp {
    QString servidor;      // host name or address
    int porta = 21;
    QString usuario;
    QString senha;
    bool passivo = true;
    // Explicit TLS ("AUTH TLS") is always used when the server offers it; with this set
    // a server that does not offer it is refused.
    bool exigeTls = false;
    // PEM file of the certificate authorities trusted for TLS; empty: the system's.
    QString certificadoCA;

    // Host, user and password all given.
    bool Completa() const;
};

// FTP client over libcurl, used on the user-interface thread. Every call blocks until
// its command ends but keeps the windows alive: window messages are processed while it
// waits, so a "Parar" button can be pressed (Para), which aborts the running transfer.
// Remote folders starting with "/" are taken from the server's root, others from the
// current folder (MudaPasta). The texts of UltimoErro never hold the password.
class ClienteFtp : public QObject
{
    Q_OBJECT
public:
    explicit ClienteFtp(QObject *pai = nullptr);
    ~ClienteFtp() override;

    // New settings; a previous connection is closed first.
    void Configura(const ConexaoFtp &conexao);
    const ConexaoFtp &Conexao() const { return conexao; }

    // Connects and logs in (TLS when offered or required). False with UltimoErro.
    bool Conecta();
    // Ends the session (errors ignored).
    void Desconecta();
    // Logged in, and no failure since then lost the connection.
    bool Conectado() const { return conectado; }

    // Changes into an existing folder. False (and the current folder unchanged) when it
    // does not exist or cannot be opened.
    bool MudaPasta(const QString &pasta);
    QString PastaAtual() const { return pastaAtual; }
    // Creates the folder and every missing folder above it; true when it exists after.
    bool CriaPasta(const QString &pasta);
    // The lines of the server's detailed listing (LIST) of the folder. 'ok' tells an
    // empty folder from a failure.
    QStringList ListaDetalhada(const QString &pasta, bool *ok = nullptr);
    // The size the server gives for the file (SIZE); -1 when unknown.
    qint64 Tamanho(const QString &pastaRemota, const QString &nome);

    // Sends a local file to the remote folder under 'nome', replacing a file of that
    // name only once every byte has arrived (it is written under a temporary name and
    // renamed): a failed send leaves the previous file in place.
    bool Envia(const QString &arquivoLocal, const QString &pastaRemota, const QString &nome);
    // How long the server may take to answer a command, and to confirm a file once
    // every byte of it was sent (seconds; 60 unless set). A send whose confirmation
    // does not come in time fails, and its connection is dropped.
    void DefineEsperaResposta(int segundos) { esperaResposta = qMax(1, segundos); }
    // Receives a remote file into 'arquivoLocal', replacing an existing file only when
    // the whole file arrived (and its size is the one the server gave, when it gave one).
    bool Recebe(const QString &pastaRemota, const QString &nome, const QString &arquivoLocal);

    // Asks the running transfer to stop: it ends at its next progress report, failed.
    void Para() { paradaPedida = true; }
    // Clears a stop request (before a new queue is processed).
    void LimpaParada() { paradaPedida = false; }
    bool ParadaPedida() const { return paradaPedida; }
    // True while a command of this client runs.
    bool Ocupado() const { return ocupado; }

    QString UltimoErro() const { return ultimoErro; }

signals:
    // Bytes done of the current transfer, its total (0 when not known yet) and the
    // rate since its start in KB per second.
    void Progresso(qint64 feitos, qint64 total, double kbPorSegundo);
    // What the client is doing, in the user's language ("Conectando...").
    void Situacao(const QString &texto);

private:
    struct Execucao;
    friend struct Execucao;
    bool executa(Execucao &e);
    QByteArray url(const QString &pasta, const QString &nome = QString()) const;
    QString resolve(const QString &pasta) const;
    bool falha(const QString &texto);
    static int progressoCurl(void *dados, long long dlTotal, long long dlAgora, long long ulTotal,
                             long long ulAgora);

    ConexaoFtp conexao;
    void *curl = nullptr;
    bool conectado = false;
    bool paradaPedida = false;
    bool ocupado = false;
    int esperaResposta = 60;
    QString pastaAtual = QStringLiteral("/");
    QString ultimoErro;
};
