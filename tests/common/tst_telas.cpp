/*
 * Tests the screen helpers against a main window that `init` builds with one `QMdiArea` and
 * registers with `JanelaPrincipal`. `AbreTela` puts a screen in an MDI subwindow or reuses an open
 * one. The subwindow frame gets size limits, `FormularioAberto` finds screens by name, and
 * `MostraPainelModal` lends a panel to a modal window. `Sistema::RecolheMenu` is hooked to a
 * counter, so the tests can check how often each helper calls it. `cleanup` unhooks it and deletes
 * the window, and its subwindows go with it.
 */
#include "JanelaPrincipal.h"
#include "Sistema.h"
#include "Telas.h"
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

// Two small screens that exist only here.
class TTelaUnica : public QWidget
{
    Q_OBJECT
public:
    // Resizable at 320×200. `AbreTela` names it "TelaUnica", without the leading T.
    TTelaUnica() { resize(320, 200); }
};

class TTelaFixa : public QWidget
{
    Q_OBJECT
public:
    // Fixed at 260×150, which selects the fixed-frame branch in `moldura`.
    TTelaFixa() { setFixedSize(260, 150); }
};

class TstTelas : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void abreTela_data();
    void abreTela();
    void moldura_data();
    void moldura();
    void formularioAberto_data();
    void formularioAberto();
    void painelModal_data();
    void painelModal();

private:
    QWidget *janela = nullptr;
    QMdiArea *area = nullptr;
    // Counts the calls to `Sistema::RecolheMenu` since it was last reset.
    int recolhidas = 0;
};

void TstTelas::init()
{
    janela = new QWidget;
    area = new QMdiArea(janela);
    (new QVBoxLayout(janela))->addWidget(area);
    janela->resize(1000, 700);
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela));
    // `AbreTela` and `FormularioAberto` work on this registered window and area.
    JanelaPrincipal::Registra(janela, area);
    recolhidas = 0;
    Sistema::RecolheMenu = [this] { ++recolhidas; };
}

void TstTelas::cleanup()
{
    // Unhooked before the window is deleted, so no later call reaches the counter of a finished
    // test.
    Sistema::RecolheMenu = nullptr;
    delete janela;
    janela = nullptr;
}

void TstTelas::abreTela_data()
{
    QTest::addColumn<bool>("novaInstancia");
    QTest::addColumn<int>("janelas");
    QTest::newRow("a aberta vem para a frente, restaurada") << false << 1;
    QTest::newRow("nova janela a cada vez") << true << 2;
}

void TstTelas::abreTela()
{
    QFETCH(bool, novaInstancia);
    QFETCH(int, janelas);

    TTelaUnica *primeira = AbreTela<TTelaUnica>(novaInstancia);
    QVERIFY(primeira);
    QCOMPARE(primeira->objectName(), QStringLiteral("TelaUnica"));
    // Another screen comes forward and the first one is minimised.
    QVERIFY(AbreTela<TTelaFixa>());
    qobject_cast<QMdiSubWindow *>(primeira->parentWidget())->showMinimized();

    // Without a new instance this returns the already open screen, restored from minimised and
    // made active. With one, it adds a second subwindow. Either way the fixed screen remains,
    // which explains the extra subwindow.
    TTelaUnica *segunda = AbreTela<TTelaUnica>(novaInstancia);

    QCOMPARE(FormulariosAbertos(QStringLiteral("TelaUnica")).size(), janelas);
    QCOMPARE(area->subWindowList().size(), janelas + 1);
    QCOMPARE(segunda == primeira, !novaInstancia);
    QMdiSubWindow *ativa = area->activeSubWindow();
    QVERIFY(ativa);
    QCOMPARE(ativa->widget(), segunda);
    QVERIFY(!ativa->isMinimized());
    // One `RecolheMenu` call for each of the three `AbreTela` calls.
    QCOMPARE(recolhidas, 3);
}

