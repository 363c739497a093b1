/*
 * Reads and writes the test database through bare QSqlQuery calls and turns the results into plain
 * strings the tests can compare. Failures are printed with qWarning and returned as markers or
 * false, never thrown. Linhas is the base: TabelasDoBanco and ColunasDoBanco pick a catalogue
 * query by engine, SQLite or the PostgreSQL catalogue, and split its '|'-joined rows. Retrato
 * builds on both to fingerprint each table's content. Prepara runs the program's preparation and
 * counts it as failed if it returns false or if Sistema::FalhaAbertura was set during it.
 */
#include "AuxiliarEsquema.h"
#include "Dialeto.h"
#include "MensageiroRoteiro.h"
#include "ObjetosBanco.h"
#include "PreparaBanco.h"
#include "Sistema.h"
#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtDebug>

namespace {
// Picks between the two catalogue dialects below; any engine other than SQLite gets the PostgreSQL
// catalogue queries.
bool sqlite(const QSqlDatabase &db) { return Dialeto::Para(db).MotorBanco() == Motor::SQLite; }
}

QString Valor(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        qWarning() << sql << q.lastError().text();
        return QStringLiteral("<erro>");
    }
    // No row gives an empty string, which differs from the "<erro>" marker, so a caller can tell
    // an empty result from a failed query.
    return q.next() ? q.value(0).toString() : QString();
}

QStringList Linhas(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    QStringList r;
    if (!q.exec(sql)) {
        qWarning() << sql << q.lastError().text();
        return {QStringLiteral("<erro>")};
    }
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < q.record().count(); ++i)
            c << (q.value(i).isNull() ? QStringLiteral("<nulo>") : q.value(i).toString());
        r << c.join(QLatin1Char('|'));
    }
    return r;
}

bool Executa(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    qWarning() << sql << q.lastError().text();
    return false;
}

QStringList TabelasDoBanco(const QSqlDatabase &db)
{
    const QStringList t = Linhas(db, sqlite(db)
        ? QStringLiteral("select lower(name) from sqlite_schema where type = 'table' and name not like 'sqlite%' order by 1")
        : QStringLiteral("select table_name from information_schema.tables where table_schema = current_schema() "
                         "and table_type = 'BASE TABLE' order by 1"));
    return t;
}

QMap<QString, QString> ColunasDoBanco(const QSqlDatabase &db, const QString &tabela)
{
    const QStringList linhas = Linhas(db, sqlite(db)
        ? QStringLiteral("select lower(name), lower(type) from pragma_table_info('%1')").arg(tabela)
        : QStringLiteral("select a.attname, format_type(a.atttypid, a.atttypmod) from pg_attribute a "
                         "where a.attrelid = to_regclass('%1') and a.attnum > 0 and not a.attisdropped")
              .arg(tabela.toLower()));
    QMap<QString, QString> r;
    for (const QString &l : linhas)
        r.insert(l.section(QLatin1Char('|'), 0, 0), l.section(QLatin1Char('|'), 1).remove(QLatin1Char(' ')));
    return r;
}

QStringList Retrato(const QSqlDatabase &db, const QStringList &exceto)
{
    QStringList r;
    for (const QString &t : TabelasDoBanco(db)) {
        if (exceto.contains(t, Qt::CaseInsensitive))
            continue;
        QStringList linhas = Linhas(db, QStringLiteral("select * from %1").arg(t));
        // Sorting makes the digest independent of the order in which the engine returns rows.
        linhas.sort();
        const QByteArray resumo = QCryptographicHash::hash(linhas.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1).toHex();
        // One line per table, e.g. "clientes: 3 <sha1 hex>", so two pictures are equal only if
        // every kept table has the same rows.
        r << QStringLiteral("%1: %2 %3").arg(t).arg(linhas.size()).arg(QString::fromLatin1(resumo));
    }
    return r;
}

bool Prepara(const QSqlDatabase &db)
{
    MensageiroRoteiro mensagens;
    // Cleared first so that a flag left set by an earlier test does not make this preparation look
    // failed.
    Sistema::FalhaAbertura = false;
    const bool ok = PreparaBancoDeDados(db);
    for (const auto &m : mensagens.mensagens)
        if (m.tipo == Mensageiro::Tipo::Erro)
            qWarning() << "message during the preparation:" << m.texto;
    return ok && !Sistema::FalhaAbertura;
}
