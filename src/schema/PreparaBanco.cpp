/*
 * Runs the database side of start-up in a fixed order: the connection's functions, the template
 * when Parametros is missing, the test-installation and version checks, the migrations under the
 * schema lock, and then loading the cached parameters. CriaModelo first checks for Parametros
 * without the lock, so an existing database never waits. Only when the table is missing does it
 * check again under the lock and a transaction. Every failure in PreparaBancoDeDados goes through
 * falha, so Sistema::FalhaAbertura is set before false is returned.
 */
#include "PreparaBanco.h"
#include "AtualizaBandoDadosVestalia.h"
#include "DefinicoesTabelas.h"
#include "Dialeto.h"
#include "NFuncoesADO.h"
#include "ObjetosBanco.h"
#include "Parametros.h"
#include "Sessao.h"
#include "Sistema.h"
#include "Transacao.h"
#include "VerificacoesAbertura.h"
#include <optional>

namespace {

// Empty optional when the question itself failed (logged and shown).
std::optional<bool> temParametros(const QSqlDatabase &db)
{
    bool ok = false;
    const QString n =
        RetornaSql(Dialeto::Para(db).SqlExisteTabela(QStringLiteral("Parametros")), {.db = db, .ok = &ok});
    if (!ok)
        return std::nullopt;
    // The dialect's query returns a count as text, and any value above zero means the table
    // exists.
    return n.toInt() > 0;
}

bool falha()
{
    Sistema::FalhaAbertura = true;
    return false;
}

} // namespace

bool CriaModelo(const QSqlDatabase &db, const ProgressoPreparacao &progresso)
{
    const auto existe = temParametros(db);
    if (!existe)
        return false;
    if (*existe)
        return true;
    BloqueioEsquema bloqueio(db, progresso);
    if (!bloqueio.Obtido())
        return false;
    Transacao t(db);
    if (!t.Iniciada())
        return false;
    // Another workstation may have made it while this one waited for the lock.
    const auto agora = temParametros(db);
    if (!agora)
        return false;
    if (*agora)
        return t.Confirma();
    if (progresso)
        progresso(QStringLiteral("Criando as tabelas do banco de dados..."));
    // Only definitions whose origin is Modelo belong to the template. The first table that cannot
    // be created returns false and leaves the transaction unconfirmed.
    for (const DefinicaoTabela &d : DefinicoesTabelas())
        if (d.origem == DefinicaoTabela::Origem::Modelo && !CriaTabelaDefinida(d, db))
            return false;
    return t.Confirma();
}

bool PreparaBancoDeDados(const QSqlDatabase &db, const ProgressoPreparacao &progresso, QString *sufixoTitulo)
{
    if (!RegistraFuncoesBanco(db) || !CriaModelo(db, progresso))
        return falha();

    const QString sufixo = VerificaInstalacaoTeste(db);
    if (sufixoTitulo)
        *sufixoTitulo = sufixo;
    if (!VerificaVersao(QStringLiteral("Abertura"), db))
        return falha();

    {
        // The lock lives only for this block, so it is released before the parameters are loaded.
        BloqueioEsquema bloqueio(db, progresso);
        if (!bloqueio.Obtido() || !AtualizaTabelas(db, progresso) || !AtualizaTabelasVestalia(db, progresso))
            return falha();
    }

    Parametros::CarregaParametros(db);
    Parametros::CarregaTiposExames(db);
    Sessao::LimpaAreaTroca();
    return true;
}
