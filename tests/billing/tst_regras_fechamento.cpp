// The date rules of the closings (closing date of the bulk and of the manual closing,
// due date), the choice of the price table and the doctor's package, without a window.
#include "RegrasFechamento.h"
#include <QTest>

using namespace RegrasFechamento;

// Each private slot ending in _data fills a QTest table, and the slot of the same name without it
// runs once per row, reading the row's columns back with QFETCH in the order they were added.
class TstRegrasFechamento : public QObject
{
    Q_OBJECT
private slots:
    void fechamentoLote_data();
    void fechamentoLote();
    void fechamentoManual_data();
    void fechamentoManual();
    void vencimento_data();
    void vencimento();
    void exemplosCompletos_data();
    void exemplosCompletos();
    void tabelaEscolhida_data();
    void tabelaEscolhida();
    void pagamentoMedico_data();
    void pagamentoMedico();
    void dinheiro_data();
    void dinheiro();
};

// Parses day-first text such as "25/02/2019", so every row reads in the day/month/year order it is
// written in; text that does not fit the pattern gives an invalid QDate.
static QDate d(const char *t)
{
    return QDate::fromString(QLatin1String(t), QStringLiteral("dd/MM/yyyy"));
}

// The rows expect the latest date on or before base whose day is dia, with dia cut to the month's
// length: 10/03/2019 with 25 is before 25/03, so the closing is 25/02/2019.
void TstRegrasFechamento::fechamentoLote_data()
{
    QTest::addColumn<QDate>("base");
    QTest::addColumn<int>("dia");
    QTest::addColumn<QDate>("esperado");
    QTest::newRow("dia ainda não chegou: mês anterior") << d("10/03/2019") << 25 << d("25/02/2019");
    QTest::newRow("dia já passou: este mês") << d("26/03/2019") << 25 << d("25/03/2019");
    QTest::newRow("no próprio dia") << d("25/03/2019") << 25 << d("25/03/2019");
    QTest::newRow("janeiro volta a dezembro") << d("15/01/2019") << 20 << d("20/12/2018");
    // With 31 cut to April's 30, the base 30/04 has already reached it and the closing is that
    // day; one day earlier, in the next row, 30/04 is still ahead, so the closing goes back to
    // 31/03.
    QTest::newRow("31 no último dia de um mês de 30") << d("30/04/2019") << 31 << d("30/04/2019");
    QTest::newRow("31 antes do último dia") << d("29/04/2019") << 31 << d("31/03/2019");
    QTest::newRow("31 no último dia de fevereiro") << d("28/02/2019") << 31 << d("28/02/2019");
    QTest::newRow("31 em 1 de março") << d("01/03/2019") << 31 << d("28/02/2019");
    QTest::newRow("30 no último dia de fevereiro") << d("28/02/2019") << 30 << d("28/02/2019");
    // February cuts 30 to 28, which is after 27/02, so the rule falls back to January, where 30
    // fits as it is.
    QTest::newRow("30 antes do fim de fevereiro") << d("27/02/2019") << 30 << d("30/01/2019");
    QTest::newRow("30 em março cai no fim de fevereiro") << d("15/03/2019") << 30 << d("28/02/2019");
    QTest::newRow("29 em ano bissexto") << d("10/03/2020") << 29 << d("29/02/2020");
    QTest::newRow("29 em ano comum") << d("10/03/2019") << 29 << d("28/02/2019");
    QTest::newRow("29 em 28 de fevereiro comum") << d("28/02/2019") << 29 << d("28/02/2019");
    QTest::newRow("dia 1") << d("01/05/2019") << 1 << d("01/05/2019");
    // A day of 0 or 32 is outside 1..31 and the expected result is the null QDate.
    QTest::newRow("sem dia") << d("10/03/2019") << 0 << QDate();
    QTest::newRow("dia 32") << d("10/03/2019") << 32 << QDate();
}

void TstRegrasFechamento::fechamentoLote()
{
    QFETCH(QDate, base);
    QFETCH(int, dia);
    QFETCH(QDate, esperado);
    QCOMPARE(FechamentoLote(base, dia), esperado);
}

