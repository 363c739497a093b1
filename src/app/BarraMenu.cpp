/*
 * Builds the menu's button bar: one content widget, styled by one sheet, holds a stack of pages
 * (one per tab caption), the animated picture in the free space, and the side panel on the right.
 * Each table entry that is not a pop-up item and has something to do becomes a fixed-size tool
 * button, either on the page its pagina names or in the side panel. A click runs the entry through
 * ExecutaItemMenu, or builds a pop-up from the entries whose menu names the button's caption.
 * resizeEvent keeps the content AlturaAberta high, so a shorter bar only clips it.
 */
#include "BarraMenu.h"
#include "FiguraAnimada.h"
#include "ItensMenu.h"
#include <QCursor>
#include <QHBoxLayout>
#include <QMap>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// The selectors are scoped by object name, and the sheet is set on conteudo. It therefore cascades
// to every tool button inside, including those on the stacked pages and in the side panel.
const char *estilo = R"(
#Menu_Conteudo {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #137a96, stop:1 #0a4f66);
    border-bottom: 1px solid #073a4b;
}
#Menu_Conteudo QToolButton {
    color: white;
    font-weight: bold;
    font-size: 8pt;
    background: rgba(255, 255, 255, 16);
    border: 1px solid rgba(255, 255, 255, 34);
    border-radius: 4px;
    padding: 1px 4px;
}
#Menu_Conteudo QToolButton:hover {
    background: rgba(255, 255, 255, 46);
    border-color: rgba(255, 255, 255, 110);
}
#Menu_Conteudo QToolButton:pressed {
    background: rgba(0, 0, 0, 45);
}
#Menu_PainelLateral {
    border-left: 1px solid rgba(255, 255, 255, 60);
}
)";

// Shared by every page button and by both pin buttons. The logoff button reuses alturaBotao as its
// width, which makes it 48 by 48.
constexpr int larguraBotao = 92;
constexpr int alturaBotao = 48;

// The logoff button's picture: a power symbol.
QIcon iconeLogoff()
{
    // The pixmap starts transparent so that only the white strokes show. Qt arc angles are in
    // sixteenths of a degree: the arc starts at 125° and runs 290° to 415° (55°), leaving a gap
    // centred on the top. The vertical stroke at x = 14 fills that gap.
    QPixmap p(28, 28);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap));
    g.drawArc(QRectF(4, 5, 20, 20), 125 * 16, 290 * 16);
    g.drawLine(QPointF(14, 2.5), QPointF(14, 13));
    return QIcon(p);
}

// Installs a horizontal layout on w with 2 px spacing. The constructor then overrides the margins
// for each use.
QHBoxLayout *linha(QWidget *w)
{
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(4, 4, 4, 5);
    l->setSpacing(2);
    return l;
}

} // namespace

BarraMenu::BarraMenu(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Menu_PanelBotoes"));
    conteudo = new QWidget(this);
    conteudo->setObjectName(QStringLiteral("Menu_Conteudo"));
    conteudo->setAttribute(Qt::WA_StyledBackground);
    conteudo->setStyleSheet(QString::fromLatin1(estilo));

    // Pages are added in the order of TitulosPaginasMenu, so page i is the one for the PaginaMenu
    // value i. linhas keeps each page's layout at the same index, so buttons can be placed later
    // by that number.
    paginas = new QStackedWidget(conteudo);
    paginas->setObjectName(QStringLiteral("Menu_Paginas"));
    QList<QHBoxLayout *> linhas;
    const QStringList titulos = TitulosPaginasMenu();
    for (const QString &t : titulos) {
        auto *pagina = new QWidget;
        // The caption's first letter is kept and the rest is lower-cased, e.g. "CADASTRO" gives
        // "Menu_Pagina_Cadastro".
        pagina->setObjectName(QStringLiteral("Menu_Pagina_") + t.left(1) + t.mid(1).toLower());
        auto *l = linha(pagina);
        l->setContentsMargins(6, 4, 4, 5);
        linhas << l;
        paginas->addWidget(pagina);
    }

    auto *lateral = new QWidget(conteudo);
    lateral->setObjectName(QStringLiteral("Menu_PainelLateral"));
    lateral->setAttribute(Qt::WA_StyledBackground);
    auto *ll = linha(lateral);
    ll->setContentsMargins(8, 4, 6, 5);
    fixar = new QToolButton(lateral);
    fixar->setObjectName(QStringLiteral("BtnFixarMenu"));
    fixar->setText(QStringLiteral("Fixar Menu"));
    ocultar = new QToolButton(lateral);
    ocultar->setObjectName(QStringLiteral("BtnOcultarMenu"));
    ocultar->setText(QStringLiteral("Ocultar Menu"));
    // Both buttons emit the same signal. The receiver tells pinning from unpinning by which of the
    // two is visible, and ocultar starts hidden.
    for (QToolButton *b : {fixar, ocultar}) {
        b->setFixedSize(larguraBotao, alturaBotao);
        b->setFocusPolicy(Qt::NoFocus);
        ll->addWidget(b);
        connect(b, &QToolButton::clicked, this, &BarraMenu::FixaMenuPedido);
    }
    ocultar->hide();

    // Entries with a menu text are pop-up items and never get a button. BotaoDisponivel drops
    // plain entries with neither screen nor action, and pop-up buttons with no available item.
    for (const ItemMenu &item : ItensMenu()) {
        if (!item.menu.isEmpty() || !BotaoDisponivel(item))
            continue;
        if (item.pagina == PaginaMenu::PainelLateral) {
            QToolButton *b = criaBotao(item, lateral);
            // A side-panel entry with no caption gets the power icon and a square width.
            if (item.legenda.isEmpty()) {
                b->setIcon(iconeLogoff());
                b->setIconSize(QSize(28, 28));
                b->setFixedWidth(alturaBotao);
            }
            ll->addWidget(b);
        } else {
            // Side-panel entries were handled above, so i here is one of the page values 0..5,
            // which match the stack's indexes.
            const int i = static_cast<int>(item.pagina);
            linhas.at(i)->addWidget(criaBotao(item, paginas->widget(i)));
        }
    }
    // The trailing stretch keeps each page's buttons packed to the left.
    for (QHBoxLayout *l : linhas)
        l->addStretch(1);

    // Stays hidden until MenuPrincipal shows it, which it does only on a wide enough bar.
    figura = new FiguraAnimada(conteudo);
    figura->setObjectName(QStringLiteral("Menu_Figura"));
    figura->hide();

    // The left-to-right order is pages, picture and side panel. The picture's stretch factor of 1
    // gives it the leftover width.
    auto *l = new QHBoxLayout(conteudo);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(paginas);
    l->addWidget(figura, 1);
    l->addWidget(lateral);
}

