#pragma once
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Helpers of the schema tests. They read the database with plain queries, outside
// the program's SQL path, so that a test's own reading never reaches the error log.

// First column of the first row as text; "<erro>" when the query fails.
QString Valor(const QSqlDatabase &db, const QString &sql);
// Every row, its columns joined by "|".
QStringList Linhas(const QSqlDatabase &db, const QString &sql);
// Runs a statement; false (with a warning) when it fails.
bool Executa(const QSqlDatabase &db, const QString &sql);

// The tables of the database (lower case).
QStringList TabelasDoBanco(const QSqlDatabase &db);
// Column (lower case) -> type as the catalogue declares it (lower case, no blanks).
QMap<QString, QString> ColunasDoBanco(const QSqlDatabase &db, const QString &tabela);

// A picture of the data: one line per table with its row count and a digest of its
// rows. Tables named in 'exceto' are left out.
QStringList Retrato(const QSqlDatabase &db, const QStringList &exceto = {});

// Prepares the database as the program's start-up does (the welcome message of a
// new database is accepted). False when the preparation failed.
bool Prepara(const QSqlDatabase &db);
