/*
 * Keeps the program's table catalog and turns it into database objects. monta builds each table's
 * column list, primary key, unique column lists, origin and typed unique indexes once, and
 * DefinicoesTabelas and DefinicaoDe serve that list. CriaTabelaDefinida creates a table from a
 * definition, then its primary key, its UK_ indexes from the unique columns, its value indexes and
 * its search forms, stopping at the first failure. ValoresRepetidos lists the rows that would
 * block a value index. TipoNoCatalogo, TipoNoMotor and AjustaTipoColuna bring a column's stored
 * type and the program's type to one lower-case, space-free spelling, and alter the column only
 * when the two differ.
 */
#include "DefinicoesTabelas.h"
#include "FormasBusca.h"
#include "FormasBuscaEsquema.h"
#include "Dialeto.h"
#include "NFuncoesADO.h"
#include "OperacoesEsquema.h"
#include <QRegularExpression>

namespace {

using Origem = DefinicaoTabela::Origem;

// Audit columns as most tables spell them, and as the older tables spell them.
#define AUDITORIA "Usu_Insert int, Dt_Insert datetime, Usu_Update int, Dt_Update datetime"
#define AUDITORIA_ANTIGA "Usu_Insert int, Dt_Insert datetime, Usu_UpDate int, Dt_UpDate datetime"

// chave is a comma-separated primary key list, and an empty or absent one means no primary key;
// each entry of unicos becomes one UK_ unique index. Tables that only the update steps create pass
// Origem::Passo, and all others default to Origem::Modelo.
DefinicaoTabela def(const char *nome, const char *colunas, const char *chave = "", const QStringList &unicos = {},
                   Origem origem = Origem::Modelo)
{
    DefinicaoTabela d;
    d.nome = QString::fromUtf8(nome);
    d.colunas = QString::fromUtf8(colunas);
    d.chave = QString::fromUtf8(chave);
    d.unicos = unicos;
    d.origem = origem;
    return d;
}

// The order tables are appended in is the order DefinicoesTabelas returns them.
QList<DefinicaoTabela> monta()
{
    QList<DefinicaoTabela> t;

    // --- system parameters, users, roles, rights, audit, error log ------------------
    t << def("Parametros",
              "ParamSeq int not null, TituloRelatorios varchar(200), MargemSuperiorRelatorios int, "
              "MargemEsquerdaRelatorios int, MargemDireitaRelatorios int, MargemInferiorRelatorios int, "
              "AbreCaixasSelecaoAut char(1), UltimaAtualizacao datetime, UltimaVersao varchar(20), "
              "ProximaAtualizacao datetime, UltimaAtualizacaoAuditoria datetime, DiretorioBackup varchar(1000), "
              "QtdeHorasVerificacaoBackup int, QtdeDiasGuardaBkp int, UltimoBkp datetime, UltimoAvisoBackup datetime, "
              "EmpresaFtpEndereco varchar(100), EmpresaFTPUsuario varchar(100), EmpresaFtpSenha varchar(100), "
              "EmpresaFtpPassive char(1), EmpresaFtpCaminhoPastaBkp varchar(1000), EmpresaFtpNomePastaBkp varchar(100), "
              "BancoDeDadosDeTestes char(1), "
              // retail settings kept on the row; no clinic screen reads them
              "EspacoEntreColunasEtiquetas decimal(10,2), AlturaEtiquetas decimal(10,2), "
              "AlturaPapelEtiquetas decimal(10,2), LarguraPapelEtiquetas decimal(10,2), EtqCorresEspaco decimal(10,2), "
              "EtqCorresAltura decimal(10,2), ModeloOrcamento int, TempoRecadastro int, TempoReclassificacao int, "
              "ReclassificarAutomatico char(1), UltimaReclassificacao datetime, MostraCustoNaVenda char(1), "
              "MargemSuperiorEnvelopesGrandeFrente decimal(10,2), MargemEsquerdaEnvelopesGrandeFrente decimal(10,2), "
              "MargemSuperiorEnvelopesGrandeVerso decimal(10,2), MargemEsquerdaEnvelopesGrandeVerso decimal(10,2), "
              "MargemSuperiorEnvelopesPequenoFrente decimal(10,2), MargemEsquerdaEnvelopesPequenoFrente decimal(10,2), "
              "MargemSuperiorEnvelopesPequenoVerso decimal(10,2), MargemEsquerdaEnvelopesPequenoVerso decimal(10,2), "
              "OrientacaoEnvelopeGrande char(1), OrientacaoEnvelopePequeno char(1), "
              "MargemSuperiorEtiquetasEnvio decimal(10,2), MargemInferiorEtiquetasEnvio decimal(10,2), "
              "MargemEsquerdaEtiquetasEnvio decimal(10,2), MargemDireitaEtiquetasEnvio decimal(10,2), "
              "QtdeColunasEtiquetasEnvio int, EspacoEntreColunasEtiquetasEnvio decimal(10,2), "
              "AlturaEtiquetasEnvio decimal(10,2), AlturaPapelEtiquetasEnvio decimal(10,2), "
              "LarguraPapelEtiquetasEnvio decimal(10,2), PadraoCodBarrasEtiquetas varchar(20), "
              "CodBarrasIgualProCod char(1), IncluiCodBarrasAuto char(1), QtdeDiasCustoMedio int, "
              "UltimaAtualizacaoCustoMedio datetime, OrdemImpItens char(1), ConsigRetornoAut char(1), "
              "ConsideraVendaSemEstoque char(1), ConsideraVendaSemParcela char(1), QtdeDiasRetornoMostruario int, "
              "PermiteRepetirCnpjIeClientes char(1), GruCodigo_Ent_Juro int, GruCodigo_Ent_Desconto int",
              "ParamSeq");
    // Senha holds a password hash (a clear value in databases of earlier versions).
    t << def("Usuarios",
              "CodUsuario int, Nick varchar(15), Nome varchar(50), Senha varchar(200), Status char(1), Cargo int, "
              "LojaCodigo int, " AUDITORIA_ANTIGA,
              {}, {"CodUsuario"});
    // Cargos has no primary key; CargoCodigo is kept unique by the UK_Cargos index instead.
    t << def("Cargos", "CargoCodigo int, CargoDescricao varchar(50), Comissao char(1), " AUDITORIA_ANTIGA, {},
              {"CargoCodigo"});
    // CodTela is a unique column, not a primary key, because the key argument is empty.
    t << def("CargosTelas", "CodTela int, Descricao varchar(200)", "", {"CodTela"});
    // CargosAut has neither a primary key nor a unique index.
    t << def("CargosAut",
              "CargoCodigo int, CodTela int, Abrir char(1), Incluir char(1), Alterar char(1), Excluir char(1)");
    t << def("CargosAuditoria",
              "CAData datetime, LojaCodigo int, CargoCodigo int, UsuCodigo int, CodTela int, CAOperacao char(1)");
    // The identity key: on SQLite CriaTabelaDefinida skips PK_LogErroSistema because the identity
    // column already is the row key there.
    t << def("LogErroSistema",
              "LESCodigo int identity(1,1) not null, LESUsuario int, LESData datetime, LESScript text, "
              "LESMensagemErro text, LESTelaErro varchar(50)",
              "LESCodigo");

    // --- registries shared with the retail side -------------------------------------
    t << def("Cidades",
              "CidCodigo int, Nome varchar(50), UF char(2), Pais varchar(20), IBGECodCidade int, IBGECodUF int, "
              "IBGECodPais int, Usu_insert int, Dt_Insert datetime, Usu_UpDate int, Dt_Update datetime",
              {}, {"CidCodigo"});
    t << def("TipoContato",
              "TCCodigo int not null, TCDescricao varchar(50), Usu_Insert int, Usu_UpDate int, Dt_Insert datetime, "
              "Dt_UpDate datetime",
              "TCCodigo");
    // This table spells its audit columns UsuInsert, DataInsert, UsuUpdate and DataUpdate, not as
    // the AUDITORIA macros do.
    t << def("Empresas",
              "CodEmpresa int, Status char(1), TipoFJ char(1), Nome varchar(100), NomeFantasia varchar(100), "
              "Contato varchar(50), Sexo char(1), Nascimento datetime, CPF char(11), RG varchar(15), CNPJ varchar(14), "
              "InscEstadual varchar(20), Endereco varchar(50), Bairro varchar(30), Cidade int, CEP char(8), "
              "Telefone varchar(15), Fax varchar(15), Celular varchar(12), TelGratuito varchar(15), EMail varchar(40), "
              "URL varchar(50), UsuInsert int, DataInsert datetime, UsuUpdate int, DataUpdate datetime",
              {}, {"CodEmpresa"});
    t << def("Agenda",
              "AgSeq int, AgData datetime, AgDataPrevTermino datetime, AGStatus char(1), AgUsuario int, "
              "agDescricao text, AGAvisarMinutosAntes int, Usu_Insert int, Usu_UpDate int, Dt_Insert datetime, "
              "Dt_UpDate datetime",
              {}, {"AgSeq"});
    t << def("RecadosTelefonicos",
              "RTCod int not null, RTData datetime, CodUsuario int, RTSolicitanteDesc varchar(100), "
              "RTOpcaoResposta char(1), RTObservacao varchar(7000), RTVisto char(1), RTAvisado char(1), "
              "Dt_Insert datetime, Dt_UpDate datetime, Usu_Insert int, Usu_UpDate int",
              "RTCod");
    t << def("Lojas",
              "LojaCodigo int not null, LojaDescricao varchar(50), LojaRazao varchar(50), LojaContatoEmp varchar(50), "
              "LojaCNPJ varchar(15), LojaInscEstadual varchar(20), LojaInscMunicipal varchar(15), LojaCNAE varchar(7), "
              "LojaFone char(10), LojaCelular char(10), LojaFax char(10), LojaEmail varchar(100), LojaSite varchar(100), "
              "LojaEnd varchar(50), LojaEndNro varchar(10), LojaEndCompl varchar(10), LojaEndBairro varchar(30), "
              "LojaEndCEP char(8), LojaEndCidade int, LojaCob varchar(50), LojaCobNro varchar(10), "
              "LojaCobCompl varchar(10), LojaCobBairro varchar(30), LojaCobCEP char(8), LojaCobCidade int, "
              "LojaLogoMarca image, LojaStatus char(1), GerenteCodigo int, Usu_Insert int, Usu_UpDate int, "
              "Dt_Insert datetime, Dt_UpDate datetime, "
              "LojaRepresentanteNome varchar(50), LojaRepresentanteRG varchar(14), LojaRepresentanteCPF char(11), "
              "LojaRespDocNome varchar(50), LojaRespDocRG varchar(14), LojaRespDocCPF char(11), "
              "LojaRespDocEnd varchar(50), LojaRespDocEndNro varchar(10), LojaRespDocEndCompl varchar(10), "
              "LojaRespDocEndBairro varchar(30), LojaRespDocEndCEP char(8), LojaRespDocFone char(10), "
              "LojaRespDocCidade int, "
              "LojaSMTP varchar(100), LojaSMTPPorta varchar(5), LojaSMTPUser varchar(100), LojaSMTPPWR varchar(20), "
              "LojaSMTPSeguro char(1), LojaSMTPUsarTLS char(1), LojaSMTPCopiaEmpresa char(1), "
              "LojaEmailEnvio varchar(100), "
              "ProxNroNF int, ProxNroRM int, ProxNumPedidoVenda int, LojaVendeSoEstoque char(1), "
              "LojaVendaPgtoFrete char(1), LojaVendaPgtoIPI char(1), TranspEspeciePadrao varchar(50), "
              "LojaQtdePecaRepetidaMostruario decimal(10,3), LojaQtdeEstMinAutomatico int, "
              "LojaQtdeEstMaxAutomatico decimal(10,3), BuscaPadraoProd varchar(20), LojaMsgRomaneio varchar(200), "
              "LojaMsgOrcamento varchar(200), LojaModeloEtqEnvProdutos int, LojaImprimeCabecalhoPP char(1), "
              "LojaCaminhoArquivoNFe varchar(500), LojaAmbienteNFe char(1), LojaCobraIpiNoICMS char(1), "
              "LojaCFOPServicoAutomatico char(1), LojaModeloDocFiscal char(2), LojaSeriePadraoNF char(3), "
              "LojaTipoComissao char(1), LojaControlaLimiteCredito char(1), LojaNFCarimbo varchar(4000), "
              "LojaNFValorItemPeso char(1), LojaLogoNFE image, LojaNFEExpandirLogo char(1), "
              "LojaNFEMargemEsquerda decimal(10,2), LojaNFEMargemDireita decimal(10,2), "
              "LojaNFEMargemInferior decimal(10,2), LojaNFEMargemSuperior decimal(10,2), LojaTipo int, "
              "LojaTipoAtividade char(1), LojaTipoContabilidade char(2), LojaICMS decimal(10,2), LojaTipoItem char(1), "
              "LojaExibeRefPP char(1), LojaExibeUnPP char(1), LojaMostraLembreteNaVenda char(1), "
              "LojaRetemPisCofinsCsllSobreServicoAcimaDe decimal(10,2), LojaRetemIrSobreServicoAcimaDe decimal(10,2), "
              "LojaPercentualCSLL decimal(10,2), LojaPercentualIR decimal(10,2), LojaMulta decimal(10,4), "
              "LojaJuros decimal(10,4), LojaModeloNF int, LojaCcSeqPadraoEntrada int, LojaImpressoraTermica varchar(200), "
              "LojaPPModeloImpressao char(3), LojaNfeTpEmis char(1), LojaNfeDhCont datetime, LojaNfeXJust varchar(256)",
              "LojaCodigo");
    t << def("CentroCusto",
              "CCSeq int identity(1,1) not null, CCCod char(9), CCStatus char(1), CCDescricao varchar(100), "
              "Usu_Insert int, Usu_UpDate int, Dt_Insert datetime, Dt_UpDate datetime",
              "CCSeq");

    // --- clinic base tables that the retail side shares ----------------------------
    t << def("TiposCliente", "TPCCod int not null, TPCDesc varchar(50), TPCDesconto decimal(10,2)", "TPCCod");
    t << def("Clientes",
              "CliCodigo int, CliPFPJ char(1), CliSituacao char(1), TPCCod int, CliNome varchar(100), "
              "CliNomeFantasia varchar(100), ClieCPF char(11), CliRG varchar(14), CliSexo char(1), "
              "CliNascimento datetime, CliCNPJ varchar(15), CliInscEstadual varchar(20), CliFone varchar(15), "
              "CliRecFone varchar(15), CliCelular varchar(15), CliFoneGratuito varchar(15), ClieEmail varchar(300), "
              "CliSite varchar(100), CliEnd varchar(50), ClieEndNumero varchar(10), CliEndComplemento varchar(20), "
              "CliEndBairro varchar(30), CliEndCodCidade int, CliEndCEP char(8), CliEndCob varchar(50), "
              "CliEndCobNumero varchar(10), CliEndCobComplemento varchar(20), CliEndCobBairro varchar(30), "
              "CliEndCobCodCidade int, CliEndCobCEP char(8), CliCobAC varchar(60), CliRecado int, CliEmpresa int, "
              "CliEmpresaMatricula varchar(20), CliFoto image, CliObservacao text, CliClassificacao char(1), "
              "CliIndIeDest char(1), CliOptanteSN char(1), CliLimiteCredito decimal(10,2), LojaCodigo int, "
              "CliRepresentante int, CliTranspPadrao int, CliCPCodPadrao int, CliFPSeq int, CliTabPrecosPadrao int, "
              "CGCodigo int, CliIdEstrangeiro varchar(20), CliDestacarIpi char(1), CliIndConsFinal char(1), "
              "CliDiasCorridosProtestoAutomatico int, CliCobrarMultaJurosAtrasoPagamento char(1), "
              "Usu_insert int, Data_Insert datetime, Usu_UpDat int, Data_Updat datetime",
              {}, {"CliCodigo"});
    t << def("ClientesContatos",
              "CliCodigo int not null, CCSeq int not null, CCNome varchar(50), CCCargo varchar(30), CCSexo char(1), "
              "CCDtNasc datetime, CCFone varchar(15), CCCelular varchar(15), CCRamal int, CCEmail varchar(70), "
              "CCStatus char(1), CCObs varchar(4000), " AUDITORIA,
              "CliCodigo, CCSeq");
    t << def("Ocorrencias",
              "OcoSeq int, CliCod int, OcoData datetime, TipoContato int, OcoDescricao text, OcoRepresentante int, "
              "Usu_Insert int, Usu_UpDate int, Dt_Insert datetime, Dt_UpDate datetime",
              {}, {"OcoSeq"});
    t << def("Fornecedores",
              "ForCod int not null, ForMedico char(1), ForMedicoCRM varchar(20), ForTipo varchar(1), ForNome varchar(50), "
              "ForNomeFantasia varchar(50), ForContatoEmp varchar(50), ForCPF varchar(11), ForRG varchar(15), "
              "ForCNPJ varchar(15), ForInscEstadual varchar(20), ForInscMunicipal varchar(20), ForNascimento datetime, "
              "ForSexo varchar(1), ForPai varchar(50), ForMae varchar(50), ForFone varchar(15), ForCelular varchar(15), "
              "ForFax varchar(15), ForEmail varchar(50), ForSite varchar(50), ForEnd varchar(50), ForEndNro varchar(10), "
              "ForEndCompl varchar(20), ForEndBairro varchar(30), ForEndCEP char(8), ForEndCidade int, "
              "ForCob varchar(50), ForCobNro varchar(10), ForCobCompl varchar(20), ForCobBairro varchar(30), "
              "ForCobCEP char(8), ForCobCidade int, ForConta1Banco varchar(10), ForConta1Agencia varchar(50), "
              "ForConta1Conta varchar(15), ForConta1Favorecido varchar(50), ForConta1Documento varchar(20), "
              "ForConta2Banco varchar(10), ForConta2Agencia varchar(50), ForConta2Conta varchar(15), "
              "ForConta2Favorecido varchar(50), ForConta2Documento varchar(20), ForLimiteCredito decimal(10,2), "
              "ForTransportadora char(1), ForOptanteSN char(1), Usu_Insert int, Usu_UpDate int, Dt_Insert datetime, "
              "Dt_UpDate datetime",
              "ForCod");

    // --- retail tables that clinic screens or installed objects read ---------------
    // Only the columns that are read: V_Inadimplencia, the deletion checks of
    // companies, patients, contacts and doctors, and the names kept in Romaneio.
    t << def("Movimento", "MovCodigo int not null, CliCodigo int, MovCancelado char(1), MovTipoNro int", "MovCodigo");
    t << def("MovimentoParcelas", "MovCodigo int, MPDtVencimento datetime, MPDtPagamento datetime");
    t << def("ConsignacaoEnvio", "CliCodigo int");
    t << def("ConsignacaoRetorno", "CliCodigo int");
    t << def("ConsignacaoAcerto", "CliCodigo int");
    t << def("PedidosVendas", "CliCodigo int, CCSeq int");
    t << def("Romaneio", "RMNome varchar(50), RMDestinatTipo varchar(3), RMDestinatCodigo int, CCSeq int");
    t << def("NF", "NFDestinatTipo varchar(3), NFDestinatCodigo int, CCSeq int");
    t << def("Produtos", "ForCod int");
    t << def("Entradas", "ForCod int");
    t << def("Pedidos", "ForCod int");

    // --- created by the chains' steps ------------------------------------------------
    t << def("BancoHoras",
              "BHSeq int not null, CodUsuario int, BHDataHoraInicio datetime, BHDataHoraFim datetime, "
              "BHDebCred char(1), BHMotivo text, Dt_Insert datetime, Usu_Insert int, Dt_Update datetime, Usu_Update int",
              "BHSeq", {}, Origem::Passo);
    // ParametrosVestalia has neither key nor unique column.
    t << def("ParametrosVestalia",
              "UltimaVersaoVestalia varchar(20), UltimaAtualizacaoVestalia datetime, TempoMedioAgendaMedica int, "
              "ImgFundoTela image, DtUpdate_ImgFundoTela datetime",
              "", {}, Origem::Passo);
    t << def("TiposExames", "TECodigo int not null, TEDescricao varchar(100), " AUDITORIA, "TECodigo", {},
              Origem::Passo);
    t << def("Consultas",
              "ConsNumero int not null, ConsTipo char(1), ConsData datetime, ConsMedico int, ConsPaciente int, "
              "ConsPacienteNasc datetime, ConsPacienteUltConsulta datetime, ConsPacienteEmpresa int, "
              "ConsPacienteEmpresaMatricula varchar(20), ConsDescricao varchar(4000), ConsFormaCobranca char(1), "
              "FECodigo int, FMCodigo int, " AUDITORIA,
              "ConsNumero", {}, Origem::Passo);
    t << def("ConsultasExames",
              "ConsNumero int not null, ConsExSeq int not null, TECodigo int, ConsExMedico int, "
              "ConsExValorEmpresa decimal(10,2), ConsExDescEmpresa decimal(10,2), ConsExSubTotalEmpresa decimal(10,2), "
              "ConsExDescEmpresaAutorizadoUsuario int, ConsExDescEmpresaAutorizadoData datetime, "
              "ConsExValorMedico decimal(10,2), ConsExDescMedico decimal(10,2), ConsExSubTotalMedico decimal(10,2), "
              "ConsExValorPctMedico decimal(10,2), ConsExDescPctMedico decimal(10,2), "
              "ConsExSubTotalPctMedico decimal(10,2), " AUDITORIA,
              "ConsNumero, ConsExSeq", {}, Origem::Passo);
    t << def("ConsultasAnexos",
              "ConsNumero int not null, ConsAnSeq int not null, TECodigo int, ConsAnArquivoNome varchar(100), "
              "ConsAnArquivo image, " AUDITORIA,
              "ConsNumero, ConsAnSeq", {}, Origem::Passo);
    t << def("AgendaMedica",
              "AgMedCod int not null, AgMedTipoAtendimento char(1), AgMedStatus char(1), AgMedStatusAnterior char(1), "
              "AgMedDataInicio datetime, AgMedDataFim datetime, AgMedMedico int, AgMedPaciente int, "
              "AgMedObservacao text, NroConsulta int, NroExame int, " AUDITORIA,
              "AgMedCod", {}, Origem::Passo);
    t << def("AgendaMedicaExames", "AgMedCod int not null, AgMedExSeq int not null, TECodigo int, " AUDITORIA,
              "AgMedCod, AgMedExSeq", {}, Origem::Passo);
    t << def("TabPrecoEmpresa",
              "TPECod int not null, CliCodigo int, TPEDataInicioVigencia datetime, TPEDataFimVigencia datetime, "
              "TPEDiaFechamento int, TPEDiaVencimento int, TPEFormaCobranca char(1), " AUDITORIA,
              "TPECod", {}, Origem::Passo);
    t << def("TabPrecoEmpresaExames", "TPECod int not null, TECodigo int not null, TPEEValor decimal(10,2), " AUDITORIA,
              "TPECod, TECodigo", {}, Origem::Passo);
    t << def("TabPrecoMedico",
              "TPMCod int not null, ForCod int, TPMDataInicioVigencia datetime, TPMDataFimVigencia datetime, "
              "TPMDiaFechamento int, TPMDiaVencimento int, " AUDITORIA,
              "TPMCod", {}, Origem::Passo);
    t << def("TabPrecoMedicoExames",
              "TPMCod int not null, TECodigo int not null, TPMEValor decimal(10,2), TPMEPacoteQtde int, "
              "TPMEPacoteValor decimal(10,2), " AUDITORIA,
              "TPMCod, TECodigo", {}, Origem::Passo);
    t << def("FechamentoEmpresas",
              "FECodigo int not null, CliCodigo int, FEDataFechamento datetime, FEDataVencimento datetime, "
              "FEObservacao text, " AUDITORIA,
              "FECodigo", {}, Origem::Passo);
    t << def("FechamentoEmpresasExames", "FECodigo int not null, ConsNumero int not null, " AUDITORIA,
              "FECodigo, ConsNumero", {}, Origem::Passo);
    t << def("FechamentoMedicos",
              "FMCodigo int not null, ForCod int, FMDataFechamento datetime, FMDataVencimento datetime, "
              "FMObservacao text, " AUDITORIA,
              "FMCodigo", {}, Origem::Passo);
    t << def("FechamentoMedicosExames", "FMCodigo int not null, ConsNumero int not null, " AUDITORIA,
              "FMCodigo, ConsNumero", {}, Origem::Passo);

    // --- unique indexes on typed values ----------------------------------------------------
    auto valores = [&t](const char *tabela) -> QList<IndiceValores> & {
        for (DefinicaoTabela &d : t)
            if (d.nome == QLatin1String(tabela))
                return d.valores;
        Q_UNREACHABLE();
    };
    // The CNPJ of a company and the CPF of a patient, against every row of Clientes:
    // blanks and the accepted CNPJ "00000000000000" may repeat.
    valores("Clientes") = {
        {QStringLiteral("UK_Clientes_CNPJ"), {QStringLiteral("CliCNPJ")},
         QStringLiteral("trim(CliCNPJ) <> '' and CliCNPJ <> '00000000000000'"), QStringLiteral("CNPJ")},
        {QStringLiteral("UK_Clientes_CPF"), {QStringLiteral("ClieCPF")}, QStringLiteral("trim(ClieCPF) <> ''"),
         QStringLiteral("CPF")},
    };
    // A city by its name, state and country (one row for each country abroad), and by
    // its IBGE code, which every city abroad shares as 9999999.
    valores("Cidades") = {
        {QStringLiteral("UK_Cidades_NomeUFPais"),
         {QStringLiteral("upper(Nome)"), QStringLiteral("upper(UF)"), QStringLiteral("upper(Pais)")}, QString(),
         QStringLiteral("Cidade / UF / país")},
        {QStringLiteral("UK_Cidades_IBGE"), {QStringLiteral("IBGECodCidade")},
         QStringLiteral("IBGECodCidade <> 9999999"), QStringLiteral("Código IBGE")},
    };
    // The login name, exactly as typed and looked up by the login.
    valores("Usuarios") = {
        {QStringLiteral("UK_Usuarios_Nick"), {QStringLiteral("Nick")}, QStringLiteral("trim(Nick) <> ''"),
         QStringLiteral("Usuário")},
    };
    // A doctor's name, documents and municipal registration, against every row of
    // Fornecedores (doctors and the retail suppliers alike); the CNPJ "00000000000000"
    // may repeat, as for clients.
    valores("Fornecedores") = {
        {QStringLiteral("UK_Fornecedores_Nome"), {QStringLiteral("upper(ForNome)")}, QStringLiteral("trim(ForNome) <> ''"),
         QStringLiteral("Nome")},
        {QStringLiteral("UK_Fornecedores_CNPJ"), {QStringLiteral("ForCNPJ")},
         QStringLiteral("trim(ForCNPJ) <> '' and ForCNPJ <> '00000000000000'"), QStringLiteral("CNPJ")},
        {QStringLiteral("UK_Fornecedores_CPF"), {QStringLiteral("ForCPF")}, QStringLiteral("trim(ForCPF) <> ''"),
         QStringLiteral("CPF")},
        {QStringLiteral("UK_Fornecedores_RG"), {QStringLiteral("upper(ForRG)")}, QStringLiteral("trim(ForRG) <> ''"),
         QStringLiteral("RG")},
        {QStringLiteral("UK_Fornecedores_InscMunicipal"), {QStringLiteral("upper(ForInscMunicipal)")},
         QStringLiteral("trim(ForInscMunicipal) <> ''"), QStringLiteral("Inscrição municipal")},
    };
    // The phone book: a name, a trade name and each document belong to one entry.
    valores("Empresas") = {
        {QStringLiteral("UK_Empresas_Nome"), {QStringLiteral("upper(Nome)")}, QStringLiteral("trim(Nome) <> ''"),
         QStringLiteral("Nome")},
        {QStringLiteral("UK_Empresas_NomeFantasia"), {QStringLiteral("upper(NomeFantasia)")},
         QStringLiteral("trim(NomeFantasia) <> ''"), QStringLiteral("Nome fantasia")},
        {QStringLiteral("UK_Empresas_CNPJ"), {QStringLiteral("CNPJ")}, QStringLiteral("trim(CNPJ) <> ''"),
         QStringLiteral("CNPJ")},
        {QStringLiteral("UK_Empresas_CPF"), {QStringLiteral("CPF")}, QStringLiteral("trim(CPF) <> ''"), QStringLiteral("CPF")},
        {QStringLiteral("UK_Empresas_RG"), {QStringLiteral("upper(RG)")}, QStringLiteral("trim(RG) <> ''"),
         QStringLiteral("RG")},
        {QStringLiteral("UK_Empresas_InscEstadual"), {QStringLiteral("upper(InscEstadual)")},
         QStringLiteral("trim(InscEstadual) <> ''"), QStringLiteral("Inscrição estadual")},
    };
    // An exam type is booked once per appointment (the booking dialog skips the types
    // already there; the index makes two workstations agree).
    valores("AgendaMedicaExames") = {
        {QStringLiteral("UK_AgendaMedicaExames_Exame"), {QStringLiteral("AgMedCod"), QStringLiteral("TECodigo")}, QString(),
         QStringLiteral("Agendamento / exame")},
    };
    // An exam type's description.
    valores("TiposExames") = {
        {QStringLiteral("UK_TiposExames_Descricao"), {QStringLiteral("upper(TEDescricao)")},
         QStringLiteral("trim(TEDescricao) <> ''"), QStringLiteral("Descrição")},
    };
    // Returned by value into the static list that DefinicoesTabelas keeps.
    return t;
}

#undef AUDITORIA
#undef AUDITORIA_ANTIGA

// Lower-cases and removes every space so differently spaced spellings compare equal, e.g.
// "character varying(50)" becomes "charactervarying(50)".
QString semEspacos(QString s)
{
    s = s.toLower();
    s.remove(QLatin1Char(' '));
    return s;
}

} // namespace

