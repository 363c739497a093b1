/*
 * Runs a Python SMTP server as a child process for one test. The constructor creates a "recebidas"
 * folder inside a temporary directory. Inicia may first make a self-signed certificate with
 * openssl, then starts python3 on the script and waits for a "PRONTO <port>" line that gives the
 * port. The server leaves each message it receives as a numbered JSON file in that folder, which
 * Mensagens, Espera and the header helpers read back. The destructor stops the process if it is
 * still running.
 */
#include "ServidorSmtp.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QThread>

// The folder must exist before Inicia passes it to the script with --pasta.
ServidorSmtp::ServidorSmtp() { QDir(pasta.path()).mkdir(QStringLiteral("recebidas")); }

// Stops the process with growing force: first it closes its input and waits 5 s, then asks it to
// terminate and waits 3 s, and finally kills it.
ServidorSmtp::~ServidorSmtp()
{
    if (processo.state() != QProcess::NotRunning) {
        processo.closeWriteChannel();
        if (!processo.waitForFinished(5000)) {
            processo.terminate();
            if (!processo.waitForFinished(3000))
                processo.kill();
        }
    }
}

bool ServidorSmtp::criaCertificado()
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), pasta.filePath(QStringLiteral("key.pem")),
                   QStringLiteral("-out"), Certificado(), QStringLiteral("-days"), QStringLiteral("2"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1")});
    return openssl.waitForFinished(60000) && openssl.exitCode() == 0 && QFile::exists(Certificado());
}

bool ServidorSmtp::Inicia(Tls tls, const QString &usuario, const QString &senha, const QString &recusa)
{
    // The program is python3, so the script path goes first among the arguments.
    QStringList args{QStringLiteral(QVX_SERVIDOR_SMTP), QStringLiteral("--pasta"), pasta.filePath(QStringLiteral("recebidas"))};
    if (tls != SemTls) {
        if (!criaCertificado())
            return false;
        // StartTls passes --starttls and TlsImplicito passes --ssl. In both cases the certificate
        // and key paths follow.
        args << (tls == StartTls ? QStringLiteral("--starttls") : QStringLiteral("--ssl")) << Certificado()
             << pasta.filePath(QStringLiteral("key.pem"));
    }
    // Login is required only when a user is given. An empty password is then passed as it is.
    if (!usuario.isEmpty())
        args << QStringLiteral("--auth") << usuario << senha;
    if (!recusa.isEmpty())
        args << QStringLiteral("--recusa-rcpt") << recusa;
    processo.setProgram(QStringLiteral("/usr/bin/python3"));
    processo.setArguments(args);
    processo.start();
    if (!processo.waitForStarted(10000))
        return false;
    // Allows 20 s in total for the ready line, reading output until a line end arrives.
    const QDeadlineTimer prazo(20000);
    QByteArray saida;
    while (!saida.contains('\n') && !prazo.hasExpired()) {
        // Waits at least 1 ms, so the wait time passed on is never 0 or negative.
        if (!processo.waitForReadyRead(int(qMax<qint64>(1, prazo.remainingTime()))))
            break;
        saida += processo.readAllStandardOutput();
    }
    // For example, "PRONTO 40123\n" is trimmed and split into {"PRONTO", "40123"}, which gives
    // porta 40123. Any other shape makes Inicia fail.
    const QList<QByteArray> partes = saida.trimmed().split(' ');
    if (partes.size() != 2 || partes.at(0) != "PRONTO")
        return false;
    porta = partes.at(1).toInt();
    // toInt gives 0 for text that is not a number, and 0 counts as failure.
    return porta > 0;
}

// Reads 1.json, 2.json and so on, and stops at the first file that cannot be opened. A gap in the
// numbering therefore hides the later files. A file that is not a JSON object yields an empty
// object.
QList<QJsonObject> ServidorSmtp::Mensagens() const
{
    QList<QJsonObject> l;
    for (int i = 1;; ++i) {
        QFile f(pasta.filePath(QStringLiteral("recebidas/%1.json").arg(i)));
        if (!f.open(QIODevice::ReadOnly))
            break;
        l << QJsonDocument::fromJson(f.readAll()).object();
    }
    return l;
}

// Polls every 50 ms and rereads all the files each time. It returns true at once when n or more
// messages are already there, and false once 'ms' has passed.
bool ServidorSmtp::Espera(int n, int ms) const
{
    const QDeadlineTimer prazo(ms);
    while (Mensagens().size() < n) {
        if (prazo.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

QString ServidorSmtp::Registro() const
{
    // Reading consumes the process's buffer, which needs a non-const object. Each call therefore
    // returns only the error output written since the previous call.
    auto *p = const_cast<QProcess *>(&processo);
    return QString::fromUtf8(p->readAllStandardError());
}

QString ServidorSmtp::Cabecalho(const QJsonObject &m, const QString &nome, bool bruto)
{
    // Each header is a [name, value] pair, taken from "brutos" for raw values or "cabecalhos" for
    // decoded ones. The first name that matches wins, and an empty string means no such header.
    for (const QJsonValue &c : m.value(bruto ? QStringLiteral("brutos") : QStringLiteral("cabecalhos")).toArray())
        if (c.toArray().at(0).toString().compare(nome, Qt::CaseInsensitive) == 0)
            return c.toArray().at(1).toString();
    return {};
}

QStringList ServidorSmtp::NomesCabecalhos(const QJsonObject &m)
{
    QStringList l;
    // Keeps the server's order and any repeated names.
    for (const QJsonValue &c : m.value(QStringLiteral("cabecalhos")).toArray())
        l << c.toArray().at(0).toString();
    return l;
}

int ServidorSmtp::PortaLivre()
{
    QTcpServer s;
    // Port 0 lets the system choose a free port. The listener closes when s is destroyed on
    // return, so nothing listens there afterwards. If listening fails, 0 is returned.
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}
