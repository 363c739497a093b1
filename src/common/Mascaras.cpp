/*
 * Builds mask texts in the system's notation for phones, CPF/CNPJ and state registrations, and
 * lays text into them. It also turns them into Qt input masks or into the text a field stores.
 * Separa splits a mask text into its layout, the keep-literals flag and the blank character, and
 * every converter works on that layout. Resultado gives the "M"/"C" modes shared by the phone and
 * tax-number masks.
 */
#include "Mascaras.h"
#include "Validacoes.h"

namespace {

// Appended in mode "M" when sufixo is set: the field keeps digits only, and a blank marks an empty
// position.
const QString sufixoSoDigitos = QStringLiteral(";0; ");

struct PartesMascara {
    QString desenho;        // the layout
    // These defaults hold for a mask text without any ";" ending: literals kept, blank ' '.
    bool guardaLiterais = true;
    QChar branco = u' ';
};

// Splits "layout;0; " into its fields. A "\;" inside the layout is a literal.
PartesMascara Separa(const QString &mascara)
{
    PartesMascara p;
    p.desenho = mascara;
    const qsizetype n = mascara.size();
    auto separador = [&](qsizetype i) { return mascara.at(i) == u';' && (i == 0 || mascara.at(i - 1) != u'\\'); };
    // Example: "99-9;0; " has separators at n-2 and n-4, giving layout "99-9", guardaLiterais
    // false and blank ' '. "999;1" matches only the shorter form, giving layout "999" with
    // guardaLiterais true. A ";" preceded by a backslash is not a separator.
    if (n >= 4 && separador(n - 2) && separador(n - 4)) {
        p.desenho = mascara.left(n - 4);
        p.guardaLiterais = mascara.at(n - 3) != u'0';
        p.branco = mascara.at(n - 1);
    } else if (n >= 2 && separador(n - 2)) {
        p.desenho = mascara.left(n - 2);
        p.guardaLiterais = mascara.at(n - 1) != u'0';
    }
    return p;
}

QString Resultado(const QString &digitos, const QString &mascara, const QString &modo, bool sufixo)
{
    // The mode is trimmed and compared in upper case, so " c" works as "C".
    const QString m = modo.trimmed().toUpper();
    if (m == QLatin1String("M"))
        return sufixo && !mascara.isEmpty() ? mascara + sufixoSoDigitos : mascara;
    if (m == QLatin1String("C"))
        return AplicaMascara(digitos.trimmed(), mascara);
    return QString();
}

qsizetype ContaDigitos(const QString &t)
{
    qsizetype n = 0;
    // Only digit characters count, so separators already typed do not change which layout is
    // chosen.
    for (const QChar c : t)
        n += c.isDigit();
    return n;
}

} // namespace

QString MascaraTelefone(const QString &digitos, const QString &modo, bool sufixo)
{
    const QString t = digitos.trimmed();
    QString mascara;
    // Chosen by the length of the trimmed text alone; its characters are not checked. Example:
    // "11987654321" (11, no special prefix) takes "(##)#####-####", and mode "C" gives
    // "(11)98765-4321". "08001234567" gives "0800-123-4567". Any other length gets no mask.
    switch (t.size()) {
    case 8:
        mascara = QStringLiteral("####-####");
        break;
    case 9:
        mascara = QStringLiteral("#####-####");
        break;
    case 10:
        mascara = QStringLiteral("(##)####-####");
        break;
    case 11:
        // Toll-free and special services: 0300, 0500, 0800, 0900.
        if (t.startsWith(QLatin1String("0300")) || t.startsWith(QLatin1String("0500"))
            || t.startsWith(QLatin1String("0800")) || t.startsWith(QLatin1String("0900")))
            mascara = QStringLiteral("####-###-####");
        else
            mascara = QStringLiteral("(##)#####-####");
        break;
    default:
        break;
    }
    return Resultado(t, mascara, modo, sufixo);
}

QString MascaraCPFCNPJ(const QString &digitos, const QString &modo, bool sufixo)
{
    QString mascara;
    if (!digitos.isEmpty()) {
        // CNPJ is checked first and CPF only when that fails; a number neither accepts gets an
        // empty mask, and an empty input skips both checks.
        if (ValidaCNPJ(digitos, false))
            mascara = QStringLiteral("99.999.999/9999-99");
        else if (ValidaCPF(digitos, false))
            mascara = QStringLiteral("999.999.999-99");
    }
    return Resultado(digitos, mascara, modo, sufixo);
}

