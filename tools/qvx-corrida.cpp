// Two workstations racing to save the same CNPJ, CPF, city and login name, on SQLite and
// on PostgreSQL; prints, for each kind, the saves, the duplicates refused, the other
// refusals, the retries and the rows stored beyond one per value (which must be 0).
//
//   qvx-corrida [races]                     (200 races of each kind by default)
//   qvx-corrida 50 --engine SQLite          (SQLite, PostgreSQL or both)
//   qvx-corrida --without-indexes           (the checks inside the save's unit alone)
//
// In each race both saves pass the screen's own checks before either goes on into its
// unit of work, so the early duplicate checks cannot decide it.
//
// SQLite runs on a file in a temporary folder. PostgreSQL runs on the server named by
// PGHOST / PGPORT / PGUSER / PGPASSWORD when PGHOST is set (a throw-away database is
// created and dropped there), otherwise on a throw-away cluster started and removed
// with tests/support/pg_cluster.sh. Each workstation is this program started again with
// its own connection. Never run by the test suite.
#include "CorridaCadastros.h"
#include "DefinicoesTabelas.h"
#include "Dialeto.h"
#include "OperacoesEsquema.h"
#include "Mensagens.h"
#include "PreparaBanco.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>

namespace {

void escreve(const QString &linha) { std::printf("%s\n", linha.toLocal8Bit().constData()); std::fflush(stdout); }

// The start-up's messages, kept quiet and shown only when the preparation fails.
class Silencioso : public Mensageiro
{
public:
    bool Mostra(Tipo, const QString &, const QString &texto) override
    {
        textos << texto;
        return true;
    }
    QStringList textos;
};

bool semIndices = false;

bool corre(const QString &rotulo, const Corrida::Destino &destino, int corridas)
{
    escreve(QString());
    escreve(rotulo);
    Silencioso silencioso;
    InstalaMensageiro(&silencioso);
    bool ok = false;
    {
        QSqlDatabase db = destino.Abre(QStringLiteral("coordenador"));
        if (!db.isOpen()) {
            escreve(QStringLiteral("  cannot connect: ") + db.lastError().text());
        } else if (!PreparaBancoDeDados(db)) {
            escreve(QStringLiteral("  the database could not be prepared: ") + silencioso.textos.join(QStringLiteral(" | ")));
        } else {
            if (semIndices) {
                // the checks inside the save's unit alone
                for (const char *t : {"Clientes", "Cidades", "Usuarios"})
                    for (const IndiceValores &i : DefinicaoDe(QLatin1String(t))->valores)
                        ExcluiIndice(QLatin1String(t), i.nome, db);
                escreve(QStringLiteral("  (without the unique indexes of typed values)"));
            }
            QElapsedTimer relogio;
            relogio.start();
            QMap<Corrida::Tipo, Corrida::Placar> placares;
            QString erro;
            if (!Corrida::Corre(QCoreApplication::applicationFilePath(), destino, db, 0, corridas, placares, &erro)) {
                escreve(QStringLiteral("  the race stopped: ") + erro);
            } else {
                ok = true;
                escreve(QStringLiteral("  %1 %2 %3 %4 %5 %6 %7")
                            .arg(QStringLiteral("kind"), -14)
                            .arg(QStringLiteral("races"), 6)
                            .arg(QStringLiteral("saves"), 6)
                            .arg(QStringLiteral("duplicates"), 10)
                            .arg(QStringLiteral("refusals"), 8)
                            .arg(QStringLiteral("retries"), 7)
                            .arg(QStringLiteral("extra rows"), 10));
                for (const Corrida::Tipo t : Corrida::Tipos()) {
                    const Corrida::Placar &p = placares[t];
                    escreve(QStringLiteral("  %1 %2 %3 %4 %5 %6 %7")
                                .arg(Corrida::NomeTipo(t), -14)
                                .arg(p.corridas, 6)
                                .arg(p.gravados, 6)
                                .arg(p.duplicados, 10)
                                .arg(p.recusas, 8)
                                .arg(p.repeticoes, 7)
                                .arg(p.linhasAMais, 10));
                    for (const QString &o : p.outras)
                        escreve(QStringLiteral("    other refusal: ") + o);
                    ok = ok && p.linhasAMais == 0 && p.gravados == p.corridas && p.duplicados == p.corridas;
                }
                escreve(QStringLiteral("  %1 s").arg(relogio.elapsed() / 1000.0, 0, 'f', 1));
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("coordenador"));
    InstalaMensageiro(nullptr);
    return ok;
}

// A throw-away database on a PostgreSQL server; dropped when the object goes.
class BancoPostgres
{
public:
    BancoPostgres(const QString &servidor, int porta, const QString &usuario)
    {
        destino.motor = Motor::PostgreSQL;
        destino.servidor = servidor;
        destino.porta = porta;
        destino.usuario = usuario;
        destino.banco = QStringLiteral("qvx_corrida_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        criado = administra(QStringLiteral("create database %1 template template0 encoding 'UTF8'").arg(destino.banco));
    }
    ~BancoPostgres()
    {
        if (criado)
            administra(QStringLiteral("drop database if exists %1 with (force)").arg(destino.banco));
    }
    Corrida::Destino destino;
    bool criado = false;

private:
    bool administra(const QString &sql)
    {
        bool ok = false;
        {
            Corrida::Destino adm = destino;
            adm.banco = QStringLiteral("postgres");
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("administracao"));
            db.setHostName(adm.servidor);
            db.setPort(adm.porta);
            db.setUserName(adm.usuario);
            db.setPassword(qEnvironmentVariable("PGPASSWORD"));
            db.setDatabaseName(adm.banco);
            if (db.open()) {
                QSqlQuery q(db);
                ok = q.exec(sql);
                if (!ok)
                    escreve(QStringLiteral("  ") + q.lastError().text());
            } else {
                escreve(QStringLiteral("  cannot connect: ") + db.lastError().text());
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("administracao"));
        return ok;
    }
};

bool correPostgres(int corridas)
{
    if (!qEnvironmentVariable("PGHOST").isEmpty()) {
        const QString servidor = qEnvironmentVariable("PGHOST");
        const int porta = qEnvironmentVariableIntValue("PGPORT") > 0 ? qEnvironmentVariableIntValue("PGPORT") : 5432;
        const QString usuario = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
        BancoPostgres banco(servidor, porta, usuario);
        return banco.criado
               && corre(QStringLiteral("PostgreSQL (%1:%2, database %3)").arg(servidor).arg(porta).arg(banco.destino.banco),
                        banco.destino, corridas);
    }
    const QString script = QStringLiteral(QVX_PG_CLUSTER);
    QTemporaryDir pasta;
    if (QProcess::execute(script, {QStringLiteral("start"), pasta.path()}) != 0) {
        escreve(QStringLiteral("\nPostgreSQL: the throw-away cluster did not start (") + script + QLatin1Char(')'));
        return false;
    }
    QFile f(pasta.filePath(QStringLiteral("port")));
    const int porta = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
    bool ok = false;
    {
        BancoPostgres banco(QStringLiteral("127.0.0.1"), porta, QStringLiteral("postgres"));
        ok = banco.criado
             && corre(QStringLiteral("PostgreSQL (throw-away cluster on 127.0.0.1:%1)").arg(porta), banco.destino,
                      corridas);
    }
    QProcess::execute(script, {QStringLiteral("stop"), pasta.path()});
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], Corrida::ArgumentoEstacao) == 0)
        return Corrida::Estacao(argc, argv);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qvx-corrida"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Two workstations saving the same CNPJ, CPF, city and login name at once."));
    p.addHelpOption();
    const QCommandLineOption motor(QStringLiteral("engine"), QStringLiteral("SQLite, PostgreSQL or both (default)."),
                                   QStringLiteral("name"), QStringLiteral("both"));
    const QCommandLineOption indices(QStringLiteral("without-indexes"),
                                     QStringLiteral("Drop the unique indexes of typed values first (the checks inside "
                                                    "the save's unit alone)."));
    p.addOptions({motor, indices});
    p.addPositionalArgument(QStringLiteral("races"), QStringLiteral("Races of each kind (default 200)."));
    p.process(app);
    const int corridas = p.positionalArguments().isEmpty() ? 200 : p.positionalArguments().first().toInt();
    if (corridas <= 0) {
        std::fprintf(stderr, "races must be a positive number\n");
        return 2;
    }
    const QString qual = p.value(motor).toLower();
    semIndices = p.isSet(indices);
    escreve(QStringLiteral("qvx-corrida: %1 races of each kind, two workstations (processes), each with its own connection")
                .arg(corridas));
    bool ok = true;
    if (qual == QLatin1String("both") || qual == QLatin1String("sqlite")) {
        QTemporaryDir pasta;
        Corrida::Destino d;
        d.motor = Motor::SQLite;
        d.banco = pasta.filePath(QStringLiteral("corrida.db"));
        ok = corre(QStringLiteral("SQLite (%1)").arg(d.banco), d, corridas) && ok;
    }
    if (qual == QLatin1String("both") || qual == QLatin1String("postgresql"))
        ok = correPostgres(corridas) && ok;
    return ok ? 0 : 1;
}
