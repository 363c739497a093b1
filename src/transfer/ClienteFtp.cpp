/*
 * Wraps one libcurl easy handle as an FTP client that keeps its own current remote folder. Each
 * public operation fills an Execucao with a URL, a direction, a local file or buffer, and raw
 * commands to send before or after. It then hands that to executa, which sets the handle up from
 * scratch and runs it synchronously. On failure executa stores a message in ultimoErro with the
 * password masked. During transfers progressoCurl emits Progresso, pumps the Qt event loop, and
 * can abort on a stop request or on a missing upload confirmation. Only one operation runs at a
 * time (ocupado), and Configura and Conecta drop the existing handle first.
 */
#include "ClienteFtp.h"
#include "RegrasFtp.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <curl/curl.h>
#include <sys/socket.h>

namespace {

void iniciaCurl()
{
    // The initialiser of a function-local static runs curl_global_init once per process, on the
    // first construction. Its result is kept only to force that call.
    static const bool iniciado = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    Q_UNUSED(iniciado);
}

// A name or folder that would add commands to the FTP dialogue.
bool textoSeguro(const QString &t) { return !t.contains(QLatin1Char('\r')) && !t.contains(QLatin1Char('\n')); }

// Write callback for listings. It appends each chunk to the QByteArray and reports every byte as
// taken, so libcurl never stops on it.
size_t escreveLista(char *dados, size_t tamanho, size_t n, void *destino)
{
    static_cast<QByteArray *>(destino)->append(dados, qsizetype(tamanho * n));
    return tamanho * n;
}

// Swallows header lines and, for no-body requests, any data, while reporting all of it as
// consumed.
size_t descarta(char *, size_t tamanho, size_t n, void *) { return tamanho * n; }

size_t escreveArquivo(char *dados, size_t tamanho, size_t n, void *destino)
{
    auto *f = static_cast<QSaveFile *>(destino);
    // A short write to the QSaveFile returns 0, which libcurl treats as a write error, and the
    // download ends.
    return f->write(dados, qint64(tamanho * n)) == qint64(tamanho * n) ? tamanho * n : 0;
}

size_t leArquivo(char *dados, size_t tamanho, size_t n, void *origem)
{
    const qint64 lidos = static_cast<QFile *>(origem)->read(dados, qint64(tamanho * n));
    // A read error aborts the upload. Returning 0 at end of file tells libcurl the body is
    // complete.
    return lidos < 0 ? CURL_READFUNC_ABORT : size_t(lidos);
}

// Joins the pieces of a remote path with single slashes.
QString junta(const QString &pasta, const QString &nome)
{
    QString p = pasta;
    // Trailing slashes are dropped, but a lone "/" is kept. For example, junta("/", "a") gives
    // "/a", junta("/x//", "a") gives "/x/a", and junta("/x/", "") gives "/x".
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (nome.isEmpty())
        return p;
    return p.endsWith(QLatin1Char('/')) ? p + nome : p + QLatin1Char('/') + nome;
}

} // namespace

bool ConexaoFtp::Completa() const
{
    // The server is trimmed before the check but the user and password are not, so a password made
    // of spaces counts as given.
    return !servidor.trimmed().isEmpty() && !usuario.isEmpty() && !senha.isEmpty();
}

// One libcurl operation: what it does and what it reports.
struct ClienteFtp::Execucao {
    ClienteFtp *cliente = nullptr;
    QByteArray url;
    bool semCorpo = false;              // no transfer (connect, change folder, commands)
    bool enviando = false;
    bool transferencia = false;         // progress is reported
    QList<QByteArray> antes, depois;    // commands before / after the transfer
    QFile *origem = nullptr;
    qint64 tamanhoOrigem = -1;
    QSaveFile *destino = nullptr;
    QByteArray *lista = nullptr;
    QElapsedTimer relogio;
    qint64 ultimoFeito = -1;
    long codigoResposta = 0;
    double tamanhoRemoto = -1;
    QElapsedTimer aguardando;           // since every byte of a send was handed over
    bool semConfirmacao = false;        // the server did not confirm the file in time
};

ClienteFtp::ClienteFtp(QObject *pai) : QObject(pai) { iniciaCurl(); }

ClienteFtp::~ClienteFtp() { Desconecta(); }

