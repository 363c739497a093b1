/*
 * Converts column values between the forms they pass through. Normaliza turns what the engine
 * returned into the single memory form of each kind. Exibe, TextoEdicao and FormataNumero turn
 * that form into text for grids and edit fields, Le turns typed text back into it, and ParaGravar
 * turns it into the value bound to a statement. The Brazilian locale is used only for display;
 * decimals in memory and in bound values keep a point.
 */
#include "ColunaRegistro.h"
#include "Datas.h"
#include "Dialeto.h"
#include "Validacoes.h"
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace {

const QLocale &brasil()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

// Tries ISO text with seconds, then with minutes, then the date alone at midnight. A 'T' separator
// is accepted and anything past the 19th character (fractions, zone) is ignored. When even the
// date fails, the result is invalid.
QDateTime momentoDe(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString t = v.toString().trimmed();
    QDateTime m = QDateTime::fromString(t.left(19).replace(QLatin1Char('T'), QLatin1Char(' ')),
                                        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!m.isValid())
        m = QDateTime::fromString(t.left(16).replace(QLatin1Char('T'), QLatin1Char(' ')),
                                  QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!m.isValid())
        m = QDateTime(QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return m;
}

// "10.5" with 2 places gives "10.50", without passing through binary fractions when the
// engine already returned text.
QString decimalCanonico(const QString &texto, int decimais)
{
    // Splits the sign, the integer digits and the fraction; a comma, an exponent or letters fail
    // the match and give empty, which Normaliza turns into NULL. Trace: "-007.5" with 2 places
    // keeps "007" and "5", pads the fraction to "50", strips the leading zeros to "7" and returns
    // "-7.50"; ".5" gives "0.50".
    static const QRegularExpression numero(QStringLiteral("^([-+]?)([0-9]*)(?:\\.([0-9]*))?$"));
    const auto m = numero.match(texto.trimmed());
    if (!m.hasMatch())
        return QString();
    QString inteira = m.captured(2);
    QString fracao = m.captured(3);
    if (inteira.isEmpty() && fracao.isEmpty())
        return QString();
    if (fracao.size() > decimais) {
        // rounds half away from zero on the decimal digits themselves
        const double d = texto.toDouble();
        return QString::number(d, 'f', decimais);
    }
    fracao = fracao.leftJustified(decimais, QLatin1Char('0'));
    if (inteira.isEmpty())
        inteira = QStringLiteral("0");
    while (inteira.size() > 1 && inteira.startsWith(QLatin1Char('0')))
        inteira.remove(0, 1);
    QString r = (m.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString()) + inteira;
    if (decimais > 0)
        r += QLatin1Char('.') + fracao;
    return r;
}

} // namespace

// Date, date-time and byte types are decided here; every other type goes to TipoCampoDe, and
// anything it calls neither integer nor decimal is treated as text.
TipoDado ColunaRegistro::TipoDe(QMetaType tipo)
{
    switch (tipo.id()) {
    case QMetaType::QDateTime:
        return TipoDado::DataHora;
    case QMetaType::QDate:
        return TipoDado::Data;
    case QMetaType::QByteArray:
        return TipoDado::Binario;
    default:
        break;
    }
    switch (TipoCampoDe(tipo)) {
    case TipoCampo::Inteiro:
        return TipoDado::Inteiro;
    case TipoCampo::Decimal:
        return TipoDado::Decimal;
    default:
        return TipoDado::Texto;
    }
}

TipoCampo ColunaRegistro::TipoTecla(TipoDado tipo)
{
    switch (tipo) {
    case TipoDado::Texto:
        return TipoCampo::Texto;
    case TipoDado::Inteiro:
        return TipoCampo::Inteiro;
    case TipoDado::Decimal:
        return TipoCampo::Decimal;
    default:
        return TipoCampo::Outro;
    }
}

QVariant ColunaRegistro::Normaliza(const QVariant &bruto, TipoDado tipo, int decimais)
{
    if (!bruto.isValid() || bruto.isNull())
        return QVariant();
    switch (tipo) {
    case TipoDado::Automatico:
        if (bruto.metaType().id() == QMetaType::QDateTime || bruto.metaType().id() == QMetaType::QDate)
            return momentoDe(bruto);
        return bruto;
    case TipoDado::Texto:
    case TipoDado::Memo:
        if (bruto.metaType().id() == QMetaType::QDateTime)
            return DataHoraISO(bruto.toDateTime());
        return bruto.toString();
    case TipoDado::Inteiro: {
        bool ok = false;
        const qlonglong n = bruto.toLongLong(&ok);
        if (ok)
            return n;
        // An integer that arrives as text with a fraction is read as a double and truncated toward
        // zero, so "12.9" gives 12; text that is not a number gives NULL.
        const double d = bruto.toString().toDouble(&ok);
        return ok ? QVariant(qlonglong(d)) : QVariant();
    }
    case TipoDado::Decimal: {
        const int id = bruto.metaType().id();
        // A floating-point value is fixed to the column's places here, so 10.5 with 2 places
        // becomes "10.50"; other types go through the canonical text.
        if (id == QMetaType::Double || id == QMetaType::Float)
            return QString::number(bruto.toDouble(), 'f', decimais);
        const QString c = decimalCanonico(bruto.toString(), decimais);
        return c.isEmpty() ? QVariant() : QVariant(c);
    }
    case TipoDado::Data:
    case TipoDado::DataHora: {
        const QDateTime m = momentoDe(bruto);
        return m.isValid() ? QVariant(m) : QVariant();
    }
    case TipoDado::Binario:
        return bruto.toByteArray();
    }
    return bruto;
}

QString ColunaRegistro::Exibe(const QVariant &valor, TipoDado tipo, int decimais)
{
    if (!valor.isValid() || valor.isNull())
        return QString();
    switch (tipo) {
    case TipoDado::Decimal:
        // Goes through a double and the Brazilian locale with thousands grouping: "1234.5" with 2
        // places shows as "1.234,50".
        return brasil().toString(valor.toString().toDouble(), 'f', decimais);
    case TipoDado::Data:
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    case TipoDado::DataHora:
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case TipoDado::Binario:
        return QString();
    case TipoDado::Automatico:
        if (valor.metaType().id() == QMetaType::QDateTime)
            return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        return valor.toString();
    default:
        return valor.toString();
    }
}

QString ColunaRegistro::TextoEdicao(const QVariant &valor, TipoDado tipo, int decimais)
{
    if (tipo == TipoDado::Decimal) {
        if (!valor.isValid() || valor.isNull())
            return QString();
        // Only the point becomes a comma, with no grouping, so "1234.50" is edited as "1234,50",
        // which LeDecimal reads back.
        return valor.toString().replace(QLatin1Char('.'), QLatin1Char(','));
    }
    return Exibe(valor, tipo, decimais);
}

QString ColunaRegistro::FormataNumero(const QVariant &valor, const QString &formato)
{
    if (!valor.isValid() || valor.isNull())
        return QString();
    bool ok = false;
    const double numero = valor.toString().toDouble(&ok);
    if (!ok)
        return QString();
    static const QString digitos = QStringLiteral("#0,.");
    qsizetype inicio = -1, fim = -1;
    // The pattern runs from the first to the last of '#', '0', ',' and '.'; text outside it is
    // kept as prefix and suffix. Trace: "R$#,###,##0.00" with -0.75 gives the pattern
    // "#,###,##0.00", 2 places, at least 1 integer digit and the body "0,75", so the result is
    // "-R$0,75", with the sign ahead of the prefix.
    for (qsizetype i = 0; i < formato.size(); ++i)
        if (digitos.contains(formato.at(i))) {
            if (inicio < 0)
                inicio = i;
            fim = i;
        }
    if (inicio < 0)
        return formato;
    const QString padrao = formato.mid(inicio, fim - inicio + 1);
    const qsizetype ponto = padrao.indexOf(QLatin1Char('.'));
    const QString inteira = ponto < 0 ? padrao : padrao.left(ponto);
    // Every '0' or '#' after the point counts as a fixed place, so "#.##" always shows 2.
    const int decimais = ponto < 0 ? 0 : int(padrao.mid(ponto + 1).count(QLatin1Char('0')) + padrao.mid(ponto + 1).count(QLatin1Char('#')));
    const int minimo = qMax(1, int(inteira.count(QLatin1Char('0'))));
    QLocale local = brasil();
    local.setNumberOptions(inteira.contains(QLatin1Char(',')) ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
    QString corpo = local.toString(qAbs(numero), 'f', decimais);
    const qsizetype virgula = corpo.indexOf(local.decimalPoint());
    const QString parteInteira = virgula < 0 ? corpo : corpo.left(virgula);
    qsizetype digitosInteiros = 0;
    for (const QChar c : parteInteira)
        if (c.isDigit())
            ++digitosInteiros;
    // Pads to the pattern's count of '0' before the point: "000" with 7 gives "007".
    if (digitosInteiros < minimo)
        corpo.prepend(QString(minimo - digitosInteiros, QLatin1Char('0')));
    // a value that rounds to zero is not negative
    const bool negativo = numero < 0 && local.toString(qAbs(numero), 'f', decimais) != local.toString(0.0, 'f', decimais);
    return (negativo ? QStringLiteral("-") : QString()) + formato.left(inicio) + corpo + formato.mid(fim + 1);
}

bool ColunaRegistro::LeDecimal(const QString &texto, double *valor)
{
    QString t = texto.trimmed();
    t.remove(QLatin1Char(' '));
    // With a comma present, points are thousands separators and are dropped ("1.234,5" is 1234.5);
    // without a comma the point is the decimal mark, so "1.234" is 1.234.
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    static const QRegularExpression numero(QStringLiteral("^[-+]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!numero.match(t).hasMatch())
        return false;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (ok && valor)
        *valor = d;
    return ok;
}

QVariant ColunaRegistro::Le(const QString &texto, TipoDado tipo, int decimais, bool *ok)
{
    // Every branch returns through this lambda: *ok is set when a pointer is given, and a failed
    // read always gives NULL.
    auto resposta = [ok](bool r, const QVariant &v) {
        if (ok)
            *ok = r;
        return r ? v : QVariant();
    };
    switch (tipo) {
    case TipoDado::Inteiro: {
        if (texto.trimmed().isEmpty())
            return resposta(true, QVariant());
        const auto n = InteiroSQL(texto);
        return resposta(n.has_value(), n ? QVariant(qlonglong(*n)) : QVariant());
    }
    case TipoDado::Decimal: {
        if (texto.trimmed().isEmpty())
            return resposta(true, QVariant());
        double d = 0;
        if (!LeDecimal(texto, &d))
            return resposta(false, QVariant());
        // A decimal that is read is stored as text with the column's places: "10,5" with 2 places
        // gives "10.50".
        return resposta(true, QString::number(d, 'f', decimais));
    }
    case TipoDado::Data:
    case TipoDado::DataHora: {
        if (DataEmBranco(texto))
            return resposta(true, QVariant());
        QDateTime m = TextoParaDataHora(texto.trimmed());
        // A Data column drops any time that was typed and keeps midnight.
        if (m.isValid() && tipo == TipoDado::Data)
            m.setTime(QTime(0, 0));
        return resposta(m.isValid(), m);
    }
    default:
        // Other kinds keep the text untrimmed; only a text with no characters at all becomes NULL.
        if (texto.isEmpty())
            return resposta(true, QVariant());
        return resposta(true, texto);
    }
}

QVariant ColunaRegistro::ParaGravar(const QVariant &valor, TipoDado tipo)
{
    // A NULL is bound with a type: integers as a null qlonglong, binaries as a null QByteArray,
    // and every other kind as a null QString.
    if (!valor.isValid() || valor.isNull()) {
        switch (tipo) {
        case TipoDado::Inteiro:
            return QVariant(QMetaType::fromType<qlonglong>());
        case TipoDado::Binario:
            return QVariant(QMetaType::fromType<QByteArray>());
        default:
            return QVariant(QMetaType::fromType<QString>());
        }
    }
    const int id = valor.metaType().id();
    // Dates are bound as ISO text whatever the column's kind.
    if (id == QMetaType::QDateTime)
        return DataHoraISO(valor.toDateTime());
    if (id == QMetaType::QDate)
        return DataISO(valor.toDate());
    if (tipo == TipoDado::Decimal)
        return valor.toString();
    return valor;
}
