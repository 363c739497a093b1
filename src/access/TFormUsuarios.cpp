/*
 * Implements the users registry on TFormCadastro, driven by a DefinicaoCadastro. The password
 * boxes are not record columns. They live in a Senhas struct shared through a shared_ptr between
 * the definition's callbacks and the form. Definicao creates it empty, and the constructor fills
 * it once the base has built the field panel. On save, validaGravacao checks the login and the
 * boxes, and dentroDaGravacao stores a hash of a typed password in column Senha. depoisDeGravar
 * and the edit start and end signals empty the boxes, and the constructor moves the password rows
 * right after the login row.
 */
#include "TFormUsuarios.h"
#include "CampoSenha.h"
#include "ConjuntoRegistros.h"
#include "ContratoSelecao.h"
#include "GravaSenhaUsuario.h"
#include "CampoBusca.h"
#include "Dialeto.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "RegistroEditavel.h"
#include "Senhas.h"
#include "TFormSelCargo.h"
#include "TextosTelas.h"
#include "VinculoCampos.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

// Examples: a new user with senha "" gives "Informe a Senha !". An edit with both boxes "" gives
// "". senha "ab" with confirmacao "" gives "Senha não confere !". A matching pair of blanks goes
// on to SenhaEmBranco.
QString ConfereSenhasUsuario(bool inclusao, const QString &senha, const QString &confirmacao)
{
    if (inclusao && senha.isEmpty())
        return QStringLiteral("Informe a Senha !");
    if (senha.isEmpty() && confirmacao.isEmpty())
        return QString();   // an edit that keeps the stored password
    // On an edit where only the confirmation is typed, senha is "" and differs from it, so this
    // check refuses.
    if (senha != confirmacao)
        return QStringLiteral("Senha não confere !");
    if (SenhaEmBranco(senha))
        return MensagemSenhaEmBranco;
    return QString();
}

namespace {

const QString cNick = QStringLiteral("Nick");
const QString cCargo = QStringLiteral("Cargo");

// Another user already holds this login name.
bool NickDeOutro(const RegistroEditavel &r)
{
    // An empty login is not a clash here; the required-field validation reports it.
    const QString nick = r.Texto(cNick).trimmed();
    if (nick.isEmpty())
        return false;
    const QString outro = RetornaSql(QStringLiteral("Select CodUsuario from Usuarios Where Nick=") + TextoSQL(nick),
                                     r.Banco())
                              .trimmed();
    // The code found is compared as text with the record's own code. Editing user 7 when the login
    // belongs to 7 gives false; if it belongs to 9 it gives true.
    return !outro.isEmpty() && outro != QString::number(r.Codigo());
}

DefinicaoBusca BuscaCargo()
{
    // Cargo is resolved against Cargos.CargoCodigo and shown as CargoDescricao. The picker is a
    // TFormSelCargo on the form's connection.
    const DefinicaoBusca b{.tabela = QStringLiteral("Cargos"),
        .chave = QStringLiteral("CargoCodigo"),
        .nome = QStringLiteral("CargoDescricao"),
        .mensagem = QStringLiteral("Cargo não cadastrado !"),
        .dialogo = [](const QSqlDatabase &db) { return new TFormSelCargo(nullptr, db); },
        .mensagemDeErro = true};
    return b;
}

} // namespace

