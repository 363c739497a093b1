#include "FormasBuscaEsquema.h"
#include "Dialeto.h"
#include "FormasBusca.h"
#include "NFuncoesADO.h"
#include <QStringList>

namespace {

bool existe(const QSqlDatabase &db, const QString &sql) { return RetornaSql(sql, {.db = db, .mostra = false}).toInt() > 0; }

bool trigramas(const QSqlDatabase &db)
{
    const QString sql = QStringLiteral("select count(*) from pg_opclass where opcname = 'gin_trgm_ops' and pg_opclass_is_visible(oid)");
    // created by the edition step of 18/03/2019; without it the searches work, only slower
    return existe(db, sql);
}

// The ordered index of one stored form: its pages walk it. On PostgreSQL it carries the
// lists' restriction columns, so a page's keys come from an index-only scan.
QString sqlIndiceOrdem(Motor motor, const TabelaBusca &t, const ColunaBusca &c)
{
    QString sql = QStringLiteral("CREATE INDEX IF NOT EXISTS IX_%1_%2 ON %1 (%2, %3)").arg(t.tabela, c.forma, t.chave);
    if (motor == Motor::PostgreSQL && !t.restricoes.isEmpty())
        sql += QStringLiteral(" INCLUDE (%1)").arg(t.restricoes.join(QStringLiteral(", ")));
    return sql;
}

bool instalaPostgres(const QSqlDatabase &db, const TabelaBusca &t)
{
    const Dialeto &d = Dialeto::Para(db);
    QStringList sqls;
    for (const ColunaBusca &c : t.colunas)
        if (!existe(db, d.SqlExisteColuna(t.tabela, c.forma)))
            // a generated column: filled for the stored rows now, by the server on every write
            sqls << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 text GENERATED ALWAYS AS (%3) STORED")
                        .arg(t.tabela, c.forma, SqlEtapaFormaBusca(Motor::PostgreSQL, 0, c.coluna));
    if (!sqls.isEmpty() && !ExecutaSql(sqls, db))
        return false;
    sqls.clear();
    const bool gin = trigramas(db);
    for (const ColunaBusca &c : t.colunas) {
        sqls << sqlIndiceOrdem(Motor::PostgreSQL, t, c);
        if (gin)
            sqls << QStringLiteral("CREATE INDEX IF NOT EXISTS IX_%1_%2_Trgm ON %1 USING gin (%2 gin_trgm_ops)").arg(t.tabela, c.forma);
    }
    // the index of the folding function that the stored form replaces
    if (t.tabela.compare(QLatin1String("Clientes"), Qt::CaseInsensitive) == 0)
        sqls << QStringLiteral("DROP INDEX IF EXISTS IX_Clientes_CliNome_Busca");
    sqls << QStringLiteral("ANALYZE %1").arg(t.tabela);
    return ExecutaSql(sqls, db);
}

// The statements that fold the names of one row (or of every row, 'onde' empty) into
// their stored forms, step by step.
QStringList dobraLinhas(const TabelaBusca &t, const QString &origem, const QString &onde)
{
    QStringList r;
    for (int e = 0; e < EtapasFormaBusca(Motor::SQLite); ++e) {
        QStringList atribuicoes;
        for (const ColunaBusca &c : t.colunas)
            atribuicoes << QStringLiteral("%1 = %2").arg(c.forma, SqlEtapaFormaBusca(Motor::SQLite, e, e == 0 ? origem + c.coluna : c.forma));
        r << QStringLiteral("UPDATE %1 SET %2%3").arg(t.tabela, atribuicoes.join(QStringLiteral(", ")), onde);
    }
    return r;
}

bool instalaSqlite(const QSqlDatabase &db, const TabelaBusca &t)
{
    const Dialeto &d = Dialeto::Para(db);
    QStringList sqls;
    for (const ColunaBusca &c : t.colunas)
        if (!existe(db, d.SqlExisteColuna(t.tabela, c.forma)))
            sqls << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 text").arg(t.tabela, c.forma);
    QStringList formas, origem;
    for (const ColunaBusca &c : t.colunas) {
        formas << c.forma;
        origem << c.coluna;
    }
    const QString fts = t.Fts();
    const QString colunasFts = formas.join(QStringLiteral(", "));
    // The row's forms folded in steps, then its entry in the FTS5 table. The trigger on
    // updates looks at the key and the names only, so the trigger's own updates of the
    // forms fire no trigger.
    const QString linha = QStringLiteral(" WHERE rowid = NEW.rowid");
    const QString corpo = dobraLinhas(t, QStringLiteral("NEW."), linha).join(QStringLiteral("; "))
                          + QStringLiteral("; INSERT INTO %1 (rowid, %2) SELECT %3, %2 FROM %4 WHERE rowid = NEW.rowid AND %3 IS NOT NULL; ")
                                .arg(fts, colunasFts, t.chave, t.tabela);
    sqls << dobraLinhas(t, QString(), QString())
         << QStringLiteral("DROP TRIGGER IF EXISTS TR_%1_Busca_I").arg(t.tabela)
         << QStringLiteral("DROP TRIGGER IF EXISTS TR_%1_Busca_U").arg(t.tabela)
         << QStringLiteral("DROP TRIGGER IF EXISTS TR_%1_Busca_D").arg(t.tabela)
         << QStringLiteral("DROP TABLE IF EXISTS %1").arg(fts)
         << QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, tokenize = 'trigram case_sensitive 1')").arg(fts, colunasFts)
         << QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT %3, %2 FROM %4 WHERE %3 IS NOT NULL")
                .arg(fts, colunasFts, t.chave, t.tabela)
         << QStringLiteral("CREATE TRIGGER TR_%1_Busca_I AFTER INSERT ON %1 BEGIN %2END").arg(t.tabela, corpo)
         << QStringLiteral("CREATE TRIGGER TR_%1_Busca_U AFTER UPDATE OF %2, %3 ON %1 BEGIN DELETE FROM %4 WHERE rowid = OLD.%2; %5END")
                .arg(t.tabela, t.chave, origem.join(QStringLiteral(", ")), fts, corpo)
         << QStringLiteral("CREATE TRIGGER TR_%1_Busca_D AFTER DELETE ON %1 BEGIN DELETE FROM %2 WHERE rowid = OLD.%3; END")
                .arg(t.tabela, fts, t.chave);
    for (const ColunaBusca &c : t.colunas)
        sqls << sqlIndiceOrdem(Motor::SQLite, t, c);
    return ExecutaSql(sqls, db);
}

} // namespace