// Unlike the bulk closing, these rows take the current month only once today's day number reaches
// dia itself, without cutting it; otherwise the result is the previous month's dia cut to that
// month's length. So 28/02/2019 with 30 gives 30/01, where FechamentoLote gives 28/02, and 15/03
// with 31 gives 28/02.
void TstRegrasFechamento::fechamentoManual_data()
{
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<int>("dia");
    QTest::addColumn<QDate>("esperado");
    QTest::newRow("antes do dia: mês anterior") << d("10/03/2019") << 25 << d("25/02/2019");
    QTest::newRow("no dia: este mês") << d("25/03/2019") << 25 << d("25/03/2019");
    QTest::newRow("depois do dia") << d("26/03/2019") << 25 << d("25/03/2019");
    QTest::newRow("janeiro volta a dezembro") << d("15/01/2019") << 20 << d("20/12/2018");
    // the bulk closing takes 30/04 on this day (see fechamentoLote)
    QTest::newRow("31 no dia 30 de um mês de 30: mês anterior") << d("30/04/2019") << 31 << d("31/03/2019");
    QTest::newRow("31 no dia 31") << d("31/03/2019") << 31 << d("31/03/2019");
    QTest::newRow("31 em março cai no fim de fevereiro") << d("15/03/2019") << 31 << d("28/02/2019");
    QTest::newRow("30 em março cai no fim de fevereiro") << d("15/03/2019") << 30 << d("28/02/2019");
    QTest::newRow("30 no fim de fevereiro: janeiro") << d("28/02/2019") << 30 << d("30/01/2019");
    QTest::newRow("29 em março de ano bissexto") << d("05/03/2020") << 29 << d("29/02/2020");
    QTest::newRow("sem dia") << d("05/03/2020") << 0 << QDate();
}

void TstRegrasFechamento::fechamentoManual()
{
    QFETCH(QDate, hoje);
    QFETCH(int, dia);
    QFETCH(QDate, esperado);
    QCOMPARE(FechamentoManual(hoje, dia), esperado);
}

// The rows expect the first date on or after the closing whose day is dia, cut to the month's
// length: 25/02 with 10 passes to 10/03, while 05/03 with 5 is the closing day itself.
void TstRegrasFechamento::vencimento_data()
{
    QTest::addColumn<QDate>("fechamento");
    QTest::addColumn<int>("dia");
    QTest::addColumn<QDate>("esperado");
    QTest::newRow("dia depois do fechamento: mês seguinte") << d("25/02/2019") << 10 << d("10/03/2019");
    QTest::newRow("mês seguinte") << d("25/03/2019") << 5 << d("05/04/2019");
    QTest::newRow("dezembro passa a janeiro") << d("20/12/2018") << 10 << d("10/01/2019");
    QTest::newRow("31 é o fim do mês do fechamento") << d("30/04/2019") << 31 << d("30/04/2019");
    QTest::newRow("31 com fechamento no dia 1") << d("01/02/2019") << 31 << d("28/02/2019");
    QTest::newRow("mesmo dia") << d("05/03/2019") << 5 << d("05/03/2019");
    QTest::newRow("dia adiante no mesmo mês") << d("05/03/2019") << 20 << d("20/03/2019");
    // In February 30 is cut to 28, which equals the closing, so the due date stays on 28/02.
    QTest::newRow("30 em fevereiro cai no fim do mês") << d("28/02/2019") << 30 << d("28/02/2019");
    // 30/01 is before the closing of 31/01, so the due date moves to February and 30 is cut to 28.
    QTest::newRow("30 no mês seguinte, fevereiro") << d("31/01/2019") << 30 << d("28/02/2019");
    QTest::newRow("29 em fevereiro bissexto") << d("31/01/2020") << 29 << d("29/02/2020");
    QTest::newRow("sem dia") << d("31/01/2020") << 0 << QDate();
}

void TstRegrasFechamento::vencimento()
{
    QFETCH(QDate, fechamento);
    QFETCH(int, dia);
    QFETCH(QDate, esperado);
    QCOMPARE(Vencimento(fechamento, dia), esperado);
}

