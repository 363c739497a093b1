/*
 * Builds a child record's page: a RegistroEditavel tied to the parent record, its field editors in
 * a panel, a grid over the record's list, and a footer with the record's toolbar, an audit button
 * and any buttons the screen adds. The record's edit signals switch what can be used: the fields
 * only while a row is in edit, and the grid and the added buttons only while none is. A value
 * typed into a grid cell reaches GravaDigitado through a queued signal, and that method edits and
 * saves the row through the record's own Alterar and Gravar.
 */
#include "PaginaFilha.h"
#include "ConjuntoRegistros.h"
#include "GradeRegistros.h"
#include "Mensagens.h"
#include "RegistroEditavel.h"
#include "TFormMostraAuditoria.h"
#include "TFrameDBToolBar.h"
#include "Telas.h"
#include "VinculoCampos.h"
#include <QAbstractButton>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

PaginaFilha::PaginaFilha(const DefinicaoCadastro &d, RegistroEditavel *pai, QWidget *parent, const QSqlDatabase &db)
    : QWidget(parent)
{
    DefinicaoCadastro def = d;
    def.conjuntoUnico = true;   // the grid is the record set the toolbar edits
    registro = new RegistroEditavel(def, db, this);
    registro->DefinePai(pai);
    campos = new VinculoCampos(registro, this);
    // Before saving, the record asks the field binder to check the editors through this callback.
    registro->conferenciaCampos = [this] { return campos->Confere(); };

    painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("pnCampos") + def.tabela);
    static_cast<QFrame *>(painel)->setFrameShape(QFrame::StyledPanel);
    campos->CriaEditores(painel, def);
    // the grid of rows takes the page's height; a memo keeps a few lines
    for (QPlainTextEdit *m : painel->findChildren<QPlainTextEdit *>())
        m->setMaximumHeight(m->fontMetrics().height() * 4 + 12);
    // The fields stay disabled until edicaoIniciada, so they cannot change a row that is not in
    // edit. Each memo is capped at four text lines plus 12 px, so with a 16 px font it is at most
    // 76 px tall.
    painel->setEnabled(false);

    grade = new GradeRegistros(this);
    grade->setObjectName(QStringLiteral("gr") + def.tabela);
    grade->DefineConjunto(registro->Lista(), def.lista);

    barra = new TFrameDBToolBar(this);
    barra->setObjectName(QStringLiteral("tb") + def.tabela);
    barra->DefineRegistro(registro);
    barra->MostraNavegacao(def.navegacao);
    auditoria = new QToolButton(this);
    auditoria->setObjectName(QStringLiteral("btAuditoria") + def.tabela);
    auditoria->setToolTip(QStringLiteral("Auditoria"));
    auditoria->setStatusTip(QStringLiteral("Auditoria"));
    auditoria->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    auditoria->setIconSize(QSize(16, 16));
    auditoria->setAutoRaise(true);
    auditoria->setFocusPolicy(Qt::NoFocus);
    connect(auditoria, &QToolButton::clicked, this, &PaginaFilha::MostraAuditoria);

    rodape = new QHBoxLayout;
    rodape->addWidget(barra);
    rodape->addStretch(1);
    rodape->addWidget(auditoria, 0, Qt::AlignBottom);
    auto *l = new QVBoxLayout(this);
    l->addWidget(painel);
    l->addWidget(grade, 1);
    l->addLayout(rodape);

    connect(registro, &RegistroEditavel::edicaoIniciada, this, [this] {
        painel->setEnabled(true);
        grade->setEnabled(false);
        for (QAbstractButton *b : std::as_const(botoes))
            b->setEnabled(false);
    });
    connect(registro, &RegistroEditavel::edicaoEncerrada, this, [this] {
        painel->setEnabled(false);
        grade->setEnabled(true);
        for (QAbstractButton *b : std::as_const(botoes))
            b->setEnabled(true);
    });
    connect(registro, &RegistroEditavel::focoPedido, this, &PaginaFilha::focaCampo);

    // a value typed in a cell of the grid is an edit of that row, saved at once
    grade->podeEditar = [this] { return registro->PaiPermite() && !registro->EdicaoPendente(); };
    // Queued, so the save runs from the event loop after the grid's signal returns, not inside the
    // grid's own cell handling.
    connect(grade, &GradeRegistros::valorDigitado, this, &PaginaFilha::GravaDigitado, Qt::QueuedConnection);
}

bool PaginaFilha::GravaDigitado(int linha, const QString &coluna, const QString &texto)
{
    const ColunaRegistro *c = grade->Configurada(coluna);
    // Refuses when the column is not configured in the grid, the parent does not allow edits,
    // another edit is pending, or the row cannot become current.
    if (!c || !registro->PaiPermite() || registro->EdicaoPendente() || !registro->Lista()->VaiPara(linha))
        return false;
    bool ok = false;
    const QVariant valor = ColunaRegistro::Le(texto, c->tipo, c->decimais, &ok);
    if (!ok) {
        MsgAviso(texto + QStringLiteral(" não é um valor válido para ") + c->Titulo() + QStringLiteral(" !"));
        return false;
    }
    // Compared as edit texts in the column's format, so "1,50" typed over a stored 1.5 with two
    // decimals counts as no change: nothing is written, and the result is true.
    if (ColunaRegistro::TextoEdicao(valor, c->tipo, c->decimais)
        == ColunaRegistro::TextoEdicao(registro->Valor(coluna), c->tipo, c->decimais))
        return true;
    if (!registro->Alterar())
        return false;
    registro->DefineValor(coluna, valor);
    // a refused save keeps the row in edit, the typed value in its field
    return registro->Gravar();
}

QWidget *PaginaFilha::Campo(const QString &coluna) const { return campos->Editor(coluna); }

QLabel *PaginaFilha::RotuloCampo(const QString &coluna) const
{
    QWidget *e = campos->Editor(coluna);
    // Finds the label whose buddy is the column's editor; null when there is no editor or no such
    // label.
    for (QLabel *l : painel->findChildren<QLabel *>())
        if (e && l->buddy() == e)
            return l;
    return nullptr;
}

void PaginaFilha::AdicionaBotao(QAbstractButton *botao)
{
    botao->setParent(this);
    botao->setFocusPolicy(Qt::NoFocus);
    botoes.append(botao);
    // The footer holds the toolbar, a stretch and the audit button; count() - 2 puts each new
    // button before the stretch, after the toolbar and after the buttons added earlier, in the
    // order they were added.
    rodape->insertWidget(rodape->count() - 2, botao);
}

void PaginaFilha::focaCampo(const QString &coluna)
{
    if (QWidget *e = campos->Editor(coluna))
        e->setFocus(Qt::OtherFocusReason);
}

void PaginaFilha::MostraAuditoria()
{
    if (!registro->AuditoriaDisponivel())
        return;
    const QStringList t = registro->TextosAuditoria();
    // The four texts go to the audit screen by position; value() gives an empty string for any
    // that are missing.
    AbreTelaModal(new TFormMostraAuditoria(t.value(0), t.value(1), t.value(2), t.value(3), registro->Banco()));
}
