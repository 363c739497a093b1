/*
 * Describes the role picker for the generic TFormSel: the table, the listed columns, the search
 * column, the columns copied to AreaTroca and how to open the role registry. The constructor hands
 * Definicao(db) straight to the TFormSel base.
 */
#include "TFormSelCargo.h"
#include "AutorizacoesCargos.h"
#include "TFormCadCargos.h"
#include "TextosTelas.h"

DefinicaoSelecao TFormSelCargo::Definicao(const QSqlDatabase &db)
{
    DefinicaoSelecao s;
    s.titulo = QStringLiteral("Selecione um Cargo");
    s.tabela = QStringLiteral("Cargos");
    s.colunas = {{QStringLiteral("CargoCodigo"), QStringLiteral("Código"), TipoDado::Inteiro},
                 {QStringLiteral("CargoDescricao"), QStringLiteral("Descrição"), TipoDado::Texto, 2, 40}};
    s.colunaBusca = QStringLiteral("CargoDescricao");
    s.rotuloBusca = QStringLiteral("Procurar : Descrição");
    s.areaTroca = {QStringLiteral("CargoCodigo"), QStringLiteral("CargoDescricao")};
    s.telaCadastro = TextosTelas::Cargos;
    // db is captured by value, so a registry opened from the picker uses the picker's own
    // connection even after Definicao has returned.
    s.criaCadastro = [db] { return new TFormCadCargos(nullptr, db); };
    return s;
}

// Definicao is evaluated before the base is built, so TFormSel receives a complete definition.
TFormSelCargo::TFormSelCargo(QWidget *parent, const QSqlDatabase &db) : TFormSel(Definicao(db), parent, db)
{
    setObjectName(QStringLiteral("FormSelCargo"));
}
