#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// The engine's own copy of a live database and its way back, without widgets.
//
// SQLite: an online copy through SQLite's backup interface on the connection's own handle
// (consistent while other connections write; never a copy of the file in use), checked
// on the way back with "PRAGMA integrity_check". PostgreSQL: pg_dump in its custom
// format and pg_restore into a new database, both run by this workstation; the
// connection's server, port, user and database reach them through the environment and
// the password through a password file readable by its owner only, never on a command
// line.
namespace CopiaBanco {

// What keeps the window alive while the engine works (events processed); may be empty.
using Vivo = std::function<void()>;
using Progresso = std::function<void(qint64 feitos, qint64 total)>;

// An outside program as it was started (for the tests: no password among its arguments).
struct ComandoExterno
{
    QString programa;
    QStringList argumentos;
    QStringList ambiente;   // "NAME=value" of the variables set for it
};
QList<ComandoExterno> ComandosExecutados();
void EsqueceComandos();

// The engine's client program (pg_dump, pg_restore): on the PATH, else the newest
// /usr/lib/postgresql/<n>/bin; empty when missing.
QString ProgramaPostgres(const QString &nome);

// True when this workstation can copy the database itself: SQLite always; PostgreSQL
// when pg_dump is found.
bool FerramentasDisponiveis(const QSqlDatabase &db);

// The databases a backup may choose: PostgreSQL the server's databases (not the
// templates nor "postgres"), SQLite the file in use. False when the list cannot be read.
bool ListaBancos(const QSqlDatabase &db, QStringList &bancos, QString *erro = nullptr);
// The database of the connection (PostgreSQL its name, SQLite its file).
QString BancoAtual(const QSqlDatabase &db);
// True when the connection's engine keeps the database in a file (SQLite).
bool EmArquivo(const QSqlDatabase &db);

// Writes a copy of the connection's database into 'destino' (replaced when it exists).
// An empty text on success; otherwise why not, and no copy left.
QString Copia(const QSqlDatabase &db, const QString &destino, const Vivo &vivo = {}, const Progresso &progresso = {});

// The copy 'copia' (as Copia wrote it) restored into a new database: SQLite the file
// 'alvo', PostgreSQL the database 'alvo' on the connection's server. An existing target
// is refused; on any failure nothing of the target stays. An empty text on success.
QString Restaura(const QSqlDatabase &db, const QString &copia, const QString &alvo, const Vivo &vivo = {});

// Why the target cannot take a restore (exists, bad name, no folder); empty when it can.
QString ConfereAlvo(const QSqlDatabase &db, const QString &alvo);

} // namespace CopiaBanco
