/*
 * Tests the attendance rules against a new test database for each test. init creates the tables
 * and the clinic's rows, sets up the test session with Entra(7) and FixaRelogio, and installs a
 * scripted messenger. cleanup drops all three. Each test inserts the attendances it needs, through
 * the atendimento helper or raw SQL, then calls one rule. It then compares the rows read back,
 * joined into compact colon-separated strings, or the structures the rule returns. Data-driven
 * tests pair a _data slot, which fills the rows, with the slot of the same name, which fetches the
 * columns. The messenger records what the rules would show, so tests can check both the stored
 * data and what the person would be told.
 */
#include "AtendimentoTeste.h"
#include "BancoTeste.h"
#include "Configuracoes.h"
#include "Dialeto.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "RegrasAgenda.h"
#include "RegrasAtendimento.h"
#include "SessaoTeste.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace RegrasAtendimento;

// The attendance rules on both engines: prices of the tables valid at the attendance's
// moment, exam rows numbered in the dialog's order with duplicates skipped, a failed
// price read that stores nothing, the patient's data, the age, the discount and
// subtotal of an exam row, the performing doctor, the totals, the time boxes, a result
// file written into the exams' folder, the names and lookups the screens read, the
// exams guide's data and a moment read from either engine's column.
class TstRegrasAtendimento : public QObject
{
    Q_OBJECT
private:
    // Owned for one test only: created in init and reset in cleanup, so no test sees another
    // test's rows, session or messages.
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<MensageiroRoteiro> msg;
    std::unique_ptr<SessaoTeste> sessao;
    // Every query below runs on the current test database's connection, which exists only between
    // init and cleanup.
    QSqlDatabase db() const { return banco->db; }
    // Runs a query and trims its text, so counts compare as plain strings such as "0" or "1".
    QString valor(const QString &sql) const { return RetornaSql(sql, db()).trimmed(); }
    // Inserts a bare attendance with its number, its type ('E' or 'C' in these tests), the moment
    // as text and the patient (1 by default), and reports whether the insert ran. Numbers may be
    // negative, as the paciente test uses.
    bool atendimento(qint64 numero, const QString &tipo, const QString &data, qint64 paciente = 1)
    {
        return ExecutaSql(QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsPaciente) values "
                                         "(%1, '%2', '%3', %4)")
                              .arg(QString::number(numero), tipo, data, QString::number(paciente)),
                          db());
    }

private slots:
    void init();
    void cleanup();
    void precos_data();
    void precos();
    void sequenciasEDuplicados();
    void agenda();
    void leituraFalhaNaoGrava();
    void paciente();
    void idade_data();
    void idade();
    void desconto_data();
    void desconto();
    void subtotal_data();
    void subtotal();
    void medicoExecutante();
    void totais();
    void devolveAgenda_data();
    void devolveAgenda();
    void hora_data();
    void hora();
    void anexo_data();
    void anexo();
    void buscas_data();
    void buscas();
    void guiaExames();
    void dataHoraDaColuna_data();
    void dataHoraDaColuna();
};

void TstRegrasAtendimento::init()
{
    // A new database per test. If a QVERIFY in init fails, Qt Test reports the test as failed and
    // does not run its body.
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->Valido());
    // The tables must exist before the clinic's rows can be inserted into them.
    QVERIFY(AtendimentoTeste::CriaTabelas(db()));
    QVERIFY(AtendimentoTeste::Clinica(db()));
    sessao = std::make_unique<SessaoTeste>();
    sessao->Entra(7);
    sessao->FixaRelogio();
    // The messenger is created last and collects every message the rules emit during the test
    // body.
    msg = std::make_unique<MensageiroRoteiro>();
}

void TstRegrasAtendimento::cleanup()
{
    // Torn down in the reverse order of creation, with the database released last.
    msg.reset();
    sessao.reset();
    banco.reset();
}

void TstRegrasAtendimento::precos_data()
{
    QTest::addColumn<QDateTime>("momento");
    QTest::addColumn<qint64>("medico");
    QTest::addColumn<QString>("esperado");   // company:fee:package of exam type 1
    // The bounds of the price tables' period, used by the boundary rows below.
    const QDate inicio(2026, 3, 1), fim(2026, 3, 31);
    QTest::newRow("dentro do período") << QDateTime(QDate(2026, 3, 15), QTime(10, 0)) << qint64(10)
                                       << QStringLiteral("50.00:20.00:200.00");
    // Both ends of the period count to the second. 00:00:00 on the first day and 23:59:59 on the
    // last still take the prices, while 00:00 on the next day (fora do período) gets 0.00
    // everywhere.
    QTest::newRow("primeiro dia, 00:00:00") << QDateTime(inicio, QTime(0, 0)) << qint64(10)
                                            << QStringLiteral("50.00:20.00:200.00");
    QTest::newRow("último dia, 23:59:59") << QDateTime(fim, QTime(23, 59, 59)) << qint64(10)
                                          << QStringLiteral("50.00:20.00:200.00");
    QTest::newRow("fora do período") << QDateTime(QDate(2026, 4, 1), QTime(0, 0)) << qint64(10)
                                     << QStringLiteral("0.00:0.00:0.00");
    // Doctor 99 has no table, so the company's 50.00 still applies but the fee and the package
    // fall to 0.00. Doctor 11 has a 25.00 fee but no package.
    QTest::newRow("médico sem tabela") << QDateTime(QDate(2026, 3, 15), QTime(10, 0)) << qint64(99)
                                       << QStringLiteral("50.00:0.00:0.00");
    QTest::newRow("médico sem pacote") << QDateTime(QDate(2026, 3, 15), QTime(10, 0)) << qint64(11)
                                       << QStringLiteral("50.00:25.00:0.00");
}

