#pragma once
#include "LimitesTempo.h"
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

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

// One run of the console's statements on the connection: the connection's time limits
// lifted while it lives (long work), the clock started, and the statements run one
// after another through ExecutaConsulta (reconnection and the statement watch, never the
// error log) until the first the engine refuses. The query keeps the last statement's
// result.
class Execucao
{
public:
    explicit Execucao(const QSqlDatabase &db);
    Execucao(const Execucao &) = delete;
    Execucao &operator=(const Execucao &) = delete;

    // Runs the statements in order; false, with Erro(), at the first that fails, and at
    // once when a failure was already recorded.
    bool Executa(const QStringList &comandos);
    // Records the failure of a step of the caller's own (a transaction that did not begin).
    void Falha(const QString &texto) { erro = texto; }
    QString Erro() const { return erro; }
    QSqlQuery &Consulta() { return q; }
    qint64 Decorrido() const { return relogio.elapsed(); }
    // Propriedades of the last statement and the connection.
    QStringList Propriedades() const;

private:
    QSqlDatabase db;
    SemLimiteDeTempo semLimite;
    QElapsedTimer relogio;
    QSqlQuery q;
    QString erro;
};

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
