/*
 * Data-driven QtTest cases for the date helpers in Datas: text-to-SQL conversion, start and end of
 * a day, month bounds and names, whole days between two moments, age on a date, a file's
 * modification time, and a spelled-out date. Each helper is called directly with fixed values and
 * compared with its expected text or number. No widgets are involved, so the test runs without an
 * application object.
 */
#include "Datas.h"
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TstDatas : public QObject
{
    Q_OBJECT
private slots:
    void dataSQL_data();
    void dataSQL();
    void dataHoraLimite_data();
    void dataHoraLimite();
    void ultimoDiaMes_data();
    void ultimoDiaMes();
    void nomeMes_data();
    void nomeMes();
    void dataPorExtenso();
    void diasEntre_data();
    void diasEntre();
    void idadeNaData_data();
    void idadeNaData();
    void dataArquivo();
};

// The diaPrimeiro flag chooses day/month or month/day order; any text that is not a valid date
// yields an empty string.
void TstDatas::dataSQL_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("diaPrimeiro");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("data e hora") << "05/03/2010 17:13" << true << "2010-03-05 17:13:00";
    QTest::newRow("so a data") << "05/03/2010" << true << "2010-03-05 00:00:00";
    QTest::newRow("com segundos") << "31/12/2018 23:59:59" << true << "2018-12-31 23:59:59";
    // Single-digit days and months are accepted, and padded in the result.
    QTest::newRow("dia e mes de um digito") << "5/3/2010" << true << "2010-03-05 00:00:00";
    QTest::newRow("mes primeiro") << "12/31/2018 23:59:59" << false << "2018-12-31 23:59:59";
    // Read month first, 31 is the month, so no date exists and the result is empty.
    QTest::newRow("mes 31 nao existe") << "31/12/2018" << false << "";
    QTest::newRow("30 de fevereiro") << "30/02/2019" << true << "";
    QTest::newRow("hora 24") << "05/03/2010 24:00" << true << "";
    QTest::newRow("vazia") << "" << true << "";
    // Text already in year-month-day order is converted whatever diaPrimeiro says, with seconds
    // added.
    QTest::newRow("ja ISO") << "2019-03-12 09:24" << true << "2019-03-12 09:24:00";
}

void TstDatas::dataSQL()
{
    QFETCH(QString, texto);
    QFETCH(bool, diaPrimeiro);
    QFETCH(QString, esperado);
    QCOMPARE(DataSQL(texto, diaPrimeiro), esperado);
}

void TstDatas::dataHoraLimite_data()
{
    // ordemSQL picks year-month-day or day/month/year output; inicioDoDia picks 00:00:00 or
    // 23:59:59.
    QTest::addColumn<bool>("ordemSQL");
    QTest::addColumn<bool>("inicioDoDia");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("SQL, inicio") << true << true << "2019-03-05 00:00:00";
    QTest::newRow("SQL, fim") << true << false << "2019-03-05 23:59:59";
    QTest::newRow("estacao, inicio") << false << true << "05/03/2019 00:00:00";
    QTest::newRow("estacao, fim") << false << false << "05/03/2019 23:59:59";
}

void TstDatas::dataHoraLimite()
{
    QFETCH(bool, ordemSQL);
    QFETCH(bool, inicioDoDia);
    QFETCH(QString, esperado);
    const QDate dia(2019, 3, 5);
    QCOMPARE(DataHoraLimite(ordemSQL, inicioDoDia, dia), esperado);
    QCOMPARE(DataLimite(inicioDoDia, dia), QDateTime(dia, inicioDoDia ? QTime(0, 0) : QTime(23, 59, 59)));
    // The date-time forms write the same literal as a date text does.
    QCOMPARE(DataHoraSQL(DataLimite(inicioDoDia, dia)), DataHoraLimite(true, inicioDoDia, dia));
    QCOMPARE(DataHoraSQLBarras(DataLimite(inicioDoDia, dia)), DataHoraLimite(true, inicioDoDia, dia));
}

void TstDatas::ultimoDiaMes_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QDate>("primeiro");
    QTest::addColumn<QDate>("ultimo");

    QTest::newRow("fevereiro comum") << QDate(2019, 2, 10) << QDate(2019, 2, 1) << QDate(2019, 2, 28);
    QTest::newRow("fevereiro bissexto") << QDate(2020, 2, 29) << QDate(2020, 2, 1) << QDate(2020, 2, 29);
    QTest::newRow("dezembro") << QDate(2019, 12, 31) << QDate(2019, 12, 1) << QDate(2019, 12, 31);
    QTest::newRow("31 de janeiro") << QDate(2019, 1, 31) << QDate(2019, 1, 1) << QDate(2019, 1, 31);
}

void TstDatas::ultimoDiaMes()
{
    QFETCH(QDate, data);
    QFETCH(QDate, primeiro);
    QFETCH(QDate, ultimo);
    QCOMPARE(PrimeiroDiaMes(data), primeiro);
    QCOMPARE(UltimoDiaMes(data), ultimo);
}

