/*
 * Every check runs on the locale that main sets up. PreparaIdiomaBrasil runs before the
 * QApplication exists, and InstalaIdiomaBrasil runs after it; its result tells whether Qt's own
 * translations loaded. formatos, formatoNumero and ordenacao compare QLocale, QCollator and the
 * program's formatters. botoesDoQt and dialogoDeArquivos need the translations and fail at once
 * without them. bibliotecaC confirms that the C library's numeric locale stayed C.
 */
#include "ColunaRegistro.h"
#include "IdiomaBrasil.h"
#include "MensageiroRoteiro.h"
#include "Validacoes.h"
#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <cstdio>

// Brazilian Portuguese on a machine whose locale is C (the test runs with LANG=C and
// LC_ALL=C): the program's own formats, the ordering of texts, Qt's buttons and the
// file dialog's entries, and the C library left on the machine's settings.
class TstIdioma : public QObject
{
    Q_OBJECT
public:
    explicit TstIdioma(bool traduzido) : traduzido(traduzido) {}

private:
    // The result of InstalaIdiomaBrasil, checked first by the two tests that compare Qt's
    // translated texts.
    bool traduzido;

private slots:
    void formatos();
    void formatoNumero_data();
    void formatoNumero();
    void ordenacao();
    void botoesDoQt();
    void dialogoDeArquivos();
    void bibliotecaC();
};

void TstIdioma::formatos()
{
    const QDate dia(2026, 12, 16);
    QCOMPARE(QLocale().toString(dia, QLocale::ShortFormat), QStringLiteral("16/12/2026"));
    QCOMPARE(QLocale().toString(1234.56, 'f', 2), QStringLiteral("1.234,56"));
    // The grouped, comma-decimal text reads back to the same number.
    QCOMPARE(QLocale().toDouble(QStringLiteral("1.234,56")), 1234.56);
    // the machine's locale as Qt's own widgets read it
    QCOMPARE(QLocale::system().name(), QStringLiteral("pt_BR"));
    QCOMPARE(QLocale::system().toString(dia, QLocale::ShortFormat), QStringLiteral("16/12/2026"));
    // the program's formats
    QCOMPARE(ColunaRegistro::Exibe(QStringLiteral("1234.5"), TipoDado::Decimal, 2), QStringLiteral("1.234,50"));
    MensageiroRoteiro roteiro;
    // 1500 is above the upper bound of 1000, so it is refused, and the message shows both bounds
    // with four decimals.
    QVERIFY(!ValidaPercentual(QStringLiteral("1500"), 0, 1000));
    QCOMPARE(roteiro.Textos(),
             QStringList{QStringLiteral("Informe corretamente um percentual entre 0,0000% e 1.000,0000% !")});
}

// A number in a display format, with the Brazilian separators.
void TstIdioma::formatoNumero_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("esperado");
    const QString moeda = QStringLiteral("R$#,###,##0.00");
    QTest::newRow("milhares") << QVariant(QStringLiteral("1234.5")) << moeda << QStringLiteral("R$1.234,50");
    QTest::newRow("milhões") << QVariant(QStringLiteral("1234567.891")) << moeda << QStringLiteral("R$1.234.567,89");
    QTest::newRow("menos de um") << QVariant(QStringLiteral("0.75")) << moeda << QStringLiteral("R$0,75");
    // The minus goes before the currency text.
    QTest::newRow("negativo") << QVariant(QStringLiteral("-10")) << moeda << QStringLiteral("-R$10,00");
    // -0.001 rounds to zero and is shown without a sign.
    QTest::newRow("zero arredondado") << QVariant(QStringLiteral("-0.001")) << moeda << QStringLiteral("R$0,00");
    // A format with no comma does not group the thousands.
    QTest::newRow("sem agrupar") << QVariant(12345) << QStringLiteral("0.0 kg") << QStringLiteral("12345,0 kg");
    QTest::newRow("zeros à esquerda") << QVariant(7) << QStringLiteral("000") << QStringLiteral("007");
    // A null value and a non-numeric text both give an empty string.
    QTest::newRow("nulo") << QVariant() << moeda << QString();
    QTest::newRow("não é número") << QVariant(QStringLiteral("abc")) << moeda << QString();
}

