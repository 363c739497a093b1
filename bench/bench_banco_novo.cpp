// bench_banco_novo: how long the start-up's database work takes.
//   novo      a database made from nothing: template, first rows, 5,571 municipalities,
//             both migration chains, the caches
//   abertura  the same preparation on a database that is already up to date
// Each figure is printed beside the time the engine itself takes to load the same
// municipality rows in one transaction (prepared insert, one row at a time), so the
// ratio means something on a busy machine.
//
//   bench_banco_novo --motor SQLite|PostgreSQL [--porta N] [--repeticoes N]
#include "ApoioBench.h"
#include "CargaInicial.h"
#include "Dialeto.h"
#include "Mensagens.h"
#include "PreparaBanco.h"
#include "Senhas.h"
#include "Sistema.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Motor_ holds the engine choice and server port, a temporary folder for SQLite files and a
// counter for connection names; novoBanco makes one database per repetition, and removeBanco
// undoes it.
struct Motor_
{
    bool sqlite = true;
    int porta = 0;
    QTemporaryDir pasta;
    // Incremented before use, so the first connection is "bench1"; each repetition gets a distinct
    // connection name and, for SQLite, a distinct file in pasta.
    int contador = 0;

    // A new, empty database and a prepared connection to it.
    QSqlDatabase novoBanco(QString &nome)
    {
        const QString conexao = QStringLiteral("bench%1").arg(++contador);
        QSqlDatabase db;
        if (sqlite) {
            nome = pasta.filePath(conexao + QStringLiteral(".db"));
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexao);
            db.setDatabaseName(nome);
            // SQLite waits up to 10,000 ms on a locked database instead of failing at once.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        } else {
            // PostgreSQL: the name takes the first 12 of the 32 hex digits of a fresh UUID, and
            // the database is created through the admin connection before this connection opens
            // it.
            nome = QStringLiteral("qvx_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
            executaAdm(QStringLiteral("create database %1 template template0 encoding 'UTF8'").arg(nome));
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conexao);
            configuraPg(db, nome);
        }
        // Either failure ends the process with code 2, so no timing ever runs on a connection that
        // was not prepared.
        if (!db.open() || !Dialeto::Para(db).PreparaConexao(db)) {
            std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(nome), qPrintable(db.lastError().text()));
            std::exit(2);
        }
        return db;
    }

    void removeBanco(QSqlDatabase &db, const QString &nome)
    {
        // The name is read before the handle is reset, and the caller's handle is emptied before
        // removeDatabase, because Qt warns if a connection is removed while a QSqlDatabase still
        // refers to it.
        const QString conexao = db.connectionName();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(conexao);
        // The drop runs only after this connection is closed, because PostgreSQL refuses to drop a
        // database that still has open connections.
        if (!sqlite)
            executaAdm(QStringLiteral("drop database if exists %1").arg(nome));
    }

    void configuraPg(QSqlDatabase &db, const QString &banco) const
    {
        // Loopback as user postgres on the chosen port, with no password set.
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(porta);
        db.setUserName(QStringLiteral("postgres"));
        db.setDatabaseName(banco);
    }

    void executaAdm(const QString &sql)
    {
        {
            QSqlDatabase adm = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("adm"));
            configuraPg(adm, QStringLiteral("postgres"));
            if (!adm.open() || !QSqlQuery(adm).exec(sql)) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(adm.lastError().text()));
                std::exit(2);
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("adm"));
    }
};