void TstRegrasAtendimento::precos()
{
    QFETCH(QDateTime, momento);
    QFETCH(qint64, medico);
    QFETCH(QString, esperado);
    // Attendance 5 is dated at the row's moment, so the launch looks up the tables valid at that
    // same moment.
    QVERIFY(atendimento(5, QStringLiteral("E"), DataHoraISO(momento)));
    // Launches exam type 1 for attendance 5 with the row's doctor and company 50.
    QVERIFY(LancaExames(db(), Origem::Exames, 5, medico, 50, momento, {1}));
    // Linhas gives one "seq:type:doctor:company price:discount:subtotal:fee:package" entry per
    // row. With a single row, the split yields exactly these 8 fields.
    const QStringList campos = AtendimentoTeste::Linhas(db(), 5).split(QLatin1Char(':'));
    QCOMPARE(campos.size(), 8);
    // company price, discount 0.00, subtotal = price; fee; package
    QCOMPARE(QStringList({campos.at(3), campos.at(6), campos.at(7)}).join(QLatin1Char(':')), esperado);
    QCOMPARE(campos.at(4), QStringLiteral("0.00"));
    // With no discount, the stored subtotal equals the company price.
    QCOMPARE(campos.at(5), campos.at(3));
    // The launching doctor is stored on the row even when he has no table.
    QCOMPARE(campos.at(2), QString::number(medico));
}

void TstRegrasAtendimento::sequenciasEDuplicados()
{
    const QDateTime m(QDate(2026, 3, 4), QTime(10, 20));
    QVERIFY(atendimento(5, QStringLiteral("E"), DataHoraISO(m)));
    // First launch: types 3 and 1 become rows 1 and 2, in the order given.
    QVERIFY(LancaExames(db(), Origem::Exames, 5, 10, 50, m, {3, 1}));
    // the company's price of type 1 changes; the row it already has keeps its price
    QVERIFY(ExecutaSql(QStringLiteral("update TabPrecoEmpresaExames set TPEEValor = 70.00 where TECodigo = 1"), db()));
    int comandos = 0;
    // Second launch, {2,1,4}. Type 2 takes sequence 3. Type 1 is already present, so it is
    // skipped, yet its place still uses 4, and type 4 gets 5. Row 2 keeps 50.00 despite the new
    // 70.00 price. Type 4 is priced nowhere, so it is all 0.00.
    QVERIFY(LancaExames(db(), Origem::Exames, 5, 10, 50, m, {2, 1, 4}, QString(), &comandos));
    QCOMPARE(AtendimentoTeste::Linhas(db(), 5),
             QStringLiteral("1:3:10:80.00:0.00:80.00:0.00:0.00 2:1:10:50.00:0.00:50.00:20.00:200.00 "
                            "3:2:10:40.00:0.00:40.00:15.00:150.00 5:4:10:0.00:0.00:0.00:0.00:0.00"));
    // the doctor held, the sequence, the prices of every type, the insertion: whatever
    // the number of types
    QCOMPARE(comandos, 4);
    // a consultation's request: no doctor, every price 0.00
    QVERIFY(atendimento(6, QStringLiteral("C"), DataHoraISO(m)));
    // Doctor 0 and company -1 are what produce the "-" doctor and the zero prices below.
    QVERIFY(LancaExames(db(), Origem::Consultas, 6, 0, -1, m, {1, 2}));
    QCOMPARE(AtendimentoTeste::Linhas(db(), 6),
             QStringLiteral("1:1:-:0.00:0.00:0.00:0.00:0.00 2:2:-:0.00:0.00:0.00:0.00:0.00"));
    // None of these launches told the person anything.
    QVERIFY(msg->Textos().isEmpty());
}

void TstRegrasAtendimento::agenda()
{
    // Appointment 4 already holds type 2 at sequence 1.
    QVERIFY(ExecutaSql(QStringLiteral("insert into AgendaMedicaExames (AgMedCod, AgMedExSeq, TECodigo) values (4, 1, 2)"),
                       db()));
    // Origem::Agenda writes to AgendaMedicaExames with an invalid moment. Of {1,2,3}, type 1 gets
    // 2, duplicate type 2 still uses 3, and type 3 gets 4.
    QVERIFY(LancaExames(db(), Origem::Agenda, 4, 0, -1, QDateTime(), {1, 2, 3}));
    QCOMPARE(RetornaSqlLista(QStringLiteral("select AgMedExSeq || ':' || TECodigo from AgendaMedicaExames where AgMedCod = 4 "
                                            "order by AgMedExSeq"),
                             QStringLiteral(" "), db()),
             QStringLiteral("1:2 2:1 4:3 "));
    // An appointment's launch adds nothing to the attendances' exam rows.
    QCOMPARE(valor(QStringLiteral("select count(*) from ConsultasExames")), QStringLiteral("0"));
}

