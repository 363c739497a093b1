#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// An e-mail as the program writes it: a "multipart/mixed" message whose first part is
// the text (UTF-8, quoted-printable) and each attachment a binary part in base64.
// Extra recipients are not part of it: they only ever reach the envelope.
struct MensagemEmail {
    QString remetente;          // address of "From"
    QString nomeRemetente;      // "From" = name + "<" + address + ">" when not blank
    QString destinatario;       // "To"
    QString responderPara;      // "Reply-To"; blank = the sender
    QString assunto;            // "Subject"
    QStringList corpo;          // the text's lines
    QStringList anexos;         // file names
    bool confirmaLeitura = false;  // "Disposition-Notification-To: " + sender
    QDateTime data;             // "Date"; invalid = now

    // The encoded message (CR LF lines, no dot doubling). False, with the reason in
    // 'erro', when an attachment cannot be read.
    bool Codifica(QByteArray &saida, QString *erro = nullptr) const;

    // The value of "From" as the system writes it ("%s<%s>" with a name).
    QString ValorFrom() const;
};

namespace Mime {
// A header text: as it is when plain ASCII, else one or more RFC 2047 words
// (=?UTF-8?B?...?=). Line breaks inside the text become blanks.
QByteArray CodificaCabecalho(const QString &texto);
// Quoted-printable of the bytes, lines up to 76 characters, CR LF line ends kept.
QByteArray QuotedPrintable(const QByteArray &dados);
// Base64 in lines of 76 characters, each ended by CR LF.
QByteArray Base64Linhas(const QByteArray &dados);
} // namespace Mime
