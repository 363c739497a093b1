#include "Transacao.h"
#include "Dialeto.h"
#include "NFuncoesADO.h"
#include <QHash>
#include <QMutex>
#include <QSqlQuery>

namespace {
// Open units by connection name. Connections belong to one thread each, but several
// threads may open units at once, so the registry itself is guarded.
QHash<QString, Transacao *> &ativas()
{
    static QHash<QString, Transacao *> a;
    return a;
}
QMutex &guarda()
{
    static QMutex m;
    return m;
}
} // namespace

Transacao::Transacao(const QSqlDatabase &banco)
    : db(banco)
{
    {
        QMutexLocker l(&guarda());
        if (ativas().contains(db.connectionName()))
            return;   // nested units join the outer one
    }
    QSqlQuery q(db);
    if (Dialeto::Para(db).MotorBanco() == Motor::SQLite)
        iniciada = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    else
        iniciada = db.transaction();
    if (iniciada) {
        QMutexLocker l(&guarda());
        ativas().insert(db.connectionName(), this);
    }
}

Transacao::~Transacao()
{
    if (iniciada && !terminada)
        Desfaz();
}

Transacao *Transacao::Ativa(const QSqlDatabase &db)
{
    QMutexLocker l(&guarda());
    return ativas().value(db.connectionName(), nullptr);
}

bool Transacao::Confirma()
{
    if (!iniciada || terminada)
        return false;
    QSqlQuery q(db);
    const bool ok = q.exec(QStringLiteral("COMMIT"));
    if (!ok)
        q.exec(QStringLiteral("ROLLBACK"));
    Termina();
    return ok;
}

void Transacao::Desfaz()
{
    if (!iniciada || terminada)
        return;
    QSqlQuery q(db);
    q.exec(QStringLiteral("ROLLBACK"));
    Termina();
}

void Transacao::Termina()
{
    terminada = true;
    {
        QMutexLocker l(&guarda());
        ativas().remove(db.connectionName());
    }
    for (const auto &e : std::as_const(pendentes))
        RegistraErro(db, e.usuario, e.data, e.script, e.mensagem, e.tela);
    pendentes.clear();
}

bool Transacao::Serializa(const QString &nomeTabela)
{
    if (!iniciada || Dialeto::Para(db).MotorBanco() == Motor::SQLite)
        return iniciada;
    QSqlQuery q(db);
    return q.exec(QStringLiteral("select pg_advisory_xact_lock(hashtext(%1))").arg(TextoSQL(nomeTabela.toLower())));
}
