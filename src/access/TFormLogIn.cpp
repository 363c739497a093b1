/*
 * Shows the frameless identification dialog and turns a nick and password into a session.
 * montaTela builds the title, body and contact panels, and the user box is raised to upper case as
 * it is typed. Leaving the user box looks up the name, and entraSenha needs that name before it
 * lets the user into the password box. confirma counts the attempt and calls confereUsuario, which
 * reads the Usuarios row, checks password and status, fills Sessao, and stores the hash in place
 * of an unprotected value. It also forces the initial password to be replaced before the session
 * hooks run. Closing the dialog without a logged user calls GanchosSessao::Encerra.
 */
#include "TFormLogIn.h"
#include "NFuncoesEmail.h"
#include "CampoSenha.h"
#include "Configuracoes.h"
#include "Dialeto.h"
#include "GanchosSessao.h"
#include "GravaSenhaUsuario.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "ProgramasExternos.h"
#include "Relogio.h"
#include "Senhas.h"
#include "Sessao.h"
#include "Sistema.h"
#include "TFormAlteraSenha.h"
#include "Textos.h"
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Screen name under which SQL failures from this dialog are reported.
const char *const TelaLogIn = "FormLogIn";
// Minimum width of the field column. ajustaAltura also uses it to measure the name before the
// label is first laid out.
const int LarguraCampos = 300;

// The program's picture: a white cross on the product's colours.
QPixmap figuraPrograma(int lado)
{
    // Painted at twice the size with a device pixel ratio of 2, so the picture stays sharp on
    // high-density screens. For example, lado 44 gives an 88 by 88 pixmap shown at 44 by 44.
    const qreal escala = 2;
    QPixmap p(QSize(lado, lado) * escala);
    p.setDevicePixelRatio(escala);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fundo(0, 0, 0, lado);
    fundo.setColorAt(0, QColor(0x14, 0x9c, 0xa8));
    fundo.setColorAt(1, QColor(0x0b, 0x5c, 0x7a));
    g.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    g.setBrush(fundo);
    g.drawRoundedRect(QRectF(1, 1, lado - 2, lado - 2), lado * 0.22, lado * 0.22);
    // Each arm is 18% of the side wide and reaches 30% of the side from the centre. For 44 that is
    // about 7.9 wide and 13.2 out from the centre, 26.4 end to end.
    const qreal braco = lado * 0.18, meio = lado / 2.0, alcance = lado * 0.30;
    QPainterPath cruz;
    cruz.addRoundedRect(QRectF(meio - braco / 2, meio - alcance, braco, 2 * alcance), 2, 2);
    cruz.addRoundedRect(QRectF(meio - alcance, meio - braco / 2, 2 * alcance, braco), 2, 2);
    // The two rectangles overlap in the middle. Winding fill and simplified() merge them into one
    // outline, so the centre is filled rather than cut out.
    cruz.setFillRule(Qt::WindingFill);
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::white);
    g.drawPath(cruz.simplified());
    return p;
}

// A label that reads like a link and runs 'acao' when clicked.
QLabel *rotuloLink(const QString &nome, const QString &texto, QWidget *pai)
{
    // The text is escaped before it goes into the anchor, so characters such as < or & in a
    // setting show as typed. The href is a placeholder: clicks are handled through linkActivated.
    auto *l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(texto.toHtmlEscaped()), pai);
    l->setObjectName(nome);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

