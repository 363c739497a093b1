#include "AtualizaBandoDadosVestalia.h"
#include "FormasBuscaEsquema.h"
#include "DefinicoesTabelas.h"
#include "Dialeto.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "ObjetosBanco.h"
#include "OperacoesPasso.h"
#include "Relogio.h"
#include "Sessao.h"
#include "TextosTelas.h"
#include "Transacao.h"
#include <optional>

namespace {

QList<Operacao> reinstalaFuncaoConsultas()
{
    return {OpExcluiFuncao(QStringLiteral("F_ConsltasExamesDescricoes")),
            OpScript(QStringLiteral("F_ConsltasExamesDescricoes"), InstalaFuncaoConsultasExamesDescricoes)};
}

// One price table per company and per doctor, valid from today to the end of 2018,
// closing on day 31 and due on day 10, with every exam type at price 0.
bool semeiaTabelasPreco(const QSqlDatabase &db)
{
    const QString inicio = TextoSQL(DataISO(Relogio::Hoje()));
    const QString fim = QStringLiteral("'2018-12-31 23:59:59'");
    const QString usuario = QString::number(Sessao::SessaoCodUsuario);
    const QString agora = Dialeto::Para(db).Agora();
    return ExecutaSql(
        QStringList{
            QStringLiteral("insert into TabPrecoEmpresa (TPECod, CliCodigo, TPEDataInicioVigencia, TPEDataFimVigencia, "
                           "TPEDiaFechamento, TPEDiaVencimento, TPEFormaCobranca, Usu_Insert, Dt_Insert) "
                           "select row_number() over (order by CliCodigo), CliCodigo, %1, %2, 31, 10, 'F', %3, %4 "
                           "from Clientes where CliPFPJ = 'J'")
                .arg(inicio, fim, usuario, agora),
            QStringLiteral("insert into TabPrecoEmpresaExames (TPECod, TECodigo, TPEEValor, Usu_Insert, Dt_Insert) "
                           "select t.TPECod, e.TECodigo, 0, %1, %2 from TabPrecoEmpresa t, TiposExames e")
                .arg(usuario, agora),
            QStringLiteral("insert into TabPrecoMedico (TPMCod, ForCod, TPMDataInicioVigencia, TPMDataFimVigencia, "
                           "TPMDiaFechamento, TPMDiaVencimento, Usu_Insert, Dt_Insert) "
                           "select row_number() over (order by ForCod), ForCod, %1, %2, 31, 10, %3, %4 "
                           "from Fornecedores where ForMedico = 'S'")
                .arg(inicio, fim, usuario, agora),
            QStringLiteral("insert into TabPrecoMedicoExames (TPMCod, TECodigo, TPMEValor, TPMEPacoteQtde, TPMEPacoteValor, "
                           "Usu_Insert, Dt_Insert) select t.TPMCod, e.TECodigo, 0, 0, 0, %1, %2 "
                           "from TabPrecoMedico t, TiposExames e")
                .arg(usuario, agora),
        },
        db);
}

// Phone columns keep digits only: "-", " ", ")" and "(" are taken out of the rows
// that hold them.
Operacao opSomenteDigitos(const QString &coluna)
{
    const QString limpo = QStringLiteral("replace(replace(replace(replace(%1, '-', ''), ' ', ''), ')', ''), '(', '')").arg(coluna);
    return OpSql(QStringLiteral("update Clientes set %1 = %2 where %1 <> %2").arg(coluna, limpo));
}

// The contains-search of the patient and company lists (Dialeto::ContemTexto on
// CliNome, "qv_busca(CliNome) LIKE '%...%'") reads every row of Clientes, which on a
// large clinic is too slow on PostgreSQL (bench/bench_busca). There a trigram index of
// the folded name serves it; pg_trgm is a trusted extension that a role with CREATE on
// the database (its owner) may create. Where the server's package lacks the extension
// the searches still work, only slower: the failure is logged, nothing is shown, and
// the step is stamped all the same. Where the server refuses it for lack of rights, the
// step is not stamped and the start-up says what the administrator must grant (the
// migration engine's rule for every refused operation). The index holds the results
// of qv_busca: a change of that function's body needs a REINDEX. SQLite gets nothing: a b-tree cannot serve a contains-LIKE, and one
// on CliNome makes the full lists slower there (the planner walks it in name order).
const char *const IndiceBuscaClientes = "IX_Clientes_CliNome_Busca";

bool emPostgres(const QSqlDatabase &db) { return Dialeto::Para(db).MotorBanco() == Motor::PostgreSQL; }

bool trigramasDisponiveis(const QSqlDatabase &db)
{
    return RetornaSql(QStringLiteral("select count(*) from pg_opclass where opcname = 'gin_trgm_ops' "
                                     "and pg_opclass_is_visible(oid)"),
                      {.db = db, .mostra = false})
               .toInt()
        > 0;
}

bool criaExtensaoTrigramas(const QSqlDatabase &db)
{
    if (!emPostgres(db) || trigramasDisponiveis(db))
        return true;
    return ExecutaSql(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"), {.db = db, .mostra = false});
}

bool criaIndiceBuscaClientes(const QSqlDatabase &db)
{
    if (!emPostgres(db))
        return true;
    const QString indice = QLatin1String(IndiceBuscaClientes);
    const QString existe = Dialeto::Para(db).SqlExisteIndice(QStringLiteral("Clientes"), indice);
    if (RetornaSql(existe, {.db = db, .mostra = false}).toInt() > 0 || !trigramasDisponiveis(db))
        return true;
    // The statistics of the indexed expression come with ANALYZE only: without them the
    // planner guesses the share of matching names.
    return ExecutaSql(QStringList{QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON Clientes USING gin "
                                                 "(qv_busca(CliNome) gin_trgm_ops)")
                                      .arg(indice),
                                  QStringLiteral("ANALYZE Clientes")},
                      {.db = db, .mostra = false});
}

QList<Passo> montaPassos()
{
    const QString pv = QStringLiteral("ParametrosVestalia");
    QList<Passo> p;

    Passo tiposExames{"20/01/2017 12:45", true, OpsRecriaTabela(QStringLiteral("TiposExames"))};
    tiposExames.operacoes << OpAdicionaColuna(QStringLiteral("Clientes"), QStringLiteral("CliEmpresa"), QStringLiteral("int"))
                          << OpAdicionaColuna(QStringLiteral("Clientes"), QStringLiteral("CliEmpresaMatricula"), QStringLiteral("varchar(20)"))
                          << OpAdicionaColuna(QStringLiteral("Fornecedores"), QStringLiteral("ForMedicoCRM"), QStringLiteral("varchar(20)"));
    p.append(tiposExames);

    Passo consultas{"24/02/2017 11:30", true, {}};
    for (const char *t : {"Consultas", "ConsultasExames", "ConsultasAnexos"})
        consultas.operacoes << OpsRecriaTabela(QLatin1String(t));
    consultas.operacoes << reinstalaFuncaoConsultas();
    p.append(consultas);

    // At every start, whatever the stamp.
    p.append({QString(), true, reinstalaFuncaoConsultas()});

    Passo fundoTela{"17/10/2017 17:00", true,
                    {OpAdicionaColuna(pv, QStringLiteral("ImgFundoTela"), QStringLiteral("image")),
                     OpAdicionaColuna(pv, QStringLiteral("DtUpdate_ImgFundoTela"), QStringLiteral("datetime")),
                     OpAdicionaColuna(QStringLiteral("Consultas"), QStringLiteral("ConsTipo"), QStringLiteral("char(1)")),
                     OpSql(QStringLiteral("update Consultas set ConsTipo = 'E' where ConsTipo is null"))}};
    const QList<std::pair<const char *, const char *>> fones{
        {"Clientes", "CliFone"},          {"Clientes", "CliRecFone"},   {"Clientes", "CliCelular"},
        {"Clientes", "CliFoneGratuito"},  {"ClientesContatos", "CCFone"}, {"ClientesContatos", "CCCelular"},
        {"Fornecedores", "ForFone"},      {"Fornecedores", "ForCelular"}, {"Fornecedores", "ForFax"}};
    for (const auto &[tabela, coluna] : fones)
        fundoTela.operacoes << OpTipoColuna(QLatin1String(tabela), QLatin1String(coluna), QStringLiteral("varchar(15)"));
    p.append(fundoTela);

    // The medical agenda and its default appointment length.
    p.append({"01/03/2018 08:00", true,
              {OpCriaTabela(QStringLiteral("AgendaMedica")), OpCriaTabela(QStringLiteral("AgendaMedicaExames")),
               OpAdicionaColuna(pv, QStringLiteral("TempoMedioAgendaMedica"), QStringLiteral("int"))}});

    p.append({"12/04/2018 17:00", true, reinstalaFuncaoConsultas()});

    Passo precos{"09/11/2018 17:00", true, {}};
    for (const char *t : {"TabPrecoEmpresa", "TabPrecoEmpresaExames", "TabPrecoMedico", "TabPrecoMedicoExames"})
        precos.operacoes << OpsRecriaTabela(QLatin1String(t));
    precos.operacoes << Op(QStringLiteral("tabelas de preço iniciais"), semeiaTabelasPreco);
    QStringList valores;
    for (const char *c : {"ConsExValorEmpresa", "ConsExDescEmpresa", "ConsExSubTotalEmpresa", "ConsExValorMedico",
                          "ConsExDescMedico", "ConsExSubTotalMedico", "ConsExValorPctMedico", "ConsExDescPctMedico",
                          "ConsExSubTotalPctMedico"}) {
        precos.operacoes << OpAdicionaColuna(QStringLiteral("ConsultasExames"), QLatin1String(c), QStringLiteral("decimal(10,2)"));
        valores << QLatin1String(c);
    }
    precos.operacoes << OpAdicionaColuna(QStringLiteral("ConsultasExames"), QStringLiteral("ConsExDescEmpresaAutorizadoUsuario"), QStringLiteral("int"))
                     << OpAdicionaColuna(QStringLiteral("ConsultasExames"), QStringLiteral("ConsExDescEmpresaAutorizadoData"), QStringLiteral("datetime"));
    for (const QString &c : std::as_const(valores))
        precos.operacoes << OpSql(QStringLiteral("update ConsultasExames set %1 = 0 where %1 is null").arg(c));
    precos.operacoes << OpAdicionaColuna(QStringLiteral("Consultas"), QStringLiteral("ConsFormaCobranca"), QStringLiteral("char(1)"))
                     << OpSql(QStringLiteral("update Consultas set ConsFormaCobranca = 'F' where ConsFormaCobranca is null"))
                     << OpAdicionaColuna(QStringLiteral("AgendaMedica"), QStringLiteral("AgMedTipoAtendimento"), QStringLiteral("char(1)"))
                     << OpSql(QStringLiteral("update AgendaMedica set AgMedTipoAtendimento = 'E' where AgMedTipoAtendimento is null"))
                     << OpRegistraTela(TextosTelas::TabelaPrecoEmpresa)
                     << OpRegistraTela(TextosTelas::TabelaPrecoMedico)
                     << OpRegistraTela(TextosTelas::ExamesDesconto);
    p.append(precos);

    // The closings run in the program (one transaction each), not as stored procedures:
    // the steps that installed them keep their dates and their other operations.
    Passo fechamentos{"23/11/2018 17:53", true, {}};
    for (const char *t : {"FechamentoEmpresas", "FechamentoEmpresasExames", "FechamentoMedicos", "FechamentoMedicosExames"})
        fechamentos.operacoes << OpCriaTabela(QLatin1String(t));
    fechamentos.operacoes << OpAdicionaColuna(QStringLiteral("Consultas"), QStringLiteral("FECodigo"), QStringLiteral("int"))
                          << OpAdicionaColuna(QStringLiteral("Consultas"), QStringLiteral("FMCodigo"), QStringLiteral("int"))
                          << OpRegistraTela(TextosTelas::FechamentoEmpresa)
                          << OpRegistraTela(TextosTelas::FechamentoMedico);
    p.append(fechamentos);

    Passo fones2{"10/12/2018 09:00", true, {}};
    for (const char *c : {"CliFone", "CliRecFone", "CliCelular", "CliFoneGratuito"})
        fones2.operacoes << opSomenteDigitos(QLatin1String(c));
    p.append(fones2);

    p.append({"12/12/2018 11:03", true, {}});
    p.append({"09/01/2019 12:25", true, {}});
    p.append({"14/03/2019 10:43", true, {OpRegistraTela(TextosTelas::Prontuario)}});
    // Contains-searches of the patient and company lists served by an index (PostgreSQL).
    p.append({"18/03/2019 08:00", true,
              {Op(QStringLiteral("extensão pg_trgm"), criaExtensaoTrigramas, false),
               Op(QStringLiteral("índice de busca Clientes.CliNome"), criaIndiceBuscaClientes, false)}});
    // The stored cities put right once (the cities screen did it at every opening,
    // outside any unit of work): a country code that cannot be a 4-digit code is
    // emptied, "BRASIL" gets 1058 and 1058 gets "BRASIL"; the old column DDD is dropped.
    p.append({"16/12/2026 09:00", true,
              {OpSql(QStringLiteral("update Cidades set IBGECodPais = null "
                                    "where IBGECodPais is not null and (IBGECodPais < 1 or IBGECodPais > 9999)")),
               OpSql(QStringLiteral("update Cidades set IBGECodPais = 1058 "
                                    "where coalesce(IBGECodPais, 0) <> 1058 and upper(trim(Pais)) = 'BRASIL'")),
               OpSql(QStringLiteral("update Cidades set Pais = 'BRASIL' "
                                    "where IBGECodPais = 1058 and upper(trim(Pais)) <> 'BRASIL'")),
               OpExcluiColuna(QStringLiteral("Cidades"), QStringLiteral("DDD"))}});
    // The indexes the closings read by (a company's attendances of a period, a doctor's
    // exam rows, the links of an attendance), and one booking of an exam type per
    // appointment: the repeated bookings an older database may hold are removed first
    // (the lowest sequence stays), so the unique index can always be made.
    Passo indices{"16/12/2026 10:00", true, {}};
    const QList<std::pair<const char *, const char *>> fechamento = {
        {"Consultas", "ConsPacienteEmpresa, ConsData"},
        {"ConsultasExames", "ConsExMedico, ConsNumero"},
        {"FechamentoEmpresasExames", "ConsNumero"},
        {"FechamentoMedicosExames", "ConsNumero"},
    };
    for (const auto &[tabela, colunas] : fechamento)
        indices.operacoes << OpSql(QStringLiteral("create index if not exists IX_%1_Fechamento on %1 (%2)")
                                       .arg(QLatin1String(tabela), QLatin1String(colunas)));
    indices.operacoes << OpSql(QStringLiteral("delete from AgendaMedicaExames where TECodigo is not null and exists "
                                              "(select 1 from AgendaMedicaExames D where D.AgMedCod = AgendaMedicaExames.AgMedCod "
                                              "and D.TECodigo = AgendaMedicaExames.TECodigo "
                                              "and D.AgMedExSeq < AgendaMedicaExames.AgMedExSeq)"))
                      << Op(QStringLiteral("índice único AgendaMedicaExames"), [](const QSqlDatabase &db) {
                             const DefinicaoTabela *def = DefinicaoDe(QStringLiteral("AgendaMedicaExames"));
                             for (const IndiceValores &i : def->valores) {
                                 const auto existe = ExisteIndice(def->nome, i.nome, db);
                                 if (!existe || (!*existe && !ExecutaSql(i.SqlCria(def->nome), db)))
                                     return false;
                             }
                             return true;
                         });
    p.append(indices);
    // The stored search forms of the patients' and companies' names, the doctors' names
    // and the exam types' descriptions, with their indexes (FormasBuscaEsquema). The
    // phone book's forms come with the core chain, which on a new database runs before
    // pg_trgm exists: its trigram indexes are made here.
    Passo formas{"16/12/2026 11:00", true, {}};
    for (const char *t : {"Clientes", "Fornecedores", "TiposExames", "Empresas"})
        formas.operacoes << Op(QStringLiteral("formas de busca de %1").arg(QLatin1String(t)),
                               [t](const QSqlDatabase &db) { return InstalaFormasBusca(db, QLatin1String(t)); });
    p.append(formas);
    // The ordered indexes of the patients' and doctors' names carry the lists'
    // restriction columns (PostgreSQL).
    Passo ordem{"17/12/2026 09:00", true, {}};
    for (const char *t : {"Clientes", "Fornecedores"})
        ordem.operacoes << Op(QStringLiteral("índices de ordem de %1").arg(QLatin1String(t)),
                              [t](const QSqlDatabase &db) { return AtualizaIndicesOrdemBusca(db, QLatin1String(t)); });
    p.append(ordem);
    return p;
}

bool marcaFalha(const QSqlDatabase &db)
{
    return ExecutaSql(QStringLiteral("update ParametrosVestalia set UltimaVersaoVestalia = 'ERRO'"), db);
}

} // namespace

