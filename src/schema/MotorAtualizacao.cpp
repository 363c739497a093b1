/*
 * Runs the dated migration steps of a chain on one connection, each step and each operation under
 * its own savepoint, so a failing statement undoes only its own part. AplicaPassos walks the steps
 * and compares each date with the stamp. It writes the stamp before the operations of unguarded
 * steps and after a successful run of guarded ones, which it hands to ExecutaOperacoes and
 * executaOperacao; these record a refusal for lack of rights in EstadoCadeia. The file-level
 * cadeiaEmCurso, set while ExecutaOperacoes runs, is how AdiaPasso reaches the running chain.
 * BloqueioEsquema takes a PostgreSQL advisory lock around such work and lifts the connection's
 * time limits while it lives.
 */
#include "MotorAtualizacao.h"
#include "DiagnosticoConexao.h"
#include "Dialeto.h"
#include "LimitesTempo.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>

namespace {

// Gives each savepoint a distinct name, so the step's savepoint and the nested ones of its
// operations never share a name; it only grows during the process.
int contadorPontos = 0;
// The chain whose operations are running (AdiaPasso).
EstadoCadeia *cadeiaEmCurso = nullptr;

// Scope guard: points cadeiaEmCurso at the given chain and restores the previous value on exit.
// AdiaPasso therefore reaches a chain only while ExecutaOperacoes is on the stack, and operations
// of unguarded steps, which AplicaPassos runs directly, reach one only if another is already in
// course.
struct EmCurso {
    EstadoCadeia *anterior;
    explicit EmCurso(EstadoCadeia &e) : anterior(cadeiaEmCurso) { cadeiaEmCurso = &e; }
    ~EmCurso() { cadeiaEmCurso = anterior; }
};

// The refusal is kept as a non-empty statement, and executaOperacao records it only while this is
// false, so the first refusal of the start is the one shown.
bool recusada(const EstadoCadeia &estado) { return !estado.recusaSql.isEmpty(); }

bool executaOperacao(const QSqlDatabase &db, const Operacao &op, EstadoCadeia &estado)
{
    Rastreia(QStringLiteral("op ") + op.descricao);
    // Cleared first so that the failure read below belongs to this operation and not to an earlier
    // statement.
    EsqueceUltimaFalhaSql();
    PontoSalvamento ponto(db);
    const bool ok = op.executa(db);
    if (!ok && !recusada(estado)) {
        const FalhaSql f = UltimaFalhaSql();
        if (f.erro.nativeErrorCode() == QLatin1String(SqlStateSemPermissao)) {
            estado.recusaOperacao = op.descricao;
            estado.recusaSql = f.sql;
            estado.recusaTexto = f.erro.databaseText().simplified();
        }
    }
    // A failed operation rolls back its savepoint; Conclui(false) then returns true, and '&& ok'
    // gives false. A successful operation whose savepoint cannot be released is also reported
    // false.
    return ponto.Conclui(ok) && ok;
}

// The start-up cannot go on with a database it could not bring up to date.
void informaRecusa(const QSqlDatabase &db, const EstadoCadeia &e)
{
    const QString q = QuebraLinha();
    // Empty for undated steps, whose passoAtual AplicaPassos clears, so the message then names no
    // step.
    const QString passo = e.passoAtual.isEmpty() ? QString() : QStringLiteral(" (passo %1)").arg(e.passoAtual);
    MsgErro(QStringLiteral("O servidor de banco de dados recusou uma atualização do banco de dados por falta de "
                           "permissão do usuário \"%1\": %2%3.")
                .arg(db.userName(), e.recusaOperacao, passo)
            + q + QStringLiteral("Mensagem do servidor: ") + e.recusaTexto + q + q
            + PermissaoNecessaria(e.recusaSql, db.userName(), db.databaseName()) + q + q
            + QStringLiteral("O sistema só poderá ser iniciado depois disso."));
}

} // namespace

std::function<void(const QString &)> &RastroAtualizacao()
{
    // A function-local static, so the test hook exists before its first use; it stays empty unless
    // a test assigns it, and Rastreia checks for that.
    static std::function<void(const QString &)> rastro;
    return rastro;
}

void Rastreia(const QString &evento)
{
    if (RastroAtualizacao())
        RastroAtualizacao()(evento);
}

