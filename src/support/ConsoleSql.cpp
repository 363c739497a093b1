/*
 * Supplies the widget-free logic of the support console: splitting a typed script into statements,
 * timing and running them, describing the query and the connection with passwords masked, and
 * building engine-specific maintenance scripts. A caller splits the text with DivideComandos and
 * creates one Execucao per run, so its time-limit guard and clock cover only that run. It then
 * feeds the statements in and reads Erro, Consulta, Decorrido and Propriedades. Script branches on
 * Dialeto::Para(db).MotorBanco(). TabelaUnica decides whether a single statement reads exactly one
 * plain table.
 */
#include "ConsoleSql.h"
#include "ConfigConexao.h"
#include "Dialeto.h"
#include "NFuncoesADO.h"
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

namespace ConsoleSql {

// One left-to-right scan with three exclusive states (quote, line comment, block comment); a
// semicolon splits only when none is active, and comment and quote characters stay in the
// statement text. A doubled quote, as in 'it''s', closes and at once reopens the string, so the
// split still treats it as quoted. Example: "select 1; -- a;b\nselect 2" gives "select 1" and "--
// a;b\nselect 2".
QStringList DivideComandos(const QString &texto)
{
    QStringList comandos;
    QString atual;
    QChar aspa;                 // inside '...' or "..."
    bool linha = false;         // inside -- comment
    bool bloco = false;         // inside /* */ comment
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        const QChar seguinte = i + 1 < texto.size() ? texto.at(i + 1) : QChar();
        if (linha) {
            if (c == QLatin1Char('\n'))
                linha = false;
        } else if (bloco) {
            if (c == QLatin1Char('*') && seguinte == QLatin1Char('/')) {
                bloco = false;
                atual += c;
                ++i;
                atual += seguinte;
                continue;
            }
        } else if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            aspa = c;
        } else if (c == QLatin1Char('-') && seguinte == QLatin1Char('-')) {
            linha = true;
        } else if (c == QLatin1Char('/') && seguinte == QLatin1Char('*')) {
            bloco = true;
        } else if (c == QLatin1Char(';')) {
            // Whitespace-only pieces, such as the one between ";;", are dropped.
            if (!atual.trimmed().isEmpty())
                comandos << atual.trimmed();
            atual.clear();
            continue;
        }
        atual += c;
    }
    // Only the trailing piece is tested for being all comments, so a text ending in "-- end" after
    // its last semicolon yields no extra statement.
    if (!atual.trimmed().isEmpty()) {
        // a text made only of comments is no statement
        static const QRegularExpression comentarios(QStringLiteral("(--[^\\n]*)|(/\\*.*?\\*/)"),
                                                    QRegularExpression::DotMatchesEverythingOption);
        if (!QString(atual).remove(comentarios).trimmed().isEmpty())
            comandos << atual.trimmed();
    }
    return comandos;
}

// In the class, semLimite is declared before q, so the limits are lifted before the query object
// exists and the lift lasts until after q is destroyed. The clock starts once every member is
// built.
Execucao::Execucao(const QSqlDatabase &banco) : db(banco), semLimite(banco), q(banco) { relogio.start(); }

bool Execucao::Executa(const QStringList &comandos)
{
    for (const QString &c : comandos) {
        // A failure recorded earlier by Falha stops the loop before the first statement, so
        // nothing runs. An empty list with no failure returns true.
        if (!erro.isEmpty())
            break;
        if (!ExecutaConsulta(db, q, c))
            erro = q.lastError().text();
    }
    return erro.isEmpty();
}

QStringList Execucao::Propriedades() const { return ConsoleSql::Propriedades(q, db); }

