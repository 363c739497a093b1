/*
 * Holds the single table of menu entries and the functions that read it. montaItens builds the
 * list, and ItensMenu keeps it in a function-local static, so pointers to entries stay valid for
 * the program's life. ItensDoMenu and BotaoDisponivel decide which entries become pop-up items or
 * visible buttons, and ExecutaItemMenu runs a click. Pop-up items are tied to their button only by
 * text: an item's menu must equal the button's caption joined with spaces, or start with it plus
 * "/". The tab titles must follow PaginaMenu's order, because the bar indexes its pages by that
 * enum.
 */
#include "ItensMenu.h"
#include "Configuracoes.h"
#include "GanchosAcesso.h"
#include "JanelaPrincipal.h"
#include "ProgramasExternos.h"
#include "TFormAgenda.h"
#include "TFormAlteraSenha.h"
#include "TFormEmailSuporte.h"
#include "TFormBackUp.h"
#include "TFormRecadosTelefonicos.h"
#include "TFormCadCargos.h"
#include "TFormUsuarios.h"
#include "TFormCidades.h"
#include "TFormTipoContato.h"
#include "TFormEmpresas.h"
#include "TFormMedicos.h"
#include "TFormTiposExames.h"
#include "TFormFechamentoEmpresa.h"
#include "TFormFechamentoMedico.h"
#include "TFormRelFechamento.h"
#include "TFormPacientes.h"
#include "AgendaTelefones.h"
#include "BancoHoras.h"
#include "CadastroAtendimentos.h"
#include "TFormAgendaMedica.h"
#include "TFormRelConsultas.h"
#include "TFormTabelaPrecoEmpresas.h"
#include "TFormTabelaPrecoMedicos.h"
#include "TFormLogErroSistema.h"
#include "TFormParametrosVestalia.h"
#include "Sessao.h"
#include "TextosTelas.h"
#include "VerificacoesAbertura.h"
#include <QWidget>

// Table entries name only the fields they use; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using P = PaginaMenu;
namespace T = TextosTelas;

// A screen that has not been written yet: its menu entry stays out of the bar. When
// the screen exists, the entry names it with TelaDe<TFormX>().
const AberturaTela aEscrever{};

// A maker's address of the settings; an empty one is told, not silently ignored.
std::function<void()> endereco(const char *chave, const char *nome)
{
    // Both pointers come from string literals in the table, so they outlive the lambda. They are
    // converted and passed on only when the entry is clicked.
    return [chave, nome] { AbreEnderecoConfigurado(QString::fromLatin1(chave), QString::fromUtf8(nome)); };
}

// The closing statements start with no closing chosen.
void semFechamentoEscolhido()
{
    // Runs as the antes hook of both closing-print entries, after the rights check and before the
    // screen opens. It clears the shared exchange area, then sets slot 1 to an empty string and
    // slot 2 to 0.
    Sessao::LimpaAreaTroca();
    Sessao::AreaTroca(1) = QString();
    Sessao::AreaTroca(2) = 0;
}

// The error-log screen opened by "Suporte Local" for the maker's technicians
// (TFormLogErroSistema, a new window each time).
const AberturaTela telaLogErroSistema = TelaDe<TFormLogErroSistema>();

// When the log screen exists, SuporteLocal is given a callback that opens it in a new window each
// time. Otherwise it is given an empty function.
void suporteLocal()
{
    if (telaLogErroSistema)
        SuporteLocal([] { AbreTela(telaLogErroSistema, true); });
    else
        SuporteLocal({});
}

