#pragma once
#include <QString>
#include <QStringList>

// The e-mail services of the program: sending over SMTP on a worker thread
// (EnviaEmail), the check of an address typed by a person (ValidaEmail) and the
// workstation's e-mail program opened on a new message (AbreEmail).

enum class ResultadoEmail {
    Enviado,      // with wait: the server took the message
    EmAndamento,  // without wait: the thread was started
    FalhaPreparo, // the message could not be prepared (an attachment unreadable)
    FalhaEnvio,   // with wait: the SMTP dialogue failed (its error already shown)
};

// Builds the message, starts one TSendMailThread and, with 'espera', keeps the
// windows alive until it ends. An SMTP failure is shown with MsgErro on the main
// thread ("SMTP ERROR: <step>:..."): with 'espera' once the thread has ended, before
// returning FalhaEnvio; without it, whenever the thread ends. 'erroPreparo' receives
// the reason of a FalhaPreparo.
ResultadoEmail EnviaEmail(const QString &host, const QString &porta, const QString &usuario, const QString &senha,
                          const QString &de, const QString &nomeDe, const QString &para, const QString &responderPara,
                          const QString &assunto, const QStringList &corpo, const QStringList &anexos,
                          const QStringList &destinatariosExtras, bool sslCompleto, bool tls, bool confirmaLeitura,
                          bool espera, QString *erroPreparo = nullptr);

// The form of an address typed by a person, in ten steps; the messages go through
// MsgErro (only with 'mostraMensagens', except the invalid-character one) and the
// question about more than one "@" through MsgConfirma.
bool ValidaEmail(const QString &email, bool mostraMensagens);

// "mailto:" + recipient + complement, then "subject=", "body=", "attachment=" for the
// texts that are not blank, the first after "?" and the others after "&". The texts
// are written as they are, except '%', '&' and '#' (and, in the recipient, '?'),
// which are percent-encoded so that no text can end its own place and add another
// parameter. Empty for a blank recipient.
QString LinkEmail(const QString &destinatario, const QString &complemento, const QString &assunto,
                  const QString &corpo, const QString &anexo);
// Opens LinkEmail(...) through the launcher; nothing when the recipient is blank.
void AbreEmail(const QString &destinatario, const QString &complemento = QString(), const QString &assunto = QString(),
               const QString &corpo = QString(), const QString &anexo = QString());
