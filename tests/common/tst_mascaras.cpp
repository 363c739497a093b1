/*
 * Table-driven checks for the mask helpers and the key filters. Each _data slot builds rows of
 * inputs with the expected output, and its partner slot fetches one row per run and compares a
 * single call against it. MascaraTelefone and MascaraCPFCNPJ return a mask in mode "M" and the
 * digits laid into it in mode "C"; MascaraIE picks a mask from the state and the number;
 * AplicaMascara draws text into a mask; MascaraQt turns a mask into Qt input-mask syntax.
 * FiltraTecla and FiltraTeclaNumerica return the key when it is accepted and a null QChar when it
 * is refused. The class has no fields, so no state passes between rows.
 */
#include "FiltrosTecla.h"
#include "Mascaras.h"
#include <QTest>

class TstMascaras : public QObject
{
    Q_OBJECT
private slots:
    void telefone_data();
    void telefone();
    void cpfCnpj_data();
    void cpfCnpj();
    void inscricaoEstadual_data();
    void inscricaoEstadual();
    void aplicaMascara_data();
    void aplicaMascara();
    void mascaraQt_data();
    void mascaraQt();
    void filtraTecla_data();
    void filtraTecla();
    void filtraTeclaNumerica_data();
    void filtraTeclaNumerica();
};

void TstMascaras::telefone_data()
{
    QTest::addColumn<QString>("digitos");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("sufixo");
    QTest::addColumn<QString>("esperado");

    // Mode "M" expects a mask and mode "C" the formatted digits. A number that fits no pattern (7
    // or 12 digits in "M") or an unknown mode "X" expects an empty string, while 7 digits in "C"
    // come back unchanged.
    QTest::newRow("7 digitos") << "1234567" << "M" << true << "";
    QTest::newRow("7 digitos formatado") << "1234567" << "C" << false << "1234567";
    QTest::newRow("8 digitos") << "12345678" << "M" << false << "####-####";
    // Only here does sufixo show: with true the 9-digit mask ends in ";0; ", while the 8-digit row
    // passes false and gets the bare mask.
    QTest::newRow("9 digitos com sufixo") << "123456789" << "M" << true << "#####-####;0; ";
    QTest::newRow("10 digitos formatado") << "1133334444" << "C" << false << "(11)3333-4444";
    // Numbers starting 0800 or 0300 get a 4-3-4 grouping, and other 11-digit numbers get the
    // area-code mask, so the prefix and not just the length picks the mask.
    QTest::newRow("0800") << "08001234567" << "M" << false << "####-###-####";
    QTest::newRow("0800 formatado") << "08001234567" << "C" << false << "0800-123-4567";
    QTest::newRow("0300") << "03001234567" << "M" << false << "####-###-####";
    QTest::newRow("11 digitos com DDD") << "11987654321" << "M" << false << "(##)#####-####";
    QTest::newRow("11 digitos com DDD formatado") << "11987654321" << "C" << false << "(11)98765-4321";
    QTest::newRow("12 digitos") << "119876543210" << "M" << true << "";
    // Blanks around the digits are expected to be trimmed before counting: " 12345678 " formats as
    // eight digits, "1234-5678".
    QTest::newRow("brancos em volta") << " 12345678 " << "C" << false << "1234-5678";
    QTest::newRow("outro modo") << "12345678" << "X" << false << "";
}

void TstMascaras::telefone()
{
    QFETCH(QString, digitos);
    QFETCH(QString, modo);
    QFETCH(bool, sufixo);
    QFETCH(QString, esperado);
    QCOMPARE(MascaraTelefone(digitos, modo, sufixo), esperado);
}

void TstMascaras::cpfCnpj_data()
{
    QTest::addColumn<QString>("digitos");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("esperado");

    // These masks use '9' where the phone masks use '#'. The "nem CPF nem CNPJ" row differs from
    // the CPF row only in its last digit yet expects no mask, so the digits themselves decide, not
    // only their count of 11. Fourteen zeros still get the CNPJ mask.
    QTest::newRow("CPF") << "52998224725" << "M" << "999.999.999-99;0; ";
    QTest::newRow("CPF formatado") << "52998224725" << "C" << "529.982.247-25";
    QTest::newRow("CNPJ formatado") << "11222333000181" << "C" << "11.222.333/0001-81";
    QTest::newRow("CNPJ zeros") << "00000000000000" << "M" << "99.999.999/9999-99;0; ";
    QTest::newRow("nem CPF nem CNPJ") << "52998224726" << "M" << "";
    QTest::newRow("vazio") << "" << "M" << "";
}

