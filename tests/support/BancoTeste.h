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

private:
    QString nomeConexao;
    QString nomeBanco;
    std::unique_ptr<QTemporaryDir> pasta;
};
