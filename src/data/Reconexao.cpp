/*
 * Keeps one record per connection name, in a hash guarded by a mutex, for losing a connection and
 * getting it back. ClassificaFalhaSql sorts a failed statement and marks the connection lost when
 * the session is gone; marking it schedules the end of the current action on the event loop.
 * RetomaConexao runs before statements: once that action has ended and no unit is open, it
 * re-opens the connection and writes the error-log rows GuardaRegistroPerdido kept. AvisaPerda
 * lets only the first failure after a loss be told.
 */
#include "Reconexao.h"
#include "ConectaBanco.h"
#include "DiagnosticoConexao.h"
#include "Dialeto.h"
#include "LimitesTempo.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>
#include <libpq-fe.h>
#include <optional>
#include <sqlite3.h>

namespace {

// State of one connection name; an entry is made by the first call that indexes the hash with that
// name, and only EsqueceReconexao removes it.
struct Estado
{
    // Empty means reabre re-opens with the connection's own stored parameters instead of a
    // connection plan.
    std::optional<ConfigConexao> plano;
    bool perdida = false;
    bool porTempo = false;        // cut by the statement watch
    bool avisada = false;         // this action already told the loss
    bool acaoEncerrada = false;   // the action that found the loss has ended
    // Kept in arrival order and replayed in that order by RetomaConexao.
    QList<Transacao::ErroPendente> registros;
};

// Error-log rows kept for a connection that stays lost.
constexpr qsizetype MaximoRegistros = 500;

// Every read and write of the state goes through this non-recursive mutex, so each function
// releases it before calling agendaFimDaAcao, reabre or RegistraErro; agendaFimDaAcao may lock it
// again and would deadlock otherwise.
QMutex &guarda()
{
    static QMutex m;
    return m;
}
QHash<QString, Estado> &estados()
{
    static QHash<QString, Estado> e;
    return e;
}

bool postgres(const QSqlDatabase &db) { return Dialeto::Para(db).MotorBanco() == Motor::PostgreSQL; }

// Returns the live libpq connection behind a PostgreSQL QSqlDatabase, or null for any other driver
// or a closed handle.
PGconn *handlePostgres(const QSqlDatabase &db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    // the driver names it after libpq's struct
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The variant holds a PGconn pointer, so data() points at that pointer and is dereferenced
    // once.
    return *static_cast<PGconn *const *>(h.data());
}

// SQLSTATE class 08 is a connection exception and 57P an operator intervention such as a server
// shutdown; for example "57P01" counts as a connection error. Other errors count only when the
// driver text carries one of the known phrases.
bool pareceDeConexao(const QSqlError &erro)
{
    const QString estado = erro.nativeErrorCode().trimmed().toUpper();
    if (erro.type() == QSqlError::ConnectionError || estado.startsWith(QLatin1String("08"))
        || estado.startsWith(QLatin1String("57P")))
        return true;
    const QString t = erro.databaseText() + QLatin1Char(' ') + erro.driverText();
    for (const char *trecho : {"server closed the connection", "no connection to the server", "terminating connection",
                               "could not receive data from server", "could not send data to server",
                               "connection not open", "database not open", "ssl syscall error", "connection reset"})
        if (t.contains(QLatin1String(trecho), Qt::CaseInsensitive))
            return true;
    return false;
}

// Whether the session behind the connection still exists.
bool conexaoViva(const QSqlDatabase &db, const QSqlError &erro)
{
    // A closed connection is dead without asking anything.
    if (!db.isOpen())
        return false;
    if (PGconn *c = handlePostgres(db)) {
        if (PQstatus(c) != CONNECTION_OK)
            return false;
    }
    // An error that does not look like a connection failure, on an open handle, needs no round
    // trip.
    if (!pareceDeConexao(erro))
        return true;
    // libpq did not notice yet: ask the server
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("select 1")))
        return true;
    // 25P02 means the session answered but sits in an aborted transaction, so the connection is
    // alive even though "select 1" failed.
    return q.lastError().nativeErrorCode() == QLatin1String("25P02");   // alive, in a failed unit
}

void agendaFimDaAcao(const QString &nome);

// Ends the action only once no message box is waiting, checking again every 50 ms, and only for a
// connection that is lost or holds kept rows; otherwise there is nothing for RetomaConexao to
// resume.
void encerraAcao(const QString &nome)
{
    // a box still waiting for the person belongs to the action
    if (MensagemNaTela()) {
        QTimer::singleShot(50, QCoreApplication::instance(), [nome] { encerraAcao(nome); });
        return;
    }
    QMutexLocker l(&guarda());
    auto it = estados().find(nome);
    if (it != estados().end() && (it->perdida || !it->registros.isEmpty()))
        it->acaoEncerrada = true;
}

// The action going on ends when the event loop runs again with no box on the screen.
void agendaFimDaAcao(const QString &nome)
{
    // Without an application object there is no event loop to wait for, so the action counts as
    // ended at once.
    if (!QCoreApplication::instance()) {
        QMutexLocker l(&guarda());
        estados()[nome].acaoEncerrada = true;
        return;
    }
    // A zero-delay timer fires when control is back in the event loop, that is, after the current
    // action returns.
    QTimer::singleShot(0, QCoreApplication::instance(), [nome] { encerraAcao(nome); });
}