void ClienteFtp::Configura(const ConexaoFtp &c)
{
    Desconecta();
    conexao = c;
}

bool ClienteFtp::falha(const QString &texto)
{
    QString t = texto;
    // The password is masked in every message kept. The function returns false so callers can
    // write "return falha(...)" directly.
    if (!conexao.senha.isEmpty())
        t.replace(conexao.senha, QStringLiteral("***"));
    ultimoErro = t;
    return false;
}

QString ClienteFtp::resolve(const QString &pasta) const
{
    // Backslashes become slashes, a relative path is joined to pastaAtual, and "." and ".." are
    // resolved, with ".." at the root staying at the root. For example, with pastaAtual "/a/b",
    // "..\c" becomes "/a/b/../c" and then "/a/c". A blank argument returns pastaAtual unchanged.
    QString p = pasta.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty())
        return pastaAtual;
    if (!p.startsWith(QLatin1Char('/')))
        p = junta(pastaAtual, p);
    // Drop empty pieces and "."; ".." goes up.
    QStringList partes;
    for (const QString &s : p.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (s == QLatin1String("."))
            continue;
        if (s == QLatin1String("..")) {
            if (!partes.isEmpty())
                partes.removeLast();
            continue;
        }
        partes << s;
    }
    // An empty list gives "/", the root.
    return QLatin1Char('/') + partes.join(QLatin1Char('/'));
}

QByteArray ClienteFtp::url(const QString &pasta, const QString &nome) const
{
    // One CWD with the whole path: "%2F" makes the path start at the server's root.
    QByteArray u = "ftp://" + QUrl::toAce(conexao.servidor.trimmed());
    if (u == "ftp://") // an address toAce refuses (an IP address) is kept as typed
        u += conexao.servidor.trimmed().toUtf8();
    u += ':' + QByteArray::number(conexao.porta) + "/%2F";
    const QStringList partes = resolve(pasta).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Every piece ends with "/", so without a name the URL names a folder, which libcurl enters or
    // lists. The root alone becomes ".../%2F/".
    if (partes.isEmpty())
        u += '/';
    for (const QString &s : partes)
        u += QUrl::toPercentEncoding(s) + '/';
    if (!nome.isEmpty())
        u += QUrl::toPercentEncoding(nome);
    return u;
}

int ClienteFtp::progressoCurl(void *dados, long long dlTotal, long long dlAgora, long long ulTotal, long long ulAgora)
{
    // libcurl calls this often during perform, idle moments included. dados is the Execucao that
    // executa registered.
    auto *e = static_cast<Execucao *>(dados);
    ClienteFtp *c = e->cliente;
    if (e->transferencia) {
        qint64 feitos = e->enviando ? ulAgora : dlAgora;
        // For uploads the total falls back to the local file size when libcurl has none. For
        // downloads, a total of 0 falls back to the size found earlier by Tamanho.
        qint64 total = e->enviando ? (ulTotal > 0 ? ulTotal : e->tamanhoOrigem) : dlTotal;
        if (total <= 0 && !e->enviando && e->tamanhoRemoto > 0)
            total = qint64(e->tamanhoRemoto);
        // Progresso is emitted only when the byte count changed, not on every idle call.
        if (feitos != e->ultimoFeito) {
            e->ultimoFeito = feitos;
            emit c->Progresso(feitos, qMax<qint64>(total, 0), TaxaKBs(feitos, e->relogio.elapsed()));
        }
    }
    if (e->enviando && ulAgora >= e->tamanhoOrigem) {
        // every byte handed over: the server's confirmation is awaited for a while only
        if (!e->aguardando.isValid()) {
            e->aguardando.start();
        } else if (e->aguardando.elapsed() > qint64(c->esperaResposta) * 1000) {
            e->semConfirmacao = true;
            return 1;
        }
    }
    // Pumps the Qt event loop so the window keeps responding and a stop button can set
    // paradaPedida during the blocking perform. Because events run here, executa must refuse a
    // second call while ocupado.
    QCoreApplication::processEvents();
    // A stop request aborts only transfers. Connect, folder and size requests run to their end.
    return c->paradaPedida && e->transferencia ? 1 : 0;
}

