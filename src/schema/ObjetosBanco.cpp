/*
 * Creates, per engine, the views and functions that the screens call in their SELECTs. On
 * PostgreSQL the Instala functions run CREATE statements through ExecutaSql. On SQLite the two
 * functions are C callbacks registered on the connection with sqlite3_create_function_v2; the
 * callbacks follow the rules of the PostgreSQL bodies, including null handling, the 100- and
 * 1,000-character cuts and the integer arithmetic. The Instala functions for those two, run on
 * SQLite, only register the callbacks on the current connection again.
 */
#include "ObjetosBanco.h"
#include "DialetoSqlite.h"
#include "Dialeto.h"
#include "NFuncoesADO.h"
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace {

bool sqlite(const QSqlDatabase &db) { return Dialeto::Para(db).MotorBanco() == Motor::SQLite; }

sqlite3 *manipulador(const QSqlDatabase &db) { return HandleSqlite(db); }

void fnConverteSegHorasStr(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // sqlite3_value_int64 turns the argument into an integer; SQLITE_TRANSIENT makes SQLite copy
    // the text before 'r' goes out of scope.
    const QByteArray r = ConverteSegHorasStr(sqlite3_value_int64(argv[0])).toUtf8();
    sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

// The descriptions of the exam items of an attendance ("A") or of an appointment
// ("G"), in the order of their sequence, each cut to 100 characters and followed by
// "; "; the whole cut to 1,000. Null for any other letter.
void fnConsultasExamesDescricoes(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    // Trimmed and upper-cased like upper(trim()) in the PostgreSQL body, so " a" selects the
    // attendance query.
    const QString relatorio = QString::fromUtf8(p ? p : "").trimmed().toUpper();
    const char *sql = nullptr;
    if (relatorio == QLatin1String("A"))
        sql = "select t.TEDescricao from ConsultasExames e inner join TiposExames t on t.TECodigo = e.TECodigo "
              "where e.ConsNumero = ?1 order by e.ConsExSeq";
    else if (relatorio == QLatin1String("G"))
        sql = "select t.TEDescricao from AgendaMedicaExames e inner join TiposExames t on t.TECodigo = e.TECodigo "
              "where e.AgMedCod = ?1 order by e.AgMedExSeq";
    else
        return sqlite3_result_null(ctx);
    sqlite3_stmt *st = nullptr;
    // The statement is prepared on the connection running the call, and a failure becomes the
    // call's SQL error.
    if (sqlite3_prepare_v2(sqlite3_context_db_handle(ctx), sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_result_error(ctx, sqlite3_errmsg(sqlite3_context_db_handle(ctx)), -1);
        sqlite3_finalize(st);
        return;
    }
    sqlite3_bind_int64(st, 1, sqlite3_value_int64(argv[0]));
    QString r;
    int passo;
    // Reading stops once at least 1,000 characters have gathered. For example, with twelve
    // descriptions of 100 characters, each row adds 102 characters, so the loop stops after ten
    // rows (1,020) with passo still SQLITE_ROW, which the check below accepts.
    while ((passo = sqlite3_step(st)) == SQLITE_ROW && r.size() < 1000) {
        const auto *d = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        // A null description adds only "; ", as coalesce(..., '') does on PostgreSQL.
        r += QString::fromUtf8(d ? d : "").left(100) + QStringLiteral("; ");
    }
    sqlite3_finalize(st);
    if (passo != SQLITE_ROW && passo != SQLITE_DONE) {
        sqlite3_result_error(ctx, sqlite3_errmsg(sqlite3_context_db_handle(ctx)), -1);
        return;
    }
    // With no rows the result is empty text, not null, matching the coalesce around string_agg.
    const QByteArray t = r.left(1000).toUtf8();
    sqlite3_result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

} // namespace

QString ConverteSegHorasStr(qint64 minutos)
{
    // Integer division and remainder truncate toward zero, as on the engines: a
    // negative number gives a negative hour part and "-m" as its minutes.
    const qint64 segundos = minutos * 60;
    // Worked example: 90 minutes gives 5,400 s, hours "1" and minutes "0030" cut to "30", so
    // "1:30"; 5 minutes gives "0:05". The final left(10) matches the function's varchar(10).
    const QString horas = QString::number(segundos / 3600);
    const QString resto = QStringLiteral("00") + QString::number((segundos / 60) % 60);
    return (horas + QLatin1Char(':') + resto.right(2)).left(10);
}

bool RegistraFuncoesBanco(const QSqlDatabase &db)
{
    if (!sqlite(db))
        return true;
    sqlite3 *s = manipulador(db);
    if (!s)
        return false;
    // Both registrations must succeed. Only the first is marked deterministic; the second reads
    // tables, so the same arguments can give different results as rows change.
    return sqlite3_create_function_v2(s, "F_ConverteSegHorasStr", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      fnConverteSegHorasStr, nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function_v2(s, "F_ConsltasExamesDescricoes", 2, SQLITE_UTF8, nullptr,
                                      fnConsultasExamesDescricoes, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool InstalaViewInadimplencia(const QSqlDatabase &db)
{
    // One row per client with an instalment of a valid, numbered movement that is
    // unpaid and whose due date plus one day has passed.
    const QString vencida = sqlite(db)
        ? QStringLiteral("datetime(MovimentoParcelas.MPDtVencimento, '+1 day') < datetime('now','localtime')")
        : QStringLiteral("MovimentoParcelas.MPDtVencimento + interval '1 day' < LOCALTIMESTAMP(0)");
    // 'group by' leaves one row per client however many instalments are overdue, and Inadimplente
    // is always 'S'.
    return ExecutaSql(QStringLiteral("create view V_Inadimplencia as "
                                     "select Movimento.CliCodigo, 'S' as Inadimplente "
                                     "from Movimento "
                                     "inner join MovimentoParcelas on MovimentoParcelas.MovCodigo = Movimento.MovCodigo "
                                     "where Movimento.MovCancelado = 'N' and Movimento.MovTipoNro > 0 "
                                     "and MovimentoParcelas.MPDtPagamento is null and %1 "
                                     "group by Movimento.CliCodigo")
                          .arg(vencida),
                      db);
}

bool InstalaViewDataAtual(const QSqlDatabase &db)
{
    // The expression for the current date and time comes from the engine's dialect, so the view's
    // text differs between engines.
    return ExecutaSql(QStringLiteral("create view V_DataAtual as select %1 as DataAtual").arg(Dialeto::Para(db).Agora()), db);
}

bool InstalaFuncaoConverteSegHorasStr(const QSqlDatabase &db)
{
    if (sqlite(db))
        return RegistraFuncoesBanco(db);
    // bigint, so that sums of minutes (bigint on PostgreSQL) are accepted as well.
    return ExecutaSql(QStringLiteral(
                          "create function F_ConverteSegHorasStr(tempo bigint) returns varchar(10) "
                          "language sql immutable as $$ "
                          "select cast(left(cast((tempo * 60) / 3600 as varchar) || ':' "
                          "|| right('00' || cast(((tempo * 60) / 60) % 60 as varchar), 2), 10) as varchar(10)) $$"),
                      db);
}

bool InstalaFuncaoConsultasExamesDescricoes(const QSqlDatabase &db)
{
    if (sqlite(db))
        return RegistraFuncoesBanco(db);
    // plpgsql resolves its tables when it runs, so the function can be installed
    // before the agenda tables exist.
    return ExecutaSql(QStringLiteral(
                          "create function F_ConsltasExamesDescricoes(Consulta bigint, Relatorio text) "
                          "returns varchar(1000) language plpgsql stable as $$ "
                          "begin "
                          "  if upper(trim(Relatorio)) = 'A' then "
                          "    return (select left(coalesce(string_agg(left(coalesce(t.TEDescricao, ''), 100) || '; ', '' "
                          "                   order by e.ConsExSeq), ''), 1000) "
                          "            from ConsultasExames e inner join TiposExames t on t.TECodigo = e.TECodigo "
                          "            where e.ConsNumero = Consulta); "
                          "  elsif upper(trim(Relatorio)) = 'G' then "
                          "    return (select left(coalesce(string_agg(left(coalesce(t.TEDescricao, ''), 100) || '; ', '' "
                          "                   order by e.AgMedExSeq), ''), 1000) "
                          "            from AgendaMedicaExames e inner join TiposExames t on t.TECodigo = e.TECodigo "
                          "            where e.AgMedCod = Consulta); "
                          "  end if; "
                          "  return null; "
                          "end $$"),
                      db);
}
