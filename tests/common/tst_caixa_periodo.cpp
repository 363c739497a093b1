/*
 * Checks how CaixaPeriodo handles its end-date box when focus leaves it. One data-driven case
 * types digits into Fim and sends it a FocusOut event. It then compares the date that Data reads
 * back, the messages that MensageiroRoteiro collected, and the text left in the box. The confere
 * flag decides whether a date that does not exist is refused, or left as typed and read as no
 * date.
 */
#include "CaixaPeriodo.h"
#include "MensageiroRoteiro.h"
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

// The period box of the report filters: a date that does not exist is refused with the
// usual message and emptied as its box is left; an empty box is no date.
class TstCaixaPeriodo : public QObject
{
    Q_OBJECT
private slots:
    void aoSair_data();
    void aoSair();
};

void TstCaixaPeriodo::aoSair_data()
{
    QTest::addColumn<bool>("confere");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("mensagem");
    // Digits are typed without separators; the box shows them as dd/MM/yyyy, as the message text
    // for 31022026 shows.
    QTest::newRow("válida") << true << "29022024" << QDate(2024, 2, 29) << "";
    QTest::newRow("inexistente") << true << "31022026" << QDate() << "31/02/2026 não é uma data válida !";
    QTest::newRow("vazia") << true << "" << QDate() << "";
    // Unchecked, the nonexistent date raises no message and stays in the box, but Data still reads
    // it as an invalid QDate.
    QTest::newRow("inexistente, sem conferir") << false << "31022026" << QDate() << "";
}

void TstCaixaPeriodo::aoSair()
{
    QFETCH(bool, confere);
    QFETCH(QString, digitado);
    QFETCH(QDate, data);
    QFETCH(QString, mensagem);
    // Declared before the widgets so that every message shown while the box is left is recorded
    // for Textos.
    MensageiroRoteiro msg;
    QWidget tela;
    auto *p = new CaixaPeriodo(QStringLiteral(" Período "), &tela, confere);
    QCOMPARE(p->objectName(), QStringLiteral("gbPeriodo"));
    QCOMPARE(p->Inicio()->objectName(), QStringLiteral("edDataInicio"));
    QCOMPARE(p->Fim()->objectName(), QStringLiteral("edDataFim"));
    // Only a box that checks its dates takes strong focus; otherwise it takes none.
    QCOMPARE(p->focusPolicy(), confere ? Qt::StrongFocus : Qt::NoFocus);
    QTest::keyClicks(p->Fim(), digitado);
    // The event is sent straight to the box, so the test works without an active window or a real
    // focus change.
    QFocusEvent sai(QEvent::FocusOut);
    QCoreApplication::sendEvent(p->Fim(), &sai);
    QCOMPARE(CaixaPeriodo::Data(p->Fim()), data);
    QCOMPARE(msg.Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    if (!mensagem.isEmpty())
        QCOMPARE(p->Fim()->text(), QStringLiteral("//"));
    else if (!confere)
        QCOMPARE(p->Fim()->text(), QStringLiteral("31/02/2026"));
}

QTEST_MAIN(TstCaixaPeriodo)
#include "tst_caixa_periodo.moc"
