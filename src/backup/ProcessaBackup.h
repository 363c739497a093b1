#pragma once
#include "ContainerQvx.h"
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// The backup's work without widgets: the chosen database prepared and read, the engine's
// copy, the container, the alternative copy, the time of the last backup; and the way
// back, a container restored into a new database.
namespace ProcessaBackup {

// What the window shows while the work goes on; each may be empty.
struct Avisos
{
    std::function<void(const QString &)> status;
    ContainerQvx::Progresso progresso;
    std::function<void()> vivo;   // keeps the window painted
};

// The backup values of the chosen database, read on the screen's connection to it.
struct DadosBanco
{
    bool temParametros = false;   // the database has the system's Parametros table
    QString diretorio;            // DiretorioBackup, ending with "/"
    QDateTime ultimoBkp;          // invalid when never
};

// The database change of the backup screen: on the connection to the chosen database
// the backup columns are made sure of, a Parametros row is made when there is none (with
// the default folder), the folder is made to end with "/", and the values are read. When
// the chosen database is the one in use (emUso), this installation's folder of the
// support FTP server is recorded (scrambled). A database without Parametros keeps the
// default folder and no last backup.
DadosBanco PreparaBanco(const QSqlDatabase &db, bool emUso, const QString &tela = QString());

// Records the time of the backup reminder (UltimoAvisoBackup = now): the periodic check
// opens the screen again only 30 minutes after it. A failure is logged, not shown.
bool RegistraAviso(const QSqlDatabase &db, const QString &tela = QString());

// This installation's folder under the support FTP server's backup folder ("/" + the
// installation's identifier), so that installations never write over each other.
QString PastaFtpInstalacao();

struct Pedido
{
    QSqlDatabase db;             // the screen's connection to the chosen database
    QString pasta;               // the backup folder (DiretorioBackup)
    QString nomeBanco;           // D of the file names
    bool comDataHora = false;    // "Colocar data e hora no nome do arquivo."
    QDateTime momento;           // the moment the suffix is computed from
    QString pastaAlternativa;    // empty: no alternative copy
    QString tela;
};

struct Resultado
{
    QString erro;          // empty when it worked
    QString container;     // the compressed backup
    QString alternativo;   // its alternative copy, when asked for
    bool Ok() const { return erro.isEmpty(); }
};

// The names of a backup of the chosen database, as the screen shows them.
QString NomeContainer(const Pedido &p);
QString NomeBak(const Pedido &p);

// The engine's copy written as the ".bak" file, compressed into the container (the
// ".bak" removed only once the container is complete), copied to the alternative folder,
// and the time of the last backup recorded in the chosen database. Long work: the
// connection's time limits are lifted while it runs.
Resultado Executa(const Pedido &p, const Avisos &avisos = {});

// Reads and checks the container, restores its one file into the new database (SQLite
// file, PostgreSQL database on the connection's server) and has the engine check it.
// An existing target is refused; on any failure nothing of the target and no extracted
// file stays. An empty text on success.
QString Restaura(const QSqlDatabase &db, const QString &container, const QString &alvo, const Avisos &avisos = {});

} // namespace ProcessaBackup