bool ClienteFtp::executa(Execucao &e)
{
    // Guards against reentry from an event handled inside progressoCurl.
    if (ocupado)
        return falha(QStringLiteral("Há outra operação de FTP em andamento."));
    if (!conexao.Completa())
        return falha(QStringLiteral("Informações incompletas para conexão com o servidor."));
    if (!curl) {
        curl = curl_easy_init();
        if (!curl)
            return falha(QStringLiteral("Não foi possível iniciar o cliente FTP."));
    }
    CURL *h = static_cast<CURL *>(curl);
    // The reset clears every option of the earlier call (upload mode, quote lists, NOBODY). The
    // cached connection stays in the handle for reuse.
    curl_easy_reset(h);
    ultimoErro.clear();
    char erro[CURL_ERROR_SIZE] = {0};
    const QByteArray usuario = conexao.usuario.toUtf8();
    const QByteArray senha = conexao.senha.toUtf8();
    const QByteArray ca = QFile::encodeName(conexao.certificadoCA);
    curl_easy_setopt(h, CURLOPT_URL, e.url.constData());
    curl_easy_setopt(h, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, senha.constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Only the ftp scheme is allowed. TLS is asked for with AUTH TLS; it is required when exigeTls
    // is set and otherwise only attempted.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(conexao.exigeTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(h, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    if (!ca.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
    // A single CWD to the whole folder, which the "%2F" from url makes absolute.
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    if (!conexao.passivo)
        curl_easy_setopt(h, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    // esperaResposta, in seconds, bounds each wait for a server reply. The same value limits the
    // upload confirmation in progressoCurl.
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(esperaResposta));
    // A server that stops sending for a minute counts as lost.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
    // Progress must be switched on, or progressoCurl is never called, not even for no-body
    // requests.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &ClienteFtp::progressoCurl);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &e);

    // QUOTE commands run before the request and POSTQUOTE commands after it. A leading "*" makes
    // libcurl ignore that command's failure.
    curl_slist *antes = nullptr, *depois = nullptr;
    for (const QByteArray &c : e.antes)
        antes = curl_slist_append(antes, c.constData());
    for (const QByteArray &c : e.depois)
        depois = curl_slist_append(depois, c.constData());
    if (antes)
        curl_easy_setopt(h, CURLOPT_QUOTE, antes);
    if (depois)
        curl_easy_setopt(h, CURLOPT_POSTQUOTE, depois);

    // What the server answers besides the data (and, without a body, the file's
    // details) is not written anywhere.
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, descarta);
    // Exactly one mode is chosen: no body (connect, folder, size), upload from e.origem, download
    // into e.destino, or listing into e.lista.
    if (e.semCorpo) {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, descarta);
    } else if (e.enviando) {
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, leArquivo);
        curl_easy_setopt(h, CURLOPT_READDATA, e.origem);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(e.tamanhoOrigem));
    } else if (e.destino) {
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, escreveArquivo);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, e.destino);
    } else {
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, escreveLista);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, e.lista);
    }

    // ocupado spans the whole perform, so a Desconecta called from an event during it leaves the
    // handle alive.
    ocupado = true;
    e.cliente = this;
    e.relogio.start();
    const CURLcode r = curl_easy_perform(h);
    ocupado = false;
    // libcurl's own wait for an answer may end first: once every byte of a send was
    // handed over, its time-out is the same missing confirmation
    if (r == CURLE_OPERATION_TIMEDOUT && e.enviando && e.aguardando.isValid())
        e.semConfirmacao = true;
    if (e.semConfirmacao) {
        // the late answer must not be read as the next command's: the connection goes
        curl_socket_t s = CURL_SOCKET_BAD;
        // The socket is shut down but not closed, so libcurl still owns it. The handle itself is
        // freed further on through Desconecta.
        if (curl_easy_getinfo(h, CURLINFO_ACTIVESOCKET, &s) == CURLE_OK && s != CURL_SOCKET_BAD)
            ::shutdown(s, SHUT_RDWR);
    }
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &e.codigoResposta);
    // For no-body requests libcurl reports the size it learned. The value stays -1 when the size
    // is unknown, as for a folder.
    if (e.semCorpo) {
        curl_off_t t = -1;
        if (curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &t) == CURLE_OK)
            e.tamanhoRemoto = double(t);
    }
    curl_slist_free_all(antes);
    curl_slist_free_all(depois);
    // Nothing of this call stays in the handle (the password above all).
    curl_easy_setopt(h, CURLOPT_PASSWORD, "");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    if (r == CURLE_OK)
        return true;

    // These codes mean the session is lost, so conectado drops. The handle is freed only in the
    // missing-confirmation case.
    switch (r) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_LOGIN_DENIED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_PARTIAL_FILE:
        conectado = false;
        break;
    default:
        break;
    }
    QString texto;
    if (e.semConfirmacao) {
        Desconecta();
        texto = QStringLiteral("O servidor FTP não confirmou o recebimento do arquivo em %1 segundos.").arg(esperaResposta);
    } else if (r == CURLE_ABORTED_BY_CALLBACK)
        texto = QStringLiteral("Transferência interrompida a pedido do usuário.");
    else if (r == CURLE_LOGIN_DENIED)
        texto = QStringLiteral("Usuário ou senha recusados pelo servidor FTP.");
    else if (r == CURLE_USE_SSL_FAILED)
        texto = QStringLiteral("O servidor FTP não oferece conexão segura (TLS), que esta instalação exige.");
    else
        texto = QString::fromUtf8(*erro ? erro : curl_easy_strerror(r));
    // The libcurl code is appended, for example "Usuário ou senha recusados pelo servidor FTP.
    // (código 67)".
    return falha(texto + QStringLiteral(" (código %1)").arg(int(r)));
}

