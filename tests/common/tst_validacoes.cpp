/*
 * Data-driven Qt tests that pin how the validation routines treat dates, periods, CPF and CNPJ
 * numbers, percentages and integer text. Each pair of slots follows the QTest pattern: the _data
 * slot builds a table of rows, and the matching slot fetches one row, calls the routine and
 * compares both its result and the messages it raised. A MensageiroRoteiro created inside each
 * test before the call catches the messages, which are read back through Textos, mensagens and
 * Quantos. init fixes the clock and the Brazilian Portuguese locale before every row, and cleanup
 * hands the clock a null time afterwards, so results that depend on today or on the decimal
 * separator repeat.
 */
#include "MensageiroRoteiro.h"
#include "Relogio.h"
#include "Validacoes.h"
#include <QLocale>
#include <QTest>

class TstValidacoes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void data_data();
    void data();
    void periodo_data();
    void periodo();
    void documentos_data();
    void documentos();
    void percentual_data();
    void percentual();
    void numeros_data();
    void numeros();
};

namespace {
// Every row of these tests happens on 14/03/2019 at 10:30.
const QDateTime agora(QDate(2019, 3, 14), QTime(10, 30, 0));
// Fixed first part of the messages for a date before or after now. Rows append the entered text
// exactly as typed, including any time part.
const QString menor = QStringLiteral("Neste campo não é permitido entrar com data MENOR que a data atual.\r\nData informada ");
const QString maior = QStringLiteral("Neste campo não é permitido entrar com data MAIOR que a data atual.\r\nData informada ");
} // namespace

void TstValidacoes::init()
{
    // Runs before every row. Date checks compare against this fixed instant, so "hoje" in the rows
    // means 14/03/2019 and "agora" means 10:30.
    Relogio::Fixa(agora);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));   // as the program's start sets it
}
// Hands Relogio a null QDateTime after each row so that the instant fixed in init does not stay
// set.
void TstValidacoes::cleanup() { Relogio::Fixa(QDateTime()); }

// Columns: the text, whether dates before and after now are allowed, whether a value is required,
// whether messages may be shown, then the expected result and the single expected message, empty
// for none.
void TstValidacoes::data_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("anterior");
    QTest::addColumn<bool>("posterior");
    QTest::addColumn<bool>("obrigatorio");
    QTest::addColumn<bool>("mensagens");
    QTest::addColumn<bool>("esperado");
    QTest::addColumn<QString>("mensagem");

    QTest::newRow("vazia, opcional") << "" << true << true << false << true << true << "";
    // An untouched mask of blanks and slashes counts as empty, so it passes when optional and asks
    // for a date when required.
    QTest::newRow("mascara vazia, opcional") << "  /  /    " << true << true << false << true << true << "";
    QTest::newRow("mascara vazia, obrigatoria") << "  /  /    " << true << true << true << true << false
                                                << "Informe uma data válida !";
    // "//" is what a cleared Qt date edit gives, and it is treated like the blank mask.
    QTest::newRow("edicao Qt vazia, obrigatoria") << "//" << true << true << true << true << false
                                                  << "Informe uma data válida !";
    QTest::newRow("31 de fevereiro") << "31/02/2019" << true << true << false << true << false
                                     << "31/02/2019 não é uma data válida !";
    // Same invalid date as the row above, but with messages off the routine returns false without
    // showing anything.
    QTest::newRow("sem mensagens") << "31/02/2019" << true << true << false << false << false << "";
    // Pins the lower edge: 30/12/1899 is refused, while 31/12/1899, one day later, is accepted.
    QTest::newRow("30/12/1899 e a data zero") << "30/12/1899" << true << true << false << true << false
                                              << "30/12/1899 não é uma data válida !";
    QTest::newRow("31/12/1899") << "31/12/1899" << true << true << false << true << true << "";
    // A date without a time is read as 00:00, which is earlier than 10:30. It still passes with
    // both sides forbidden, so a date-only text is compared by day, not against the clock time.
    QTest::newRow("hoje 00:00 passa as duas") << "14/03/2019" << false << false << true << true << true << "";
    QTest::newRow("ontem, anterior proibida") << "13/03/2019" << false << true << false << true << false
                                              << menor + "13/03/2019";
    // With a time part the comparison uses it: 23:59 of yesterday is still before now and fails.
    QTest::newRow("ontem 23:59, anterior proibida") << "13/03/2019 23:59" << false << true << false << true << false
                                                    << menor + "13/03/2019 23:59";
    // A value equal to now, to the minute, passes. One minute later, 10:31, fails with the MAIOR
    // message.
    QTest::newRow("agora, posterior proibida") << "14/03/2019 10:30" << true << false << false << true << true << "";
    QTest::newRow("hoje mais tarde, posterior proibida") << "14/03/2019 10:31" << true << false << false << true
                                                         << false << maior + "14/03/2019 10:31";
    QTest::newRow("amanha, posterior permitida") << "15/03/2019" << true << true << false << true << true << "";
}