void TstIdioma::formatoNumero()
{
    QFETCH(QVariant, valor);
    QFETCH(QString, formato);
    QFETCH(QString, esperado);
    QCOMPARE(ColunaRegistro::FormataNumero(valor, formato), esperado);
}

void TstIdioma::ordenacao()
{
    QStringList nomes{QStringLiteral("fábrica"), QStringLiteral("Zeca"), QStringLiteral("ética"), QStringLiteral("avó")};
    const QCollator portugues;
    std::sort(nomes.begin(), nomes.end(), portugues);
    // Accented letters sort with their base letters and case is ignored, so Zeca comes last; plain
    // code-point order would put it first and the accented words last.
    QCOMPARE(nomes, (QStringList{QStringLiteral("avó"), QStringLiteral("ética"), QStringLiteral("fábrica"),
                                 QStringLiteral("Zeca")}));
}

void TstIdioma::botoesDoQt()
{
    QVERIFY2(traduzido, "qtbase_pt_BR.qm is not installed (qt6-translations-l10n)");
    QDialogButtonBox caixa(QDialogButtonBox::Cancel | QDialogButtonBox::Save | QDialogButtonBox::Yes | QDialogButtonBox::No);
    QCOMPARE(caixa.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    QCOMPARE(caixa.button(QDialogButtonBox::Save)->text(), QStringLiteral("Salvar"));
    // Yes and No keep their ampersand mnemonics.
    QCOMPARE(caixa.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Sim"));
    QCOMPARE(caixa.button(QDialogButtonBox::No)->text(), QStringLiteral("&Não"));
}

// What the file dialog lists: its column titles, a folder's kind, a file's date and size.
void TstIdioma::dialogoDeArquivos()
{
    QVERIFY(traduzido);
    QTemporaryDir pasta;
    QVERIFY(QDir(pasta.path()).mkdir(QStringLiteral("Exames")));
    QFile arquivo(pasta.filePath(QStringLiteral("laudo.txt")));
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(QByteArray(2000, 'x'));
    arquivo.close();
    // setFileTime works only on an open file, so the file is reopened after writing.
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    QVERIFY(arquivo.setFileTime(QDateTime(QDate(2026, 12, 16), QTime(9, 5)), QFileDevice::FileModificationTime));
    arquivo.close();

    QFileSystemModel modelo;
    const QModelIndex raiz = modelo.setRootPath(pasta.path());
    // QFileSystemModel fills in the background, so these checks retry until the rows and cells
    // appear.
    QTRY_COMPARE(modelo.rowCount(raiz), 2);
    auto celula = [&](const QString &nome, int coluna) {
        return modelo.index(pasta.filePath(nome), coluna).data().toString();
    };
    QTRY_COMPARE(celula(QStringLiteral("Exames"), 2), QStringLiteral("Pasta"));
    QTRY_COMPARE(celula(QStringLiteral("laudo.txt"), 3), QStringLiteral("16/12/2026 09:05"));
    // 2000 / 1024 = 1.953, shown with two decimals and a comma.
    QCOMPARE(celula(QStringLiteral("laudo.txt"), 1), QStringLiteral("1,95 KiB"));
    QCOMPARE(modelo.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    QCOMPARE(modelo.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Data de modificação"));
}

// The C library and the programs started from here keep the machine's settings: a
// number printed by a library keeps its point.
void TstIdioma::bibliotecaC()
{
    QCOMPARE(qgetenv("LC_ALL"), QByteArray("C"));
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.2f", 1234.5);
    // The C library still prints a decimal point even though Qt formats numbers with a comma.
    QCOMPARE(QByteArray(texto), QByteArray("1234.50"));
    QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), QByteArray("C"));
}

int main(int argc, char **argv)
{
    // Runs before the QApplication is built; InstalaIdiomaBrasil runs after, since it is given the
    // application.
    PreparaIdiomaBrasil();
    QApplication app(argc, argv);
    const bool traduzido = InstalaIdiomaBrasil(app);
    TstIdioma t(traduzido);
    return QTest::qExec(&t, argc, argv);
}

#include "tst_idioma.moc"
