/*
 * Builds the lookup definitions the attendance screens use for doctors, patients and exam types.
 * Each one pairs a RegrasAtendimento lookup (table, key, name and condition) with a not-found
 * message and a factory for that registry's selection dialog. EscolheMedico opens the doctor
 * dialog directly and returns the code that was picked.
 */
#include "BuscasAtendimento.h"
#include "ContratoSelecao.h"
#include "RegrasAtendimento.h"
#include "TFormSel.h"
#include "TFormSelMedicos.h"
#include "TFormSelTipoExame.h"
#include "TFormSelPacientes.h"
#include <optional>

namespace BuscasAtendimento {

namespace {

// The rules' lookup with the screens' message and dialog.
DefinicaoBusca busca(const RegrasAtendimento::Busca &b, const QString &mensagem,
                     std::function<QDialog *(const QSqlDatabase &)> dialogo)
{
    // Fields of DefinicaoBusca that are not named here keep their defaults. The factory runs again
    // each time it is called, so every call builds a new dialog on the database it is given.
    DefinicaoBusca d{.tabela = b.tabela, .chave = b.chave, .nome = b.nome, .condicao = b.condicao,
                     .mensagem = mensagem, .dialogo = std::move(dialogo)};
    return d;
}

} // namespace

DefinicaoBusca Medico()
{
    return busca(RegrasAtendimento::BuscaMedico(), QStringLiteral("Médico não cadastrado."),
                 [](const QSqlDatabase &db) { return new TFormSelMedicos(nullptr, db); });
}

DefinicaoBusca Paciente()
{
    return busca(RegrasAtendimento::BuscaPaciente(), QStringLiteral("Paciente não cadastrado."),
                 [](const QSqlDatabase &db) { return new TFormSelPacientes(nullptr, db); });
}

DefinicaoBusca TipoExame()
{
    return busca(RegrasAtendimento::BuscaTipoExame(), QStringLiteral("Tipo de exame não cadastrado."),
                 [](const QSqlDatabase &db) { return new TFormSelTipoExame(nullptr, db); });
}

std::optional<qint64> EscolheMedico(const QSqlDatabase &db)
{
    const ResultadoSelecao r = AbreSelecao(new TFormSelMedicos(nullptr, db));
    // A cancelled dialog and a picked code of 0 both give nullopt, so callers never receive code
    // 0.
    if (!r.escolhido || r.codigo == 0)
        return std::nullopt;
    return r.codigo;
}

} // namespace BuscasAtendimento
