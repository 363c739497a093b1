#pragma once
#include <QSqlDatabase>
#include <QString>

// Installs the stored search forms of one table of TabelasBusca() (FormasBusca.h) on a
// database, or brings them up to date: the columns (filled for the rows already
// stored), what keeps them in step (PostgreSQL: generated columns; SQLite: triggers),
// the ordered index (form, key) that serves the lists' pages, and the contains-search
// index (PostgreSQL: trigram GIN, when pg_trgm is there; SQLite: the FTS5 trigram table
// <table>_Busca, filled again). Every statement may run again. A missing table is left
// alone (true).
bool InstalaFormasBusca(const QSqlDatabase &db, const QString &tabela);

// On PostgreSQL, the ordered indexes (form, key) of the table made again when they do
// not yet carry the lists' restriction columns (INCLUDE); nothing to do on SQLite.
bool AtualizaIndicesOrdemBusca(const QSqlDatabase &db, const QString &tabela);