// Applied only to the frame in montaTela, so these selectors reach only the dialog's own widgets.
const char *const Estilo = R"(
#Moldura { background: #ffffff; border: 1px solid #0b5c7a; }
#PainelTitulo { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #0b5c7a, stop:1 #0e7f8f); }
#PainelTitulo QLabel { color: #ffffff; }
#LblSistema { font-size: 15pt; font-weight: bold; }
#LblVersao { color: #d6eef2; }
#LblTituloLogin { color: #0b5c7a; font-size: 11pt; font-weight: bold; }
#LblRotuloUsuario, #LblRotuloSenha { color: #444444; font-weight: bold; }
#LblNome { color: #0e7f8f; font-weight: bold; }
QLineEdit { border: 1px solid #a9bcc4; border-radius: 3px; padding: 4px 6px; font-size: 11pt; background: #ffffff; }
QLineEdit:focus { border: 1px solid #0e7f8f; background: #f3fbfc; }
QPushButton { min-height: 28px; padding: 0 18px; border-radius: 3px; font-weight: bold; }
#BtnConfirmar { background: #0e7f8f; color: #ffffff; border: 1px solid #0b5c7a; }
#BtnConfirmar:disabled, #BtnCancelar:disabled { background: #d5dadc; color: #8a9396; border: 1px solid #c0c6c8; }
#BtnCancelar { background: #f2f4f5; color: #333333; border: 1px solid #b8c2c6; }
#PainelContato { background: #f2f6f7; border-top: 1px solid #d7e2e5; }
#PainelContato QLabel { color: #4a5a60; }
#PainelContato QToolButton { border: 1px solid #b8c9ce; border-radius: 3px; background: #ffffff;
                             color: #0b5c7a; font-size: 8pt; font-weight: bold; padding: 2px 6px; }
#PainelContato QToolButton:hover { background: #e2f1f3; }
)";

} // namespace

// The name that saiUsuario writes to the ADM user each time that nick is entered.
QString TFormLogIn::NomeSuporte() { return QStringLiteral("TALMERO - Usuário de apoio técnico"); }

// Without a window frame the border comes from the "Moldura" style.
TFormLogIn::TFormLogIn(const QSqlDatabase &banco, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), db(banco)
{
    setObjectName(QStringLiteral("FormLogIn"));
    setWindowTitle(QStringLiteral("Identificação de usuário"));
    montaTela();
}

void TFormLogIn::montaTela()
{
    auto *externo = new QVBoxLayout(this);
    externo->setContentsMargins(0, 0, 0, 0);
    // The style stays inside the frame: message boxes over the dialog keep their own.
    auto *moldura = new QFrame(this);
    moldura->setObjectName(QStringLiteral("Moldura"));
    moldura->setStyleSheet(QString::fromLatin1(Estilo));
    externo->addWidget(moldura);
    auto *colunas = new QVBoxLayout(moldura);
    colunas->setContentsMargins(1, 1, 1, 1);
    colunas->setSpacing(0);
    colunas->addWidget(montaTitulo());

    auto *corpo = new QWidget(moldura);
    auto *grade = new QGridLayout(corpo);
    grade->setContentsMargins(28, 18, 28, 16);
    grade->setHorizontalSpacing(12);
    grade->setVerticalSpacing(6);
    auto *titulo = new QLabel(QStringLiteral("Identificação de usuário"), corpo);
    titulo->setObjectName(QStringLiteral("LblTituloLogin"));
    grade->addWidget(titulo, 0, 0, 1, 2);
    grade->setRowMinimumHeight(1, 6);

    auto *rotuloUsuario = new QLabel(QStringLiteral("Usuário"), corpo);
    rotuloUsuario->setObjectName(QStringLiteral("LblRotuloUsuario"));
    usuario = new QLineEdit(corpo);
    usuario->setObjectName(QStringLiteral("EdtUsuario"));
    usuario->setMaxLength(TamanhoUsuario);
    rotuloUsuario->setBuddy(usuario);
    // textEdited is emitted only for user typing, so setText does not recurse. The cursor position
    // is saved and restored because setText would move it to the end.
    connect(usuario, &QLineEdit::textEdited, this, [this](const QString &texto) {
        const QString maiusculo = texto.toUpper();
        if (maiusculo == texto)
            return;
        const int posicao = usuario->cursorPosition();
        usuario->setText(maiusculo);
        usuario->setCursorPosition(posicao);
    });
    grade->addWidget(rotuloUsuario, 2, 0);
    grade->addWidget(usuario, 2, 1);
    nome = new QLabel(corpo);
    nome->setObjectName(QStringLiteral("LblNome"));
    // Starts one text line tall; ajustaAltura grows it when a wrapped name needs more lines.
    nome->setFixedHeight(nome->fontMetrics().height());
    // A long name wraps under the box instead of widening the dialog.
    nome->setWordWrap(true);
    // The ignored horizontal policy stops the label's text width from pushing the grid wider.
    nome->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    grade->addWidget(nome, 3, 1);

    auto *rotuloSenha = new QLabel(QStringLiteral("Senha"), corpo);
    rotuloSenha->setObjectName(QStringLiteral("LblRotuloSenha"));
    senha = new CampoSenha(corpo);
    senha->setObjectName(QStringLiteral("EdtSenha"));
    rotuloSenha->setBuddy(senha);
    grade->addWidget(rotuloSenha, 4, 0);
    grade->addWidget(senha, 4, 1);
    grade->setColumnStretch(1, 1);
    grade->setColumnMinimumWidth(1, LarguraCampos);

    confirmar = new QPushButton(QStringLiteral("CONFIRMAR"), corpo);
    confirmar->setObjectName(QStringLiteral("BtnConfirmar"));
    confirmar->setDefault(true);
    cancelar = new QPushButton(QStringLiteral("CANCELAR"), corpo);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    cancelar->setAutoDefault(false);
    auto *botoes = new QHBoxLayout;
    botoes->setSpacing(8);
    botoes->addStretch();
    botoes->addWidget(confirmar);
    botoes->addWidget(cancelar);
    grade->setRowMinimumHeight(5, 10);
    grade->addLayout(botoes, 6, 0, 1, 2);
    colunas->addWidget(corpo);
    colunas->addWidget(montaContato());

    connect(confirmar, &QPushButton::clicked, this, &TFormLogIn::confirma);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Both boxes are filtered so eventFilter sees the focus leaving the user box and entering the
    // password box.
    usuario->installEventFilter(this);
    senha->installEventFilter(this);
    setTabOrder(usuario, senha);
    setTabOrder(senha, confirmar);
    setTabOrder(confirmar, cancelar);
    usuario->setFocus();
    // The size is fixed at the hint; only ajustaAltura changes the height later.
    setFixedSize(sizeHint());
}