void TstRegrasAtendimento::leituraFalhaNaoGrava()
{
    const QDateTime m(QDate(2026, 3, 4), QTime(10, 20));
    QVERIFY(atendimento(5, QStringLiteral("E"), DataHoraISO(m)));
    // Dropping the fee table makes the price read fail before anything is inserted.
    QVERIFY(ExecutaSql(QStringLiteral("drop table TabPrecoMedicoExames"), db()));
    // The launch returns false and stores neither row, so a failed read leaves no partial set of
    // exams behind.
    QVERIFY(!LancaExames(db(), Origem::Exames, 5, 10, 50, m, {1, 2}));
    QCOMPARE(valor(QStringLiteral("select count(*) from ConsultasExames")), QStringLiteral("0"));
    // The failure is shown once and also recorded once in LogErroSistema.
    QCOMPARE(msg->Quantos(MensageiroRoteiro::Tipo::Erro), 1);
    QCOMPARE(valor(QStringLiteral("select count(*) from LogErroSistema")), QStringLiteral("1"));
}

void TstRegrasAtendimento::paciente()
{
    const QDateTime m(QDate(2026, 3, 4), QTime(10, 20));
    // Patient 1's history: numbered E attendances 3 and 8, C attendance 9, and a temporary E
    // attendance -4.
    QVERIFY(atendimento(3, QStringLiteral("E"), QStringLiteral("2026-01-10 09:00:00")));
    QVERIFY(atendimento(8, QStringLiteral("E"), QStringLiteral("2026-02-20 09:00:00")));
    QVERIFY(atendimento(9, QStringLiteral("C"), QStringLiteral("2026-02-25 09:00:00")));
    QVERIFY(atendimento(-4, QStringLiteral("E"), QStringLiteral("2026-03-01 09:00:00")));
    // a new attendance (temporary number) comes after every numbered one
    auto p = LePaciente(db(), 1, QStringLiteral("E"), -2, m);
    // The latest E attendance is 8, on 20/02. Attendance 9 is of type C and -4 is temporary, so
    // neither is taken although both are later.
    QVERIFY(p && p->existe);
    QCOMPARE(p->ultimoAtendimento, QDateTime(QDate(2026, 2, 20), QTime(9, 0)));
    // Birth date, company 50, registration and billing mode come from patient 1's data and the
    // company's table valid at m.
    QCOMPARE(p->nascimento.date(), QDate(1995, 3, 15));
    QCOMPARE(p->empresa.value_or(-1), 50);
    QCOMPARE(p->matricula, QStringLiteral("M-77"));
    QCOMPARE(p->formaCobranca, QStringLiteral("A"));
    // a numbered one: the latest of a lower number
    p = LePaciente(db(), 1, QStringLiteral("E"), 8, m);
    // For attendance 8 only lower numbers count, so the previous one is 3, on 10/01.
    QCOMPARE(p->ultimoAtendimento, QDateTime(QDate(2026, 1, 10), QTime(9, 0)));
    // outside the company's table: no billing mode; no company at all
    QCOMPARE(LePaciente(db(), 1, QStringLiteral("E"), -2, QDateTime(QDate(2026, 4, 2), QTime(8, 0)))->formaCobranca,
             QString());
    // Patient 2 has no company, no earlier attendance and no birth date. Those fields come back
    // empty or invalid, while existe is still true.
    p = LePaciente(db(), 2, QStringLiteral("C"), -2, m);
    QVERIFY(p->existe && !p->empresa && !p->ultimoAtendimento.isValid() && !p->nascimento.isValid());
    // a company is not a patient
    QVERIFY(!LePaciente(db(), 50, QStringLiteral("C"), -2, m)->existe);
    QVERIFY(!LePaciente(db(), 77, QStringLiteral("C"), -2, m)->existe);
}

void TstRegrasAtendimento::idade_data()
{
    QTest::addColumn<QDate>("atendimento");
    QTest::addColumn<QDate>("nascimento");
    QTest::addColumn<int>("anos");
    // Age counts whole years: the day before the birthday is still 30, and the birthday itself
    // makes 31.
    QTest::newRow("véspera do aniversário") << QDate(2026, 3, 14) << QDate(1995, 3, 15) << 30;
    QTest::newRow("no aniversário") << QDate(2026, 3, 15) << QDate(1995, 3, 15) << 31;
    // A birth after the attendance, or no birth at all, gives 0.
    QTest::newRow("nascido depois") << QDate(2026, 3, 15) << QDate(2026, 3, 16) << 0;
    QTest::newRow("sem nascimento") << QDate(2026, 3, 15) << QDate() << 0;
}

void TstRegrasAtendimento::idade()
{
    QFETCH(QDate, atendimento);
    QFETCH(QDate, nascimento);
    QFETCH(int, anos);
    // The row with no birth date is passed as an invalid QDateTime, not as midnight of a null
    // date.
    QCOMPARE(Idade(QDateTime(atendimento, QTime(10, 0)),
                   nascimento.isValid() ? QDateTime(nascimento, QTime(0, 0)) : QDateTime()),
             anos);
}

