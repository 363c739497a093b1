#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// The final shape of every table this system keeps, written once: the template of a
// new database creates the shared tables from here, and the migration steps that
// create or re-create a table take its columns from here too. Columns are written
// with the program's types (int, varchar(n), char(n), text, image, datetime,
// decimal(p,s), int identity(1,1)); each engine's dialect translates them.
// A unique index on values people type (a CNPJ, a login name). 'expressoes' are its
// columns as indexed (upper() where texts are compared ignoring case), 'condicao' the
// rows it covers (a partial index: blanks and agreed placeholders may repeat), 'rotulo'
// how a value is named when stored rows already repeat it.
struct IndiceValores
{
    QString nome;
    QStringList expressoes;
    QString condicao;
    QString rotulo;

    QString SqlCria(const QString &tabela) const;
};

// A value that rows already stored repeat, and the codes of those rows.
struct ValorRepetido
{
    QString valor;
    QStringList codigos;
};

struct DefinicaoTabela
{
    enum class Origem {
        Modelo,   // part of the template of a new database (shared and retail tables)
        Passo,    // created by a step of one of the chains
    };

    QString nome;
    QString colunas;       // "Col type, Col type, ..."
    QString chave;         // primary key columns (PK_<table>); empty when none
    QStringList unicos;    // unique indexes (UK_<table>[_n]) on codes numbered as maximum + 1
    Origem origem = Origem::Modelo;
    QList<IndiceValores> valores;   // unique indexes on typed values (UK_<table>_<what>)

    QStringList NomesColunas() const;
    // The column of the code numbered as maximum + 1 (the key, or the first unique index).
    QString ColunaCodigo() const;
    // The type written for one column, empty when the table has no such column.
    QString TipoColuna(const QString &coluna) const;
};

const QList<DefinicaoTabela> &DefinicoesTabelas();
// The definition of a table (any case), or null.
const DefinicaoTabela *DefinicaoDe(const QString &tabela);

// Creates the table when it is missing, then its key and unique indexes when they are
// missing. Safe to run again; false when a statement failed (logged and shown).
bool CriaTabelaDefinida(const DefinicaoTabela &def, const QSqlDatabase &db);
bool CriaTabelaDefinida(const QString &tabela, const QSqlDatabase &db);
// The unique indexes of a table, each created only when missing.
bool CriaIndicesUnicos(const DefinicaoTabela &def, const QSqlDatabase &db);
// The values stored rows repeat where an index on typed values would refuse them; *ok
// is false when the question failed (logged and shown).
QList<ValorRepetido> ValoresRepetidos(const DefinicaoTabela &def, const IndiceValores &indice, const QSqlDatabase &db,
                                      bool *ok);
// Whether the index exists; empty optional when the question failed.
std::optional<bool> ExisteIndice(const QString &tabela, const QString &indice, const QSqlDatabase &db);

// The declared type of a column as the catalogue reports it, in a form comparable
// with TipoNoMotor(); empty when the column is missing or the question failed.
QString TipoNoCatalogo(const QString &tabela, const QString &coluna, const QSqlDatabase &db);
// A type written with the program's types, in the same form as TipoNoCatalogo().
QString TipoNoMotor(const QString &tipoPrograma, const QSqlDatabase &db);
// Changes a column's type only when the catalogue shows another one.
bool AjustaTipoColuna(const QString &tabela, const QString &coluna, const QString &tipo, const QSqlDatabase &db);
