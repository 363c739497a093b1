#pragma once
#include "DefinicaoBusca.h"
#include "DefinicaoSelecao.h"

// Lookups of the attendance screens that no registry offers yet. A doctor is a
// supplier marked ForMedico = 'S'; until the doctors' registry brings its own selection
// dialog, a plain one over those rows stands in. Screens take the lookup from here, so
// only this file changes when that dialog exists.
namespace BuscasAtendimento {

// "Selecione um médico": slot 1 ForCod, slot 2 ForNome, slot 3 ForNomeFantasia.
DefinicaoSelecao SelecaoMedico();
// The doctor's code box: the trade name, else the name; "Médico não cadastrado!".
DefinicaoBusca Medico();

} // namespace BuscasAtendimento