// The engine loading the municipality rows itself: one prepared insert, one transaction.
qint64 cargaDireta(const QSqlDatabase &db, const QList<Municipio> &municipios)
{
    // The table is created before the timer starts and dropped after it is read, so only the
    // transaction, prepare, inserts and commit are timed; the result is in microseconds
    // (nanoseconds / 1000).
    const Dialeto &d = Dialeto::Para(db);
    QSqlQuery q(db);
    q.exec(QStringLiteral("create table CidadesReferencia (%1)")
               .arg(d.TraduzTipos(QStringLiteral("CidCodigo int, Nome varchar(50), UF char(2), Pais varchar(20), "
                                                 "IBGECodCidade int, IBGECodUF int, IBGECodPais int"))));
    QElapsedTimer t;
    t.start();
    // The parameter is a const reference, but transaction and commit are non-const members.
    const_cast<QSqlDatabase &>(db).transaction();
    q.prepare(QStringLiteral("insert into CidadesReferencia (CidCodigo, Nome, UF, Pais, IBGECodCidade, IBGECodUF, "
                             "IBGECodPais) values (?, ?, ?, ?, ?, ?, ?)"));
    // Codes run from 1 in list order.
    int codigo = 0;
    for (const Municipio &m : municipios) {
        q.addBindValue(++codigo);
        q.addBindValue(m.nome.toUpper());
        q.addBindValue(m.uf);
        q.addBindValue(QStringLiteral("BRASIL"));
        q.addBindValue(m.ibge);
        // Integer division keeps the leading digits: 4106902 / 100000 = 41.
        q.addBindValue(m.ibge / 100000);
        q.addBindValue(1058);
        if (!q.exec()) {
            std::fprintf(stderr, "reference load: %s\n", qPrintable(q.lastError().text()));
            std::exit(2);
        }
    }
    const_cast<QSqlDatabase &>(db).commit();
    const qint64 ms = t.nsecsElapsed() / 1000;
    q.exec(QStringLiteral("drop table CidadesReferencia"));
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    DeclaraOpcoes(p, 5);
    p.process(app);

    Motor_ motor;
    const OpcoesBench o = LeOpcoes(p);
    motor.sqlite = o.sqlite;
    motor.porta = o.porta;
    const int repeticoes = o.repeticoes;
    Calado calado;
    InstalaMensageiro(&calado);
    const QList<Municipio> municipios = Municipios();

    QList<qint64> novo, abertura, referencia, senha;
    // Each repetition uses a fresh database: the first preparation measures "novo", a second one
    // on the same database measures "abertura", then the reference load and the password hash are
    // timed, and the database is removed.
    for (int i = 0; i < repeticoes; ++i) {
        QString nome;
        QSqlDatabase db = motor.novoBanco(nome);
        QElapsedTimer t;
        t.start();
        if (!PreparaBancoDeDados(db)) {
            std::fprintf(stderr, "the preparation of a new database failed\n");
            return 1;
        }
        // Microseconds, like every figure collected here.
        novo << t.nsecsElapsed() / 1000;
        t.restart();
        // A repeated call is expected to find the database up to date; a failure here ends the run
        // with code 1.
        if (!PreparaBancoDeDados(db)) {
            std::fprintf(stderr, "the preparation of an up-to-date database failed\n");
            return 1;
        }
        abertura << t.nsecsElapsed() / 1000;
        referencia << cargaDireta(db, municipios);
        t.restart();
        GravaSenha(QStringLiteral("1"));
        senha << t.nsecsElapsed() / 1000;
        motor.removeBanco(db, nome);
    }
    // Each ratio divides by the median reference; qMax with 1 avoids dividing by zero when the
    // reference rounds to 0 µs.
    const qint64 ref = mediana(referencia);
    auto linha = [ref](const char *oque, qint64 valor) {
        std::printf("  %-58s %10s   carga direta: %9s   %7.2fx\n", oque, qPrintable(ms(valor)), qPrintable(ms(ref)),
                    double(valor) / double(qMax<qint64>(ref, 1)));
    };
    std::printf("%s, %d municípios, mediana de %d execuções\n", motor.sqlite ? "SQLite" : "PostgreSQL",
                int(municipios.size()), repeticoes);
    linha("banco novo (modelo, carga inicial, municípios, cadeias)", mediana(novo));
    linha("abertura de um banco já atualizado", mediana(abertura));
    std::printf("  %-58s %10s   (dentro do banco novo)\n", "hash Argon2id da senha inicial", qPrintable(ms(mediana(senha))));
    return 0;
}