// When Definicao is called without the constructor, the default Senhas keeps both boxes null. The
// checks for a null senha then skip all password handling at validation and at save.
DefinicaoCadastro TFormUsuarios::Definicao(std::shared_ptr<Senhas> senhas)
{
    DefinicaoCadastro d;
    d.titulo = QStringLiteral("Usuários");
    d.tela = TextosTelas::Usuarios;
    d.tabela = QStringLiteral("Usuarios");
    d.chave = QStringLiteral("CodUsuario");
    d.tamanho = QSize(620, 440);
    d.lista = {{QStringLiteral("CodUsuario"), QStringLiteral("Cód."), TipoDado::Inteiro},
               {cNick, QStringLiteral("Usuário"), TipoDado::Texto, 2, 15},
               {QStringLiteral("Nome"), QStringLiteral("Nome"), TipoDado::Texto, 2, 40},
               {QStringLiteral("Status"), QStringLiteral("Status"), TipoDado::Texto}};
    d.colunaBusca = QStringLiteral("Nome");
    d.rotuloBusca = QStringLiteral("Nome :");
    d.campos = {
        CampoCadastro::Codigo(QStringLiteral("CodUsuario"), QStringLiteral("Código")),
        CampoCadastro::Texto(QStringLiteral("Nome"), QStringLiteral("Nome completo"), 50).Maiusculas(),
        CampoCadastro::Texto(cNick, QStringLiteral("Usuário"), 15).Maiusculas(),
        CampoCadastro::Lista(QStringLiteral("Status"), QStringLiteral("Status"),
                             {{QStringLiteral("A"), QStringLiteral("Ativo")},
                              {QStringLiteral("S"), QStringLiteral("Suspenso")},
                              {QStringLiteral("C"), QStringLiteral("Cancelado")}}),
        CampoCadastro::Busca(cCargo, QStringLiteral("Cargo"), BuscaCargo()),
    };
    d.padroes = {{QStringLiteral("Status"), QStringLiteral("A")}};
    // Only leaving the Nick field triggers the check, and the column name is matched ignoring
    // case.
    d.aoSairDoCampo = [](RegistroEditavel &r, const QString &coluna) {
        if (coluna.compare(cNick, Qt::CaseInsensitive) == 0) {
            if (NickDeOutro(r)) {
                MsgErro(QStringLiteral("Usuário já cadastrado !"));
                r.Foco(cNick);
            }
        }
        // an unknown role ("Cargo não cadastrado !") is told by its lookup field
    };
    d.validacoes = {
        ValidacaoCadastro::Obrigatorio(cCargo, QStringLiteral("Informe o cargo do usuário !")),
        ValidacaoCadastro::Obrigatorio(QStringLiteral("Nome"), QStringLiteral("Informe o Nome completo !")),
        ValidacaoCadastro::Obrigatorio(cNick, QStringLiteral("Inofrme o Usuário !")),
    };
    d.validaGravacao = [senhas](RegistroEditavel &r) {
        if (NickDeOutro(r)) {
            MsgErro(QStringLiteral("Usuário já cadastrado !"));
            r.Foco(cNick);
            return false;
        }
        // With no password boxes there is nothing more to check.
        if (!senhas->senha)
            return true;
        const QString erro = ConfereSenhasUsuario(r.EstadoEdicao() == RegistroEditavel::Inserindo,
                                                  senhas->senha->text(), senhas->confirmacao->text());
        if (erro.isEmpty())
            return true;
        // Messages about missing or blank passwords are shown as warnings, a mismatch as an error.
        // After any refusal both boxes are emptied and the first one gets focus, so both must be
        // typed again.
        if (erro.startsWith(QLatin1String("Informe")) || erro == MensagemSenhaEmBranco)
            MsgAviso(erro);
        else
            MsgErro(erro);
        senhas->senha->clear();
        senhas->confirmacao->clear();
        senhas->senha->setFocus();
        return false;
    };
    // again inside the save's unit (two workstations saving one login name at once),
    // exactly as the login looks it up; backed by its unique index
    UnicidadeCadastro nick = UnicidadeCadastro::Valor(cNick, QStringLiteral("Usuário já cadastrado !"),
                                                      QStringLiteral("UK_Usuarios_Nick"));
    nick.ignoraCaixa = false;
    nick.erro = true;
    d.unicos = {nick};
    // With an empty first box the Senha column is not set, so the stored hash stays. An empty hash
    // or a failed DefineValor makes the save fail.
    d.dentroDaGravacao = [senhas](RegistroEditavel &r, qint64) {
        if (!senhas->senha || senhas->senha->text().isEmpty())
            return true;
        const QString hash = GravaSenha(senhas->senha->text());
        return !hash.isEmpty() && r.DefineValor(QStringLiteral("Senha"), hash);
    };
    d.depoisDeGravar = [senhas](RegistroEditavel &) {
        if (senhas->senha) {
            senhas->senha->clear();
            senhas->confirmacao->clear();
        }
    };
    d.areaTroca = {QStringLiteral("CodUsuario"), QStringLiteral("Nome")};
    // The condition text is true when Usuarios holds at most one row.
    d.referencias = {{QStringLiteral("Usuarios"), QStringLiteral("CodUsuario"),
                      QStringLiteral("Não é Possível Excluir Esse Usuário"),
                      QStringLiteral("(select count(CodUsuario) from Usuarios) <= 1")}};
    d.perguntaSaida = DefinicaoCadastro::PerguntaSaida::ConfirmaSaida;
    return d;
}