void TstMascaras::cpfCnpj()
{
    QFETCH(QString, digitos);
    QFETCH(QString, modo);
    QFETCH(QString, esperado);
    // The last argument is true for every row, which is why each non-empty "M" result here ends in
    // ";0; ".
    QCOMPARE(MascaraCPFCNPJ(digitos, modo, true), esperado);
}

void TstMascaras::inscricaoEstadual_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("ie");
    QTest::addColumn<QString>("esperado");

    // The state is matched without regard to case ("mg" gets the MG mask). An empty number, an
    // empty state, an unknown state or a PE number of another length each expect an empty string.
    QTest::newRow("SP") << "SP" << "110042490114" << "999.999.999.999;0; ";
    QTest::newRow("MG") << "mg" << "0623079040081" << "999.999.999/9999;0; ";
    QTest::newRow("PE 9") << "PE" << "032141840" << "9999999-99;0; ";
    // The input holds dots and a dash, yet its 14 digits, not its 18 characters, select the longer
    // PE mask.
    QTest::newRow("PE 14") << "PE" << "18.1.001.0000004-9" << "99.9.999.9999999-9;0; ";
    QTest::newRow("PE outro tamanho") << "PE" << "12345" << "";
    QTest::newRow("RN 10") << "RN" << "2000400400" << "99.9.999.999-9;0; ";
    QTest::newRow("RO 9") << "RO" << "101625213" << "999.99999-9;0; ";
    QTest::newRow("RO 14") << "RO" << "00000000625213" << "9999999999999-9;0; ";
    QTest::newRow("sem digitos") << "SP" << "" << "";
    QTest::newRow("sem estado") << "" << "123" << "";
    QTest::newRow("estado desconhecido") << "XX" << "123" << "";
}

void TstMascaras::inscricaoEstadual()
{
    QFETCH(QString, uf);
    QFETCH(QString, ie);
    QFETCH(QString, esperado);
    QCOMPARE(MascaraIE(uf, ie), esperado);
}

void TstMascaras::aplicaMascara_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("esperado");

    // An empty mask returns the text as given. Otherwise each '#' or '9' takes the next character,
    // and a literal after the last filled slot is still written: "123" in "(##)##-##" gives
    // "(12)3-". Text beyond the last slot is dropped, and a ";0; " tail is not drawn.
    QTest::newRow("mascara vazia") << "abc" << "" << "abc";
    QTest::newRow("texto curto: literais continuam") << "123" << "(##)##-##" << "(12)3-";
    QTest::newRow("texto longo: sobra fica de fora") << "1234567" << "##-##" << "12-34";
    QTest::newRow("final ;0; nao entra no desenho") << "110042490114" << "999.999.999.999;0; " << "110.042.490.114";
}

void TstMascaras::aplicaMascara()
{
    QFETCH(QString, texto);
    QFETCH(QString, mascara);
    QFETCH(QString, esperado);
    QCOMPARE(AplicaMascara(texto, mascara), esperado);
}

void TstMascaras::mascaraQt_data()
{
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("qt");

    // In the conversion '9' stays and '#' becomes '0'. The ";0" part goes, and "; " ends every
    // non-empty result, even one with no suffix. Letters and '0' that Qt would read as mask
    // characters are escaped with a backslash, and an empty mask stays empty.
    QTest::newRow("digitos obrigatorios") << "999.999.999-99;0; " << "999.999.999-99; ";
    QTest::newRow("digitos opcionais") << "(##)#####-####" << "(00)00000-0000; ";
    QTest::newRow("literais especiais no Qt") << "AB 0-99" << "\\A\\B \\0-99; ";
    QTest::newRow("vazia") << "" << "";
}

void TstMascaras::mascaraQt()
{
    QFETCH(QString, mascara);
    QFETCH(QString, qt);
    QCOMPARE(MascaraQt(mascara), qt);
}

