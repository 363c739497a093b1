// bench_backup: the backup and its restore on a large clinic, each beside the engine's
// own tool doing the same copy.
//
// A database made by PreparaBancoDeDados receives 200,000 patients and 5,000 companies
// (GeradorClinica). The program's backup (ProcessaBackup::Executa: the engine's online
// copy, then the ".qvx" container) and restore (ProcessaBackup::Restaura: the container
// read and checked, the copy restored into a new database and checked by the engine)
// are timed beside "sqlite3 .backup" / "sqlite3 .restore" on SQLite and "pg_dump -Fc" /
// "createdb + pg_restore" on PostgreSQL. Medians of several runs.
//
//   bench_backup --motor SQLite|PostgreSQL [--porta N] [--repeticoes N] [--pacientes N]
#include "ApoioBench.h"
#include "CopiaBanco.h"
#include "Dialeto.h"
#include "GeradorClinica.h"
#include "Mensagens.h"
#include "PreparaBanco.h"
#include "ProcessaBackup.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>

namespace {

// Both are set once in main from the options, before any connection or tool is started; conecta
// and ferramenta read them.
bool sqlite = true;
int porta = 0;

// Registers each connection under its own name, so adm and programa can coexist. A failure to open
// ends the process with code 2 through aborta.
QSqlDatabase conecta(const QString &conexao, const QString &banco)
{
    QSqlDatabase c = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), conexao);
    c.setDatabaseName(banco);
    if (!sqlite) {
        c.setHostName(QStringLiteral("127.0.0.1"));
        c.setPort(porta);
        c.setUserName(QStringLiteral("postgres"));
    }
    if (!c.open())
        aborta(QStringLiteral("open ") + banco, c.lastError().text());
    return c;
}

void executa(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        aborta(sql, q.lastError().text());
}

