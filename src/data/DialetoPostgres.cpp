/*
 * Generates the PostgreSQL text of the program's SQL pieces and readies each new connection.
 * PreparaConexao runs on an opened connection: it applies the settings of ConfiguracoesSessao
 * again, checks that the role may create in its schema, and makes sure the qv_busca folding
 * function exists. OpcoesConexao carries the same settings in the connection options. The Sql*
 * methods build catalog queries on current_schema() that answer with a count and compare
 * lowercased names. The date methods build timestamp(0) arithmetic that counts unit boundaries
 * crossed, as the SQLite dialect's qv_datediff does.
 */
#include "DialetoPostgres.h"
#include "TiposColuna.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QSysInfo>
#include <QVariant>

extern const char16_t *const DialetoAcentuadas;
extern const char16_t *const DialetoSemAcento;

namespace {

// Maps each unit to a one-unit interval literal, which SomaData multiplies by the quantity; an
// enum value outside the switch gives an empty string.
QString intervalo(Dialeto::Unidade u)
{
    switch (u) {
    case Dialeto::Unidade::Minuto: return QStringLiteral("interval '1 minute'");
    case Dialeto::Unidade::Hora: return QStringLiteral("interval '1 hour'");
    case Dialeto::Unidade::Dia: return QStringLiteral("interval '1 day'");
    case Dialeto::Unidade::Mes: return QStringLiteral("interval '1 month'");
    case Dialeto::Unidade::Ano: return QStringLiteral("interval '1 year'");
    }
    return QString();
}

// Catalogs store unquoted identifiers folded to lowercase, so names are lowercased before TextoSQL
// turns them into a text literal: Clientes is looked up as clientes.
QString minusculo(const QString &nome) { return TextoSQL(nome.toLower()); }

} // namespace

bool DialetoPostgres::PreparaConexao(QSqlDatabase &db, QSqlError *erro) const
{
    QSqlQuery q(db);
    // Captures the query by reference, so the error handed back is that of whichever statement
    // failed last; a null erro skips the copy.
    auto falha = [&q, erro] {
        if (erro)
            *erro = q.lastError();
        return false;
    };
    // Set again here for the connections opened without OpcoesConexao().
    for (const auto &[nome, valor] : ConfiguracoesSessao())
        if (!q.exec(QStringLiteral("SET %1 = '%2'").arg(QLatin1String(nome), QLatin1String(valor))))
            return falha();
    // A role that may not create in its schema cannot run the start-up's updates (the
    // clinic function is installed again at every start): that is said now, in the
    // server's own words, rather than by the first statement that needs the right.
    if (!q.exec(QStringLiteral("select coalesce(has_schema_privilege(current_schema(), 'CREATE'), false)")) || !q.next())
        return falha();
    // Without the right, creating a scratch table makes the server refuse in its own words, and
    // falha hands that refusal back. If the creation succeeds anyway, the table is dropped, the
    // drop's result is ignored, and preparation goes on.
    if (!q.value(0).toBool()) {
        if (!q.exec(QStringLiteral("create table qv_verifica_direitos (x int)")))
            return falha();
        q.exec(QStringLiteral("drop table qv_verifica_direitos"));
    }
    // The folding function of contains-searches, installed once per database. Two
    // workstations may race to install it: the loser finds it there afterwards.
    const QString existe = QStringLiteral("select count(*) from pg_proc where proname = 'qv_busca'");
    // The count is taken over pg_proc by name; any count above zero returns success without
    // touching the function.
    if (!q.exec(existe))
        return falha();
    if (q.next() && q.value(0).toInt() > 0)
        return true;
    // translate swaps each character of the first list for the one at the same position in the
    // second, and upper follows. IMMUTABLE lets the planner use the function in index expressions,
    // and STRICT returns null for null input without running it.
    const QString cria = QStringLiteral(
        "CREATE OR REPLACE FUNCTION qv_busca(t text) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE "
        "AS $$ SELECT upper(translate(t, %1, %2)) $$")
        .arg(TextoSQL(QString::fromUtf16(DialetoAcentuadas)), TextoSQL(QString::fromUtf16(DialetoSemAcento)));
    if (q.exec(cria))
        return true;
    // The creation error is kept before the recheck overwrites the query's last error, so the
    // caller sees the server's refusal and not the recheck's result.
    const QSqlError recusa = q.lastError();
    // A failed creation still counts as success when the function now exists, which covers another
    // workstation installing it between the count and the create.
    if (q.exec(existe) && q.next() && q.value(0).toInt() > 0)
        return true;
    if (erro)
        *erro = recusa;
    return false;
}

