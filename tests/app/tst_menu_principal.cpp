/*
 * Builds a TFormMain for each case and checks the main menu. The menu has a tab row with a
 * fold-out BarraMenu under it. The cases cover pinning and folding, an animated figure that
 * depends on window width, the buttons generated from the ItensMenu table, rights checks before a
 * screen opens, and a button that opens an address. init creates the window and caches its menu
 * and bar. abre sizes and shows the window, prepares the menu (tabs hidden, bar at height 0) and
 * then opens it, checking the geometry at each stage. Rights requests and launched addresses are
 * read back from GravadorDireitos and LancadorGravador objects. cleanup deletes the window and
 * drops configuration overrides.
 */
#include "BarraMenu.h"
#include "Configuracoes.h"
#include "FiguraAnimada.h"
#include "GravadorDireitos.h"
#include "ItensMenu.h"
#include "Lancador.h"
#include "MenuPrincipal.h"
#include "Sistema.h"
#include "TFormMain.h"
#include <QAbstractButton>
#include <QMdiArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

// Table entries name only the fields they use; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

class TTelaTeste : public QWidget
{
    Q_OBJECT
};

class TstMenuPrincipal : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dobraEFixa_data();
    void dobraEFixa();
    void figura_data();
    void figura();
    void botoesDaTabela();
    void permissao_data();
    void permissao();
    void botaoDeEndereco();

private:
    // A private helper, not a slot, so QtTest does not run it as a case; a failing QVERIFY returns
    // from abre only, and the calling case goes on.
    void abre(int largura);
    TFormMain *janela = nullptr;
    // Fetched from janela in init and used only while janela exists, since cleanup deletes it.
    MenuPrincipal *menu = nullptr;
    BarraMenu *barra = nullptr;
};

void TstMenuPrincipal::init()
{
    janela = new TFormMain;
    menu = janela->Menu();
    barra = menu->Barra();
}

void TstMenuPrincipal::cleanup()
{
    delete janela;
    janela = nullptr;
    Configuracoes::LimpaSubstituicoes();
}

void TstMenuPrincipal::abre(int largura)
{
    // The width is what matters: figura tests a threshold on it, and the bar must span the central
    // widget.
    janela->resize(largura, 700);
    janela->show();
    // Waiting for exposure lets the geometry checks below see laid-out sizes.
    QVERIFY(QTest::qWaitForWindowExposed(janela));
    janela->PreparaMenu();
    QVERIFY(menu->LinhaAbas()->isHidden());
    QCOMPARE(barra->height(), 0);
    janela->MostraMenu();
    QVERIFY(!menu->LinhaAbas()->isHidden());
    QCOMPARE(barra->height(), BarraMenu::AlturaAberta);
    QCOMPARE(barra->width(), janela->centralWidget()->width());
    // QRect::bottom() is top + height - 1, so +1 places the bar directly under the tab row, with
    // no gap or overlap.
    QCOMPARE(barra->y(), menu->LinhaAbas()->geometry().bottom() + 1);
}

void TstMenuPrincipal::dobraEFixa_data()
{
    QTest::addColumn<bool>("fixado");
    QTest::addColumn<bool>("porClique");   // background click, or a screen opening
    QTest::addColumn<int>("altura");
    QTest::newRow("solto: clique no fundo dobra") << false << true << 0;
    QTest::newRow("solto: uma tela que abre dobra") << false << false << 0;
    // Once pinned, neither path folds the menu, so the bar keeps BarraMenu::AlturaAberta.
    QTest::newRow("fixado: clique no fundo não dobra") << true << true << BarraMenu::AlturaAberta;
    QTest::newRow("fixado: uma tela que abre não dobra") << true << false << BarraMenu::AlturaAberta;
}

void TstMenuPrincipal::dobraEFixa()
{
    QFETCH(bool, fixado);
    QFETCH(bool, porClique);
    QFETCH(int, altura);
    abre(1024);
    if (fixado) {
        // Pinning swaps the visible button (Fixar hides, Ocultar shows), and the pinned branch
        // below clicks Ocultar.
        barra->BotaoFixar()->click();
        QVERIFY(barra->BotaoFixar()->isHidden());
        QVERIFY(!barra->BotaoOcultar()->isHidden());
    }
    QWidget *fundo = janela->AreaMdi()->viewport();
    if (porClique)
        QTest::mouseClick(fundo, Qt::LeftButton, {}, QPoint(fundo->width() / 2, fundo->height() - 10));
    else
        Sistema::ChamaRecolheMenu();
    QCOMPARE(barra->height(), altura);

    if (fixado) {
        // Pinned, the screens open below the bar; "Ocultar Menu" folds it away.
        QVERIFY(janela->AreaMdi()->geometry().top() > barra->geometry().bottom());
        barra->BotaoOcultar()->click();
        QVERIFY(!barra->BotaoFixar()->isHidden());
        QCOMPARE(barra->height(), 0);
        // Once folded, the MDI area starts right under the tab row and takes back the bar's space.
        QCOMPARE(janela->AreaMdi()->geometry().top(), menu->LinhaAbas()->geometry().bottom() + 1);
    }
}

