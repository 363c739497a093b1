#pragma once
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A real FTP server for one test (pyftpdlib, tests/support/servidor_ftp_teste.py) on a
// free port of 127.0.0.1, with one user whose home is a temporary folder. With TLS it
// offers and requires explicit TLS ("AUTH TLS") with a self-signed certificate made
// for it (Certificado() is the file a client trusts). The user and password reach the
// server through its standard input, never its command line. Stopped (or killed) when
// the object goes.
class ServidorFtpTeste
{
public:
    explicit ServidorFtpTeste(bool tls = false, const QString &usuario = QStringLiteral("clinica"),
                              const QString &senha = QStringLiteral("Ftp#Teste-9x7!"));
    ~ServidorFtpTeste();
    ServidorFtpTeste(const ServidorFtpTeste &) = delete;
    ServidorFtpTeste &operator=(const ServidorFtpTeste &) = delete;

    // Starts the server and waits until it accepts connections. False with Erro().
    bool Inicia();
    // Stops it (terminate, then kill) and waits.
    void Para();
    // Kills it at once (a server lost in the middle of a transfer).
    void Mata();
    bool Rodando() const;

    int Porta() const { return porta; }
    QString Endereco() const { return QStringLiteral("127.0.0.1"); }
    QString Usuario() const { return usuario; }
    QString Senha() const { return senha; }
    // The server's root folder on this machine (what the user sees as "/").
    QString Pasta() const;
    // The PEM certificate a client must trust (TLS only).
    QString Certificado() const { return certificado; }
    QString Erro() const { return erro; }
    qint64 Pid() const { return processo.processId(); }

private:
    bool tls;
    QString usuario, senha;
    std::unique_ptr<QTemporaryDir> raiz, chaves;
    QString certificado;
    QProcess processo;
    int porta = 0;
    QString erro;
};
