/*
 * Implements the supervisor-release dialog. The constructor takes the rights text from AreaTroca
 * slot 1 and then empties the area. confirma checks the typed login and password against Usuarios,
 * then the user's status, then the role's right. It writes the outcome into slots 2 to 5, and
 * every refusal goes through recusa. reject empties the area and writes false.
 * InstalaLiberacaoSupervisor wraps that exchange into the GanchosAcesso hook and turns the slots
 * into a Liberacao value.
 */
#include "TFormSenha.h"
#include "CampoSenha.h"
#include "Dialeto.h"
#include "GanchosAcesso.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "Permissoes.h"
#include "Senhas.h"
#include "Sessao.h"
#include "Telas.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// This name is given to the SQL lookups in confirma and matches the dialog's object name.
const char *const TelaSenha = "FormSenha";
}

TFormSenha::TFormSenha(const QSqlDatabase &banco, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), db(banco)
{
    setObjectName(QStringLiteral("FormSenha"));
    setWindowTitle(QStringLiteral("Liberação"));
    // What is to be released comes in slot 1; every slot starts empty.
    permissao = Sessao::AreaTroca(1).toString();
    // The area is emptied right after slot 1 is read, so no earlier slot value survives into this
    // release's results.
    Sessao::LimpaAreaTroca();

    setStyleSheet(QStringLiteral("#FormSenha { border: 1px solid #0b5c7a; }"
                                 "QGroupBox { font-weight: bold; }"));
    auto *grupo = new QGroupBox(QStringLiteral(" Informe os dados para liberação "), this);
    grupo->setObjectName(QStringLiteral("GrpLiberacao"));
    auto *form = new QFormLayout(grupo);
    usuario = new QLineEdit(grupo);
    usuario->setObjectName(QStringLiteral("EdtUsuario"));
    usuario->setMaxLength(15);
    // Each edit is upper-cased. setText moves the cursor to the end, so the position is saved
    // first and restored afterwards. setText is only called when the case actually changes.
    connect(usuario, &QLineEdit::textEdited, this, [this](const QString &texto) {
        const int posicao = usuario->cursorPosition();
        if (texto != texto.toUpper()) {
            usuario->setText(texto.toUpper());
            usuario->setCursorPosition(posicao);
        }
    });
    senha = new CampoSenha(grupo);
    senha->setObjectName(QStringLiteral("EdtSenha"));
    form->addRow(QStringLiteral("Usuário"), usuario);
    form->addRow(QStringLiteral("Senha"), senha);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    auto *fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("BtnFechar"));
    fechar->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TFormSenha::confirma);
    connect(fechar, &QPushButton::clicked, this, &TFormSenha::reject);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ok);
    botoes->addWidget(fechar);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(12, 12, 12, 12);
    l->addWidget(grupo);
    l->addLayout(botoes);
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
    usuario->setFocus();
}

void TFormSenha::recusa(const QString &mensagem)
{
    // Every refusal writes false to slot 2, so after a failed attempt the slot never holds a value
    // from an earlier one.
    Sessao::AreaTroca(2) = false;
    MsgAviso(mensagem);
    usuario->setFocus();
}

void TFormSenha::confirma()
{
    // Text made of blanks only counts as empty in either box.
    if (usuario->text().trimmed().isEmpty() || senha->text().trimmed().isEmpty()) {
        recusa(QStringLiteral("Usuário e senha devem ser informados corretamente."));
        return;
    }
    // The login is passed through TextoSQL once and reused for all four lookups.
    const QString nick = TextoSQL(usuario->text());
    const QString tela = QLatin1String(TelaSenha);
    bool lida = false;
    const QString armazenada = RetornaSql(QStringLiteral("select senha from usuarios where nick = ") + nick,
                                          {.db = db, .tela = tela, .ok = &lida});
    // A failed read and a wrong password get the same message, so an unknown login looks the same
    // as a wrong password.
    if (!lida || !ConfereSenha(senha->text(), armazenada)) {
        recusa(QStringLiteral("Dados incorretos !"));
        return;
    }
    // A suspended or cancelled user releases nothing, whatever his role may do.
    const QString status =
        RetornaSql(QStringLiteral("select Status from usuarios where nick = ") + nick, {.db = db, .tela = tela});
    if (status.trimmed() != QLatin1String("A")) {
        recusa(QStringLiteral("Não permitido !"));
        return;
    }
    // Slot 4 receives the role before the rights check, so it holds the role even when the release
    // is then refused.
    const QString cargo =
        RetornaSql(QStringLiteral("select Cargo       from usuarios where nick = ") + nick, {.db = db, .tela = tela});
    Sessao::AreaTroca(4) = cargo;
    // -1 would stand for the session's role: a user without a role of his own has no rights.
    const auto papel = InteiroSQL(cargo);
    if (!papel || *papel < 0 || !PermissoesTela(permissao, QStringLiteral("V"), true, static_cast<int>(*papel), true, db)) {
        recusa(QStringLiteral("Não permitido !"));
        return;
    }
    Sessao::AreaTroca(2) = true;
    // The user's code is only looked up once the release is granted.
    Sessao::AreaTroca(3) =
        RetornaSql(QStringLiteral("select CodUsuario from usuarios where nick = ") + nick, {.db = db, .tela = tela});
    // Slot 5 gets the login as typed, which is already upper-case because of the edit handler.
    Sessao::AreaTroca(5) = usuario->text();
    accept();
}

void TFormSenha::reject()
{
    // Slot 2 is written after emptying the area, so "Fechar" leaves an explicit false there.
    Sessao::LimpaAreaTroca();
    Sessao::AreaTroca(2) = false;
    QDialog::reject();
}

void InstalaLiberacaoSupervisor()
{
    // The hook empties the area, puts the text in slot 1 and opens the dialog through
    // AbreTelaModal, then reads slots 2, 3 and 5. The user code is -1 unless slot 2 says true. The
    // login name is passed along in either case.
    GanchosAcesso::LiberacaoSupervisor = [](const QString &texto) {
        Sessao::LimpaAreaTroca();
        Sessao::AreaTroca(1) = texto;
        AbreTelaModal(new TFormSenha);
        const bool concedida = Sessao::AreaTroca(2).toBool();
        return GanchosAcesso::Liberacao{concedida, Sessao::AreaTroca(5).toString(),
                                        concedida ? Sessao::AreaTroca(3).toInt() : -1};
    };
}
