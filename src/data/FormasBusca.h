#pragma once

#include <QSqlDatabase>
#include "ConfigConexao.h"
#include <QList>
#include <QString>
#include <QStringList>

// The stored search form of the searched name columns: beside each such column a
// column <name>Busca holds the name upper case and without accents, as the search folds
// the typed text (FormaBusca), so a search compares the folded text with a stored value
// and no function runs per row. The database keeps it in step on every write path: on
// PostgreSQL a generated column, on SQLite triggers that use only the engine's built-in
// replace() (the file stays readable by the standard sqlite3 tool, which knows none of
// the program's functions). Each table also has a contains-search index over its stored
// forms: a trigram GIN index per column on PostgreSQL, an FTS5 trigram table
// <table>_Busca on SQLite (rowid = the table's key).
struct ColunaBusca
{
    QString coluna;       // the name column, "CliNome"
    QString forma;        // its stored form, "CliNomeBusca"
};

struct TabelaBusca
{
    QString tabela;       // "Clientes"
    QString chave;        // "CliCodigo": the FTS5 table's rowid
    QList<ColunaBusca> colunas;
    // The columns the lists of this table are restricted by (patients or companies,
    // doctors): carried in the ordered indexes so the restriction is tested there.
    QStringList restricoes;
    QString Fts() const { return tabela + QStringLiteral("_Busca"); }
};

// Every table with stored search forms.
const QList<TabelaBusca> &TabelasBusca();
// The table's entry (nullptr when it has none). The name is compared ignoring case.
const TabelaBusca *TabelaDeBusca(const QString &tabela);
// The stored form of that column of that table ("" when it has none).
QString FormaBuscaDe(const QString &tabela, const QString &coluna);
// True when the column is a stored search form of that table (never written by the program).
bool EhFormaBusca(const QString &tabela, const QString &coluna);

// The folding of the stored form and of the typed text: each letter of the folding
// table becomes its upper-case letter without accent, ASCII letters become upper case,
// everything else is kept. A null text folds to an empty one.
QString FormaBusca(const QString &texto);
// The folding table: the letters folded, and what each becomes (same length).
QString FormaBuscaLetras();
QString FormaBuscaDobradas();
// The same folding in SQL, with the engine's built-in functions only, in steps: step 0
// applied to the name, each further step to the result of the one before (SQLite's
// parser cannot nest the whole chain of replace() in one expression; PostgreSQL has one
// step, translate()).
int EtapasFormaBusca(Motor motor);
QString SqlEtapaFormaBusca(Motor motor, int etapa, const QString &expressao);
// "The stored form contains the typed text" (the text folded by FormaBusca and quoted
// here): on PostgreSQL a LIKE with % and _ taken literally (the trigram index); on
// SQLite a MATCH of a quoted phrase on the table's FTS5 table from three characters on,
// below that instr() over the stored form. Given the connection, SQLite first counts the
// phrase's matches up to a cap: a text found that often (a common surname) is looked for
// with instr() along the list's ordered index instead, which reaches a page of matches
// after a few rows, where the phrase would gather and sort every match first.
// 'sondagem' receives the counting statement when one was run.
QString SqlContemForma(Motor motor, const QString &tabela, const QString &forma, const QString &digitado,
                       const QSqlDatabase *db = nullptr, QString *sondagem = nullptr);

// The column a list reads for its order when that order is a text column folded by the
// query (qv_busca): never written.
inline constexpr const char *ColunaOrdemLista = "QvOrdemLista";
