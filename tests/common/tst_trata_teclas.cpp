/*
 * Installs `TrataTeclas` once as an application-wide event filter and checks how it routes Enter
 * and the arrow keys. Each row builds a window with line edits before and after a target control,
 * optionally inside an MDI subwindow beside another screen. It focuses the target, sends a single
 * key through the real focus widget, and then checks two things: where the focus landed, and
 * whether the target's state changed.
 */
#include "TrataTeclas.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

// Enter as Tab and the arrows between fields, in a window "antes / alvo / depois".
class TstTrataTeclas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void teclas_data();
    void teclas();

private:
    // A member, so the filter stays installed for every row until the test object is destroyed.
    TrataTeclas filtro;
};

namespace {

// The control under test, and a text that changes when the key did its own work.
struct Alvo {
    QWidget *w = nullptr;
    // Called before and after the key; a different text means the control acted on the key itself.
    std::function<QString()> estado;
};

// Any unknown type falls through to a push button. The combo and the table start on their middle
// entry, so moving up or down would both show as a change. The memo's cursor starts at the end.
Alvo criaAlvo(const QString &tipo, QWidget *pai)
{
    if (tipo == QLatin1String("campo")) {
        auto *e = new QLineEdit(QStringLiteral("abc"), pai);
        return {e, [e] { return e->text(); }};
    }
    if (tipo == QLatin1String("combo")) {
        auto *c = new QComboBox(pai);
        c->addItems({QStringLiteral("Um"), QStringLiteral("Dois"), QStringLiteral("Três")});
        c->setCurrentIndex(1);
        return {c, [c] { return QString::number(c->currentIndex()); }};
    }
    if (tipo == QLatin1String("data")) {
        auto *d = new QDateEdit(QDate(2019, 3, 14), pai);
        return {d, [d] { return d->date().toString(Qt::ISODate); }};
    }
    if (tipo == QLatin1String("grade")) {
        auto *g = new QTableWidget(3, 2, pai);
        g->setCurrentCell(1, 0);
        return {g, [g] { return QString::number(g->currentRow()); }};
    }
    if (tipo == QLatin1String("memo")) {
        auto *m = new QPlainTextEdit(QStringLiteral("linha"), pai);
        m->moveCursor(QTextCursor::End);
        return {m, [m] { return m->toPlainText(); }};
    }
    if (tipo == QLatin1String("marcacao")) {
        auto *c = new QCheckBox(QStringLiteral("Marca"), pai);
        return {c, [c] { return QString::number(c->isChecked()); }};
    }
    auto *b = new QPushButton(QStringLiteral("Botão"), pai);
    // The counter is shared by the click handler and the state reader, so it outlives this
    // function.
    auto cliques = std::make_shared<int>(0);
    QObject::connect(b, &QPushButton::clicked, b, [cliques] { ++*cliques; });
    return {b, [cliques] { return QString::number(*cliques); }};
}

// Focus may sit on a child inside the control rather than on the control itself, so a descendant
// counts too.
bool temFoco(const QWidget *w)
{
    const QWidget *f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

} // namespace

void TstTrataTeclas::initTestCase() { qApp->installEventFilter(&filtro); }

void TstTrataTeclas::teclas_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("dentroDoMdi");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<int>("foco");     // -1 antes, 0 stays, 1 depois
    QTest::addColumn<bool>("muda");    // the control used the key itself

    QTest::newRow("campo: Enter vai ao próximo") << "campo" << false << int(Qt::Key_Return) << 1 << false;
    QTest::newRow("campo: Enter do teclado numérico") << "campo" << false << int(Qt::Key_Enter) << 1 << false;
    QTest::newRow("campo: Baixo vai ao próximo") << "campo" << false << int(Qt::Key_Down) << 1 << false;
    QTest::newRow("campo: Cima volta ao anterior") << "campo" << false << int(Qt::Key_Up) << -1 << false;
    QTest::newRow("campo numa tela do MDI: Enter") << "campo" << true << int(Qt::Key_Return) << 1 << false;
    QTest::newRow("campo numa tela do MDI: Cima") << "campo" << true << int(Qt::Key_Up) << -1 << false;
    QTest::newRow("combo: Baixo vai ao próximo sem mudar a escolha") << "combo" << false << int(Qt::Key_Down) << 1 << false;
    QTest::newRow("combo: Cima volta sem mudar a escolha") << "combo" << false << int(Qt::Key_Up) << -1 << false;
    QTest::newRow("data: Baixo vai ao próximo sem mudar a data") << "data" << false << int(Qt::Key_Down) << 1 << false;
    QTest::newRow("data: Enter sai da data") << "data" << false << int(Qt::Key_Return) << 1 << false;
    QTest::newRow("grade: Baixo desce a linha") << "grade" << false << int(Qt::Key_Down) << 0 << true;
    QTest::newRow("grade: Cima sobe a linha") << "grade" << false << int(Qt::Key_Up) << 0 << true;
    QTest::newRow("memo: Enter quebra a linha") << "memo" << false << int(Qt::Key_Return) << 0 << true;
    QTest::newRow("memo: Baixo fica no memo") << "memo" << false << int(Qt::Key_Down) << 0 << false;
    QTest::newRow("caixa de marcação: Enter não faz nada") << "marcacao" << false << int(Qt::Key_Return) << 0 << false;
    QTest::newRow("botão: Enter clica") << "botao" << false << int(Qt::Key_Return) << 0 << true;
}

void TstTrataTeclas::teclas()
{
    QFETCH(QString, tipo);
    QFETCH(bool, dentroDoMdi);
    QFETCH(int, tecla);
    QFETCH(int, foco);
    QFETCH(bool, muda);

    QWidget janela;
    auto *tela = new QWidget;
    auto *l = new QVBoxLayout(tela);
    auto *antes = new QLineEdit(tela);
    const Alvo alvo = criaAlvo(tipo, tela);
    auto *depois = new QLineEdit(tela);
    l->addWidget(antes);
    l->addWidget(alvo.w);
    l->addWidget(depois);
    auto *lj = new QVBoxLayout(&janela);
    if (dentroDoMdi) {
        // A field of another screen must not take the focus.
        auto *area = new QMdiArea(&janela);
        lj->addWidget(area);
        auto *outra = new QLineEdit;
        // The other screen's field is added first, so a wrong move could land on it instead of a
        // field of the same screen.
        area->addSubWindow(outra)->show();
        area->addSubWindow(tela)->show();
    } else {
        lj->addWidget(tela);
    }
    janela.resize(500, 400);
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    alvo.w->setFocus();
    QVERIFY(temFoco(alvo.w));
    const QString estado = alvo.estado();

    // Sent to the widget that actually holds focus, which may be an inner child, just as a real
    // key press would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(tecla));

    QWidget *esperado = foco < 0 ? antes : foco > 0 ? depois : alvo.w;
    // On failure the message names the class of the widget that took the focus.
    QVERIFY2(temFoco(esperado), qPrintable(QStringLiteral("focus on ") + QApplication::focusWidget()->metaObject()->className()));
    QCOMPARE(alvo.estado() != estado, muda);
}

QTEST_MAIN(TstTrataTeclas)
#include "tst_trata_teclas.moc"
