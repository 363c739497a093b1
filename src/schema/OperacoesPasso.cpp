/*
 * Builds the Operacao values the chains' steps are made of. Most builders wrap a schema helper in
 * a lambda that captures its arguments by value, so the operation can run long after the builder
 * returned. Each one sets a description that Rastreia and the refusal message show, and passes
 * contada on. OpScript is the one builder that forces an uncounted operation marked as a script.
 */
#include "OperacoesPasso.h"
#include "CargaInicial.h"
#include "DefinicoesTabelas.h"
#include "NFuncoesADO.h"
#include "OperacoesEsquema.h"

Operacao Op(const QString &descricao, const std::function<bool(const QSqlDatabase &)> &executa, bool contada)
{
    Operacao o;
    o.descricao = descricao;
    o.executa = executa;
    o.contada = contada;
    return o;
}

Operacao OpSql(const QString &sql, bool contada)
{
    // The statement itself is the description, so traces and refusal messages show the exact SQL.
    return Op(sql, [sql](const QSqlDatabase &db) { return ExecutaSql(sql, db); }, contada);
}

Operacao OpAdicionaColuna(const QString &tabela, const QString &coluna, const QString &tipo, bool contada)
{
    return Op(QStringLiteral("AlteraColuna not %1.%2 add %3").arg(tabela, coluna, tipo),
              [=](const QSqlDatabase &db) {
                  return AlteraColuna(QStringLiteral("not"), tabela, coluna, QStringLiteral("add"), tipo, db);
              },
              contada);
}

Operacao OpExcluiColuna(const QString &tabela, const QString &coluna, bool contada)
{
    return Op(QStringLiteral("AlteraColuna %1.%2 drop column").arg(tabela, coluna),
              [=](const QSqlDatabase &db) {
                  return AlteraColuna(QString(), tabela, coluna, QStringLiteral("drop column"), QString(), db);
              },
              contada);
}

Operacao OpTipoColuna(const QString &tabela, const QString &coluna, const QString &tipo, bool contada)
{
    return Op(QStringLiteral("AlteraColuna %1.%2 alter column %3").arg(tabela, coluna, tipo),
              [=](const QSqlDatabase &db) { return AjustaTipoColuna(tabela, coluna, tipo, db); }, contada);
}

Operacao OpCriaTabela(const QString &tabela, bool contada)
{
    return Op(QStringLiteral("CriaTabela %1").arg(tabela),
              [=](const QSqlDatabase &db) { return CriaTabelaDefinida(tabela, db); }, contada);
}

QList<Operacao> OpsRecriaTabela(const QString &tabela)
{
    // All three are counted by default, so in a guarded step the creation, the last of them,
    // decides the flag whatever the two drops returned.
    return {
        Op(QStringLiteral("ExcluiChavePrimaria %1").arg(tabela),
           [=](const QSqlDatabase &db) { return ExcluiChavePrimaria(tabela, db); }),
        Op(QStringLiteral("ExcluiTabela %1").arg(tabela), [=](const QSqlDatabase &db) { return ExcluiTabela(tabela, db); }),
        OpCriaTabela(tabela),
    };
}

Operacao OpExcluiView(const QString &view, bool contada)
{
    return Op(QStringLiteral("ExcluiView %1").arg(view), [=](const QSqlDatabase &db) { return ExcluiView(view, db); },
              contada);
}

Operacao OpExcluiFuncao(const QString &funcao, bool contada)
{
    return Op(QStringLiteral("ExcluiFuncao %1").arg(funcao),
              [=](const QSqlDatabase &db) { return ExcluiFuncao(funcao, db); }, contada);
}

Operacao OpScript(const QString &nome, const std::function<bool(const QSqlDatabase &)> &cria)
{
    // Uncounted: a script's failure ends the chain through the script flag instead of changing the
    // success flag.
    Operacao o = Op(QStringLiteral("script %1").arg(nome), cria, false);
    o.script = true;
    return o;
}

Operacao OpRegistraTela(const QString &descricao, bool contada)
{
    // The description is both the argument registered and the text shown in traces.
    return Op(QStringLiteral("RegistraTela %1").arg(descricao),
              [=](const QSqlDatabase &db) { return RegistraTela(descricao, db); }, contada);
}
