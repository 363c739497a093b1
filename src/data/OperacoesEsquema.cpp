/*
 * Carries out guarded schema changes: each public function first asks the catalogue through a
 * counting query built by the engine's dialect, returns false when that question itself fails,
 * returns true without touching anything when the object is already as wanted, and otherwise
 * returns the result of the change run through ExecutaSql. Changes of several statements (a column
 * retype, a keyed table, the SQLite rebuild) go to ExecutaSql as one list, so they run as one
 * unit. The "not" or empty condition is turned into a decision by deveAgir. On SQLite a column's
 * type is changed by rebuilding the table rather than by altering the column in place.
 */
#include "OperacoesEsquema.h"
#include "Dialeto.h"
#include "NFuncoesADO.h"
#include "Transacao.h"
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Asks a counting catalogue question. Empty optional when the question failed (logged).
std::optional<bool> existe(const QString &sql, const QSqlDatabase &db)
{
    // RetornaSql sets ok to false when the query failed; the failure is already logged, so the
    // caller only has to stop.
    bool ok = false;
    const QString r = RetornaSql(sql, {.db = db, .ok = &ok});
    if (!ok)
        return std::nullopt;
    // A text that is not a number, or an empty one, converts to 0 and so reads as absent; "2"
    // reads as present.
    return r.toLongLong() > 0;
}

// "not" acts on absence, an empty condition on presence.
bool deveAgir(const QString &condicao, bool presente)
{
    // Only the word "not" in any case, with surrounding spaces ignored, inverts presence: " NOT "
    // with presente false acts. An empty condition, or any other word, acts exactly when the
    // object is present.
    return condicao.trimmed().compare(QLatin1String("not"), Qt::CaseInsensitive) == 0 ? !presente : presente;
}