bool InstalaFormasBusca(const QSqlDatabase &db, const QString &tabela)
{
    const TabelaBusca *t = TabelaDeBusca(tabela);
    if (!t)
        return false;
    if (!existe(db, Dialeto::Para(db).SqlExisteTabela(t->tabela)))
        return true;
    return Dialeto::Para(db).MotorBanco() == Motor::PostgreSQL ? instalaPostgres(db, *t) : instalaSqlite(db, *t);
}

bool AtualizaIndicesOrdemBusca(const QSqlDatabase &db, const QString &tabela)
{
    const TabelaBusca *t = TabelaDeBusca(tabela);
    if (!t || Dialeto::Para(db).MotorBanco() != Motor::PostgreSQL || t->restricoes.isEmpty())
        return true;
    QStringList sqls;
    for (const ColunaBusca &c : t->colunas) {
        const QString indice = QStringLiteral("ix_%1_%2").arg(t->tabela, c.forma).toLower();
        // an index made before it carried the restriction columns
        const QString antigo = QStringLiteral("select count(*) from pg_indexes where schemaname = current_schema() "
                                              "and indexname = %1 and indexdef not like '% INCLUDE (%'")
                                   .arg(TextoSQL(indice));
        if (existe(db, antigo))
            sqls << QStringLiteral("DROP INDEX %1").arg(indice) << sqlIndiceOrdem(Motor::PostgreSQL, *t, c);
    }
    return sqls.isEmpty() || ExecutaSql(sqls, db);
}