void TFormLogIn::ajustaAltura()
{
    // The label's width can be 0 before the first layout pass, so the field column width stands
    // in.
    const int largura = nome->width() > 0 ? nome->width() : LarguraCampos;
    // The height is the wrapped height at that width, never less than one line; when it equals the
    // current height nothing changes.
    const int linhas = qMax(nome->fontMetrics().height(), nome->heightForWidth(largura));
    if (linhas == nome->height())
        return;
    nome->setFixedHeight(linhas);
    // Walks from the label's parent up to the dialog, invalidating each layout so the new fixed
    // height is counted before the dialog's hint is taken. The loop ends after the dialog itself.
    for (QWidget *w = nome->parentWidget(); w; w = w == this ? nullptr : w->parentWidget())
        if (w->layout())
            w->layout()->invalidate();
    setFixedHeight(sizeHint().height());
}

QWidget *TFormLogIn::montaTitulo()
{
    auto *painel = new QFrame;
    painel->setObjectName(QStringLiteral("PainelTitulo"));
    auto *linha = new QHBoxLayout(painel);
    linha->setContentsMargins(18, 12, 18, 12);
    linha->setSpacing(14);
    auto *figura = new QLabel(painel);
    figura->setObjectName(QStringLiteral("ImgPrograma"));
    figura->setPixmap(figuraPrograma(44));
    figura->setCursor(Qt::PointingHandCursor);
    // Filtered so that a mouse release on the picture opens the site in eventFilter.
    figura->installEventFilter(this);
    linha->addWidget(figura);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(0);
    auto *sistema = new QLabel(Sistema::NomeSistema(), painel);
    sistema->setObjectName(QStringLiteral("LblSistema"));
    auto *versao = new QLabel(Sistema::VersaoSistema(), painel);
    versao->setObjectName(QStringLiteral("LblVersao"));
    textos->addWidget(sistema);
    textos->addWidget(versao);
    linha->addLayout(textos, 1);
    return painel;
}

