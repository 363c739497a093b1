#pragma once
#include <QSqlDatabase>
#include <QString>

// How long a statement of the screens may keep the window waiting for the database.
// The screens' connection runs under the installation's limits, so that a server that
// froze, or a row another workstation holds, never leaves the window without a word:
// the statement is cancelled, the user is told and can try again. Long work (the
// migration chains, closings, backup and restore, the support console) lifts them with
// a SemLimiteDeTempo guard and tells on the splash or its screen that it is waiting.
struct LimitesTempo
{
    // A row, table or lock that another session holds: PostgreSQL's lock_timeout, the
    // busy timeout of SQLite. 0 = wait as long as it takes.
    int esperaBloqueioSegundos = 0;
    // One statement: PostgreSQL's statement_timeout, and the workstation's own watch
    // that cuts a connection whose server does not answer at all. 0 = no limit.
    int comandoSegundos = 0;

    // "Banco/EsperaBloqueioSegundos" and "Banco/LimiteComandoSegundos" of Qvx.ini.
    static LimitesTempo DaInstalacao();
};

// libpq's TCP keepalive options ("keepalives=1;keepalives_idle=...;...") from the
// installation settings "Banco/Keepalive*": a server that vanished from the network is
// noticed by the connection itself.
QString OpcoesKeepalive();

// Applies the limits to the connection and keeps them for it, so that a reconnection
// applies them again. SQLite: the busy timeout (the statement limit has no meaning for
// a local file). False when the server refused the settings.
bool AplicaLimitesTempo(const QSqlDatabase &db, const LimitesTempo &limites);
// Sends again what holds for the connection now (after it was opened again).
bool ReaplicaLimitesTempo(const QSqlDatabase &db);
// The limits that hold now on the connection (none while a SemLimiteDeTempo lives, and
// none on a connection that never had any applied).
LimitesTempo LimitesEmVigor(const QSqlDatabase &db);

// Lifts the connection's limits while it lives, for long work; they come back when the
// last guard of the connection goes. Guards nest. On PostgreSQL a guard made inside a
// unit of work that is then rolled back loses its setting with the rollback (the
// server undoes SET with the transaction): make the guard before the unit. On SQLite
// the guard changes nothing: the start-up's long work waits under EsperaBancoOcupado.
class SemLimiteDeTempo
{
public:
    explicit SemLimiteDeTempo(const QSqlDatabase &db);
    ~SemLimiteDeTempo();
    SemLimiteDeTempo(const SemLimiteDeTempo &) = delete;
    SemLimiteDeTempo &operator=(const SemLimiteDeTempo &) = delete;

private:
    QSqlDatabase db;
};

// The workstation's watch over one statement on PostgreSQL: when the statement limit
// holds and the server has not answered some seconds after it (a frozen server or
// network, where the server's own cancel never comes back), the connection's socket is
// shut, so that the statement fails at once instead of holding the window. The
// connection is then lost and is opened again by the next action.
class VigiaComando
{
public:
    explicit VigiaComando(const QSqlDatabase &db);
    ~VigiaComando();
    VigiaComando(const VigiaComando &) = delete;
    VigiaComando &operator=(const VigiaComando &) = delete;
    // Seconds after the statement limit before the watch cuts.
    static constexpr int MargemSegundos = 2;

private:
    QSqlDatabase db;
    quint64 id = 0;
};
// True (once) when the watch cut this connection since it was last asked.
bool VigiaCortou(const QSqlDatabase &db);
