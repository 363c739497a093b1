/*
 * Implements the closings' date rules, the choice of price table, the doctor's payment and the
 * money text over plain Qt types. Every date helper moves from the first of a month and then
 * clamps the day with DiaDoMes. Each helper returns an invalid QDate for an invalid input date or
 * a day outside 1..31.
 */
#include "RegrasFechamento.h"
#include <QLocale>
#include <QRegularExpression>

namespace RegrasFechamento {

bool DiaValido(int dia)
{
    return dia >= 1 && dia <= 31;
}

// A day past the month's end is clamped, so day 31 in a 30-day month gives the 30th; an invalid
// year or month, or a day below 1, gives an invalid date.
QDate DiaDoMes(int ano, int mes, int dia)
{
    const QDate primeiro(ano, mes, 1);
    if (!primeiro.isValid() || dia < 1)
        return {};
    return QDate(ano, mes, qMin(dia, primeiro.daysInMonth()));
}

// Starting from the 1st keeps addMonths from clamping the day; the wanted day is clamped only in
// the target month.
static QDate noMes(const QDate &referencia, int meses, int dia)
{
    const QDate m = QDate(referencia.year(), referencia.month(), 1).addMonths(meses);
    return DiaDoMes(m.year(), m.month(), dia);
}

QDate FechamentoLote(const QDate &base, int dia)
{
    if (!base.isValid() || !DiaValido(dia))
        return {};
    const QDate nesteMes = noMes(base, 0, dia);
    // Example: base on the 10th with day 31: this month's 31st (or last day) falls after the base,
    // so the month before is taken.
    return nesteMes <= base ? nesteMes : noMes(base, -1, dia);
}

QDate FechamentoManual(const QDate &hoje, int dia)
{
    if (!hoje.isValid() || !DiaValido(dia))
        return {};
    return hoje.day() < dia ? noMes(hoje, -1, dia) : noMes(hoje, 0, dia);
}

QDate Vencimento(const QDate &fechamento, int dia)
{
    if (!fechamento.isValid() || !DiaValido(dia))
        return {};
    // Example: a closing on the 20th with due day 10 is due on the 10th of the next month; a
    // closing on the 5th is due on the 10th of the same month.
    if (dia == 31 || fechamento.day() <= dia)
        return noMes(fechamento, 0, dia);
    return noMes(fechamento, 1, dia);
}

QDateTime FimDoDia(const QDate &data)
{
    return QDateTime(data, QTime(23, 59, 59));
}

QDateTime InicioDoDia(const QDate &data)
{
    return QDateTime(data, QTime(0, 0, 0));
}

int TabelaEscolhida(const QList<Vigencia> &tabelas, const QDateTime &momento)
{
    int escolhida = -1;
    // The scan keeps the earlier index on a full tie, since every comparison is strict.
    auto melhor = [&](const Vigencia &a, const Vigencia &b) {   // a before b
        const bool ca = a.inicio <= momento && momento <= a.fim;
        const bool cb = b.inicio <= momento && momento <= b.fim;
        if (ca != cb)
            return ca;
        if (a.fim != b.fim)
            return a.fim > b.fim;
        return a.codigo > b.codigo;
    };
    for (int i = 0; i < tabelas.size(); ++i)
        if (escolhida < 0 || melhor(tabelas.at(i), tabelas.at(escolhida)))
            escolhida = i;
    return escolhida;
}

PagamentoMedico CalculaPagamento(int n, bool temPreco, qint64 u, int pq, qint64 pv)
{
    PagamentoMedico p;
    p.qtdeRealizado = n;
    if (!temPreco)
        return p;
    p.vlrNormal = u;
    p.qtdePacote = pq;
    p.vlrPacote = pv;
    // Example: N=12, PQ=10, U=50, PV=400 gives 2 extra worth 100 and a total of 500; N=7 gives a
    // total of 400.
    if (n > pq) {
        p.qtdeExcedente = n - pq;
        p.vlrExcedente = qint64(n - pq) * u;
    }
    p.vlrTotal = pv + p.vlrExcedente;
    return p;
}

QString Dinheiro(qint64 centavos)
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const bool negativo = centavos < 0;
    const qint64 a = negativo ? -centavos : centavos;
    // Brazilian grouping: 123456 cents gives R$ 1.234,56 and -5 gives R$ -0,05.
    QString inteiro = br.toString(a / 100);
    return QStringLiteral("R$ ") + (negativo ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',')
           + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

bool LeCentavos(const QString &texto, qint64 *centavos)
{
    static const QRegularExpression forma(QStringLiteral("^\\s*(-?)(\\d*)(?:[.,](\\d*))?\\s*$"));
    const auto m = forma.match(texto);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return false;
    QString frac = m.captured(3);
    // more than two places: rounded half away from zero
    qint64 c = m.captured(2).toLongLong() * 100;
    const QString duas = (frac + QStringLiteral("00")).left(2);
    c += duas.toLongLong();
    // Only the third place decides: 0.995 gives 99 plus 1, so 100 cents.
    if (frac.size() > 2 && frac.at(2) >= QLatin1Char('5'))
        c += 1;
    *centavos = m.captured(1).isEmpty() ? c : -c;
    return true;
}

} // namespace RegrasFechamento
