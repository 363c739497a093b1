#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The final shape of every table this system keeps, written once: the template of a
// new database creates the shared tables from here, and the migration steps that
// create or re-create a table take its columns from here too. Columns are written
// with the program's types (int, varchar(n), char(n), text, image, datetime,
// decimal(p,s), int identity(1,1)); each engine's dialect translates them.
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

    QStringList NomesColunas() const;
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

// The declared type of a column as the catalogue reports it, in a form comparable
// with TipoNoMotor(); empty when the column is missing or the question failed.
QString TipoNoCatalogo(const QString &tabela, const QString &coluna, const QSqlDatabase &db);
// A type written with the program's types, in the same form as TipoNoCatalogo().
QString TipoNoMotor(const QString &tipoPrograma, const QSqlDatabase &db);
// Changes a column's type only when the catalogue shows another one.
bool AjustaTipoColuna(const QString &tabela, const QString &coluna, const QString &tipo, const QSqlDatabase &db);
