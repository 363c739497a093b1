/*
 * Speaks SMTP over a QSslSocket with blocking waits, each one bounded by the account's time limit.
 * Login makes a new socket that trusts the system CAs plus an optional PEM file, connects with
 * implicit TLS or in plain, reads the 220 greeting and sends EHLO. It then upgrades with STARTTLS
 * and repeats EHLO when asked and offered, and authenticates when a user is set. The later steps
 * go through comando, which writes one line with escreve and reads one reply with le; le leaves
 * the code in codigo and the full text in resposta. Every failure passes through falha, so steps
 * chain with && and must follow a successful Login.
 */
#include "ClienteSmtp.h"
#include "Configuracoes.h"
#include "Mensagens.h"
#include "StatusSmtp.h"
#include <QDeadlineTimer>
#include <QHostInfo>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>

// Only the CA file and a positive time limit come from the settings; a missing, non-numeric, zero
// or negative limit keeps the default of 60 seconds, and the server and login are left for the
// caller.
ContaSmtp ContaSmtp::DaInstalacao()
{
    ContaSmtp c;
    c.arquivoCA = Configuracoes::Valor(QStringLiteral("Email/ArquivoCA")).trimmed();
    bool ok = false;
    const int s = Configuracoes::Valor(QStringLiteral("Email/TempoLimiteSegundos")).toInt(&ok);
    if (ok && s > 0)
        c.tempoLimiteSegundos = s;
    return c;
}

ClienteSmtp::ClienteSmtp(const ContaSmtp &c) : conta(c) {}

ClienteSmtp::~ClienteSmtp()
{
    // abort drops the connection without waiting for pending data, so destroying a client
    // mid-dialogue does not block.
    if (socket)
        socket->abort();
}

bool ClienteSmtp::Criptografado() const { return socket && socket->isEncrypted(); }

bool ClienteSmtp::falha(const char *etapa, const QString &texto)
{
    // The step name and the reply's enhanced status words come first, then the raw reply; the
    // function always returns false so a step can end with "return falha(...)".
    erro = QStringLiteral("SMTP ERROR: ") + QLatin1String(etapa) + QLatin1Char(':')
           + StatusSmtp::TextoStatusEstendido(texto) + QuebraLinha() + texto;
    return false;
}

bool ClienteSmtp::escreve(const QByteArray &dados, const char *etapa)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return falha(etapa, socket ? socket->errorString() : QString());
    socket->write(dados);
    // One deadline covers the whole write: each wait gets only the time left, never below 1 ms.
    const QDeadlineTimer prazo(conta.tempoLimiteSegundos * 1000);
    while (socket->bytesToWrite() > 0) {
        if (!socket->waitForBytesWritten(int(qMax<qint64>(1, prazo.remainingTime()))) || prazo.hasExpired())
            return falha(etapa, socket->errorString());
    }
    return true;
}

// Reads one reply (all its lines: "250-..." up to "250 ...").
bool ClienteSmtp::le(const char *etapa)
{
    // Reset first so a failed read never leaves the code of an earlier reply.
    codigo = 0;
    resposta.clear();
    const QDeadlineTimer prazo(conta.tempoLimiteSegundos * 1000);
    for (;;) {
        while (!socket->canReadLine()) {
            if (prazo.hasExpired() || !socket->waitForReadyRead(int(qMax<qint64>(1, prazo.remainingTime())))) {
                const QString motivo = prazo.hasExpired() || socket->error() == QAbstractSocket::SocketTimeoutError
                                           ? QStringLiteral("O servidor não respondeu em %1 segundos.")
                                                 .arg(conta.tempoLimiteSegundos)
                                           : socket->errorString();
                // Lines already received are kept in the error, ahead of the reason.
                return falha(etapa, resposta.isEmpty() ? motivo : resposta + QuebraLinha() + motivo);
            }
        }
        const QString linha = QString::fromUtf8(socket->readLine()).trimmed();
        resposta += (resposta.isEmpty() ? QString() : QuebraLinha()) + linha;
        // A line shorter than 3 characters, or with '-' in the fourth place, is continued:
        // "250-SIZE 1000" goes on, while "250 OK" or a bare "250" ends the reply with codigo 250.
        if (linha.size() < 3 || (linha.size() > 3 && linha.at(3) == QLatin1Char('-')))
            continue;
        codigo = linha.left(3).toInt();
        return true;
    }
}

bool ClienteSmtp::comando(const QByteArray &linha, int esperado, const char *etapa, int outroAceito)
{
    if (!escreve(linha + "\r\n", etapa) || !le(etapa))
        return false;
    // outroAceito 0 means no second code; RCPT uses it to accept 251 too.
    if (codigo != esperado && (outroAceito == 0 || codigo != outroAceito))
        return falha(etapa, resposta);
    return true;
}

// Matches a whole announced word or a word followed by parameters: "SIZE" matches "SIZE 35882577"
// but not "SIZEX". The list is upper case, so the name asked for must be as well.
bool ClienteSmtp::oferece(const QString &extensao) const
{
    for (const QString &e : extensoes)
        if (e == extensao || e.startsWith(extensao + QLatin1Char(' ')))
            return true;
    return false;
}

