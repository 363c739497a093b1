/*
 * Turns an SMTP server reply into the words of its enhanced status code. CodigoEstendido finds the
 * subject.detail of the last reply line that carries a class.subject.detail code. TextoCodigo
 * looks that up in a fixed table, then falls back to the subject's ".0" entry and last to "0.0".
 * The only shared state is the constant table and one static compiled expression.
 */
#include "StatusSmtp.h"
#include <QRegularExpression>

namespace StatusSmtp {

namespace {

struct Nome {
    const char *codigo;
    const char *texto;
};

// Keyed by subject.detail without the class digit, so "5.1.1" and "4.1.1" read the same words.
// procura compares whole strings, so each key must be written exactly as CodigoEstendido builds
// it.
const Nome nomes[] = {
    {"0.0", "Other undefined Status"},
    {"1.0", "Other address status"},
    {"1.1", "Bad destination mailbox address"},
    {"1.2", "Bad destination system address"},
    {"1.3", "Bad destination mailbox address syntax"},
    {"1.4", "Destination mailbox address ambiguous"},
    {"1.5", "Destination mailbox address valid"},
    {"1.6", "Mailbox has moved"},
    {"1.7", "Bad sender's mailbox address syntax"},
    {"1.8", "Bad sender's system address"},
    {"2.0", "Other or undefined mailbox status"},
    {"2.1", "Mailbox disabled, not accepting messages"},
    {"2.2", "Mailbox full"},
    {"2.3", "Message length exceeds administrative limit"},
    {"2.4", "Mailing list expansion problem"},
    {"3.0", "Other or undefined mail system status"},
    {"3.1", "Mail system full"},
    {"3.2", "System not accepting network messages"},
    {"3.3", "System not capable of selected features"},
    {"3.4", "Message too big for system"},
    {"3.5", "System incorrectly configured"},
    {"4.0", "Other or undefined network or routing status"},
    {"4.1", "No answer from host"},
    {"4.2", "Bad connection"},
    {"4.3", "Directory server failure"},
    {"4.4", "Unable to route"},
    {"4.5", "Mail system congestion"},
    {"4.6", "Routing loop detected"},
    {"4.7", "Delivery time expired"},
    {"5.0", "Other or undefined protocol status"},
    {"5.1", "Invalid command"},
    {"5.2", "Syntax error"},
    {"5.3", "Too many recipients"},
    {"5.4", "Invalid command arguments"},
    {"5.5", "Wrong protocol version"},
    {"6.0", "Other or undefined media error"},
    {"6.1", "Media not supported"},
    {"6.2", "Conversion required and prohibited"},
    {"6.3", "Conversion required but not supported"},
    {"6.4", "Conversion with loss performed"},
    {"6.5", "Conversion failed"},
    {"7.0", "Other or undefined security status"},
    {"7.1", "Delivery not authorized, message refused"},
    {"7.2", "Mailing list expansion prohibited"},
    {"7.3", "Security conversion required but not possible"},
    {"7.4", "Security features not supported"},
    {"7.5", "Cryptographic failure"},
    {"7.6", "Cryptographic algorithm not supported"},
    {"7.7", "Message integrity failure"},
    {"7.8", "Authentication credentials invalid"},
};

// Linear scan of the table; an empty result means the code is not listed, which TextoCodigo takes
// as its signal to fall back.
QString procura(const QString &codigo)
{
    for (const Nome &n : nomes)
        if (codigo == QLatin1String(n.codigo))
            return QString::fromLatin1(n.texto);
    return {};
}

} // namespace

QString CodigoEstendido(const QString &resposta)
{
    // the code follows the reply code of the last line: "550 5.1.1 text" or "550-5.1.1"
    static const QRegularExpression re(QStringLiteral("^\\d{3}[ -]([245])\\.(\\d{1,3})\\.(\\d{1,3})\\b"),
                                       QRegularExpression::MultilineOption);
    QString achado;
    // MultilineOption lets ^ match at every line. The class must be 2, 4 or 5, and the closing \b
    // rejects a code glued to letters, so "550 5.1.1x" gives no match.
    auto it = re.globalMatch(resposta);
    // Each match overwrites the one before, so "250-ok\n550 5.7.1 denied" gives "7.1".
    while (it.hasNext()) {
        const auto m = it.next();
        achado = m.captured(2) + QLatin1Char('.') + m.captured(3);
    }
    return achado.isEmpty() ? QStringLiteral("0.0") : achado;
}

QString TextoCodigo(const QString &codigo)
{
    const QString t = procura(codigo);
    if (!t.isEmpty())
        return t;
    // Example: "2.9" is not listed, so "2" + ".0" gives "2.0", "Other or undefined mailbox
    // status". "9.9" has no "9.0" either and ends at "0.0".
    const QString outro = procura(codigo.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".0"));
    return outro.isEmpty() ? procura(QStringLiteral("0.0")) : outro;
}

QString TextoStatusEstendido(const QString &resposta) { return TextoCodigo(CodigoEstendido(resposta)); }

} // namespace StatusSmtp