void TstDatas::nomeMes_data()
{
    QTest::addColumn<QString>("mes");
    QTest::addColumn<QString>("nome");

    QTest::newRow("1") << "1" << "Janeiro";
    // Month names are returned without diacritics, and a leading zero is ignored.
    QTest::newRow("3 sem cedilha") << "3" << "Marco";
    QTest::newRow("03") << "03" << "Marco";
    QTest::newRow("12") << "12" << "Dezembro";
    // Anything outside 1 to 12, or not a number, gives the text ERRO instead of a name.
    QTest::newRow("13") << "13" << "ERRO";
    QTest::newRow("0") << "0" << "ERRO";
    QTest::newRow("texto") << "mar" << "ERRO";
    QTest::newRow("vazio") << "" << "ERRO";
}

void TstDatas::nomeMes()
{
    QFETCH(QString, mes);
    QFETCH(QString, nome);
    QCOMPARE(NomeMes(mes), nome);
}

// DiasEntre gives a minus b in whole days, truncated toward zero: 2 Jan 06:00 minus 1 Jan 18:00 is
// 12 hours, giving 0; 3 Jan 06:00 minus 1 Jan 18:00 is 36 hours, giving 1.
void TstDatas::diasEntre_data()
{
    QTest::addColumn<QDateTime>("a");
    QTest::addColumn<QDateTime>("b");
    QTest::addColumn<int>("dias");

    const auto m = [](int a, int me, int d, int h = 0) { return QDateTime(QDate(a, me, d), QTime(h, 0)); };
    QTest::newRow("janeiro") << m(2019, 1, 31) << m(2019, 1, 1) << 30;
    QTest::newRow("invertido") << m(2019, 1, 1) << m(2019, 1, 31) << -30;
    QTest::newRow("meio dia trunca para 0") << m(2019, 1, 2, 6) << m(2019, 1, 1, 18) << 0;
    QTest::newRow("um dia e meio") << m(2019, 1, 3, 6) << m(2019, 1, 1, 18) << 1;
    QTest::newRow("menos um dia e meio") << m(2019, 1, 1, 18) << m(2019, 1, 3, 6) << -1;
    QTest::newRow("ano bissexto") << m(2021, 1, 1) << m(2020, 1, 1) << 366;
    // A b of 30/12/1899 is treated as no date and gives 0, not the day count.
    QTest::newRow("data zero") << m(2019, 1, 1) << m(1899, 12, 30) << 0;
    // An invalid date on either side gives 0.
    QTest::newRow("data faltando") << QDateTime() << m(2019, 1, 1) << 0;
}

void TstDatas::diasEntre()
{
    QFETCH(QDateTime, a);
    QFETCH(QDateTime, b);
    QFETCH(int, dias);
    QCOMPARE(DiasEntre(a, b), dias);
}

// Age counts whole years; someone born on 29 February only turns a year older on 1 March in a
// common year.
void TstDatas::idadeNaData_data()
{
    QTest::addColumn<QDate>("referencia");
    QTest::addColumn<QDate>("nascimento");
    QTest::addColumn<int>("idade");

    QTest::newRow("29/02, em 28/02 de ano comum") << QDate(2001, 2, 28) << QDate(2000, 2, 29) << 0;
    QTest::newRow("29/02, em 01/03 de ano comum") << QDate(2001, 3, 1) << QDate(2000, 2, 29) << 1;
    QTest::newRow("29/02, em 29/02") << QDate(2004, 2, 29) << QDate(2000, 2, 29) << 4;
    QTest::newRow("vespera do aniversario") << QDate(2019, 3, 13) << QDate(1980, 3, 14) << 38;
    QTest::newRow("aniversario") << QDate(2019, 3, 14) << QDate(1980, 3, 14) << 39;
    QTest::newRow("mes seguinte, dia menor") << QDate(2019, 4, 1) << QDate(1980, 3, 14) << 39;
    // A reference date before the birth gives 0, never a negative age.
    QTest::newRow("referencia antes do nascimento") << QDate(1980, 3, 13) << QDate(1980, 3, 14) << 0;
    // A missing birth date gives 0.
    QTest::newRow("sem nascimento") << QDate(2019, 3, 14) << QDate() << 0;
}

void TstDatas::idadeNaData()
{
    QFETCH(QDate, referencia);
    QFETCH(QDate, nascimento);
    QFETCH(int, idade);
    QCOMPARE(IdadeNaData(referencia, nascimento), idade);
}

void TstDatas::dataArquivo()
{
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    const QString caminho = pasta.filePath(QStringLiteral("a.txt"));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    // Buffered bytes are written before the time is set, so the later close does not write again
    // and change the modification time.
    f.flush();
    QVERIFY(f.setFileTime(QDateTime(QDate(2019, 3, 5), QTime(10, 20, 30)), QFileDevice::FileModificationTime));
    f.close();
    // The time is read back as dd/MM/yyyy hh:mm:ss; a file that does not exist gives an empty
    // string.
    QCOMPARE(DataArquivo(caminho), QStringLiteral("05/03/2019 10:20:30"));
    QCOMPARE(DataArquivo(pasta.filePath(QStringLiteral("nao-existe.txt"))), QString());
}

void TstDatas::dataPorExtenso()
{
    // The day is not zero-padded and the month name has no diacritics.
    QCOMPARE(DataPorExtenso(QDate(2019, 3, 5)), QStringLiteral("5 de Marco de 2019"));
    QCOMPARE(DataPorExtenso(QDate(1999, 12, 31)), QStringLiteral("31 de Dezembro de 1999"));
}

// No application object is created, since only plain date and file functions are called.
QTEST_APPLESS_MAIN(TstDatas)
#include "tst_datas.moc"
