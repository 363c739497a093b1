#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QSqlQuery;

// The plain side of the local support console: how a typed text is split into
// statements, how long it took, what the messages say about the query and the
// connection (the password never shown), and the canned maintenance scripts of each
// engine. No widgets.
namespace ConsoleSql {

// The statements of a text, split at the semicolons that are outside quotes and
// comments; blank statements are left out.
QStringList DivideComandos(const QString &texto);

// Elapsed time as "hh:mm:ss".
QString TempoDecorrido(qint64 milissegundos);

// "ConnectionString: ..." of the connection: driver, host, port, database, user and
// connection options, the password (and any password in the options) as asterisks.
QString TextoConexao(const QSqlDatabase &db);

// "*** Propriedades da QUERY ***" and its lines, then a blank line and
// "*** Propriedades da CONEXÃO ***" with its lines.
QStringList Propriedades(const QSqlQuery &q, const QSqlDatabase &db);

// The canned scripts of page "Ferramentas", for the connection's engine.
enum class Ferramenta { UsoMemoria, IndicesPks, Compactar, AlterarVersao };
QString Script(Ferramenta f, const QSqlDatabase &db);

// When the statement reads one table, with plain columns and no join, grouping or
// union ("select A, B from T where ..."), that table; empty otherwise.
QString TabelaUnica(const QString &comando);

} // namespace ConsoleSql

namespace ConsoleSql {
// Empties the error log: "delete from LogErroSistema" on SQLite, "truncate table
// LogErroSistema restart identity" on PostgreSQL.
QString SqlLimpaLog(const QSqlDatabase &db);
}
