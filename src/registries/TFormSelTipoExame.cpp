/*
 * Defines the exam-type selection: codes and descriptions from TiposExames, searched by
 * description and returning TECodigo. It sets no registry screen, and its definition needs no
 * connection.
 */
#include "TFormSelTipoExame.h"

DefinicaoSelecao TFormSelTipoExame::Definicao()
{
    DefinicaoSelecao s;
    s.titulo = QStringLiteral("Selecione um tipo de exame");
    s.tabela = QStringLiteral("TiposExames");
    s.colunas = {
        {QStringLiteral("TECodigo"), QStringLiteral("Cód."), TipoDado::Inteiro},
        {QStringLiteral("TEDescricao"), QStringLiteral("Exame"), TipoDado::Texto, 2, 60},
    };
    s.colunaBusca = QStringLiteral("TEDescricao");
    s.rotuloBusca = QStringLiteral("Procurar:");
    s.areaTroca = {QStringLiteral("TECodigo")};
    // The file name is stored in the definition's arquivoModoTeste field; this definition does
    // nothing else with it.
    s.arquivoModoTeste = QStringLiteral("SQL_FormSelecaoTipoExame.SQL");
    return s;
}

TFormSelTipoExame::TFormSelTipoExame(QWidget *parent, const QSqlDatabase &db) : TFormSel(Definicao(), parent, db) {}
