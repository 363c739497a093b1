#pragma once
#include <QChar>
#include <QString>

// Small text helpers used by screens, reports and SQL texts.

// Replaces the accented letters àâêôûãõáéíóúçü (and their capitals) by the plain
// letter; other characters are kept as they are.
QString RemoveAcentos(const QString &texto);
// Keeps only the letters a-z and A-Z, the digits, "_", "-" and blanks.
QString SomenteCaracteresPermitidos(const QString &texto);
// Every occurrence of 'de' replaced by 'para'; a blank text is returned unchanged.
QString TrocaCaractere(QChar de, QChar para, const QString &texto);
// Every occurrence of 'caractere' removed.
QString RemoveCaractere(QChar caractere, const QString &texto);
// The number with leading zeros up to 'largura' characters (never cut).
QString ZerosEsquerda(qint64 numero, int largura);
// The text cut to 'largura' characters when longer, or with leading zeros up to
// 'largura' when shorter.
QString AjustaTamanho(const QString &texto, int largura);
// The text repeated until the result has at least 'comprimento' characters
// (an empty text gives an empty result).
QString RepeteTexto(const QString &texto, int comprimento);
