#include "BuscasTabelaPreco.h"
#include "RegrasClientes.h"
#include "TFormSel.h"

namespace BuscasTabelaPreco {

DefinicaoBusca Empresa()
{
    DefinicaoBusca b = RegrasClientes::BuscaEmpresa();
    b.condicao = QStringLiteral("CliPFPJ = 'J'");
    b.mensagem = QStringLiteral("Empresa não cadastrada.");
    return b;
}

DefinicaoBusca Medico()
{
    const DefinicaoBusca b{.tabela = QStringLiteral("Fornecedores"),
        .chave = QStringLiteral("ForCod"),
        .nome = QStringLiteral("coalesce(nullif(ForNomeFantasia, ''), ForNome)"),
        .condicao = QStringLiteral("ForMedico = 'S'"),
        .mensagem = QStringLiteral("Médico não cadastrado !"),
        .dialogo = [](const QSqlDatabase &db) -> QDialog * {
            DefinicaoSelecao s;
            s.titulo = QStringLiteral("Selecione um Médico");
            s.tabela = QStringLiteral("Fornecedores");
            s.restricao = QStringLiteral("ForMedico = 'S'");
            s.colunas = {{QStringLiteral("ForCod"), QStringLiteral("Código"), TipoDado::Inteiro},
                         {QStringLiteral("ForNome"), QStringLiteral("Nome"), TipoDado::Texto, 2, 40},
                         {QStringLiteral("ForNomeFantasia"), QStringLiteral("Nome fantasia"), TipoDado::Texto, 2, 30}};
            s.colunaBusca = QStringLiteral("ForNome");
            s.areaTroca = {QStringLiteral("ForCod")};
            return new TFormSel(s, nullptr, db);
        }};
    return b;
}

DefinicaoBusca TipoExame()
{
    const DefinicaoBusca b{.tabela = QStringLiteral("TiposExames"),
        .chave = QStringLiteral("TECodigo"),
        .nome = QStringLiteral("TEDescricao"),
        .mensagem = QStringLiteral("Tipo de exame não cadastrado."),
        .dialogo = [](const QSqlDatabase &db) -> QDialog * {
            DefinicaoSelecao s;
            s.titulo = QStringLiteral("Selecione um tipo de exame");
            s.tabela = QStringLiteral("TiposExames");
            s.colunas = {{QStringLiteral("TECodigo"), QStringLiteral("Código"), TipoDado::Inteiro},
                         {QStringLiteral("TEDescricao"), QStringLiteral("Descrição"), TipoDado::Texto, 2, 50}};
            s.colunaBusca = QStringLiteral("TEDescricao");
            s.areaTroca = {QStringLiteral("TECodigo")};
            return new TFormSel(s, nullptr, db);
        }};
    return b;
}

} // namespace BuscasTabelaPreco
