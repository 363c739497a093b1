#pragma once
#include "ConfigConexao.h"
#include "Transacao.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// A connection whose server went away (stopped, restarted, unreachable, or cut by the
// statement watch) is told once and opened again by the next action.
//
// - The failure that finds the connection gone marks it lost. While it is lost, the
//   other failures of the same action (and of the same unit of work) add no message;
//   their error-log rows are kept in memory and written once the connection is back.
// - An action ends when control is back in the event loop with no message on the
//   screen. The first statement of a later action, outside any unit of work, opens the
//   connection again (the final attempt of the connection plan: its server and port,
//   its probe and its final connection) and then runs. A statement of a unit that was
//   lost is never run again by itself: the unit fails and the person repeats the work
//   ("Gravar" saves the record still on the screen).

enum class TipoFalhaSql {
    Comum,
    ConexaoPerdida,     // the server went away
    TempoEsgotado,      // the statement limit ran out (the server's cancel, or the watch)
    BloqueioEsgotado,   // another session held a lock beyond the lock wait limit
    UnidadeAbortada,    // PostgreSQL: a statement after another failed in the same unit
};

// Classifies a failed statement of 'db' and marks the connection lost when it is.
TipoFalhaSql ClassificaFalhaSql(const QSqlDatabase &db, const QSqlError &erro);

// The connection plan a connection re-opens with (PassoConexao gives the program's);
// a connection without one is re-opened with its own parameters.
void RegistraReconexao(const QString &nomeConexao, const ConfigConexao &cfg);
void EsqueceReconexao(const QString &nomeConexao);

bool ConexaoPerdida(const QSqlDatabase &db);
// Called before a statement: when no unit of work is open on the connection and an
// earlier action has ended, opens a lost connection again (and prepares its session),
// then writes the error-log rows kept meanwhile. False while the connection stays lost.
bool RetomaConexao(const QSqlDatabase &db);
// True for the first failure of a lost connection in an action: the one to tell.
bool AvisaPerda(const QSqlDatabase &db);
// Keeps an error-log row until it can be written: the connection is back, or (a SQLite
// file another workstation held) the next action.
void GuardaRegistroPerdido(const QSqlDatabase &db, const Transacao::ErroPendente &registro);

QString MensagemConexaoPerdida(const QSqlDatabase &db);
QString MensagemTempoEsgotado(int segundos);
QString MensagemBloqueioEsgotado(int segundos);