bool ClienteFtp::Conecta()
{
    emit Situacao(QStringLiteral("Conectando..."));
    // A fresh handle and a no-body request to the root test the address, the login and TLS
    // together. pastaAtual starts again at "/".
    Desconecta();
    ultimoErro.clear();
    Execucao e;
    e.url = url(QStringLiteral("/"));
    e.semCorpo = true;
    pastaAtual = QStringLiteral("/");
    conectado = executa(e);
    emit Situacao(conectado ? QStringLiteral("Conectado.") : QStringLiteral("Falha na conexão."));
    return conectado;
}

void ClienteFtp::Desconecta()
{
    // Skipped while a perform runs, because this can be reached from an event during progress.
    if (curl && !ocupado) {
        curl_easy_cleanup(static_cast<CURL *>(curl)); // QUIT on an open session
        curl = nullptr;
    }
    conectado = false;
}

bool ClienteFtp::MudaPasta(const QString &pasta)
{
    if (!textoSeguro(pasta))
        return falha(QStringLiteral("Nome de pasta inválido."));
    Execucao e;
    const QString destino = resolve(pasta);
    e.url = url(destino);
    e.semCorpo = true;
    // pastaAtual changes only after the server accepted the CWD, so a failed change leaves the old
    // folder current.
    if (!executa(e))
        return false;
    pastaAtual = destino;
    return true;
}

bool ClienteFtp::CriaPasta(const QString &pasta)
{
    if (!textoSeguro(pasta))
        return falha(QStringLiteral("Nome de pasta inválido."));
    const QString destino = resolve(pasta);
    // Every level; the ones that already exist refuse MKD, which is ignored ("*").
    Execucao e;
    QString caminho;
    // "/a/b" queues "*MKD /a" and "*MKD /a/b". The no-body request to "/a/b" then fails if the
    // folder still does not exist.
    for (const QString &s : destino.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        caminho += QLatin1Char('/') + s;
        e.antes << "*MKD " + caminho.toUtf8();
    }
    e.url = url(destino);
    e.semCorpo = true;
    return executa(e);
}

QStringList ClienteFtp::ListaDetalhada(const QString &pasta, bool *ok)
{
    QByteArray texto;
    Execucao e;
    e.url = url(pasta);
    e.lista = &texto;
    // An unsafe folder fails without running anything and without setting ultimoErro. ok is what
    // tells a failure apart from an empty folder.
    const bool lido = textoSeguro(pasta) && executa(e);
    if (ok)
        *ok = lido;
    if (!lido)
        return {};
    QStringList linhas;
    // The text is split on LF, CR is stripped and blank lines are dropped. Each line is the
    // server's listing text, left unparsed.
    for (const QByteArray &l : texto.split('\n')) {
        const QString s = QString::fromUtf8(l).remove(QLatin1Char('\r'));
        if (!s.isEmpty())
            linhas << s;
    }
    return linhas;
}