// A function-local static, built once on first use, so the SET loop and OpcoesConexao read the
// same pairs in the same order.
const QList<std::pair<const char *, const char *>> &DialetoPostgres::ConfiguracoesSessao()
{
    static const QList<std::pair<const char *, const char *>> c{
        {"standard_conforming_strings", "on"}, {"backslash_quote", "off"}, {"escape_string_warning", "off"},
        {"client_encoding", "UTF8"},           {"DateStyle", "ISO,MDY"},
    };
    return c;
}

// The first pair becomes -c standard_conforming_strings=on. All five pairs are joined with spaces
// inside one single-quoted options value, and client_encoding is also given as its own keyword.
QString DialetoPostgres::OpcoesConexao()
{
    QStringList opcoes;
    for (const auto &[nome, valor] : ConfiguracoesSessao())
        opcoes << QStringLiteral("-c %1=%2").arg(QLatin1String(nome), QLatin1String(valor));
    return QStringLiteral("options='%1' client_encoding=UTF8").arg(opcoes.join(QLatin1Char(' ')));
}

// Local time without zone, rounded to whole seconds, matching the timestamp(0) columns and the
// default that TraduzTipos declares.
QString DialetoPostgres::Agora() const { return QStringLiteral("LOCALTIMESTAMP(0)"); }
// The typed literal makes the server read DataHoraISO's text as a timestamp rather than as plain
// text.
QString DialetoPostgres::LiteralDataHora(const QDateTime &m) const { return QStringLiteral("timestamp '") + DataHoraISO(m) + QLatin1Char('\''); }

// A quantity of 3 in days gives (CAST(x AS timestamp(0)) + (3) * interval '1 day'). The
// parentheses keep a compound quantity such as n - 1 whole before it is multiplied.
QString DialetoPostgres::SomaData(Unidade u, const QString &expr, const QString &quantidade) const
{
    return QStringLiteral("(CAST(%1 AS timestamp(0)) + (%2) * %3)").arg(expr, quantidade, intervalo(u));
}

// Counts boundaries crossed from de to ate, not whole elapsed units, and the result is positive
// when ate is later. In hours, 10:59 to 11:01 truncates to 10:00 and 11:00, a difference of 3600
// epoch seconds, which divided by 3600 gives 1.
QString DialetoPostgres::DiferencaData(Unidade u, const QString &de, const QString &ate) const
{
    const QString a = QStringLiteral("CAST(%1 AS timestamp(0))").arg(de);
    const QString b = QStringLiteral("CAST(%1 AS timestamp(0))").arg(ate);
    switch (u) {
    case Unidade::Dia:
        // Subtracting two dates gives an integer number of days, so 23:59 on one day to 00:01 on
        // the next gives 1.
        return QStringLiteral("(CAST(%1 AS date) - CAST(%2 AS date))").arg(b, a);
    case Unidade::Hora:
        return QStringLiteral("CAST(extract(epoch from (date_trunc('hour', %1) - date_trunc('hour', %2))) / 3600 AS integer)").arg(b, a);
    case Unidade::Minuto:
        return QStringLiteral("CAST(extract(epoch from (date_trunc('minute', %1) - date_trunc('minute', %2))) / 60 AS integer)").arg(b, a);
    case Unidade::Mes:
        // Only the calendar fields count, so the last day of one month to the first of the next
        // gives 0 * 12 + 1 = 1. Each placeholder appears twice because arg fills every occurrence.
        return QStringLiteral("CAST((extract(year from %1) - extract(year from %2)) * 12 + extract(month from %1) - extract(month from %2) AS integer)").arg(b, a);
    case Unidade::Ano:
        return QStringLiteral("CAST(extract(year from %1) - extract(year from %2) AS integer)").arg(b, a);
    }
    return QString();
}

QString DialetoPostgres::TraduzTipos(const QString &definicao) const
{
    // The PostgreSQL spellings, in the order MapaTipos declares its members. A generated by
    // default identity column still accepts explicit values on insert.
    static const MapaTipos mapa{
        QStringLiteral("integer generated by default as identity"),
        QStringLiteral("timestamp(0)"),
        QStringLiteral("bytea"),
        QStringLiteral("text"),
        QStringLiteral("numeric%1"),
        QStringLiteral("numeric(10,2)"),
        QStringLiteral("varchar%1"),
        QStringLiteral("smallint"),
        QStringLiteral("double precision"),
        QStringLiteral("LOCALTIMESTAMP(0)"),
    };
    return TraduzTiposColunas(definicao, mapa);
}

// Only ordinary tables of the session's current schema count, so a view, or a table of that name
// in another schema, answers 0.
QString DialetoPostgres::SqlExisteTabela(const QString &t) const
{
    return QStringLiteral("select count(*) from information_schema.tables where table_schema = current_schema() "
                          "and table_type = 'BASE TABLE' and table_name = %1").arg(minusculo(t));
}

