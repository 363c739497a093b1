/*
 * Rules behind the personal agenda, free of widgets. Hour boxes are checked and read as four
 * digits, and the month calendar is laid out as weekday columns of cells. Day cells get their text
 * and their height, and the list filter and the reminder test are built from times the caller
 * passes in.
 */
#include "RegrasAgendaPessoal.h"
#include "Dialeto.h"
#include <algorithm>

namespace RegrasAgendaPessoal {

QString ConfereHora(const QString &digitos)
{
    const QString d = digitos.trimmed();
    if (d.isEmpty())
        return {};
    bool soDigitos = std::all_of(d.begin(), d.end(), [](QChar c) { return c.isDigit(); });
    // Example: "930" is refused for its length and "2460" as an impossible hour; "0930" passes.
    if (!soDigitos || d.size() != 4)
        return QStringLiteral("Informar hora no formato \"00:00\" ! ");
    if (d.left(2).toInt() > 23 || d.mid(2).toInt() >= 60)
        return QStringLiteral("Hora Inválida!");
    return {};
}

QTime LeHora(const QString &digitos)
{
    const QString d = digitos.trimmed();
    // The size test stays here so a blank box, which ConfereHora accepts, still gives an invalid
    // time.
    if (d.size() != 4 || !ConfereHora(d).isEmpty())
        return {};
    return QTime(d.left(2).toInt(), d.mid(2).toInt());
}

QDateTime LeDataHora(const QString &data, const QString &hora)
{
    const QDate dia = QDate::fromString(data.trimmed(), QStringLiteral("dd/MM/yyyy"));
    const QTime h = LeHora(hora);
    if (!dia.isValid() || !h.isValid())
        return {};
    return QDateTime(dia, h);
}

// Weekday as the calendar numbers it: 1 Sunday to 7 Saturday.
static int diaSemana(const QDate &d) { return d.dayOfWeek() % 7 + 1; }

QList<Celula> CelulasCalendario(const QDate &qualquer)
{
    const QDate primeiro(qualquer.year(), qualquer.month(), 1);
    QList<Celula> linhas;
    // Example: a 31-day month starting on a Wednesday (weekday 4) gets blanks 0 for weekdays 1 to
    // 3, then days 1 to 31, then one 99 for Saturday, since day 31 falls on a Friday. That is 35
    // cells, and after sorting the Sunday column reads 0, 5, 12, 19, 26.
    for (int b = 1; b < diaSemana(primeiro); ++b)
        linhas.append({0, b});
    for (int d = 1; d <= primeiro.daysInMonth(); ++d)
        linhas.append({d, diaSemana(primeiro.addDays(d - 1))});
    for (int b = diaSemana(QDate(primeiro.year(), primeiro.month(), primeiro.daysInMonth())) + 1; b <= 7; ++b)
        linhas.append({99, b});
    // ordered by weekday and then day: each weekday is one column
    std::stable_sort(linhas.begin(), linhas.end(), [](const Celula &a, const Celula &b) {
        return a.dia != b.dia ? a.dia < b.dia : a.valor < b.valor;
    });
    return linhas;
}

int SemanasCalendario(const QDate &qualquer)
{
    const QList<Celula> c = CelulasCalendario(qualquer);
    // Each Sunday cell, blank or not, starts one row of the calendar, so the month in the example
    // above has 5 weeks.
    return int(std::count_if(c.begin(), c.end(), [](const Celula &x) { return x.dia == 1; }));
}

double AlturaCelulaMm(double pagina, double sup, double inf, double cabecalho, int semanas)
{
    // Zero weeks gives 0 instead of a division by zero, and 1 mm is held back. Example: page 200,
    // margins 10 and 10, header 29 and 5 weeks give (200 - 10 - 10 - 29 - 1) / 5 = 30.
    return semanas > 0 ? (pagina - sup - inf - cabecalho - 1) / semanas : 0;
}

QString MesMaiusculo(int mes)
{
    static const char *const nomes[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                        "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}

QString TextoCelula(const QList<ItemDia> &itens, bool filtroUsuario)
{
    QString t;
    for (const ItemDia &i : itens) {
        // Example with hour "09:30", owner "N" and description "D": without a user filter the text
        // is "09:30  #-N\nD\n", and with one it is "09:30D\n".
        t += i.hora;
        if (!filtroUsuario && !i.nome.isEmpty())
            t += QStringLiteral("  #-") + i.nome + QLatin1Char('\n');
        t += i.descricao + QLatin1Char('\n');
    }
    return t;
}

QString CondicaoFiltro(const QDateTime &inicio, const QDateTime &fim, qint64 usuario, const QString &agoraSql)
{
    // Example with user 5 and no period: pending items of user 5 that have started, or any item of
    // user 5, because the second part then has no date bound. With no user and no period every
    // item with AGSeq > 0 matches.
    const QString doUsuario = usuario >= 0 ? QStringLiteral(" and (AgUsuario = %1)").arg(usuario) : QString();
    // over the list, where the state is the word "Pendente" or "OK"
    QString c = QStringLiteral("((AGStatus = 'Pendente') and (AGData <= '%1')%2)").arg(agoraSql, doUsuario);
    c += QStringLiteral(" or ((AGSeq > 0)");
    if (inicio.isValid())
        c += QStringLiteral(" and (AGData >= '%1')").arg(DataHoraISO(inicio));
    if (fim.isValid())
        c += QStringLiteral(" and (AGData <= '%1')").arg(DataHoraISO(fim));
    c += doUsuario + QLatin1Char(')');
    return c;
}

bool LembreteDevido(const QDateTime &momento, int minutosAntes, const QDateTime &agora)
{
    // Example: an item at 14:00 with a 10-minute notice is due from 13:50 on; an invalid time is
    // never due.
    return momento.isValid() && momento.addSecs(-60LL * minutosAntes) <= agora;
}

} // namespace RegrasAgendaPessoal
