#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

// The rules of the medical agenda (AgendaMedica, AgendaMedicaExames), without widgets:
// the end proposed from the average length, the listing's condition, the overlap of two
// appointments of one doctor and the conversion of an appointment into an attendance.
namespace RegrasAgenda {

// A moment read from a column: a date-time or its "yyyy-MM-dd HH:mm:ss" text (invalid
// when null).
QDateTime LeDataHora(const QVariant &v);
// The moment in whole minutes (an invalid moment stays invalid).
QDateTime SemSegundos(const QDateTime &m);
// An appointment's, doctor's or patient's code read from a column (0 counts as none).
std::optional<qint64> LeCodigo(const QVariant &v);

// The listing's rows with the doctor's and the patient's names and the patient's phones
// beside the codes; appointments still being created (a temporary negative code, of any
// workstation) are never listed.
QString OrigemLista();
// The listing's restriction until the first "Filtrar": no row.
QString RestricaoInicial();
// The listing's restriction: the filter's condition (none yet: no row) or one of the
// appointments saved on this screen since the last "Filtrar", whatever the filter.
QString Restricao(const QString &condicao, const QList<qint64> &salvos);
// The patients who may be booked (Clientes): a person's row, active or prospect.
QString CondicaoPaciente();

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

// Other appointments of the doctor for the same patient, not done yet (nothing when the
// read failed, already told).
std::optional<int> MesmoPaciente(const QSqlDatabase &db, qint64 medico, qint64 proprio, qint64 paciente,
                                 const QString &tela = QString());
// The exams booked for an appointment: how many, their deletion, and their descriptions as
// the printed list shows them ("Hemograma; Glicemia; ").
int ExamesAgendados(const QSqlDatabase &db, qint64 agendamento);
bool ExcluiExames(const QSqlDatabase &db, qint64 agendamento, const QString &tela = QString());
QString DescricaoExames(const QSqlDatabase &db, qint64 agendamento);
// The appointment's status ("C", "P") changed, with the user and the moment of the change.
bool MudaStatus(const QSqlDatabase &db, qint64 agendamento, const QString &status, int usuario,
                const QDateTime &momento, const QString &tela = QString());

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