QString TempoDecorrido(qint64 ms)
{
    // Counts whole seconds only and never wraps the hours: 3725000 ms gives 01:02:05, and 90000000
    // ms gives 25:00:00.
    const qint64 s = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

namespace {

// The mask has a fixed width, so it reveals nothing about the real password's length.
const QString Asteriscos = QStringLiteral("********");

QString simNao(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

QString precisao(QSql::NumericalPrecisionPolicy p)
{
    switch (p) {
    case QSql::LowPrecisionInt32: return QStringLiteral("LowPrecisionInt32");
    case QSql::LowPrecisionInt64: return QStringLiteral("LowPrecisionInt64");
    case QSql::LowPrecisionDouble: return QStringLiteral("LowPrecisionDouble");
    // HighPrecision and any other policy both land in default.
    default: return QStringLiteral("HighPrecision");
    }
}

// Any "password=..." / "pwd=..." of a text of options, masked.
QString mascaraSenhas(QString opcoes)
{
    // Group 1 keeps the key, the spaces and the '=', and the value is replaced up to the next ';'.
    // Example: "host=a;PWD = x1;port=5" becomes "host=a;PWD = ********;port=5".
    static const QRegularExpression senha(QStringLiteral("((?:password|pwd|passwd)\\s*=\\s*)[^;]*"),
                                          QRegularExpression::CaseInsensitiveOption);
    return opcoes.replace(senha, QStringLiteral("\\1") + Asteriscos);
}

} // namespace

QString TextoConexao(const QSqlDatabase &db)
{
    QStringList partes;
    partes << QStringLiteral("Driver=") + db.driverName();
    if (!db.hostName().isEmpty())
        partes << QStringLiteral("Host=") + db.hostName();
    // QSqlDatabase reports -1 when no port was set, so only a real port is listed.
    if (db.port() > 0)
        partes << QStringLiteral("Port=") + QString::number(db.port());
    partes << QStringLiteral("Database=") + db.databaseName();
    if (!db.userName().isEmpty())
        partes << QStringLiteral("User=") + db.userName();
    // Only the fact that a password exists is shown, never its text.
    if (!db.password().isEmpty())
        partes << QStringLiteral("Password=") + Asteriscos;
    if (!db.connectOptions().isEmpty())
        partes << QStringLiteral("Options=") + mascaraSenhas(db.connectOptions());
    return QStringLiteral("ConnectionString: ") + partes.join(QLatin1Char(';'));
}

QStringList Propriedades(const QSqlQuery &q, const QSqlDatabase &db)
{
    const QSqlDriver *d = db.driver();
    // A missing driver reads as no transaction support instead of being dereferenced.
    const bool temTransacoes = d && d->hasFeature(QSqlDriver::Transactions);
    // Only read-only QSqlQuery accessors are used, so building the list neither moves nor finishes
    // the query. PositionalPlaceholders is always reported as False.
    return {
        QStringLiteral("*** Propriedades da QUERY ***"),
        QStringLiteral("ForwardOnly: ") + simNao(q.isForwardOnly()),
        QStringLiteral("IsActive: ") + simNao(q.isActive()),
        QStringLiteral("IsSelect: ") + simNao(q.isSelect()),
        QStringLiteral("NumericalPrecisionPolicy: ") + precisao(q.numericalPrecisionPolicy()),
        QStringLiteral("NumRowsAffected: ") + QString::number(q.numRowsAffected()),
        QStringLiteral("Size: ") + QString::number(q.size()),
        QStringLiteral("PositionalPlaceholders: ") + simNao(false),
        QString(),
        QStringLiteral("*** Propriedades da CONEXÃO ***"),
        TextoConexao(db),
        QStringLiteral("ConnectOptions: ") + mascaraSenhas(db.connectOptions()),
        QStringLiteral("ConnectionName: ") + db.connectionName(),
        QStringLiteral("Driver: ") + db.driverName(),
        QStringLiteral("Open: ") + simNao(db.isOpen()),
        QStringLiteral("Transactions: ") + simNao(temTransacoes),
        QStringLiteral("Provider: ") + Dialeto::Para(db).Nome(),
    };
}

namespace {

QString juntaLinhas(const QStringList &l) { return l.join(QLatin1Char('\n')); }

// The statements that rebuild every index whose name does not start with "pk".
QStringList reconstroiIndices(const QSqlDatabase &db, bool postgres)
{
    // Names starting with "pk" in any case are skipped. On SQLite the engine's own "sqlite..."
    // indexes are skipped too, so the rebuild covers ordinary indexes only.
    const QString sql = postgres
        ? QStringLiteral("select indexname from pg_indexes where schemaname = current_schema() "
                         "and lower(indexname) not like 'pk%' order by tablename, indexname")
        : QStringLiteral("select name from sqlite_master where type = 'index' and lower(name) not like 'pk%' "
                         "and name not like 'sqlite%' order by tbl_name, name");
    QStringList l;
    // PostgreSQL gets "REINDEX INDEX name;" and SQLite gets "REINDEX name;", in the order the
    // listing query sorted them.
    for (const QString &i : RetornaSqlLista(sql, QStringLiteral("\n"), db).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        l << QStringLiteral("REINDEX %1%2;").arg(postgres ? QStringLiteral("INDEX ") : QString(), i);
    return l;
}

// SQLite: one row per user table with its rows and its space, read from dbstat when
// the library has it, else from the row counts alone.
QString listagemTabelasSqlite(const QSqlDatabase &db)
{
    const QStringList tabelas = RetornaSqlLista(
        QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite%' order by name"),
        QStringLiteral("\n"), db).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Asked with mostra and registra off. Any answer other than "1" falls back to row counts only.
    const bool dbstat = RetornaSql(QStringLiteral("select count(1) from pragma_module_list where name = 'dbstat'"),
                                   {.db = db, .mostra = false, .registra = false})
                        == QLatin1String("1");
    QStringList partes;
    for (const QString &t : tabelas) {
        // The name is used twice: as a quoted literal for the Tabela column and the dbstat
        // lookups, and inside double quotes as the identifier being counted.
        const QString nome = TextoSQL(t);
        if (dbstat)
            partes << QStringLiteral("select %1 as Tabela, (select count(1) from \"%2\") as Registros, "
                                     "(select sum(pgsize) / 1024 from dbstat where name = %1) as TotalKB, "
                                     "(select (sum(pgsize) - sum(unused)) / 1024 from dbstat where name = %1) as UsadoKB, "
                                     "(select sum(unused) / 1024 from dbstat where name = %1) as LivreKB")
                          .arg(nome, t);
        else
            partes << QStringLiteral("select %1 as Tabela, (select count(1) from \"%2\") as Registros").arg(nome, t);
    }
    // With no user tables, a query that returns no rows is produced instead of an empty text, so
    // the script is still a statement.
    if (partes.isEmpty())
        return QStringLiteral("select name as Tabela from sqlite_master where 1 = 0");
    // Sorted by TotalKB (column 3) when dbstat exists, otherwise by Registros (column 2). All
    // sizes are integer KB.
    return partes.join(QStringLiteral("\nunion all\n")) + QStringLiteral("\norder by ")
           + (dbstat ? QStringLiteral("3 desc") : QStringLiteral("2 desc"));
}

} // namespace

QString Script(Ferramenta f, const QSqlDatabase &db)
{
    // Any engine that is not PostgreSQL gets the SQLite text.
    const bool postgres = Dialeto::Para(db).MotorBanco() == Motor::PostgreSQL;
    switch (f) {
    case Ferramenta::UsoMemoria:
        if (postgres)
            return juntaLinhas({
                QStringLiteral("-- Uso de memória dos bancos de dados do servidor: blocos achados na memória"),
                QStringLiteral("-- (shared_buffers) e lidos do disco desde a última estatística, e o tamanho."),
                QStringLiteral("select d.datname as \"Banco de dados\","),
                QStringLiteral("       round(pg_database_size(d.datname) / 1048576.0, 3) as \"MB\","),
                QStringLiteral("       s.blks_hit as \"Blocos em memória\", s.blks_read as \"Blocos lidos do disco\","),
                QStringLiteral("       round(100.0 * s.blks_hit / nullif(s.blks_hit + s.blks_read, 0), 3) as \"% em memória\","),
                QStringLiteral("       current_setting('shared_buffers') as \"shared_buffers\""),
                QStringLiteral("  from pg_database d join pg_stat_database s on s.datid = d.oid"),
                QStringLiteral(" where not d.datistemplate and has_database_privilege(d.datname, 'CONNECT')"),
                QStringLiteral(" order by 2 desc"),
            });
        // SQLite gets one row for the main file. max(page_count, 1) keeps the free percentage from
        // dividing by zero, as nullif does in the PostgreSQL version.
        return juntaLinhas({
            QStringLiteral("-- Uso de memória e de disco do banco de dados"),
            QStringLiteral("select 'main' as Banco, round(p.page_count * s.page_size / 1048576.0, 3) as MB,"),
            QStringLiteral("       p.page_count as Paginas, s.page_size as TamanhoPagina, f.freelist_count as PaginasLivres,"),
            QStringLiteral("       round(100.0 * f.freelist_count / max(p.page_count, 1), 3) as PercentualLivre,"),
            QStringLiteral("       c.cache_size as PaginasEmCache"),
            QStringLiteral("  from pragma_page_count() p, pragma_page_size() s, pragma_freelist_count() f, pragma_cache_size() c"),
        });
    case Ferramenta::IndicesPks: {
        QStringList l;
        if (postgres)
            l << QStringLiteral("select upper(left(indexname, 2)) as \"Tipo\", tablename as \"Tabela\", indexname as \"Indice\",")
              << QStringLiteral("       indexdef as \"Definicao\"")
              << QStringLiteral("  from pg_indexes where schemaname = current_schema()")
              << QStringLiteral(" order by 1, 2, 3;");
        else
            l << QStringLiteral("select upper(substr(name, 1, 2)) as Tipo, tbl_name as Tabela, name as Indice, sql as Definicao")
              << QStringLiteral("  from sqlite_master where type = 'index'")
              << QStringLiteral(" order by 1, 2, 3;");
        // A comment line, then one REINDEX statement per index, which the console runs after the
        // listing.
        l << QStringLiteral("-- Reconstrução dos índices (exceto as chaves primárias)");
        l << reconstroiIndices(db, postgres);
        return juntaLinhas(l);
    }
    case Ferramenta::Compactar: {
        QString listagem;
        if (postgres)
            listagem = juntaLinhas({
                QStringLiteral("select relname as \"Tabela\", n_live_tup as \"Registros\","),
                QStringLiteral("       pg_total_relation_size(relid) / 1024 as \"Total KB\","),
                QStringLiteral("       pg_relation_size(relid) / 1024 as \"Dados KB\","),
                QStringLiteral("       (pg_total_relation_size(relid) - pg_relation_size(relid)) / 1024 as \"Índices KB\","),
                QStringLiteral("       n_dead_tup as \"Registros mortos\""),
                QStringLiteral("  from pg_stat_user_tables order by 3 desc;"),
            });
        else
            listagem = listagemTabelasSqlite(db) + QLatin1Char(';');
        // The same listing comes before and after the maintenance statements, so the two result
        // sets show the sizes before and after it.
        QStringList l{listagem};
        if (postgres)
            l << QStringLiteral("VACUUM (ANALYZE);");
        else
            l << QStringLiteral("VACUUM;") << QStringLiteral("ANALYZE;") << QStringLiteral("PRAGMA optimize;");
        l << listagem;
        return juntaLinhas(l);
    }
    case Ferramenta::AlterarVersao:
        // Only a select of the two columns; nothing here changes them.
        return QStringLiteral("Select UltimaVersao, UltimaAtualizacao from Parametros");
    }
    // Reached only for a value outside the enumerators.
    return QString();
}

QString TabelaUnica(const QString &comando)
{
    // The pattern is anchored: a select list that is not DISTINCT, from a single identifier, then
    // an optional where or order by tail and an optional semicolon. "select A, B from T where x =
    // 1" gives T, while "select * from T, U" does not match.
    static const QRegularExpression simples(
        QStringLiteral("^\\s*select\\s+(?!distinct\\b)(.+?)\\s+from\\s+([A-Za-z_][A-Za-z0-9_]*)"
                       "(\\s+(where|order\\s+by)\\b.*)?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = simples.match(comando);
    if (!m.hasMatch())
        return QString();
    // A second pass for what the lazy pattern can still accept in its tail or select list, such as
    // a "(select" subquery or a join or limit written after where. A hit anywhere in the text,
    // even inside a string literal, rejects the statement.
    static const QRegularExpression proibidos(
        QStringLiteral("\\b(join|union|group\\s+by|having|intersect|except|limit|offset)\\b|\\(\\s*select"),
        QRegularExpression::CaseInsensitiveOption);
    if (comando.contains(proibidos))
        return QString();
    return m.captured(2);
}

} // namespace ConsoleSql

QString ConsoleSql::SqlLimpaLog(const QSqlDatabase &db)
{
    // On PostgreSQL, restart identity also resets the identity sequence, so new log codes start
    // again.
    return Dialeto::Para(db).MotorBanco() == Motor::PostgreSQL
               ? QStringLiteral("truncate table LogErroSistema restart identity")
               : QStringLiteral("delete from LogErroSistema");
}
