#include "DialetoSqlite.h"
#include "EsperaBanco.h"
#include "TiposColuna.h"
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <sqlite3.h>

namespace {

// The UTF-16 text is asked for before its byte count, so the count describes the converted text,
// and half the bytes gives the code units. A null pointer gives an empty QString.
QString textoArg(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char16_t *>(sqlite3_value_text16(v));
    const int n = sqlite3_value_bytes16(v) / 2;
    return p ? QString::fromUtf16(p, n) : QString();
}

void resultadoTexto(sqlite3_context *ctx, const QString &s)
{
    // SQLITE_TRANSIENT makes SQLite copy the text at once, because s and its buffer go away when
    // the calling function returns. The length is in bytes, two per code unit.
    sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

// A null argument gives null, like the STRICT qv_busca of the PostgreSQL dialect; any other value
// goes through DobraParaBusca.
void fnBusca(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultadoTexto(ctx, DobraParaBusca(textoArg(argv[0])));
}

// Registered under the name upper, in place of SQLite's built-in, which folds only ASCII letters,
// so accented letters change case too; null stays null.
void fnUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultadoTexto(ctx, textoArg(argv[0]).toUpper());
}

// The same for lower, which the catalog queries below rely on for case-insensitive name matching.
void fnLower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultadoTexto(ctx, textoArg(argv[0]).toLower());
}

// Tries the most precise form first: seconds (19 characters), then minutes (16), then a date alone
// taken at 00:00. Characters after those are ignored, and text that fits none of the forms gives
// an invalid QDateTime.
QDateTime leMomento(const QString &s)
{
    const QString t = s.trimmed();
    QDateTime m = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!m.isValid())
        m = QDateTime::fromString(t.left(16), QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!m.isValid())
        m = QDateTime(QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return m;
}

// Units: "mi" minutes, "hh" hours, "dd" days, "mm" months, "yy" years.
void fnDateAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The arguments come as unit, quantity and moment, the order SomaData writes them. A null
    // quantity or moment, or a moment leMomento cannot read, gives null, while an unknown unit
    // leaves the moment unchanged.
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || sqlite3_value_type(argv[2]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QString u = textoArg(argv[0]);
    // sqlite3_value_int64 converts the quantity, so the text '3' counts as 3 and a fractional
    // amount is truncated.
    const qint64 n = sqlite3_value_int64(argv[1]);
    QDateTime m = leMomento(textoArg(argv[2]));
    if (!m.isValid())
        return sqlite3_result_null(ctx);
    if (u == QLatin1String("mi"))
        m = m.addSecs(n * 60);
    else if (u == QLatin1String("hh"))
        m = m.addSecs(n * 3600);
    else if (u == QLatin1String("dd"))
        m = m.addDays(n);
    else if (u == QLatin1String("mm"))
        m = m.addMonths(int(n));   // clamps 31/01 + 1 month to the month's last day
    else if (u == QLatin1String("yy"))
        m = m.addYears(int(n));
    // The result goes back as ISO text, the form leMomento reads, so it can feed another
    // qv_dateadd or qv_datediff.
    resultadoTexto(ctx, DataHoraISO(m));
}

// Boundaries of the unit crossed between a and b, as SQL Server's datediff counts.
void fnDateDiff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The arguments come as unit, start and end, as DiferencaData writes them, and the count is
    // positive when the end is later.
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || sqlite3_value_type(argv[2]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QString u = textoArg(argv[0]);
    const QDateTime a = leMomento(textoArg(argv[1]));
    const QDateTime b = leMomento(textoArg(argv[2]));
    if (!a.isValid() || !b.isValid())
        return sqlite3_result_null(ctx);
    qint64 r = 0;
    if (u == QLatin1String("dd")) {
        // Days compare dates only, so 23:59 to 00:01 on the next day is 1.
        r = a.date().daysTo(b.date());
    } else if (u == QLatin1String("mm")) {
        // Across a year end, the last month to the first month of the next year gives 1 * 12 + (1
        // - 12) = 1.
        r = (b.date().year() - a.date().year()) * 12 + (b.date().month() - a.date().month());
    } else if (u == QLatin1String("yy")) {
        r = b.date().year() - a.date().year();
    } else {
        // Any unit other than dd, mm, yy and hh is counted in minutes.
        const qint64 passo = u == QLatin1String("hh") ? 3600 : 60;
        // Seconds since Julian day zero, cut down to the start of the hour or minute. In hours,
        // 10:59:30 is 39570 seconds into its day and truncates to 36000, while 11:00:10 truncates
        // to 39600, so the result is 3600 / 3600 = 1.
        auto trunca = [passo](const QDateTime &m) {
            const qint64 s = QDateTime(m.date(), QTime(0, 0)).secsTo(m);
            return m.date().toJulianDay() * 86400 + (s / passo) * passo;
        };
        r = (trunca(b) - trunca(a)) / passo;
    }
    sqlite3_result_int64(ctx, r);
}

