#include "BuscasAtendimento.h"
#include "ContratoSelecao.h"
#include "NFuncoesADO.h"
#include "TFormSel.h"
#include "TFormSelMedicos.h"
#include "TFormSelTipoExame.h"
#include "TFormSelPacientes.h"
#include <optional>

namespace BuscasAtendimento {

namespace {
const QString nomeMedico = QStringLiteral("coalesce(nullif(ForNomeFantasia, ''), ForNome)");
}

DefinicaoBusca Medico()
{
    const DefinicaoBusca b{.tabela = QStringLiteral("Fornecedores"),
        .chave = QStringLiteral("ForCod"),
        .nome = nomeMedico,
        .condicao = QStringLiteral("ForMedico = 'S'"),
        .mensagem = QStringLiteral("Médico não cadastrado."),
        .dialogo = [](const QSqlDatabase &db) { return new TFormSelMedicos(nullptr, db); }};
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
        .dialogo = [](const QSqlDatabase &db) { return new TFormSelTipoExame(nullptr, db); }};
    return b;
}

std::optional<qint64> EscolheMedico(const QSqlDatabase &db)
{
    const ResultadoSelecao r = AbreSelecao(new TFormSelMedicos(nullptr, db));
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