// Stamps are wall-clock values compared with each other only: they are kept as UTC
// so that no time-zone rule (a daylight-saving gap at midnight) can move or void one.
QDateTime LeDataPasso(const QString &texto)
{
    const QString t = texto.trimmed();
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy"));
    const QTime h = QTime::fromString(t.mid(11), QStringLiteral("HH:mm"));
    // Only the exact 16-character form is accepted: "12/03/2019 09:24" gives 12 March 2019 09:24
    // UTC, while "12/03/2019 9:24" (15 characters) gives an invalid value.
    if (t.size() != 16 || !d.isValid() || !h.isValid())
        return QDateTime();
    return QDateTime(d, h, Qt::UTC);
}

QDateTime LeCarimbo(const QString &texto)
{
    const QString t = texto.trimmed();
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid() || (t.size() > 10 && t.at(10) != QLatin1Char(' ') && t.at(10) != QLatin1Char('T')))
        return QDateTime();
    QTime h(0, 0);
    if (t.size() > 10) {
        // mid(11, 8) keeps only "HH:mm:ss", so fractional seconds or a zone suffix are ignored;
        // "2019-03-12 09:24" fails this form and is read by the minutes-only form below.
        h = QTime::fromString(t.mid(11, 8), QStringLiteral("HH:mm:ss"));
        if (!h.isValid())
            h = QTime::fromString(t.mid(11, 5), QStringLiteral("HH:mm"));
        if (!h.isValid())
            return QDateTime();
    }
    return QDateTime(d, h, Qt::UTC);
}

bool GravaCarimbo(const QSqlDatabase &db, const QString &tabela, const QString &coluna, const QDateTime &data)
{
    // The update has no condition, so it writes every row of the table; the stamp table holds one
    // row.
    return ExecutaSql(QStringLiteral("update %1 set %2 = '%3'").arg(tabela, coluna, DataHoraISO(data)), db);
}

void AdiaPasso(const QString &aviso)
{
    if (!cadeiaEmCurso)
        return;
    // AplicaPassos reads this flag right after ExecutaOperacoes returns for a guarded step.
    cadeiaEmCurso->adiado = true;
    cadeiaEmCurso->avisos << aviso;
}

void AvisaAdiamentos(const EstadoCadeia &estado)
{
    if (!estado.avisos.isEmpty())
        MsgAviso(estado.avisos.join(QuebraLinha() + QuebraLinha()));
}

// The flag is never reset here: each counted operation overwrites it, so the last counted one
// decides. A counted failure followed by a counted success leaves it true, and failures of
// uncounted operations leave it untouched while the loop goes on.
bool ExecutaOperacoes(const QSqlDatabase &db, const QList<Operacao> &operacoes, EstadoCadeia &estado)
{
    EmCurso emCurso(estado);
    for (const Operacao &op : operacoes) {
        const bool ok = executaOperacao(db, op, estado);
        if (recusada(estado)) {
            estado.sucesso = false;
            informaRecusa(db, estado);
            return false;
        }
        if (op.contada)
            estado.sucesso = ok;
        if (op.script && !ok)
            return false;
    }
    return true;
}

bool AplicaPassos(const QSqlDatabase &db, const QList<Passo> &passos, EstadoCadeia &estado)
{
    for (const Passo &p : passos) {
        if (p.data.isEmpty()) {
            // Undated steps run at every start, share the flag with the next guarded step and
            // never touch the stamp.
            estado.passoAtual.clear();
            if (!ExecutaOperacoes(db, p.operacoes, estado))
                return false;
            continue;
        }
        estado.passoAtual = p.data;
        const QDateTime data = LeDataPasso(p.data);
        // Only steps strictly later than the stamp read when the chain began run; a step dated
        // exactly at the stamp is skipped. The stamp is not read again after GravaCarimbo, so the
        // comparison always uses the starting value.
        if (!(data > estado.carimbo))
            continue;
        Rastreia(QStringLiteral("passo ") + p.data);
        // The step's savepoint encloses both its stamp and its operations, so undoing it removes
        // both.
        PontoSalvamento ponto(db);
        if (!p.guardado) {
            // The stamp goes first: whatever happens below, this step is never run again.
            GravaCarimbo(db, estado.tabela, estado.coluna, data);
            bool scriptFalhou = false;
            for (const Operacao &op : p.operacoes) {
                const bool ok = executaOperacao(db, op, estado);
                if (recusada(estado)) {
                    // Not even the stamp stays: the step runs again once the right is given.
                    ponto.Conclui(false);
                    estado.sucesso = false;
                    informaRecusa(db, estado);
                    return false;
                }
                if (!ok && op.script) {
                    scriptFalhou = true;
                    break;
                }
            }
            // The stamp and every operation that succeeded are kept even when a script failed;
            // failed operations were already rolled back under their own savepoints.
            ponto.Conclui(true);
            if (scriptFalhou)
                return false;
            continue;
        }
        // Reset so that only an AdiaPasso called during this step counts.
        estado.adiado = false;
        const bool concluido = ExecutaOperacoes(db, p.operacoes, estado);
        if (concluido && estado.sucesso && estado.adiado && ponto.Conclui(true)) {
            // waits for people: kept, not stamped, and no later step may stamp past it
            Rastreia(QStringLiteral("adiado ") + p.data);
            return true;
        }
        // The stamp is written only after success, and a failing update or release falls through
        // to the undo below.
        if (concluido && estado.sucesso && !estado.adiado && GravaCarimbo(db, estado.tabela, estado.coluna, data)
            && ponto.Conclui(true))
            continue;
        // Undoes the whole step, stamp included, so it runs again from its first operation at the
        // next start.
        ponto.Conclui(false);
        estado.sucesso = false;
        return false;
    }
    return true;
}

