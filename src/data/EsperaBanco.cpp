/*
 * Lets the start-up wait out another program's SQLite write lock. The constructor replaces the
 * connection's busy timeout with aoEncontrarBloqueio, which SQLite calls each time a statement
 * meets the lock. On the first call it starts a clock and shows the waiting text, then pauses in
 * 100 ms steps until the installation's limit runs out. Aguarda probes the lock once, and the
 * destructor restores a plain busy timeout. When no SQLite handle is found, each of these steps
 * does nothing.
 */
#include "EsperaBanco.h"
#include "DialetoSqlite.h"
#include "Configuracoes.h"
#include "Dialeto.h"
#include "LimitesTempo.h"
#include "Mensagens.h"
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>
#include <sqlite3.h>

namespace {

sqlite3 *handleSqlite(const QSqlDatabase &db)
{
    if (!db.isOpen() || Dialeto::Para(db).MotorBanco() != Motor::SQLite)
        return nullptr;
    return HandleSqlite(db);
}

// Between two tries for the lock.
const int IntervaloMs = 100;

} // namespace

QString EsperaBancoOcupado::TextoAguardando()
{
    return QStringLiteral("Aguardando o banco de dados, em uso por outra estação...");
}

int EsperaBancoOcupado::LimiteSegundos()
{
    bool ok = false;
    const int n = Configuracoes::Valor(QStringLiteral("Banco/EsperaOcupadoSegundos")).trimmed().toInt(&ok);
    // A missing, non-numeric, zero or negative setting falls back to the default.
    return ok && n > 0 ? n : Configuracoes::Padrao(QStringLiteral("Banco/EsperaOcupadoSegundos")).toInt();
}

QString EsperaBancoOcupado::Mensagem()
{
    return QStringLiteral("O banco de dados está em uso por outra estação e não foi liberado em %1 segundos.")
               .arg(LimiteSegundos())
        + QuebraLinha() + QuebraLinha()
        + QStringLiteral("O sistema não pode ser iniciado agora. Aguarde a outra estação concluir o que está fazendo "
                         "e abra o sistema novamente.");
}

EsperaBancoOcupado::EsperaBancoOcupado(const QSqlDatabase &banco, std::function<void(const QString &)> a,
                                       std::function<void(int)> p)
    : db(banco), aviso(std::move(a)), pausa(std::move(p)), limiteMs(qint64(LimiteSegundos()) * 1000)
{
    sqlite3 *s = handleSqlite(db);
    if (!s)
        return;
    handle = s;
    // SQLite keeps this raw pointer as the handler's context, so the object cannot be copied and
    // has to outlive the statements it guards.
    sqlite3_busy_handler(s, &EsperaBancoOcupado::aoEncontrarBloqueio, this);
}

EsperaBancoOcupado::~EsperaBancoOcupado()
{
    // The connection may have been closed meanwhile: then its handle is gone too.
    if (handle && handleSqlite(db) == handle) {
        // Setting a busy timeout removes the custom handler, so SQLite stops calling into this
        // object. A limit of N seconds becomes N * 1000 ms, and zero or less gives 10000 ms.
        const int limite = LimitesEmVigor(db).esperaBloqueioSegundos;
        sqlite3_busy_timeout(static_cast<sqlite3 *>(handle), limite > 0 ? limite * 1000 : EsperaComumMs);
    }
}

int EsperaBancoOcupado::aoEncontrarBloqueio(void *contexto, int vezes)
{
    auto *e = static_cast<EsperaBancoOcupado *>(contexto);
    // SQLite passes 0 on the first call of each lock encounter, so the clock and the notice start
    // again for every statement that meets the lock.
    if (vezes == 0) {
        e->relogio.start();
        if (e->aviso)
            e->aviso(TextoAguardando());
    }
    // Returning 0 makes SQLite give up with SQLITE_BUSY, and esgotada records that the limit
    // caused it; returning 1 asks for another try. A 60-second limit allows about 600 tries of 100
    // ms.
    if (e->relogio.elapsed() >= e->limiteMs) {
        e->esgotada = true;
        return 0;
    }
    // The pause callback lets the caller keep its splash painted during the wait; without one the
    // thread simply sleeps.
    if (e->pausa)
        e->pausa(IntervaloMs);
    else
        QThread::msleep(IntervaloMs);
    return 1;
}

bool EsperaBancoOcupado::Aguarda()
{
    if (!handle)
        return true;
    QSqlQuery q(db);
    // BEGIN IMMEDIATE asks for the write lock at once, so any wait happens here through the
    // handler; ROLLBACK then gives the lock back without having changed anything.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return !esgotada;   // another failure is for the statements that follow to report
    q.exec(QStringLiteral("ROLLBACK"));
    return true;
}
