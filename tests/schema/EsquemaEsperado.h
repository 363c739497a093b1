#pragma once

// The final schema as the clinic and core table definitions give it: one line per
// table, "Table: column type, column type, ...", in the program's types. "?" is a
// type the definitions leave open (retail columns, TiposCliente's description and
// discount); "varchar(*)" a text column whose width is not fixed. The retail tables
// are those that clinic screens or installed objects read, with the columns they read.
inline const char *const EsquemaEsperado[] = {
    // --- clinic tables -------------------------------------------------------------
    "Clientes: CliCodigo int, CliPFPJ char(1), CliSituacao char(1), TPCCod int, CliNome varchar(100), "
    "CliNomeFantasia varchar(100), ClieCPF char(11), CliRG varchar(14), CliSexo char(1), CliNascimento datetime, "
    "CliCNPJ varchar(15), CliInscEstadual varchar(20), CliFone varchar(15), CliRecFone varchar(15), "
    "CliCelular varchar(15), CliFoneGratuito varchar(15), ClieEmail varchar(300), CliSite varchar(100), "
    "CliEnd varchar(50), ClieEndNumero varchar(10), CliEndComplemento varchar(20), CliEndBairro varchar(30), "
    "CliEndCodCidade int, CliEndCEP char(8), CliEndCob varchar(50), CliEndCobNumero varchar(10), "
    "CliEndCobComplemento varchar(20), CliEndCobBairro varchar(30), CliEndCobCodCidade int, CliEndCobCEP char(8), "
    "CliCobAC varchar(60), CliRecado int, CliEmpresa int, CliEmpresaMatricula varchar(20), CliFoto image, "
    "CliObservacao text, CliClassificacao char(1), CliIndIeDest char(1), CliOptanteSN char(1), "
    "CliLimiteCredito decimal(10,2), LojaCodigo int, CliRepresentante int, CliTranspPadrao int, CliCPCodPadrao int, "
    "CliFPSeq int, CliTabPrecosPadrao int, CGCodigo int, CliIdEstrangeiro varchar(20), CliDestacarIpi char(1), "
    "CliIndConsFinal char(1), CliDiasCorridosProtestoAutomatico int, CliCobrarMultaJurosAtrasoPagamento char(1), "
    "Usu_insert int, Data_Insert datetime, Usu_UpDat int, Data_Updat datetime",
    "ClientesContatos: CliCodigo int, CCSeq int, CCNome varchar(50), CCCargo varchar(30), CCSexo char(1), "
    "CCDtNasc datetime, CCFone varchar(15), CCCelular varchar(15), CCRamal int, CCEmail varchar(70), CCStatus char(1), "
    "CCObs varchar(4000), Usu_Insert int, Dt_Insert datetime, Usu_Update int, Dt_Update datetime",
    "Ocorrencias: OcoSeq int, CliCod int, OcoData datetime, TipoContato int, OcoDescricao text, OcoRepresentante int, "
    "Usu_Insert int, Usu_UpDate int, Dt_Insert datetime, Dt_UpDate datetime",
    "TiposCliente: TPCCod int, TPCDesc ?, TPCDesconto ?",
    "Fornecedores: ForCod int, ForMedico char(1), ForMedicoCRM varchar(20), ForTipo varchar(1), ForNome varchar(50), "
    "ForNomeFantasia varchar(50), ForContatoEmp varchar(50), ForCPF varchar(11), ForRG varchar(15), ForCNPJ varchar(15), "
    "ForInscEstadual varchar(20), ForInscMunicipal varchar(20), ForNascimento datetime, ForSexo varchar(1), "
    "ForPai varchar(50), ForMae varchar(50), ForFone varchar(15), ForCelular varchar(15), ForFax varchar(15), "
    "ForEmail varchar(50), ForSite varchar(50), ForEnd varchar(50), ForEndNro varchar(10), ForEndCompl varchar(20), "
    "ForEndBairro varchar(30), ForEndCEP char(8), ForEndCidade int, ForCob varchar(50), ForCobNro varchar(10), "
    "ForCobCompl varchar(20), ForCobBairro varchar(30), ForCobCEP char(8), ForCobCidade int, ForConta1Banco varchar(10), "
    "ForConta1Agencia varchar(50), ForConta1Conta varchar(15), ForConta1Favorecido varchar(50), "
    "ForConta1Documento varchar(20), ForConta2Banco varchar(10), ForConta2Agencia varchar(50), "
    "ForConta2Conta varchar(15), ForConta2Favorecido varchar(50), ForConta2Documento varchar(20), "
    "ForLimiteCredito decimal(10,2), ForTransportadora char(1), ForOptanteSN char(1), Usu_Insert int, Usu_UpDate int, "
    "Dt_Insert datetime, Dt_UpDate datetime",
    "TiposExames: TECodigo int, TEDescricao varchar(100), Usu_Insert int, Dt_Insert datetime, Usu_Update int, "
    "Dt_Update datetime",
    "Consultas: ConsNumero int, ConsTipo char(1), ConsData datetime, ConsMedico int, ConsPaciente int, "
    "ConsPacienteNasc datetime, ConsPacienteUltConsulta datetime, ConsPacienteEmpresa int, "
    "ConsPacienteEmpresaMatricula varchar(20), ConsDescricao varchar(4000), ConsFormaCobranca char(1), FECodigo int, "
    "FMCodigo int, Usu_Insert int, Dt_Insert datetime, Usu_Update int, Dt_Update datetime",
    "ConsultasExames: ConsNumero int, ConsExSeq int, TECodigo int, ConsExMedico int, ConsExValorEmpresa decimal(10,2), "
    "ConsExDescEmpresa decimal(10,2), ConsExSubTotalEmpresa decimal(10,2), ConsExDescEmpresaAutorizadoUsuario int, "
    "ConsExDescEmpresaAutorizadoData datetime, ConsExValorMedico decimal(10,2), ConsExDescMedico decimal(10,2), "
    "ConsExSubTotalMedico decimal(10,2), ConsExValorPctMedico decimal(10,2), ConsExDescPctMedico decimal(10,2), "
    "ConsExSubTotalPctMedico decimal(10,2), Usu_Insert int, Dt_Insert datetime, Usu_Update int, Dt_Update datetime",
    "ConsultasAnexos: ConsNumero int, ConsAnSeq int, TECodigo int, ConsAnArquivoNome varchar(100), ConsAnArquivo image, "
    "Usu_Insert int, Dt_Insert datetime, Usu_Update int, Dt_Update datetime",
    "AgendaMedica: AgMedCod int, AgMedTipoAtendimento char(1), AgMedStatus char(1), AgMedStatusAnterior char(1), "
    "AgMedDataInicio datetime, AgMedDataFim datetime, AgMedMedico int, AgMedPaciente int, AgMedObservacao text, "
    "NroConsulta int, NroExame int, Usu_Insert int, Dt_Insert datetime, Usu_Update int, Dt_Update datetime",
    "AgendaMedicaExames: AgMedCod int, AgMedExSeq int, TECodigo int, Usu_Insert int, Dt_Insert datetime, "
    "Usu_Update int, Dt_Update datetime",
    "TabPrecoEmpresa: TPECod int, CliCodigo int, TPEDataInicioVigencia datetime, TPEDataFimVigencia datetime, "
    "TPEDiaFechamento int, TPEDiaVencimento int, TPEFormaCobranca char(1), Usu_Insert int, Dt_Insert datetime, "
    "Usu_Update int, Dt_Update datetime",
    "TabPrecoEmpresaExames: TPECod int, TECodigo int, TPEEValor decimal(10,2), Usu_Insert int, Dt_Insert datetime, "
    "Usu_Update int, Dt_Update datetime",
    "TabPrecoMedico: TPMCod int, ForCod int, TPMDataInicioVigencia datetime, TPMDataFimVigencia datetime, "
    "TPMDiaFechamento int, TPMDiaVencimento int, Usu_Insert int, Dt_Insert datetime, Usu_Update int, Dt_Update datetime",
    "TabPrecoMedicoExames: TPMCod int, TECodigo int, TPMEValor decimal(10,2), TPMEPacoteQtde int, "
    "TPMEPacoteValor decimal(10,2), Usu_Insert int, Dt_Insert datetime, Usu_Update int, Dt_Update datetime",
    "FechamentoEmpresas: FECodigo int, CliCodigo int, FEDataFechamento datetime, FEDataVencimento datetime, "
    "FEObservacao text, Usu_Insert int, Dt_Insert datetime, Usu_Update int, Dt_Update datetime",
    "FechamentoEmpresasExames: FECodigo int, ConsNumero int, Usu_Insert int, Dt_Insert datetime, Usu_Update int, "
    "Dt_Update datetime",
    "FechamentoMedicos: FMCodigo int, ForCod int, FMDataFechamento datetime, FMDataVencimento datetime, "
    "FMObservacao text, Usu_Insert int, Dt_Insert datetime, Usu_Update int, Dt_Update datetime",
    "FechamentoMedicosExames: FMCodigo int, ConsNumero int, Usu_Insert int, Dt_Insert datetime, Usu_Update int, "
    "Dt_Update datetime",
    "BancoHoras: BHSeq int, CodUsuario int, BHDataHoraInicio datetime, BHDataHoraFim datetime, BHDebCred char(1), "
    "BHMotivo text, Dt_Insert datetime, Usu_Insert int, Dt_Update datetime, Usu_Update int",
    "ParametrosVestalia: UltimaVersaoVestalia varchar(20), UltimaAtualizacaoVestalia datetime, "
    "TempoMedioAgendaMedica int, ImgFundoTela image, DtUpdate_ImgFundoTela datetime",

    // --- core tables ---------------------------------------------------------------
    "Parametros: ParamSeq int, TituloRelatorios varchar(200), MargemSuperiorRelatorios int, "
    "MargemEsquerdaRelatorios int, MargemDireitaRelatorios int, MargemInferiorRelatorios int, "
    "AbreCaixasSelecaoAut char(1), UltimaAtualizacao datetime, UltimaVersao varchar(20), ProximaAtualizacao datetime, "
    "UltimaAtualizacaoAuditoria datetime, DiretorioBackup varchar(1000), QtdeHorasVerificacaoBackup int, "
    "QtdeDiasGuardaBkp int, UltimoBkp datetime, UltimoAvisoBackup datetime, EmpresaFtpEndereco varchar(100), "
    "EmpresaFTPUsuario varchar(100), EmpresaFtpSenha varchar(100), EmpresaFtpPassive char(1), "
    "EmpresaFtpCaminhoPastaBkp varchar(1000), EmpresaFtpNomePastaBkp varchar(100), BancoDeDadosDeTestes char(1), "
    "EspacoEntreColunasEtiquetas ?, AlturaEtiquetas ?, AlturaPapelEtiquetas ?, LarguraPapelEtiquetas ?, "
    "EtqCorresEspaco ?, EtqCorresAltura ?, ModeloOrcamento ?, TempoRecadastro ?, TempoReclassificacao ?, "
    "ReclassificarAutomatico ?, UltimaReclassificacao ?, MostraCustoNaVenda ?, MargemSuperiorEnvelopesGrandeFrente ?, "
    "MargemEsquerdaEnvelopesGrandeFrente ?, MargemSuperiorEnvelopesGrandeVerso ?, MargemEsquerdaEnvelopesGrandeVerso ?, "
    "MargemSuperiorEnvelopesPequenoFrente ?, MargemEsquerdaEnvelopesPequenoFrente ?, "
    "MargemSuperiorEnvelopesPequenoVerso ?, MargemEsquerdaEnvelopesPequenoVerso ?, OrientacaoEnvelopeGrande ?, "
    "OrientacaoEnvelopePequeno ?, MargemSuperiorEtiquetasEnvio ?, MargemInferiorEtiquetasEnvio ?, "
    "MargemEsquerdaEtiquetasEnvio ?, MargemDireitaEtiquetasEnvio ?, QtdeColunasEtiquetasEnvio ?, "
    "EspacoEntreColunasEtiquetasEnvio ?, AlturaEtiquetasEnvio ?, AlturaPapelEtiquetasEnvio ?, "
    "LarguraPapelEtiquetasEnvio ?, PadraoCodBarrasEtiquetas ?, CodBarrasIgualProCod ?, IncluiCodBarrasAuto ?, "
    "QtdeDiasCustoMedio ?, UltimaAtualizacaoCustoMedio ?, OrdemImpItens ?, ConsigRetornoAut ?, "
    "ConsideraVendaSemEstoque ?, ConsideraVendaSemParcela ?, QtdeDiasRetornoMostruario ?, "
    "PermiteRepetirCnpjIeClientes ?, GruCodigo_Ent_Juro ?, GruCodigo_Ent_Desconto ?",
    "Usuarios: CodUsuario int, Nick varchar(15), Nome varchar(50), Senha varchar(*), Status char(1), Cargo int, "
    "LojaCodigo int, Usu_Insert int, Dt_Insert datetime, Usu_UpDate int, Dt_UpDate datetime",
    "Cargos: CargoCodigo int, CargoDescricao varchar(50), Comissao char(1), Usu_Insert int, Dt_Insert datetime, "
    "Usu_UpDate int, Dt_UpDate datetime",
    "CargosTelas: CodTela int, Descricao varchar(200)",
    "CargosAut: CargoCodigo int, CodTela int, Abrir char(1), Incluir char(1), Alterar char(1), Excluir char(1)",
    "CargosAuditoria: CAData datetime, LojaCodigo int, CargoCodigo int, UsuCodigo int, CodTela int, CAOperacao char(1)",
    "LogErroSistema: LESCodigo int identity, LESUsuario int, LESData datetime, LESScript text, LESMensagemErro text, "
    "LESTelaErro varchar(50)",
    "Cidades: CidCodigo int, Nome varchar(50), UF char(2), Pais varchar(20), IBGECodCidade int, IBGECodUF int, "
    "IBGECodPais int, Usu_insert int, Dt_Insert datetime, Usu_UpDate int, Dt_Update datetime",
    "TipoContato: TCCodigo int, TCDescricao varchar(50), Usu_Insert int, Usu_UpDate int, Dt_Insert datetime, "
    "Dt_UpDate datetime",
    "Empresas: CodEmpresa int, Status char(1), TipoFJ char(1), Nome varchar(100), NomeFantasia varchar(100), "
    "Contato varchar(50), Sexo char(1), Nascimento datetime, CPF char(11), RG varchar(15), CNPJ varchar(14), "
    "InscEstadual varchar(20), Endereco varchar(50), Bairro varchar(30), Cidade int, CEP char(8), Telefone varchar(15), "
    "Fax varchar(15), Celular varchar(12), TelGratuito varchar(15), EMail varchar(40), URL varchar(50), UsuInsert int, "
    "DataInsert datetime, UsuUpdate int, DataUpdate datetime",
    "Agenda: AgSeq int, AgData datetime, AgDataPrevTermino datetime, AGStatus char(1), AgUsuario int, agDescricao text, "
    "AGAvisarMinutosAntes int, Usu_Insert int, Usu_UpDate int, Dt_Insert datetime, Dt_UpDate datetime",
    "RecadosTelefonicos: RTCod int, RTData datetime, CodUsuario int, RTSolicitanteDesc varchar(100), "
    "RTOpcaoResposta char(1), RTObservacao varchar(7000), RTVisto char(1), RTAvisado char(1), Dt_Insert datetime, "
    "Dt_UpDate datetime, Usu_Insert int, Usu_UpDate int",
    "Lojas: LojaCodigo int, LojaDescricao varchar(50), LojaRazao varchar(50), LojaContatoEmp varchar(50), "
    "LojaCNPJ varchar(15), LojaInscEstadual varchar(20), LojaInscMunicipal varchar(15), LojaCNAE varchar(7), "
    "LojaFone char(10), LojaCelular char(10), LojaFax char(10), LojaEmail varchar(100), LojaSite varchar(100), "
    "LojaEnd varchar(50), LojaEndNro varchar(10), LojaEndCompl varchar(10), LojaEndBairro varchar(30), "
    "LojaEndCEP char(8), LojaEndCidade int, LojaCob varchar(50), LojaCobNro varchar(10), LojaCobCompl varchar(10), "
    "LojaCobBairro varchar(30), LojaCobCEP char(8), LojaCobCidade int, LojaLogoMarca image, LojaStatus char(1), "
    "GerenteCodigo int, Usu_Insert int, Usu_UpDate int, Dt_Insert datetime, Dt_UpDate datetime, "
    "LojaRepresentanteNome varchar(50), LojaRepresentanteRG varchar(14), LojaRepresentanteCPF char(11), "
    "LojaRespDocNome varchar(50), LojaRespDocRG varchar(14), LojaRespDocCPF char(11), LojaRespDocEnd varchar(50), "
    "LojaRespDocEndNro varchar(10), LojaRespDocEndCompl varchar(10), LojaRespDocEndBairro varchar(30), "
    "LojaRespDocEndCEP char(8), LojaRespDocFone char(10), LojaRespDocCidade int, LojaSMTP varchar(100), "
    "LojaSMTPPorta varchar(5), LojaSMTPUser varchar(100), LojaSMTPPWR varchar(20), LojaSMTPSeguro char(1), "
    "LojaSMTPUsarTLS char(1), LojaSMTPCopiaEmpresa char(1), LojaEmailEnvio varchar(100), ProxNroNF int, ProxNroRM int, "
    "ProxNumPedidoVenda int, LojaVendeSoEstoque char(1), LojaVendaPgtoFrete char(1), LojaVendaPgtoIPI char(1), "
    "TranspEspeciePadrao varchar(50), LojaQtdePecaRepetidaMostruario decimal(10,3), LojaQtdeEstMinAutomatico int, "
    "LojaQtdeEstMaxAutomatico decimal(10,3), BuscaPadraoProd varchar(20), LojaMsgRomaneio varchar(200), "
    "LojaMsgOrcamento varchar(200), LojaModeloEtqEnvProdutos int, LojaImprimeCabecalhoPP char(1), "
    "LojaCaminhoArquivoNFe varchar(500), LojaAmbienteNFe char(1), LojaCobraIpiNoICMS char(1), "
    "LojaCFOPServicoAutomatico char(1), LojaModeloDocFiscal char(2), LojaSeriePadraoNF char(3), "
    "LojaTipoComissao char(1), LojaControlaLimiteCredito char(1), LojaNFCarimbo varchar(4000), "
    "LojaNFValorItemPeso char(1), LojaLogoNFE image, LojaNFEExpandirLogo char(1), LojaNFEMargemEsquerda decimal(10,2), "
    "LojaNFEMargemDireita decimal(10,2), LojaNFEMargemInferior decimal(10,2), LojaNFEMargemSuperior decimal(10,2), "
    "LojaTipo int, LojaTipoAtividade char(1), LojaTipoContabilidade char(2), LojaICMS decimal(10,2), "
    "LojaTipoItem char(1), LojaExibeRefPP char(1), LojaExibeUnPP char(1), LojaMostraLembreteNaVenda char(1), "
    "LojaRetemPisCofinsCsllSobreServicoAcimaDe decimal(10,2), LojaRetemIrSobreServicoAcimaDe decimal(10,2), "
    "LojaPercentualCSLL decimal(10,2), LojaPercentualIR decimal(10,2), LojaMulta decimal(10,4), "
    "LojaJuros decimal(10,4), LojaModeloNF int, LojaCcSeqPadraoEntrada int, LojaImpressoraTermica varchar(200), "
    "LojaPPModeloImpressao char(3), LojaNfeTpEmis char(1), LojaNfeDhCont datetime, LojaNfeXJust varchar(256)",
    "CentroCusto: CCSeq int identity, CCCod char(9), CCStatus char(1), CCDescricao varchar(100), Usu_Insert int, "
    "Usu_UpDate int, Dt_Insert datetime, Dt_UpDate datetime",

    // --- retail tables read by the clinic -----------------------------------------
    "Movimento: MovCodigo ?, CliCodigo ?, MovCancelado ?, MovTipoNro ?",
    "MovimentoParcelas: MovCodigo ?, MPDtVencimento datetime, MPDtPagamento datetime",
    "ConsignacaoEnvio: CliCodigo ?",
    "ConsignacaoRetorno: CliCodigo ?",
    "ConsignacaoAcerto: CliCodigo ?",
    "PedidosVendas: CliCodigo ?, CCSeq ?",
    "Romaneio: RMNome ?, RMDestinatTipo ?, RMDestinatCodigo ?, CCSeq ?",
    "NF: NFDestinatTipo ?, NFDestinatCodigo ?, CCSeq ?",
    "Produtos: ForCod ?",
    "Entradas: ForCod ?",
    "Pedidos: ForCod ?",
};