PontoSalvamento::PontoSalvamento(const QSqlDatabase &banco)
    : db(banco), nome(QStringLiteral("qv_ponto_%1").arg(++contadorPontos))
{
    QSqlQuery q(db);
    // If SAVEPOINT fails, the object stays closed; Conclui(true) then returns false and
    // Conclui(false) returns true.
    aberto = q.exec(QStringLiteral("SAVEPOINT ") + nome);
}

PontoSalvamento::~PontoSalvamento()
{
    if (aberto)
        Conclui(false);
}

// When nothing is open (never opened, or already concluded), keeping is reported as impossible and
// undoing as done. After a rollback the savepoint still exists, so it is released as well.
bool PontoSalvamento::Conclui(bool manter)
{
    if (!aberto)
        return !manter;
    aberto = false;
    QSqlQuery q(db);
    if (manter && q.exec(QStringLiteral("RELEASE SAVEPOINT ") + nome))
        return true;
    q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + nome);
    q.exec(QStringLiteral("RELEASE SAVEPOINT ") + nome);
    return !manter;
}

QString BloqueioEsquema::TextoAguardando()
{
    return QStringLiteral("Aguardando outra estação concluir a atualização do banco de dados...");
}

BloqueioEsquema::BloqueioEsquema(const QSqlDatabase &banco, const std::function<void(const QString &)> &aviso)
    : db(banco)
{
    // On SQLite nothing is locked and the lock counts as obtained at once.
    postgres = Dialeto::Para(db).MotorBanco() == Motor::PostgreSQL;
    if (!postgres) {
        obtido = true;
        return;
    }
    // long work: neither the wait for the lock nor the chain runs under the screens' limits
    semLimite = std::make_unique<SemLimiteDeTempo>(db);
    bool avisado = false;
    for (;;) {
        bool ok = false;
        const QString livre =
            RetornaSql(QStringLiteral("select pg_try_advisory_lock(hashtext('qvx_esquema'))"), {.db = db, .ok = &ok});
        // A failing query ends the wait with obtido false, and the caller learns it through
        // Obtido().
        if (!ok)
            return;
        // The boolean result may come back as text in any of these forms, depending on the driver.
        if (livre == QLatin1String("true") || livre == QLatin1String("t") || livre == QLatin1String("1")) {
            obtido = true;
            return;
        }
        // another workstation is updating the database: say so and wait for it
        if (!avisado && aviso)
            aviso(TextoAguardando());
        avisado = true;
        QElapsedTimer pausa;
        pausa.start();
        // Each 250 ms pause keeps the window responsive by processing events for up to 50 ms, then
        // sleeping 20 ms; the loop has no time limit and ends only when the lock is taken or the
        // query fails.
        while (pausa.elapsed() < 250) {
            if (QCoreApplication::instance())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(20);
        }
    }
}

BloqueioEsquema::~BloqueioEsquema()
{
    // Unlocks only when this object took the lock; each successful pg_try_advisory_lock needs one
    // unlock, since a session lock otherwise stays until the connection closes.
    if (postgres && obtido) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("select pg_advisory_unlock(hashtext('qvx_esquema'))"));
    }
}