QWidget *TFormLogIn::montaContato()
{
    auto *painel = new QFrame;
    painel->setObjectName(QStringLiteral("PainelContato"));
    auto *linha = new QHBoxLayout(painel);
    linha->setContentsMargins(18, 8, 12, 8);
    linha->setSpacing(10);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(1);
    // The maker's contact items are installation settings; an empty one is not shown.
    const QStringList telefones{Configuracoes::Valor(QStringLiteral("Contato/Telefone1")).trimmed(),
                                Configuracoes::Valor(QStringLiteral("Contato/Telefone2")).trimmed()};
    for (int i = 0; i < telefones.size(); ++i) {
        auto *fone = new QLabel(telefones.at(i), painel);
        fone->setObjectName(QStringLiteral("LblTelefone%1").arg(i + 1));
        // Both labels are always created, named LblTelefone1 and LblTelefone2; an empty setting
        // only hides its label.
        fone->setVisible(!telefones.at(i).isEmpty());
        textos->addWidget(fone);
    }
    const QString site = Configuracoes::Valor(QStringLiteral("Enderecos/Site")).trimmed();
    auto *rotuloSite = rotuloLink(QStringLiteral("LblSite"), site, painel);
    rotuloSite->setVisible(!site.isEmpty());
    // The setting is read again at click time instead of using the trimmed value shown.
    connect(rotuloSite, &QLabel::linkActivated, this,
            [] { AbreEndereco(Configuracoes::Valor(QStringLiteral("Enderecos/Site"))); });
    textos->addWidget(rotuloSite);
    const QString email = Configuracoes::Valor(QStringLiteral("Enderecos/EmailSuporte")).trimmed();
    auto *rotuloEmail = rotuloLink(QStringLiteral("LblEmail"), email, painel);
    rotuloEmail->setVisible(!email.isEmpty());
    connect(rotuloEmail, &QLabel::linkActivated, this, &TFormLogIn::enviaEmailSuporte);
    textos->addWidget(rotuloEmail);
    linha->addLayout(textos, 1);

    auto botao = [painel](const QString &nome, const QString &legenda) {
        auto *b = new QToolButton(painel);
        b->setObjectName(nome);
        b->setText(legenda);
        // The tool buttons never take focus, so clicking them does not move the focus out of the
        // user box and start its lookup.
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumSize(64, 38);
        return b;
    };
    auto *remoto = botao(QStringLiteral("BtnSuporteRemoto"), QStringLiteral("Suporte\nRemoto"));
    connect(remoto, &QToolButton::clicked, this, [] { SuporteRemoto(); });
    auto *chat = botao(QStringLiteral("BtnChat"), QStringLiteral("Chat\nTALMERO"));
    connect(chat, &QToolButton::clicked, this,
            [] { AbreEndereco(Configuracoes::Valor(QStringLiteral("Enderecos/Chat"))); });
    linha->addWidget(remoto, 0, Qt::AlignVCenter);
    linha->addWidget(chat, 0, Qt::AlignVCenter);
    return painel;
}

