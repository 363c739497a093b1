#pragma once
#include "DefinicaoBusca.h"

// Lookup fields for the screens that name a doctor or an exam type (attendances, price
// tables, closings, the medical agenda). Give one to CampoCadastro::Busca (a field of a
// registry) or to a CampoBusca standing alone (a report's filter):
//
//     CampoCadastro::Busca("ConsMedico", "Médico", BuscaMedicos()),
//     CampoCadastro::Busca("TECodigo", "Exame", BuscaTiposExames()),
//
// The code box takes a doctor's ForCod (only rows of Fornecedores with ForMedico "S"
// count) or an exam type's TECodigo; the name beside it is ForNome or TEDescricao; the
// "..." button opens TFormSelMedicos or TFormSelTipoExame. A code that names no row is
// told, when the field is left, as "Médico não cadastrado!" or "Tipo de exame não
// cadastrado !". A screen that needs another message or behaviour changes a copy:
//
//     DefinicaoBusca medico = BuscaMedicos();
//     medico.mensagem = QStringLiteral("Médico não cadastrado.");
//     medico.limpaRecusado = true;   // a report's filter
DefinicaoBusca BuscaMedicos();
DefinicaoBusca BuscaTiposExames();
