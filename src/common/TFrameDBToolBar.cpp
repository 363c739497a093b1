/*
 * Builds the record toolbar: nine tool buttons, each driven by its own QAction, with navigation on
 * the first row and editing on the second. The buttons act on the RegistroEditavel given to
 * DefineRegistro. Atualiza recomputes every action's enabled state from that record's maintenance
 * set whenever the record or its parent reports a state change, and after each press. The order of
 * the Botao values indexes nomesObjeto, acoes, botoes and the state table, and decides the row
 * split at Incluir.
 */
#include "TFrameDBToolBar.h"
#include "ConjuntoRegistros.h"
#include "Mensagens.h"
#include "RegistroEditavel.h"
#include <QAction>
#include <QGridLayout>
#include <QStyle>
#include <QToolButton>

namespace {

// Object names follow Botao order; each action's name drops the 'bt' prefix, e.g. btGravar gives
// AcaoGravar.
const char *const nomesObjeto[] = {"btPrimeiro", "btAnterior", "btProximo", "btUltimo", "btIncluir",
                                   "btAlterar",  "btExcluir",  "btGravar",  "btDescartar"};

QStyle::StandardPixmap iconeDe(TFrameDBToolBar::Botao b)
{
    switch (b) {
    case TFrameDBToolBar::Primeiro: return QStyle::SP_MediaSkipBackward;
    case TFrameDBToolBar::Anterior: return QStyle::SP_MediaSeekBackward;
    case TFrameDBToolBar::Proximo: return QStyle::SP_MediaSeekForward;
    case TFrameDBToolBar::Ultimo: return QStyle::SP_MediaSkipForward;
    case TFrameDBToolBar::Incluir: return QStyle::SP_FileIcon;
    case TFrameDBToolBar::Alterar: return QStyle::SP_FileDialogDetailedView;
    case TFrameDBToolBar::Excluir: return QStyle::SP_TrashIcon;
    case TFrameDBToolBar::Gravar: return QStyle::SP_DialogSaveButton;
    case TFrameDBToolBar::Descartar: return QStyle::SP_DialogCancelButton;
    default: return QStyle::SP_CustomBase;
    }
}

} // namespace

QString TFrameDBToolBar::Legenda(Botao b)
{
    switch (b) {
    case Primeiro: return QStringLiteral("Primeiro");
    case Anterior: return QStringLiteral("Anterior");
    case Proximo: return QStringLiteral("Próximo");
    case Ultimo: return QStringLiteral("Último");
    case Incluir: return QStringLiteral("Incluir");
    case Alterar: return QStringLiteral("Alterar");
    case Excluir: return QStringLiteral("Excluir");
    case Gravar: return QStringLiteral("Gravar");
    case Descartar: return QStringLiteral("Descartar");
    default: return QString();
    }
}

TFrameDBToolBar::TFrameDBToolBar(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("FrameDBToolBar"));
    auto *grade = new QGridLayout(this);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->setHorizontalSpacing(2);
    grade->setVerticalSpacing(2);
    for (int i = 0; i < QuantidadeBotoes; ++i) {
        const auto b = static_cast<Botao>(i);
        // Caption, tooltip and status tip all start as the same text, and DefineLegenda can change
        // them later.
        auto *acao = new QAction(style()->standardIcon(iconeDe(b)), Legenda(b), this);
        acao->setToolTip(Legenda(b));
        acao->setStatusTip(Legenda(b));
        acao->setObjectName(QStringLiteral("Acao") + QString::fromLatin1(nomesObjeto[i]).mid(2));
        // b is captured by value, so each action presses its own button.
        connect(acao, &QAction::triggered, this, [this, b] { pressiona(b); });
        auto *botao = new QToolButton(this);
        botao->setObjectName(QString::fromLatin1(nomesObjeto[i]));
        botao->setDefaultAction(acao);
        botao->setAutoRaise(true);   // flat
        botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        botao->setIconSize(QSize(20, 20));
        botao->setMinimumWidth(64);
        // NoFocus stops a click on the toolbar from moving keyboard focus off the current widget.
        botao->setFocusPolicy(Qt::NoFocus);
        acoes[i] = acao;
        botoes[i] = botao;
        // Buttons before Incluir go on row 0 at their own index; the rest go on row 1 from column
        // 0, e.g. Gravar, index 7, lands at column 7 − 4 = 3.
        if (i < Incluir)
            grade->addWidget(botao, 0, i);
        else
            grade->addWidget(botao, 1, i - Incluir);
    }
    // The column after Descartar's (Descartar − Incluir + 1 = 5) absorbs spare width, keeping the
    // buttons packed on the left.
    grade->setColumnStretch(Descartar - Incluir + 1, 1);
    // With no record set, Atualiza finds no maintenance set and disables every action.
    Atualiza();
}