const QList<Passo> &PassosEdicao()
{
    static const QList<Passo> passos = montaPassos();
    return passos;
}

bool Cad_BancoDeDadosNovo_Vestalia(const QSqlDatabase &db)
{
    return ExecutaSql(QStringLiteral("insert into ParametrosVestalia(UltimaVersaoVestalia,UltimaAtualizacaoVestalia) "
                                     "values ('1', '1990-01-01 00:00:00')"),
                      db);
}

bool AtualizaTabelasVestalia(const QSqlDatabase &db, const ProgressoPreparacao &progresso)
{
    return AtualizaTabelasVestalia(db, PassosEdicao(), progresso);
}

bool AtualizaTabelasVestalia(const QSqlDatabase &db, const QList<Passo> &passos, const ProgressoPreparacao &progresso)
{
    BloqueioEsquema bloqueio(db, progresso);
    if (!bloqueio.Obtido())
        return false;
    std::optional<Transacao> transacao;
    if (!Transacao::Ativa(db)) {
        transacao.emplace(db);
        if (!transacao->Iniciada())
            return false;
    }
    auto conclui = [&transacao, &db](bool resultado) {
        if (!resultado)
            marcaFalha(db);
        if (transacao && !transacao->Confirma())
            return false;
        return resultado;
    };

    EstadoCadeia estado{QStringLiteral("ParametrosVestalia"), QStringLiteral("UltimaAtualizacaoVestalia"), {}, true, {}, {}, {}, {}, false, {}};
    const QString tabela = estado.tabela;
    bool ok = false;
    const bool existe = RetornaSql(Dialeto::Para(db).SqlExisteTabela(tabela), {.db = db, .ok = &ok}).toInt() > 0;
    if (!ok)
        return false;
    auto leCarimbo = [&db]() -> std::optional<QDateTime> {
        bool lido = false;
        const QString t = RetornaSql(QStringLiteral("Select COALESCE(UltimaAtualizacaoVestalia,'1990-01-01 00:00:00') "
                                                    "from ParametrosVestalia"),
                                     {.db = db, .ok = &lido});
        if (!lido)
            return std::nullopt;
        return LeCarimbo(t);
    };
    if (existe) {
        const auto c = leCarimbo();
        if (!c)
            return false;
        estado.carimbo = *c;
    }
    if (!estado.carimbo.isValid()) {
        // No row (or no table): the row is made again and every step runs. A row whose
        // stamp cannot be read is not replaced by a second one.
        const QString linhas = existe ? RetornaSql(QStringLiteral("select count(*) from ParametrosVestalia"), db) : QString();
        if (linhas.toInt() > 0) {
            MsgErro(QStringLiteral("A data da última atualização de ParametrosVestalia não pôde ser lida."));
            return conclui(false);
        }
        estado.sucesso = CriaTabelaDefinida(tabela, db);
        if (!Cad_BancoDeDadosNovo_Vestalia(db)) {
            estado.sucesso = false;
            return conclui(false);
        }
        const auto c = leCarimbo();
        if (!c || !c->isValid())
            return conclui(false);
        estado.carimbo = *c;
    }

    if (!AplicaPassos(db, passos, estado) || !estado.sucesso)
        return conclui(false);
    ExecutaSql(QStringLiteral("update ParametrosVestalia set UltimaVersaoVestalia = '1' where UltimaVersaoVestalia = 'ERRO'"), db);
    const bool concluido = conclui(true);
    AvisaAdiamentos(estado);
    return concluido;
}