namespace {
// The moment of the change. resultado tags an authorisation dated at it as "@agora".
const QDateTime agora(QDate(2026, 3, 4), QTime(10, 20, 30));
// When a remembered discount was authorised. Any authorisation date other than agora prints
// "@antes".
const QDateTime antes(QDate(2026, 3, 1), QTime(8, 0));
// "discount:subtotal:authorising user" after the change, or "recusado: <message>"
QString resultado(const Alteracao &a)
{
    // A refused change prints its message after "recusado:", so an empty message leaves just
    // "recusado:".
    if (!a.aceita)
        return QStringLiteral("recusado:") + a.mensagem;
    // Example: discount 1000 and subtotal 4000 cents, authorised now by user 9, print
    // "10.00:40.00:9@agora". No authoriser (a negative value) prints "-".
    return QStringLiteral("%1:%2:%3")
        .arg(ValorSQL(a.linha.desconto), ValorSQL(a.linha.subtotal),
             a.linha.autorizadoUsuario < 0 ? QStringLiteral("-")
                                           : QString::number(a.linha.autorizadoUsuario)
                                                 + (a.linha.autorizadoData == agora ? QStringLiteral("@agora")
                                                                                    : QStringLiteral("@antes")));
}
} // namespace

void TstRegrasAtendimento::desconto_data()
{
    // a 50.00 exam; 'antes' is the discount remembered when the change began, already
    // authorised by user 3 when positive
    QTest::addColumn<QString>("antes");
    // The typed discount; an empty text stands for a cleared box.
    QTest::addColumn<QString>("tipado");
    QTest::addColumn<bool>("direito");
    QTest::addColumn<int>("liberacao");   // -1 refused, otherwise the releasing user
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<bool>("pediu");
    // With the right, the increase is accepted at once and authorised by user 7 of the Autorizacao
    // at agora, without asking anyone.
    QTest::newRow("aumento com o direito") << "5.00" << "10.00" << true << -1 << "10.00:40.00:7@agora" << false;
    // Without the right, an increase asks for a release. A releasing user authorises it; a refusal
    // rejects it with the permission message.
    QTest::newRow("aumento liberado") << "5.00" << "10.00" << false << 9 << "10.00:40.00:9@agora" << true;
    QTest::newRow("aumento sem liberação")
        << "5.00" << "10.00" << false << -1 << "recusado:Usuário sem permissão para informar descontos!" << true;
    // A reduction needs no release and keeps the earlier authorisation by user 3, dated antes.
    QTest::newRow("redução mantém a autorização") << "10.00" << "8.00" << false << -1 << "8.00:42.00:3@antes" << false;
    // Zero and an empty box both end the discount and drop its authoriser.
    QTest::newRow("zero limpa a autorização") << "10.00" << "0" << false << -1 << "0.00:50.00:-" << false;
    QTest::newRow("vazio limpa a autorização") << "10.00" << "" << false << -1 << "0.00:50.00:-" << false;
    // A negative discount raises the subtotal to 60.00 and is accepted without a release or an
    // authoriser.
    QTest::newRow("negativo sem direito") << "0.00" << "-10.00" << false << -1 << "-10.00:60.00:-" << false;
    // A discount above the 50.00 unit price is refused even with the right, and no release is
    // asked.
    QTest::newRow("maior que o unitário")
        << "5.00" << "60.00" << true << -1 << "recusado:Não é permitido desconto maior que o valor unitário." << false;
}

void TstRegrasAtendimento::desconto()
{
    QFETCH(QString, antes);
    QFETCH(QString, tipado);
    QFETCH(bool, direito);
    QFETCH(int, liberacao);
    QFETCH(QString, esperado);
    QFETCH(bool, pediu);
    // LeValor turns the text into cents, so "5.00" becomes 500. Every row's antes parses, which
    // keeps the dereference valid.
    const Centavos d = *LeValor(antes);
    // The line is unit 5000, the remembered discount, subtotal 5000 minus that discount, and
    // authoriser 3 at ::antes only when the discount is positive. ::antes names the namespace
    // constant, because the local QString antes hides it.
    const LinhaExame linha{5000, d, 5000 - d, d > 0 ? 3 : -1, d > 0 ? ::antes : QDateTime()};
    bool perguntou = false;
    // The release callback records that it ran and returns the row's releasing user, or no value
    // when liberacao is -1.
    Autorizacao a{direito, 7, [&]() -> std::optional<int> {
                      perguntou = true;
                      return liberacao < 0 ? std::nullopt : std::optional<int>(liberacao);
                  }, agora};
    // An empty typed box is passed as no value, not as zero; the rows show both clear the
    // discount.
    const Alteracao r = AlteraDesconto(linha, d, tipado.isEmpty() ? std::nullopt : LeValor(tipado), a);
    QCOMPARE(resultado(r), esperado);
    // The callback's run and the flag on the result must agree, so a rule cannot ask without
    // saying so or the reverse.
    QCOMPARE(perguntou, pediu);
    QCOMPARE(r.pediuLiberacao, pediu);
}

