#pragma once
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A real SMTP server for a test: tests/support/servidor_smtp.py (aiosmtpd) on a free
// port of 127.0.0.1, started by Inicia and stopped when the object goes. Each message
// it takes is read back with Mensagens(): envelope, TLS, login, headers, text and
// attachments as Python's e-mail parser saw them.
class ServidorSmtp
{
public:
    enum Tls { SemTls, StartTls, TlsImplicito };

    ServidorSmtp();
    ~ServidorSmtp();

    // 'usuario'/'senha' non-empty: AUTH required; 'recusa': RCPT refused for it.
    bool Inicia(Tls tls = SemTls, const QString &usuario = QString(), const QString &senha = QString(),
                const QString &recusa = QString());
    int Porta() const { return porta; }
    // The self-signed certificate of the server (its authority for the client).
    QString Certificado() const { return pasta.filePath(QStringLiteral("cert.pem")); }
    QList<QJsonObject> Mensagens() const;
    // Waits until 'n' messages have arrived.
    bool Espera(int n, int ms = 10000) const;
    QString Registro() const;   // what the server wrote on its error output

    // The value of the first header of that name (case ignored) in a read message:
    // decoded, or as written ('bruto').
    static QString Cabecalho(const QJsonObject &m, const QString &nome, bool bruto = false);
    static QStringList NomesCabecalhos(const QJsonObject &m);

    // A port of 127.0.0.1 where nothing listens.
    static int PortaLivre();

private:
    bool criaCertificado();
    QTemporaryDir pasta;
    QProcess processo;
    int porta = 0;
};