// Table order matters. Buttons appear on each page in this order, and pop-up items in this order,
// so the first available item of a sub-menu is the one that creates it.
QList<ItemMenu> montaItens()
{
    // tabelas must equal the caption of BtnTabelasDiversas joined with a space ("Tabelas" + " " +
    // "Diversas"), or its items would not be found. diversos names a sub-menu one level below it.
    const QString tabelas = QStringLiteral("Tabelas Diversas");
    const QString diversos = tabelas + QStringLiteral("/Diversos");
    // Entries with neither tela nor acao, such as those whose TelaDe yields an empty opener, fail
    // Disponivel and stay out of the bar and the pop-ups.
    return {
        // CADASTRO
        {.pagina = P::Cadastro, .nome = "BtnEmpresas", .legenda = {"Empresas"},
         .permissao = T::Empresas, .tela = TelaDe<TFormEmpresas>(), .novaJanela = true},
        {.pagina = P::Cadastro, .nome = "BtnPacientes", .legenda = {"Pacientes"},
         .permissao = T::Pacientes, .tela = TelaDe<TFormPacientes>(), .novaJanela = true},
        {.pagina = P::Cadastro, .nome = "BtnMedicos", .legenda = {"Médicos"},
         .permissao = T::Medicos, .tela = TelaDe<TFormMedicos>(), .novaJanela = true},
        {.pagina = P::Cadastro, .nome = "BtnTabelasDiversas", .legenda = {"Tabelas", "Diversas"}, .abreMenu = true},
        {.pagina = P::Cadastro, .nome = "BtnTabelaPrecoEmpresa", .legenda = {"Tabela de preços", "Empresa"},
         .permissao = T::TabelaPrecoEmpresa, .tela = TelaDe<TFormTabelaPrecoEmpresas>(),
         .novaJanela = true},
        {.pagina = P::Cadastro, .nome = "BtnTabelaPrecoMedico", .legenda = {"Tabela de preço", "Médico"},
         .permissao = T::TabelaPrecoMedico, .tela = TelaDe<TFormTabelaPrecoMedicos>(),
         .novaJanela = true},
        // pop-up of "Tabelas Diversas"
        {.pagina = P::Cadastro, .nome = "MnuTiposExames", .legenda = {"Tipos de exames"},
         .permissao = T::TiposExames, .tela = TelaDe<TFormTiposExames>(),
         .menu = tabelas},
        {.pagina = P::Cadastro, .nome = "MnuUsuarios", .legenda = {"Usuários"},
         .permissao = T::Usuarios, .tela = TelaDe<TFormUsuarios>(),
         .menu = diversos},
        {.pagina = P::Cadastro, .nome = "MnuCargos", .legenda = {"Cargos"},
         .permissao = T::Cargos, .tela = TelaDe<TFormCadCargos>(),
         .menu = diversos},
        {.pagina = P::Cadastro, .nome = "MnuSeparadorDiversos", .menu = diversos, .separador = true},
        {.pagina = P::Cadastro, .nome = "MnuCidades", .legenda = {"Cidades"},
         .permissao = T::Cidades, .tela = TelaDe<TFormCidades>(),
         .menu = diversos},
        {.pagina = P::Cadastro, .nome = "MnuTipoContato", .legenda = {"Tipos de ocorrências"},
         .permissao = T::TiposOcorrencias,
         .tela = TelaDe<TFormTipoContato>(), .menu = diversos},

        // ATENDIMENTO
        {.pagina = P::Atendimento, .nome = "BtnConsultas", .legenda = {"Consultas"},
         .permissao = T::Consultas, .tela = TelaDe<TFormConsultas>()},
        {.pagina = P::Atendimento, .nome = "BtnExames", .legenda = {"Exames"},
         .permissao = T::Exames, .tela = TelaDe<TFormExames>()},
        {.pagina = P::Atendimento, .nome = "BtnRelConsultas", .legenda = {"Relatório de", "Atendimento"},
         .permissao = T::RelatorioAtendimentos, .tela = TelaDe<TFormRelConsultas>()},

        // FINANCEIRO
        {.pagina = P::Financeiro, .nome = "BtnFechamentoEmpresa", .legenda = {"Fechamento", "Empresa"},
         .permissao = T::FechamentoEmpresa, .tela = TelaDe<TFormFechamentoEmpresa>(),
         .novaJanela = true},
        {.pagina = P::Financeiro, .nome = "BtnFechamentoMedico", .legenda = {"Fechamento", "Médico"},
         .permissao = T::FechamentoMedico, .tela = TelaDe<TFormFechamentoMedico>(),
         .novaJanela = true},
        {.pagina = P::Financeiro, .nome = "BtnRelFechamentoEmpresa", .legenda = {"Imp. Fechamento", "Empresa"},
         .permissao = T::FechamentoEmpresaImpressao,
         .tela = TelaDe<TFormRelFechamentoEmpresa>(), .novaJanela = true, .antes = semFechamentoEscolhido},
        {.pagina = P::Financeiro, .nome = "BtnRelFechamentoMedico", .legenda = {"Imp. Fechamento", "Médico"},
         .permissao = T::FechamentoMedicoImpressao,
         .tela = TelaDe<TFormRelFechamentoMedico>(), .novaJanela = true, .antes = semFechamentoEscolhido},

        // AGENDA
        {.pagina = P::Agenda, .nome = "BtnAgendaPessoal", .legenda = {"Pessoal"},
         .permissao = T::AgendaPessoal, .tela = TelaDe<TFormAgenda>(), .novaJanela = true},
        {.pagina = P::Agenda, .nome = "BtnRecados", .legenda = {"Recados"},
         .permissao = T::RecadosTelefonicos, .tela = TelaDe<TFormRecadosTelefonicos>()},
        {.pagina = P::Agenda, .nome = "BtnAgendaTelefones", .legenda = {"Telefônica"},
         .permissao = T::AgendaTelefonica, .tela = TelaDe<TFormAgendaTelefones>()},
        {.pagina = P::Agenda, .nome = "BtnBancoHoras", .legenda = {"Banco de", "Horas"},
         .permissao = T::BancoHoras, .tela = TelaDe<TFormBancoHoras>(), .novaJanela = true},
        {.pagina = P::Agenda, .nome = "BtnAgendaMedica", .legenda = {"Médica"},
         .permissao = T::AgendaMedica, .tela = TelaDe<TFormAgendaMedica>(), .novaJanela = true},

        // APOIO
        // "Atualizar Sistema" runs VerificaVersao("Manual"), which checks its own right.
        {.pagina = P::Apoio, .nome = "BtnAtualizarSistema", .legenda = {"Atualizar", "Sistema"},
         .acao = [] { VerificaVersao(QStringLiteral("Manual")); }},
        {.pagina = P::Apoio, .nome = "BtnAlterarSenha", .legenda = {"Alterar", "Senha"},
         .tela = TelaDe<TFormAlteraSenha>(), .modal = true},
        {.pagina = P::Apoio, .nome = "BtnBackup", .legenda = {"Backup"}, .permissao = T::Backup,
         .tela = TelaDe<TFormBackUp>()},
        {.pagina = P::Apoio, .nome = "BtnParametros", .legenda = {"Parâmetros"},
         .permissao = T::ParametrosSistema, .tela = TelaDe<TFormParametrosVestalia>()},
        {.pagina = P::Apoio, .nome = "BtnCalculadora", .legenda = {"Calculadora"}, .acao = AbreCalculadora},
        {.pagina = P::Apoio, .nome = "BtnBlocoNotas", .legenda = {"Bloco", "de notas"}, .acao = AbreBlocoDeNotas},
        {.pagina = P::Apoio, .nome = "BtnPaint", .legenda = {"Paint"}, .acao = AbrePaint},

        // TALMERO
        {.pagina = P::Talmero, .nome = "BtnSiteTalmero", .legenda = {"Site da", "TALMERO"},
         .acao = endereco("Enderecos/Site", "do site da TALMERO")},
        {.pagina = P::Talmero, .nome = "BtnFacebook", .legenda = {"Facebook"}, .acao = endereco("Enderecos/Facebook", "do Facebook da TALMERO")},
        {.pagina = P::Talmero, .nome = "BtnInstagram", .legenda = {"Instagram"},
         .acao = endereco("Enderecos/Instagram", "do Instagram da TALMERO")},
        {.pagina = P::Talmero, .nome = "BtnLinkedin", .legenda = {"Linkedin"}, .acao = endereco("Enderecos/Linkedin", "do Linkedin da TALMERO")},
        {.pagina = P::Talmero, .nome = "BtnSuporteEmail", .legenda = {"Suporte", "via e-mail"},
         .tela = TelaDe<TFormEmailSuporte>()},
        {.pagina = P::Talmero, .nome = "BtnSuporteRemoto", .legenda = {"Suporte", "Remoto"}, .acao = SuporteRemoto},
        {.pagina = P::Talmero, .nome = "BtnSuporteLocal", .legenda = {"Suporte", "Local"}, .acao = suporteLocal},

        // side panel
        {.pagina = P::PainelLateral, .nome = "BtnChat", .legenda = {"Chat", "TALMERO"},
         .acao = endereco("Enderecos/Chat", "do chat da TALMERO")},
        {.pagina = P::PainelLateral, .nome = "BtnLogoff",
         .acao = [] {
             // Closing the main window asks whether to leave or change user.
             if (QWidget *j = JanelaPrincipal::Janela())
                 j->close();
         },
         .dica = "Logoff"},
    };
}

} // namespace