// The worked examples of the closing rules, closing and due date together.
void TstRegrasFechamento::exemplosCompletos_data()
{
    // Each row feeds the closing computed by FechamentoLote straight into Vencimento, so the due
    // date follows the computed closing and not base: 26/03/2019 with D25 V5 closes 25/03 and is
    // due 05/04.
    QTest::addColumn<QDate>("base");
    QTest::addColumn<int>("diaFechamento");
    QTest::addColumn<int>("diaVencimento");
    QTest::addColumn<QDate>("fechamento");
    QTest::addColumn<QDate>("vencimento");
    QTest::newRow("10/03/2019 D25 V10") << d("10/03/2019") << 25 << 10 << d("25/02/2019") << d("10/03/2019");
    QTest::newRow("26/03/2019 D25 V5") << d("26/03/2019") << 25 << 5 << d("25/03/2019") << d("05/04/2019");
    QTest::newRow("15/01/2019 D20 V10") << d("15/01/2019") << 20 << 10 << d("20/12/2018") << d("10/01/2019");
    QTest::newRow("30/04/2019 D31 V31") << d("30/04/2019") << 31 << 31 << d("30/04/2019") << d("30/04/2019");
    QTest::newRow("28/02/2019 D30 V30") << d("28/02/2019") << 30 << 30 << d("28/02/2019") << d("28/02/2019");
}

void TstRegrasFechamento::exemplosCompletos()
{
    QFETCH(QDate, base);
    QFETCH(int, diaFechamento);
    QFETCH(int, diaVencimento);
    QFETCH(QDate, fechamento);
    QFETCH(QDate, vencimento);
    const QDate f = FechamentoLote(base, diaFechamento);
    QCOMPARE(f, fechamento);
    QCOMPARE(Vencimento(f, diaVencimento), vencimento);
    // Only the time part of FimDoDia is checked; it must be the last whole second of the closing
    // day.
    QCOMPARE(FimDoDia(f).time(), QTime(23, 59, 59));
}

// The expected value is a position in the list built in tabelaEscolhida. A moment inside a period
// picks that period, and the end second counts as inside it. A moment in the February gap, after
// both periods or before both picks position 1, the period that ends last.
void TstRegrasFechamento::tabelaEscolhida_data()
{
    QTest::addColumn<QDateTime>("momento");
    QTest::addColumn<int>("esperada");
    QTest::newRow("dentro da primeira") << QDateTime(d("10/01/2019"), QTime(12, 0)) << 0;
    QTest::newRow("dentro da segunda") << QDateTime(d("10/03/2019"), QTime(12, 0)) << 1;
    QTest::newRow("no último segundo da primeira") << QDateTime(d("31/01/2019"), QTime(23, 59, 59)) << 0;
    QTest::newRow("entre as duas: a que termina por último") << QDateTime(d("10/02/2019"), QTime(12, 0)) << 1;
    QTest::newRow("depois de todas: a que termina por último") << QDateTime(d("10/09/2019"), QTime(12, 0)) << 1;
    QTest::newRow("antes de todas") << QDateTime(d("10/09/2018"), QTime(12, 0)) << 1;
}

void TstRegrasFechamento::tabelaEscolhida()
{
    QFETCH(QDateTime, momento);
    QFETCH(int, esperada);
    // The first member of each entry (1, 2) is not what is compared; the expected values 0 and 1
    // are positions in this list.
    const QList<Vigencia> tabelas{
        {1, QDateTime(d("01/01/2019"), QTime(0, 0)), QDateTime(d("31/01/2019"), QTime(23, 59, 59))},
        {2, QDateTime(d("01/03/2019"), QTime(0, 0)), QDateTime(d("30/06/2019"), QTime(23, 59, 59))},
    };
    QCOMPARE(TabelaEscolhida(tabelas, momento), esperada);
    // With no tables at all the expected result is -1.
    QCOMPARE(TabelaEscolhida({}, momento), -1);
}

