/*
 * Runs the main window's tab row and button bar. The tab row becomes the first row of the host's
 * vertical layout, and the bar is a child of the host that is either floating (outside the layout,
 * placed under the tabs and raised) or docked (inserted after the tabs). Opening grows the bar's
 * height in steps with short painted pauses, folding shrinks it to zero without pauses, and
 * pinning docks it. The state lives in acoplada, in animando and in which pin button the bar
 * shows. Event filters on the host and the work area's viewport keep the floating bar at full
 * width and fold it when the background is clicked.
 */
#include "MenuPrincipal.h"
#include "BarraMenu.h"
#include "FiguraAnimada.h"
#include "ItensMenu.h"
#include <QAbstractButton>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Scoped to the tab row. Set on linhaAbas, it reaches the QTabBar inside.
const char *estiloAbas = R"(
#Menu_LinhaAbas { background: #dfe9ee; border-bottom: 1px solid #0a4f66; }
QTabBar::tab {
    height: 20px;
    padding: 0 16px;
    margin: 4px 1px 0 0;
    color: #0a4f66;
    background: #c9dbe3;
    border: 1px solid #9fbcc8;
    border-bottom: none;
    border-top-left-radius: 4px;
    border-top-right-radius: 4px;
}
QTabBar::tab:selected { color: white; background: #137a96; border-color: #137a96; }
QTabBar::tab:hover:!selected { background: #eaf2f6; }
)";

// A nested event loop that ends after ms milliseconds. Paint and timer events still run, but mouse
// and key input stays queued until it returns.
void pausaPintando(int ms)
{
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// Pausa defaults to the painted pause. Because it is public, a caller may replace it, or empty it
// to open without waits.
MenuPrincipal::MenuPrincipal(QWidget *h, QVBoxLayout *l, QMdiArea *a)
    : QObject(h), Pausa(pausaPintando), hospede(h), layout(l), area(a)
{
    linhaAbas = new QWidget(hospede);
    linhaAbas->setObjectName(QStringLiteral("Menu_LinhaAbas"));
    linhaAbas->setAttribute(Qt::WA_StyledBackground);
    linhaAbas->setStyleSheet(QString::fromLatin1(estiloAbas));
    abas = new QTabBar(linhaAbas);
    abas->setObjectName(QStringLiteral("Menu_PageControl"));
    abas->setDrawBase(false);
    abas->setExpanding(false);
    abas->setFocusPolicy(Qt::NoFocus);
    // One tab per title, in page order, so the tab index doubles as the page index.
    for (const QString &t : TitulosPaginasMenu())
        abas->addTab(t);
    auto *la = new QHBoxLayout(linhaAbas);
    la->setContentsMargins(4, 0, 0, 0);
    la->addWidget(abas, 0, Qt::AlignBottom | Qt::AlignLeft);
    la->addStretch(1);
    // Index 0 puts the tabs above the work area that the layout already holds.
    layout->insertWidget(0, linhaAbas);

    // The bar is not added to the layout, so it starts floating.
    barra = new BarraMenu(hospede);
    connect(barra, &BarraMenu::FixaMenuPedido, this, &MenuPrincipal::FixaMenu);
    // Clicking the current tab emits only tabBarClicked, which reopens a folded bar. A click that
    // changes tab emits both signals, and the second MostraMenu returns early because the height
    // already equals AlturaAberta.
    connect(abas, &QTabBar::tabBarClicked, this, [this](int) { MostraMenu(); });
    connect(abas, &QTabBar::currentChanged, this, [this](int) { MostraMenu(); });

    hospede->installEventFilter(this);
    area->viewport()->installEventFilter(this);
    PreparaMenu();
}

int MenuPrincipal::larguraFundo() const { return hospede->width(); }

// isHidden reads the button's own hidden flag, so the answer holds even while the whole bar is
// hidden.
bool MenuPrincipal::Fixado() const { return barra->BotaoFixar()->isHidden(); }
// After RecolheMenu the bar is still shown but 0 high, which counts as closed.
bool MenuPrincipal::Aberto() const { return !barra->isHidden() && barra->height() > 0; }

// Returns to the pre-login state: tabs hidden, bar hidden, floating, 0 high, on page 0. The signal
// blocker keeps the index change from calling MostraMenu.
void MenuPrincipal::PreparaMenu()
{
    linhaAbas->hide();
    linhaAbas->setFixedHeight(AlturaAbas);
    QFont f = abas->font();
    f.setPointSize(9);
    f.setBold(true);
    abas->setFont(f);
    // The 24 px tab bar fits inside the 25 px row.
    abas->setFixedHeight(AlturaGuias + 4);
    barra->hide();
    acopla(false);
    barra->setFixedHeight(0);
    barra->setGeometry(0, 0, qMax(0, larguraFundo() - 1), 0);
    const QSignalBlocker b(abas);
    abas->setCurrentIndex(0);
    barra->MostraPagina(0);
}

// The floating bar lies directly under the tab row.
void MenuPrincipal::posiciona()
{
    if (acoplada)
        return;
    // Activating the layout first makes the tab row's geometry current. For example, a row
    // covering y 0..24 gives topo 25.
    layout->activate();
    const int topo = linhaAbas->isHidden() ? 0 : linhaAbas->geometry().bottom() + 1;
    barra->setGeometry(0, topo, barra->width(), barra->height());
    // Raising keeps the floating bar painted above the work area.
    barra->raise();
}

void MenuPrincipal::defineAltura(int altura)
{
    barra->setFixedHeight(altura);
    posiciona();
    // repaint draws immediately. The opening and folding loops run without returning to the event
    // loop between steps.
    barra->repaint();
}

void MenuPrincipal::acopla(bool acoplar)
{
    // Repeated calls in the same state do nothing, so the bar is inserted into or removed from the
    // layout only once.
    if (acoplar == acoplada)
        return;
    acoplada = acoplar;
    if (acoplar) {
        // Docked right after the tabs, so the work area below loses the bar's height.
        layout->insertWidget(layout->indexOf(linhaAbas) + 1, barra);
        layout->activate();
    } else {
        // The bar keeps the host as parent. It is resized to the host's width by hand, because the
        // layout no longer manages it.
        layout->removeWidget(barra);
        barra->resize(larguraFundo(), barra->height());
        posiciona();
    }
}

// animando blocks reentry: a pause runs a nested loop, and a tab signal handled during it would
// otherwise start a second opening.
void MenuPrincipal::MostraMenu()
{
    if (animando)
        return;
    linhaAbas->show();
    barra->show();
    barra->MostraPagina(abas->currentIndex());
    // An already open bar only switches page and keeps its pinned or docked state.
    if (barra->height() == BarraMenu::AlturaAberta)
        return;
    animando = true;
    // Each opening starts unpinned and floating.
    barra->MostraFixar(true);
    acopla(false);
    barra->resize(larguraFundo(), barra->height());
    // For example, a 1366 px wide host shows the picture, while a 1280 px one does not.
    const bool comFigura = barra->width() > LarguraFigura;
    barra->Figura()->setVisible(comFigura);
    // The bar grows to 10, 20, 40 and then 58, with a 15 ms pause after every step but the last,
    // about 45 ms in all.
    const int passos[] = {10, 20, 40, BarraMenu::AlturaAberta};
    for (int altura : passos) {
        defineAltura(altura);
        if (altura != BarraMenu::AlturaAberta && Pausa)
            Pausa(15);
    }
    if (comFigura)
        barra->Figura()->Inicia();
    animando = false;
}

// Nothing happens while opening, when already closed, or when pinned. Folding takes six unpaused
// steps down to 0 and leaves the bar shown.
void MenuPrincipal::RecolheMenu()
{
    if (animando || !Aberto() || Fixado())
        return;
    barra->Figura()->Para();
    acopla(false);
    for (int altura : {50, 40, 30, 20, 10, 0})
        defineAltura(altura);
}

// Pinning shows "Ocultar Menu" and docks the bar at its current height. Unpinning shows "Fixar
// Menu" first, so the Fixado check inside RecolheMenu lets the fold go ahead.
void MenuPrincipal::FixaMenu()
{
    if (!Fixado()) {
        barra->MostraFixar(false);
        acopla(true);
    } else {
        barra->MostraFixar(true);
        RecolheMenu();
    }
}

// Unlike RecolheMenu, this ignores the pinned and animating states and hides everything at once.
void MenuPrincipal::FechaMenu()
{
    barra->Figura()->Para();
    barra->MostraFixar(true);
    acopla(false);
    barra->setFixedHeight(0);
    barra->hide();
    linhaAbas->hide();
}

// Events are never consumed. A host resize matters only while the bar floats, since the docked bar
// is sized by the layout. A press on the background folds the bar unless it is pinned.
bool MenuPrincipal::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == hospede && evento->type() == QEvent::Resize && !acoplada) {
        barra->resize(larguraFundo(), barra->height());
        posiciona();
    } else if (objeto == area->viewport() && evento->type() == QEvent::MouseButtonPress) {
        RecolheMenu();
    }
    return false;
}