void TstValidacoes::data()
{
    QFETCH(QString, texto);
    QFETCH(bool, anterior);
    QFETCH(bool, posterior);
    QFETCH(bool, obrigatorio);
    QFETCH(bool, mensagens);
    QFETCH(bool, esperado);
    QFETCH(QString, mensagem);
    MensageiroRoteiro roteiro;
    // Argument order is text, before allowed, after allowed, required, messages.
    QCOMPARE(ValidaData(texto, anterior, posterior, obrigatorio, mensagens), esperado);
    // Either no message or exactly one was shown. An empty expected text means nothing at all.
    QCOMPARE(roteiro.Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    // Each row that expects a message also checks that message's title.
    if (!mensagem.isEmpty())
        QCOMPARE(roteiro.mensagens.front().titulo, QStringLiteral("Atenção"));
}

// Columns: start and end text, required flag, month and day limits, whether dates before now are
// allowed, messages flag, result and message. No row with a limit of 0 triggers a limit message of
// that kind.
void TstValidacoes::periodo_data()
{
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<bool>("obrigatorio");
    QTest::addColumn<int>("maxMeses");
    QTest::addColumn<int>("maxDias");
    QTest::addColumn<bool>("anterior");
    QTest::addColumn<bool>("mensagens");
    QTest::addColumn<bool>("esperado");
    QTest::addColumn<QString>("mensagem");

    // %1 is the limit, %2 and %3 are the dates as typed, and %4 is the length found, in the same
    // unit as the limit.
    const QString excede = QStringLiteral("O período informado é superior a %1.\r\nData início = %2\r\nData fim = %3\r\n"
                                          "Período com %4 não é permitido.");
    // Days are counted with both ends included. 01/01 to 30/01 is a 29-day difference plus one, so
    // 30 days, within the limit. 01/01 to 31/01 gives 31 and fails.
    QTest::newRow("30 dias contados, maximo 30") << "01/01/2019" << "30/01/2019" << true << 0 << 30 << true << true
                                                 << true << "";
    QTest::newRow("31 dias contados, maximo 30")
        << "01/01/2019" << "31/01/2019" << true << 0 << 30 << true << true << false
        << excede.arg("30 dias", "01/01/2019", "31/01/2019", "31 dias");
    // With messages off the routine still shows the limit message. The order and invalid-date rows
    // further down stay silent instead.
    QTest::newRow("limite de dias sempre avisa")
        << "01/01/2019" << "31/01/2019" << true << 0 << 30 << true << false << false
        << excede.arg("30 dias", "01/01/2019", "31/01/2019", "31 dias");
    // Months = day span / 30.4375, truncated, plus one.
    QTest::newRow("30 dias, maximo 1 mes") << "01/01/2019" << "31/01/2019" << true << 1 << 0 << true << true << true
                                           << "";
    // 01/01 to 01/02 is a 31-day span: 31 / 30.4375 = 1.02, truncated to 1, plus one gives 2
    // months, over the limit of 1. The 30-day span in the row above gives 0.99, so 1 month.
    QTest::newRow("31 dias, maximo 1 mes")
        << "01/01/2019" << "01/02/2019" << true << 1 << 0 << true << true << false
        << excede.arg("1 meses", "01/01/2019", "01/02/2019", "2 meses");
    // 365 / 30.4375 = 11.99 gives 12 months and passes. 366 / 30.4375 = 12.02 gives 13 and fails,
    // and the message writes the limit as "12 meses".
    QTest::newRow("365 dias, maximo 12 meses") << "01/01/2019" << "01/01/2020" << true << 12 << 0 << true << true
                                               << true << "";
    QTest::newRow("366 dias, maximo 12 meses")
        << "01/01/2019" << "02/01/2020" << true << 12 << 0 << true << true << false
        << excede.arg("12 meses", "01/01/2019", "02/01/2020", "13 meses");
    // An end before the start fails even when the period is not required, and the message shows
    // both dates.
    QTest::newRow("fim antes do inicio") << "10/01/2019" << "09/01/2019" << false << 0 << 0 << true << true << false
                                         << "Período incorreto.\r\nData início = 10/01/2019\r\nData fim = 09/01/2019";
    QTest::newRow("fim antes do inicio, sem mensagens")
        << "10/01/2019" << "09/01/2019" << false << 0 << 0 << true << false << false << "";
    // A blank required start is reported even with messages off, as the limit checks are.
    QTest::newRow("inicio em branco, obrigatorio sempre avisa")
        << "" << "09/01/2019" << true << 0 << 0 << true << false << false << "Informe a data inicial.";
    // A single space counts as blank.
    QTest::newRow("fim em branco, obrigatorio") << "09/01/2019" << " " << true << 0 << 0 << true << true << false
                                                << "Informe a data final.";
    QTest::newRow("fim em branco, opcional") << "09/01/2019" << "" << false << 0 << 0 << true << true << true << "";
    QTest::newRow("inicio invalido") << "32/01/2019" << "09/02/2019" << false << 0 << 0 << true << true << false
                                     << "Informe a data inicial corretamente.";
    QTest::newRow("inicio invalido, sem mensagens") << "32/01/2019" << "09/02/2019" << false << 0 << 0 << true << false
                                                    << false << "";
    // The start is today, so only the end breaks the before-now rule. Its message is the one
    // shown, not the end-before-start message the dates would also call for.
    QTest::newRow("fim antes de hoje, anterior proibida")
        << "14/03/2019" << "13/03/2019" << false << 0 << 0 << false << true << false
        << "Informe a data final corretamente.";
    // ValidaPeriodo treats the untouched mask as an invalid start, not a blank one, while
    // ValidaData treats it as empty.
    QTest::newRow("mascara vazia obrigatoria") << "  /  /    " << "09/01/2019" << true << 0 << 0 << true << true << false
                                               << "Informe a data inicial corretamente.";
}

void TstValidacoes::periodo()
{
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    QFETCH(bool, obrigatorio);
    QFETCH(int, maxMeses);
    QFETCH(int, maxDias);
    QFETCH(bool, anterior);
    QFETCH(bool, mensagens);
    QFETCH(bool, esperado);
    QFETCH(QString, mensagem);
    MensageiroRoteiro roteiro;
    // The seventh argument is true in every row.
    QCOMPARE(ValidaPeriodo(inicio, fim, obrigatorio, maxMeses, maxDias, anterior, true, mensagens), esperado);
    QCOMPARE(roteiro.Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
}

void TstValidacoes::documentos_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");

    // For 52998224725, the first nine digits weighted 10 down to 2 sum to 295, remainder 9, so the
    // check digit is 11 - 9 = 2. With that 2 appended and weights 11 down to 2, the sum is 347,
    // remainder 6, so the second check digit is 5.
    QTest::newRow("CPF valido") << "CPF" << "52998224725" << true;
    QTest::newRow("CPF valido 2") << "CPF" << "11144477735" << true;
    // 1 0 0 0 0 0 0 0 1: S1 = 10 + 2 = 12, r = 1 -> 0; S2 = 11 + 3 + 0 = 14, r = 3 -> 8.
    QTest::newRow("CPF resto 1 da 0") << "CPF" << "10000000108" << true;
    // Surrounding blanks are trimmed. A mask with dots and dash is refused, so the core of the
    // text must be bare digits.
    QTest::newRow("CPF com brancos em volta") << "CPF" << " 52998224725 " << true;
    QTest::newRow("CPF primeiro digito errado") << "CPF" << "52998224715" << false;
    QTest::newRow("CPF segundo digito errado") << "CPF" << "52998224726" << false;
    // 11111111111 has right check digits (S1 = 54, S2 = 65, both r = 10 -> 1).
    QTest::newRow("CPF digitos iguais") << "CPF" << "11111111111" << false;
    QTest::newRow("CPF com mascara") << "CPF" << "529.982.247-25" << false;
    QTest::newRow("CPF com 10 digitos") << "CPF" << "5299822472" << false;
    QTest::newRow("CPF vazio") << "CPF" << "" << false;

    QTest::newRow("CNPJ valido") << "CNPJ" << "11222333000181" << true;
    // 0...0 0 0 0 1: S1 = 1*2 = 2 -> 9; S2 = 1*3 + 9*2 = 21, r = 10 -> 1.
    QTest::newRow("CNPJ valido 2") << "CNPJ" << "00000000000191" << true;
    QTest::newRow("CNPJ zeros") << "CNPJ" << "00000000000000" << true;
    QTest::newRow("CNPJ digitos iguais") << "CNPJ" << "11111111111111" << false;
    QTest::newRow("CNPJ primeiro digito errado") << "CNPJ" << "11222333000191" << false;
    QTest::newRow("CNPJ segundo digito errado") << "CNPJ" << "11222333000182" << false;
    QTest::newRow("CNPJ com mascara") << "CNPJ" << "11.222.333/0001-81" << false;
    QTest::newRow("CNPJ com 13 digitos") << "CNPJ" << "1122233300018" << false;
    // A letter in place of a digit fails.
    QTest::newRow("CNPJ com letra") << "CNPJ" << "1122233300018A" << false;
}

void TstValidacoes::documentos()
{
    QFETCH(QString, tipo);
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    const bool cpf = tipo == QLatin1String("CPF");
    // Picks the CPF or CNPJ routine from the row. The flag says whether a failure may show a
    // message.
    auto valida = [&](bool mensagem) { return cpf ? ValidaCPF(texto, mensagem) : ValidaCNPJ(texto, mensagem); };

    MensageiroRoteiro roteiro;
    // First called with messages off: nothing may be recorded, whatever the result.
    QCOMPARE(valida(false), valido);
    QVERIFY(roteiro.mensagens.isEmpty());
    // Then called with messages on. A valid number still shows nothing, and an invalid one shows
    // exactly one warning whose text depends on the type.
    QCOMPARE(valida(true), valido);
    if (valido) {
        QVERIFY(roteiro.mensagens.isEmpty());
    } else {
        QCOMPARE(roteiro.Textos(), QStringList{cpf ? QStringLiteral("CPF Inválido !!") : QStringLiteral("CGC/CNPJ Inválido !!")});
        QCOMPARE(roteiro.Quantos(Mensageiro::Tipo::Aviso), 1);
    }
}

void TstValidacoes::percentual_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("minimo");
    QTest::addColumn<double>("maximo");
    QTest::addColumn<bool>("valido");

    // Both comma and point are accepted as the decimal separator, although the default locale set
    // in init uses the comma.
    QTest::newRow("virgula decimal") << "12,5" << 0.0 << 100.0 << true;
    QTest::newRow("ponto decimal") << "12.5" << 0.0 << 100.0 << true;
    // Both ends of the range are inclusive. 100,0001 just above it and -1 below it fail.
    QTest::newRow("no maximo") << "100" << 0.0 << 100.0 << true;
    QTest::newRow("no minimo") << "0" << 0.0 << 100.0 << true;
    QTest::newRow("acima") << "100,0001" << 0.0 << 100.0 << false;
    QTest::newRow("abaixo") << "-1" << 0.0 << 100.0 << false;
    QTest::newRow("vazio") << " " << 0.0 << 100.0 << false;
    QTest::newRow("texto") << "dez" << 0.0 << 100.0 << false;
}