void TstMenuPrincipal::figura_data()
{
    QTest::addColumn<int>("largura");
    QTest::addColumn<bool>("visivel");
    // 1300 is the boundary: at 1300 px the figure stays hidden and still, and at 1301 it shows and
    // animates.
    QTest::newRow("1300 px: sem figura") << 1300 << false;
    QTest::newRow("1301 px: com figura") << 1301 << true;
}

void TstMenuPrincipal::figura()
{
    QFETCH(int, largura);
    QFETCH(bool, visivel);
    abre(largura);
    QCOMPARE(barra->width(), largura);
    QCOMPARE(!barra->Figura()->isHidden(), visivel);
    QCOMPARE(barra->Figura()->Animando(), visivel);
    // Folding the menu must also stop the animation.
    janela->RecolheMenu();
    QVERIFY(!barra->Figura()->Animando());
}

// Every entry of the table with something to do has its button, on its page, with
// its caption; an entry whose screen does not exist yet has none.
void TstMenuPrincipal::botoesDaTabela()
{
    for (const ItemMenu &item : ItensMenu()) {
        // Entries with a non-empty menu field get no button of their own here; the others are
        // looked up by objectName equal to nome.
        if (!item.menu.isEmpty())
            continue;
        auto *b = barra->findChild<QToolButton *>(item.nome);
        // A button must exist exactly when BotaoDisponivel says so; on failure the entry's name is
        // printed.
        QVERIFY2((b != nullptr) == BotaoDisponivel(item), qPrintable(item.nome));
        if (!b)
            continue;
        // A caption of several lines is kept as a list and shown joined with newlines.
        QCOMPARE(b->text(), item.legenda.join(QLatin1Char('\n')));
        QCOMPARE(b->toolTip(), item.Dica());
        // Side-panel entries live outside the stacked pages; every other button must sit in the
        // page whose index is its PaginaMenu value.
        if (item.pagina != PaginaMenu::PainelLateral)
            QVERIFY(barra->Paginas()->widget(static_cast<int>(item.pagina))->isAncestorOf(b));
    }
    // One tab per stacked page keeps tab and page indexes interchangeable, which botaoDeEndereco
    // relies on when it sets tab 5.
    QCOMPARE(menu->Abas()->count(), barra->Paginas()->count());
    QCOMPARE(menu->Abas()->tabText(5), QStringLiteral("TALMERO"));
}

void TstMenuPrincipal::permissao_data()
{
    QTest::addColumn<bool>("permitida");
    QTest::newRow("permitida: abre e dobra o menu") << true;
    QTest::newRow("negada: nada abre, o menu fica") << false;
}

void TstMenuPrincipal::permissao()
{
    QFETCH(bool, permitida);
    abre(1024);
    GravadorDireitos direitos;
    direitos.concede = permitida;
    bool preparada = false;
    const ItemMenu item{.pagina = PaginaMenu::Cadastro,
                        .nome = QStringLiteral("BtnTeste"),
                        .legenda = {QStringLiteral("Teste")},
                        .permissao = QStringLiteral("Cadastro: Teste"),
                        .tela = TelaDe<TTelaTeste>(),
                        .antes = [&] { preparada = true; }};

    // The rights are asked once, with the permission text followed by |V, whatever the answer;
    // only when they are granted does antes run, the screen open in the MDI area and the menu
    // fold.
    ExecutaItemMenu(item);

    QCOMPARE(direitos.pedidos, QStringList{QStringLiteral("Cadastro: Teste|V")});
    QCOMPARE(preparada, permitida);
    QCOMPARE(janela->AreaMdi()->subWindowList().size(), permitida ? 1 : 0);
    QCOMPARE(barra->height(), permitida ? 0 : BarraMenu::AlturaAberta);
}

void TstMenuPrincipal::botaoDeEndereco()
{
    abre(1024);
    Configuracoes::Substitui(QStringLiteral("Enderecos/Site"), QStringLiteral("www.talmero.com.br"));
    LancadorGravador lancador;
    menu->Abas()->setCurrentIndex(5);
    // Changing the tab switches the bar's page to the same index.
    QCOMPARE(barra->Pagina(), 5);
    barra->findChild<QToolButton *>(QStringLiteral("BtnSiteTalmero"))->click();
    QCOMPARE(lancador.enderecos, QList<QUrl>{QUrl(QStringLiteral("http://www.talmero.com.br"))});
    // Opening the address also folds the menu.
    QCOMPARE(barra->height(), 0);
}

QTEST_MAIN(TstMenuPrincipal)
#include "tst_menu_principal.moc"
