#pragma once
#include "Relatorio.h"
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

// What the attendance report is asked for, as the screen's boxes show it.
enum class TipoAtendimento { Consulta, Exame, Ambos };
enum class OrdemAtendimentos { Data, Empresa, Paciente };

struct FiltroAtendimentos {
    QString inicio, fim;                  // date boxes, dd/mm/yyyy; blank or an empty mask: no limit
    TipoAtendimento tipo = TipoAtendimento::Ambos;
    QString medico, nomeMedico;           // each code box and the name beside it
    QString paciente, nomePaciente;
    QString empresa, nomeEmpresa;
    OrdemAtendimentos ordem = OrdemAtendimentos::Data;
};

struct ConsultaAtendimentos {
    QString sql;              // with a "?" for every value typed
    QVariantList valores;     // bound to them, in order
    QString filtro;           // "Filtrado por: ..."
};

// One row per saved attendance (consultations and exam attendances alike) with its
// doctor, patient, company, employee number and the names of its exams. Dates and codes
// are bound values; a code box holding anything but a whole number matches nothing.
// Attendances still being created (a temporary, negative number) are left out.
ConsultaAtendimentos MontaConsultaAtendimentos(const FiltroAtendimentos &f);
// "RELATÓRIO DE ATENDIMENTOS", A4 landscape: a line per row of the query, the total at
// the end. Long names and exam lists go on over more lines instead of being cut.
Relatorio MontaRelatorioAtendimentos(const QList<QSqlRecord> &linhas, const QString &filtro);