void TstRegrasAtendimento::subtotal_data()
{
    QTest::addColumn<QString>("antes");      // remembered discount (subtotal = 50.00 minus it)
    QTest::addColumn<QString>("tipado");
    QTest::addColumn<bool>("direito");
    QTest::addColumn<int>("liberacao");
    QTest::addColumn<QString>("esperado");
    // A typed subtotal sets discount = 50.00 minus the subtotal. 60.00 gives -10.00, accepted with
    // no release and no authoriser.
    QTest::newRow("acima do unitário") << "5.00" << "60.00" << false << -1 << "-10.00:60.00:-";
    // A subtotal equal to the unit price is a zero discount and drops authoriser 3.
    QTest::newRow("igual ao unitário") << "5.00" << "50.00" << false << -1 << "0.00:50.00:-";
    // A subtotal below zero is refused even with the right.
    QTest::newRow("abaixo de zero") << "5.00" << "-1.00" << true << -1 << "recusado:Não é permitido subtotal menor que zero.";
    // 40.00 means a 10.00 discount, above the remembered 5.00, so it needs a release just like an
    // increase typed as a discount.
    QTest::newRow("desconto maior liberado") << "5.00" << "40.00" << false << 9 << "10.00:40.00:9@agora";
    QTest::newRow("desconto maior recusado")
        << "5.00" << "40.00" << false << -1 << "recusado:Usuário sem permissão para informar descontos!";
    // 42.00 over a remembered 10.00 is a reduction to 8.00, so authoriser 3 and the antes date
    // stay.
    QTest::newRow("desconto menor") << "10.00" << "42.00" << false << -1 << "8.00:42.00:3@antes";
    // An empty subtotal is refused with an empty message.
    QTest::newRow("vazio") << "10.00" << "" << false << -1 << "recusado:";
}

void TstRegrasAtendimento::subtotal()
{
    QFETCH(QString, antes);
    QFETCH(QString, tipado);
    QFETCH(bool, direito);
    QFETCH(int, liberacao);
    QFETCH(QString, esperado);
    const Centavos d = *LeValor(antes);
    const LinhaExame linha{5000, d, 5000 - d, d > 0 ? 3 : -1, d > 0 ? ::antes : QDateTime()};
    Autorizacao a{direito, 7, [&]() -> std::optional<int> {
                      return liberacao < 0 ? std::nullopt : std::optional<int>(liberacao);
                  }, agora};
    // The current subtotal passed is 5000 - d, the same value held in the line.
    QCOMPARE(resultado(AlteraSubtotal(linha, 5000 - d, tipado.isEmpty() ? std::nullopt : LeValor(tipado), a)), esperado);
}

void TstRegrasAtendimento::medicoExecutante()
{
    const QDateTime m(QDate(2026, 3, 4), QTime(10, 20));
    QVERIFY(atendimento(5, QStringLiteral("E"), DataHoraISO(m)));
    // Both rows are launched with doctor 10. Type 1 has fee 20.00 and package 200.00; type 2 has
    // 15.00 and 150.00.
    QVERIFY(LancaExames(db(), Origem::Exames, 5, 10, 50, m, {1, 2}));
    // one row: doctor 11 and his fee; the package and the company's columns stay
    QVERIFY(AlteraMedico(db(), 5, 1, 11, m));
    QCOMPARE(AtendimentoTeste::Linhas(db(), 5),
             QStringLiteral("1:1:11:50.00:0.00:50.00:25.00:200.00 2:2:10:40.00:0.00:40.00:15.00:150.00"));
    // every row: a type his table lacks gets 0.00
    QVERIFY(AlteraMedico(db(), 5, -1, 11, m));
    // Row 2 keeps its company price of 40.00 and its package of 150.00; only the doctor and the
    // fee change.
    QCOMPARE(AtendimentoTeste::Linhas(db(), 5),
             QStringLiteral("1:1:11:50.00:0.00:50.00:25.00:200.00 2:2:11:40.00:0.00:40.00:0.00:150.00"));
}

void TstRegrasAtendimento::totais()
{
    const QDateTime m(QDate(2026, 3, 4), QTime(10, 20));
    QVERIFY(atendimento(5, QStringLiteral("E"), DataHoraISO(m)));
    QVERIFY(LancaExames(db(), Origem::Exames, 5, 10, 50, m, {1, 2}));
    // Row 1 now has 10.00 off its 50.00. The sum of prices stays 90.00, while the subtotals add up
    // to 80.00.
    QVERIFY(ExecutaSql(QStringLiteral("update ConsultasExames set ConsExDescEmpresa = 10, ConsExSubTotalEmpresa = 40 "
                                      "where ConsExSeq = 1"),
                       db()));
    const auto t = LeTotais(db(), 5);
    QVERIFY(t);
    QCOMPARE(ValorReais(t->exames), QStringLiteral("R$ 90,00"));
    // Row 1's 10.00 off is the discount reported for the whole attendance.
    QCOMPARE(ValorReais(t->Desconto()), QStringLiteral("R$ 10,00"));
    QCOMPARE(ValorReais(t->aPagar), QStringLiteral("R$ 80,00"));
    // Cents are shown with a dot for thousands and a comma for decimals: 1234567 cents reads "R$
    // 12.345,67".
    QCOMPARE(ValorReais(1234567), QStringLiteral("R$ 12.345,67"));
    // An attendance with no rows still yields totals, with zero to pay.
    QCOMPARE(LeTotais(db(), 77)->aPagar, 0);
}