// The unit comes back already quoted as an SQL literal, ready to be the first argument of
// qv_dateadd or qv_datediff: 'dd' for days.
QString unidade(Dialeto::Unidade u)
{
    switch (u) {
    case Dialeto::Unidade::Minuto: return QStringLiteral("'mi'");
    case Dialeto::Unidade::Hora: return QStringLiteral("'hh'");
    case Dialeto::Unidade::Dia: return QStringLiteral("'dd'");
    case Dialeto::Unidade::Mes: return QStringLiteral("'mm'");
    case Dialeto::Unidade::Ano: return QStringLiteral("'yy'");
    }
    return QString();
}

} // namespace

// The Qt SQLite driver hands out its connection as a QVariant holding sqlite3*. The type name is
// checked first, so other drivers give null, and data() points at the stored pointer, which is
// then read.
sqlite3 *HandleSqlite(const QSqlDatabase &db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.data());
}

bool DialetoSqlite::PreparaConexao(QSqlDatabase &db, QSqlError *erro) const
{
    sqlite3 *s = HandleSqlite(db);
    if (!s) {
        if (erro)
            *erro = QSqlError(QStringLiteral("the connection is not open"), QString(), QSqlError::ConnectionError);
        return false;
    }
    // UTF-16 arguments are the form textoArg reads. SQLITE_DETERMINISTIC promises the same output
    // for the same input, which lets SQLite use the functions in index expressions.
    const int det = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    // Functions belong to a single connection, so every new connection needs them. The && chain
    // stops at the first failed registration, and sqlite3_errmsg then describes that failure.
    const bool funcoes =
        sqlite3_create_function_v2(s, "qv_busca", 1, det, nullptr, fnBusca, nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function_v2(s, "upper", 1, det, nullptr, fnUpper, nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function_v2(s, "lower", 1, det, nullptr, fnLower, nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function_v2(s, "qv_dateadd", 3, det, nullptr, fnDateAdd, nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function_v2(s, "qv_datediff", 3, det, nullptr, fnDateDiff, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!funcoes) {
        if (erro)
            *erro = QSqlError(QString::fromUtf8(sqlite3_errmsg(s)), QString(), QSqlError::ConnectionError);
        return false;
    }
    QSqlQuery q(db);
    for (const QString &sql : {QStringLiteral("PRAGMA journal_mode=WAL"),
                               QStringLiteral("PRAGMA busy_timeout=%1").arg(EsperaBancoOcupado::EsperaComumMs)})
        if (!q.exec(sql)) {
            if (erro)
                *erro = q.lastError();
            return false;
        }
    return true;
}

// Gives local time as yyyy-MM-dd HH:mm:ss text, a form leMomento reads.
QString DialetoSqlite::Agora() const { return QStringLiteral("datetime('now','localtime')"); }
// SQLite has no date type, so a plain quoted ISO text is used; the qv_ functions and comparisons
// work on that text.
QString DialetoSqlite::LiteralDataHora(const QDateTime &m) const { return QLatin1Char('\'') + DataHoraISO(m) + QLatin1Char('\''); }

// Three days after column x becomes qv_dateadd('dd', 3, x).
QString DialetoSqlite::SomaData(Unidade u, const QString &expr, const QString &quantidade) const
{
    return QStringLiteral("qv_dateadd(%1, %2, %3)").arg(unidade(u), quantidade, expr);
}

QString DialetoSqlite::DiferencaData(Unidade u, const QString &de, const QString &ate) const
{
    return QStringLiteral("qv_datediff(%1, %2, %3)").arg(unidade(u), de, ate);
}

// The SQLite spellings, in the order MapaTipos declares its members. The current-time default is
// wrapped in parentheses because SQLite accepts a function call as a column default only as an
// expression in parentheses.
QString DialetoSqlite::TraduzTipos(const QString &definicao) const
{
    static const MapaTipos mapa{
        QStringLiteral("integer primary key autoincrement"),
        QStringLiteral("timestamp"),
        QStringLiteral("blob"),
        QStringLiteral("text"),
        QStringLiteral("numeric%1"),
        QStringLiteral("numeric(10,2)"),
        QStringLiteral("char%1"),
        QStringLiteral("smallint"),
        QStringLiteral("real"),
        QStringLiteral("(datetime('now','localtime'))"),
    };
    return TraduzTiposColunas(definicao, mapa);
}

QString DialetoSqlite::SqlExisteTabela(const QString &t) const
{
    // lower() here is the Unicode-aware fnLower that PreparaConexao registered, so matching
    // ignores case for accented letters too.
    return QStringLiteral("select count(*) from sqlite_schema where type = 'table' and lower(name) = lower(%1)").arg(TextoSQL(t));
}

QString DialetoSqlite::SqlExisteColuna(const QString &t, const QString &c) const
{
    return QStringLiteral("select count(*) from pragma_table_info(%1) where lower(name) = lower(%2)").arg(TextoSQL(t), TextoSQL(c));
}

QString DialetoSqlite::SqlExisteIndice(const QString &t, const QString &i) const
{
    // Filters by the owning table and by the full name NomeIndice builds, the name SqlExcluiIndice
    // drops.
    return QStringLiteral("select count(*) from sqlite_schema where type = 'index' and lower(tbl_name) = lower(%1) "
                          "and lower(name) = lower(%2)").arg(TextoSQL(t), TextoSQL(NomeIndice(t, i)));
}

QString DialetoSqlite::SqlExisteView(const QString &v) const
{
    return QStringLiteral("select count(*) from sqlite_schema where type = 'view' and lower(name) = lower(%1)").arg(TextoSQL(v));
}

QString DialetoSqlite::SqlExisteObjeto(const QString &n) const
{
    // Counts any schema entry of that name, whether table, index, view or trigger.
    return QStringLiteral("select count(*) from sqlite_schema where lower(name) = lower(%1)").arg(TextoSQL(n));
}

QString DialetoSqlite::SqlExisteProcedure(const QString &) const
{
    // SQLite keeps no procedures: the program runs that work itself.
    return QStringLiteral("select 0");
}

QString DialetoSqlite::SqlExisteChavePrimaria(const QString &t) const
{
    // A key added to an existing table is the unique index PK_<table>; a table
    // created with its key has it in its own definition.
    return QStringLiteral("select count(*) from pragma_index_list(%1) where origin = 'pk' or lower(name) = lower(%2)")
        .arg(TextoSQL(t), TextoSQL(QStringLiteral("PK_") + t));
}

// A column counts as identity only when it is the only key column and declared exactly integer,
// the case where SQLite makes it the rowid that fills itself; the inner count rules out composite
// keys.
QString DialetoSqlite::SqlColunaIdentidade(const QString &t, const QString &c) const
{
    return QStringLiteral("select count(*) from pragma_table_info(%1) where lower(name) = lower(%2) and pk = 1 "
                          "and lower(type) = 'integer' and (select count(*) from pragma_table_info(%1) where pk > 0) = 1")
        .arg(TextoSQL(t), TextoSQL(c));
}

// For varchar(50), instr finds ( at 8 and ) at 11, so substr takes 2 characters from position 9
// and the row reads name:50.
QString DialetoSqlite::SqlTamanhosTexto(const QString &t) const
{
    // the declared type keeps its width: varchar(50), char(2)
    return QStringLiteral("select lower(name) || ':' || substr(type, instr(type, '(') + 1, instr(type, ')') - instr(type, '(') - 1) "
                          "from pragma_table_info(%1) where lower(type) like '%char(%)'")
        .arg(TextoSQL(t));
}

// ALTER TABLE in SQLite cannot add a key constraint to an existing table, so a unique index named
// PK_<table> takes its place; SqlExisteChavePrimaria and SqlExcluiChavePrimaria use that same
// name.
QString DialetoSqlite::SqlCriaChavePrimaria(const QString &t, const QString &colunas) const
{
    return QStringLiteral("CREATE UNIQUE INDEX PK_%1 ON %1 (%2)").arg(t, colunas);
}

QString DialetoSqlite::SqlExcluiChavePrimaria(const QString &t) const
{
    return QStringLiteral("DROP INDEX PK_%1").arg(t);
}

QString DialetoSqlite::SqlExcluiIndice(const QString &t, const QString &i) const
{
    return QStringLiteral("DROP INDEX %1").arg(NomeIndice(t, i));
}

// SQLite has no server, so the name is a constant.
QString DialetoSqlite::SqlNomeServidor() const { return QStringLiteral("select 'local'"); }

bool DialetoSqlite::NoServidor(const QSqlDatabase &) const
{
    // The database file is opened by this machine's own process.
    return true;
}
