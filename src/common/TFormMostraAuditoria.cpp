/*
 * Builds a fixed-size audit dialog from two identical boxes of read-only labels, one for the
 * insertion and one for the last change, plus a Fechar button. The constructor only stores the
 * four texts and the database. The labels are filled in showEvent, where TextoUsuario queries the
 * users table, so the lookup runs each time the dialog is shown rather than when it is built. The
 * wait cursor covers only the construction.
 */
#include "TFormMostraAuditoria.h"
#include "Dialeto.h"
#include "NFuncoesADO.h"
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Makes one box with captions in column 0 and value labels in column 1, which takes the extra
// width. The value labels are handed back through the reference parameters so the caller can keep
// them in its members. Their object names get 'nome' appended, e.g. 'Inclusao' gives
// lbDataInclusao and lbUsuarioInclusao.
QGroupBox *grupo(const QString &titulo, const QString &nome, QLabel *&usuario, QLabel *&data, QWidget *pai)
{
    auto *g = new QGroupBox(titulo, pai);
    g->setObjectName(QStringLiteral("gb") + nome);
    auto *l = new QGridLayout(g);
    l->setHorizontalSpacing(10);
    auto *rData = new QLabel(QStringLiteral("Data"), g);
    auto *rUsuario = new QLabel(QStringLiteral("Usuário"), g);
    data = new QLabel(g);
    data->setObjectName(QStringLiteral("lbData") + nome);
    usuario = new QLabel(g);
    usuario->setObjectName(QStringLiteral("lbUsuario") + nome);
    // Value labels are framed, at least 260 pixels wide and selectable by mouse, so a name or date
    // can be copied but not edited.
    for (QLabel *v : {data, usuario}) {
        v->setFrameShape(QFrame::StyledPanel);
        v->setMinimumWidth(260);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    l->addWidget(rData, 0, 0);
    l->addWidget(data, 0, 1);
    l->addWidget(rUsuario, 1, 0);
    l->addWidget(usuario, 1, 1);
    l->setColumnStretch(1, 1);
    return g;
}

} // namespace

TFormMostraAuditoria::TFormMostraAuditoria(const QString &ui, const QString &ua, const QString &di, const QString &da,
                                           const QSqlDatabase &banco, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      usuarioInclusao(ui), usuarioAlteracao(ua), dataInclusao(di), dataAlteracao(da), db(banco)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setObjectName(QStringLiteral("FormMostraAuditoria"));
    setWindowTitle(QStringLiteral("Auditoria"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(grupo(QStringLiteral(" Inclusão "), QStringLiteral("Inclusao"), lbUsuarioInclusao, lbDataInclusao, this));
    l->addWidget(grupo(QStringLiteral(" Alteração "), QStringLiteral("Alteracao"), lbUsuarioAlteracao, lbDataAlteracao, this));
    auto *fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    fechar->setObjectName(QStringLiteral("btFechar"));
    fechar->setDefault(true);
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(fechar);
    l->addLayout(botoes);
    // The size is frozen at the layout's hint while the labels are still empty; their minimum
    // width keeps room for the texts filled in later.
    setFixedSize(sizeHint());
    QApplication::restoreOverrideCursor();
}

QString TFormMostraAuditoria::TextoUsuario(const QString &codigo, const QSqlDatabase &db)
{
    // A blank or whitespace-only code gives an empty string without querying.
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        return QString();
    QString nome;
    // the code follows a literal 0, as every code lookup of the system does ("012", "0-1")
    if (const auto n = InteiroSQL(c))
        nome = RetornaSql(QStringLiteral("select Nome from usuarios where CodUsuario = 0%1").arg(*n), db).trimmed();
    // The trimmed code is shown even when it is not an integer or no user matches; the name part
    // then stays empty, e.g. 'X' gives 'X - '.
    return c + QStringLiteral(" - ") + nome;
}

void TFormMostraAuditoria::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Both lookups use the database handed to the constructor and run after the base class has
    // handled the event.
    lbUsuarioInclusao->setText(TextoUsuario(usuarioInclusao, db));
    lbUsuarioAlteracao->setText(TextoUsuario(usuarioAlteracao, db));
    // A date made only of blanks is shown as empty; any other date text is shown untrimmed.
    lbDataInclusao->setText(dataInclusao.trimmed().isEmpty() ? QString() : dataInclusao);
    lbDataAlteracao->setText(dataAlteracao.trimmed().isEmpty() ? QString() : dataAlteracao);
}
