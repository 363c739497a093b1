#pragma once
#include <QSqlDatabase>
#include <QString>

// Conditional schema changes: each one asks the catalogue first and changes the
// schema only when the change is still needed, so that a step can be run again on a
// database that already has it. Column lists and types are written with the
// program's types (int, varchar(n), char(n), text, image, datetime, decimal(p,s),
// int identity); the engine's dialect translates them. Every statement goes through
// the SQL path: a failure is logged, shown, and the operation returns false.
//
// 'condicao' is "not" (act when the object is missing) or empty (act when present).

// acao: "add", "drop column" or "alter column" (any case); tipo empty for a drop.
bool AlteraColuna(const QString &condicao, const QString &tabela, const QString &coluna, const QString &acao,
                  const QString &tipo, const QSqlDatabase &db = QSqlDatabase::database());
// Renames only when the old column exists and the new one does not.
bool RenomeiaColuna(const QString &tabela, const QString &atual, const QString &novo,
                    const QSqlDatabase &db = QSqlDatabase::database());
bool CriaTabela(const QString &condicao, const QString &tabela, const QString &colunas, const QString &final = QString(),
                const QSqlDatabase &db = QSqlDatabase::database());
// A keyed table (key PK_<table>) and its unique index idx_pk_<table>; both guarded,
// so running it again changes nothing and succeeds.
bool CriaTabelaComChave(const QString &condicao, const QString &tabela, const QString &colunas,
                        const QString &chave, bool ignoraDuplicados,
                        const QSqlDatabase &db = QSqlDatabase::database());
bool ExcluiTabela(const QString &tabela, const QSqlDatabase &db = QSqlDatabase::database());
// The key PK_<table>; on SQLite, where a key cannot be added to a table, it is the
// unique index PK_<table>.
bool CriaChavePrimaria(const QString &tabela, const QString &colunas, const QSqlDatabase &db = QSqlDatabase::database());
bool ExcluiChavePrimaria(const QString &tabela, const QSqlDatabase &db = QSqlDatabase::database());
bool ExcluiIndice(const QString &tabela, const QString &indice, const QSqlDatabase &db = QSqlDatabase::database());
// Always (re)builds the index: drops it when present, then creates it.
bool CriaIndice(const QString &tabela, const QString &indice, const QString &colunas, bool unico,
                const QSqlDatabase &db = QSqlDatabase::database());
bool ExcluiView(const QString &view, const QSqlDatabase &db = QSqlDatabase::database());
// Drops the function when any object has that name; an object of another kind
// makes the drop fail (logged, false).
bool ExcluiFuncao(const QString &funcao, const QSqlDatabase &db = QSqlDatabase::database());
bool ExcluiProcedure(const QString &procedure, const QSqlDatabase &db = QSqlDatabase::database());