// Takes the first space-separated word of each comma-separated piece of the column list, empty
// pieces skipped.
QStringList DefinicaoTabela::NomesColunas() const
{
    QStringList nomes;
    for (const QString &c : colunas.split(QLatin1Char(','), Qt::SkipEmptyParts))
        nomes << c.trimmed().section(QLatin1Char(' '), 0, 0);
    return nomes;
}

// The pattern walks name and type pairs: a word, whitespace, then the type up to the next comma,
// letting one parenthesised group carry commas. Example: "LESCodigo int identity(1,1) not null"
// gives the type "int identity(1,1) not null". Names compare case-insensitively, and an unknown
// name gives an empty text.
QString DefinicaoTabela::TipoColuna(const QString &coluna) const
{
    // A column list never splits a type on a comma except inside decimal(p,s).
    static const QRegularExpression re(QStringLiteral("(\\w+)\\s+([^,(]+(\\([^)]*\\))?[^,]*)"));
    auto it = re.globalMatch(colunas);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(1).compare(coluna, Qt::CaseInsensitive) == 0)
            return m.captured(2).trimmed();
    }
    return QString();
}

// The first key column, e.g. "ConsNumero" for "ConsNumero, ConsExSeq"; with no key, the first
// unique entry, such as "CodUsuario" for Usuarios; with neither, an empty text.
QString DefinicaoTabela::ColunaCodigo() const
{
    return !chave.isEmpty() ? chave.section(QLatin1Char(','), 0, 0).trimmed() : unicos.value(0);
}

