/*
 * Defines the occurrence-type selection: codes and descriptions from TipoContato, searched by
 * description and returning TCCodigo. The registry button opens TFormTipoContato.
 */
#include "TFormSelTipoContato.h"
#include "TFormTipoContato.h"
#include "TextosTelas.h"

DefinicaoSelecao TFormSelTipoContato::Definicao(const QSqlDatabase &db)
{
    DefinicaoSelecao s;
    s.titulo = QStringLiteral("Selecione um tipo de ocorrência");
    s.tabela = QStringLiteral("TipoContato");
    s.colunas = {
        {QStringLiteral("TCCodigo"), QStringLiteral("Código"), TipoDado::Inteiro},
        {QStringLiteral("TCDescricao"), QStringLiteral("Descrição"), TipoDado::Texto, 2, 50},
    };
    s.colunaBusca = QStringLiteral("TCDescricao");
    s.rotuloBusca = QStringLiteral("Procurar: Descrição");
    s.areaTroca = {QStringLiteral("TCCodigo")};
    s.telaCadastro = TextosTelas::TiposOcorrencias;
    // The captured connection makes the registry work on the same database as the selection.
    s.criaCadastro = [db] { return new TFormTipoContato(nullptr, db); };
    return s;
}

TFormSelTipoContato::TFormSelTipoContato(QWidget *parent, const QSqlDatabase &db)
    : TFormSel(Definicao(db), parent, db)
{
}