// Splits "varchar(50) not null" into the type and its nullability words.
void separaNulidade(const QString &tipo, QString &base, QString &nulidade)
{
    // The lazy first group leaves the trailing words to the second group. "varchar(50) not null"
    // gives base "varchar(50)" and nulidade "not null"; "decimal(10,2)  NULL" gives "null". "int"
    // does not match, so the base is "int" and nulidade is empty.
    static const QRegularExpression re(QStringLiteral("^(.*?)\\s+((not\\s+)?null)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(tipo.trimmed());
    if (m.hasMatch()) {
        base = m.captured(1).trimmed();
        nulidade = m.captured(2).toLower();
    } else {
        base = tipo.trimmed();
        nulidade.clear();
    }
}

// SQLite cannot change a column's type in place: the table is rebuilt with the new
// declaration and its rows and indexes, in one unit.
bool alteraColunaSqlite(const QString &tabela, const QString &coluna, const QString &tipo, const QSqlDatabase &db)
{
    const Dialeto &d = Dialeto::Para(db);
    QString base, nulidade;
    separaNulidade(tipo, base, nulidade);
    QSqlQuery q(db);
    // Reads every column of the table in declaration order: name, declared type, not-null flag,
    // default text and position in the key.
    if (!q.exec(QStringLiteral("select name, type, \"notnull\", dflt_value, pk from pragma_table_info(%1) order by cid")
                    .arg(TextoSQL(tabela)))) {
        // Runs the failed text again through the SQL path so that its failure is logged and shown
        // like any other.
        return ExecutaSql(q.lastQuery(), db);   // logs the failure
    }
    QStringList definicoes, nomes, chave;
    while (q.next()) {
        const QString nome = q.value(0).toString();
        QString tipoCol = q.value(1).toString();
        bool naoNulo = q.value(2).toInt() != 0;
        // Only the target column gets the translated new type. Its not-null flag changes only when
        // 'tipo' named a nullability; otherwise the current flag is kept.
        if (nome.compare(coluna, Qt::CaseInsensitive) == 0) {
            tipoCol = d.TraduzTipos(base);
            if (!nulidade.isEmpty())
                naoNulo = nulidade.startsWith(QLatin1String("not"));
        }
        QString def = nome + QLatin1Char(' ') + tipoCol;
        if (naoNulo)
            def += QStringLiteral(" not null");
        // The default is copied as the catalogue stores it, which is the expression text, so it is
        // written back unchanged.
        if (!q.value(3).isNull())
            def += QStringLiteral(" default ") + q.value(3).toString();
        definicoes << def;
        nomes << nome;
        // pk is 0 for a column outside the key. The key columns are gathered in cid order.
        if (q.value(4).toInt() > 0)
            chave << nome;
    }
    // No rows means the table does not exist. Selecting the column lets the engine report that,
    // and the path logs the report.
    if (nomes.isEmpty())
        return ExecutaSql(QStringLiteral("select %1 from %2 where 1 = 0").arg(coluna, tabela), db);
    if (!chave.isEmpty())
        definicoes << QStringLiteral("primary key (%1)").arg(chave.join(QLatin1String(", ")));
    QStringList indices;
    // Index definitions are saved before the old table is dropped, because dropping a table drops
    // its indexes. Automatic indexes have a null sql and are left out.
    q.exec(QStringLiteral("select sql from sqlite_schema where type = 'index' and lower(tbl_name) = lower(%1) "
                          "and sql is not null").arg(TextoSQL(tabela)));
    while (q.next())
        indices << q.value(0).toString();
    // Releases the reading query before the rebuild statements run on the same connection.
    q.finish();

    // For table "Clientes" the copy is "qv_novo_Clientes".
    const QString novo = QStringLiteral("qv_novo_") + tabela;
    QStringList passos;
    // Order matters: create the copy, copy the rows by column name, drop the old table, rename the
    // copy to the old name, then recreate the saved indexes on it. As one list, a failure at any
    // step leaves the original table as it was.
    passos << QStringLiteral("create table %1 (%2)").arg(novo, definicoes.join(QLatin1String(", ")))
           << QStringLiteral("insert into %1 (%2) select %2 from %3").arg(novo, nomes.join(QLatin1String(", ")), tabela)
           << QStringLiteral("drop table %1").arg(tabela)
           << QStringLiteral("alter table %1 rename to %2").arg(novo, tabela);
    passos << indices;
    return ExecutaSql(passos, db);
}

} // namespace

bool AlteraColuna(const QString &condicao, const QString &tabela, const QString &coluna, const QString &acao,
                  const QString &tipo, const QSqlDatabase &db)
{
    const Dialeto &d = Dialeto::Para(db);
    const auto presente = existe(d.SqlExisteColuna(tabela, coluna), db);
    // The catalogue question failed and was logged; nothing is changed.
    if (!presente)
        return false;
    // The column is already in the wanted state, which counts as success.
    if (!deveAgir(condicao, *presente))
        return true;
    // simplified collapses inner whitespace, so "Drop   COLUMN" matches "drop column".
    const QString a = acao.simplified().toLower();
    if (a == QLatin1String("add"))
        return ExecutaSql(QStringLiteral("alter table %1 add %2 %3").arg(tabela, coluna, d.TraduzTipos(tipo)), db);
    if (a == QLatin1String("drop column"))
        return ExecutaSql(QStringLiteral("alter table %1 drop column %2").arg(tabela, coluna), db);
    if (a == QLatin1String("alter column")) {
        if (d.MotorBanco() == Motor::SQLite)
            return alteraColunaSqlite(tabela, coluna, tipo, db);
        QString base, nulidade;
        separaNulidade(tipo, base, nulidade);
        const QString novoTipo = d.TraduzTipos(base);
        // The using clause converts the existing values to the new type with a cast in PostgreSQL
        // syntax.
        QStringList passos{QStringLiteral("alter table %1 alter column %2 type %3 using %2::%3").arg(tabela, coluna, novoTipo)};
        // A nullability of "null" drops the constraint and "not null" sets it. With none given,
        // the constraint is left as it is.
        if (nulidade == QLatin1String("null"))
            passos << QStringLiteral("alter table %1 alter column %2 drop not null").arg(tabela, coluna);
        else if (!nulidade.isEmpty())
            passos << QStringLiteral("alter table %1 alter column %2 set not null").arg(tabela, coluna);
        return ExecutaSql(passos, db);
    }
    // An action this program never asks for reaches the engine as written and fails there.
    return ExecutaSql(QStringLiteral("alter table %1 %2 %3 %4").arg(tabela, acao, coluna, tipo), db);
}

bool RenomeiaColuna(const QString &tabela, const QString &atual, const QString &novo, const QSqlDatabase &db)
{
    const Dialeto &d = Dialeto::Para(db);
    // Both questions must succeed before anything is decided.
    const auto velha = existe(d.SqlExisteColuna(tabela, atual), db);
    if (!velha)
        return false;
    const auto nova = existe(d.SqlExisteColuna(tabela, novo), db);
    if (!nova)
        return false;
    // Nothing to do when the old column is gone or the new name is taken; both count as success.
    if (!*velha || *nova)
        return true;
    return ExecutaSql(QStringLiteral("alter table %1 rename column %2 to %3").arg(tabela, atual, novo), db);
}

bool CriaTabela(const QString &condicao, const QString &tabela, const QString &colunas, const QString &final,
                const QSqlDatabase &db)
{
    const Dialeto &d = Dialeto::Para(db);
    const auto presente = existe(d.SqlExisteTabela(tabela), db);
    if (!presente)
        return false;
    if (!deveAgir(condicao, *presente))
        return true;
    // Only the column list is translated; 'final' is appended as written. With an empty 'final',
    // trimmed removes the trailing space.
    return ExecutaSql(QStringLiteral("create table %1 (%2 ) %3").arg(tabela, d.TraduzTipos(colunas), final).trimmed(), db);
}

bool CriaTabelaComChave(const QString &condicao, const QString &tabela, const QString &colunas, const QString &chave,
                        bool ignoraDuplicados, const QSqlDatabase &db)
{
    // Rows that repeat a key are refused by the unique index; callers that want
    // them skipped insert with "on conflict do nothing".
    Q_UNUSED(ignoraDuplicados);
    const Dialeto &d = Dialeto::Para(db);
    const auto presente = existe(d.SqlExisteTabela(tabela), db);
    if (!presente)
        return false;
    // The table and its primary key are created in one unit.
    if (deveAgir(condicao, *presente)) {
        QStringList passos{QStringLiteral("create table %1 (%2)").arg(tabela, d.TraduzTipos(colunas))};
        passos << d.SqlCriaChavePrimaria(tabela, chave);
        if (!ExecutaSql(passos, db))
            return false;
    }
    // The index check also runs when the table already existed, so a keyed table that lacks its
    // index gets one. For table "Itens" the name checked is "idx_pk_Itens".
    const QString indice = QStringLiteral("idx_pk_") + tabela;
    const auto temIndice = existe(d.SqlExisteIndice(tabela, indice), db);
    if (!temIndice)
        return false;
    if (*temIndice)
        return true;
    return ExecutaSql(QStringLiteral("create unique index %1 on %2 (%3)").arg(Dialeto::NomeIndice(tabela, indice), tabela, chave), db);
}

bool ExcluiTabela(const QString &tabela, const QSqlDatabase &db)
{
    const auto presente = existe(Dialeto::Para(db).SqlExisteTabela(tabela), db);
    if (!presente)
        return false;
    // An absent table counts as already dropped.
    return !*presente || ExecutaSql(QStringLiteral("drop table %1").arg(tabela), db);
}

bool CriaChavePrimaria(const QString &tabela, const QString &colunas, const QSqlDatabase &db)
{
    const Dialeto &d = Dialeto::Para(db);
    const auto presente = existe(d.SqlExisteChavePrimaria(tabela), db);
    if (!presente)
        return false;
    // Any existing primary key counts as done; its columns are not compared with 'colunas'.
    return *presente || ExecutaSql(d.SqlCriaChavePrimaria(tabela, colunas), db);
}

bool ExcluiChavePrimaria(const QString &tabela, const QSqlDatabase &db)
{
    const Dialeto &d = Dialeto::Para(db);
    const auto presente = existe(d.SqlExisteChavePrimaria(tabela), db);
    if (!presente)
        return false;
    return !*presente || ExecutaSql(d.SqlExcluiChavePrimaria(tabela), db);
}

bool ExcluiIndice(const QString &tabela, const QString &indice, const QSqlDatabase &db)
{
    const Dialeto &d = Dialeto::Para(db);
    const auto presente = existe(d.SqlExisteIndice(tabela, indice), db);
    if (!presente)
        return false;
    return !*presente || ExecutaSql(d.SqlExcluiIndice(tabela, indice), db);
}

// Because an existing index is always dropped first, a changed column list or uniqueness takes
// effect.
bool CriaIndice(const QString &tabela, const QString &indice, const QString &colunas, bool unico, const QSqlDatabase &db)
{
    // The drop's result is not used; whether the index ends up built depends only on the create.
    ExcluiIndice(tabela, indice, db);
    return ExecutaSql(QStringLiteral("create %1 index %2 on %3 (%4)")
                          .arg(unico ? QStringLiteral("unique") : QString(), Dialeto::NomeIndice(tabela, indice), tabela, colunas),
                      db);
}

bool ExcluiView(const QString &view, const QSqlDatabase &db)
{
    const auto presente = existe(Dialeto::Para(db).SqlExisteView(view), db);
    if (!presente)
        return false;
    return !*presente || ExecutaSql(QStringLiteral("drop view %1").arg(view), db);
}

bool ExcluiFuncao(const QString &funcao, const QSqlDatabase &db)
{
    const auto presente = existe(Dialeto::Para(db).SqlExisteObjeto(funcao), db);
    if (!presente)
        return false;
    // The check uses any object name, so the drop itself is what finds a name that does not belong
    // to a function.
    return !*presente || ExecutaSql(QStringLiteral("drop function %1").arg(funcao), db);
}

bool ExcluiProcedure(const QString &procedure, const QSqlDatabase &db)
{
    const auto presente = existe(Dialeto::Para(db).SqlExisteProcedure(procedure), db);
    if (!presente)
        return false;
    return !*presente || ExecutaSql(QStringLiteral("drop procedure %1").arg(procedure), db);
}
