/*
 * Keeps time limits for each connection and runs a watch thread that cuts stalled PostgreSQL
 * statements. A hash guarded by a mutex, keyed by connection name, stores the limits last applied
 * and the count of live SemLimiteDeTempo guards. envia turns limits into SQLite's busy timeout, or
 * into PostgreSQL's lock_timeout and statement_timeout. VigiaComando arms the single Vigia with
 * the connection's socket and a deadline; its thread waits for the earliest deadline and shuts
 * every overdue socket, recording the connection so that VigiaCortou reports it once. Guards and
 * watches do nothing on a connection that AplicaLimitesTempo has not yet recorded.
 */
#include "LimitesTempo.h"
#include "DialetoSqlite.h"
#include "Configuracoes.h"
#include "Dialeto.h"
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>
#include <chrono>
#include <condition_variable>
#include <libpq-fe.h>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <sys/socket.h>
#include <thread>

namespace {

// The setting is read trimmed. Text that is not an integer, or a negative value such as "-5",
// gives the default of Configuracoes instead.
int inteiroDe(const char *chave)
{
    bool ok = false;
    const int n = Configuracoes::Valor(QLatin1String(chave)).trimmed().toInt(&ok);
    return ok && n >= 0 ? n : Configuracoes::Padrao(QLatin1String(chave)).toInt();
}

// What each connection was given, and how many guards lift it now.
struct EstadoLimites
{
    LimitesTempo limites;
    // Above zero, the session runs with no limits, while limites still holds what comes back when
    // the count returns to zero.
    int semLimite = 0;
};

QMutex &guarda()
{
    static QMutex m;
    return m;
}
QHash<QString, EstadoLimites> &estados()
{
    static QHash<QString, EstadoLimites> e;
    return e;
}

bool postgres(const QSqlDatabase &db) { return Dialeto::Para(db).MotorBanco() == Motor::PostgreSQL; }

sqlite3 *handleSqlite(const QSqlDatabase &db) { return HandleSqlite(db); }

// Returns nullptr when there is no driver or its handle is not a libpq connection, as on SQLite.
// Otherwise it reads the pointer stored in the variant.
PGconn *handlePostgres(const QSqlDatabase &db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    // the driver names it after libpq's struct
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(h.data());
}

// Sends the limits to the connection's session.
bool envia(const QSqlDatabase &db, const LimitesTempo &l)
{
    // A closed connection gets nothing and reports false.
    if (!db.isOpen())
        return false;
    if (!postgres(db)) {
        sqlite3 *s = handleSqlite(db);
        // no limit on SQLite is a long wait, not an endless one: the window must come back
        const int ms = (l.esperaBloqueioSegundos > 0 ? l.esperaBloqueioSegundos : 3600) * 1000;
        return s && sqlite3_busy_timeout(s, ms) == SQLITE_OK;
    }
    QSqlQuery q(db);
    // The widening to qint64 keeps seconds × 1000 from overflowing int. A zero is sent as 0, which
    // PostgreSQL takes as no limit. The statement limit is not sent when the lock limit fails.
    return q.exec(QStringLiteral("SET lock_timeout = %1").arg(qint64(l.esperaBloqueioSegundos) * 1000))
        && q.exec(QStringLiteral("SET statement_timeout = %1").arg(qint64(l.comandoSegundos) * 1000));
}

// --- the watch --------------------------------------------------------------------

class Vigia
{
public:
    // fim is set under the lock before the notify, so the thread sees it on waking and leaves its
    // loop before the join.
    ~Vigia()
    {
        {
            std::lock_guard l(m);
            fim = true;
        }
        cv.notify_all();
        if (linha.joinable())
            linha.join();
    }

    // The thread starts on the first arm, under the lock. Ids count up from 1, so 0 can mean "not
    // armed" in VigiaComando. The notify makes the thread recompute the earliest deadline.
    quint64 Arma(int fd, const QString &conexao, std::chrono::steady_clock::time_point prazo)
    {
        std::lock_guard l(m);
        if (!linha.joinable())
            linha = std::thread([this] { roda(); });
        const quint64 id = ++ultimo;
        armados[id] = {fd, conexao, prazo};
        cv.notify_all();
        return id;
    }

    // An id already cut by the thread is gone from the map, and erasing it does nothing.
    void Desarma(quint64 id)
    {
        std::lock_guard l(m);
        armados.erase(id);
        cv.notify_all();
    }

    // Removing the name makes the answer true only once per cut.
    bool Cortou(const QString &conexao)
    {
        std::lock_guard l(m);
        return cortadas.remove(conexao);
    }

private:
    struct Armado {
        int fd;
        QString conexao;
        std::chrono::steady_clock::time_point prazo;
    };