// The first loss wins: a later failure in the same loss keeps the first porTempo and does not
// reset avisada, so the person is told once.
void marcaPerdida(const QString &nome, bool porTempo)
{
    {
        QMutexLocker l(&guarda());
        Estado &e = estados()[nome];
        if (e.perdida)
            return;
        e.perdida = true;
        e.porTempo = porTempo;
        e.avisada = false;
        e.acaoEncerrada = false;
    }
    // Called after the lock is released, because agendaFimDaAcao may lock the mutex itself.
    agendaFimDaAcao(nome);
}

// The final attempt of the connection plan, or the connection's own parameters.
bool reabre(const QSqlDatabase &db, const std::optional<ConfigConexao> &plano)
{
    QSqlDatabase c = db;
    bool ok = false;
    if (plano) {
        ConectorQt conector(*plano, c.connectionName());
        // Assumes the plan yields at least one attempt, since constLast needs a non-empty list.
        const TentativaConexao t = PlanoTentativas(*plano).constLast();
        conector.Desconecta();
        ok = conector.Conecta(t.servidor, t.porta, t.esperaProva);
        if (ok) {
            conector.Desconecta();
            ok = conector.Conecta(t.servidor, t.porta, 10);
        }
    } else {
        c.close();
        ok = c.open();
    }
    if (ok && Dialeto::Para(c).PreparaConexao(c) && ReaplicaLimitesTempo(c))
        return true;
    c.close();
    return false;
}

QString portaDe(const QSqlDatabase &db)
{
    // A port of zero or below shows the default port followed by "(a padrão)".
    return db.port() > 0 ? QString::number(db.port()) : QStringLiteral("%1 (a padrão)").arg(PortaPadraoPostgres);
}

} // namespace

// Checks in a fixed order: a cut by the statement watch, then a loss already recorded (whose kind
// is returned without reading the error), then SQLite codes, then PostgreSQL codes. A live-session
// probe is made only as a last step.
TipoFalhaSql ClassificaFalhaSql(const QSqlDatabase &db, const QSqlError &erro)
{
    const QString nome = db.connectionName();
    const bool pg = postgres(db);
    if (pg && VigiaCortou(db)) {
        marcaPerdida(nome, true);
        return TipoFalhaSql::TempoEsgotado;
    }
    {
        QMutexLocker l(&guarda());
        const auto it = estados().constFind(nome);
        // While the connection is lost, every failure reports the same kind, so the other
        // statements of the same action add no new diagnosis.
        if (it != estados().constEnd() && it->perdida)
            return it->porTempo ? TipoFalhaSql::TempoEsgotado : TipoFalhaSql::ConexaoPerdida;
    }
    const QString estado = erro.nativeErrorCode().trimmed().toUpper();
    if (!pg) {
        bool numero = false;
        const int codigo = estado.toInt(&numero);
        // SQLite may report an extended result code; its low byte is the primary code. For
        // example, 517 & 0xff is 5, which is SQLITE_BUSY.
        if ((numero && (codigo & 0xff) == SQLITE_BUSY)
            || erro.databaseText().contains(QLatin1String("database is locked"), Qt::CaseInsensitive))
            return TipoFalhaSql::BloqueioEsgotado;
        return TipoFalhaSql::Comum;
    }
    // 57014 is a statement cancelled by the server's time limit, 55P03 a lock that could not be
    // obtained, and 25P02 a statement sent after an earlier failure in the same transaction.
    if (estado == QLatin1String("57014"))
        return TipoFalhaSql::TempoEsgotado;
    if (estado == QLatin1String("55P03"))
        return TipoFalhaSql::BloqueioEsgotado;
    if (estado == QLatin1String("25P02"))
        return TipoFalhaSql::UnidadeAbortada;
    // Any other PostgreSQL error counts as a loss only when the session no longer answers.
    if (!conexaoViva(db, erro)) {
        marcaPerdida(nome, false);
        return TipoFalhaSql::ConexaoPerdida;
    }
    return TipoFalhaSql::Comum;
}

void RegistraReconexao(const QString &nomeConexao, const ConfigConexao &cfg)
{
    QMutexLocker l(&guarda());
    // Creates the entry when absent and replaces any earlier plan.
    estados()[nomeConexao].plano = cfg;
}

void EsqueceReconexao(const QString &nomeConexao)
{
    QMutexLocker l(&guarda());
    // Drops everything for the name, including error-log rows still waiting to be written.
    estados().remove(nomeConexao);
}

bool ConexaoPerdida(const QSqlDatabase &db)
{
    QMutexLocker l(&guarda());
    const auto it = estados().constFind(db.connectionName());
    return it != estados().constEnd() && it->perdida;
}

