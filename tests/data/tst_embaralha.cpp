#include "Embaralha.h"
#include "Sistema.h"
#include <QTest>

class TstEmbaralha : public QObject
{
    Q_OBJECT
private slots:
    void idaEVoltaDeTodosOsCodigos();
    void vetorConhecido();
    void numeroVersao();
};

void TstEmbaralha::idaEVoltaDeTodosOsCodigos()
{
    QString todos;
    for (int c = 1; c <= 254; ++c)
        todos.append(QChar(c));
    // Every code at every key position: shift the text through the 38 positions.
    for (int deslocamento = 0; deslocamento < 38; ++deslocamento) {
        const QString texto = QString(deslocamento, QLatin1Char('a')) + todos;
        const QString embaralhado = Embaralha(texto, true);
        QCOMPARE(embaralhado.size(), texto.size());
        QVERIFY(embaralhado != texto);
        QCOMPARE(Embaralha(embaralhado, false), texto);
    }
}

void TstEmbaralha::vetorConhecido()
{
    // Key "AB" (65, 66): 'a' 97 + 65 = 162; 'b' 98 + 66 = 164; 250 + 65 = 315 - 255 = 60.
    const QString chave = QStringLiteral("AB");
    QCOMPARE(Embaralha(QStringLiteral("ab") + QChar(250), true, chave), QString(QChar(162)) + QChar(164) + QChar(60));
    // Unscrambling below zero wraps by 255: 10 - 65 = -55 + 255 = 200.
    QCOMPARE(Embaralha(QString(QChar(10)), false, chave), QString(QChar(200)));
    // The installation's default key scrambles the file marker to a fixed text.
    QCOMPARE(Embaralha(QStringLiteral("20170104"), true).toLatin1().toHex(),
             QByteArray("83a6685a9b8362a1"));
}

void TstEmbaralha::numeroVersao()
{
    QCOMPARE(Sistema::NumeroVersao(), qint64(1903141730));
    QCOMPARE(Sistema::FormataNumeroVersao(1903141730), QStringLiteral("19.0314-1730"));
    QCOMPARE(Sistema::VersaoExibida(), QStringLiteral("19.0314-1730"));
}

QTEST_APPLESS_MAIN(TstEmbaralha)
#include "tst_embaralha.moc"
