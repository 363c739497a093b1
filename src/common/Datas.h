#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

// Dates as the screens show them (dd/mm/yyyy) and as SQL texts carry them.
//
// Date literals inside SQL texts: both engines of this system read ISO literals, so
// every "SQL order" form below writes "yyyy-MM-dd HH:mm:ss" (a date without a time
// gets " 00:00:00"). The workstation order is day/month/year. Callers place the result
// between apostrophes, as in "AgData >= '" + DataHoraLimite(true, true, d) + "'".

// Reads a date typed at the workstation: "dd/mm/yyyy", optionally followed by
// " hh:mm" or " hh:mm:ss" (day and month may have one digit). Invalid on anything else.
QDateTime TextoParaDataHora(const QString &texto);
// True for the first day a date field can hold (after 30/12/1899).
bool DataUtil(const QDate &data);

// The text of a date (with an optional time) as a SQL date-time literal.
// 'diaPrimeiro': the text is day/month/year (the workstation order); false reads it as
// month/day/year. An ISO text is accepted as it is. Empty for a text that is not a date.
QString DataSQL(const QString &texto, bool diaPrimeiro = true);
QString DataHoraSQL(const QDateTime &momento);
QString DataHoraSQLBarras(const QDateTime &momento);
// The first (inicioDoDia) or the last second of the day, as a SQL literal (ordemSQL) or
// in workstation order ("dd/MM/yyyy 00:00:00" / "dd/MM/yyyy 23:59:59").
QString DataHoraLimite(bool ordemSQL, bool inicioDoDia, const QDate &data);
QDateTime DataLimite(bool inicioDoDia, const QDate &data);

QDate PrimeiroDiaMes(const QDate &data);
QDate UltimoDiaMes(const QDate &data);
int DiaData(const QDate &data);
int MesData(const QDate &data);
int AnoData(const QDate &data);
// "Janeiro" ... "Dezembro" ("Marco" without the cedilla); "ERRO" for a text that is
// not a number from 1 to 12.
QString NomeMes(const QString &mes);
QString NomeMes(int mes);
// "5 de Marco de 2019".
QString DataPorExtenso(const QDate &data);
// Whole days of a - b (wall-clock time, truncated); 0 when either value is missing or
// not after 30/12/1899.
int DiasEntre(const QDateTime &a, const QDateTime &b);
int DiasEntre(const QDate &a, const QDate &b);
// Completed years at 'referencia' of someone born on 'nascimento'; 0 when either date
// is missing or the reference is not after the birth. Born on 29/02: the year is
// completed on 01/03 of a non-leap year.
int IdadeNaData(const QDate &referencia, const QDate &nascimento);
// The file's last-write date-time, "dd/MM/yyyy HH:mm:ss"; empty when it does not exist.
QString DataArquivo(const QString &arquivo);
