/*
 * Attaches masks and key filters to a bare QLineEdit and compares its text afterwards. Text
 * reaches the field through QTest key clicks, Ctrl+V, Shift+Insert and paste(). Typed and pasted
 * text pass through the filters, while setText bypasses them.
 */
#include "FiltrosEdicao.h"
#include "Mascaras.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

// Key filters and masks attached to edit fields (the rules themselves: tst_mascaras).
class TstFiltrosEdicao : public QObject
{
    Q_OBJECT
private slots:
    void edicaoComMascara();
    void filtroTextoDigitadoEColado();
    void filtroNumericoSemCopia();
    void filtroNumericoColado();
};

void TstFiltrosEdicao::edicaoComMascara()
{
    const QString mascara = MascaraCPFCNPJ(QStringLiteral("11222333000181"), QStringLiteral("M"), true);
    QLineEdit edit;
    DefineMascara(&edit, mascara);
    // An empty masked field yields empty text once the mask is removed.
    QCOMPARE(TextoSemMascara(edit.text(), mascara), QString());
    QTest::keyClicks(&edit, QStringLiteral("11222333000181"));
    QCOMPARE(edit.displayText(), QStringLiteral("11.222.333/0001-81"));
    QCOMPARE(TextoSemMascara(edit.text(), mascara), QStringLiteral("11222333000181"));
    // Without ";0" the field keeps the literals.
    QCOMPARE(TextoSemMascara(edit.text(), QStringLiteral("99.999.999/9999-99")), QStringLiteral("11.222.333/0001-81"));
    // An empty mask clears the field's inputMask.
    DefineMascara(&edit, QString());
    QCOMPARE(edit.inputMask(), QString());
}

void TstFiltrosEdicao::filtroTextoDigitadoEColado()
{
    QLineEdit edit;
    AnexaFiltraTecla(&edit, TipoCampo::Texto);
    QTest::keyClicks(&edit, QStringLiteral("Joao: d'Avila"));
    // The colon and the apostrophe are dropped as typed.
    QCOMPARE(edit.text(), QStringLiteral("Joao dAvila"));

    QGuiApplication::clipboard()->setText(QStringLiteral("<O'Neil> \"Sá\""));
    edit.setCursorPosition(4);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    // The angle brackets, the apostrophe and the double quotes are removed from the pasted text,
    // while the space and á stay. The 8 characters "ONeil Sá" go in at position 4, so the cursor
    // ends at 4 + 8 = 12.
    QCOMPARE(edit.text(), QStringLiteral("JoaoONeil Sá dAvila"));
    QCOMPARE(edit.cursorPosition(), 12);

    // Text the program sets is the column's value and stays as it is.
    edit.setText(QStringLiteral("O'Brien: 1"));
    QCOMPARE(edit.text(), QStringLiteral("O'Brien: 1"));
}

void TstFiltrosEdicao::filtroNumericoSemCopia()
{
    QLineEdit edit;
    AnexaFiltraTeclaNumerica(&edit, false, true, false, false);
    QTest::keyClicks(&edit, QStringLiteral("12a,3.4-"));
    // The letter, the point and the minus are dropped, and the comma stays.
    QCOMPARE(edit.text(), QStringLiteral("12,34"));

    QGuiApplication::clipboard()->setText(QStringLiteral("999"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
    // Neither paste shortcut changes the field when the fourth flag is false.
    QCOMPARE(edit.text(), QStringLiteral("12,34"));
    QCOMPARE(edit.contextMenuPolicy(), Qt::NoContextMenu);
}

void TstFiltrosEdicao::filtroNumericoColado()
{
    QLineEdit edit;
    AnexaFiltraTeclaNumerica(&edit, false, true, false, true);
    QGuiApplication::clipboard()->setText(QStringLiteral("-1.234,56 R$"));
    edit.paste();
    // With the fourth flag set, the paste is kept but stripped of the sign, the thousands point
    // and the currency text.
    QCOMPARE(edit.text(), QStringLiteral("1234,56"));
}

QTEST_MAIN(TstFiltrosEdicao)
#include "tst_filtros_edicao.moc"
