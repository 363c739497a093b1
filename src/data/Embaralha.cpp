/*
 * Shifts each character code by the matching key code, cycling through the key and wrapping at
 * 255; an empty key returns the text unchanged.
 */
#include "Embaralha.h"
#include "Configuracoes.h"

QString Embaralha(const QString &texto, bool embaralhar)
{
    return Embaralha(texto, embaralhar, Configuracoes::Valor(QStringLiteral("Embaralhador/Chave")));
}

QString Embaralha(const QString &texto, bool embaralhar, const QString &chave)
{
    if (chave.isEmpty())
        return texto;
    QString r;
    r.reserve(texto.size());
    qsizetype i = 0;
    for (const QChar c : texto) {
        const int k = chave.at(i).unicode();
        // With key code 200, code 65 scrambles to 265 - 255 = 10 and unscrambles to 10 - 200 + 255
        // = 65.
        int v = embaralhar ? c.unicode() + k : c.unicode() - k;
        if (v > 255)
            v -= 255;
        else if (v < 0)
            v += 255;
        r.append(QChar(v));
        i = (i + 1) % chave.size();
    }
    return r;
}