// The delegating call creates one Senhas, which the callbacks built by Definicao and the form then
// share.
TFormUsuarios::TFormUsuarios(QWidget *parent, const QSqlDatabase &db)
    : TFormUsuarios(std::make_shared<Senhas>(), parent, db)
{
}

TFormUsuarios::TFormUsuarios(std::shared_ptr<Senhas> s, QWidget *parent, const QSqlDatabase &db)
    : TFormCadastro(Definicao(s), parent, db), senhas(std::move(s))
{
    setObjectName(QStringLiteral("FormUsuarios"));
    QWidget *painel = PainelCampos();
    // The boxes are created after the base has built the panel and are stored in the struct the
    // callbacks already hold, so the validation and save code see them from now on.
    senhas->senha = new CampoSenha(painel);
    senhas->senha->setObjectName(QStringLiteral("Senha"));
    senhas->confirmacao = new CampoSenha(painel);
    senhas->confirmacao->setObjectName(QStringLiteral("ConfirmaSenha"));
    // The Cargo container is cast to CampoBusca so its search button and description label can be
    // kept for the accessors.
    auto *caixaCargo = qobject_cast<CampoBusca *>(ConteinerCampo(cCargo));
    botaoCargo = caixaCargo->Botao();
    botaoCargo->setToolTip(QStringLiteral("Pesquisar cargo"));
    descricaoCargo = caixaCargo->Nome();

    // the fields in the order a person fills them, the password boxes after the login
    auto *grade = qobject_cast<QGridLayout *>(painel->layout());
    // Field labels are found by object name, "lb" followed by the column name.
    auto rotulo = [painel](const QString &coluna) { return painel->findChild<QLabel *>(QStringLiteral("lb") + coluna); };
    QList<QPair<QLabel *, QWidget *>> linhas;
    for (const QString &c : {QStringLiteral("CodUsuario"), QStringLiteral("Nome"), cNick})
        linhas.append({rotulo(c), Campo(c)});
    auto *lbSenha = new QLabel(QStringLiteral("Senha"), painel);
    lbSenha->setBuddy(senhas->senha);
    auto *lbConfirma = new QLabel(QStringLiteral("Confirme a Senha"), painel);
    lbConfirma->setBuddy(senhas->confirmacao);
    linhas.append({lbSenha, senhas->senha});
    linhas.append({lbConfirma, senhas->confirmacao});
    linhas.append({rotulo(QStringLiteral("Status")), Campo(QStringLiteral("Status"))});
    linhas.append({rotulo(cCargo), caixaCargo});
    // Each widget is removed and then added back row by row: code, name, login, password,
    // confirmation, status and role on rows 0 to 6. Row 7 takes the stretch, which keeps them at
    // the top.
    if (grade) {
        for (const auto &l : std::as_const(linhas)) {
            grade->removeWidget(l.first);
            grade->removeWidget(l.second);
        }
        int i = 0;
        for (const auto &l : std::as_const(linhas)) {
            l.first->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grade->addWidget(l.first, i, 0);
            // The role box fills its cell; every other field stays left-aligned at its own width.
            grade->addWidget(l.second, i, 1, l.second == caixaCargo ? Qt::Alignment() : Qt::AlignLeft);
            ++i;
        }
        grade->setRowStretch(i, 1);
    }
    senhas->senha->setMinimumWidth(120);
    senhas->confirmacao->setMinimumWidth(120);

    RegistroEditavel *r = Registro();
    auto limpaSenhas = [this] {
        senhas->senha->clear();
        senhas->confirmacao->clear();
    };
    // The boxes are emptied when an edit starts and when it ends, so a typed password never
    // carries over to another record.
    connect(r, &RegistroEditavel::edicaoIniciada, this, limpaSenhas);
    connect(r, &RegistroEditavel::edicaoEncerrada, this, limpaSenhas);
}
