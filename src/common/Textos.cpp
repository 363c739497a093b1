/*
 * Small string helpers that work one character at a time. Each returns a new QString and leaves
 * its argument unchanged.
 */
#include "Textos.h"

QString RemoveAcentos(const QString &texto)
{
    // The two tables run in parallel: the character at position i in com becomes the character at
    // position i in sem. Both must keep the same length and order.
    static const QString com = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");
    static const QString sem = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU");
    QString r = texto;
    for (QChar &c : r) {
        const qsizetype i = com.indexOf(c);
        if (i >= 0)
            c = sem.at(i);
    }
    return r;
}

QString SomenteCaracteresPermitidos(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'
            || u == u'-' || u == u' ')
            r.append(c);
    }
    return r;
}

QString TrocaCaractere(QChar de, QChar para, const QString &texto)
{
    // A text made only of whitespace is returned untouched. For example, replacing ' ' with '_' in
    // "  " gives "  ".
    if (texto.trimmed().isEmpty())
        return texto;
    return QString(texto).replace(de, para);
}

QString RemoveCaractere(QChar caractere, const QString &texto)
{
    return QString(texto).remove(caractere);
}

QString ZerosEsquerda(qint64 numero, int largura)
{
    // Example: 42 with largura 5 gives "00042"; 123456 with largura 3 stays "123456".
    return QString::number(numero).rightJustified(largura, QLatin1Char('0'));
}

QString AjustaTamanho(const QString &texto, int largura)
{
    if (largura <= 0)
        return QString();
    if (texto.size() > largura)
        return texto.left(largura);
    // Example: "7" with largura 3 gives "007", and "12345" gives "123".
    return texto.rightJustified(largura, QLatin1Char('0'));
}

QString RepeteTexto(const QString &texto, int comprimento)
{
    if (texto.isEmpty())
        return QString();
    QString r;
    // Whole copies are appended, so the result can overshoot: "ab" with comprimento 5 gives
    // "ababab". A comprimento of 0 or less gives an empty text.
    while (r.size() < comprimento)
        r += texto;
    return r;
}