    // Each pass finds the earliest deadline by a linear scan and waits for it. An arm, a disarm or
    // a spurious wake ends the wait early, and the loop simply recomputes. Only a real timeout
    // cuts, and then every entry at or past the present moment is cut.
    void roda()
    {
        std::unique_lock l(m);
        while (!fim) {
            if (armados.empty()) {
                cv.wait(l);
                continue;
            }
            auto proximo = armados.begin();
            for (auto it = armados.begin(); it != armados.end(); ++it)
                if (it->second.prazo < proximo->second.prazo)
                    proximo = it;
            if (cv.wait_until(l, proximo->second.prazo) == std::cv_status::timeout) {
                const auto agora = std::chrono::steady_clock::now();
                for (auto it = armados.begin(); it != armados.end();) {
                    if (it->second.prazo <= agora) {
                        // the statement waiting on this socket fails at once
                        ::shutdown(it->second.fd, SHUT_RDWR);
                        cortadas.insert(it->second.conexao);
                        it = armados.erase(it);
                    } else {
                        ++it;
                    }
                }
            }
        }
    }

    std::mutex m;
    std::condition_variable cv;
    std::thread linha;
    std::map<quint64, Armado> armados;
    QSet<QString> cortadas;
    quint64 ultimo = 0;
    bool fim = false;
};

Vigia &vigia()
{
    static Vigia v;
    return v;
}

} // namespace

LimitesTempo LimitesTempo::DaInstalacao()
{
    // Order of the fields: lock wait first, then the statement limit.
    return {inteiroDe("Banco/EsperaBloqueioSegundos"), inteiroDe("Banco/LimiteComandoSegundos")};
}

QString OpcoesKeepalive()
{
    // Each value is at least 1, so a setting of 0 is sent as 1.
    return QStringLiteral("keepalives=1;keepalives_idle=%1;keepalives_interval=%2;keepalives_count=%3")
        .arg(QString::number(qMax(1, inteiroDe("Banco/KeepaliveOciosoSegundos"))),
             QString::number(qMax(1, inteiroDe("Banco/KeepaliveIntervaloSegundos"))),
             QString::number(qMax(1, inteiroDe("Banco/KeepaliveTentativas"))));
}

// The limits are stored even while a guard is live, so they return when the last guard goes. The
// hash entry made here is what makes the connection known to guards, watches and
// ReaplicaLimitesTempo.
bool AplicaLimitesTempo(const QSqlDatabase &db, const LimitesTempo &limites)
{
    int semLimite = 0;
    {
        QMutexLocker l(&guarda());
        EstadoLimites &e = estados()[db.connectionName()];
        e.limites = limites;
        semLimite = e.semLimite;
    }
    return envia(db, semLimite > 0 ? LimitesTempo{} : limites);
}

LimitesTempo LimitesEmVigor(const QSqlDatabase &db)
{
    QMutexLocker l(&guarda());
    const auto it = estados().constFind(db.connectionName());
    // An unknown connection, or a live guard, gives zero limits.
    if (it == estados().constEnd() || it->semLimite > 0)
        return {};
    return it->limites;
}

bool ReaplicaLimitesTempo(const QSqlDatabase &db)
{
    bool conhecida = false;
    {
        QMutexLocker l(&guarda());
        conhecida = estados().contains(db.connectionName());
    }
    // A connection that never had limits applied is left alone and counts as success.
    return !conhecida || envia(db, LimitesEmVigor(db));
}

SemLimiteDeTempo::SemLimiteDeTempo(const QSqlDatabase &banco)
    : db(banco)
{
    // SQLite: the start-up's long work waits under EsperaBancoOcupado's own busy
    // handler, which a busy timeout set here would replace.
    if (!postgres(db))
        return;
    bool primeiro = false;
    {
        QMutexLocker l(&guarda());
        auto it = estados().find(db.connectionName());
        if (it == estados().end())
            return;   // a connection without limits: nothing to lift
        // Only the first guard sends zero limits; nested guards only count.
        primeiro = ++it->semLimite == 1;
    }
    if (primeiro)
        envia(db, LimitesTempo{});
}

SemLimiteDeTempo::~SemLimiteDeTempo()
{
    if (!postgres(db))
        return;
    bool ultimo = false;
    {
        QMutexLocker l(&guarda());
        auto it = estados().find(db.connectionName());
        // An unknown connection, or a guard made before the limits were applied, did not count, so
        // it must not uncount.
        if (it == estados().end() || it->semLimite == 0)
            return;
        ultimo = --it->semLimite == 0;
    }
    // A closed connection is skipped. ReaplicaLimitesTempo sends the limits again once it is
    // reopened.
    if (ultimo && db.isOpen())
        envia(db, LimitesEmVigor(db));
}

VigiaComando::VigiaComando(const QSqlDatabase &banco)
    : db(banco)
{
    // Arms only when a statement limit holds. With a limit of 30 the deadline is 32 seconds ahead.
    // SQLite never arms, because handlePostgres returns nullptr there.
    const int limite = LimitesEmVigor(db).comandoSegundos;
    if (limite <= 0 || !db.isOpen())
        return;
    PGconn *c = handlePostgres(db);
    if (!c || PQstatus(c) != CONNECTION_OK)
        return;
    const int fd = PQsocket(c);
    if (fd < 0)
        return;
    id = vigia().Arma(fd, db.connectionName(),
                      std::chrono::steady_clock::now() + std::chrono::seconds(limite + MargemSegundos));
}

VigiaComando::~VigiaComando()
{
    // An id of 0 means the constructor never armed.
    if (id)
        vigia().Desarma(id);
}

bool VigiaCortou(const QSqlDatabase &db) { return vigia().Cortou(db.connectionName()); }
