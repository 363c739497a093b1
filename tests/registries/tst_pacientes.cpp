/*
 * Drives the patient form and the patient selection dialog against a test database, checking what
 * a save, a field check, a focus change or a deletion leaves in the records, in the message list
 * and in the labels. init prepares the fixture before each test. Each test opens the form through
 * abre, usually starts a valid insertion with novoValido and then changes one thing. Saves go
 * through the toolbar's Save button, while single rules are called through
 * RegrasClientes::ConfereCampo with the form's profile. cleanup discards any pending edit and
 * deletes the form before ending the fixture.
 */
#include "ClientesTeste.h"
#include "CampoBusca.h"
#include "ConjuntoRegistros.h"
#include "Mensagens.h"
#include "PainelPesquisa.h"
#include "RegistroEditavel.h"
#include "RegrasClientes.h"
#include "TFormPacientes.h"
#include "TFormSelPacientes.h"
#include "TFrameDBToolBar.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

// The patient registry on both engines, where it differs from the company one: the
// cities a save needs, the birth date, the employer link and its registration number,
// the CPF, the deletion refused while attendances or appointments name the patient,
// and the patient selection dialog.
class TstPacientes : public QObject
{
    Q_OBJECT
private:
    // Fixture that supplies the database, the captured messages (msg), row insertion and
    // single-value queries; prepara and encerra bracket each test.
    ClientesTeste t;
    // Guarded pointer that turns null if the form is destroyed elsewhere, so cleanup only touches
    // a form that still exists.
    QPointer<TFormPacientes> tela;

    TFormPacientes *abre();
    void novoValido(TFormPacientes *f, const QString &nome);
    // Clicks the toolbar's Save button, so a save runs the same path as a user's click, with its
    // checks and messages.
    static void grava(TFormPacientes *f) { f->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Gravar)->click(); }

private slots:
    void init();
    void cleanup();
    void gravaNovo();
    void cidadesObrigatorias_data();
    void cidadesObrigatorias();
    void nascimento_data();
    void nascimento();
    void nascimentoAoSairDoCampo();
    void empresa_data();
    void empresa();
    void empresaAoSairDoCampo_data();
    void empresaAoSairDoCampo();
    void cpf_data();
    void cpf();
    void exclusaoRecusada_data();
    void exclusaoRecusada();
    void selecaoListaPacientes();
};

// Runs before each test function and each data row; a failed preparation stops that test at once.
void TstPacientes::init() { QVERIFY(t.prepara()); }

void TstPacientes::cleanup()
{
    if (tela) {
        // Drops an insertion or edit still open, so deleting the form does not leave it pending.
        tela->Registro()->Descartar();
        delete tela;
    }
    // Ends the fixture only after the form is gone, since the form was built on t.db().
    t.encerra();
}

TFormPacientes *TstPacientes::abre()
{
    // Parentless, so the test owns it through tela and cleanup deletes it.
    tela = new TFormPacientes(nullptr, t.db());
    tela->show();
    // Lets the event loop handle the show and whatever the form loads on opening before the test
    // reads or edits it.
    QTest::qWait(150);
    return tela;
}

// Starts an insertion with the name and both cities filled, the columns cidadesObrigatorias shows
// a save refuses without; tests then change one value and either save or check one rule.
void TstPacientes::novoValido(TFormPacientes *f, const QString &nome)
{
    QVERIFY(f->Registro()->Incluir());
    RegistroEditavel *r = f->Registro();
    r->DefineValor(QStringLiteral("CliNome"), nome);
    // Cities 1 and 2 come from the fixture; 2 is the one whose label gravaNovo expects to read RIO
    // DE JANEIRO, RJ.
    r->DefineValor(QStringLiteral("CliEndCodCidade"), 1);
    r->DefineValor(QStringLiteral("CliEndCobCodCidade"), 2);
}