qint64 ClienteFtp::Tamanho(const QString &pastaRemota, const QString &nome)
{
    if (!textoSeguro(pastaRemota) || !textoSeguro(nome) || nome.isEmpty())
        return -1;
    Execucao e;
    e.url = url(pastaRemota, nome);
    e.semCorpo = true;
    if (!executa(e))
        return -1;
    // Returns -1 both when the request fails and when the server gave no size.
    return e.tamanhoRemoto >= 0 ? qint64(e.tamanhoRemoto) : -1;
}

bool ClienteFtp::Envia(const QString &arquivoLocal, const QString &pastaRemota, const QString &nome)
{
    // The name must be a single piece, without "/".
    if (!textoSeguro(pastaRemota) || !textoSeguro(nome) || nome.isEmpty() || nome.contains(QLatin1Char('/')))
        return falha(QStringLiteral("Nome de arquivo inválido."));
    QFile origem(arquivoLocal);
    if (!origem.open(QIODevice::ReadOnly))
        return falha(QStringLiteral("Não foi possível ler o arquivo ") + arquivoLocal + QLatin1Char('.'));
    const QString pasta = resolve(pastaRemota);
    // Sending "b.zip" to "/bk" uploads "/bk/b.zip.parcial" and then sends "*DELE /bk/b.zip", "RNFR
    // /bk/b.zip.parcial" and "RNTO /bk/b.zip".
    const QString temporario = nome + QStringLiteral(".parcial");
    Execucao e;
    e.url = url(pasta, temporario);
    e.enviando = true;
    e.transferencia = true;
    e.origem = &origem;
    e.tamanhoOrigem = origem.size();
    // Only a complete file takes the name: the old one goes ("*": there may be none)
    // and the new one is renamed, after the server confirmed every byte.
    e.depois << "*DELE " + junta(pasta, nome).toUtf8() << "RNFR " + junta(pasta, temporario).toUtf8()
             << "RNTO " + junta(pasta, nome).toUtf8();
    emit Progresso(0, e.tamanhoOrigem, 0);
    const bool ok = executa(e);
    // Progress always ends at the full size on success or 0 on failure, whatever the callback
    // emitted last.
    emit Progresso(ok ? e.tamanhoOrigem : 0, e.tamanhoOrigem, 0);
    return ok;
}

bool ClienteFtp::Recebe(const QString &pastaRemota, const QString &nome, const QString &arquivoLocal)
{
    if (!textoSeguro(pastaRemota) || !textoSeguro(nome) || nome.isEmpty() || nome.contains(QLatin1Char('/')))
        return falha(QStringLiteral("Nome de arquivo inválido."));
    const qint64 esperado = Tamanho(pastaRemota, nome);
    // A failed size request that left conectado true, such as a server without SIZE, still lets
    // the download go ahead with an unknown size.
    if (esperado < 0 && !conectado)
        return false;
    // QSaveFile writes to a temporary file and replaces arquivoLocal only on commit, so a failed
    // or short download leaves any old file untouched.
    QSaveFile destino(arquivoLocal);
    if (!destino.open(QIODevice::WriteOnly))
        return falha(QStringLiteral("Não foi possível gravar o arquivo ") + arquivoLocal + QLatin1Char('.'));
    Execucao e;
    e.url = url(pastaRemota, nome);
    e.transferencia = true;
    e.destino = &destino;
    e.tamanhoRemoto = double(esperado);
    emit Progresso(0, qMax<qint64>(esperado, 0), 0);
    if (!executa(e)) {
        destino.cancelWriting();
        return false;
    }
    // A size mismatch discards the download. For example, 1000 bytes announced and 900 received
    // gives "O arquivo x chegou incompleto (900 de 1000 bytes)."
    if (esperado >= 0 && destino.size() != esperado) {
        destino.cancelWriting();
        return falha(QStringLiteral("O arquivo %1 chegou incompleto (%2 de %3 bytes).")
                         .arg(nome)
                         .arg(destino.size())
                         .arg(esperado));
    }
    if (!destino.commit())
        return falha(QStringLiteral("Não foi possível gravar o arquivo ") + arquivoLocal + QLatin1Char('.'));
    // When the size was unknown, the final progress uses the size of the received file.
    emit Progresso(esperado >= 0 ? esperado : QFileInfo(arquivoLocal).size(), qMax<qint64>(esperado, 0), 0);
    return true;
}
