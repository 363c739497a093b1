/*
 * Runs the same checks on whichever engine the test database opens, asking the Dialeto chosen for
 * that connection for every engine-specific piece of SQL. initTestCase opens one BancoTeste for
 * the whole run, ensures the error-log table exists and creates a shared Nomes table, so every
 * test that counts rows deletes them first. Each check builds a fragment from the dialect,
 * evaluates it through RetornaSql and compares the text result; InteiroSQL is checked without
 * touching the database.
 */
#include "BancoTeste.h"
#include "Dialeto.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include <QSqlQuery>
#include <QTest>

// What the engines do differently, asked through the dialect: every piece must give
// the same answer on both.
class TstDialeto : public QObject
{
    Q_OBJECT
private:
    // Owns the test database for the whole run; db() and d() dereference it, so they are usable
    // only between initTestCase and cleanupTestCase.
    std::unique_ptr<BancoTeste> banco;
    QSqlDatabase db() { return banco->db; }
    // The dialect is looked up from the connection on each call, so every check uses the one that
    // matches the engine actually opened.
    const Dialeto &d() { return Dialeto::Para(db()); }
    // Wraps an expression in a bare select with no from clause and returns its first value as
    // text, so dialect expressions can be evaluated directly.
    QString valor(const QString &expr) { return RetornaSql(QStringLiteral("select ") + expr, db()); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void textoDigitadoChegaComoDado_data();
    void textoDigitadoChegaComoDado();
    void buscaSemCaixaNemAcento_data();
    void buscaSemCaixaNemAcento();
    void inteiroDigitado_data();
    void inteiroDigitado();
    void somaData_data();
    void somaData();
    void diferencaData_data();
    void diferencaData();
    void agoraEhDoServidor();
    void identidade();
};

void TstDialeto::initTestCase()
{
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->Valido());
    QVERIFY(GaranteLogErroSistema(db()));
    // The column is written in the identity(1,1) form and passed through TraduzTipos so each
    // engine gets its own auto-numbering; identidade depends on Codigo being that column.
    QVERIFY(ExecutaSql(d().TraduzTipos(QStringLiteral("create table Nomes (Codigo int identity(1,1) not null, Nome varchar(60))")), db()));
}

void TstDialeto::cleanupTestCase() { banco.reset(); }

void TstDialeto::textoDigitadoChegaComoDado_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("apostrofo") << "D'Ávila";
    QTest::newRow("dois apostrofos") << "a''b";
    // The C++ literal holds single backslashes, so the stored text has a backslash right before an
    // apostrophe, which must not act as an escape.
    QTest::newRow("barra invertida") << "C:\\dados\\'x";
    // Percent and underscore are LIKE wildcards; the search below must treat them as plain
    // characters.
    QTest::newRow("curingas") << "100% _certo_";
    // Closes a literal and starts a second statement; if it ran as SQL, the final two-row count
    // would not hold.
    QTest::newRow("fim de comando") << "x'; drop table Nomes; --";
    QTest::newRow("acentos") << "São João Ñandú ÇÃO";
    QTest::newRow("aspas") << "\"citação\"";
}

void TstDialeto::textoDigitadoChegaComoDado()
{
    QFETCH(QString, texto);
    MensageiroRoteiro msg;
    // The table is shared across rows and tests, so earlier rows are cleared first.
    QVERIFY(ExecutaSql(QStringLiteral("delete from Nomes"), db()));
    QVERIFY(ExecutaSql(QStringLiteral("insert into Nomes (Nome) values (%1)").arg(TextoSQL(texto)), db()));
    // A second row that must not match, so a count of 1 shows the search filter narrows rather
    // than matching everything.
    QVERIFY(ExecutaSql(QStringLiteral("insert into Nomes (Nome) values ('outro')"), db()));
    QCOMPARE(RetornaSql(QStringLiteral("select Nome from Nomes where Nome = %1").arg(TextoSQL(texto)), db()), texto);
    // The same text typed into a search finds exactly that row, wildcards included.
    QCOMPARE(RetornaSql(QStringLiteral("select count(*) from Nomes where ") + d().ContemTexto(QStringLiteral("Nome"), texto), db()),
             QStringLiteral("1"));
    // Exactly the two inserted rows remain, so the typed text ran only as data.
    QCOMPARE(RetornaSql(QStringLiteral("select count(*) from Nomes"), db()), QStringLiteral("2"));
    // MensageiroRoteiro collects the messages shown while it lives; none means no statement
    // failed.
    QVERIFY(msg.mensagens.isEmpty());
}

