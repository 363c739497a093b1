/*
 * Each call returns a fresh DefinicaoBusca, so a screen may change its copy without touching
 * others. The dialog factories create a new selection dialog with no parent, on the database
 * passed in.
 */
#include "BuscasClinica.h"
#include "TFormSelMedicos.h"
#include "TFormSelTipoExame.h"

DefinicaoBusca BuscaMedicos()
{
    return {.tabela = QStringLiteral("Fornecedores"),
            .chave = QStringLiteral("ForCod"),
            .nome = QStringLiteral("ForNome"),
            .condicao = QStringLiteral("ForMedico = 'S'"),
            .mensagem = QStringLiteral("Médico não cadastrado!"),
            .dialogo = [](const QSqlDatabase &db) -> QDialog * { return new TFormSelMedicos(nullptr, db); }};
}

DefinicaoBusca BuscaTiposExames()
{
    return {.tabela = QStringLiteral("TiposExames"),
            .chave = QStringLiteral("TECodigo"),
            .nome = QStringLiteral("TEDescricao"),
            .condicao = {},
            .mensagem = QStringLiteral("Tipo de exame não cadastrado !"),
            .dialogo = [](const QSqlDatabase &db) -> QDialog * { return new TFormSelTipoExame(nullptr, db); }};
}
