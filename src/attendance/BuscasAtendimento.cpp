#include "BuscasAtendimento.h"
#include "ContratoSelecao.h"
#include "NFuncoesADO.h"
#include "TFormSel.h"
#include "TFormSelPacientes.h"
#include <optional>

namespace BuscasAtendimento {

namespace {
const QString nomeMedico = QStringLiteral("coalesce(nullif(ForNomeFantasia, ''), ForNome)");
}

DefinicaoSelecao SelecaoMedicos()
{
    DefinicaoSelecao s;
    s.titulo = QStringLiteral("Selecione um Médico");
    s.tabela = QStringLiteral("(select ForCod, ForNome, ForNomeFantasia, ForMedicoCRM from Fornecedores "
                              "where ForMedico = 'S') Medicos");
    s.colunas = {{QStringLiteral("ForCod"), QStringLiteral("Código"), TipoDado::Inteiro},
                 {QStringLiteral("ForNome"), QStringLiteral("Nome"), TipoDado::Texto, 2, 36},
                 {QStringLiteral("ForNomeFantasia"), QStringLiteral("Nome fantasia"), TipoDado::Texto, 2, 24},
                 {QStringLiteral("ForMedicoCRM"), QStringLiteral("CRM"), TipoDado::Texto, 2, 10}};
    s.colunaBusca = QStringLiteral("ForNome");
    s.rotuloBusca = QStringLiteral("Procurar : Nome");
    s.areaTroca = {QStringLiteral("ForCod")};
    s.intervaloBusca = 500;
    return s;
}

DefinicaoSelecao SelecaoTiposExames()
{
    DefinicaoSelecao s;
    s.titulo = QStringLiteral("Selecione um tipo de exame");
    s.tabela = QStringLiteral("TiposExames");
    s.colunas = {{QStringLiteral("TECodigo"), QStringLiteral("Código"), TipoDado::Inteiro},
                 {QStringLiteral("TEDescricao"), QStringLiteral("Descrição"), TipoDado::Texto, 2, 40}};
    s.colunaBusca = QStringLiteral("TEDescricao");
    s.rotuloBusca = QStringLiteral("Procurar : Descrição");
    s.areaTroca = {QStringLiteral("TECodigo")};
    s.intervaloBusca = 500;
    return s;
}

DefinicaoBusca Medico()
{
    const DefinicaoBusca b{.tabela = QStringLiteral("Fornecedores"),
        .chave = QStringLiteral("ForCod"),
        .nome = nomeMedico,
        .condicao = QStringLiteral("ForMedico = 'S'"),
        .mensagem = QStringLiteral("Médico não cadastrado."),
        .dialogo = [](const QSqlDatabase &db) { return new TFormSel(SelecaoMedicos(), nullptr, db); }};
    return b;
}

DefinicaoBusca Paciente()
{
    const DefinicaoBusca b{.tabela = QStringLiteral("Clientes"),
        .chave = QStringLiteral("CliCodigo"),
        .nome = QStringLiteral("CliNome"),
        .condicao = QStringLiteral("CliPFPJ <> 'J'"),
        .mensagem = QStringLiteral("Paciente não cadastrado."),
        .dialogo = [](const QSqlDatabase &db) { return new TFormSelPacientes(nullptr, db); }};
    return b;
}

DefinicaoBusca TipoExame()
{
    const DefinicaoBusca b{.tabela = QStringLiteral("TiposExames"),
        .chave = QStringLiteral("TECodigo"),
        .nome = QStringLiteral("TEDescricao"),
        .mensagem = QStringLiteral("Tipo de exame não cadastrado."),
        .dialogo = [](const QSqlDatabase &db) { return new TFormSel(SelecaoTiposExames(), nullptr, db); }};
    return b;
}

std::optional<qint64> EscolheMedico(const QSqlDatabase &db)
{
    const ResultadoSelecao r = AbreSelecao(new TFormSel(SelecaoMedicos(), nullptr, db));
    if (!r.escolhido || r.codigo == 0)
        return std::nullopt;
    return r.codigo;
}

QString NomeMedico(const QSqlDatabase &db, qint64 codigo)
{
    if (codigo <= 0)
        return {};
    return RetornaSql(QStringLiteral("select ") + nomeMedico + QStringLiteral(" from Fornecedores where ForCod = ")
                          + QString::number(codigo),
                      db)
        .trimmed();
}

} // namespace BuscasAtendimento
