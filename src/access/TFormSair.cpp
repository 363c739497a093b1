/*
 * Asks whether to leave the system or change user, through two exclusive radio buttons. OK stores
 * Escolhida() in Sessao::OpcaoSaida before accept, and Cancelar only rejects. A beep sounds each
 * time the dialog is shown.
 */
#include "TFormSair.h"
#include "Sessao.h"
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormSair::TFormSair(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSair"));
    setWindowTitle(QStringLiteral("Sair do Sistema"));
    auto *grupo = new QGroupBox(QStringLiteral(" O que você deseja fazer ? "), this);
    grupo->setObjectName(QStringLiteral("GrpOpcao"));
    sair = new QRadioButton(QStringLiteral("Sair do sistema"), grupo);
    sair->setObjectName(QStringLiteral("RbSair"));
    trocar = new QRadioButton(QStringLiteral("Trocar de usuário"), grupo);
    trocar->setObjectName(QStringLiteral("RbTrocar"));
    // "Sair do sistema" is preselected and OK is the default button, so pressing Enter at once
    // chooses to leave.
    sair->setChecked(true);
    auto *opcoes = new QVBoxLayout(grupo);
    opcoes->addWidget(sair);
    opcoes->addWidget(trocar);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    // With autoDefault off, Enter never triggers Cancelar, even when it has the focus.
    cancelar->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] {
        Sessao::OpcaoSaida = Escolhida();
        accept();
    });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ok);
    botoes->addWidget(cancelar);

    auto *l = new QVBoxLayout(this);
    l->addWidget(grupo);
    l->addLayout(botoes);
    // The size is fixed and the width is at least 280 px, so the dialog cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(280, 0)));
    sair->setFocus();
}

// The result is TrocarDeUsuario (1) only when "Trocar de usuário" is checked, and SairDoSistema
// (0) otherwise.
int TFormSair::Escolhida() const { return trocar->isChecked() ? TrocarDeUsuario : SairDoSistema; }

void TFormSair::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The beep comes after the base showEvent, once the dialog is being shown.
    QApplication::beep();
}
