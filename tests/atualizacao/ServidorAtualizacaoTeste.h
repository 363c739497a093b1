/*
 * Creates a fresh database on the test cluster as the postgres superuser, builds the two tables
 * the update check reads, grants read access on them to the clinic's password role and points the
 * ServidorAtualizacao settings at it; the destructor drops the database again. It uses two named
 * Qt connections: "atu_adm" on the postgres database, only around create and drop, and "atu_dono"
 * on the new database for the object's whole life. Publica then seeds product 55's rows through
 * that owner connection.
 */
#pragma once
#include "BancoTeste.h"
#include "Configuracoes.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTest>

// A throw-away update server on the test cluster: a database with Sistemas and
// SistemasVersoes, read by the cluster's password role (not a superuser) as the
// program's update user. The installation's settings point at it while it lives.
class ServidorAtualizacaoTeste
{
public:
    ServidorAtualizacaoTeste()
        : nome(BancoTeste::NomeUnico(QStringLiteral("qvx_atu_")))
    {
        {
            // The inner block lets the adm handle go out of scope before removeDatabase, so no
            // QSqlDatabase copy still refers to the connection when it is removed.
            QSqlDatabase adm = abre(QStringLiteral("postgres"), QStringLiteral("atu_adm"));
            // The database takes the unique name from NomeUnico, and PostgreSQL accepts an
            // explicit encoding that differs from the template's only when the template is
            // template0.
            Executa(adm, QStringLiteral("create database %1 template template0 encoding 'UTF8'").arg(nome));
            adm.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("atu_adm"));
        // This owner connection stays open until the destructor; Valido reports on it.
        db = abre(nome, QStringLiteral("atu_dono"));
        // Sistemas holds one current version per product (keyed by SisCod); SistemasVersoes holds
        // the file name and 64-character hex SHA-256 per product and version.
        Executa(db, QStringLiteral("create table Sistemas (SisCod int primary key, SisVersao varchar(20), "
                                   "SisCaminhoFTP varchar(200))"));
        Executa(db, QStringLiteral("create table SistemasVersoes (SisCod int, SisVersao varchar(20), "
                                   "SisExeNome varchar(200), SisExeSha256 varchar(64), primary key (SisCod, SisVersao))"));
        // Only select is granted, so a test can revoke it later and make the program's query fail
        // while its login still succeeds.
        Executa(db, QStringLiteral("grant select on Sistemas, SistemasVersoes to %1").arg(BancoTeste::PapelClinica()));
        // These substitutions override the installation's settings until
        // Configuracoes::LimpaSubstituicoes; the address and port are the same cluster's.
        Configuracoes::Substitui(QStringLiteral("ServidorAtualizacao/Endereco"), QStringLiteral("127.0.0.1"));
        Configuracoes::Substitui(QStringLiteral("ServidorAtualizacao/Porta"), QString::number(BancoTeste::PortaPostgres()));
        Configuracoes::Substitui(QStringLiteral("ServidorAtualizacao/Banco"), nome);
        Configuracoes::Substitui(QStringLiteral("ServidorAtualizacao/Usuario"), BancoTeste::PapelClinica());
        Configuracoes::Substitui(QStringLiteral("ServidorAtualizacao/Senha"), BancoTeste::SenhaPapelClinica());
        Configuracoes::Substitui(QStringLiteral("ServidorAtualizacao/ModoSsl"), QStringLiteral("prefer"));
    }
    ~ServidorAtualizacaoTeste()
    {
        // Closing and releasing the handle first leaves no reference to "atu_dono" when it is
        // removed.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("atu_dono"));
        {
            QSqlDatabase adm = abre(QStringLiteral("postgres"), QStringLiteral("atu_adm"));
            // "with (force)" ends any other session still attached to the database; the result is
            // ignored so teardown carries on regardless.
            QSqlQuery(adm).exec(QStringLiteral("drop database if exists %1 with (force)").arg(nome));
            adm.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("atu_adm"));
    }

    bool Valido() const { return db.isOpen(); }

    // The published version of product 55 and, when 'arquivo' is given, its file.
    bool Publica(const QString &versao, const QString &pastaFtp, const QString &arquivo = QString(),
                 const QString &sha256 = QString())
    {
        // On a conflict the row is replaced, so repeated calls leave a single current version for
        // product 55.
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into Sistemas (SisCod, SisVersao, SisCaminhoFTP) values (55, ?, ?) "
                                 "on conflict (SisCod) do update set SisVersao = excluded.SisVersao, "
                                 "SisCaminhoFTP = excluded.SisCaminhoFTP"));
        q.addBindValue(versao);
        q.addBindValue(pastaFtp);
        if (!q.exec())
            return falha(q);
        // With no file name only Sistemas is written, which is how a test models "no file
        // published".
        if (arquivo.isEmpty())
            return true;
        // A plain insert: publishing the same version's file twice fails on the primary key, and
        // the function returns false after a warning.
        q.prepare(QStringLiteral("insert into SistemasVersoes (SisCod, SisVersao, SisExeNome, SisExeSha256) "
                                 "values (55, ?, ?, ?)"));
        q.addBindValue(versao);
        q.addBindValue(arquivo);
        q.addBindValue(sha256);
        // falha always returns false, so the expression yields exec's success and logs only on
        // failure.
        return q.exec() || falha(q);
    }

    static bool Executa(const QSqlDatabase &d, const QString &sql)
    {
        QSqlQuery q(d);
        return q.exec(sql) || falha(q);
    }

    QString nome;
    QSqlDatabase db;   // the owner's connection (superuser), for the fixture only

private:
    static bool falha(const QSqlQuery &q)
    {
        qWarning() << "update server fixture:" << q.lastError().text();
        return false;
    }
    // as the cluster's superuser (trusted on the cluster's local logins)
    static QSqlDatabase abre(const QString &banco, const QString &conexao)
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conexao);
        d.setHostName(QStringLiteral("127.0.0.1"));
        d.setPort(BancoTeste::PortaPostgres());
        d.setUserName(QStringLiteral("postgres"));
        d.setDatabaseName(banco);
        // A failed open only warns; callers see it through Valido or a failing Executa.
        if (!d.open())
            qWarning() << "cannot open" << banco << d.lastError().text();
        return d;
    }
};