void TstRegrasAtendimento::devolveAgenda_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("esperado");   // status:NroConsulta:NroExame:Usu_Update per appointment
    // For type C, only appointments linked by NroConsulta 9 go back. Appointment 1 returns to its
    // earlier status C. Appointment 2, with no earlier status, becomes P. Both lose the link and
    // record user 7.
    QTest::newRow("consulta") << "C" << "C:-:-:7 P:-:-:7 R:-:9:- R:8:-:-";
    // For type E, only appointment 3, linked by NroExame 9, goes back to C. Appointment 4 is
    // linked to attendance 8 and stays as it was in both rows.
    QTest::newRow("exame") << "E" << "R:9:-:- R:9:-:- C:-:-:7 R:8:-:-";
}

void TstRegrasAtendimento::devolveAgenda()
{
    QFETCH(QString, tipo);
    QFETCH(QString, esperado);
    QVERIFY(ExecutaSql(
        QStringList{QStringLiteral("insert into AgendaMedica (AgMedCod, AgMedStatus, AgMedStatusAnterior, NroConsulta) "
                                   "values (1, 'R', 'C', 9)"),
                    QStringLiteral("insert into AgendaMedica (AgMedCod, AgMedStatus, NroConsulta) values (2, 'R', 9)"),
                    QStringLiteral("insert into AgendaMedica (AgMedCod, AgMedStatus, AgMedStatusAnterior, NroExame) "
                                   "values (3, 'R', 'C', 9)"),
                    QStringLiteral("insert into AgendaMedica (AgMedCod, AgMedStatus, NroConsulta) values (4, 'R', 8)")},
        db()));
    // DevolveAgenda returns statements; they change the appointments only when ExecutaSql runs
    // them here.
    QVERIFY(ExecutaSql(DevolveAgenda(db(), tipo, 9, 7), db()));
    // Nulls print as "-", so a cleared link and an unset Usu_Update read the same way.
    QCOMPARE(RetornaSqlLista(QStringLiteral("select AgMedStatus || ':' || coalesce(cast(NroConsulta as varchar(5)), '-') "
                                            "|| ':' || coalesce(cast(NroExame as varchar(5)), '-') || ':' || "
                                            "coalesce(cast(Usu_Update as varchar(5)), '-') from AgendaMedica "
                                            "order by AgMedCod"),
                             QStringLiteral(" "), db())
                 .trimmed(),
             esperado);
}

// A time box's text: what leaving it tells and the time it gives.
void TstRegrasAtendimento::hora_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("conferencia");
    QTest::addColumn<QTime>("esperada");   // invalid: no time
    const int ok = int(ConferenciaHora::Ok), formato = int(ConferenciaHora::Formato),
              invalida = int(ConferenciaHora::Invalida);
    // The untouched mask counts as an empty box: it is accepted and gives no time.
    QTest::newRow("vazia") << QStringLiteral("__:__") << ok << QTime();
    QTest::newRow("meia-noite") << QStringLiteral("00:00") << ok << QTime(0, 0);
    QTest::newRow("fim do dia") << QStringLiteral("23:59") << ok << QTime(23, 59);
    // A partly typed mask is a format error. A complete time out of range, such as 24:00 or minute
    // 60, is invalid instead.
    QTest::newRow("incompleta") << QStringLiteral("14:3_") << formato << QTime();
    QTest::newRow("hora 24") << QStringLiteral("24:00") << invalida << QTime();
    QTest::newRow("minuto 60") << QStringLiteral("10:60") << invalida << QTime();
}

void TstRegrasAtendimento::hora()
{
    QFETCH(QString, texto);
    QFETCH(int, conferencia);
    QFETCH(QTime, esperada);
    QCOMPARE(int(ConfereTextoHora(texto)), conferencia);
    // Each rejected text, and the empty mask, gives an invalid time.
    QCOMPARE(LeHora(texto).hora, esperada);
}

// A result file is written into the exams' folder under its stored name only; a folder
// that cannot be made is told with the support's contacts; a missing row writes nothing.
void TstRegrasAtendimento::anexo_data()
{
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QString>("escrito");   // empty: nothing written
    QTest::newRow("nome simples") << QStringLiteral("laudo.pdf") << QStringLiteral("laudo.pdf");
    // Backslashes also count as separators, so only the last part of the stored name is kept.
    QTest::newRow("caminho do Windows") << QStringLiteral("..\\..\\laudos\\raio-x.pdf") << QStringLiteral("raio-x.pdf");
    // A name reaching above the folder is likewise cut to its last part and written inside the
    // folder.
    QTest::newRow("caminho acima da pasta") << QStringLiteral("../../etc/passwd") << QStringLiteral("passwd");
    // A name with nothing left after the path is stripped writes no file and returns neither a
    // path nor a message.
    QTest::newRow("só pontos") << QStringLiteral("..") << QString();
}

