/*
 * Defines the company selection: client rows limited to CliPFPJ = 'J', with masked CNPJ and phone
 * columns and a subset of the client list's columns taken from ListaClientes. Because that subset
 * is present, the constructor can apply the client list's colouring to the search panel's grid and
 * append the same legend below it.
 */
#include "TFormSelEmpresa.h"
#include "CadastroClientes.h"
#include "GradeRegistros.h"
#include "Mascaras.h"
#include "PainelPesquisa.h"
#include "RegrasClientes.h"
#include <QBoxLayout>

DefinicaoSelecao TFormSelEmpresa::Definicao(const QSqlDatabase &db)
{
    DefinicaoSelecao s;
    s.titulo = QStringLiteral("Selecione uma empresa");
    s.tabela = QStringLiteral("Clientes");
    s.restricao = QStringLiteral("CliPFPJ = 'J'");
    s.colunas = {
        {QStringLiteral("CliNome"), QStringLiteral("Nome / Razão Social "), TipoDado::Texto, 2, 40},
        {QStringLiteral("CliNomeFantasia"), QStringLiteral("Nome Fantasia"), TipoDado::Texto, 2, 30},
        ColunaRegistro(QStringLiteral("CliCNPJ"), QStringLiteral("CNPJ"), TipoDado::Texto, 2, 16)
            .Mascara(RegrasClientes::Campo(QStringLiteral("CliCNPJ")).mascara),
        {QStringLiteral("CliInscEstadual"), QStringLiteral("Insc. Estadual"), TipoDado::Texto, 2, 14},
        // phones keep their digits; the literals of every phone layout are those of a mobile's
        ColunaRegistro(QStringLiteral("CliFone"), QStringLiteral("Telefone"), TipoDado::Texto, 2, 13)
            .Mascara(MascaraTelefone(QStringLiteral("11999998888"), QStringLiteral("M"), true)),
    };
    // the city as UF + " / " + name, and the columns the colours read
    for (ColunaRegistro c : ListaClientes::Colunas(PerfilClientes::Empresas(), db)) {
        // The city column keeps the client list's computed text but swaps its " - " separator for
        // " / ", so "SP - Campinas" is shown as "SP / Campinas".
        if (c.coluna == QLatin1String("Cidade")) {
            // The old calculator is copied out first because c.calcula is replaced next, and the
            // new lambda must call the old one, not itself.
            auto calcula = c.calcula;
            c.calcula = [calcula](const QSqlRecord &r) -> QVariant {
                return calcula(r).toString().replace(QStringLiteral(" - "), QStringLiteral(" / "));
            };
            s.colunas << c;
        } else if (c.coluna == QLatin1String("CliCodigo") || c.coluna == QLatin1String("CliSituacao")
                   || ListaClientes::ColunasOcultas().contains(c.coluna)) {
            s.colunas << c;
        }
    }
    s.colunaBusca = QStringLiteral("CliNome");
    s.rotuloBusca = QStringLiteral("Nome / Razão Social");
    s.areaTroca = {QStringLiteral("CliCodigo"), QStringLiteral("CliNome"), QStringLiteral("CliNomeFantasia")};
    s.intervaloBusca = 1000;
    s.tamanho = QSize(860, 460);
    return s;
}

TFormSelEmpresa::TFormSelEmpresa(QWidget *parent, const QSqlDatabase &db) : TFormSel(Definicao(db), parent, db)
{
    // the code, the status and the columns behind the city are read, not shown
    ListaClientes::ColoreGrade(Painel()->Grade(), db,
                               ListaClientes::ColunasOcultas() << QStringLiteral("CliCodigo") << QStringLiteral("CliSituacao"));
    // The legend is added only when the panel's layout is a box layout; with any other layout it
    // is not shown.
    if (auto *l = qobject_cast<QBoxLayout *>(Painel()->layout()))
        l->addWidget(ListaClientes::Legenda(Painel()));
}