void TstPacientes::gravaNovo()
{
    // Company 10 is the employer the new patient is linked to below.
    QVERIFY(t.insere(QStringLiteral("10|J|ACME|")));
    TFormPacientes *f = abre();
    novoValido(f, QStringLiteral("ANA SOUZA"));
    RegistroEditavel *r = f->Registro();
    r->DefineValor(QStringLiteral("CliEmpresa"), 10);
    r->DefineValor(QStringLiteral("CliEmpresaMatricula"), QStringLiteral("M-77"));
    // no phone check and no "Simples Nacional" question for a patient
    r->DefineValor(QStringLiteral("CliFone"), QStringLiteral("3333-4444"));
    grava(f);
    // An empty message list means the save passed every check without asking anything.
    QCOMPARE(t.msg->Textos(), QStringList());
    // CliPFPJ is never set by the test, so the F shows the form marks a patient as a natural
    // person on its own; the new code is expected to be 11, after company 10.
    QCOMPARE(t.valor(QStringLiteral("select CliPFPJ || '/' || CliEmpresa || '/' || CliEmpresaMatricula from Clientes "
                                    "where CliCodigo = 11")),
             QStringLiteral("F/10/M-77"));
    // The saved code is also left in exchange slot 1.
    QCOMPARE(Sessao::AreaTroca(1).toLongLong(), 11);
    // Both lookup labels are filled from the saved codes.
    QCOMPARE(f->findChild<QLabel *>(QStringLiteral("lbNomeCliEndCobCodCidade"))->text(), QStringLiteral("RIO DE JANEIRO, RJ"));
    QCOMPARE(f->findChild<QLabel *>(QStringLiteral("lbNomeCliEmpresa"))->text(), QStringLiteral("ACME"));
    // the medical record opens from the list
    QVERIFY(f->BotaoProntuario()->isEnabled());
    QCOMPARE(f->BotaoProntuario()->toolTip(), QStringLiteral("Abrir prontuário médico do paciente"));
}

void TstPacientes::cidadesObrigatorias_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("residência") << "CliEndCodCidade" << "Cidade de residência deve ser informada !";
    QTest::newRow("correspondência") << "CliEndCobCodCidade" << "Cidade para correspondência deve ser informada !";
    QTest::newRow("sem nome") << "CliNome" << "Nome deve ser informado !";
    QTest::newRow("CEP da residência") << "CliEndCEP" << "CEP da residência deve ser informado.";
}

void TstPacientes::cidadesObrigatorias()
{
    QFETCH(QString, coluna);
    QFETCH(QString, mensagem);
    TFormPacientes *f = abre();
    novoValido(f, QStringLiteral("ANA"));
    // A null value empties the column under test; the CEP row instead sets a short value, which
    // the rule still refuses with its own message.
    f->Registro()->DefineValor(coluna, coluna == QLatin1String("CliEndCEP") ? QVariant("0100") : QVariant());
    grava(f);
    QCOMPARE(t.msg->Textos(), QStringList{mensagem});
    // The test inserts no rows, so an empty table proves the refused save wrote nothing.
    QCOMPARE(t.valor(QStringLiteral("select count(*) from Clientes")), QStringLiteral("0"));
}

void TstPacientes::nascimento_data()
{
    // A birth date on or after today is refused; only an earlier day passes.
    QTest::addColumn<QDate>("data");
    QTest::addColumn<bool>("aceita");
    // today is 2026-03-04
    QTest::newRow("hoje") << QDate(2026, 3, 4) << false;
    QTest::newRow("amanhã") << QDate(2026, 3, 5) << false;
    QTest::newRow("ontem") << QDate(2026, 3, 3) << true;
}

void TstPacientes::nascimento()
{
    QFETCH(QDate, data);
    QFETCH(bool, aceita);
    TFormPacientes *f = abre();
    novoValido(f, QStringLiteral("ANA"));
    RegistroEditavel *r = f->Registro();
    // Set as a date-time at midnight, so only the day decides the outcome.
    r->DefineValor(QStringLiteral("CliNascimento"), QDateTime(data, QTime(0, 0)));
    // ConfereCampo checks this one column and returns whether it is accepted, showing its message
    // when not.
    QCOMPARE(RegrasClientes::ConfereCampo(*r, f->Perfil(), QStringLiteral("CliNascimento")), aceita);
    QCOMPARE(t.msg->Textos(), aceita ? QStringList() : QStringList{QStringLiteral("Data incorreta!")});
    // A refused date is also cleared from the record, whether it ends up null or invalid.
    QCOMPARE(r->Valor(QStringLiteral("CliNascimento")).isNull() || !r->Valor(QStringLiteral("CliNascimento")).isValid(),
             !aceita);
}

void TstPacientes::nascimentoAoSairDoCampo()
{
    TFormPacientes *f = abre();
    // Focus changes and focus-out handling only happen in the active window, so without this the
    // field would never be left.
    QApplication::setActiveWindow(f);
    novoValido(f, QStringLiteral("ANA"));
    auto *data = f->findChild<QLineEdit *>(QStringLiteral("CliNascimento"));
    auto *rg = f->findChild<QLineEdit *>(QStringLiteral("CliRG"));
    data->setFocus();
    QTest::qWait(20);
    data->selectAll();
    // Today's date typed as digits into the date field; moving to CliRG is what triggers the
    // check.
    QTest::keyClicks(data, QStringLiteral("04032026"));
    rg->setFocus();
    QTest::qWait(30);
    QCOMPARE(t.msg->Textos(), QStringList{QStringLiteral("Data incorreta!")});
    QVERIFY(!f->Registro()->Valor(QStringLiteral("CliNascimento")).isValid()
            || f->Registro()->Valor(QStringLiteral("CliNascimento")).isNull());
    // After the refusal, focus is sent back to the date field instead of staying on CliRG.
    QVERIFY(data->hasFocus());
}

