/*
 * Checks text typed into fields: dates and periods against the current clock, CPF and CNPJ check
 * digits, percentages within a range, and the shape of integers. Dates are parsed by
 * TextoParaDataHora and DataUtil, and the present comes from Relogio. Most checks take a flag that
 * decides whether a failure is reported through MsgAviso; ValidaPeriodo and ValidaPercentual also
 * warn in some cases whatever the flag says.
 */
#include "Validacoes.h"
#include "Datas.h"
#include "Mensagens.h"
#include "Relogio.h"
#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace {

bool SoDigitos(const QString &t)
{
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool TodosIguais(const QString &t)
{
    // An empty text gives true without touching front(). This rejects numbers like "11111111111",
    // which would otherwise pass the CPF check digits.
    for (const QChar c : t)
        if (c != t.front())
            return false;
    return true;
}

// The digit's value; callers check with SoDigitos first.
int Digito(const QString &t, int i) { return t.at(i).unicode() - u'0'; }

// Check digit of the first 'n' digits with weights taken from 'pesos' (left to right):
// 11 - remainder, where 10 and 11 give 0.
int DigitoModulo11(const QString &t, int n, const int *pesos)
{
    int soma = 0;
    for (int i = 0; i < n; ++i)
        soma += Digito(t, i) * pesos[i];
    // Example: a sum of 54 leaves 10, and 11-10 gives 1. Sums leaving 0 or 1 give 11 or 10, which
    // both become 0.
    const int dv = 11 - soma % 11;
    return dv >= 10 ? 0 : dv;
}

QString FormataPercentual(double v)
{
    // Four decimals in the system locale, so 100 gives "100,0000%" under a Brazilian locale.
    return QLocale().toString(v, 'f', 4) + QLatin1Char('%');
}

bool SoDigitosEMenos(const QString &t)
{
    for (const QChar c : t)
        if ((c < u'0' || c > u'9') && c != u'-')
            return false;
    return true;
}

QString Periodo(const QString &inicio, const QString &fim)
{
    return QStringLiteral("Data início = ") + inicio + QuebraLinha() + QStringLiteral("Data fim = ") + fim;
}

} // namespace

bool DataEmBranco(const QString &texto)
{
    // Only blanks, slashes and colons, so a mask's "  /  /    " counts as empty, and so does "".
    for (const QChar c : texto)
        if (c != u' ' && c != u'/' && c != u':')
            return false;
    return true;
}

bool ValidaData(const QString &texto, bool anterior, bool posterior, bool obrigatorio, bool mensagens)
{
    auto falha = [mensagens](const QString &m) {
        if (mensagens)
            MsgAviso(m);
        return false;
    };
    if (DataEmBranco(texto))
        return obrigatorio ? falha(QStringLiteral("Informe uma data válida !")) : true;

    const QDateTime data = TextoParaDataHora(texto);
    if (!data.isValid() || !DataUtil(data.date()))
        return falha(texto + QStringLiteral(" não é uma data válida !"));
    // With anterior false, only dates before today's midnight fail, so today itself passes. With
    // posterior false, anything after the current instant fails, including a later hour today.
    if (!anterior && data < QDateTime(Relogio::Hoje(), QTime(0, 0)))
        return falha(QStringLiteral("Neste campo não é permitido entrar com data MENOR que a data atual.")
                     + QuebraLinha() + QStringLiteral("Data informada ") + texto);
    if (!posterior && data > Relogio::Agora())
        return falha(QStringLiteral("Neste campo não é permitido entrar com data MAIOR que a data atual.")
                     + QuebraLinha() + QStringLiteral("Data informada ") + texto);
    return true;
}