// The caption lines are joined with newlines for the button, and the tooltip comes from Dica.
QToolButton *BarraMenu::criaBotao(const ItemMenu &item, QWidget *pai)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(item.nome);
    b->setText(item.legenda.join(QLatin1Char('\n')));
    b->setToolTip(item.Dica());
    b->setFixedSize(larguraBotao, alturaBotao);
    b->setFocusPolicy(Qt::NoFocus);
    const ItemMenu *i = &item;  // the table lives for the whole program
    // Pop-up buttons build their menu on each click, so item availability is read fresh every
    // time. Other buttons go through ExecutaItemMenu, which repeats the rights check on every
    // click.
    if (item.abreMenu)
        connect(b, &QToolButton::clicked, this, [this, i] { mostraMenuSuspenso(*i); });
    else
        connect(b, &QToolButton::clicked, this, [i] { ExecutaItemMenu(*i); });
    return b;
}

// The menu lives on the stack and exec blocks. Sub-menus are its children, so they are destroyed
// with it when the call returns.
void BarraMenu::mostraMenuSuspenso(const ItemMenu &botao)
{
    QMenu menu(this);
    const QString raiz = botao.legenda.join(QLatin1Char(' '));
    // Sub-menus are keyed by the full path, and the root is the button's caption joined with
    // spaces, e.g. "Tabelas Diversas".
    QMap<QString, QMenu *> submenus{{raiz, &menu}};
    auto menuDe = [&](const QString &caminho) {
        QMenu *m = submenus.value(caminho);
        if (m)
            return m;
        // For "Tabelas Diversas/Diversos", the parent path is "Tabelas Diversas" (the root) and
        // the new sub-menu's title is "Diversos". A parent path with no menu yet falls back to the
        // root instead of being created.
        QMenu *pai = submenus.value(caminho.section(QLatin1Char('/'), 0, -2), &menu);
        m = pai->addMenu(caminho.section(QLatin1Char('/'), -1));
        submenus.insert(caminho, m);
        return m;
    };
    for (const ItemMenu *i : ItensDoMenu(botao)) {
        // A separator is only added to a menu that already exists. A separator listed before any
        // available item of its menu is therefore dropped, and it never creates a sub-menu.
        if (i->separador) {
            if (submenus.contains(i->menu))
                submenus.value(i->menu)->addSeparator();
            continue;
        }
        // Unavailable items are skipped before menuDe is called, so a sub-menu whose items are all
        // unavailable never appears.
        if (!i->Disponivel())
            continue;
        QAction *a = menuDe(i->menu)->addAction(i->legenda.join(QLatin1Char(' ')));
        a->setObjectName(i->nome);
        connect(a, &QAction::triggered, this, [i] { ExecutaItemMenu(*i); });
    }
    // Chosen actions run ExecutaItemMenu inside this call, while exec is still running.
    menu.exec(QCursor::pos());
}

// The content always spans the full width at AlturaAberta height, whatever the bar's own height.
// While the bar grows from 0 to 58, the content is clipped rather than laid out again.
void BarraMenu::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    conteudo->setGeometry(0, 0, width(), AlturaAberta);
}

// Out-of-range indexes, including -1, leave the current page unchanged.
void BarraMenu::MostraPagina(int pagina)
{
    if (pagina >= 0 && pagina < paginas->count())
        paginas->setCurrentIndex(pagina);
}

int BarraMenu::Pagina() const { return paginas->currentIndex(); }
QAbstractButton *BarraMenu::BotaoFixar() const { return fixar; }
QAbstractButton *BarraMenu::BotaoOcultar() const { return ocultar; }

// Exactly one of the two buttons stays visible. MenuPrincipal::Fixado reads the pinned state from
// fixar being hidden.
void BarraMenu::MostraFixar(bool f)
{
    fixar->setVisible(f);
    ocultar->setVisible(!f);
}