void TFrameDBToolBar::DefineRegistro(RegistroEditavel *r)
{
    // Every connection from the old record and its parent to this toolbar is dropped first, so a
    // former record can no longer refresh it.
    if (registro) {
        disconnect(registro, nullptr, this, nullptr);
        if (registro->Pai())
            disconnect(registro->Pai(), nullptr, this, nullptr);
    }
    registro = r;
    if (registro) {
        connect(registro, &RegistroEditavel::estadoMudou, this, &TFrameDBToolBar::Atualiza);
        // a child's rows change only in the parent states that allow it: its buttons
        // follow the parent too
        if (registro->Pai())
            connect(registro->Pai(), &RegistroEditavel::estadoMudou, this, &TFrameDBToolBar::Atualiza);
    }
    // Refreshes at once; a null record disables every action.
    Atualiza();
}

void TFrameDBToolBar::MostraNavegacao(bool mostra)
{
    // Relies on the navigation values running contiguously from Primeiro to Ultimo.
    for (int i = Primeiro; i <= Ultimo; ++i)
        botoes[i]->setVisible(mostra);
}

void TFrameDBToolBar::ModoRegistroUnico()
{
    // Single-record mode hides navigation, insertion and deletion permanently. Atualiza then shows
    // Alterar, Gravar and Descartar only while they are enabled, and Descartar no longer asks for
    // confirmation.
    registroUnico = true;
    for (const Botao b : {Primeiro, Anterior, Proximo, Ultimo, Incluir, Excluir})
        botoes[b]->setVisible(false);
    Atualiza();
}

void TFrameDBToolBar::DefineLegenda(Botao b, const QString &legenda, const QString &dica)
{
    acoes[b]->setText(legenda);
    acoes[b]->setToolTip(dica);
    acoes[b]->setStatusTip(dica);
}

void TFrameDBToolBar::Atualiza()
{
    // Every state derives from the maintenance set; a missing record or closed set makes aberto
    // false, which disables all nine actions.
    const ConjuntoRegistros *c = registro ? registro->Manutencao() : nullptr;
    const bool aberto = c && c->Aberto();
    const bool modificavel = aberto && c->Modificavel();
    const bool pendente = aberto && c->Pendente();
    // a child record's rows: only while the parent's state allows changing them
    const bool paiPermite = registro && registro->PaiPermite();
    // Entries follow Botao order, and short-circuiting means c is dereferenced only once aberto
    // holds. Primeiro and Anterior need a row before the current one, Proximo and Ultimo one after
    // it. Alterar is blocked while an edit is pending, Excluir on an empty set, and Gravar and
    // Descartar need a pending edit. paiPermite guards only Incluir, Alterar and Excluir.
    const bool estados[QuantidadeBotoes] = {
        aberto && !c->NoPrimeiro(),
        aberto && !c->NoPrimeiro(),
        aberto && !c->NoUltimo(),
        aberto && !c->NoUltimo(),
        modificavel && paiPermite,
        modificavel && paiPermite && !pendente,
        modificavel && paiPermite && !c->Vazio(),
        modificavel && pendente,
        modificavel && pendente,
    };
    for (int i = 0; i < QuantidadeBotoes; ++i)
        acoes[i]->setEnabled(estados[i]);
    if (registroUnico)
        for (const Botao b : {Alterar, Gravar, Descartar})
            botoes[b]->setVisible(estados[b]);
}

void TFrameDBToolBar::pressiona(Botao b)
{
    if (!registro)
        return;
    switch (b) {
    case Primeiro: registro->Primeiro(); break;
    case Anterior: registro->Anterior(); break;
    case Proximo: registro->Proximo(); break;
    case Ultimo: registro->Ultimo(); break;
    case Incluir: registro->Incluir(); break;
    case Alterar: registro->Alterar(); break;
    case Excluir:
        // Deletion is refused unless the set is browsing, i.e. during an insert or change, and the
        // message asks the user to save or discard first.
        if (registro->Manutencao()->EstadoAtual() != ConjuntoRegistros::Estado::Navegando) {
            MsgAviso(QStringLiteral("Exclusão não permitida.") + QuebraLinha()
                     + QStringLiteral("Clique em \"GRAVAR\" ou \"DESCARTAR\" conforme sua necessidade."));
            return;
        }
        registro->Excluir();
        break;
    case Gravar: registro->Gravar(); break;
    case Descartar:
        // Outside single-record mode, discarding asks for confirmation first.
        if (registroUnico || MsgConfirma(QStringLiteral("Deseja realmente descartar?")))
            registro->Descartar();
        break;
    default: break;
    }
    // Refreshes after every press, including refused ones, on top of any refresh already triggered
    // by estadoMudou.
    Atualiza();
}