void TstDialeto::buscaSemCaixaNemAcento_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("achados");
    // achados lists the expected names in Codigo order, separated by commas; empty means no match.
    QTest::newRow("sem acento acha acentuado") << "joao" << "João Conceição,JOÃO PEDRO";
    QTest::newRow("acento e caixa") << "CONCEIÇÃO" << "João Conceição";
    // "ao p" spans the space inside "JOÃO PEDRO" once case and accents are folded.
    QTest::newRow("meio da palavra") << "ao p" << "JOÃO PEDRO";
    QTest::newRow("curinga literal") << "%" << "50% de desconto";
    // Must not also find "axb", which an unescaped underscore would match.
    QTest::newRow("sublinhado literal") << "a_b" << "a_b";
    QTest::newRow("nada") << "xyz" << "";
}

void TstDialeto::buscaSemCaixaNemAcento()
{
    QFETCH(QString, digitado);
    QFETCH(QString, achados);
    // Rows are inserted in this order, so their identity codes follow it and order by Codigo fixes
    // the result order.
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("delete from Nomes"),
                                   QStringLiteral("insert into Nomes (Nome) values ('João Conceição')"),
                                   QStringLiteral("insert into Nomes (Nome) values ('JOÃO PEDRO')"),
                                   QStringLiteral("insert into Nomes (Nome) values ('50% de desconto')"),
                                   QStringLiteral("insert into Nomes (Nome) values ('a_b')"),
                                   QStringLiteral("insert into Nomes (Nome) values ('axb')")}, db()));
    // RetornaSqlLista puts the separator after each value: two matches give "João Conceição,JOÃO
    // PEDRO," and no match gives an empty string.
    const QString lista = RetornaSqlLista(QStringLiteral("select Nome from Nomes where ") + d().ContemTexto(QStringLiteral("Nome"), digitado)
                                              + QStringLiteral(" order by Codigo"), QStringLiteral(","), db());
    // Hence the expected list gets a trailing comma unless it is empty.
    QCOMPARE(lista, achados.isEmpty() ? QString() : achados + QLatin1Char(','));
}

void TstDialeto::inteiroDigitado_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("aceito");
    QTest::addColumn<qint64>("valor");
    QTest::newRow("simples") << "42" << true << qint64(42);
    QTest::newRow("espacos") << " 7 " << true << qint64(7);
    QTest::newRow("negativo") << "-1" << true << qint64(-1);
    QTest::newRow("vazio") << "" << false << qint64(0);
    // Any trailing text rejects the whole input rather than keeping the leading 1.
    QTest::newRow("colado com sql") << "1 or 1=1" << false << qint64(0);
    QTest::newRow("decimal") << "1.5" << false << qint64(0);
    QTest::newRow("comentario") << "1--" << false << qint64(0);
    // Beyond the qint64 range, so rejected rather than wrapped.
    QTest::newRow("grande demais") << "99999999999999999999" << false << qint64(0);
}

void TstDialeto::inteiroDigitado()
{
    QFETCH(QString, texto);
    QFETCH(bool, aceito);
    QFETCH(qint64, valor);
    const auto n = InteiroSQL(texto);
    QCOMPARE(n.has_value(), aceito);
    // The value is read only when accepted, since an empty optional has nothing to dereference.
    if (aceito)
        QCOMPARE(*n, valor);
}

void TstDialeto::somaData_data()
{
    QTest::addColumn<int>("unidade");
    QTest::addColumn<QString>("de");
    QTest::addColumn<int>("quantidade");
    QTest::addColumn<QString>("esperado");
    // 00:10 minus 15 minutes crosses midnight and the month boundary back into February.
    QTest::newRow("minutos para tras") << int(Dialeto::Unidade::Minuto) << "2019-03-01 00:10:00" << -15 << "2019-02-28 23:55:00";
    QTest::newRow("dias") << int(Dialeto::Unidade::Dia) << "2019-12-31 08:00:00" << 1 << "2020-01-01 08:00:00";
    // January 31 plus one month lands on the last day of a 28-day February instead of overflowing
    // into March.
    QTest::newRow("mes curto fica no ultimo dia") << int(Dialeto::Unidade::Mes) << "2019-01-31 10:00:00" << 1 << "2019-02-28 10:00:00";
    QTest::newRow("bissexto") << int(Dialeto::Unidade::Mes) << "2020-01-31 00:00:00" << 1 << "2020-02-29 00:00:00";
    QTest::newRow("horas") << int(Dialeto::Unidade::Hora) << "2019-01-01 23:30:00" << 2 << "2019-01-02 01:30:00";
}

