#pragma once
#include "Relatorio.h"
#include <QSqlDatabase>

// "GUIA DE EXAMES" (A4 portrait) of an exam attendance: the clinic's identification
// (installation settings "Clinica/..."), the patient's data, the exams and, for an
// attendance paid on the spot (ConsFormaCobranca "A"), each exam's amount and the total
// to pay; the observation; the signature and the stub for the delivery of results.
// The data is RegrasAtendimento::LeGuiaExames; false when the attendance could not be read
// (nothing found, or a failed read).
bool MontaGuiaExames(const QSqlDatabase &db, qint64 numero, Relatorio &r, const QString &tela = QString());