void TstRegrasAtendimento::anexo()
{
    QFETCH(QString, guardado);
    QFETCH(QString, escrito);
    // A new root for each row. GravaAnexo must create Exames inside it, so the folder starts out
    // missing.
    QTemporaryDir raiz;
    QVERIFY(raiz.isValid());
    const QString pasta = raiz.filePath(QStringLiteral("Exames"));
    // The explicit length of 17 keeps the embedded NUL and the two bytes after it, which a
    // constructor that stops at NUL would drop. The read-back below checks the data byte for byte.
    const QByteArray bytes("%PDF-1.4 laudo\0\x01\xff", 17);
    QVERIFY(atendimento(5, QStringLiteral("E"), QStringLiteral("2026-03-04 10:20:00")));
    QSqlQuery q(db());
    // Name and bytes are bound, so the separators in the name and the binary data reach the row
    // unchanged.
    QVERIFY(q.prepare(QStringLiteral("insert into ConsultasAnexos (ConsNumero, ConsAnSeq, TECodigo, ConsAnArquivoNome, "
                                     "ConsAnArquivo) values (5, 1, 1, ?, ?)")));
    q.addBindValue(guardado);
    q.addBindValue(bytes);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    // Releases the insert query before GravaAnexo reads through the same connection.
    q = QSqlQuery();
    const AnexoGravado g = GravaAnexo(db(), 5, 1, pasta);
    QVERIFY(g.mensagem.isEmpty());
    // Exactly one file, named after the last part of the stored name, or no file at all.
    QCOMPARE(QDir(pasta).entryList(QDir::Files), escrito.isEmpty() ? QStringList() : QStringList{escrito});
    if (escrito.isEmpty()) {
        QVERIFY(g.caminho.isEmpty());
        return;
    }
    QCOMPARE(g.caminho, QDir(pasta).filePath(escrito));
    QFile f(g.caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
    // another row of the attendance that does not exist: nothing written, nothing told
    const AnexoGravado nenhum = GravaAnexo(db(), 5, 2, pasta);
    QVERIFY(nenhum.caminho.isEmpty() && nenhum.mensagem.isEmpty());
    // a file where the folder should be: the folder's text with the support's phone
    Configuracoes::Substitui(QStringLiteral("Contato/Telefone1"), QStringLiteral("(19) 3333-4444"));
    // A plain file at the target path makes creating the folder fail.
    const QString ocupada = raiz.filePath(QStringLiteral("ocupada"));
    QFile arquivo(ocupada);
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    const AnexoGravado semPasta = GravaAnexo(db(), 5, 1, ocupada);
    Configuracoes::LimpaSubstituicoes();
    QVERIFY(semPasta.caminho.isEmpty());
    QVERIFY(semPasta.mensagem.startsWith(QStringLiteral("Não foi possível criar a pasta Exames")));
    QVERIFY(semPasta.mensagem.endsWith(QuebraLinha() + QStringLiteral("(19) 3333-4444")));
}

namespace {
// Doctor 12 with a blank trade name; supplier 13, who is no doctor.
bool maisFornecedores(const QSqlDatabase &db)
{
    return ExecutaSql(QStringList{QStringLiteral("insert into Fornecedores (ForCod, ForMedico, ForNome, ForNomeFantasia) "
                                                 "values (12, 'S', 'JOAO REIS', '')"),
                                  QStringLiteral("insert into Fornecedores (ForCod, ForMedico, ForNome) "
                                                 "values (13, 'N', 'LAB CENTRAL')")},
                      db);
}
} // namespace

void TstRegrasAtendimento::buscas_data()
{
    QTest::addColumn<QString>("busca");
    QTest::addColumn<qint64>("codigo");
    QTest::addColumn<QString>("nome");   // "-": the code names no row that counts
    // Doctor 10 is found by his trade name.
    QTest::newRow("médico") << QStringLiteral("medico") << qint64(10) << QStringLiteral("DR. PAULO");
    // Doctor 12's blank trade name falls back to the registered name. Supplier 13 is no doctor, so
    // its code finds no row.
    QTest::newRow("médico sem fantasia") << QStringLiteral("medico") << qint64(12) << QStringLiteral("JOAO REIS");
    QTest::newRow("fornecedor não médico") << QStringLiteral("medico") << qint64(13) << QStringLiteral("-");
    QTest::newRow("paciente") << QStringLiteral("paciente") << qint64(1) << QStringLiteral("ANA SOUZA");
    // Company 50 is a client but not a patient, and type 9 does not exist: neither yields a row.
    QTest::newRow("empresa não é paciente") << QStringLiteral("paciente") << qint64(50) << QStringLiteral("-");
    QTest::newRow("tipo de exame") << QStringLiteral("tipo") << qint64(2) << QStringLiteral("HEMOGRAMA");
    QTest::newRow("tipo inexistente") << QStringLiteral("tipo") << qint64(9) << QStringLiteral("-");
}

void TstRegrasAtendimento::buscas()
{
    QFETCH(QString, busca);
    QFETCH(qint64, codigo);
    QFETCH(QString, nome);
    QVERIFY(maisFornecedores(db()));
    const Busca b = busca == QLatin1String("medico") ? BuscaMedico()
                    : busca == QLatin1String("paciente") ? BuscaPaciente()
                                                         : BuscaTipoExame();
    // read as the lookup field reads it
    QString sql = QStringLiteral("select ") + b.nome + QStringLiteral(" from ") + b.tabela + QStringLiteral(" where ")
                  + b.chave + QStringLiteral(" = ?");
    // The lookup's own condition is wrapped in brackets, so an OR inside it cannot widen the match
    // on the key.
    if (!b.condicao.isEmpty())
        sql += QStringLiteral(" and (") + b.condicao + QLatin1Char(')');
    QSqlQuery q(db());
    QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
    // The code is bound as a number, as the lookup field passes it.
    q.addBindValue(codigo);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    // No row prints "-", the same marker the data rows use.
    QCOMPARE(q.next() ? q.value(0).toString().trimmed() : QStringLiteral("-"), nome);
}

void TstRegrasAtendimento::guiaExames()
{
    // Company 50 gets a trade name. Attendance 12 stores its own copy of the patient's data,
    // including the registration with spaces around it.
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("update Clientes set CliNomeFantasia = 'ALFA' where CliCodigo = 50"),
                                   QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsMedico, "
                                                  "ConsPaciente, ConsPacienteNasc, ConsPacienteEmpresa, "
                                                  "ConsPacienteEmpresaMatricula, ConsFormaCobranca, ConsDescricao) values "
                                                  "(12, 'E', '2026-03-04 10:05:00', 10, 1, '1995-03-15 00:00:00', 50, "
                                                  "' M-77 ', 'A', 'EM JEJUM')")},
                       db()));
    const QDateTime m(QDate(2026, 3, 4), QTime(10, 5));
    // Types 2 then 1, so row 1 is type 2 and the guide lists it first.
    QVERIFY(LancaExames(db(), Origem::Exames, 12, 10, 50, m, {2, 1}));
    // Type 2's subtotal becomes 35.50. The guide takes subtotals, so its first exam reads 3550
    // cents, not the 40.00 price.
    QVERIFY(ExecutaSql(QStringLiteral("update ConsultasExames set ConsExSubTotalEmpresa = 35.50 "
                                      "where ConsNumero = 12 and TECodigo = 2"),
                       db()));
    auto g = LeGuiaExames(db(), 12);
    QVERIFY(g);
    // The registration comes back trimmed as "M-77"; the doctor is given by name, not by trade
    // name.
    QCOMPARE(QStringList({g->numero, g->medico, g->paciente, g->endereco, g->cidade, g->uf, g->cpf, g->fone,
                          g->empresa, g->matricula, g->descricao}),
             QStringList({"12", "PAULO ROCHA", "ANA SOUZA", "RUA DAS FLORES, 12", "CAMPINAS", "SP", "52998224725",
                          "1932345678", "ALFA", "M-77", "EM JEJUM"}));
    QCOMPARE(g->data, m);
    QCOMPARE(g->nascimento, QDateTime(QDate(1995, 3, 15), QTime(0, 0)));
    // Billing mode 'A' counts as paid on the spot, and 'F' below does not.
    QVERIFY(g->PagoNaHora());
    // in the order of the rows
    QCOMPARE(g->exames.size(), 2);
    QCOMPARE(g->exames.at(0).descricao, QStringLiteral("HEMOGRAMA"));
    QCOMPARE(g->exames.at(0).valor, Centavos(3550));
    QCOMPARE(g->exames.at(1).descricao, QStringLiteral("AUDIOMETRIA"));
    QCOMPARE(g->exames.at(1).valor, Centavos(5000));
    // Total adds the rows' values: 3550 + 5000 = 8550.
    QCOMPARE(g->Total(), Centavos(8550));
    // billed through the closing; no attendance; a failed read, told once
    QVERIFY(ExecutaSql(QStringLiteral("update Consultas set ConsFormaCobranca = 'F' where ConsNumero = 12"), db()));
    QVERIFY(!LeGuiaExames(db(), 12)->PagoNaHora());
    // An attendance that does not exist gives no guide and no message.
    QVERIFY(!LeGuiaExames(db(), 13));
    QVERIFY(msg->Textos().isEmpty());
    QVERIFY(ExecutaSql(QStringLiteral("drop table ConsultasExames"), db()));
    // With the exam table gone the read fails, and the failure is shown exactly once.
    QVERIFY(!LeGuiaExames(db(), 12));
    QCOMPARE(msg->Quantos(MensageiroRoteiro::Tipo::Erro), 1);
}