void TstDialeto::somaData()
{
    QFETCH(int, unidade);
    QFETCH(QString, de);
    QFETCH(int, quantidade);
    QFETCH(QString, esperado);
    // The start literal is quoted by TextoSQL; the amount goes in as plain number text.
    const QString expr = d().SomaData(Dialeto::Unidade(unidade), TextoSQL(de), QString::number(quantidade));
    // Engines may render a datetime with a T separator or fractional seconds; replacing T and
    // keeping 19 characters gives yyyy-MM-dd HH:mm:ss on both.
    QCOMPARE(valor(expr).replace(QLatin1Char('T'), QLatin1Char(' ')).left(19), esperado);
}

void TstDialeto::diferencaData_data()
{
    QTest::addColumn<int>("unidade");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<int>("esperado");
    // Boundaries crossed, not whole units elapsed.
    QTest::newRow("um segundo muda o dia") << int(Dialeto::Unidade::Dia) << "2019-01-01 23:59:59" << "2019-01-02 00:00:00" << 1;
    QTest::newRow("mesmo dia") << int(Dialeto::Unidade::Dia) << "2019-01-01 00:00:00" << "2019-01-01 23:59:59" << 0;
    // ate before de gives a negative count: March 1 back to February 27 noon crosses two
    // midnights, so -2.
    QTest::newRow("dias para tras") << int(Dialeto::Unidade::Dia) << "2019-03-01 00:00:00" << "2019-02-27 12:00:00" << -2;
    QTest::newRow("horas") << int(Dialeto::Unidade::Hora) << "2019-01-01 10:59:00" << "2019-01-01 11:00:00" << 1;
    QTest::newRow("minutos") << int(Dialeto::Unidade::Minuto) << "2019-01-01 10:00:59" << "2019-01-01 10:02:00" << 2;
    // Only one day elapses, but one month boundary is crossed.
    QTest::newRow("meses") << int(Dialeto::Unidade::Mes) << "2019-01-31 00:00:00" << "2019-02-01 00:00:00" << 1;
}

void TstDialeto::diferencaData()
{
    QFETCH(int, unidade);
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(int, esperado);
    QCOMPARE(valor(d().DiferencaData(Dialeto::Unidade(unidade), TextoSQL(de), TextoSQL(ate))).toInt(), esperado);
}

void TstDialeto::agoraEhDoServidor()
{
    // Normalized the same way as in somaData before parsing.
    const QDateTime agora = QDateTime::fromString(valor(d().Agora()).replace(QLatin1Char('T'), QLatin1Char(' ')).left(19),
                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY(agora.isValid());
    // Two seconds covers the query round trip and the dropped fraction of a second.
    QVERIFY(qAbs(agora.secsTo(QDateTime::currentDateTime())) <= 2);
}

void TstDialeto::identidade()
{
    QVERIFY(ExecutaSql(QStringLiteral("delete from Nomes"), db()));
    QVERIFY(ExecutaSql(QStringLiteral("insert into Nomes (Nome) values ('a')"), db()));
    QVERIFY(ExecutaSql(QStringLiteral("insert into Nomes (Nome) values ('b')"), db()));
    // After the delete, two inserts get consecutive codes, so Codigo numbers itself.
    QVERIFY(RetornaSql(QStringLiteral("select max(Codigo) - min(Codigo) from Nomes"), db()) == QStringLiteral("1"));
    // The dialect's query answers 1 for the identity column and 0 for an ordinary one such as
    // Nome.
    QCOMPARE(RetornaSql(d().SqlColunaIdentidade(QStringLiteral("Nomes"), QStringLiteral("Codigo")), db()), QStringLiteral("1"));
    QCOMPARE(RetornaSql(d().SqlColunaIdentidade(QStringLiteral("Nomes"), QStringLiteral("Nome")), db()), QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(TstDialeto)
#include "tst_dialeto.moc"
