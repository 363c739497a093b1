/*
 * Declares the occurrence-type registry as data for TFormCadastro. It gives the listed columns,
 * the edit fields, a required description and a uniqueness rule on the description. It also adds a
 * reference to Ocorrencias that blocks deleting a type still in use. The generic registry form
 * does the listing, editing and these checks.
 */
#include "TFormTipoContato.h"
#include "Mensagens.h"
#include "TextosTelas.h"

DefinicaoCadastro TipoContato::Definicao()
{
    DefinicaoCadastro d;
    d.titulo = QStringLiteral("Cadastro de tipos de ocorrências");
    d.tela = TextosTelas::TiposOcorrencias;
    d.tabela = QStringLiteral("TipoContato");
    d.chave = QStringLiteral("TCCodigo");
    d.tamanho = QSize(560, 400);
    d.lista = {
        {QStringLiteral("TCCodigo"), QStringLiteral("Código"), TipoDado::Inteiro},
        {QStringLiteral("TCDescricao"), QStringLiteral("Descrição"), TipoDado::Texto, 2, 50},
    };
    d.colunaBusca = QStringLiteral("TCDescricao");
    d.rotuloBusca = QStringLiteral("Descrição :");
    d.limpaBuscaAoFocar = true;
    d.campos = {
        CampoCadastro::Codigo(QStringLiteral("TCCodigo"), QStringLiteral("Código")),
        CampoCadastro::Texto(QStringLiteral("TCDescricao"), QStringLiteral("Descrição"), 50),
    };
    d.validacoes = {ValidacaoCadastro::Obrigatorio(QStringLiteral("TCDescricao"),
                                                   QStringLiteral("Informe o tipo de ocorrência !"))};
    // The rule covers TCDescricao alone; the empty trailing braces leave its remaining part at the
    // default, with no index name set.
    d.unicos = {{{QStringLiteral("TCDescricao")}, QStringLiteral("Tipo de ocorrência já cadastrado !"), {}}};
    // The reference names table Ocorrencias and its column TipoContato; the refusal text is split
    // over two lines with QuebraLinha.
    d.referencias = {{QStringLiteral("Ocorrencias"), QStringLiteral("TipoContato"),
                      QStringLiteral("Esse tipo de ocorrência não pode ser excluído, pois ") + QuebraLinha()
                          + QStringLiteral("ele está relacionado com alguma ocorrência do cliente !"),
                      {}}};
    return d;
}
