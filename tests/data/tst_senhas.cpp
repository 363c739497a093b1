/*
 * Checks that GravaSenha turns a password into an Argon2id hash with its own salt. It checks that
 * SenhaProtegida recognises such a hash and nothing else, and that ConfereSenha matches a typed
 * password both against a hash and against a clear value kept by older databases.
 */
#include "Senhas.h"
#include <QTest>

// Password storage: Argon2id hashes, and the clear values of earlier databases.
class TstSenhas : public QObject
{
    Q_OBJECT
private slots:
    void hashConfereComASenhaDigitada_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<bool>("confere");
        // Rows cover case sensitivity, accented characters, and an empty password.
        QTest::newRow("igual") << "1" << "1" << true;
        QTest::newRow("outra") << "1" << "2" << false;
        QTest::newRow("maiusculas contam") << "abc" << "ABC" << false;
        QTest::newRow("acentos") << "çãoé" << "çãoé" << true;
        // An empty password still gets a hash, and that hash matches only an empty input.
        QTest::newRow("vazia") << "" << "" << true;
        QTest::newRow("vazia nao e qualquer") << "" << "x" << false;
    }
    void hashConfereComASenhaDigitada()
    {
        QFETCH(QString, senha);
        QFETCH(QString, digitada);
        QFETCH(bool, confere);
        const QString guardada = GravaSenha(senha);
        // Every stored value must carry the $argon2id$ prefix and count as protected.
        QVERIFY(guardada.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(SenhaProtegida(guardada));
        QCOMPARE(ConfereSenha(digitada, guardada), confere);
    }

    void cadaHashTemSeuSal()
    {
        // Two hashes of the same password differ, so each call uses a fresh salt.
        QVERIFY(GravaSenha(QStringLiteral("1")) != GravaSenha(QStringLiteral("1")));
    }

    // Databases of earlier versions keep clear values: compared as texts.
    void valorClaroAntigo_data()
    {
        QTest::addColumn<QString>("guardada");
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<bool>("confere");
        QTest::newRow("igual") << "SENHA12345" << "SENHA12345" << true;
        QTest::newRow("diferente") << "SENHA12345" << "SENHA1234" << false;
        // Only the $argon2id$ prefix marks a hash. Any other $-shaped text is treated as a clear
        // value and compared as text.
        QTest::newRow("parece hash mas nao e argon2id") << "$2y$10$abc" << "$2y$10$abc" << true;
    }
    void valorClaroAntigo()
    {
        QFETCH(QString, guardada);
        QFETCH(QString, digitada);
        QFETCH(bool, confere);
        // None of these stored values may be taken for a hash.
        QVERIFY(!SenhaProtegida(guardada));
        QCOMPARE(ConfereSenha(digitada, guardada), confere);
    }

    void hashAlteradoNaoConfere()
    {
        QString guardada = GravaSenha(QStringLiteral("1"));
        // Changes one character near the end of the hash. An 'A' becomes 'B' and anything else
        // becomes 'A', so the character always differs from before.
        guardada[guardada.size() - 2] = guardada.at(guardada.size() - 2) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        QVERIFY(!ConfereSenha(QStringLiteral("1"), guardada));
    }
};

// Uses no application object, since only functions are tested.
QTEST_APPLESS_MAIN(TstSenhas)
#include "tst_senhas.moc"
