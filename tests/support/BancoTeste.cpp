/*
 * Gives each test its own database: a file in a temporary folder for SQLite, or a uniquely named
 * database on the local PostgreSQL cluster, created and dropped through a separate admin
 * connection to the "postgres" database. The cluster's port, role and role password are read from
 * one-line files in the folder named by QVX_PG_DIR. Config and ConfigPapelClinica describe the
 * same database for code that opens its own connection. SegundaConexao names its connections after
 * the main one plus "#", which is how the destructor finds and removes them all before a
 * PostgreSQL database is dropped.
 */
#include "BancoTeste.h"
#include "Dialeto.h"
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

namespace {

QString pastaCluster() { return qEnvironmentVariable("QVX_PG_DIR"); }

QSqlDatabase abrePostgres(const QString &nomeConexao, const QString &banco)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nomeConexao);
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(BancoTeste::PortaPostgres());
    db.setUserName(QStringLiteral("postgres"));
    db.setDatabaseName(banco);
    if (!db.open())
        qWarning() << "cannot open the test database" << banco << db.lastError().text();
    return db;
}

} // namespace

Motor BancoTeste::MotorEmTeste()
{
    Motor m = Motor::SQLite;
    // m starts as SQLite, the same engine the variable's default names.
    MotorDoProvedor(qEnvironmentVariable("QVX_TESTE_MOTOR", QStringLiteral("SQLite")), m);
    return m;
}

QString BancoTeste::NomeMotor() { return Dialeto::Do(MotorEmTeste()).Nome(); }

int BancoTeste::PortaPostgres()
{
    QFile f(pastaCluster() + QStringLiteral("/port"));
    // Port 0 when the file cannot be opened; toInt below also gives 0 for text that is not a
    // number.
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().trimmed().toInt();
}

namespace {
QString linhaDoCluster(const char *arquivo)
{
    QFile f(pastaCluster() + QLatin1Char('/') + QLatin1String(arquivo));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}
} // namespace

QString BancoTeste::PapelClinica() { return linhaDoCluster("role"); }
QString BancoTeste::SenhaPapelClinica() { return linhaDoCluster("role_password"); }

QString BancoTeste::NomeUnico(const QString &prefixo)
{
    // Id128 is the UUID's 32 hex digits with no braces or dashes, and the first 16 are kept, so
    // "qvx_" gives a 20-character name starting with a letter, usable unquoted in create database.
    return prefixo + QUuid::createUuid().toString(QUuid::Id128).left(16);
}

ConfigConexao BancoTeste::ConfigPapelClinica() const
{
    ConfigConexao c = Config();
    c.usuario = PapelClinica();
    c.senha = SenhaPapelClinica();
    return c;
}

BancoTeste::BancoTeste(const QString &nome)
    : nomeConexao(nome)
{
    if (MotorEmTeste() == Motor::SQLite) {
        pasta = std::make_unique<QTemporaryDir>();
        nomeBanco = pasta->filePath(QStringLiteral("teste.db"));
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeConexao);
        db.setDatabaseName(nomeBanco);
        // Waits up to 10 s on a lock, so a second connection on the same file (SegundaConexao)
        // waits instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        db.open();
    } else {
        nomeBanco = NomeUnico(QStringLiteral("qvx_"));
        {
            QSqlDatabase adm = abrePostgres(nomeConexao + QStringLiteral("_adm"), QStringLiteral("postgres"));
            QSqlQuery q(adm);
            if (!q.exec(QStringLiteral("create database %1 template template0 encoding 'UTF8'").arg(nomeBanco)))
                qWarning() << "cannot create the test database" << q.lastError().text();
            adm.close();
        }
        QSqlDatabase::removeDatabase(nomeConexao + QStringLiteral("_adm"));
        db = abrePostgres(nomeConexao, nomeBanco);
    }
    if (db.isOpen() && !Dialeto::Para(db).PreparaConexao(db))
        qWarning() << "cannot prepare the test connection";
}

BancoTeste::~BancoTeste()
{
    // Names are taken before closing, and the main handle is then emptied so no local copy still
    // refers to the connection when it is removed.
    const QStringList conexoes = QSqlDatabase::connectionNames();
    db.close();
    db = QSqlDatabase();
    // Removes the main connection and every one SegundaConexao opened.
    for (const QString &c : conexoes)
        if (c == nomeConexao || c.startsWith(nomeConexao + QLatin1Char('#'))) {
            QSqlDatabase::database(c, false).close();
            QSqlDatabase::removeDatabase(c);
        }
    if (MotorEmTeste() == Motor::PostgreSQL) {
        {
            QSqlDatabase adm = abrePostgres(nomeConexao + QStringLiteral("_adm"), QStringLiteral("postgres"));
            QSqlQuery q(adm);
            // with (force) ends any other session still attached, so the drop is not blocked by
            // it.
            q.exec(QStringLiteral("drop database if exists %1 with (force)").arg(nomeBanco));
            adm.close();
        }
        QSqlDatabase::removeDatabase(nomeConexao + QStringLiteral("_adm"));
    }
}

ConfigConexao BancoTeste::Config() const
{
    ConfigConexao c;
    c.motor = MotorEmTeste();
    c.provedor = NomeMotor();
    if (c.motor == Motor::SQLite) {
        c.banco = nomeBanco;
    } else {
        c.servidorPrimario = QStringLiteral("127.0.0.1");
        // For port 5433 this gives ",5433".
        c.portaPrimaria = QStringLiteral(",%1").arg(PortaPostgres());
        c.banco = nomeBanco;
        c.usuario = QStringLiteral("postgres");
        c.senha = QStringLiteral("x");
    }
    return c;
}

QSqlDatabase BancoTeste::SegundaConexao(const QString &nome) const
{
    const QString n = nomeConexao + QLatin1Char('#') + nome;
    QSqlDatabase d;
    if (MotorEmTeste() == Motor::SQLite) {
        d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), n);
        d.setDatabaseName(nomeBanco);
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        d.open();
    } else {
        d = abrePostgres(n, nomeBanco);
    }
    if (d.isOpen())
        Dialeto::Para(d).PreparaConexao(d);
    return d;
}