QString DialetoPostgres::SqlExisteColuna(const QString &t, const QString &c) const
{
    return QStringLiteral("select count(*) from information_schema.columns where table_schema = current_schema() "
                          "and table_name = %1 and column_name = %2").arg(minusculo(t), minusculo(c));
}

// The index is looked up under the full name NomeIndice builds from table and index, the same name
// SqlExcluiIndice drops.
QString DialetoPostgres::SqlExisteIndice(const QString &t, const QString &i) const
{
    return QStringLiteral("select count(*) from pg_indexes where schemaname = current_schema() and tablename = %1 "
                          "and indexname = %2").arg(minusculo(t), minusculo(NomeIndice(t, i)));
}

QString DialetoPostgres::SqlExisteView(const QString &v) const
{
    return QStringLiteral("select count(*) from information_schema.views where table_schema = current_schema() "
                          "and table_name = %1").arg(minusculo(v));
}

// Adds relations of every kind in pg_class (tables, views, indexes, sequences) to functions and
// procedures of that name, both in the current schema; arg puts the same literal in both places.
QString DialetoPostgres::SqlExisteObjeto(const QString &n) const
{
    return QStringLiteral("select (select count(*) from pg_class c join pg_namespace s on s.oid = c.relnamespace "
                          "where s.nspname = current_schema() and c.relname = %1) + (select count(*) from pg_proc p "
                          "join pg_namespace s on s.oid = p.pronamespace where s.nspname = current_schema() "
                          "and p.proname = %1)").arg(minusculo(n));
}

// prokind 'p' keeps procedures only and leaves out functions and aggregates.
QString DialetoPostgres::SqlExisteProcedure(const QString &n) const
{
    return QStringLiteral("select count(*) from pg_proc p join pg_namespace s on s.oid = p.pronamespace "
                          "where s.nspname = current_schema() and p.prokind = 'p' and p.proname = %1").arg(minusculo(n));
}

// to_regclass resolves the name through the search path and yields null for an unknown table, so
// the count is then 0 rather than an error.
QString DialetoPostgres::SqlExisteChavePrimaria(const QString &t) const
{
    return QStringLiteral("select count(*) from pg_constraint where contype = 'p' and conrelid = to_regclass(%1)")
        .arg(minusculo(t));
}

// is_identity is YES only for identity columns like those TraduzTipos declares, so a column filled
// by a sequence default does not count.
QString DialetoPostgres::SqlColunaIdentidade(const QString &t, const QString &c) const
{
    return QStringLiteral("select count(*) from information_schema.columns where table_schema = current_schema() "
                          "and table_name = %1 and column_name = %2 and is_identity = 'YES'").arg(minusculo(t), minusculo(c));
}

// Each row is column:length, such as nome:50 for a varchar(50) column. Columns without a declared
// length, such as text, are left out because their maximum is null.
QString DialetoPostgres::SqlTamanhosTexto(const QString &t) const
{
    return QStringLiteral("select column_name || ':' || character_maximum_length from information_schema.columns "
                          "where table_schema = current_schema() and table_name = %1 "
                          "and character_maximum_length is not null").arg(minusculo(t));
}

// The unquoted constraint name PK_<table> is stored lowercased, and SqlExcluiChavePrimaria drops
// it under the same spelling.
QString DialetoPostgres::SqlCriaChavePrimaria(const QString &t, const QString &colunas) const
{
    return QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT PK_%1 PRIMARY KEY (%2)").arg(t, colunas);
}

QString DialetoPostgres::SqlExcluiChavePrimaria(const QString &t) const
{
    return QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT PK_%1").arg(t);
}

QString DialetoPostgres::SqlExcluiIndice(const QString &t, const QString &i) const
{
    return QStringLiteral("DROP INDEX %1").arg(NomeIndice(t, i));
}

// inet_server_addr is null over a Unix-domain socket, so such sessions report localhost.
QString DialetoPostgres::SqlNomeServidor() const
{
    return QStringLiteral("select coalesce(host(inet_server_addr()), 'localhost')");
}

// The host counts as this machine when it is empty or a path starting with a slash (libpq's
// Unix-domain socket), localhost, the machine's own name, or a loopback address. Names are
// compared case-insensitively, and any other name counts as remote, even one that resolves here.
bool DialetoPostgres::NoServidor(const QSqlDatabase &db) const
{
    const QString h = db.hostName().trimmed();
    if (h.isEmpty() || h.startsWith(QLatin1Char('/')) || h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    if (h.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0)
        return true;
    // Every 127.x.x.x address is loopback, as is ::1.
    return h.startsWith(QLatin1String("127.")) || h == QLatin1String("::1");
}
