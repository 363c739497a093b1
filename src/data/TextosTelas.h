#pragma once
#include <QString>

// The rights text of every screen, written once. A rights text names a screen in
// CargosTelas and is what the menu, the screen itself (its registry definition, its
// own rights checks) and the screen registry of a new database give to the rights
// check; a text spelled differently in one of them would be registered as another
// screen, with no rights. Texts of screens not written yet are here too, because a
// new database already registers them.
//
// Declared in the lowest layer so that the schema (the registry of a new database),
// the screens and the menu all read the same declaration.
namespace TextosTelas {

// CADASTRO
inline const QString Empresas = QStringLiteral("Cadastro: Empresas");
inline const QString EmpresasOutrosRepresentantes =
    QStringLiteral("Cadastro: Empresas: Alterar de outros representantes");
inline const QString Pacientes = QStringLiteral("Cadastro: Pacientes");
inline const QString PacientesOutrosRepresentantes =
    QStringLiteral("Cadastro: Pacientes: Alterar de outros representantes");
inline const QString Medicos = QStringLiteral("Cadastro: Médicos");
inline const QString TiposExames = QStringLiteral("Cadastro: Tabelas diversas: Tipos de exames");
inline const QString Usuarios = QStringLiteral("Cadastro: Tabelas diversas: Diversos: Usuários");
inline const QString Cargos = QStringLiteral("Cadastro: Tabelas diversas: Diversos: Cargos");
inline const QString CargosExcluirTela = QStringLiteral("Cadastro: Tabelas diversas: Diversos: Cargos: Excluir tela");
inline const QString Cidades = QStringLiteral("Cadastro: Tabelas diversas: Diversos: Cidades");
inline const QString CidadesUnificar = QStringLiteral("Cadastro: Tabelas diversas: Diversos: Cidades: Unificar");
inline const QString TiposOcorrencias = QStringLiteral("Cadastro: Tabelas diversas: Diversos: Tipos de ocorrências");
inline const QString TabelaPrecoEmpresa = QStringLiteral("Cadastro: Tabela de preços Empresa");
inline const QString TabelaPrecoMedico = QStringLiteral("Cadastro: Tabela de preços Médico");

// ATENDIMENTO
inline const QString Consultas = QStringLiteral("Atendimento: Consultas");
inline const QString ConsultasResultados = QStringLiteral("Atendimento: Consultas: Resultados");
inline const QString Exames = QStringLiteral("Atendimento: Exames");
inline const QString ExamesDataHora = QStringLiteral("Atendimento: Exames: Data e hora");
inline const QString ExamesResultados = QStringLiteral("Atendimento: Exames: Resultados");
inline const QString ExamesDesconto = QStringLiteral("Atendimento: Exames: Permite informar desconto");
inline const QString RelatorioAtendimentos = QStringLiteral("Impressão: Relatório de atendimentos");

// FINANCEIRO
inline const QString FechamentoEmpresa = QStringLiteral("Financeiro: Fechamento Empresa");
inline const QString FechamentoEmpresaImpressao = QStringLiteral("Financeiro: Fechamento Empresa: Impressão do fechamento");
inline const QString FechamentoMedico = QStringLiteral("Financeiro: Fechamento Médico");
inline const QString FechamentoMedicoImpressao = QStringLiteral("Financeiro: Fechamento Médico: Impressão do fechamento");

// AGENDA
inline const QString AgendaPessoal = QStringLiteral("Agenda: Pessoal");
inline const QString RecadosTelefonicos = QStringLiteral("Agenda: Recados telefônicos");
inline const QString AgendaTelefonica = QStringLiteral("Agenda: Telefônica");
inline const QString AgendaTelefonicaImpressao = QStringLiteral("Agenda: Telefônica: Impressão");
inline const QString BancoHoras = QStringLiteral("Agenda: Banco de horas");
inline const QString AgendaMedica = QStringLiteral("Agenda: Médica");

// APOIO
inline const QString AtualizarSistema = QStringLiteral("Apoio: Atualizar sistema");
inline const QString Backup = QStringLiteral("Apoio: Backup");
inline const QString ParametrosSistema = QStringLiteral("Apoio: Parâmetros do sistema");
inline const QString RelatorioErros = QStringLiteral("Apoio: Relatório de Erros do Sistema");

// Opened from the patient list and the attendance screens.
inline const QString Prontuario = QStringLiteral("Prontuário médico");

} // namespace TextosTelas
