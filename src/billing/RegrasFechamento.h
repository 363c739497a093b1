#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>

// The date and price rules of the closings, as plain functions (no database, no
// widgets). A closing day or due day is a day of the month, 1 to 31; a day the month
// does not have (29, 30 or 31 in a shorter month) means that month's last day.
namespace RegrasFechamento {

// Day 'dia' of the month, or the month's last day when the month is shorter.
QDate DiaDoMes(int ano, int mes, int dia);
// A day of the month kept in a price table: 1 to 31.
bool DiaValido(int dia);

// Closing date of the bulk closing for a base date: the latest closing day not after
// the base date (the closing day of the base date's month when it has come, else the
// one of the month before). Invalid for a day outside 1..31. The moment is 23:59:59.
QDate FechamentoLote(const QDate &base, int diaFechamento);
// Closing date the manual closing proposes on 'hoje': before the closing day (as
// typed: 31 counts as 31) the closing day of the month before, else the one of this
// month. So on the 30th of a 30-day month with day 31 it proposes the month before,
// where the bulk closing takes the current month.
QDate FechamentoManual(const QDate &hoje, int diaFechamento);
// Due date of a closing: the due day of the closing's month when the closing day is
// not after it, else the due day of the next month; 31 is always the closing month's
// last day. Invalid for a day outside 1..31.
QDate Vencimento(const QDate &fechamento, int diaVencimento);

QDateTime FimDoDia(const QDate &data);     // 23:59:59
QDateTime InicioDoDia(const QDate &data);  // 00:00:00

// The validity of one price table.
struct Vigencia {
    qint64 codigo = 0;
    QDateTime inicio;
    QDateTime fim;
};
// The price table that gives the days for a moment: the one whose validity holds the
// moment, else the one that ends last (ties: the highest code). -1 for an empty list.
int TabelaEscolhida(const QList<Vigencia> &tabelas, const QDateTime &momento);

// What a doctor is paid for one exam type of a closing: N exams done, the unit fee U,
// the package of PQ exams for PV. The package is due in full even when fewer exams were
// done; each exam beyond it is paid at the unit fee. Without a price row all is 0.
// Amounts in cents.
struct PagamentoMedico {
    qint64 vlrNormal = 0;      // U
    int qtdePacote = 0;        // PQ
    qint64 vlrPacote = 0;      // PV
    int qtdeRealizado = 0;     // N
    int qtdeExcedente = 0;
    qint64 vlrExcedente = 0;
    qint64 vlrTotal = 0;
};
PagamentoMedico CalculaPagamento(int realizados, bool temPreco, qint64 unitario, int pacoteQtde, qint64 pacoteValor);

// "R$ ##,###,##0.00" of an amount in cents.
QString Dinheiro(qint64 centavos);
// An amount read from the database ("123.45", "123,45", "123") in cents; false when
// the text is not an amount.
bool LeCentavos(const QString &texto, qint64 *centavos);

} // namespace RegrasFechamento