QString MascaraIE(const QString &uf, const QString &ie)
{
    const QString estado = uf.trimmed().toUpper();
    const qsizetype n = ContaDigitos(ie);
    // An empty state or a registration with no digits gets no mask.
    if (estado.isEmpty() || n == 0)
        return QString();
    if (estado == QLatin1String("PE"))
        return n == 14 ? QStringLiteral("99.9.999.9999999-9;0; ") : n == 9 ? QStringLiteral("9999999-99;0; ") : QString();
    if (estado == QLatin1String("RN"))
        return n == 9 ? QStringLiteral("99.999.999-9;0; ") : n == 10 ? QStringLiteral("99.9.999.999-9;0; ") : QString();
    if (estado == QLatin1String("RO"))
        return n == 14 ? QStringLiteral("9999999999999-9;0; ") : n == 9 ? QStringLiteral("999.99999-9;0; ") : QString();
    static const struct {
        const char *uf;
        const char *mascara;
    } tabela[] = {
        {"AC", "99.999.999/999-99;0; "},
        {"AL", "999999999;0; "},
        {"AP", "999999999;0; "},
        {"AM", "99.999.999-9;0; "},
        {"BA", "999999-99;0; "},
        {"CE", "99999999-9;0; "},
        {"DF", "99999999999-99;0; "},
        {"ES", "999999999;0; "},
        {"GO", "99.999.999-9;0; "},
        {"MA", "999999999;0; "},
        {"MT", "999.999.999-9;0; "},
        {"MS", "999999999;0; "},
        {"MG", "999.999.999/9999;0; "},
        {"PA", "99-999999-9;0; "},
        {"PB", "99999999-9;0; "},
        {"PR", "99999999-99;0; "},
        {"PI", "999999999;0; "},
        {"RJ", "99.999.99-9;0; "},
        {"RS", "999/9999999;0; "},
        {"RR", "99999999-9;0; "},
        {"SC", "999.999.999;0; "},
        {"SP", "999.999.999.999;0; "},
        {"SE", "99999999-9;0; "},
        {"TO", "99999999999;0; "},
    };
    // The remaining states have one layout each, whatever the digit count; a state in no branch
    // and not in the table gets an empty mask.
    for (const auto &linha : tabela)
        if (estado == QLatin1String(linha.uf))
            return QString::fromLatin1(linha.mascara);
    return QString();
}

QString AplicaMascara(const QString &texto, const QString &mascara)
{
    if (mascara.isEmpty())
        return texto;
    const QString desenho = Separa(mascara).desenho;
    QString r;
    qsizetype i = 0;
    for (const QChar c : desenho) {
        // Example: "12345" into "99-999" gives "12-345". "1" into "99-99" gives "1-", since
        // literals are still copied after the text runs out.
        if (c == u'9' || c == u'#') {
            if (i < texto.size())
                r.append(texto.at(i++));
        } else {
            r.append(c);
        }
    }
    return r;
}

QString MascaraQt(const QString &mascara)
{
    if (mascara.isEmpty())
        return QString();
    const PartesMascara p = Separa(mascara);
    // Characters with a meaning in a Qt input mask; as literals they take a backslash.
    static const QString especiais = QStringLiteral("AaNnXx90DdHhBb#><!{}[]\\;");
    QString r;
    for (qsizetype i = 0; i < p.desenho.size(); ++i) {
        QChar c = p.desenho.at(i);
        // In a Qt input mask "9" is a required digit and "0" an optional one, which is why "#"
        // maps to "0".
        if (c == u'9') {
            r += u'9';
            continue;
        }
        if (c == u'#') {
            r += u'0';
            continue;
        }
        // A backslash makes the next layout character a literal, which is escaped again below if
        // Qt gives it a meaning.
        if (c == u'\\' && i + 1 < p.desenho.size())
            c = p.desenho.at(++i);
        if (especiais.contains(c))
            r += u'\\';
        r += c;
    }
    if (r.isEmpty())
        return QString();
    // Qt's ";c" ending sets the blank character. Example: "99.999-9;0; " becomes "99.999-9; ", and
    // "####-####" becomes "0000-0000; ".
    return r + u';' + p.branco;
}

QString TextoSemMascara(const QString &texto, const QString &mascara)
{
    const PartesMascara p = Separa(mascara);
    // With no mask, or a mask that keeps its literals, the text is stored as edited.
    if (mascara.isEmpty() || p.guardaLiterais)
        return texto;
    QString literais;
    for (qsizetype i = 0; i < p.desenho.size(); ++i) {
        QChar c = p.desenho.at(i);
        if (c == u'9' || c == u'#')
            continue;
        if (c == u'\\' && i + 1 < p.desenho.size())
            c = p.desenho.at(++i);
        literais += c;
    }
    // Every occurrence of a literal or of the blank is removed, wherever it sits in the text.
    // Example: "12.345.678-9" with "99.999.999-9;0; " gives "123456789".
    literais += p.branco;
    QString r;
    for (const QChar c : texto)
        if (!literais.contains(c))
            r += c;
    return r;
}