void TstValidacoes::percentual()
{
    QFETCH(QString, texto);
    QFETCH(double, minimo);
    QFETCH(double, maximo);
    QFETCH(bool, valido);
    MensageiroRoteiro roteiro;
    QCOMPARE(ValidaPercentual(texto, minimo, maximo), valido);
    // The failure message prints the range with a comma and four decimals, matching the limits 0
    // and 100 used by every row.
    QCOMPARE(roteiro.Textos(), valido ? QStringList()
                                      : QStringList{"Informe corretamente um percentual entre 0,0000% e 100,0000% !"});
}

void TstValidacoes::numeros_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("inteiro");
    QTest::addColumn<bool>("longo");
    QTest::addColumn<bool>("naoNumericos");

    // Columns: the expected results of ValidaInteiro, ValidaNumeroLongo and ContemNaoNumericos for
    // the same text.
    QTest::newRow("simples") << "123" << true << true << false;
    // Blanks around a sign are accepted by both number checks. The "--1" row reports no
    // non-numeric characters, so the true here comes from the spaces, not the minus.
    QTest::newRow("negativo com brancos") << " -45 " << true << true << true;
    // Empty text is refused as an int but accepted as a long.
    QTest::newRow("vazio") << "" << false << true << false;
    // 2147483647 is the largest 32-bit signed value and 2147483648 the first past it.
    // 9223372036854775808 is one past the largest 64-bit signed value.
    QTest::newRow("maior de 32 bits") << "2147483647" << true << true << false;
    QTest::newRow("passa de 32 bits") << "2147483648" << false << true << false;
    QTest::newRow("passa de 64 bits") << "9223372036854775808" << false << false << false;
    // A comma, a point and a doubled minus are not counted as non-numeric characters, yet neither
    // number check accepts them. A plus sign and a letter are counted.
    QTest::newRow("virgula") << "1,5" << false << false << false;
    QTest::newRow("ponto") << "1.5" << false << false << false;
    QTest::newRow("dois sinais") << "--1" << false << false << false;
    QTest::newRow("sinal mais") << "+5" << false << false << true;
    QTest::newRow("letra") << "12a" << false << false << true;
}

void TstValidacoes::numeros()
{
    QFETCH(QString, texto);
    QFETCH(bool, inteiro);
    QFETCH(bool, longo);
    QFETCH(bool, naoNumericos);
    QCOMPARE(ValidaInteiro(texto), inteiro);
    QCOMPARE(ValidaNumeroLongo(texto), longo);
    QCOMPARE(ContemNaoNumericos(texto), naoNumericos);
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TstValidacoes)
#include "tst_validacoes.moc"
