#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The rules of the medical agenda (AgendaMedica, AgendaMedicaExames), without widgets:
// the end proposed from the average length, the listing's condition, the overlap of two
// appointments of one doctor and the conversion of an appointment into an attendance.
namespace RegrasAgenda {

// "P" -> "Pendente", "C" -> "Confirmado", "R" -> "Realizado".
QString TextoStatus(const QString &status);

// The moment 'minutos' after the start (a negative or missing length counts as 0): an
// average of 20 minutes and a start at 23:50 give 00:10 of the next day.
QDateTime FimProposto(const QDateTime &inicio, int minutos);

// What "Filtrar" asks for: the period (to the minute) and, when given, one doctor.
struct Filtro {
    QDateTime de;
    QDateTime ate;
    std::optional<qint64> medico;
};
// The condition of the listing, over AgendaMedica's own columns: tomorrow's pending
// appointments, every earlier appointment not done yet, and those that start in the
// period; a doctor restricts all three. 'agora' is the workstation's clock (set from the
// server's). Dates are written by the program, never typed text.
QString CondicaoListagem(const QSqlDatabase &db, const Filtro &filtro, const QDateTime &agora);

// How many appointments of the doctor that are not done meet the period [inicio, fim]
// (the appointment 'proprio' and those still being created, under a
// temporary negative code, left out). An appointment may begin at the very minute
// another ends, and end at the very minute another begins: a second is taken from
// each side of the new period. Nothing when the read failed (already told).
std::optional<int> Sobrepostos(const QSqlDatabase &db, qint64 medico, const QDateTime &inicio, const QDateTime &fim,
                               qint64 proprio, const QString &tela = QString());

// An appointment turned into an attendance.
struct Conversao {
    bool ok = false;          // false: 'mensagem' says why (empty after a failed statement)
    qint64 numero = -1;       // the attendance's number
    bool criada = false;      // false: the appointment was already linked to it
    QString mensagem;
};
// Turns the appointment into an exam attendance ("E") or a consultation ("C") in one
// unit, under the agenda's and the attendances' numbering locks: the Consultas row from
// the appointment and its patient (number maximum + 1, the patient's data as the
// attendance screens copy it), for an exam attendance its booked exams priced as the
// exam-type dialog prices them (the company's and the doctor's tables valid at
// 'momento'), and the appointment marked done with its previous status and the link.
// An appointment already linked gives its attendance back; one without a patient, or
// of the other kind, is refused and nothing is written.
Conversao Converte(const QSqlDatabase &db, qint64 agendamento, const QString &tipo, int usuario,
                   const QDateTime &momento, const QString &tela = QString());

} // namespace RegrasAgenda
