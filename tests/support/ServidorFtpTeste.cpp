/*
 * Inicia makes the TLS certificate once (a later call finds certificado set and reuses it), starts
 * the Python server, and writes user, password, root folder and, with TLS, the server PEM as one
 * tab-separated line to its standard input before closing it. It then reads standard output until
 * a first line "PORTA n" and tries TCP connections until one succeeds; both waits share one 15 s
 * deadline. A failure sets erro, and once the process is running it is also stopped.
 */
#include "ServidorFtpTeste.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

#ifndef QVX_SUPORTE_TESTES
#define QVX_SUPORTE_TESTES ""
#endif

ServidorFtpTeste::ServidorFtpTeste(bool tls, const QString &usuario, const QString &senha)
    : tls(tls), usuario(usuario), senha(senha), raiz(std::make_unique<QTemporaryDir>())
{
}

ServidorFtpTeste::~ServidorFtpTeste() { Para(); }

QString ServidorFtpTeste::Pasta() const { return raiz->path(); }

bool ServidorFtpTeste::Rodando() const { return processo.state() == QProcess::Running; }

bool ServidorFtpTeste::Inicia()
{
    erro.clear();
    if (!raiz->isValid())
        return erro = QStringLiteral("pasta temporária"), false;
    if (tls && certificado.isEmpty()) {
        // A self-signed certificate for 127.0.0.1 (key and certificate in one file for
        // the server, the certificate alone for the client).
        chaves = std::make_unique<QTemporaryDir>();
        const QString chave = chaves->filePath(QStringLiteral("chave.pem"));
        const QString cert = chaves->filePath(QStringLiteral("certificado.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), chave, QStringLiteral("-out"), cert, QStringLiteral("-days"),
                       QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return erro = QStringLiteral("openssl: ") + QString::fromLocal8Bit(openssl.readAllStandardError()), false;
        QFile k(chave), c(cert), junto(chaves->filePath(QStringLiteral("servidor.pem")));
        if (!k.open(QIODevice::ReadOnly) || !c.open(QIODevice::ReadOnly) || !junto.open(QIODevice::WriteOnly))
            return erro = QStringLiteral("certificado"), false;
        // servidor.pem holds the certificate followed by the key; the client is given the
        // certificate alone.
        junto.write(c.readAll() + k.readAll());
        certificado = cert;
    }
    const QString script = QDir(QStringLiteral(QVX_SUPORTE_TESTES)).filePath(QStringLiteral("servidor_ftp_teste.py"));
    if (!QFileInfo::exists(script))
        return erro = QStringLiteral("não achei ") + script, false;
    processo.setProcessChannelMode(QProcess::SeparateChannels);
    // Debian's interpreter, which has pyftpdlib (another python3 may come first on PATH).
    processo.start(QStringLiteral("/usr/bin/python3"), {script});
    if (!processo.waitForStarted(10000))
        return erro = QStringLiteral("python3 não iniciou"), false;
    QStringList campos{usuario, senha, QDir::toNativeSeparators(raiz->path())};
    if (tls)
        campos << chaves->filePath(QStringLiteral("servidor.pem"));
    processo.write(campos.join(QLatin1Char('\t')).toUtf8() + '\n');
    processo.closeWriteChannel();
    QDeadlineTimer prazo(15000);
    QByteArray saida;
    while (!saida.contains('\n') && !prazo.hasExpired() && processo.state() == QProcess::Running) {
        // At least 1 ms, as the remaining time falls to 0 when the deadline passes.
        processo.waitForReadyRead(int(qMax<qint64>(1, prazo.remainingTime())));
        saida += processo.readAllStandardOutput();
    }
    // With no newline, indexOf gives -1 and left keeps the whole output.
    const QByteArray linha = saida.left(saida.indexOf('\n')).trimmed();
    if (!linha.startsWith("PORTA ")) {
        erro = QStringLiteral("servidor FTP não iniciou: ") + QString::fromLocal8Bit(processo.readAllStandardError());
        Para();
        return false;
    }
    // Skips the six characters of "PORTA ", so "PORTA 2121" gives 2121.
    porta = linha.mid(6).toInt();
    // Accepting connections?
    while (!prazo.hasExpired()) {
        // A new socket for each try; every try waits up to 1 s and the loop stops at the same
        // deadline as the read above.
        QTcpSocket s;
        s.connectToHost(Endereco(), quint16(porta));
        if (s.waitForConnected(1000)) {
            s.disconnectFromHost();
            return true;
        }
    }
    erro = QStringLiteral("servidor FTP não aceita conexões");
    Para();
    return false;
}

void ServidorFtpTeste::Para()
{
    // Does nothing once stopped, so calling it after Mata, after a failed start or again from the
    // destructor has no effect.
    if (processo.state() == QProcess::NotRunning)
        return;
    processo.terminate();
    // Kill follows only when the process is still running 5 s after terminate.
    if (!processo.waitForFinished(5000)) {
        processo.kill();
        processo.waitForFinished(5000);
    }
}

void ServidorFtpTeste::Mata()
{
    if (processo.state() == QProcess::NotRunning)
        return;
    processo.kill();
    processo.waitForFinished(5000);
}
