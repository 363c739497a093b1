/*
 * A window that gathers a support request, checks it with SuporteEmail::Confere and sends it with
 * SuporteEmail::Envia. Envia waits for the server while keeping the windows alive. The flag
 * 'ocupado' ties Envia to eventFilter: while it is set, leaving the e-mail box does not run the
 * address check. So focus moves made by the checks or by message boxes raise no second message.
 * While a send runs, the button is disabled and closeEvent refuses to close.
 */
#include "TFormEmailSuporte.h"
#include "FiltrosEdicao.h"
#include "Mensagens.h"
#include "NFuncoesEmail.h"
#include "Sessao.h"
#include "SuporteEmail.h"
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A one-line edit owned by 'pai', named for lookup and limited to 'tamanho' characters.
QLineEdit *campo(const char *nome, int tamanho, QWidget *pai)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(tamanho);
    return e;
}

// Whatever is typed is kept in one case.
void mantemCaixa(QLineEdit *e, bool maiusculas)
{
    // textEdited fires only for the person's edits, not for setText, so rewriting the text here
    // does not call this again. The cursor is restored because setText moves it to the end.
    QObject::connect(e, &QLineEdit::textEdited, e, [e, maiusculas](const QString &t) {
        const QString c = maiusculas ? t.toUpper() : t.toLower();
        if (c != t) {
            const int cursor = e->cursorPosition();
            e->setText(c);
            e->setCursorPosition(cursor);
        }
    });
}

} // namespace

TFormEmailSuporte::TFormEmailSuporte(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormEmailSuporte"));
    setWindowTitle(QStringLiteral("Solicitação de suporte via e-mail"));
    // The window is deleted when closed, which can happen during the wait inside Envia; hence the
    // QPointer there.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, 470);

    nome = campo("edNome", 60, this);
    nome->setText(Sessao::SessaoNome);
    empresa = campo("edEmpresa", 60, this);
    mantemCaixa(empresa, true);
    telefone = campo("edTelefone", 20, this);
    DefineMascara(telefone, QStringLiteral("(99)#########;0; "));
    email = campo("edEmail", 100, this);
    mantemCaixa(email, false);
    // Lets eventFilter see the e-mail box lose the focus.
    email->installEventFilter(this);
    assunto = campo("edAssunto", 100, this);
    assunto->setText(QStringLiteral("Solicitação de suporte técnico"));
    mensagem = new QPlainTextEdit(this);
    mensagem->setObjectName(QStringLiteral("mmMensagem"));
    mensagem->setPlainText(QStringLiteral("Solicito suporte técnico sobre os assuntos abaixo relacionados:\n\n"));

    enviando = new QLabel(QStringLiteral("Enviando e-mail, aguarde..."), this);
    enviando->setObjectName(QStringLiteral("lblEnviando"));
    enviando->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    enviando->hide();
    enviar = new QPushButton(QStringLiteral("ENVIAR"), this);
    enviar->setObjectName(QStringLiteral("btnEnviar"));
    connect(enviar, &QPushButton::clicked, this, &TFormEmailSuporte::Envia);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nome"), nome);
    form->addRow(QStringLiteral("Empresa"), empresa);
    form->addRow(QStringLiteral("Telefone"), telefone);
    form->addRow(QStringLiteral("e-mail"), email);
    form->addRow(QStringLiteral("Assunto"), assunto);
    form->addRow(QStringLiteral("Mensagem"), mensagem);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(enviando);
    rodape->addStretch();
    rodape->addWidget(enviar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(rodape);
}

bool TFormEmailSuporte::eventFilter(QObject *objeto, QEvent *evento)
{
    // leaving the e-mail checks its form, with messages; a box opened by the check
    // itself (or another window taking the focus) is not a leave
    if (objeto == email && evento->type() == QEvent::FocusOut && !ocupado) {
        const auto motivo = static_cast<QFocusEvent *>(evento)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) {
            // Set around the check because its message box takes the focus from the box, and the
            // test above must then ignore that second leave.
            ocupado = true;
            ValidaEmail(email->text(), true);
            ocupado = false;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// The button is disabled only while Envia waits for the send, so that is the only time a close is
// ignored.
void TFormEmailSuporte::closeEvent(QCloseEvent *evento)
{
    // the screen stays while its message is being sent
    if (!enviar->isEnabled())
        evento->ignore();
    else
        QWidget::closeEvent(evento);
}

void TFormEmailSuporte::Envia()
{
    SuporteEmail::Pedido p;
    p.nome = nome->text();
    p.empresa = empresa->text();
    p.telefone = telefone->text();
    p.email = email->text();
    p.assunto = assunto->text();
    p.mensagem = mensagem->toPlainText();

    ocupado = true; // the checks' own focus changes are not leaves of the e-mail
    const SuporteEmail::Recusa r = SuporteEmail::Confere(p);
    QLineEdit *foco = nullptr;
    switch (r.campo) {
    case SuporteEmail::Campo::Nome: foco = nome; break;
    case SuporteEmail::Campo::Empresa: foco = empresa; break;
    case SuporteEmail::Campo::Telefone: foco = telefone; break;
    case SuporteEmail::Campo::Email: foco = email; break;
    case SuporteEmail::Campo::Nenhum: break;
    }
    // A refusal shows its message, if it has one, and puts the focus on the field. For the e-mail
    // form check the message is empty and only the focus moves.
    if (foco) {
        if (!r.mensagem.isEmpty())
            MsgAviso(r.mensagem);
        foco->setFocus(Qt::OtherFocusReason);
        ocupado = false;
        return;
    }

    // Disabling also makes closeEvent ignore closes and stops a second click while the send waits.
    enviar->setEnabled(false);
    enviando->show();
    QPointer<TFormEmailSuporte> tela(this);
    const ResultadoEmail resultado = SuporteEmail::Envia(p);
    // The wait lets events run, so the window may have been deleted meanwhile; then no member may
    // be touched.
    if (!tela)
        return;
    enviar->setEnabled(true);
    enviando->hide();
    ocupado = false;
    // FalhaPreparo and FalhaEnvio both end in the general message; the reason of a FalhaPreparo is
    // not asked for here.
    if (resultado == ResultadoEmail::Enviado)
        MsgAviso(QStringLiteral("E-mail enviado."));
    else
        // a failure of the server was told in its own words first
        MsgAviso(QStringLiteral("Erro ao enviar e-mail, tente novamente.") + QuebraLinha()
                 + QStringLiteral("Se o problema persistir entre em contato conosco atráves dos outros canais de "
                                  "atendimento."));
}