bool ValidaPeriodo(const QString &inicio, const QString &fim, bool obrigatorio, int maxMeses, int maxDias,
                   bool anterior, bool posterior, bool mensagens)
{
    if (obrigatorio) {
        // These tests trim the text, so a masked blank like "  /  /    " is not empty here and
        // falls through to ValidaData. These two warnings are shown whatever mensagens says.
        if (inicio.trimmed().isEmpty()) {
            MsgAviso(QStringLiteral("Informe a data inicial."));
            return false;
        }
        if (fim.trimmed().isEmpty()) {
            MsgAviso(QStringLiteral("Informe a data final."));
            return false;
        }
    }
    // Each date is checked silently; a single message then says which one failed.
    if (!ValidaData(inicio, anterior, posterior, obrigatorio, false)) {
        if (mensagens)
            MsgAviso(QStringLiteral("Informe a data inicial corretamente."));
        return false;
    }
    if (!ValidaData(fim, anterior, posterior, obrigatorio, false)) {
        if (mensagens)
            MsgAviso(QStringLiteral("Informe a data final corretamente."));
        return false;
    }
    // When one side is blank (allowed when not mandatory), the period is accepted without range
    // checks.
    if (DataEmBranco(inicio) || DataEmBranco(fim))
        return true;

    const QDateTime de = TextoParaDataHora(inicio);
    const QDateTime ate = TextoParaDataHora(fim);
    if (ate < de) {
        if (mensagens)
            MsgAviso(QStringLiteral("Período incorreto.") + QuebraLinha() + Periodo(inicio, fim));
        return false;
    }
    // The limit warning is always shown, whatever mensagens says.
    auto excede = [&](int maximo, int quantos, const QString &unidade) {
        MsgAviso(QStringLiteral("O período informado é superior a ") + QString::number(maximo) + QLatin1Char(' ')
                 + unidade + QLatin1Char('.') + QuebraLinha() + Periodo(inicio, fim) + QuebraLinha()
                 + QStringLiteral("Período com ") + QString::number(quantos) + QLatin1Char(' ') + unidade
                 + QStringLiteral(" não é permitido."));
        return false;
    };
    const int dias = DiasEntre(ate, de);
    // The count is dias + 1, so both ends count. If DiasEntre gives 30, that is 31 days, and a
    // maxDias of 30 is refused.
    if (maxDias > 0 && dias + 1 > maxDias)
        return excede(maxDias, dias + 1, QStringLiteral("dias"));
    if (maxMeses > 0) {
        // Whole months of the span, a month being the mean Gregorian month.
        const double span = (de.date().daysTo(ate.date()) * 86400.0
                             + (ate.time().msecsSinceStartOfDay() - de.time().msecsSinceStartOfDay()) / 1000.0)
                            / 86400.0;
        // The month length is 30.4375 days, and the months are truncated and then counted with
        // both ends. Example: 1 Jan to 31 Mar of a common year is 89 days, 2.92 truncated to 2, so
        // 3 months; a maxMeses of 2 refuses it.
        const int meses = int(std::trunc(span / 30.4375));
        if (meses + 1 > maxMeses)
            return excede(maxMeses, meses + 1, QStringLiteral("meses"));
    }
    return true;
}

bool ValidaCPF(const QString &texto, bool mensagem)
{
    static const int pesos1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int pesos2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    const QString t = texto.trimmed();
    // The && chain stops at the first failure, so Digito only runs on 11 plain digits. The first
    // check digit uses the first 9 digits with weights 10 to 2; the second uses 10 digits with
    // weights 11 to 2.
    const bool ok = t.size() == 11 && SoDigitos(t) && !TodosIguais(t) && DigitoModulo11(t, 9, pesos1) == Digito(t, 9)
                    && DigitoModulo11(t, 10, pesos2) == Digito(t, 10);
    if (!ok && mensagem)
        MsgAviso(QStringLiteral("CPF Inválido !!"));
    return ok;
}

bool ValidaCNPJ(const QString &texto, bool mensagem)
{
    static const int pesos1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int pesos2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    const QString t = texto.trimmed();
    bool ok = t.size() == 14 && SoDigitos(t);
    // Fourteen zeros skips the check-digit tests and is accepted.
    if (ok && t != QLatin1String("00000000000000"))
        ok = !TodosIguais(t) && DigitoModulo11(t, 12, pesos1) == Digito(t, 12)
             && DigitoModulo11(t, 13, pesos2) == Digito(t, 13);
    if (!ok && mensagem)
        MsgAviso(QStringLiteral("CGC/CNPJ Inválido !!"));
    return ok;
}

bool ValidaPercentual(const QString &texto, double minimo, double maximo)
{
    QString t = texto.trimmed();
    // Decimal comma as typed at the workstation ("1.234,5"), or a plain point ("12.5").
    if (t.contains(QLatin1Char(',')))
        t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok && std::isfinite(v) && v >= minimo && v <= maximo)
        return true;
    MsgAviso(QStringLiteral("Informe corretamente um percentual entre ") + FormataPercentual(minimo)
             + QStringLiteral(" e ") + FormataPercentual(maximo) + QStringLiteral(" !"));
    return false;
}

bool ValidaInteiro(const QString &texto)
{
    const QString t = texto.trimmed();
    // An empty text fails. The character test only lets digits and '-' through; toInt then decides
    // where '-' may go and the range. For example, "1-2" and "3000000000" both fail.
    if (t.isEmpty() || !SoDigitosEMenos(t))
        return false;
    bool ok = false;
    t.toInt(&ok);
    return ok;
}

bool ValidaNumeroLongo(const QString &texto)
{
    const QString t = texto.trimmed();
    // Unlike ValidaInteiro, an empty text is accepted here.
    if (t.isEmpty())
        return true;
    if (!SoDigitosEMenos(t))
        return false;
    bool ok = false;
    t.toLongLong(&ok);
    return ok;
}

bool ContemNaoNumericos(const QString &texto)
{
    // Digits, commas, points and minus signs are allowed; an empty text gives false.
    for (const QChar c : texto)
        if ((c < u'0' || c > u'9') && c != u',' && c != u'-' && c != u'.')
            return true;
    return false;
}
