#pragma once
#include "Relatorio.h"
#include <QDateTime>
#include <QList>
#include <QString>

// One appointment as the printed list shows it (the rows of "Listagem", in list order).
struct LinhaAgendaMedica {
    QDateTime inicio, fim;
    QString status;        // "Pendente", "Confirmado", "Realizado"
    QString medico, paciente, exames;
    QString telefone, fax, celular;
    QString observacao;
};

// A phone number as the list shows it (no mask when empty).
QString FoneAgenda(const QString &digitos);
// " Data e hora inicio dd/MM/yyyy HH:MM; Data e hora fim dd/MM/yyyy HH:MM;" and, with a
// doctor's name, " Médico NAME;".
QString FiltroAgendaMedica(const QDateTime &de, const QDateTime &ate, const QString &medico);
// "AGENDA MÉDICA": " Filtrada por : " and the filter line, one line per appointment with
// its observation under it, "Foram encontrados N agendamentos." at the end.
Relatorio MontaRelatorioAgendaMedica(const QList<LinhaAgendaMedica> &linhas, const QString &filtro);