// The unique indexes besides the keys, by table: UK_<table> on a code numbered as
// maximum + 1, UK_<table>_<what> on typed values (partial where blanks and agreed
// placeholders may repeat: the CNPJ "00000000000000", the foreign cities' IBGE code).
inline const char *const IndicesUnicosEsperados[] = {
    "Agenda: UK_Agenda",
    "AgendaMedicaExames: UK_AgendaMedicaExames_Exame",
    "Cargos: UK_Cargos",
    "CargosTelas: UK_CargosTelas",
    "Cidades: UK_Cidades, UK_Cidades_IBGE, UK_Cidades_NomeUFPais",
    "Clientes: UK_Clientes, UK_Clientes_CNPJ, UK_Clientes_CPF",
    "Empresas: UK_Empresas, UK_Empresas_CNPJ, UK_Empresas_CPF, UK_Empresas_InscEstadual, UK_Empresas_Nome, "
    "UK_Empresas_NomeFantasia, UK_Empresas_RG",
    "Fornecedores: UK_Fornecedores_CNPJ, UK_Fornecedores_CPF, UK_Fornecedores_InscMunicipal, UK_Fornecedores_Nome, "
    "UK_Fornecedores_RG",
    "Ocorrencias: UK_Ocorrencias",
    "TiposExames: UK_TiposExames_Descricao",
    "Usuarios: UK_Usuarios, UK_Usuarios_Nick",
};
