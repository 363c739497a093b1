/*
 * Dialeto::Do hands out one of two static dialects that live for the whole program, and Para
 * chooses between them by the connection's driver name. The free helpers build SQL literals, check
 * typed integers and fold text for searches. ContemTexto and IgualTexto use those helpers to turn
 * typed text into quoted SQL conditions.
 */
#include "Dialeto.h"
#include "DialetoPostgres.h"
#include "DialetoSqlite.h"
#include <QRegularExpression>

const Dialeto &Dialeto::Do(Motor motor)
{
    static const DialetoSqlite sqlite;
    static const DialetoPostgres postgres;
    if (motor == Motor::PostgreSQL)
        return postgres;
    return sqlite;
}

const Dialeto &Dialeto::Para(const QSqlDatabase &db)
{
    // Any driver other than QPSQL is served by the SQLite dialect.
    return Do(db.driverName() == QLatin1String("QPSQL") ? Motor::PostgreSQL : Motor::SQLite);
}

QString TextoSQL(const QString &texto)
{
    QString t = texto;
    // NULs are dropped and apostrophes doubled: O'Brien becomes 'O''Brien'.
    t.remove(QChar(0));
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

std::optional<qint64> InteiroSQL(const QString &texto)
{
    // At most 18 digits always fits in a qint64, so any text that passes the pattern converts.
    static const QRegularExpression inteiro(QStringLiteral("^\\s*[-+]?[0-9]{1,18}\\s*$"));
    if (!inteiro.match(texto).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

// Accented letters and what a search folds them to; the same table is installed as
// the PostgreSQL function qv_busca, so both engines fold alike.
extern const char16_t *const DialetoAcentuadas =
    u"ÀÁÂÃÄÅàáâãäåÈÉÊËèéêëÌÍÎÏìíîïÒÓÔÕÖòóôõöÙÚÛÜùúûüÇçÑñÝýÿ";
extern const char16_t *const DialetoSemAcento =
    u"AAAAAAaaaaaaEEEEeeeeIIIIiiiiOOOOOoooooUUUUuuuuCcNnYyy";

QString DobraParaBusca(const QString &texto)
{
    static const QString de = QString::fromUtf16(DialetoAcentuadas);
    static const QString para = QString::fromUtf16(DialetoSemAcento);
    QString r = texto;
    for (QChar &c : r) {
        // Both tables are the same length: the letter at position i of one folds to position i of
        // the other, and other characters stay as typed.
        const qsizetype i = de.indexOf(c);
        if (i >= 0)
            c = para.at(i);
    }
    return r.toUpper();
}

QString DataISO(const QDate &data) { return data.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); }
QString DataHoraISO(const QDateTime &m) { return m.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString Dialeto::ContemTexto(const QString &coluna, const QString &digitado) const
{
    QString padrao = DobraParaBusca(digitado);
    // The backslash is escaped first, so the escapes added next are not doubled: "50%" becomes
    // '%50\%%'.
    padrao.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    padrao.replace(QLatin1Char('%'), QLatin1String("\\%"));
    padrao.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QStringLiteral("qv_busca(%1) LIKE %2 ESCAPE '\\'")
        .arg(coluna, TextoSQL(QLatin1Char('%') + padrao + QLatin1Char('%')));
}

QString Dialeto::IgualTexto(const QString &coluna, const QString &digitado) const
{
    return QStringLiteral("upper(%1) = upper(%2)").arg(coluna, TextoSQL(digitado));
}

QString Dialeto::NomeIndice(const QString &tabela, const QString &indice)
{
    // "IX_Paciente_Nome" on table Paciente is kept; "IX_Nome" becomes "Paciente_IX_Nome". The
    // match ignores case.
    if (indice.contains(tabela, Qt::CaseInsensitive))
        return indice;
    return tabela + QLatin1Char('_') + indice;
}