// The list is built once, on the first call, and never changes afterwards. BarraMenu relies on
// this when it keeps raw entry pointers in its click handlers.
const QList<ItemMenu> &ItensMenu()
{
    static const QList<ItemMenu> itens = montaItens();
    return itens;
}

// Returns pointers into the static table, in table order, separators included. Matching the root
// exactly or the root plus "/" accepts "Tabelas Diversas/Diversos", but rejects a menu text that
// merely starts with the same letters, like "Tabelas DiversasX".
QList<const ItemMenu *> ItensDoMenu(const ItemMenu &botao)
{
    QList<const ItemMenu *> l;
    if (!botao.abreMenu)
        return l;
    const QString raiz = botao.legenda.join(QLatin1Char(' '));
    for (const ItemMenu &i : ItensMenu())
        if (i.menu == raiz || i.menu.startsWith(raiz + QLatin1Char('/')))
            l.append(&i);
    return l;
}

// Separators never count toward making a pop-up button available.
bool BotaoDisponivel(const ItemMenu &botao)
{
    if (!botao.abreMenu)
        return botao.Disponivel();
    for (const ItemMenu *i : ItensDoMenu(botao))
        if (!i->separador && i->Disponivel())
            return true;
    return false;
}

// Pop-up items are run here as well, so availability is checked again rather than assumed from the
// button.
void ExecutaItemMenu(const ItemMenu &item)
{
    if (!item.Disponivel())
        return;
    // An entry with no rights text skips this check entirely, as "Alterar Senha" and the external
    // programs do.
    if (!item.permissao.isEmpty() && !GanchosAcesso::Permite(item.permissao, QStringLiteral("V")))
        return;
    // Runs only after the rights check passes, so a denied click leaves the session's exchange
    // area untouched.
    if (item.antes)
        item.antes();
    // When an entry has both a screen and an action, the screen wins. A modal entry builds its
    // widget with cria and hands it to AbreTelaModal, while the others use AbreTela with
    // novaJanela.
    if (item.tela) {
        if (item.modal)
            AbreTelaModal(item.tela.cria());
        else
            AbreTela(item.tela, item.novaJanela);
    } else if (item.acao) {
        item.acao();
    }
}

// Both the tab bar and the page stack are built from this list, so tab i shows page i. The order
// must match PaginaMenu's values 0..5.
QStringList TitulosPaginasMenu()
{
    return {QStringLiteral("CADASTRO"), QStringLiteral("ATENDIMENTO"), QStringLiteral("FINANCEIRO"),
            QStringLiteral("AGENDA"),   QStringLiteral("APOIO"),       QStringLiteral("TALMERO")};
}
