/*
 * Holds the core chain of schema steps and runs it at start-up. AtualizaTabelas takes the schema
 * lock and opens a transaction unless one is already active. It then fills an empty Parametros as
 * a new database, reads the stored stamp and hands the steps to AplicaPassos. Afterwards the views
 * and functions of the catalog block are installed again when the block's date is later than the
 * stamp. A failing bootstrap, step or block writes "ERRO" and then goes through conclui, which
 * commits rather than undoes. Postponed steps are told only after that.
 */
#include "AtualizaBandoDados.h"
#include "FormasBuscaEsquema.h"
#include "CargaInicial.h"
#include "Configuracoes.h"
#include "DefinicoesTabelas.h"
#include "Dialeto.h"
#include "Embaralha.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "ObjetosBanco.h"
#include "OperacoesEsquema.h"
#include "OperacoesPasso.h"
#include "Sistema.h"
#include "Transacao.h"
#include <QSqlError>
#include <QSqlQuery>
#include <array>
#include <optional>

namespace {

// Columns of money and floating types left from before decimal(10,2)/decimal(10,3).
bool converteTiposAntigos(const QSqlDatabase &db)
{
    // On SQLite the type names are compared lowercased, so "MONEY" and "Money" both match.
    // Elsewhere data_type is matched as information_schema stores it.
    const bool sqlite = Dialeto::Para(db).MotorBanco() == Motor::SQLite;
    const QString sql = sqlite
        ? QStringLiteral("select m.name, p.name, lower(p.type) from sqlite_schema m, pragma_table_info(m.name) p "
                         "where m.type = 'table' and m.name not like 'sqlite%' "
                         "and lower(p.type) in ('money', 'real', 'float', 'double', 'double precision')")
        : QStringLiteral("select table_name, column_name, data_type from information_schema.columns "
                         "where table_schema = current_schema() and data_type in ('money', 'real', 'double precision')");
    QSqlQuery q(db);
    if (!q.exec(sql))
        return ExecutaSql(sql, db);   // logs and shows the failure
    QList<std::array<QString, 3>> colunas;
    while (q.next())
        colunas.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    // Every column is read and the query is finished before the first ALTER runs, so no result set
    // is open while the schema changes.
    q.finish();
    bool ok = true;
    // AlteraColuna comes before "&& ok", so one failure does not skip the later columns and every
    // column is tried. A money column becomes decimal(10,2); each other type becomes
    // decimal(10,3).
    for (const auto &c : std::as_const(colunas))
        ok = AlteraColuna(QString(), c[0], c[1], QStringLiteral("alter column"),
                          c[2] == QLatin1String("money") ? QStringLiteral("decimal(10,2)") : QStringLiteral("decimal(10,3)"),
                          db)
            && ok;
    return ok;
}

// The edition stamp moves from Parametros into its own table.
bool moveCarimboEdicao(const QSqlDatabase &db)
{
    const Dialeto &d = Dialeto::Para(db);
    bool ok = false;
    // antigas tells whether Parametros still has the old stamp column. A failed existence query
    // fails the step.
    const bool antigas =
        RetornaSql(d.SqlExisteColuna(QStringLiteral("Parametros"), QStringLiteral("UltimaAtualizacaoVestalia")),
                   {.db = db, .ok = &ok})
            .toInt()
        > 0;
    if (!ok)
        return false;
    // An empty optional means the count query failed, which is different from a count of 0.
    auto linhas = [&db]() {
        bool lido = false;
        const QString n =
            RetornaSql(QStringLiteral("select count(*) from ParametrosVestalia"), {.db = db, .ok = &lido});
        return lido ? std::optional<int>(n.toInt()) : std::nullopt;
    };
    auto n = linhas();
    if (!n)
        return false;
    // The old values are copied only into an empty table. With a row already there nothing is
    // copied, so running the step again adds no second row.
    if (*n == 0 && antigas) {
        if (!ExecutaSql(QStringLiteral("insert into ParametrosVestalia (UltimaVersaoVestalia, UltimaAtualizacaoVestalia) "
                                       "select UltimaVersaoVestalia, UltimaAtualizacaoVestalia from Parametros"),
                        db))
            return false;
        n = linhas();
        if (!n)
            return false;
    }
    // If there were no old columns, or Parametros itself had no row to copy, a default row is
    // inserted.
    if (*n == 0)
        return ExecutaSql(QStringLiteral("insert into ParametrosVestalia (UltimaVersaoVestalia, UltimaAtualizacaoVestalia) "
                                         "values ('1', '1990-01-01 00:00:00')"),
                          db);
    return true;
}

// One FTP column of Parametros: its name, the type it is added with, and the settings key its
// value comes from.
struct ColunaFtp {
    const char *coluna;
    const char *tipo;
    const char *configuracao;
};
const ColunaFtp colunasFtp[] = {
    {"EmpresaFtpEndereco", "varchar(100)", "FtpSuporte/Endereco"},
    {"EmpresaFTPUsuario", "varchar(100)", "FtpSuporte/Usuario"},
    {"EmpresaFtpSenha", "varchar(100)", "FtpSuporte/Senha"},
    {"EmpresaFtpPassive", "char(1)", "FtpSuporte/Passivo"},
    {"EmpresaFtpCaminhoPastaBkp", "varchar(1000)", "FtpSuporte/PastaBackup"},
};

// The FTP settings group: the five columns dropped, added again and filled with the
// scrambled installation settings (bound, so they never reach the error log).
bool grupoFtp(const QSqlDatabase &db)
{
    const QString tabela = QStringLiteral("Parametros");
    // Every drop comes before any add, and the first failing AlteraColuna stops the whole group.
    for (const auto &c : colunasFtp)
        if (!AlteraColuna(QString(), tabela, QLatin1String(c.coluna), QStringLiteral("drop column"), QString(), db))
            return false;
    for (const auto &c : colunasFtp)
        if (!AlteraColuna(QStringLiteral("not"), tabela, QLatin1String(c.coluna), QStringLiteral("add"),
                          QLatin1String(c.tipo), db))
            return false;
    // Both lists are filled in one loop, so each bound value matches its placeholder. The update
    // has no where clause, so it sets every row of Parametros.
    QStringList atribuicoes;
    QVariantList valores;
    for (const auto &c : colunasFtp) {
        atribuicoes << QLatin1String(c.coluna) + QStringLiteral(" = ?");
        valores << Embaralha(Configuracoes::Valor(QLatin1String(c.configuracao)), true);
    }
    return ExecutaSqlValores(QStringLiteral("update Parametros set ") + atribuicoes.join(QStringLiteral(", ")), valores, db);
}

// The keys of every code numbered as maximum + 1, for databases made before them.
bool chavesUnicas(const QSqlDatabase &db)
{
    // Only tables whose definition lists unique codes are touched. The first failure stops the
    // loop, so the later tables are left as they were.
    for (const DefinicaoTabela &d : DefinicoesTabelas())
        if (!d.unicos.isEmpty() && !CriaIndicesUnicos(d, db))
            return false;
    return true;
}

// The unique indexes of typed values of these tables. Rows stored before them may
// already repeat a value: those are reported (a message at start-up and an error-log row
// for each index) and their index waits; the step is not stamped until a start finds
// every repetition cleaned. A table the edition chain has not created yet is left to
// that chain, which creates it with its indexes.
bool indicesValores(const QSqlDatabase &db, const QStringList &tabelas)
{
    QStringList repetidos;
    for (const QString &tabela : tabelas) {
        const DefinicaoTabela *d = DefinicaoDe(tabela);
        // A table name with no definition asserts in debug builds and fails the step in release
        // builds.
        Q_ASSERT(d);
        if (!d)
            return false;
        bool ok = false;
        const bool existe = RetornaSql(Dialeto::Para(db).SqlExisteTabela(d->nome), {.db = db, .ok = &ok}).toInt() > 0;
        if (!ok)
            return false;
        // A table that does not exist yet is skipped without failing the step.
        if (!existe)
            continue;
        for (const IndiceValores &i : d->valores) {
            // An empty optional means the index lookup failed. An index that is already there is
            // left alone, so the step can run again after a postponement.
            const auto indice = ExisteIndice(d->nome, i.nome, db);
            if (!indice)
                return false;
            if (*indice)
                continue;
            const QList<ValorRepetido> valores = ValoresRepetidos(*d, i, db, &ok);
            if (!ok)
                return false;
            if (valores.isEmpty()) {
                if (!ExecutaSql(i.SqlCria(d->nome), db))
                    return false;
                continue;
            }
            // For example, a value "X" held by codes 4 and 9 of Cidades gives a line "Tabela
            // Cidades, <label> "X": códigos 4, 9.".
            QStringList linhas;
            for (const ValorRepetido &v : valores)
                linhas << QStringLiteral("Tabela %1, %2 \"%3\": códigos %4.")
                              .arg(d->nome, i.rotulo, v.valor, v.codigos.join(QStringLiteral(", ")));
            // The index is not made. The repetition is logged as an error of its create statement.
            TrataFalhaSql(db, i.SqlCria(d->nome),
                          QSqlError(QString(), QStringLiteral("Valores repetidos impedem o índice único: ")
                                                   + linhas.join(QLatin1Char(' ')),
                                    QSqlError::StatementError),
                          QStringLiteral("AtualizaTabelas"), true, false);
            repetidos << linhas;
        }
    }
    // Repeats do not fail the step: it still returns true so the chain goes on. The lines
    // collected from every table go into one AdiaPasso message.
    if (!repetidos.isEmpty())
        AdiaPasso(QStringLiteral("Há cadastros com valores repetidos que deveriam ser únicos:") + QuebraLinha()
                  + QuebraLinha() + repetidos.join(QuebraLinha()) + QuebraLinha() + QuebraLinha()
                  + QStringLiteral("Corrija ou exclua os cadastros repetidos. A verificação será feita novamente na "
                                   "próxima abertura do sistema."));
    return true;
}

QList<Passo> montaPassos()
{
    QList<Passo> p;
    // Each Passo holds a date text, a flag and its operations, listed in the order given here.
    p.append({"20/05/2009 14:01", false, {Op(QStringLiteral("converte money, real e float em decimal"), converteTiposAntigos)}});
    p.append({"06/10/2009 13:55", false, {OpSql(QStringLiteral("update Parametros set UltimaVersao = 1 "))}});
    // ParametrosVestalia is created before the stamp moves into it. The old Parametros columns are
    // dropped only after moveCarimboEdicao has copied them.
    p.append({"06/09/2010 08:14", true,
              {OpCriaTabela(QStringLiteral("ParametrosVestalia")),
               Op(QStringLiteral("carimbo da edição em ParametrosVestalia"), moveCarimboEdicao),
               OpExcluiColuna(QStringLiteral("Parametros"), QStringLiteral("UltimaVersaoVestalia")),
               OpExcluiColuna(QStringLiteral("Parametros"), QStringLiteral("UltimaAtualizacaoVestalia"))}});
    p.append({"15/09/2017 12:40", true,
              {OpAdicionaColuna(QStringLiteral("CargosAuditoria"), QStringLiteral("CAOperacao"), QStringLiteral("char(1)")),
               Op(QStringLiteral("grupo de configurações de FTP"), grupoFtp)}});
    // The operations that recreate BancoHoras come first. The three Parametros columns are
    // appended after them in the same step.
    Passo bancoHoras{"12/04/2018 10:30", true, OpsRecriaTabela(QStringLiteral("BancoHoras"))};
    bancoHoras.operacoes << OpAdicionaColuna(QStringLiteral("Parametros"), QStringLiteral("DiretorioBackup"), QStringLiteral("varchar(1000)"))
                         << OpAdicionaColuna(QStringLiteral("Parametros"), QStringLiteral("EmpresaFtpNomePastaBkp"), QStringLiteral("varchar(100)"))
                         << OpAdicionaColuna(QStringLiteral("Parametros"), QStringLiteral("UltimoBkp"), QStringLiteral("datetime"));
    p.append(bancoHoras);
    p.append({"12/03/2019 09:24", true,
              {OpTipoColuna(QStringLiteral("Usuarios"), QStringLiteral("Senha"), QStringLiteral("varchar(200)")),
               Op(QStringLiteral("chaves únicas dos códigos"), chavesUnicas)}});
    p.append({"16/12/2026 10:00", true,
              {Op(QStringLiteral("índices únicos dos valores digitados"), [](const QSqlDatabase &db) {
                  return indicesValores(db, {QStringLiteral("Clientes"), QStringLiteral("Cidades"), QStringLiteral("Usuarios")});
              })}});
    p.append({"16/12/2026 11:00", true,
              {Op(QStringLiteral("índices únicos dos médicos e dos tipos de exames"), [](const QSqlDatabase &db) {
                  return indicesValores(db, {QStringLiteral("Fornecedores"), QStringLiteral("TiposExames")});
              })}});
    p.append({"16/12/2026 12:00", true,
              {Op(QStringLiteral("índices únicos da agenda telefônica"), [](const QSqlDatabase &db) {
                  return indicesValores(db, {QStringLiteral("Empresas")});
              })}});
    // The stored search forms of the phone book's names (FormasBuscaEsquema).
    p.append({"16/12/2026 14:00", true,
              {Op(QStringLiteral("formas de busca da agenda telefônica"),
                  [](const QSqlDatabase &db) { return InstalaFormasBusca(db, QStringLiteral("Empresas")); })}});
    return p;
}

QList<Operacao> operacoesCatalogo()
{
    // Each view or function is dropped before its script installs it again, so an existing
    // definition is replaced.
    return {
        OpExcluiView(QStringLiteral("V_Inadimplencia")),
        OpScript(QStringLiteral("V_Inadimplencia"), InstalaViewInadimplencia),
        OpExcluiView(QStringLiteral("V_DataAtual")),
        OpScript(QStringLiteral("V_DataAtual"), InstalaViewDataAtual),
        OpExcluiFuncao(QStringLiteral("F_ConverteSegHorasStr")),
        OpScript(QStringLiteral("F_ConverteSegHorasStr"), InstalaFuncaoConverteSegHorasStr),
    };
}

// Every caller in this file ignores its result.
bool marcaErro(const QSqlDatabase &db) { return ExecutaSql(QStringLiteral("update Parametros set UltimaVersao = 'ERRO'"), db); }

// Runs a new database's first data under a savepoint: all of it or nothing.
bool bootstrap(const QSqlDatabase &db)
{
    // && stops at the first failing write, so the later writes never run. Conclui is called even
    // when ok is false, and the result is true only when both Conclui and the writes succeeded.
    PontoSalvamento ponto(db);
    const bool ok = Cad_BancoDeDadosNovo(db) && Cad_Cidades(db)
        && ExecutaSql(QStringLiteral("update parametros set UltimaVersao='%1' ").arg(Sistema::NumeroVersao()), db);
    return ponto.Conclui(ok) && ok;
}

// The stored stamp. Empty optional = it cannot be read (logged or told), and the
// start-up must end without touching anything.
std::optional<QDateTime> leCarimboNucleo(const QSqlDatabase &db)
{
    bool ok = false;
    const QString texto = RetornaSql(QStringLiteral("Select UltimaAtualizacao from Parametros"), {.db = db, .ok = &ok});
    // A failed query returns empty with no message of its own here.
    if (!ok)
        return std::nullopt;
    const QDateTime carimbo = LeCarimbo(texto);
    // A row whose text LeCarimbo cannot turn into a valid date gets the message and also returns
    // empty.
    if (!carimbo.isValid()) {
        MsgErro(QStringLiteral("A data da última atualização do banco de dados (Parametros.UltimaAtualizacao) "
                               "não pôde ser lida.")
                + QuebraLinha() + QuebraLinha() + QStringLiteral("Nenhuma alteração foi feita no banco de dados.")
                + QuebraLinha() + QStringLiteral("Entre em contato com o Administrador."));
        return std::nullopt;
    }
    return carimbo;
}

} // namespace

