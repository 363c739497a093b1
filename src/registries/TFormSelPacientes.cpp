/*
 * Defines the patient selection over a derived table of clients with CliPFPJ = 'F'. It lists code,
 * name, masked CPF, employer code and registration number, searched by name. Only CliCodigo is
 * returned through the exchange slot. The registry button opens the patient registry on the
 * dialog's connection.
 */
#include "TFormSelPacientes.h"
#include "RegrasClientes.h"
#include "TFormPacientes.h"
#include "TextosTelas.h"

DefinicaoSelecao TFormSelPacientes::Definicao(const QSqlDatabase &db)
{
    DefinicaoSelecao s;
    s.titulo = QStringLiteral("Selecione um Paciente");
    // the patients with their employer's row joined (none of its columns listed)
    s.tabela = QStringLiteral("(select P.CliCodigo, P.CliNome, P.ClieCPF, P.CliEmpresa, P.CliEmpresaMatricula "
                              "from Clientes P left join Clientes E on E.CliCodigo = P.CliEmpresa "
                              "where P.CliPFPJ = 'F') Pacientes");
    s.colunas = {
        {QStringLiteral("CliCodigo"), QStringLiteral("Código"), TipoDado::Inteiro},
        {QStringLiteral("CliNome"), QStringLiteral("Nome"), TipoDado::Texto, 2, 40},
        ColunaRegistro(QStringLiteral("ClieCPF"), QStringLiteral("CPF"), TipoDado::Texto, 2, 13)
            .Mascara(RegrasClientes::Campo(QStringLiteral("ClieCPF")).mascara),
        {QStringLiteral("CliEmpresa"), QStringLiteral("Empresa"), TipoDado::Inteiro},
        {QStringLiteral("CliEmpresaMatricula"), QStringLiteral("Matrícula"), TipoDado::Texto, 2, 14},
    };
    s.colunaBusca = QStringLiteral("CliNome");
    s.rotuloBusca = QStringLiteral("Procurar : Descrição");
    s.areaTroca = {QStringLiteral("CliCodigo")};
    s.intervaloBusca = 500;
    s.telaCadastro = TextosTelas::Pacientes;
    // Capturing db by value keeps the patient registry on the selection's own connection.
    s.criaCadastro = [db] { return new TFormPacientes(nullptr, db); };
    return s;
}

TFormSelPacientes::TFormSelPacientes(QWidget *parent, const QSqlDatabase &db) : TFormSel(Definicao(db), parent, db) {}
