#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// The rules of the personal agenda and its reminders, without widgets.
namespace RegrasAgendaPessoal {

// An hour box holds four digits shown as 00:00. Blank is accepted (""); fewer than four
// digits or an impossible hour give the message the box shows before keeping the focus.
QString ConfereHora(const QString &digitos);
// "HHMM" -> the time (invalid for a blank or wrong box).
QTime LeHora(const QString &digitos);
// The date box (dd/MM/yyyy) with the hour box, to the minute; invalid when unreadable.
QDateTime LeDataHora(const QString &data, const QString &hora);

// One cell of the month calendar: 'valor' is the day of the month, 0 for an empty cell
// before the first day and 99 for one after the last; 'dia' is the weekday, 1 Sunday to
// 7 Saturday. The cells come column by column (Sunday first), each top to bottom, as the
// calendar is printed.
struct Celula {
    int valor = 0;
    int dia = 0;
    bool operator==(const Celula &o) const { return valor == o.valor && dia == o.dia; }
};
QList<Celula> CelulasCalendario(const QDate &qualquerDiaDoMes);
// Rows of the calendar: the cells of the Sunday column.
int SemanasCalendario(const QDate &qualquerDiaDoMes);
// Height of a day cell: what is left of the page below the header, shared by the weeks.
double AlturaCelulaMm(double paginaMm, double margemSuperior, double margemInferior, double cabecalhoMm, int semanas);
// "JANEIRO" ... "DEZEMBRO"
QString MesMaiusculo(int mes);

// One item of a day as the calendar writes it.
struct ItemDia {
    QString hora;        // HH:MM
    QString descricao;
    QString nome;        // the owner's name
};
// The cell's text: per item the hour; without a user filter and with an owner name
// "  #-" + the name and a line break; then the description and a line break (with a
// user filter the description follows the hour directly).
QString TextoCelula(const QList<ItemDia> &itens, bool filtroUsuario);

// The condition of "Filtrar": every pending item whose start has passed (of the filtered
// user, or everybody's), or the items starting within the period. 'agora' is the
// workstation's time as an SQL literal; user code -1 means no user filter. The condition
// applies to the list, whose state column holds the words "Pendente" and "OK".
QString CondicaoFiltro(const QDateTime &inicio, const QDateTime &fim, qint64 usuario, const QString &agoraSql);

// The reminder is due from the item's time minus its notice on.
bool LembreteDevido(const QDateTime &momento, int minutosAntes, const QDateTime &agora);

} // namespace RegrasAgendaPessoal
