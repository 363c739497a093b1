#pragma once
#include "DefinicaoBusca.h"
#include <QSqlDatabase>
#include <optional>

// The doctors, patients and exam types the attendance screens pick, in one place: the
// lookup fields (CampoBusca) over what RegrasAtendimento::BuscaMedico, BuscaPaciente and
// BuscaTipoExame read, whose dialogs are the registries' own (TFormSelMedicos,
// TFormSelPacientes, TFormSelTipoExame).
namespace BuscasAtendimento {

// A doctor's code: trade name, else name; "Médico não cadastrado.".
DefinicaoBusca Medico();
// A patient's code (not a company's); "Paciente não cadastrado.".
DefinicaoBusca Paciente();
// An exam type's code.
DefinicaoBusca TipoExame();

// The doctor chosen in the dialog (nothing when cancelled).
std::optional<qint64> EscolheMedico(const QSqlDatabase &db = QSqlDatabase::database());

} // namespace BuscasAtendimento