// The rows expect this rule: with a package, up to pacoteQtde exams pay pacoteValor as a whole and
// each exam beyond it pays unitario, so 12 exams with a package of 10 at 25000 and a unit of 3000
// give 2 extra, 6000, and a total of 31000. Fewer exams than the package (7, 3) still pay the
// whole package. Without a package all 4 exams count as extra at 3000 each, giving 12000. Without
// a price line everything is zero.
void TstRegrasFechamento::pagamentoMedico_data()
{
    QTest::addColumn<int>("realizados");
    QTest::addColumn<bool>("temPreco");
    QTest::addColumn<qint64>("unitario");
    QTest::addColumn<int>("pacoteQtde");
    QTest::addColumn<qint64>("pacoteValor");
    QTest::addColumn<int>("excedente");
    QTest::addColumn<qint64>("vlrExcedente");
    QTest::addColumn<qint64>("total");
    QTest::newRow("12 exames, pacote de 10") << 12 << true << qint64(3000) << 10 << qint64(25000) << 2 << qint64(6000) << qint64(31000);
    QTest::newRow("10 exames, o pacote") << 10 << true << qint64(3000) << 10 << qint64(25000) << 0 << qint64(0) << qint64(25000);
    QTest::newRow("7 exames pagam o pacote") << 7 << true << qint64(3000) << 10 << qint64(25000) << 0 << qint64(0) << qint64(25000);
    QTest::newRow("3 exames pagam o pacote") << 3 << true << qint64(3000) << 10 << qint64(25000) << 0 << qint64(0) << qint64(25000);
    QTest::newRow("sem pacote: N vezes o unitário") << 4 << true << qint64(3000) << 0 << qint64(0) << 4 << qint64(12000) << qint64(12000);
    QTest::newRow("sem linha de preço") << 5 << false << qint64(0) << 0 << qint64(0) << 0 << qint64(0) << qint64(0);
}

void TstRegrasFechamento::pagamentoMedico()
{
    QFETCH(int, realizados);
    QFETCH(bool, temPreco);
    QFETCH(qint64, unitario);
    QFETCH(int, pacoteQtde);
    QFETCH(qint64, pacoteValor);
    QFETCH(int, excedente);
    QFETCH(qint64, vlrExcedente);
    QFETCH(qint64, total);
    const PagamentoMedico p = CalculaPagamento(realizados, temPreco, unitario, pacoteQtde, pacoteValor);
    QCOMPARE(p.qtdeRealizado, realizados);
    QCOMPARE(p.qtdeExcedente, excedente);
    QCOMPARE(p.vlrExcedente, vlrExcedente);
    QCOMPARE(p.vlrTotal, total);
    // vlrNormal carries the unit price only when there is a price line, and is 0 otherwise.
    QCOMPARE(p.vlrNormal, temPreco ? unitario : 0);
}

// The read text may use a dot or a comma as the decimal mark, and places after the second are
// dropped ("55.5500" gives 55,55). The shown text uses a dot for thousands and a comma for
// decimals, and always has two places, so "12,3" shows as 12,30.
void TstRegrasFechamento::dinheiro_data()
{
    QTest::addColumn<QString>("lido");
    QTest::addColumn<QString>("mostrado");
    QTest::newRow("inteiro") << "310" << "R$ 310,00";
    QTest::newRow("duas casas") << "310.50" << "R$ 310,50";
    QTest::newRow("milhares") << "1234567.89" << "R$ 1.234.567,89";
    QTest::newRow("vírgula") << "12,3" << "R$ 12,30";
    QTest::newRow("zero") << "0" << "R$ 0,00";
    QTest::newRow("quatro casas do servidor") << "55.5500" << "R$ 55,55";
}

void TstRegrasFechamento::dinheiro()
{
    QFETCH(QString, lido);
    QFETCH(QString, mostrado);
    // Seeded with -1, so a parse that reported success without writing c would not show the
    // expected amount.
    qint64 c = -1;
    QVERIFY(LeCentavos(lido, &c));
    QCOMPARE(Dinheiro(c), mostrado);
    // A non-number and an empty string must both be refused; the value left in c after a refusal
    // is not checked.
    QVERIFY(!LeCentavos(QStringLiteral("abc"), &c));
    QVERIFY(!LeCentavos(QString(), &c));
}

// Builds a QCoreApplication, so these pure rules run with no widgets.
QTEST_GUILESS_MAIN(TstRegrasFechamento)
#include "tst_regras_fechamento.moc"