void TstMascaras::filtraTecla_data()
{
    QTest::addColumn<TipoCampo>("tipo");
    QTest::addColumn<QChar>("tecla");
    QTest::addColumn<bool>("aceita");

    // Texto takes letters, digits, blanks and several symbols and accented letters, but refuses
    // quotes, ':', '<', tab, 'Õ' and 'ê'. Outro accepts the apostrophe that Texto refuses. The
    // control keys from Tecla pass in each row that tries them.
    const auto texto = TipoCampo::Texto, inteiro = TipoCampo::Inteiro, decimal = TipoCampo::Decimal,
               outro = TipoCampo::Outro;
    QTest::newRow("texto: letra") << texto << QChar(u'q') << true;
    QTest::newRow("texto: digito") << texto << QChar(u'7') << true;
    QTest::newRow("texto: branco") << texto << QChar(u' ') << true;
    QTest::newRow("texto: arroba") << texto << QChar(u'@') << true;
    QTest::newRow("texto: barra invertida") << texto << QChar(u'\\') << true;
    QTest::newRow("texto: acento agudo") << texto << QChar(u'´') << true;
    QTest::newRow("texto: c cedilha maiusculo") << texto << QChar(u'Ç') << true;
    QTest::newRow("texto: o til minusculo") << texto << QChar(u'õ') << true;
    QTest::newRow("texto: O til maiusculo") << texto << QChar(u'Õ') << false;
    QTest::newRow("texto: e circunflexo") << texto << QChar(u'ê') << false;
    QTest::newRow("texto: apostrofo") << texto << QChar(u'\'') << false;
    QTest::newRow("texto: aspas") << texto << QChar(u'"') << false;
    QTest::newRow("texto: dois pontos") << texto << QChar(u':') << false;
    QTest::newRow("texto: menor") << texto << QChar(u'<') << false;
    QTest::newRow("texto: Backspace") << texto << Tecla::Backspace << true;
    QTest::newRow("texto: Ctrl+V") << texto << Tecla::CtrlV << true;
    QTest::newRow("texto: tabulacao") << texto << QChar(u'\t') << false;
    QTest::newRow("inteiro: menos") << inteiro << QChar(u'-') << true;
    QTest::newRow("inteiro: virgula") << inteiro << QChar(u',') << false;
    QTest::newRow("inteiro: letra") << inteiro << QChar(u'a') << false;
    QTest::newRow("inteiro: Enter") << inteiro << Tecla::Enter << true;
    QTest::newRow("decimal: virgula") << decimal << QChar(u',') << true;
    QTest::newRow("decimal: ponto") << decimal << QChar(u'.') << true;
    QTest::newRow("decimal: mais") << decimal << QChar(u'+') << false;
    QTest::newRow("decimal: Ctrl+X") << decimal << Tecla::CtrlX << true;
    QTest::newRow("outro: apostrofo") << outro << QChar(u'\'') << true;
}

void TstMascaras::filtraTecla()
{
    QFETCH(TipoCampo, tipo);
    QFETCH(QChar, tecla);
    QFETCH(bool, aceita);
    // An accepted key is expected back unchanged and a refused one as a null QChar, so the filter
    // passes the key through rather than returning a flag.
    QCOMPARE(FiltraTecla(tipo, tecla), aceita ? tecla : QChar());
}

void TstMascaras::filtraTeclaNumerica_data()
{
    QTest::addColumn<QChar>("tecla");
    QTest::addColumn<bool>("bloqueiaVirgula");
    QTest::addColumn<bool>("bloqueiaMenos");
    QTest::addColumn<bool>("permitePonto");
    QTest::addColumn<bool>("permiteCopia");
    QTest::addColumn<bool>("aceita");

    // In these rows ',' passes only with bloqueiaVirgula false, '-' only with bloqueiaMenos false,
    // '.' only with permitePonto true, and Ctrl+V/Ctrl+C only with permiteCopia true. The flags
    // that do not matter are set against the expected result in several rows.
    QTest::newRow("digito") << QChar(u'5') << true << true << false << false << true;
    QTest::newRow("Backspace") << Tecla::Backspace << true << true << false << false << true;
    QTest::newRow("virgula livre") << QChar(u',') << false << true << false << false << true;
    QTest::newRow("virgula bloqueada") << QChar(u',') << true << false << true << true << false;
    QTest::newRow("menos livre") << QChar(u'-') << true << false << false << false << true;
    QTest::newRow("menos bloqueado") << QChar(u'-') << false << true << true << true << false;
    QTest::newRow("ponto sem permissao") << QChar(u'.') << false << false << false << true << false;
    QTest::newRow("ponto permitido") << QChar(u'.') << true << true << true << false << true;
    QTest::newRow("Ctrl+V sem copia") << Tecla::CtrlV << false << false << true << false << false;
    QTest::newRow("Ctrl+C com copia") << Tecla::CtrlC << true << true << false << true << true;
    QTest::newRow("letra") << QChar(u'a') << false << false << true << true << false;
}

void TstMascaras::filtraTeclaNumerica()
{
    QFETCH(QChar, tecla);
    QFETCH(bool, bloqueiaVirgula);
    QFETCH(bool, bloqueiaMenos);
    QFETCH(bool, permitePonto);
    QFETCH(bool, permiteCopia);
    QFETCH(bool, aceita);
    QCOMPARE(FiltraTeclaNumerica(tecla, bloqueiaVirgula, bloqueiaMenos, permitePonto, permiteCopia),
             aceita ? tecla : QChar());
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no display is needed. The moc
// include follows because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstMascaras)
#include "tst_mascaras.moc"
