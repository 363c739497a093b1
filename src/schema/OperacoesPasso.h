#pragma once
#include "MotorAtualizacao.h"
#include <QList>
#include <QString>

// Builders of the operations the chains' steps are made of.

Operacao OpSql(const QString &sql, bool contada = true);
// A column added when missing.
Operacao OpAdicionaColuna(const QString &tabela, const QString &coluna, const QString &tipo, bool contada = true);
// A column dropped when present.
Operacao OpExcluiColuna(const QString &tabela, const QString &coluna, bool contada = true);
// A column's type changed when the catalogue shows another one.
Operacao OpTipoColuna(const QString &tabela, const QString &coluna, const QString &tipo, bool contada = true);
// A table of DefinicoesTabelas() created when missing, with its key and unique indexes.
Operacao OpCriaTabela(const QString &tabela, bool contada = true);
// A table re-created from scratch (its rows are lost): drop key, drop table, create.
QList<Operacao> OpsRecriaTabela(const QString &tabela);
Operacao OpExcluiView(const QString &view, bool contada = false);
Operacao OpExcluiFuncao(const QString &funcao, bool contada = true);
// A creation script: its failure ends the chain.
Operacao OpScript(const QString &nome, const std::function<bool(const QSqlDatabase &)> &cria);
// A screen description registered with the rights of every role.
Operacao OpRegistraTela(const QString &descricao, bool contada = false);
Operacao Op(const QString &descricao, const std::function<bool(const QSqlDatabase &)> &executa, bool contada = true);