// An outside program (the engine's own tool), its time in microseconds.
qint64 ferramenta(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    // PostgreSQL's tools read host, port and user from these variables, so only the database name
    // goes on their command lines. The variables are set for sqlite3 too.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), QStringLiteral("127.0.0.1"));
    env.insert(QStringLiteral("PGPORT"), QString::number(porta));
    env.insert(QStringLiteral("PGUSER"), QStringLiteral("postgres"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    // The measured time includes starting the process.
    t.start();
    p.start(programa, argumentos);
    // Waits with no time limit. A crash or a non-zero exit code ends the benchmark with the tool's
    // stderr as the reason.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        aborta(programa, QString::fromLocal8Bit(p.readAllStandardError()));
    return t.nsecsElapsed() / 1000;
}

// Converts bytes to units of 1,048,576 with one decimal: 5242880 gives "5.0 MB".
QString mb(qint64 b) { return QStringLiteral("%1 MB").arg(b / 1048576.0, 0, 'f', 1); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    // Three runs by default; each run does a full backup and restore with both the program and the
    // tool.
    DeclaraOpcoes(p, 3);
    p.addOption({QStringLiteral("pacientes"), QStringLiteral("patients generated"), QStringLiteral("n"), QStringLiteral("200000")});
    p.process(app);
    const OpcoesBench o = LeOpcoes(p);
    sqlite = o.sqlite;
    porta = o.porta;
    const int repeticoes = o.repeticoes;
    OpcoesGerador opcoes;
    // A negative count becomes 0; the number of companies keeps its default.
    opcoes.pacientes = qMax(0, p.value(QStringLiteral("pacientes")).toInt());
    // A default Calado prints nothing and answers false to any question the backup code asks.
    Calado calado;
    InstalaMensageiro(&calado);

    // Holds the SQLite file and the per-run folders. It and everything inside are removed when
    // pasta goes out of scope.
    QTemporaryDir pasta;
    QString nome;
    QSqlDatabase adm;
    if (sqlite) {
        nome = pasta.filePath(QStringLiteral("clinica.db"));
    } else {
        // A fresh name every time, qvx_bkp_ plus 12 hex digits of a UUID, so a run never reuses an
        // old database. The adm connection to the postgres database creates it.
        nome = QStringLiteral("qvx_bkp_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        adm = conecta(QStringLiteral("adm"), QStringLiteral("postgres"));
        // Using template0 with UTF8 gives an empty database, regardless of template1's contents
        // and encoding.
        executa(adm, QStringLiteral("create database %1 template template0 encoding 'UTF8'").arg(nome));
    }
    QSqlDatabase db = conecta(QStringLiteral("programa"), nome);
    // Runs the dialect's connection setup before the schema and the rows are made.
    if (!Dialeto::Para(db).PreparaConexao(db))
        aborta(QStringLiteral("PreparaConexao"), db.lastError().text());
    if (!PreparaBancoDeDados(db))
        aborta(QStringLiteral("PreparaBancoDeDados"), QStringLiteral("the preparation of a new database failed"));
    QString erro;
    if (!GeraClinica(db, opcoes, &erro))
        aborta(QStringLiteral("GeraClinica"), erro);
    // Gathers PostgreSQL's planner statistics after the bulk load, before anything is timed.
    if (!sqlite)
        executa(db, QStringLiteral("analyze"));
    const QString programaSqlite = QStringLiteral("sqlite3");
    const QString pgDump = CopiaBanco::ProgramaPostgres(QStringLiteral("pg_dump"));
    const QString pgRestore = CopiaBanco::ProgramaPostgres(QStringLiteral("pg_restore"));
    const QString createdb = CopiaBanco::ProgramaPostgres(QStringLiteral("createdb"));
    const QString dropdb = CopiaBanco::ProgramaPostgres(QStringLiteral("dropdb"));

    QList<qint64> nossoBackup, nossaCopia, ferramentaBackup, nossaRestauracao, ferramentaRestauracao;
    qint64 tamanhoCopia = 0, tamanhoContainer = 0;
    // Each run works in its own folder (r0, r1, ...) and removes it at the end, so the disk holds
    // only one run's files.
    for (int i = 0; i < repeticoes; ++i) {
        const QString dir = pasta.filePath(QStringLiteral("r%1").arg(i));
        QDir().mkpath(dir);
        ProcessaBackup::Pedido pedido;
        pedido.db = db;
        pedido.pasta = dir + QLatin1Char('/');
        pedido.nomeBanco = QStringLiteral("clinica");
        QElapsedTimer t;
        t.start();
        const ProcessaBackup::Resultado r = ProcessaBackup::Executa(pedido);
        // The time is stored before the result is checked; a failure aborts anyway.
        nossoBackup << t.nsecsElapsed() / 1000;
        if (!r.Ok())
            aborta(QStringLiteral("ProcessaBackup::Executa"), r.erro);
        // Only the sizes from the last run are printed.
        tamanhoContainer = QFileInfo(r.container).size();

        // the engine's copy alone, as the program makes it (no container)
        t.restart();
        const QString soCopia = dir + QStringLiteral("/copia.bak");
        // Copia returns an empty string on success and the reason otherwise.
        erro = CopiaBanco::Copia(db, soCopia);
        nossaCopia << t.nsecsElapsed() / 1000;
        if (!erro.isEmpty())
            aborta(QStringLiteral("CopiaBanco::Copia"), erro);
        // The bare copy is only timed, then deleted at once.
        QFile::remove(soCopia);

        const QString copia = dir + QStringLiteral("/ferramenta.bak");
        if (sqlite)
            ferramentaBackup << ferramenta(programaSqlite, {nome, QStringLiteral(".backup '%1'").arg(copia)});
        else
            ferramentaBackup << ferramenta(pgDump, {QStringLiteral("--format=custom"), QStringLiteral("--file=") + copia, nome});
        tamanhoCopia = QFileInfo(copia).size();

        // For SQLite the program restores into a file. For PostgreSQL it restores into a new
        // database named after the source plus _r and the run number.
        const QString alvo = sqlite ? dir + QStringLiteral("/restaurado.db") : nome + QStringLiteral("_r%1").arg(i);
        t.restart();
        erro = ProcessaBackup::Restaura(db, r.container, alvo);
        nossaRestauracao << t.nsecsElapsed() / 1000;
        if (!erro.isEmpty())
            aborta(QStringLiteral("ProcessaBackup::Restaura"), erro);

        if (sqlite) {
            ferramentaRestauracao << ferramenta(programaSqlite, {dir + QStringLiteral("/ferramenta.db"),
                                                                 QStringLiteral(".restore '%1'").arg(copia)});
        } else {
            const QString alvo2 = nome + QStringLiteral("_f%1").arg(i);
            // The tool's restore is timed as two processes, database creation and pg_restore, with
            // their times added together.
            ferramentaRestauracao << ferramenta(createdb, {alvo2})
                                         + ferramenta(pgRestore, {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                                                                  QStringLiteral("--exit-on-error"),
                                                                  QStringLiteral("--single-transaction"),
                                                                  QStringLiteral("--dbname=") + alvo2, copia});
            // Both restored databases are dropped so they do not pile up on the server across
            // runs; the source database stays.
            ferramenta(dropdb, {alvo2});
            ferramenta(dropdb, {alvo});
        }
        QDir(dir).removeRecursively();
    }

    // Medians of each list. With an even count, mediana takes the upper of the two middle values.
    const qint64 nb = mediana(nossoBackup), nc = mediana(nossaCopia), fb = mediana(ferramentaBackup);
    const qint64 nr = mediana(nossaRestauracao), fr = mediana(ferramentaRestauracao);
    std::printf("%s: backup and restore of %d patients and %d companies; median of %d runs\n",
                sqlite ? "SQLite" : "PostgreSQL", opcoes.pacientes, opcoes.empresas, repeticoes);
    // Prints the container size as a share of the tool's copy: a 40 MB copy and a 10 MB container
    // print 25%. It prints 0% when the copy size is 0.
    std::printf("  engine's copy %s, container %s (%.0f%%)\n", qPrintable(mb(tamanhoCopia)), qPrintable(mb(tamanhoContainer)),
                tamanhoCopia > 0 ? 100.0 * tamanhoContainer / tamanhoCopia : 0.0);
    const char *ferrB = sqlite ? "sqlite3 .backup" : "pg_dump -Fc";
    const char *ferrR = sqlite ? "sqlite3 .restore" : "createdb + pg_restore";
    // Each ratio is the program's time over the tool's time, so 1.50 means the program took half
    // as long again. It prints 0.00 when the tool's median is 0.
    std::printf("  %-52s %12s   %-24s %12s   ratio %.2f\n", "backup (copy + .qvx container)", qPrintable(ms(nb)), ferrB,
                qPrintable(ms(fb)), fb > 0 ? double(nb) / fb : 0.0);
    std::printf("  %-52s %12s   %-24s %12s   ratio %.2f\n", "the engine's copy alone (no container)", qPrintable(ms(nc)),
                ferrB, qPrintable(ms(fb)), fb > 0 ? double(nc) / fb : 0.0);
    std::printf("  %-52s %12s   %-24s %12s   ratio %.2f\n", "restore (container checked + restore + engine check)",
                qPrintable(ms(nr)), ferrR, qPrintable(ms(fr)), fr > 0 ? double(nr) / fr : 0.0);

    // Closes and releases the handle first, because Qt's removeDatabase expects no QSqlDatabase
    // object still holding that connection.
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("programa"));
    if (!sqlite) {
        // WITH (FORCE) ends any session still on the database before dropping it. The statement's
        // result is not checked.
        QSqlQuery(adm).exec(QStringLiteral("drop database if exists %1 with (force)").arg(nome));
        adm.close();
    }
    return 0;
}