bool GrupoConfiguracoesFtp(const QSqlDatabase &db) { return grupoFtp(db); }

const QList<Passo> &PassosNucleo()
{
    // Built on the first call and kept for the life of the program.
    static const QList<Passo> passos = montaPassos();
    return passos;
}

QString DataBlocoCatalogo() { return QStringLiteral("05/09/2018 08:53"); }

bool AtualizaTabelas(const QSqlDatabase &db, const ProgressoPreparacao &progresso)
{
    return AtualizaTabelas(db, PassosNucleo(), progresso);
}

bool AtualizaTabelas(const QSqlDatabase &db, const QList<Passo> &passos, const ProgressoPreparacao &progresso)
{
    // The progress callback is optional; an empty std::function is skipped.
    if (progresso)
        progresso(QStringLiteral("Atualizando tabelas do banco de dados..."));
    BloqueioEsquema bloqueio(db, progresso);
    // Without the schema lock nothing is done and no "ERRO" is written.
    if (!bloqueio.Obtido())
        return false;
    std::optional<Transacao> transacao;
    // Inside a caller's transaction no new one is opened, and conclui does not commit; that is
    // left to the caller.
    if (!Transacao::Ativa(db)) {
        transacao.emplace(db);
        if (!transacao->Iniciada())
            return false;
    }
    // A failed commit turns any result into false.
    auto conclui = [&transacao](bool resultado) {
        if (transacao && !transacao->Confirma())
            return false;
        return resultado;
    };

    // The state names the table and column of the stamp. AplicaPassos and the catalog block both
    // record into it.
    EstadoCadeia estado{QStringLiteral("Parametros"), QStringLiteral("UltimaAtualizacao"), {}, true, {}, {}, {}, {}, false, {}};
    // Only a Parametros that the query shows to be empty is a new database.
    bool ok = false;
    const QString linhas = RetornaSql(QStringLiteral("select count(*) from Parametros"), {.db = db, .ok = &ok});
    if (!ok)
        return false;
    // Bootstrap runs only when the count is exactly zero.
    if (linhas.toInt() == 0 && !bootstrap(db)) {
        estado.sucesso = false;
        marcaErro(db);
        return conclui(false);
    }
    const auto carimbo = leCarimboNucleo(db);
    // An unreadable stamp returns at once, without marking "ERRO" and without going through
    // conclui.
    if (!carimbo)
        return false;
    estado.carimbo = *carimbo;

    if (!AplicaPassos(db, passos, estado)) {
        marcaErro(db);
        return conclui(false);
    }

    const QDateTime dataBloco = LeDataPasso(DataBlocoCatalogo());
    // A database stamped before the block's date installs the views and functions again. One
    // stamped at or after that date skips them.
    if (dataBloco > estado.carimbo) {
        Rastreia(QStringLiteral("passo ") + DataBlocoCatalogo());
        if (!ExecutaOperacoes(db, operacoesCatalogo(), estado)) {
            marcaErro(db);
            return conclui(false);
        }
        // The stamp is read again after the operations. It is written with the block's date only
        // if it is still earlier, so a later stamp is never moved back.
        const QDateTime agora = LeCarimbo(RetornaSql(QStringLiteral("Select UltimaAtualizacao from Parametros"), db));
        if (dataBloco > agora)
            GravaCarimbo(db, estado.tabela, estado.coluna, dataBloco);
    }
    // A failure recorded in the state that did not make AplicaPassos return false still marks
    // "ERRO" here.
    if (!estado.sucesso) {
        marcaErro(db);
        return conclui(false);
    }
    const bool concluido = conclui(true);
    // Runs after conclui, whatever conclui returned.
    AvisaAdiamentos(estado);
    return concluido;
}
