/*
 * Builds the password-change dialog for the logged user. The constructor lays out the user's code
 * and name from Sessao, three CampoSenha boxes and two buttons. On "Alterar", altera reads the
 * stored value from Usuarios and compares the typed current password with it. It then checks that
 * the two new entries agree and are not blank. Only a successful GravaSenhaUsuario closes the
 * dialog as accepted.
 */
#include "TFormAlteraSenha.h"
#include "CampoSenha.h"
#include "GravaSenhaUsuario.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "Senhas.h"
#include "Sessao.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Screen name given to RetornaSql and GravaSenhaUsuario, so their failures are reported under this
// dialog.
const char *const TelaAlteraSenha = "FormAlteraSenha";
}

TFormAlteraSenha::TFormAlteraSenha(const QSqlDatabase &banco, QWidget *parent)
    : QDialog(parent), db(banco)
{
    setObjectName(QStringLiteral("FormAlteraSenha"));
    setWindowTitle(QStringLiteral("Alterar senha"));

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *codigo = new QLabel(QString::number(Sessao::SessaoCodUsuario), this);
    codigo->setObjectName(QStringLiteral("LblCodUsuario"));
    auto *nome = new QLabel(Sessao::SessaoNome, this);
    nome->setObjectName(QStringLiteral("LblNome"));
    form->addRow(QStringLiteral("Código:"), codigo);
    form->addRow(QStringLiteral("Nome:"), nome);
    // Each call creates one password box owned by the dialog, names it and adds it as a labelled
    // form row, so the boxes appear in the order of the three calls below.
    auto senha = [this, form](const char *nomeCampo, const QString &rotulo) {
        auto *e = new CampoSenha(this);
        e->setObjectName(QString::fromLatin1(nomeCampo));
        form->addRow(rotulo, e);
        return e;
    };
    atual = senha("EdtSenhaAtual", QStringLiteral("Digite sua senha ATUAL"));
    nova = senha("EdtNovaSenha", QStringLiteral("Digite sua nova senha"));
    confirmacao = senha("EdtConfirmaSenha", QStringLiteral("Confirme sua nova senha"));

    auto *alterar = new QPushButton(QStringLiteral("&Alterar"), this);
    alterar->setObjectName(QStringLiteral("BtnAlterar"));
    alterar->setDefault(true);
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    cancelar->setAutoDefault(false);
    connect(alterar, &QPushButton::clicked, this, &TFormAlteraSenha::altera);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(alterar);
    botoes->addWidget(cancelar);

    auto *l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addSpacing(8);
    l->addLayout(botoes);
    // The width is at least 380 pixels and the size is frozen at the layout's hint, so the dialog
    // cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
    atual->setFocus();
}

void TFormAlteraSenha::altera()
{
    // Stays false unless RetornaSql reports that the read succeeded.
    bool lida = false;
    const QString armazenada =
        RetornaSql(QStringLiteral("Select Senha from Usuarios Where CodUsuario=%1").arg(Sessao::SessaoCodUsuario),
                   {.db = db, .tela = QLatin1String(TelaAlteraSenha), .ok = &lida});
    if (!lida)
        return;   // logged and shown; nothing is compared with an unread value
    // ConfereSenha compares the typed text with the stored form, so a stored hash and a stored
    // clear value are both handled there rather than by a plain text comparison.
    if (!ConfereSenha(atual->text(), armazenada)) {
        MsgAviso(QStringLiteral("Sua senha atual não confere !"));
        atual->setFocus();
        return;
    }
    // The checks run in a fixed order: current password, then the two new entries agreeing, then
    // the blank test. Each failure puts the focus back on the box to correct and leaves the dialog
    // open.
    if (nova->text() != confirmacao->text()) {
        MsgAviso(QStringLiteral("Digite nova senha !"));
        nova->setFocus();
        return;
    }
    if (SenhaEmBranco(nova->text())) {
        MsgAviso(MensagemSenhaEmBranco);
        nova->setFocus();
        return;
    }
    // When the write fails the dialog stays open. accept() is the only way a caller such as the
    // login dialog can tell that a new password was stored.
    if (GravaSenhaUsuario(Sessao::SessaoCodUsuario, nova->text(), QLatin1String(TelaAlteraSenha), db))
        accept();
}