void TstPacientes::empresa_data()
{
    // Rows give the code set in CliEmpresa, whether ConfereCampo accepts it and the message
    // expected: 10 is the company, 20 a patient, 99 no row, and a null value clears the link.
    QTest::addColumn<QVariant>("codigo");
    QTest::addColumn<bool>("aceita");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("empresa") << QVariant(10) << true << "";
    QTest::newRow("código de um paciente") << QVariant(20) << false << "O código informado não é de uma empresa !";
    // told by the lookup field as it is left (empresaAoSairDoCampo)
    QTest::newRow("código inexistente") << QVariant(99) << false << "";
    QTest::newRow("apagada") << QVariant() << true << "";
}

void TstPacientes::empresa()
{
    QFETCH(QVariant, codigo);
    QFETCH(bool, aceita);
    QFETCH(QString, mensagem);
    QVERIFY(t.insere(QStringLiteral("10|J|ACME|")));
    QVERIFY(t.insere(QStringLiteral("20|F|BRUNO|")));
    TFormPacientes *f = abre();
    novoValido(f, QStringLiteral("ANA"));
    RegistroEditavel *r = f->Registro();
    // A registration number set before the change lets the test see it emptied.
    r->DefineValor(QStringLiteral("CliEmpresaMatricula"), QStringLiteral("M-1"));
    r->DefineValor(QStringLiteral("CliEmpresa"), codigo);
    QCOMPARE(RegrasClientes::ConfereCampo(*r, f->Perfil(), QStringLiteral("CliEmpresa")), aceita);
    QCOMPARE(t.msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    // every change of company empties the registration number
    QCOMPARE(r->Texto(QStringLiteral("CliEmpresaMatricula")), QString());
}

void TstPacientes::empresaAoSairDoCampo_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("nome");
    QTest::newRow("empresa") << "10" << "" << "ACME";
    QTest::newRow("código de um paciente") << "20" << "O código informado não é de uma empresa !" << "BRUNO";
    QTest::newRow("código inexistente") << "99" << "Empresa não cadastrada !" << "";
}

