/*
 * Builds the bytes of an outgoing e-mail in MIME form. The Mime helpers encode header text as RFC
 * 2047 words, the text as quoted-printable and attachments as 76-column base64, while local
 * helpers strip line breaks from addresses, quote file names and format the date. Codifica reads
 * every attachment before writing anything, so an unreadable file fails early, then writes the
 * headers, the text part and one part per attachment between random boundaries. Dots are not
 * doubled here; the SMTP client does that.
 */
#include "MensagemEmail.h"
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QTimeZone>

namespace Mime {

namespace {

// Printable ASCII and tab only; any other control character, or a code above 126, sends the text
// through encoding.
bool soAscii(const QString &t)
{
    for (QChar c : t)
        if (c.unicode() > 126 || (c.unicode() < 32 && c != QLatin1Char('\t')))
            return false;
    return true;
}

QString semQuebras(QString t)
{
    // CR LF is replaced first so it becomes one blank, not two.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

} // namespace

QByteArray CodificaCabecalho(const QString &texto)
{
    const QString t = semQuebras(texto);
    if (soAscii(t))
        return t.toLatin1();
    // encoded words of at most 45 bytes of text each (60 of base64), never splitting
    // a character
    QByteArray saida;
    QByteArray pedaco;
    // Every encoded word after the first goes on a folded line starting with "\r\n ".
    auto fecha = [&] {
        if (pedaco.isEmpty())
            return;
        if (!saida.isEmpty())
            saida += "\r\n ";
        saida += "=?UTF-8?B?" + pedaco.toBase64() + "?=";
        pedaco.clear();
    };
    for (int i = 0; i < t.size(); ++i) {
        QString c(t.at(i));
        // A surrogate pair stays together, so a character outside the BMP is never split between
        // words.
        if (t.at(i).isHighSurrogate() && i + 1 < t.size())
            c += t.at(++i);
        const QByteArray b = c.toUtf8();
        // 45 bytes give 60 base64 characters; with two-byte letters such as "é", 22 fit (44 bytes)
        // and the 23rd opens a new word.
        if (pedaco.size() + b.size() > 45)
            fecha();
        pedaco += b;
    }
    fecha();
    return saida;
}

QByteArray QuotedPrintable(const QByteArray &dados)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray saida;
    QByteArray linha;
    auto quebra = [&](bool suave) {
        // A soft break ends the line with "=" so the reader joins it to the next; a hard break is
        // a line end of the data.
        saida += linha;
        saida += suave ? "=\r\n" : "\r\n";
        linha.clear();
    };
    const int n = dados.size();
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(dados.at(i));
        // CR LF and a lone LF both become one CR LF; a lone CR falls through and is written as
        // "=0D".
        if (c == '\r' && i + 1 < n && dados.at(i + 1) == '\n') {
            ++i;
            quebra(false);
            continue;
        }
        if (c == '\n') {
            quebra(false);
            continue;
        }
        // A blank or tab just before a line end or at the end of the data is encoded, e.g. "a
        // \r\n" becomes "a=20\r\n", so it cannot be lost as trailing space.
        const bool fimDeLinha = (i + 1 == n) || dados.at(i + 1) == '\r' || dados.at(i + 1) == '\n';
        QByteArray cod;
        // Bytes 33 to 126 other than "=" go as they are; the rest become "=XX", so UTF-8 "é" (C3
        // A9) becomes "=C3=A9".
        if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !fimDeLinha))
            cod = QByteArray(1, char(c));
        else
            cod = QByteArray("=") + hex[c >> 4] + hex[c & 15];
        // 75 characters plus the "=" of a soft break keep each line within 76.
        if (linha.size() + cod.size() > 75)
            quebra(true);
        linha += cod;
    }
    // The last line has no break; Codifica adds the CR LF after the text.
    saida += linha;
    return saida;
}

QByteArray Base64Linhas(const QByteArray &dados)
{
    const QByteArray b = dados.toBase64();
    QByteArray saida;
    // Empty data gives empty output, with no line at all.
    for (int i = 0; i < b.size(); i += 76)
        saida += b.mid(i, 76) + "\r\n";
    return saida;
}

} // namespace Mime

