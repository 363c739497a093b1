#pragma once
#include <QString>
#include <QStringList>

// Installation settings: every value that differs between installations and is not
// kept in the database. Each one is declared once, with its default, in
// Configuracoes.cpp; an installation overrides it in "Qvx.ini" in the program folder
// (group/key, for example "Embaralhador/Chave").
class Configuracoes
{
public:
    static QString Valor(const QString &chave);
    static QStringList Chaves();
    static QString Padrao(const QString &chave);
    static QString ArquivoIni();   // PastaSistema + "Qvx.ini"

    // Tests replace values without touching any file; an empty map restores.
    static void Substitui(const QString &chave, const QString &valor);
    static void LimpaSubstituicoes();
};