void TstPacientes::empresaAoSairDoCampo()
{
    QFETCH(QString, digitado);
    QFETCH(QString, mensagem);
    QFETCH(QString, nome);
    QVERIFY(t.insere(QStringLiteral("10|J|ACME|")));
    QVERIFY(t.insere(QStringLiteral("20|F|BRUNO|")));
    TFormPacientes *f = abre();
    f->activateWindow();
    // Keyboard focus and the Tab key need an active window; the wait fails the test if it never
    // becomes active.
    QVERIFY(QTest::qWaitForWindowActive(f));
    novoValido(f, QStringLiteral("ANA"));
    RegistroEditavel *r = f->Registro();
    r->DefineValor(QStringLiteral("CliEmpresaMatricula"), QStringLiteral("M-1"));
    auto *empresa = qobject_cast<CampoBusca *>(f->ConteinerCampo(QStringLiteral("CliEmpresa")));
    QVERIFY(empresa);
    // The field must sit on the first sub-page, the one shown on opening, or focusing and tabbing
    // would not reach it.
    QVERIFY(f->SubPaginas()->widget(0)->isAncestorOf(empresa));
    QLineEdit *e = empresa->Codigo();
    e->setFocus();
    // Focus arrives through the event loop, so it is polled rather than read once.
    QTRY_VERIFY(e->hasFocus());
    QTest::keyClicks(e, digitado);
    // Tab leaves the code box, which runs the lookup and then the patient's rule.
    QTest::keyClick(e, Qt::Key_Tab);
    // one message, from the lookup field or from the patient's rule
    QCOMPARE(t.msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    if (!mensagem.isEmpty())
        QTRY_VERIFY(e->hasFocus());
    // The lookup still shows BRUNO for code 20 even though it is refused; an unknown code leaves
    // the name blank.
    QCOMPARE(empresa->Nome()->text(), nome);
    // The typed code stays in the record in all three rows, refused or not.
    QCOMPARE(r->Texto(QStringLiteral("CliEmpresa")), digitado);
    QCOMPARE(r->Texto(QStringLiteral("CliEmpresaMatricula")), QString());
}

void TstPacientes::cpf_data()
{
    // Patient 20 is inserted with the CPF of the de outro paciente row, so that row is refused as
    // a duplicate; the masked row holds the same digits as the valid new one.
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<bool>("aceita");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("inválido") << "52998224726" << false << "CPF Inválido !!";
    QTest::newRow("de outro paciente") << "52998224725" << false << "CPF já cadastrado !";
    QTest::newRow("válido e novo") << "11144477735" << true << "";
    QTest::newRow("com máscara") << "111.444.777-35" << true << "";
}

void TstPacientes::cpf()
{
    QFETCH(QString, cpf);
    QFETCH(bool, aceita);
    QFETCH(QString, mensagem);
    QVERIFY(t.insere(QStringLiteral("20|F|BRUNO|52998224725")));
    TFormPacientes *f = abre();
    novoValido(f, QStringLiteral("ANA"));
    RegistroEditavel *r = f->Registro();
    // Set as typed, mask included when the row has one.
    r->DefineValor(QStringLiteral("ClieCPF"), cpf);
    QCOMPARE(RegrasClientes::ConfereCampo(*r, f->Perfil(), QStringLiteral("ClieCPF")), aceita);
    QCOMPARE(t.msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    if (aceita) {
        // Only an accepted CPF is saved; the stored value holds digits only, so a mask is dropped
        // on the way.
        grava(f);
        QCOMPARE(t.valor(QStringLiteral("select ClieCPF from Clientes where CliNome = 'ANA'")), QStringLiteral("11144477735"));
    }
}

void TstPacientes::exclusaoRecusada_data()
{
    QTest::addColumn<QString>("referencia");
    QTest::addColumn<QString>("mensagem");
    // Every refusal message ends with a period, a line break and the same closing sentence.
    const QString fim = QLatin1Char('.') + QuebraLinha() + QStringLiteral("Exclusão não permitida.");
    // Each row inserts a single row naming patient 20 into one of four tables; any one of them is
    // enough to block the deletion.
    QTest::newRow("vendas") << "insert into Movimento (MovCodigo, CliCodigo) values (1, 20)"
                            << "Já existem vendas para esse paciente" + fim;
    QTest::newRow("consignações") << "insert into ConsignacaoEnvio (CliCodigo) values (20)"
                                  << "Já existem consignações para esse paciente" + fim;
    QTest::newRow("atendimentos") << "insert into Consultas (ConsNumero, ConsPaciente) values (1, 20)"
                                  << "Já existem atendimentos para esse paciente" + fim;
    QTest::newRow("agenda") << "insert into AgendaMedica (AgMedCod, AgMedPaciente) values (1, 20)"
                            << "Já existem agendamentos para esse paciente" + fim;
}

void TstPacientes::exclusaoRecusada()
{
    QFETCH(QString, referencia);
    QFETCH(QString, mensagem);
    QVERIFY(t.insere(QStringLiteral("20|F|BRUNO|")));
    // The referencing row is written straight into the database before the form opens.
    QVERIFY(ExecutaSql(referencia, t.db()));
    TFormPacientes *f = abre();
    // Asks the search panel for every record, so that code 20 is in the list for Localiza.
    f->Pesquisa()->CaixaTodos()->click();
    QVERIFY(f->Registro()->Lista()->Localiza(QStringLiteral("CliCodigo"), 20));
    // Excluir returns false when the deletion is refused.
    QVERIFY(!f->Registro()->Excluir());
    QCOMPARE(t.ultimaMensagem(), mensagem);
    // The patient row is still there after the refusal.
    QCOMPARE(t.valor(QStringLiteral("select count(*) from Clientes where CliCodigo = 20")), QStringLiteral("1"));
}

void TstPacientes::selecaoListaPacientes()
{
    QVERIFY(t.insere(QStringLiteral("10|J|ACME|")));
    QVERIFY(t.insere(QStringLiteral("20|F|BRUNO|")));
    QVERIFY(t.insere(QStringLiteral("21|F|BRUNA|")));
    // Stack object: the dialog is destroyed at the end of this test, not in cleanup.
    TFormSelPacientes sel(nullptr, t.db());
    sel.show();
    QTest::qWait(150);
    sel.Painel()->CaixaTodos()->click();
    // Three clients exist but only the two patients are listed; company 10 is left out.
    QCOMPARE(sel.Lista()->Quantidade(), 2);
    QVERIFY(sel.Lista()->Localiza(QStringLiteral("CliCodigo"), 21));
    // Selecting leaves the current row's code in exchange slot 1.
    sel.Selecionar();
    QCOMPARE(Sessao::AreaTroca(1).toLongLong(), 21);
}

QTEST_MAIN(TstPacientes)
#include "tst_pacientes.moc"
