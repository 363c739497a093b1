#include "BuscasAtendimento.h"
#include "TFormSel.h"

namespace BuscasAtendimento {

DefinicaoSelecao SelecaoMedico()
{
    DefinicaoSelecao s;
    s.titulo = QStringLiteral("Selecione um médico");
    s.tabela = QStringLiteral("Fornecedores");
    s.restricao = QStringLiteral("ForMedico = 'S'");
    s.colunas = {
        {QStringLiteral("ForCod"), QStringLiteral("Código"), TipoDado::Inteiro},
        {QStringLiteral("ForNome"), QStringLiteral("Nome"), TipoDado::Texto, 2, 40},
        {QStringLiteral("ForNomeFantasia"), QStringLiteral("Nome Fantasia"), TipoDado::Texto, 2, 30},
        {QStringLiteral("ForMedicoCRM"), QStringLiteral("CRM"), TipoDado::Texto, 2, 12},
    };
    s.colunaBusca = QStringLiteral("ForNome");
    s.rotuloBusca = QStringLiteral("Procurar : Nome");
    s.areaTroca = {QStringLiteral("ForCod"), QStringLiteral("ForNome"), QStringLiteral("ForNomeFantasia")};
    s.intervaloBusca = 500;
    return s;
}

DefinicaoBusca Medico()
{
    const DefinicaoBusca b{.tabela = QStringLiteral("Fornecedores"),
        .chave = QStringLiteral("ForCod"),
        .nome = QStringLiteral("coalesce(nullif(trim(ForNomeFantasia), ''), ForNome)"),
        .condicao = QStringLiteral("ForMedico = 'S'"),
        .mensagem = QStringLiteral("Médico não cadastrado!"),
        .dialogo = [](const QSqlDatabase &db) { return new TFormSel(SelecaoMedico(), nullptr, db); }};
    return b;
}

} // namespace BuscasAtendimento
