#include "InscricaoEstadual.h"
#include "MensageiroRoteiro.h"
#include <QFile>
#include <QSet>
#include <QTest>

class TstInscricaoEstadual : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void amostras_data();
    void amostras();
    void calculadas_data();
    void calculadas();
    void mensagens_data();
    void mensagens();

private:
    struct Amostra {
        QString uf, ie;
        bool valida;
    };
    QList<Amostra> amostrasPublicas;
};

// Public samples of every state, valid and invalid (uf,ie,valid).
void TstInscricaoEstadual::initTestCase()
{
    QFile f(QFINDTESTDATA("ie-samples.csv"));
    QVERIFY2(f.open(QIODevice::ReadOnly | QIODevice::Text), "ie-samples.csv not found beside the test source");
    QSet<QString> estados;
    bool cabecalho = true;
    while (!f.atEnd()) {
        const QString linha = QString::fromUtf8(f.readLine()).trimmed();
        if (cabecalho || linha.isEmpty()) {
            cabecalho = false;
            continue;
        }
        const QStringList c = linha.split(QLatin1Char(','));
        QCOMPARE(c.size(), 3);
        amostrasPublicas.append({c[0], c[1], c[2] == QLatin1String("true")});
        estados.insert(c[0]);
    }
    QCOMPARE(estados.size(), 27);
}

void TstInscricaoEstadual::amostras_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("ie");
    QTest::addColumn<bool>("valida");
    for (const Amostra &a : amostrasPublicas)
        QTest::addRow("%s %s", qPrintable(a.uf), qPrintable(a.ie)) << a.uf << a.ie << a.valida;
}

void TstInscricaoEstadual::amostras()
{
    QFETCH(QString, uf);
    QFETCH(QString, ie);
    QFETCH(bool, valida);
    QCOMPARE(ConfereInscricaoEstadual(ie, uf) == ResultadoIE::Valida, valida);
}

// Numbers worked out by hand from the published rules ("S" is the weighted sum, "r" the
// remainder of S by 11 unless stated).
void TstInscricaoEstadual::calculadas_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("ie");
    QTest::addColumn<bool>("valida");

    // AC 01234567890: S1 = 231, r = 0 -> 0; S2 = 252, r = 10 -> 1.
    QTest::newRow("AC dois digitos") << "AC" << "0123456789001" << true;
    QTest::newRow("DF nao aceita o prefixo 01") << "DF" << "0123456789001" << false;
    // DF 08000000000: S1 = 8*3 = 24, r = 2 -> 9; S2 = 8*4 + 9*2 = 50, r = 6 -> 5.
    QTest::newRow("DF prefixo 08") << "DF" << "0800000000095" << true;
    // Same arithmetic with 09 (S1 = 27 -> 6, S2 = 48 -> 7): digits right, prefix not issued.
    QTest::newRow("DF prefixo 09") << "DF" << "0900000000067" << false;
    // AL 24106555: S = 132, 1320 mod 11 = 0; the company-type digit (1) is not checked.
    QTest::newRow("AL tipo de empresa livre") << "AL" << "241065550" << true;
    QTest::newRow("AM base zero") << "AM" << "000000000" << false;
    QTest::newRow("CE base zero") << "CE" << "000000000" << true;
    // AP 03018013: p = 9, S = 79, T = 88, r = 0 -> 11 -> d = 1.
    QTest::newRow("AP segunda faixa") << "AP" << "030180131" << true;
    // AP 03019023: p = 0, S = T = 87, r = 10 -> 1.
    QTest::newRow("AP terceira faixa") << "AP" << "030190231" << true;
    // BA 770288: position 1 = 7 -> mod 11. Last: S = 139, r = 7 -> 4; then S = 179, r = 3 -> 8.
    QTest::newRow("BA 8 digitos modulo 11") << "BA" << "77028884" << true;
    QTest::newRow("BA 9 digitos, zero a esquerda") << "BA" << "077028884" << true;
    // BA 6123456: position 2 = 1 -> mod 10: S = 125, r = 5 -> last digit 5, not 8.
    QTest::newRow("BA 9 digitos escolhe pela posicao 2") << "BA" << "612345678" << false;
    // GO 20000000: S = 18, r = 7 -> 4.
    QTest::newRow("GO prefixo 20") << "GO" << "200000004" << true;
    // GO 15000000: S = 49, r = 5 -> 6.
    QTest::newRow("GO prefixo 15") << "GO" << "150000006" << true;
    // 12000000: S = 25, r = 3 -> 8: right for MA, prefix 12 not issued in GO.
    QTest::newRow("GO prefixo 12") << "GO" << "120000008" << false;
    QTest::newRow("MA prefixo 12") << "MA" << "120000008" << true;
    // GO 10987658: S = 210, r = 1, outside 10103105-10119997 -> 0.
    QTest::newRow("GO resto 1 fora da faixa da 0") << "GO" << "109876580" << true;
    QTest::newRow("GO resto 1 fora da faixa, digito 1") << "GO" << "109876581" << false;
    // GO 11094402: S = 111, r = 1 -> 0; this base also takes 1.
    QTest::newRow("GO base especial, 0") << "GO" << "110944020" << true;
    QTest::newRow("GO base especial, 1") << "GO" << "110944021" << true;
    QTest::newRow("GO base especial, 2") << "GO" << "110944022" << false;
    QTest::newRow("MG digito 1 sem o zero inserido") << "MG" << "0623079040014" << false;
    // MT 0013335740: S = 137, r = 5 -> 6. Typed without the leading zeros it is refused.
    QTest::newRow("MT 11 digitos") << "MT" << "00133357406" << true;
    QTest::newRow("MT sem zeros a esquerda") << "MT" << "133357406" << false;
    // PA 75000000: S = 103, r = 4 -> 7.
    QTest::newRow("PA prefixo 75") << "PA" << "750000007" << true;
    // 16000000: S = 57, r = 2 -> 9: right for PB, prefix 16 not issued in PA.
    QTest::newRow("PA prefixo 16") << "PA" << "160000009" << false;
    QTest::newRow("PB prefixo 16") << "PB" << "160000009" << true;
    // PE 1810010000000 + 4: S = 57, r = 2 -> 9.
    QTest::newRow("PE 14 digitos") << "PE" << "18100100000049" << true;
    // PE 1810010000009: S = 67, r = 1 -> 10 - 10 = 0.
    QTest::newRow("PE 14 digitos, resto 1 da 0") << "PE" << "18100100000090" << true;
    QTest::newRow("PE 14 digitos, resto 1 com 1") << "PE" << "18100100000091" << false;
    // RO 0000000383632: S = 121, r = 0 -> 11 - 10 = 1.
    QTest::newRow("RO resto 0 da 1") << "RO" << "00000003836321" << true;
    // RO 0000000000006: S = 12, r = 1 -> 10 - 10 = 0.
    QTest::newRow("RO resto 1 da 0") << "RO" << "00000000000060" << true;
    QTest::newRow("RO resto 1 com 1") << "RO" << "00000000000061" << false;
    // RS 468000147: S = 156, r = 2 -> 9 (municipality 468 is real though above 467).
    QTest::newRow("RS municipio 468") << "RS" << "4680001479" << true;
    // SP 12345678: S1 = 247, r = 5 -> 5; 12345678590: S2 = 284, r = 9 -> 9.
    QTest::newRow("SP industria e comercio") << "SP" << "123456785909" << true;
    QTest::newRow("SP rural com separadores") << "SP" << "P-01100424.3/002" << true;
    QTest::newRow("SP rural p minusculo") << "SP" << "p011004243002" << true;
    // P + 11100424: S = 92, r = 4 -> 4: right digit, but the digit after P must be 0.
    QTest::newRow("SP rural sem o 0 depois do P") << "SP" << "P111004244002" << false;
    QTest::newRow("SP rural sem o P") << "SP" << "0011004243002" << false;
    // TO 29022783: S = 170, r = 5 -> 6.
    QTest::newRow("TO 9 digitos") << "TO" << "290227836" << true;
    QTest::newRow("TO 11 digitos com tipo 04") << "TO" << "29040227836" << false;
    QTest::newRow("letra no meio") << "CE" << "06000A015" << false;
    QTest::newRow("separadores e brancos") << "SC" << " 251.040.852 " << true;
}