bool TFormLogIn::eventFilter(QObject *objeto, QEvent *evento)
{
    const auto tipo = evento->type();
    if (tipo == QEvent::FocusOut || tipo == QEvent::FocusIn) {
        // Only a move between the fields counts, not the window losing or getting
        // back the focus (a message box in front of it).
        const Qt::FocusReason razao = static_cast<QFocusEvent *>(evento)->reason();
        const bool entreCampos = razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason;
        // Leaving the user box looks up the name; entering the password box checks that a name was
        // found.
        if (entreCampos && objeto == usuario && tipo == QEvent::FocusOut)
            saiUsuario();
        else if (entreCampos && objeto == senha && tipo == QEvent::FocusIn)
            entraSenha();
    } else if (tipo == QEvent::MouseButtonRelease && objeto->objectName() == QLatin1String("ImgPrograma")) {
        // A release anywhere over the picture opens the site; the event is still passed on to
        // QDialog.
        AbreEndereco(Configuracoes::Valor(QStringLiteral("Enderecos/Site")));
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFormLogIn::saiUsuario()
{
    const QString nick = usuario->text();
    // An emptied box clears the name, so entraSenha will send the user back from the password box.
    if (nick.isEmpty()) {
        nome->clear();
        ajustaAltura();
        return;
    }
    // For the nick ADM the stored name is rewritten to NomeSuporte before the lookup, so the label
    // shows that name.
    if (nick == QLatin1String("ADM"))
        ExecutaSql(QStringLiteral("update usuarios set Nome = %1 where Nick='ADM'").arg(TextoSQL(NomeSuporte())),
                   {.db = db, .tela = QLatin1String(TelaLogIn)});
    const QString lido = RetornaSql(QStringLiteral("Select Nome from Usuarios Where Nick = ") + TextoSQL(nick),
                                    {.db = db, .tela = QLatin1String(TelaLogIn)});
    // The name is shown without accents and in upper case; entraSenha treats an empty label as no
    // user found.
    nome->setText(RemoveAcentos(lido).toUpper());
    ajustaAltura();
}

void TFormLogIn::entraSenha()
{
    // Any text in the name label lets the user into the password box.
    if (!nome->text().isEmpty())
        return;
    // The focus goes back first, so that the message box returns it to the user box.
    usuario->setFocus(Qt::OtherFocusReason);
    MsgAviso(QStringLiteral("Primeiro digite o usuário !"));
}

void TFormLogIn::habilitaBotoes(bool habilita)
{
    // Both buttons stay disabled during a check, so a second click or Enter cannot start another
    // check while message boxes are open.
    confirmar->setEnabled(habilita);
    cancelar->setEnabled(habilita);
}

void TFormLogIn::recusa(const QString &mensagem, QLineEdit *foco)
{
    MsgErro(mensagem);
    foco->setFocus(Qt::OtherFocusReason);
    // tentativas is raised in confirma before each check. Once it reaches MaximoTentativas, the
    // error is shown and the dialog is rejected.
    if (tentativas >= MaximoTentativas) {
        MsgErro(QStringLiteral("ACESSO NEGADO!") + QuebraLinha() + QStringLiteral("Número de tentativas esgotado"));
        reject();   // nobody logged in: closing ends the application
        return;
    }
    habilitaBotoes(true);
}

void TFormLogIn::confirma()
{
    habilitaBotoes(false);
    // An empty user box is refused before the counter is raised, so it does not use up an attempt.
    if (usuario->text().isEmpty()) {
        MsgErro(QStringLiteral("Usuário deve ser digitado."));
        usuario->setFocus(Qt::OtherFocusReason);
        habilitaBotoes(true);
        return;
    }
    ++tentativas;
    if (confereUsuario())
        accept();
}

// One identification: false when refused (the buttons are enabled again, or the box
// is closed on the last attempt); true once the session is set.
bool TFormLogIn::confereUsuario()
{
    // The nick is quoted through TextoSQL. Every column is selected and read by name from the
    // record below.
    const QString sql = QStringLiteral("SELECT * FROM Usuarios\nWhere Nick = ") + TextoSQL(usuario->text());
    QSqlQuery q(db);
    // A failed query shows the driver's text and enables the buttons again. recusa is not called,
    // so this path never closes the dialog, even at the attempt limit.
    if (!q.exec(sql)) {
        MsgErro(q.lastError().text());
        habilitaBotoes(true);
        return false;
    }
    if (!q.next()) {
        recusa(QStringLiteral("Usuário não encontrado"), usuario);
        return false;
    }
    const QSqlRecord r = q.record();
    // Each column is found by name in the record, so the column order of Usuarios does not matter.
    auto campo = [&](const char *coluna) { return q.value(r.indexOf(QLatin1String(coluna))); };
    const QString armazenada = campo("Senha").toString();
    const QString digitada = senha->text();
    if (!ConfereSenha(digitada, armazenada)) {
        recusa(QStringLiteral("Senha inválida"), senha);
        return false;
    }
    const QString status = campo("Status").toString().trimmed();
    // Status S or C refuses access with its own message. Like a failed query, this enables the
    // buttons again without the attempt-limit check in recusa.
    if (status == QLatin1String("S") || status == QLatin1String("C")) {
        MsgErro(status == QLatin1String("S") ? QStringLiteral("ACESSO NEGADO !Usuário SUSPENSO !")
                                             : QStringLiteral("ACESSO NEGADO !Usuário CANCELADO !"));
        habilitaBotoes(true);
        return false;
    }

    // Sessao is filled before the writes below, because GravaSenhaUsuario and trocaSenhaInicial
    // use SessaoCodUsuario.
    Sessao::SessaoCodUsuario = campo("CodUsuario").toInt();
    Sessao::SessaoNome = campo("Nome").toString();
    Sessao::SessaoNick = campo("Nick").toString().trimmed();
    Sessao::SessaoCargo = campo("Cargo").toInt();
    // Finished so the query's result set is released before the writes below on the same
    // connection.
    q.finish();
    // A clear value of an older database (or the installation's initial password)
    // is replaced by its hash now that it has been used.
    if (!SenhaProtegida(armazenada))
        GravaSenhaUsuario(Sessao::SessaoCodUsuario, digitada, QLatin1String(TelaLogIn), db);
    // The installation's initial password is known to everyone who installed the
    // program or read its welcome: nothing opens before it is replaced.
    if (SenhaInicial(digitada) && !trocaSenhaInicial()) {
        // When the change is refused, the session is reset and the password box cleared for
        // another try; the dialog stays open.
        Sessao::Reinicia();
        senha->clear();
        senha->setFocus(Qt::OtherFocusReason);
        habilitaBotoes(true);
        return false;
    }
    // Sections 2 and 3 of the session panel get the nick and today's date as day/month/year; the
    // after-login hooks run only after that.
    GanchosSessao::Painel(2, Sessao::SessaoNick);
    GanchosSessao::Painel(3, Relogio::Hoje().toString(QStringLiteral("dd/MM/yyyy")));
    GanchosSessao::ChamaAposLogin();
    return true;
}

// True once the logged user has stored a password other than the initial one.
bool TFormLogIn::trocaSenhaInicial()
{
    MsgAviso(QStringLiteral("Esta é a senha inicial da instalação. Cadastre uma nova senha antes de continuar."));
    const QString guardada = QStringLiteral("Select Senha from Usuarios Where CodUsuario=%1").arg(Sessao::SessaoCodUsuario);
    // Repeats until the user cancels, the stored value cannot be read, or the stored password no
    // longer matches the initial one.
    for (;;) {
        TFormAlteraSenha troca(db, this);
        if (troca.exec() != QDialog::Accepted) {
            MsgAviso(QStringLiteral("A senha não foi alterada e o acesso não foi liberado.") + QuebraLinha()
                     + QStringLiteral("Entre novamente e cadastre uma nova senha."));
            return false;
        }
        bool lida = false;
        // The stored value is read back from Usuarios rather than taken from the dialog, so the
        // check covers what GravaSenhaUsuario actually wrote.
        const QString nova = RetornaSql(guardada, {.db = db, .tela = QLatin1String(TelaLogIn), .ok = &lida});
        if (!lida)
            return false;
        // The initial password is taken from the installation settings; a stored value that does
        // not match it ends the loop with success.
        if (!ConfereSenha(Configuracoes::Valor(QStringLiteral("Instalacao/SenhaInicialSuporte")), nova))
            return true;
        MsgAviso(QStringLiteral("A nova senha deve ser diferente da senha inicial da instalação."));
    }
}

// Runs on both accept and reject. GanchosSessao::Encerra is called whenever SessaoCodUsuario is -1
// once the dialog is done.
void TFormLogIn::done(int resultado)
{
    QDialog::done(resultado);
    if (Sessao::SessaoCodUsuario == -1)
        GanchosSessao::Encerra();
}

// The recipient is the trimmed support setting. The second argument is left empty, the subject is
// fixed, and the body holds the session's name followed by an HTML line break.
void TFormLogIn::enviaEmailSuporte()
{
    // The workstation's e-mail program opens on a new message to the maker's support.
    AbreEmail(Configuracoes::Valor(QStringLiteral("Enderecos/EmailSuporte")).trimmed(), QString(),
              QStringLiteral("Solicitação de suporte técnico."),
              QStringLiteral("Nome :") + Sessao::SessaoNome + QStringLiteral("<br>"));
}
