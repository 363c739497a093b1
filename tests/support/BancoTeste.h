#pragma once
#include "ConfigConexao.h"
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A fresh, empty database of the engine named by QVX_TESTE_MOTOR ("SQLite" by default,
// or "PostgreSQL" on the cluster of pg_cluster.sh). Dropped when the object goes.
class BancoTeste
{
public:
    explicit BancoTeste(const QString &nomeConexao = QStringLiteral("teste"));
    ~BancoTeste();

    static Motor MotorEmTeste();
    static QString NomeMotor();
    bool Valido() const { return db.isOpen(); }
    QSqlDatabase db;

    // A configuration that reaches this same database (for connection tests).
    ConfigConexao Config() const;
    // Opens a second connection on the same database (two workstations).
    QSqlDatabase SegundaConexao(const QString &nome) const;
    // Port of the test cluster (PostgreSQL), 0 otherwise.
    static int PortaPostgres();
    // The cluster's own role: not a superuser, logs in with its password over TCP
    // (scram-sha-256), as a clinic's role does on a real server.
    static QString PapelClinica();
    static QString SenhaPapelClinica();
    // A configuration that reaches this database as that role.
    ConfigConexao ConfigPapelClinica() const;
    // The database's name (PostgreSQL) or file (SQLite).
    QString NomeBanco() const { return nomeBanco; }
    // A name no other test of the cluster uses (roles and databases are cluster-wide).
    static QString NomeUnico(const QString &prefixo);

private:
    QString nomeConexao;
    QString nomeBanco;
    std::unique_ptr<QTemporaryDir> pasta;
};