void TstRegrasAtendimento::dataHoraDaColuna_data()
{
    QTest::addColumn<QString>("gravado");   // "null": no value
    QTest::addColumn<QDateTime>("lido");
    QTest::newRow("data e hora") << QStringLiteral("'2026-03-04 10:05:30'")
                                 << QDateTime(QDate(2026, 3, 4), QTime(10, 5, 30));
    QTest::newRow("meia-noite") << QStringLiteral("'2026-12-31 00:00:00'") << QDateTime(QDate(2026, 12, 31), QTime(0, 0));
    // A null column reads back as an invalid QDateTime.
    QTest::newRow("nulo") << QStringLiteral("null") << QDateTime();
}

void TstRegrasAtendimento::dataHoraDaColuna()
{
    QFETCH(QString, gravado);
    QFETCH(QDateTime, lido);
    // The value is placed into the text as is, so "null" stores SQL null while the other rows
    // store quoted text.
    QVERIFY(ExecutaSql(QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData) values (5, 'E', %1)")
                           .arg(gravado),
                       db()));
    // each engine hands the column over its own way (a timestamp, or its text)
    QSqlQuery q(db());
    QVERIFY(q.exec(QStringLiteral("select ConsData from Consultas where ConsNumero = 5")) && q.next());
    // RegrasAgenda::LeDataHora must give the same moment whatever type the driver hands back.
    QCOMPARE(RegrasAgenda::LeDataHora(q.value(0)), lido);
}

// The rules need no widgets, so the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TstRegrasAtendimento)
#include "tst_regras_atendimento.moc"
