#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QSslSocket;

// Where and how an e-mail is sent: the SMTP server and its account.
struct ContaSmtp {
    QString servidor;
    QString porta;          // blank: 465 with implicit TLS, else 25
    QString usuario;        // blank: no login
    QString senha;
    bool sslCompleto = false;  // TLS from the first byte (implicit TLS)
    bool tls = false;          // STARTTLS when the server offers it
    QString arquivoCA;         // extra certificates trusted beside the system's (PEM)
    int tempoLimiteSegundos = 60;  // the longest wait for the server at any step

    // The installation's extra CA file and time limit (settings "Email/...").
    static ContaSmtp DaInstalacao();
};

// One SMTP dialogue on a QSslSocket with blocking waits: meant for a worker thread,
// whose own socket it makes. Certificate errors are never ignored.
//
// Each step returns false on failure and leaves the error text in Erro():
// "SMTP ERROR: " + step + ":" + the words of the reply's enhanced status code + line
// break + the server's full reply (or, when the server never answered, the socket's
// own words). The steps are Login (connect, greeting, EHLO, STARTTLS, AUTH), MailFrom,
// MailTo, MailData and Logout.
class ClienteSmtp
{
public:
    explicit ClienteSmtp(const ContaSmtp &conta);
    ~ClienteSmtp();

    bool Login();
    bool MailFrom(const QString &remetente, qint64 tamanho);
    bool MailTo(const QString &destinatario);
    // The message as sent (CR LF lines); the dots that start a line are doubled here.
    bool MailData(const QByteArray &mensagem);
    bool Logout();

    QString Erro() const { return erro; }
    // What the server announced after EHLO (the extension words, upper case).
    QStringList Extensoes() const { return extensoes; }
    bool Criptografado() const;

    // Doubles a dot that starts a line (the transparency of DATA).
    static QByteArray DuplicaPontos(const QByteArray &mensagem);

private:
    bool comando(const QByteArray &linha, int esperado, const char *etapa, int outroAceito = 0);
    bool le(const char *etapa);
    bool falha(const char *etapa, const QString &resposta);
    bool escreve(const QByteArray &dados, const char *etapa);
    bool ehlo();
    bool autentica();
    bool oferece(const QString &extensao) const;

    ContaSmtp conta;
    std::unique_ptr<QSslSocket> socket;
    int codigo = 0;
    QString resposta;
    QStringList extensoes;
    QString erro;
};