namespace {

// Trimmed and with CR and LF removed, so an address cannot start another header line.
QByteArray endereco(const QString &e)
{
    QString t = e.trimmed();
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    return t.toUtf8();
}

// A file name in a parameter: quoted, with the quotes and backslashes escaped; a name
// that is not plain ASCII as an encoded word.
QByteArray nomeArquivo(const QString &nome)
{
    QByteArray n = Mime::CodificaCabecalho(nome);
    // Folding is removed because the name sits in one quoted string; backslashes are escaped
    // before quotes so the escapes added for quotes are not doubled.
    n.replace("\r\n ", "");
    n.replace('\\', "\\\\");
    n.replace('"', "\\\"");
    return '"' + n + '"';
}

// The C locale gives English day and month names; an offset of -180 minutes is written "-0300".
QByteArray dataRfc(const QDateTime &d)
{
    const QDateTime local = d.isValid() ? d : QDateTime::currentDateTime();
    const QLocale c = QLocale::c();
    const int deslocamento = local.offsetFromUtc() / 60;
    const QString zona = QString::asprintf("%c%02d%02d", deslocamento < 0 ? '-' : '+', qAbs(deslocamento) / 60,
                                           qAbs(deslocamento) % 60);
    return (c.toString(local, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")) + zona).toLatin1();
}

} // namespace

QString MensagemEmail::ValorFrom() const
{
    const QString e = QString::fromUtf8(endereco(remetente));
    // No blank goes between the name and "<", and the name here is not encoded, unlike the header
    // Codifica writes.
    return nomeRemetente.trimmed().isEmpty() ? e : QStringLiteral("%1<%2>").arg(nomeRemetente, e);
}

bool MensagemEmail::Codifica(QByteArray &saida, QString *erro) const
{
    QList<QPair<QString, QByteArray>> partes;
    for (const QString &arquivo : anexos) {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly)) {
            if (erro)
                *erro = QStringLiteral("Não foi possível ler o anexo %1: %2").arg(arquivo, f.errorString());
            return false;
        }
        partes.append({QFileInfo(arquivo).fileName(), f.readAll()});
    }

    // The boundary joins a random 64-bit number and the current milliseconds, both in hex.
    const QByteArray fronteira = "=_qvx_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + "_"
                                 + QByteArray::number(QDateTime::currentMSecsSinceEpoch(), 16);
    const QByteArray de = endereco(remetente);
    QByteArray from = de;
    if (!nomeRemetente.trimmed().isEmpty())
        from = Mime::CodificaCabecalho(nomeRemetente) + "<" + de + ">";
    // Reply-To falls back to the sender's address.
    const QByteArray resposta = responderPara.trimmed().isEmpty() ? de : endereco(responderPara);

    QByteArray m;
    m += "From: " + from + "\r\n";
    m += "Reply-To: " + resposta + "\r\n";
    m += "To: " + endereco(destinatario) + "\r\n";
    m += "Subject: " + Mime::CodificaCabecalho(assunto) + "\r\n";
    m += "Date: " + dataRfc(data) + "\r\n";
    if (confirmaLeitura)
        m += "Disposition-Notification-To: " + de + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + fronteira + "\"\r\n";
    m += "\r\n";
    m += "This is a multi-part message in MIME format.\r\n";
    m += "\r\n--" + fronteira + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: quoted-printable\r\n";
    m += "\r\n";
    // The lines are joined with CR LF before encoding; the CR LF after them ends the part before
    // the next boundary.
    m += Mime::QuotedPrintable(corpo.join(QStringLiteral("\r\n")).toUtf8()) + "\r\n";
    for (const auto &[nome, dados] : partes) {
        m += "\r\n--" + fronteira + "\r\n";
        m += "Content-Type: application/octet-stream; name=" + nomeArquivo(nome) + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; filename=" + nomeArquivo(nome) + "\r\n";
        m += "\r\n";
        m += Mime::Base64Linhas(dados);
    }
    // The boundary followed by "--" closes the message.
    m += "\r\n--" + fronteira + "--\r\n";
    saida = m;
    return true;
}
