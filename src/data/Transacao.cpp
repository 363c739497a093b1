#include "Transacao.h"
#include "Dialeto.h"
#include "LimitesTempo.h"
#include "NFuncoesADO.h"
#include "Reconexao.h"
#include <QAtomicInteger>
#include <QHash>
#include <QMutex>
#include <QSqlQuery>
#include <utility>

namespace {
// Outermost open units by connection name. Connections belong to one thread each, but
// several threads may open units at once, so the registry itself is guarded.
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
// Outermost open units of this thread, in the order they began.
QList<Transacao *> &daLinha()
{
    thread_local QList<Transacao *> l;
    return l;
}
// Savepoint names are never reused within a process.
QAtomicInteger<quint64> contadorPontos;

bool executa(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    VigiaComando vigia(db);
    return q.exec(sql);
}
} // namespace

Transacao::Transacao(const QSqlDatabase &banco)
    : db(banco)
{
    {
        QMutexLocker l(&guarda());
        externa = ativas().value(db.connectionName(), nullptr);
    }
    if (externa) {
        pontoSalvamento = QStringLiteral("qvx_unidade_%1").arg(++contadorPontos);
        iniciada = executa(db, QStringLiteral("SAVEPOINT ") + pontoSalvamento);
        if (iniciada)
            externa->internas.append(this);
        return;
    }
    // a connection an earlier action lost is opened again before a new unit begins
    RetomaConexao(db);
    if (Dialeto::Para(db).MotorBanco() == Motor::SQLite) {
        iniciada = executa(db, QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        VigiaComando vigia(db);
        iniciada = db.transaction();
    }
    if (iniciada) {
        {
            QMutexLocker l(&guarda());
            ativas().insert(db.connectionName(), this);
        }
        daLinha().append(this);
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

Transacao *Transacao::AtivaNestaLinha()
{
    const QList<Transacao *> &l = daLinha();
    return l.isEmpty() ? nullptr : l.last();
}

void Transacao::AdiaRegistro(const ErroPendente &e)
{
    if (externa)
        externa->AdiaRegistro(e);
    else
        pendentes.append(e);
}

bool Transacao::TemMensagemAdiada() const
{
    return externa ? externa->TemMensagemAdiada() : !mensagens.isEmpty();
}

void Transacao::AdiaMensagem(const MensagemPendente &m)
{
    if (externa)
        externa->AdiaMensagem(m);
    else
        mensagens.append(m);
}

bool Transacao::Confirma()
{
    if (!iniciada || terminada)
        return false;
    if (externa) {
        // A savepoint that cannot be released (PostgreSQL, after a failed statement) is
        // rolled back, so that the outer unit can go on.
        const bool ok = executa(db, QStringLiteral("RELEASE SAVEPOINT ") + pontoSalvamento);
        if (!ok) {
            executa(db, QStringLiteral("ROLLBACK TO SAVEPOINT ") + pontoSalvamento);
            executa(db, QStringLiteral("RELEASE SAVEPOINT ") + pontoSalvamento);
        }
        Termina();
        return ok;
    }
    const bool ok = executa(db, QStringLiteral("COMMIT"));
    if (!ok)
        executa(db, QStringLiteral("ROLLBACK"));
    Termina();
    return ok;
}

void Transacao::Desfaz()
{
    if (!iniciada || terminada)
        return;
    if (externa) {
        executa(db, QStringLiteral("ROLLBACK TO SAVEPOINT ") + pontoSalvamento);
        executa(db, QStringLiteral("RELEASE SAVEPOINT ") + pontoSalvamento);
    } else {
        executa(db, QStringLiteral("ROLLBACK"));
    }
    Termina();
}

void Transacao::Termina()
{
    terminada = true;
    if (externa) {
        // Releasing or rolling back a savepoint ends the savepoints begun inside it too.
        QList<Transacao *> &irmas = externa->internas;
        const qsizetype i = irmas.indexOf(this);
        if (i >= 0) {
            for (qsizetype j = i + 1; j < irmas.size(); ++j)
                irmas[j]->terminada = true;
            irmas.resize(i);
        }
        return;
    }
    for (Transacao *t : std::as_const(internas))
        t->terminada = true;
    internas.clear();
    {
        QMutexLocker l(&guarda());
        ativas().remove(db.connectionName());
    }
    daLinha().removeOne(this);
    // The unit is over and the database free: first the log, then the messages.
    // (a connection lost meanwhile keeps them until it is back)
    const QList<ErroPendente> erros = std::exchange(pendentes, {});
    const bool perdida = ConexaoPerdida(db);
    for (const auto &e : erros)
        if (perdida)
            GuardaRegistroPerdido(db, e);
        else
            RegistraErro(db, e.usuario, e.data, e.script, e.mensagem, e.tela);
    const QList<MensagemPendente> avisos = std::exchange(mensagens, {});
    for (const auto &m : avisos)
        MostraMensagem(m.tipo, m.titulo, m.texto);
}

std::optional<bool> Transacao::TravaLinha(const QString &tabela, const QString &chave, qint64 codigo, bool exclusiva,
                                          const QString &tela)
{
    if (!iniciada || terminada)
        return std::nullopt;
    QString sql = QStringLiteral("select %1 from %2 where %1 = %3").arg(chave, tabela, QString::number(codigo));
    if (Dialeto::Para(db).MotorBanco() != Motor::SQLite)
        sql += exclusiva ? QStringLiteral(" for update") : QStringLiteral(" for share");
    bool ok = false;
    const QString r = RetornaSql(sql, {.db = db, .tela = tela, .ok = &ok});
    if (!ok)
        return std::nullopt;
    return !r.trimmed().isEmpty();
}

bool Transacao::Serializa(const QString &nomeTabela)
{
    if (!iniciada || terminada || Dialeto::Para(db).MotorBanco() == Motor::SQLite)
        return iniciada && !terminada;
    QSqlQuery q(db);
    VigiaComando vigia(db);
    if (q.exec(QStringLiteral("select pg_advisory_xact_lock(hashtext(%1))").arg(TextoSQL(nomeTabela.toLower()))))
        return true;
    erroSerializa = q.lastError();
    return false;
}