bool ClienteSmtp::ehlo()
{
    QString nome = QHostInfo::localHostName().trimmed();
    // A host name that is empty or has a blank becomes "localhost", so EHLO carries a single word.
    if (nome.isEmpty() || nome.contains(QLatin1Char(' ')))
        nome = QStringLiteral("localhost");
    // Cleared so the EHLO after STARTTLS replaces what the plain connection announced.
    extensoes.clear();
    if (!escreve("EHLO " + nome.toUtf8() + "\r\n", "Login") || !le("Login"))
        return false;
    // After HELO the list stays empty, so SIZE, STARTTLS and AUTH PLAIN are never used.
    if (codigo != 250) // a server that does not speak ESMTP
        return comando("HELO " + nome.toUtf8(), 250, "Login");
    const QStringList linhas = resposta.split(QuebraLinha());
    // The first line is the greeting; each later line, such as "250-STARTTLS", loses its first
    // four characters to leave the keyword.
    for (int i = 1; i < linhas.size(); ++i)
        extensoes << linhas.at(i).mid(4).trimmed().toUpper();
    return true;
}

bool ClienteSmtp::autentica()
{
    const QByteArray usuario = conta.usuario.toUtf8();
    const QByteArray senha = conta.senha.toUtf8();
    bool plain = false;
    for (const QString &e : extensoes)
        if (e.startsWith(QLatin1String("AUTH")) && e.split(QRegularExpression(QStringLiteral("[ =]"))).contains(QLatin1String("PLAIN")))
            plain = true;
    if (plain)
        return comando("AUTH PLAIN " + (QByteArray(1, '\0') + usuario + QByteArray(1, '\0') + senha).toBase64(), 235,
                       "Login");
    return comando("AUTH LOGIN", 334, "Login") && comando(usuario.toBase64(), 334, "Login")
           && comando(senha.toBase64(), 235, "Login");
}

bool ClienteSmtp::Login()
{
    erro.clear();
    socket = std::make_unique<QSslSocket>();
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // The extra PEM certificates are added to the defaults; a path that yields none fails Login
    // before any connection is made.
    if (!conta.arquivoCA.isEmpty()) {
        const auto extras = QSslCertificate::fromPath(conta.arquivoCA, QSsl::Pem);
        if (extras.isEmpty())
            return falha("Login", QStringLiteral("Certificados não encontrados em ") + conta.arquivoCA);
        auto cas = ssl.caCertificates();
        cas += extras;
        ssl.setCaCertificates(cas);
    }
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    socket->setSslConfiguration(ssl);

    bool ok = false;
    // A blank, non-numeric or out-of-range port falls back: "" or "70000" gives 465 with implicit
    // TLS, otherwise 25.
    int porta = conta.porta.trimmed().toInt(&ok);
    if (!ok || porta <= 0 || porta > 65535)
        porta = conta.sslCompleto ? 465 : 25;
    const int limite = conta.tempoLimiteSegundos * 1000;
    if (conta.sslCompleto) {
        socket->connectToHostEncrypted(conta.servidor.trimmed(), quint16(porta));
        if (!socket->waitForEncrypted(limite))
            return falha("Login", socket->errorString());
    } else {
        socket->connectToHost(conta.servidor.trimmed(), quint16(porta));
        if (!socket->waitForConnected(limite))
            return falha("Login", socket->errorString());
    }
    if (!le("Login"))
        return false;
    if (codigo != 220)
        return falha("Login", resposta);
    if (!ehlo())
        return false;
    // STARTTLS is used only when asked for, not already under implicit TLS, and announced;
    // otherwise the dialogue goes on unencrypted. After the handshake EHLO is repeated, because
    // what was announced in plain no longer counts.
    if (conta.tls && !conta.sslCompleto && oferece(QStringLiteral("STARTTLS"))) {
        if (!comando("STARTTLS", 220, "Login"))
            return false;
        socket->startClientEncryption();
        if (!socket->waitForEncrypted(limite))
            return falha("Login", socket->errorString());
        if (!ehlo())
            return false;
    }
    // A blank user name skips AUTH entirely.
    if (!conta.usuario.isEmpty() && !autentica())
        return false;
    return true;
}

bool ClienteSmtp::MailFrom(const QString &remetente, qint64 tamanho)
{
    QByteArray linha = "MAIL FROM:<" + remetente.trimmed().toUtf8() + ">";
    if (oferece(QStringLiteral("SIZE")))
        linha += " SIZE=" + QByteArray::number(tamanho);
    return comando(linha, 250, "MailFrom");
}

bool ClienteSmtp::MailTo(const QString &destinatario)
{
    return comando("RCPT TO:<" + destinatario.trimmed().toUtf8() + ">", 250, "MailTo", 251);
}

QByteArray ClienteSmtp::DuplicaPontos(const QByteArray &mensagem)
{
    // A line starts at the first byte and after each '\n': "a\r\n.b" becomes "a\r\n..b", so no
    // line of the body can read as the lone "." that ends DATA.
    QByteArray saida;
    saida.reserve(mensagem.size() + 64);
    bool inicioLinha = true;
    for (char c : mensagem) {
        if (inicioLinha && c == '.')
            saida += '.';
        saida += c;
        inicioLinha = (c == '\n');
    }
    return saida;
}

bool ClienteSmtp::MailData(const QByteArray &mensagem)
{
    if (!comando("DATA", 354, "MailData"))
        return false;
    QByteArray corpo = DuplicaPontos(mensagem);
    // The body must end in CR LF so the terminating dot stands on its own line.
    if (!corpo.endsWith("\r\n"))
        corpo += "\r\n";
    if (!escreve(corpo + ".\r\n", "MailData") || !le("MailData"))
        return false;
    if (codigo != 250)
        return falha("MailData", resposta);
    return true;
}

bool ClienteSmtp::Logout()
{
    // A QUIT without 221 returns false and leaves the socket for the destructor's abort.
    const bool ok = comando("QUIT", 221, "Logout");
    if (ok && socket) {
        // the close's own errors are of no interest once the server said goodbye
        socket->disconnectFromHost();
        // Waits at most one second for an orderly close before dropping the socket.
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->waitForDisconnected(1000);
        socket->abort();
    }
    return ok;
}
