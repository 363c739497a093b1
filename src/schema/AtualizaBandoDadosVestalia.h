#pragma once
#include "AtualizaBandoDados.h"
#include "MotorAtualizacao.h"
#include <QList>
#include <QSqlDatabase>

// The edition chain: creates and evolves the clinic tables (exam types, attendances,
// medical agenda, price tables, closings) and installs the clinic's function. Its
// stamp is ParametrosVestalia.UltimaAtualizacaoVestalia; its row is created again
// (stamp "01/01/1990") when missing. A failure writes "ERRO" into
// ParametrosVestalia.UltimaVersaoVestalia (its failure mark; nothing reads it, and a
// later successful run puts back "1").

// The edition steps in the order they are applied; the element without a date
// re-installs F_ConsltasExamesDescricoes at every start.
const QList<Passo> &PassosEdicao();

// First row of ParametrosVestalia: version "1", stamp "01/01/1990".
bool Cad_BancoDeDadosNovo_Vestalia(const QSqlDatabase &db);

bool AtualizaTabelasVestalia(const QSqlDatabase &db, const ProgressoPreparacao &progresso = {});
bool AtualizaTabelasVestalia(const QSqlDatabase &db, const QList<Passo> &passos,
                             const ProgressoPreparacao &progresso = {});