void TstTelas::moldura_data()
{
    QTest::addColumn<bool>("fixa");
    QTest::newRow("redimensionável: limites do fundo e do tamanho projetado") << false;
    QTest::newRow("tamanho fixo: borda simples") << true;
}

void TstTelas::moldura()
{
    QFETCH(bool, fixa);
    QWidget *tela = fixa ? static_cast<QWidget *>(AbreTela<TTelaFixa>()) : AbreTela<TTelaUnica>();
    auto *sub = qobject_cast<QMdiSubWindow *>(tela->parentWidget());
    QVERIFY(sub);
    // Each subwindow is placed at (3,3) with no maximise button. Its minimum size is its opening
    // size.
    QCOMPARE(sub->pos(), QPoint(3, 3));
    QCOMPARE(tela->size(), fixa ? QSize(260, 150) : QSize(320, 200));
    QVERIFY(!sub->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(sub->minimumSize(), sub->size());
    // A fixed screen cannot grow at all. A resizable one can grow up to the area's viewport less
    // 10 px each way.
    QCOMPARE(sub->maximumSize(), fixa ? sub->size() : area->viewport()->size() - QSize(10, 10));
}

void TstTelas::formularioAberto_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("aberto");
    QTest::newRow("mesmo nome") << "TelaUnica" << true;
    QTest::newRow("sem distinguir maiúsculas") << "TELAUNICA" << true;
    QTest::newRow("janela de topo") << "janelaTESTE" << true;
    QTest::newRow("fechada") << "TelaFixa" << false;
}

// Lookup ignores case and also matches the top-level window's own name ("janelaTESTE" against
// "JanelaTeste"). A closed screen is not found.
void TstTelas::formularioAberto()
{
    QFETCH(QString, nome);
    QFETCH(bool, aberto);
    janela->setObjectName(QStringLiteral("JanelaTeste"));
    AbreTela<TTelaUnica>();
    QPointer<QWidget> fixa = AbreTela<TTelaFixa>();
    fixa->parentWidget()->close();
    // Waits until the closed screen has actually been deleted.
    QTRY_VERIFY(!fixa);
    recolhidas = 0;
    QCOMPARE(FormularioAberto(nome), aberto);
    // `FormularioAberto` calls `RecolheMenu` exactly once.
    QCOMPARE(recolhidas, 1);
}

void TstTelas::painelModal_data()
{
    QTest::addColumn<bool>("confirma");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancelar") << false;
}

void TstTelas::painelModal()
{
    QFETCH(bool, confirma);
    auto *l = qobject_cast<QVBoxLayout *>(janela->layout());
    auto *painel = new QWidget(janela);
    auto *ok = new QPushButton(QStringLiteral("OK"), painel);
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), painel);
    auto *lp = new QVBoxLayout(painel);
    lp->addWidget(ok);
    lp->addWidget(cancelar);
    l->insertWidget(0, painel);
    painel->hide();

    // While shown, the panel is alone in a borderless modal window.
    bool sozinho = false;
    // Fires once `MostraPainelModal` is running its modal loop. It records where the panel sits at
    // that moment, then closes the loop with one of the buttons.
    QTimer::singleShot(0, this, [&] {
        QWidget *w = painel->window();
        sozinho = w != janela && w->isModal() && w->windowFlags().testFlag(Qt::FramelessWindowHint);
        (confirma ? ok : cancelar)->click();
    });
    const int resultado = MostraPainelModal(painel, ok, cancelar);

    QCOMPARE(resultado, int(confirma ? QDialog::Accepted : QDialog::Rejected));
    QVERIFY(sozinho);
    // Afterwards the panel is back in the main window, at its old layout slot 0, and hidden as
    // before.
    QCOMPARE(painel->parentWidget(), janela);
    QCOMPARE(l->indexOf(painel), 0);
    QVERIFY(painel->isHidden());
}

QTEST_MAIN(TstTelas)
#include "tst_telas.moc"
