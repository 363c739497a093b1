#pragma once
#include "MotorAtualizacao.h"
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// The core migration chain: brings the shared tables up to date, installs the
// general views and functions, and fills a database that has no parameter row yet.
// Its stamp is Parametros.UltimaAtualizacao; a failure writes "ERRO" into
// Parametros.UltimaVersao.

using ProgressoPreparacao = std::function<void(const QString &)>;

// The core steps, in the order they are applied.
const QList<Passo> &PassosNucleo();
// The FTP settings group: the five FTP columns of Parametros dropped, added again and
// filled with the scrambled installation settings (also the "restore the default FTP
// settings" of the transfer screens).
bool GrupoConfiguracoesFtp(const QSqlDatabase &db);
// Date of the catalog block (views and functions re-installed on older databases).
QString DataBlocoCatalogo();

// Runs the chain: true when the start-up may go on. A stamp that cannot be read (the
// query failed, or the row holds no date) ends the start-up and changes nothing;
// only a Parametros without any row is filled as a new database.
bool AtualizaTabelas(const QSqlDatabase &db, const ProgressoPreparacao &progresso = {});
// The same with another list of steps (tests of the mechanism).
bool AtualizaTabelas(const QSqlDatabase &db, const QList<Passo> &passos, const ProgressoPreparacao &progresso = {});
