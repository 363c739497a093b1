/*
 * Reads dates typed as "dd/mm/yyyy" or as ISO texts into QDateTime, writes them back as SQL or
 * workstation texts, and does calendar arithmetic on them. LeTexto is the single parser: the
 * public readers go through it, and the SQL forms pass the parsed value to DataHoraISO.
 * Differences are taken on the wall-clock fields of date and time, not on time since the epoch.
 */
#include "Datas.h"
#include "Dialeto.h"
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QDate limiteInferior(1899, 12, 30);

// Wall-clock seconds from b to a: the calendar difference, unaffected by time-zone
// changes of the workstation.
qint64 SegundosEntre(const QDateTime &a, const QDateTime &b)
{
    // Example: a = 02/01/2024 06:00 and b = 01/01/2024 18:00: one day gives 86400, the times give
    // (21600000 - 64800000) / 1000 = -43200, so 43200 seconds, which DiasEntre truncates to 0
    // days.
    return b.date().daysTo(a.date()) * 86400 + (a.time().msecsSinceStartOfDay() - b.time().msecsSinceStartOfDay()) / 1000;
}

QDateTime Monta(int ano, int mes, int dia, int hora, int minuto, int segundo)
{
    // QDate and QTime reject out-of-range parts (31/02, 25:00), and the whole value is then
    // invalid.
    const QDate d(ano, mes, dia);
    const QTime t(hora, minuto, segundo);
    if (!d.isValid() || !t.isValid())
        return QDateTime();
    return QDateTime(d, t);
}

QDateTime LeTexto(const QString &texto, bool diaPrimeiro)
{
    static const QRegularExpression barras(QStringLiteral(
        R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    static const QRegularExpression iso(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    // Optional groups that did not match (no time, no seconds) read as 0, so "05/03/2019" is
    // midnight.
    auto num = [](const QRegularExpressionMatch &m, int i) { return m.captured(i).isEmpty() ? 0 : m.captured(i).toInt(); };
    if (const auto m = barras.match(texto); m.hasMatch()) {
        // Example: "05/03/2019" gives a = 5 and b = 3: with diaPrimeiro it is 5 March, without it
        // 3 May.
        const int a = num(m, 1), b = num(m, 2);
        return Monta(num(m, 3), diaPrimeiro ? b : a, diaPrimeiro ? a : b, num(m, 4), num(m, 5), num(m, 6));
    }
    if (const auto m = iso.match(texto); m.hasMatch())
        return Monta(num(m, 1), num(m, 2), num(m, 3), num(m, 4), num(m, 5), num(m, 6));
    return QDateTime();
}

} // namespace

QDateTime TextoParaDataHora(const QString &texto) { return LeTexto(texto, true); }

// 30/12/1899 itself and earlier dates fail, as an invalid date does.
bool DataUtil(const QDate &data) { return data.isValid() && data > limiteInferior; }

QString DataSQL(const QString &texto, bool diaPrimeiro)
{
    const QDateTime m = LeTexto(texto, diaPrimeiro);
    return m.isValid() ? DataHoraISO(m) : QString();
}

QString DataHoraSQL(const QDateTime &momento) { return momento.isValid() ? DataHoraISO(momento) : QString(); }

QString DataHoraSQLBarras(const QDateTime &momento) { return DataHoraSQL(momento); }

QString DataHoraLimite(bool ordemSQL, bool inicioDoDia, const QDate &data)
{
    if (!data.isValid())
        return QString();
    const QString hora = inicioDoDia ? QStringLiteral(" 00:00:00") : QStringLiteral(" 23:59:59");
    return (ordemSQL ? data.toString(QStringLiteral("yyyy-MM-dd")) : data.toString(QStringLiteral("dd/MM/yyyy"))) + hora;
}

QDateTime DataLimite(bool inicioDoDia, const QDate &data)
{
    // The workstation text is built and parsed back, giving 00:00:00 or 23:59:59 of that day;
    // invalid for an invalid date.
    return TextoParaDataHora(DataHoraLimite(false, inicioDoDia, data));
}

QDate PrimeiroDiaMes(const QDate &data) { return data.isValid() ? QDate(data.year(), data.month(), 1) : QDate(); }

QDate UltimoDiaMes(const QDate &data)
{
    // Example: 15/02/2024 goes to 15/03/2024, its first day is 01/03/2024, and one day less is
    // 29/02/2024.
    return data.isValid() ? PrimeiroDiaMes(data.addMonths(1)).addDays(-1) : QDate();
}

int DiaData(const QDate &data) { return data.day(); }
int MesData(const QDate &data) { return data.month(); }
int AnoData(const QDate &data) { return data.year(); }

QString NomeMes(int mes)
{
    static const char *const nomes[] = {"Janeiro", "Fevereiro", "Marco",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    if (mes < 1 || mes > 12)
        return QStringLiteral("ERRO");
    return QString::fromLatin1(nomes[mes - 1]);
}

QString NomeMes(const QString &mes)
{
    bool ok = false;
    // Surrounding blanks are allowed (" 3 " gives "Marco"); any other non-number is "ERRO".
    const int n = mes.trimmed().toInt(&ok);
    return ok ? NomeMes(n) : QStringLiteral("ERRO");
}

QString DataPorExtenso(const QDate &data)
{
    if (!data.isValid())
        return QString();
    return QString::number(data.day()) + QStringLiteral(" de ") + NomeMes(data.month()).trimmed()
           + QStringLiteral(" de ") + QString::number(data.year());
}

int DiasEntre(const QDateTime &a, const QDateTime &b)
{
    if (!a.isValid() || !b.isValid() || !DataUtil(a.date()) || !DataUtil(b.date()))
        return 0;
    return int(SegundosEntre(a, b) / 86400);
}

int DiasEntre(const QDate &a, const QDate &b)
{
    return DiasEntre(QDateTime(a, QTime(0, 0)), QDateTime(b, QTime(0, 0)));
}

int IdadeNaData(const QDate &referencia, const QDate &nascimento)
{
    if (!DataUtil(referencia) || !DataUtil(nascimento) || referencia <= nascimento)
        return 0;
    int anos = referencia.year() - nascimento.year();
    // A year is taken off while the birthday of the reference year is still to come; born on
    // 29/02, at 28/02 of a later year the day 28 < 29 takes it off.
    if (referencia.month() < nascimento.month()
        || (referencia.month() == nascimento.month() && referencia.day() < nascimento.day()))
        --anos;
    return anos;
}

QString DataArquivo(const QString &arquivo)
{
    const QFileInfo fi(arquivo);
    if (!fi.exists())
        return QString();
    return fi.lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}
