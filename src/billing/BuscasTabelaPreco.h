#pragma once
#include "DefinicaoBusca.h"

// The lookups of the price tables, in one place: the company (a registered company,
// never a person), the doctor (a supplier marked as doctor) and the exam type. The
// doctor and exam-type dialogs are plain selections over their tables until the doctors'
// and exam types' own dialogs replace them here.
namespace BuscasTabelaPreco {

DefinicaoBusca Empresa();
DefinicaoBusca Medico();
DefinicaoBusca TipoExame();

} // namespace BuscasTabelaPreco