void TstInscricaoEstadual::calculadas()
{
    QFETCH(QString, uf);
    QFETCH(QString, ie);
    QFETCH(bool, valida);
    QCOMPARE(ConfereInscricaoEstadual(ie, uf) == ResultadoIE::Valida, valida);
}

void TstInscricaoEstadual::mensagens_data()
{
    QTest::addColumn<QString>("ie");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<bool>("valida");
    QTest::addColumn<QString>("mensagem");

    QTest::newRow("inscricao vazia") << "" << "SP" << true << "";
    QTest::newRow("estado vazio") << "110042490115" << "" << true << "";
    QTest::newRow("ISENTO, qualquer estado") << "ISENTO" << "XX" << true << "";
    QTest::newRow("isento minusculo") << "isento" << "MG" << true << "";
    QTest::newRow("ISENTA") << "ISENTA" << "SP" << false
                            << "Inscrição estadual \"ISENTA\" é inválida.\r\nUtilize o termo \"ISENTO\" !";
    QTest::newRow("UF desconhecida") << "110042490114" << "XX" << false << "UF inválida !";
    QTest::newRow("UF minuscula") << "110.042.490.114" << "sp" << true << "";
    QTest::newRow("digito errado") << "110042490115" << "SP" << false << "Inscrição estadual inválida para esta UF !";
}

void TstInscricaoEstadual::mensagens()
{
    QFETCH(QString, ie);
    QFETCH(QString, uf);
    QFETCH(bool, valida);
    QFETCH(QString, mensagem);
    MensageiroRoteiro roteiro;
    QCOMPARE(ValidaInscricaoEstadual(ie, uf), valida);
    QCOMPARE(roteiro.Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    QCOMPARE(roteiro.Quantos(Mensageiro::Tipo::Erro), roteiro.mensagens.size());
}

QTEST_APPLESS_MAIN(TstInscricaoEstadual)
#include "tst_inscricaoestadual.moc"