// Returns true when nothing is pending. Returns the negation of perdida while the action that
// found the loss is still running or a unit is open. Otherwise it re-opens a lost connection and
// replays the kept rows.
bool RetomaConexao(const QSqlDatabase &db)
{
    const QString nome = db.connectionName();
    std::optional<ConfigConexao> plano;
    bool perdida = false;
    {
        QMutexLocker l(&guarda());
        auto it = estados().find(nome);
        if (it == estados().end() || (!it->perdida && it->registros.isEmpty()))
            return true;
        perdida = it->perdida;
        // Still inside the action that found the loss: a lost connection keeps failing, so the
        // rest of that action runs no statement on it.
        if (!it->acaoEncerrada)
            return !perdida;
    }
    // the unit that lost the connection ends first, and fails
    if (Transacao::Ativa(db))
        return !perdida;
    {
        QMutexLocker l(&guarda());
        Estado &e = estados()[nome];
        // Clearing avisada lets a failure of this new attempt be told again.
        e.acaoEncerrada = false;
        e.avisada = false;
        plano = e.plano;
    }
    if (perdida) {
        if (!reabre(db, plano)) {
            // Scheduling another end makes the next action try to re-open again.
            agendaFimDaAcao(nome);
            return false;
        }
        QMutexLocker l(&guarda());
        Estado &e = estados()[nome];
        e.perdida = false;
        e.porTempo = false;
    }
    // the error-log rows kept meanwhile, in their order
    QList<Transacao::ErroPendente> registros;
    {
        QMutexLocker l(&guarda());
        // The rows are taken out under the lock and written without it; rows kept meanwhile
        // collect in the emptied list.
        registros = std::exchange(estados()[nome].registros, {});
    }
    for (qsizetype i = 0; i < registros.size(); ++i) {
        const Transacao::ErroPendente &r = registros.at(i);
        if (!RegistraErro(db, r.usuario, r.data, r.script, r.mensagem, r.tela)) {
            // still refused (a SQLite file another workstation holds): at the next action
            QMutexLocker l(&guarda());
            QList<Transacao::ErroPendente> &guardados = estados()[nome].registros;
            // The unwritten rows go ahead of any kept meanwhile, so order is kept. For example, if
            // the third of five rows fails, rows three to five come first. The 500-row cap is not
            // applied here.
            guardados = registros.mid(i) + guardados;
            l.unlock();
            agendaFimDaAcao(nome);
            break;
        }
    }
    // True even when some rows stay kept, because the connection itself can be used.
    return true;
}

bool AvisaPerda(const QSqlDatabase &db)
{
    QMutexLocker l(&guarda());
    auto it = estados().find(db.connectionName());
    // Only the first call after a loss gets true; marcaPerdida resets avisada for each new loss.
    if (it == estados().end() || !it->perdida || it->avisada)
        return false;
    it->avisada = true;
    return true;
}

void GuardaRegistroPerdido(const QSqlDatabase &db, const Transacao::ErroPendente &registro)
{
    bool agenda = false;
    {
        QMutexLocker l(&guarda());
        Estado &e = estados()[db.connectionName()];
        // Drops the oldest row first. For example, with 500 rows kept, a new row evicts the first.
        if (e.registros.size() >= MaximoRegistros)
            e.registros.removeFirst();
        e.registros.append(registro);
        // On a connection that is not lost (the SQLite file was busy), the action end is scheduled
        // here, or RetomaConexao would return early and never retry.
        agenda = !e.perdida;   // a lost connection's action is scheduled already
    }
    if (agenda)
        agendaFimDaAcao(db.connectionName());
}

// Paragraphs are separated by two line breaks from QuebraLinha; the host, port and database name
// come from the connection.
QString MensagemConexaoPerdida(const QSqlDatabase &db)
{
    const QString q = QuebraLinha();
    return QStringLiteral("A conexão com o servidor de banco de dados foi perdida (servidor \"%1\", porta %2, banco de "
                          "dados \"%3\").")
               .arg(db.hostName(), portaDe(db), db.databaseName())
        + q + q
        + QStringLiteral("O que estava sendo feito não foi concluído, e os dados digitados continuam na tela. Verifique "
                         "se o computador servidor está ligado, com o PostgreSQL em funcionamento, e se a rede desta "
                         "estação está funcionando.")
        + q + q
        + QStringLiteral("Quando o servidor voltar, repita a operação (por exemplo, \"Gravar\"): o sistema se conecta "
                         "novamente sozinho.");
}

QString MensagemTempoEsgotado(int segundos)
{
    const QString q = QuebraLinha();
    return QStringLiteral("O servidor de banco de dados não respondeu em %1 segundos e a operação foi cancelada.")
               .arg(segundos)
        + q + q
        + QStringLiteral("Os dados digitados continuam na tela: tente novamente em instantes. Se voltar a acontecer, "
                         "avise o administrador da rede (o servidor pode estar sobrecarregado ou a rede, instável).");
}

QString MensagemBloqueioEsgotado(int segundos)
{
    const QString q = QuebraLinha();
    return QStringLiteral("Outra estação está usando estas informações e não as liberou em %1 segundos; a operação foi "
                          "cancelada.")
               .arg(segundos)
        + q + q + QStringLiteral("Os dados digitados continuam na tela: tente novamente em instantes.");
}
