/*
 * Builds the lookup definitions used by the price-table screens. The company lookup reuses the
 * client rules' lookup, restricted to legal entities and given its own not-found message. The
 * doctor and exam-type lookups are written here in full: table, key, display expression, filter,
 * not-found message and a factory that creates the selection dialog on the given connection.
 */
#include "BuscasTabelaPreco.h"
#include "RegrasClientes.h"
#include "TFormSel.h"
#include "TFormSelMedicos.h"
#include "TFormSelTipoExame.h"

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
    // nullif turns an empty fantasy name into null, so coalesce falls back to ForNome for the
    // display.
    const DefinicaoBusca b{.tabela = QStringLiteral("Fornecedores"),
        .chave = QStringLiteral("ForCod"),
        .nome = QStringLiteral("coalesce(nullif(ForNomeFantasia, ''), ForNome)"),
        .condicao = QStringLiteral("ForMedico = 'S'"),
        .mensagem = QStringLiteral("Médico não cadastrado !"),
        .dialogo = [](const QSqlDatabase &db) -> QDialog * { return new TFormSelMedicos(nullptr, db); }};
    return b;
}

DefinicaoBusca TipoExame()
{
    const DefinicaoBusca b{.tabela = QStringLiteral("TiposExames"),
        .chave = QStringLiteral("TECodigo"),
        .nome = QStringLiteral("TEDescricao"),
        .mensagem = QStringLiteral("Tipo de exame não cadastrado."),
        .dialogo = [](const QSqlDatabase &db) -> QDialog * { return new TFormSelTipoExame(nullptr, db); }};
    return b;
}

} // namespace BuscasTabelaPreco