// Example: "create unique index UK_Clientes_CPF on Clientes (ClieCPF) where trim(ClieCPF) <> ''";
// the where clause makes it a partial index and is left out when the condition is empty.
QString IndiceValores::SqlCria(const QString &tabela) const
{
    QString sql = QStringLiteral("create unique index %1 on %2 (%3)").arg(nome, tabela, expressoes.join(QStringLiteral(", ")));
    if (!condicao.isEmpty())
        sql += QStringLiteral(" where ") + condicao;
    return sql;
}

const QList<DefinicaoTabela> &DefinicoesTabelas()
{
    // A function-local static, built by monta on the first call with the initialisation C++
    // guarantees to run once; it never changes, so pointers from DefinicaoDe remain valid.
    static const QList<DefinicaoTabela> definicoes = monta();
    return definicoes;
}

// A linear, case-insensitive search by name; an unknown table gives nullptr.
const DefinicaoTabela *DefinicaoDe(const QString &tabela)
{
    for (const DefinicaoTabela &d : DefinicoesTabelas())
        if (d.nome.compare(tabela, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

// The first unique entry makes UK_<table>, later ones UK_<table>_2, UK_<table>_3 and so on. Each
// index is created only when the dialect's existence query finds it missing, so reruns add
// nothing. A failed existence query returns false before any create.
bool CriaIndicesUnicos(const DefinicaoTabela &def, const QSqlDatabase &db)
{
    for (qsizetype i = 0; i < def.unicos.size(); ++i) {
        const QString nome = QStringLiteral("UK_") + def.nome + (i > 0 ? QStringLiteral("_%1").arg(i + 1) : QString());
        bool ok = false;
        const bool existe =
            RetornaSql(Dialeto::Para(db).SqlExisteIndice(def.nome, nome), {.db = db, .ok = &ok}).toInt() > 0;
        if (!ok)
            return false;
        if (!existe
            && !ExecutaSql(QStringLiteral("create unique index %1 on %2 (%3)").arg(nome, def.nome, def.unicos.at(i)), db))
            return false;
    }
    return true;
}

// Three answers, so callers can tell an absent index (false) from a query that failed (nullopt).
std::optional<bool> ExisteIndice(const QString &tabela, const QString &indice, const QSqlDatabase &db)
{
    bool ok = false;
    const QString n = RetornaSql(Dialeto::Para(db).SqlExisteIndice(tabela, indice), {.db = db, .ok = &ok});
    if (!ok)
        return std::nullopt;
    return n.toInt() > 0;
}

// Lists every row the index would cover whose value occurs more than once, grouped by value with
// the code column of each row. For UK_Usuarios_Nick the inner select is Nick as qv_v0, CodUsuario
// as qv_codigo and count(*) over (partition by Nick) as qv_n, filtered by "Nick is not null and
// (trim(Nick) <> '')". Rows "ANA|3" and "ANA|7" then give one entry with value ANA and codes 3 and
// 7.
QList<ValorRepetido> ValoresRepetidos(const DefinicaoTabela &def, const IndiceValores &indice, const QSqlDatabase &db,
                                      bool *ok)
{
    // every row the index would cover, with the number of rows holding its value
    QStringList apelidos, valores, filtros;
    // Null values are filtered out because a unique index lets any number of nulls coexist, so
    // they never block it. Multi-column values are joined with " / ", e.g. "SAO PAULO / SP /
    // BRASIL".
    for (qsizetype i = 0; i < indice.expressoes.size(); ++i) {
        const QString e = indice.expressoes.at(i);
        apelidos << QStringLiteral("%1 as qv_v%2").arg(e).arg(i);
        valores << QStringLiteral("cast(qv_v%1 as varchar(200))").arg(i);
        filtros << e + QStringLiteral(" is not null");
    }
    // The index condition is wrapped in parentheses so an "or" inside it cannot bind with the
    // not-null filters.
    if (!indice.condicao.isEmpty())
        filtros << QLatin1Char('(') + indice.condicao + QLatin1Char(')');
    QStringList ordem;
    for (qsizetype i = 0; i < indice.expressoes.size(); ++i)
        ordem << QStringLiteral("qv_v%1").arg(i);
    const QString codigo = def.ColunaCodigo();
    const QString sql =
        QStringLiteral("select %1 || '|' || cast(qv_codigo as varchar(20)) from (select %2, %3 as qv_codigo, "
                       "count(*) over (partition by %4) as qv_n from %5 where %6) r where qv_n > 1 order by %7, qv_codigo")
            .arg(valores.join(QStringLiteral(" || ' / ' || ")), apelidos.join(QStringLiteral(", ")), codigo,
                 indice.expressoes.join(QStringLiteral(", ")), def.nome, filtros.join(QStringLiteral(" and ")),
                 ordem.join(QStringLiteral(", ")));
    bool lido = false;
    // RetornaSqlLista joins the result rows with line breaks, and the loop below splits them
    // again.
    const QString linhas = RetornaSqlLista(sql, QStringLiteral("\n"), {.db = db, .ok = &lido});
    // ok is optional; a null pointer skips reporting whether the query ran.
    if (ok)
        *ok = lido;
    QList<ValorRepetido> r;
    for (const QString &l : linhas.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Everything before the last '|' is the value, so a value that itself contains '|' stays
        // whole; the text after the last '|' is the code.
        const QString valor = l.section(QLatin1Char('|'), 0, -2);
        const QString cod = l.section(QLatin1Char('|'), -1).trimmed();
        // A new group starts only when the value changes, which relies on the query ordering by
        // value first.
        if (r.isEmpty() || r.constLast().valor != valor)
            r.append({valor, {}});
        r.last().codigos << cod;
    }
    return r;
}

// Creates the table, then its primary key, its UK_ indexes, its value indexes and finally its
// search forms, returning false at the first failure; objects already made by earlier steps stay
// in place.
bool CriaTabelaDefinida(const DefinicaoTabela &def, const QSqlDatabase &db)
{
    if (!CriaTabela(QStringLiteral("not"), def.nome, def.colunas, QString(), db))
        return false;
    // An identity column is already the key on SQLite (the rowid); elsewhere the key
    // is PK_<table>.
    const bool chaveNaIdentidade = def.TipoColuna(def.chave).contains(QLatin1String("identity"), Qt::CaseInsensitive);
    if (!def.chave.isEmpty() && !(chaveNaIdentidade && Dialeto::Para(db).MotorBanco() == Motor::SQLite)
        && !CriaChavePrimaria(def.nome, def.chave, db))
        return false;
    if (!CriaIndicesUnicos(def, db))
        return false;
    for (const IndiceValores &i : def.valores) {
        const auto existe = ExisteIndice(def.nome, i.nome, db);
        // A failed existence query (nullopt) stops creation; a missing index is created with
        // SqlCria, and an existing one is left alone.
        if (!existe || (!*existe && !ExecutaSql(i.SqlCria(def.nome), db)))
            return false;
    }
    // the stored search forms of its names belong to the table's shape
    return !TabelaDeBusca(def.nome) || InstalaFormasBusca(db, def.nome);
}

bool CriaTabelaDefinida(const QString &tabela, const QSqlDatabase &db)
{
    // An unknown table stops debug builds at the assertion; in release it returns false.
    const DefinicaoTabela *def = DefinicaoDe(tabela);
    Q_ASSERT_X(def, "CriaTabelaDefinida", "table without a definition");
    return def && CriaTabelaDefinida(*def, db);
}

QString TipoNoCatalogo(const QString &tabela, const QString &coluna, const QSqlDatabase &db)
{
    const bool sqlite = Dialeto::Para(db).MotorBanco() == Motor::SQLite;
    const QString sql = sqlite
        ? QStringLiteral("select type from pragma_table_info(%1) where lower(name) = lower(%2)")
              .arg(TextoSQL(tabela), TextoSQL(coluna))
        : QStringLiteral("select format_type(a.atttypid, a.atttypmod) from pg_attribute a "
                         "where a.attrelid = to_regclass(%1) and a.attname = %2 and a.attnum > 0 and not a.attisdropped")
              .arg(TextoSQL(tabela.toLower()), TextoSQL(coluna.toLower()));
    return semEspacos(RetornaSql(sql, db));
}

// Brings the program's type to the catalog's spelling after TraduzTipos. Nullability is stripped
// because catalog types carry none. On PostgreSQL "varchar(50)" becomes "charactervarying(50)",
// "int" becomes "integer" and "timestamp" becomes "timestampwithouttimezone", matching
// format_type; on SQLite a key declared "integer primary key ..." reduces to "integer".
QString TipoNoMotor(const QString &tipoPrograma, const QSqlDatabase &db)
{
    const Dialeto &d = Dialeto::Para(db);
    QString t = semEspacos(d.TraduzTipos(tipoPrograma));
    t.remove(QStringLiteral("notnull"));
    // A trailing "null" left by a plain "null" marker is cut off, all four of its characters.
    if (t.endsWith(QLatin1String("null")))
        t.chop(4);
    if (d.MotorBanco() == Motor::SQLite) {
        if (t.startsWith(QLatin1String("integerprimarykey")))
            return QStringLiteral("integer");
        return t;
    }
    static const QRegularExpression varchar(QStringLiteral("^varchar(\\(\\d+\\))$"));
    if (const auto m = varchar.match(t); m.hasMatch())
        return QStringLiteral("charactervarying") + m.captured(1);
    if (t == QLatin1String("int") || t.startsWith(QLatin1String("integer")))
        return QStringLiteral("integer");
    if (t.startsWith(QLatin1String("timestamp")))
        return t + QStringLiteral("withouttimezone");
    return t;
}

// Equal normalised types return true without any DDL; only a difference sends an alter column with
// the program's type.
bool AjustaTipoColuna(const QString &tabela, const QString &coluna, const QString &tipo, const QSqlDatabase &db)
{
    const QString atual = TipoNoCatalogo(tabela, coluna, db);
    if (atual == TipoNoMotor(tipo, db))
        return true;
    return AlteraColuna(QString(), tabela, coluna, QStringLiteral("alter column"), tipo, db);
}
