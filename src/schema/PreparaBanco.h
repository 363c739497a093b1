#pragma once
#include "AtualizaBandoDados.h"
#include <QSqlDatabase>
#include <QString>

// The database side of the start-up, after the connection is open:
//   1. the functions of this connection (RegistraFuncoesBanco);
//   2. the template of a new database (error log included), when it has no
//      Parametros table yet;
//   3. VerificaInstalacaoTeste;
//   4. VerificaVersao("Abertura") (may end the start-up);
//   5. AtualizaTabelas, then AtualizaTabelasVestalia, serialised between workstations;
//   6. Parametros::CarregaParametros, Parametros::CarregaTiposExames, LimpaAreaTroca.
// False when the start-up must end (Sistema::FalhaAbertura is set). 'sufixoTitulo'
// receives the text the window caption gets after the test-installation check.
bool PreparaBancoDeDados(const QSqlDatabase &db, const ProgressoPreparacao &progresso = {},
                         QString *sufixoTitulo = nullptr);

// The template of a new database: every shared table in its final shape, with keys
// and unique indexes, created in one transaction when Parametros does not exist.
// True when there was nothing to do.
bool CriaModelo(const QSqlDatabase &db, const ProgressoPreparacao &progresso = {});
