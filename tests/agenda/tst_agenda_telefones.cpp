/*
 * Drives the phone-book form TFormAgendaTelefones and its listing TFormRelAgendaFones as Qt Test
 * cases built on the TesteTela helpers. Before each test, init opens the database, creates
 * Empresas and Cidades, fills in three cities and three entries, and starts a session. After each
 * test, cleanup closes the form and ends the session, so every test starts from that same data.
 * Each test opens its own form through abre, which keeps it in a QPointer. Results are read back
 * in three ways: shown messages through msg, rights asked for or refused through
 * ambiente->direitos, and stored values through valor.
 */
#include "AgendaTelefones.h"
#include "CampoBusca.h"
#include "ConjuntoRegistros.h"
#include "DefinicoesTabelas.h"
#include "ExportaRelatorio.h"
#include "GradeRegistros.h"
#include "NFuncoesADO.h"
#include "ObjetosBanco.h"
#include "PainelPesquisa.h"
#include "RegistroEditavel.h"
#include "RelAgendaFones.h"
#include "TFrameDBToolBar.h"
#include "TesteTela.h"
#include "TextosTelas.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QLabel>

// The phone book on both engines: the empty first list and "Todos", the type of person and
// what it clears, the field and save checks (own CNPJ again, another's CNPJ, check digits
// before any lookup, cities, birth dates), codes from 1, a delete during an edit, the city
// box that takes whole numbers only, and the listing (cities, type, its PDF).
class TstAgendaTelefones : public QObject, private TesteTela
{
    Q_OBJECT
private:
    // Held as a QPointer so cleanup can pass it to FechaTela whether or not a test opened a form,
    // or the form has already gone.
    QPointer<TFormAgendaTelefones> tela;
    // Builds the form on the test database and returns what MostraTela gives back, so callers wrap
    // it in QVERIFY and stop when the form could not be shown.
    TFormAgendaTelefones *abre()
    {
        tela = new TFormAgendaTelefones(nullptr, db());
        return MostraTela(tela.data(), false);
    }
    // Picks an existing entry by its CodEmpresa before a test calls Alterar on it.
    void escolhe(qint64 codigo) { EscolheRegistro(tela.data(), QStringLiteral("CodEmpresa"), codigo); }
    // Saves the way a person does, by clicking the toolbar's save button, so the screen's own
    // checks and messages run.
    void grava() { tela->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Gravar)->click(); }
    // Chooses a value from a list field such as TipoFJ through the widget, so the form reacts as
    // it does to a person's choice.
    void escolheNaLista(const QString &coluna, const QString &valor) { EscolheNaLista(tela, coluna, valor); }

private slots:
    void init();
    void cleanup();
    void listaInicialETodos();
    void tipoDePessoa();
    void gravacao_data();
    void gravacao();
    void primeiroCodigo();
    void indicesUnicos_data();
    void indicesUnicos();
    void verificacoesDeCampo_data();
    void verificacoesDeCampo();
    void codigoDaCidadeSoNumeros();
    void exclusaoDuranteEdicao();
    void impressao_data();
    void impressao();
    void listagem_data();
    void listagem();
    void listagemEmPdf();
};

void TstAgendaTelefones::init()
{
    // Runs before every test function and every data row, so each row gets the same three cities
    // and three entries.
    AbreBanco(Preparo::LogErrosEFuncoes, QLatin1String(QSqlDatabase::defaultConnection));
    // Only these two tables are created; every test below uses Empresas alone or Empresas with its
    // Cidades lookup.
    CriaTabelas({"Empresas", "Cidades"});
    QVERIFY(ExecutaSql(
        QStringList{QStringLiteral("insert into Cidades (CidCodigo, Nome, UF) values (1, 'SAO PAULO', 'SP')"),
                    QStringLiteral("insert into Cidades (CidCodigo, Nome, UF) values (7, 'CAMPINAS', 'SP')"),
                    QStringLiteral("insert into Cidades (CidCodigo, Nome, UF) values (1234, 'NITEROI', 'RJ')"),
                    QStringLiteral("insert into Empresas (CodEmpresa, TipoFJ, Nome, NomeFantasia, CNPJ, InscEstadual, "
                                   "Telefone, Cidade, EMail) values (1, 'J', 'ALFA SERVICOS LTDA', 'ALFA', "
                                   "'11222333000181', '110042490114', '1133334444', 7, 'contato@alfa.com.br')"),
                    QStringLiteral("insert into Empresas (CodEmpresa, TipoFJ, Nome, CPF, RG, Sexo, Nascimento, "
                                   "Celular, Cidade, CEP) values (2, 'F', 'JOAO DA SILVA', '52998224725', 'MG123', 'M', "
                                   "'1970-01-02 00:00:00', '21988887777', 1234, '24020000')"),
                    QStringLiteral("insert into Empresas (CodEmpresa, TipoFJ, Nome, NomeFantasia) values "
                                   "(3, 'J', 'BETA SEM CIDADE', 'BETA')")},
        db()));
    // The 4 given here is what gravacao later finds in UsuInsert, and the session's fixed moment
    // is what it finds in DataInsert.
    Entra(4, SessaoTeste::MomentoPadrao());
}

void TstAgendaTelefones::cleanup()
{
    // Runs even after a failed check, so a form left open by one test never leaks into the next.
    FechaTela(tela);
    Encerra();
}

void TstAgendaTelefones::listaInicialETodos()
{
    QVERIFY(ExecutaSql(QStringLiteral("insert into Empresas (CodEmpresa, TipoFJ, Nome) values (0, 'J', 'RESERVADA')"), db()));
    QVERIFY(abre());
    QCOMPARE(tela->windowTitle(), QStringLiteral("Agenda telefônica"));
    QCOMPARE(tela->Pesquisa()->Rotulo()->text(), QStringLiteral("Nome / Razão Social :"));
    QCOMPARE(tela->Registro()->Lista()->Quantidade(), 0);
    tela->Pesquisa()->CaixaTodos()->click();
    QCOMPARE(tela->Registro()->Lista()->Quantidade(), 3);   // the code 0 is never listed
    // documents and phones kept as digits are shown through their masks
    QStringList vistos;
    const QAbstractItemModel *m = tela->Pesquisa()->Grade()->model();
    // Columns are found by header text rather than by position, so the check holds if the grid's
    // column order changes.
    for (int c = 0; c < m->columnCount(); ++c)
        if (QStringList{"Telefone", "CNPJ", "CPF"}.contains(m->headerData(c, Qt::Horizontal).toString()))
            for (int i = 0; i < m->rowCount(); ++i)
                vistos << m->index(i, c).data().toString();
    // The stored values are bare digits, for example '11222333000181', and the grid must show them
    // masked, as in "11.222.333/0001-81".
    for (const char *v : {"(11)33334444", "11.222.333/0001-81", "529.982.247-25"})
        QVERIFY2(vistos.contains(QLatin1String(v)), qPrintable(vistos.join(QLatin1Char('|'))));
    QVERIFY(!tela->Registro()->Lista()->Localiza(QStringLiteral("CodEmpresa"), 0));
    tela->Pesquisa()->CaixaTodos()->click();
    QCOMPARE(tela->Registro()->Lista()->Quantidade(), 0);
}

void TstAgendaTelefones::tipoDePessoa()
{
    QVERIFY(abre());
    tela->Paginas()->setCurrentWidget(tela->PaginaManutencao());
    // The second sub-page is made current first, so the next check shows that Incluir brings the
    // first one back.
    tela->SubPaginas()->setCurrentIndex(1);
    QVERIFY(tela->Registro()->Incluir());
    RegistroEditavel *r = tela->Registro();
    QCOMPARE(tela->SubPaginas()->currentIndex(), 0);
    QCOMPARE(r->Texto(QStringLiteral("TipoFJ")), QStringLiteral("J"));
    // QTRY_VERIFY waits, because focus moves through the event loop after Incluir returns.
    QTRY_VERIFY(tela->Campo(QStringLiteral("TipoFJ"))->hasFocus());
    QVERIFY(tela->GrupoPessoaJuridica()->isEnabled() && !tela->GrupoPessoaFisica()->isEnabled());
    r->DefineValor(QStringLiteral("NomeFantasia"), QStringLiteral("GAMA"));
    r->DefineValor(QStringLiteral("CNPJ"), QStringLiteral("11444777000161"));
    r->DefineValor(QStringLiteral("InscEstadual"), QStringLiteral("123"));
    // Switching to a physical person must clear the three legal-person fields filled just above
    // and swap which group box is enabled.
    escolheNaLista(QStringLiteral("TipoFJ"), QStringLiteral("F"));
    for (const char *c : {"NomeFantasia", "CNPJ", "InscEstadual"})
        QVERIFY2(r->Texto(QLatin1String(c)).isEmpty(), c);
    QVERIFY(tela->GrupoPessoaFisica()->isEnabled() && !tela->GrupoPessoaJuridica()->isEnabled());
    r->DefineValor(QStringLiteral("CPF"), QStringLiteral("11144477735"));
    r->DefineValor(QStringLiteral("RG"), QStringLiteral("12345"));
    // Switching back clears the physical-person fields in the same way.
    escolheNaLista(QStringLiteral("TipoFJ"), QStringLiteral("J"));
    QVERIFY(r->Texto(QStringLiteral("CPF")).isEmpty() && r->Texto(QStringLiteral("RG")).isEmpty());
    QVERIFY(tela->GrupoPessoaJuridica()->isEnabled() && !tela->GrupoPessoaFisica()->isEnabled());
    // Neither switch may ask or warn the person about the values it drops.
    QCOMPARE(msg->Textos(), QStringList());
}

void TstAgendaTelefones::gravacao_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    // Only blanks in Nome count as empty.
    QTest::newRow("nome em branco") << "Nome" << "   " << "Informe o Nome da Empresa !";
    // the duplicates are checked again inside the save's unit of work
    QTest::newRow("nome repetido") << "Nome" << "alfa servicos ltda" << "Nome já cadastrado !";
    // A repeated NomeFantasia is reported with the Razão Social message, and the row keeps the
    // text exactly as the screen shows it.
    QTest::newRow("fantasia repetida") << "NomeFantasia" << "BETA" << "Razão Social já cadastrada !";
    // The CNPJ is typed with its mask and still matches the digits-only value stored for entry 1.
    QTest::newRow("CNPJ repetido") << "CNPJ" << "11.222.333/0001-81" << "CNPJ já cadastrado !";
    QTest::newRow("inscrição repetida") << "InscEstadual" << "110042490114" << "Inscrição Estadual já cadastrada!";
    // Contato has no check, so this row saves and shows where the new entry lands.
    QTest::newRow("tudo certo") << "Contato" << "MARIA" << "";
}

void TstAgendaTelefones::gravacao()
{
    QFETCH(QString, coluna);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    QVERIFY(abre());
    tela->Paginas()->setCurrentWidget(tela->PaginaManutencao());
    QVERIFY(tela->Registro()->Incluir());
    tela->Registro()->DefineValor(QStringLiteral("Nome"), QStringLiteral("NOVA ENTRADA"));
    tela->Registro()->DefineValor(coluna, valor);
    grava();
    // Exactly one message is expected on failure and none on success.
    QCOMPARE(msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    if (!mensagem.isEmpty()) {
        // A refused save leaves the form inserting, with focus on the field at fault and the table
        // still at its three rows.
        QCOMPARE(tela->Registro()->EstadoEdicao(), int(RegistroEditavel::Inserindo));
        QTRY_VERIFY(tela->Campo(coluna)->hasFocus());
        QCOMPARE(this->valor(QStringLiteral("select count(*) from Empresas")), QStringLiteral("3"));
        return;
    }
    // Three entries exist, so the new one gets code 4; TipoFJ was never set here and is stored as
    // its default 'J'.
    QCOMPARE(this->valor(QStringLiteral("select Contato || ':' || TipoFJ || ':' || UsuInsert from Empresas "
                                        "where CodEmpresa = 4")),
             QStringLiteral("MARIA:J:4"));
    // The 'T' is swapped and only the minutes are compared, so the check does not depend on how
    // each engine turns a timestamp into text.
    QCOMPARE(this->valor(QStringLiteral("select DataInsert from Empresas where CodEmpresa = 4"))
                 .replace(QLatin1Char('T'), QLatin1Char(' '))
                 .left(16),
             QStringLiteral("2026-03-04 10:20"));
    // the saved entry is listed and chosen
    QCOMPARE(tela->Paginas()->currentWidget(), tela->PaginaListagem());
    // After a save the form goes back to the list with the new entry chosen.
    QCOMPARE(tela->Registro()->Lista()->Valor(QStringLiteral("CodEmpresa")).toLongLong(), 4);
}

void TstAgendaTelefones::primeiroCodigo()
{
    // With the table empty, the next code has no maximum to start from.
    QVERIFY(ExecutaSql(QStringLiteral("delete from Empresas"), db()));
    QVERIFY(abre());
    tela->Paginas()->setCurrentWidget(tela->PaginaManutencao());
    QVERIFY(tela->Registro()->Incluir());
    tela->Registro()->DefineValor(QStringLiteral("Nome"), QStringLiteral("PRIMEIRA"));
    grava();
    QCOMPARE(msg->Textos(), QStringList());
    // The first code given on an empty table is 1, not 0, the code the list hides.
    QCOMPARE(valor(QStringLiteral("select CodEmpresa from Empresas where Nome = 'PRIMEIRA'")), QStringLiteral("1"));
}

// A writer that skips the screen's checks still cannot repeat a value.
void TstAgendaTelefones::indicesUnicos_data()
{
    QTest::addColumn<QString>("valores");
    QTest::addColumn<bool>("aceito");
    // Every row inserts code 9, so only the column being tested can clash; each string finishes
    // the column list and opens the values, and the closing parenthesis is added in indicesUnicos.
    QTest::newRow("nome em outra caixa") << "Nome, CNPJ) values (9, 'Alfa Servicos Ltda', null" << false;
    QTest::newRow("CNPJ") << "Nome, CNPJ) values (9, 'OUTRA', '11222333000181'" << false;
    // Entry 2's RG is 'MG123'; the lower-case 'mg123' is still refused.
    QTest::newRow("RG") << "Nome, RG) values (9, 'OUTRA', 'mg123'" << false;
    // An empty CNPJ is accepted, while rows 2 and 3 already have no CNPJ at all.
    QTest::newRow("documentos em branco") << "Nome, CNPJ) values (9, 'OUTRA', ''" << true;
}

void TstAgendaTelefones::indicesUnicos()
{
    QFETCH(QString, valores);
    QFETCH(bool, aceito);
    // The insert's result is compared with aceito, so a refused insert is a pass for the three
    // rows marked false.
    QCOMPARE(ExecutaSql(QStringLiteral("insert into Empresas (CodEmpresa, ") + valores + QLatin1Char(')'),
                        {.db = db(), .mostra = false, .registra = false}),
             aceito);
}

void TstAgendaTelefones::verificacoesDeCampo_data()
{
    // A positive number is an existing entry opened for change; 0 starts a new entry instead.
    QTest::addColumn<qint64>("entrada");    // 0: a new entry
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("mensagem");
    // Entry 1 keeps its own CNPJ, and the duplicate check must not count the entry being changed.
    QTest::newRow("o próprio CNPJ") << qint64(1) << "CNPJ" << QVariant(QStringLiteral("11222333000181")) << "";
    QTest::newRow("CNPJ de outra entrada") << qint64(3) << "CNPJ" << QVariant(QStringLiteral("11222333000181"))
                                           << "CNPJ já cadastrado !";
    // wrong check digits are told before any lookup, even for a CNPJ that is stored
    QTest::newRow("CNPJ com dígito errado") << qint64(0) << "CNPJ" << QVariant(QStringLiteral("11222333000182"))
                                            << "CGC/CNPJ Inválido !!";
    QTest::newRow("CPF de outra entrada") << qint64(0) << "CPF" << QVariant(QStringLiteral("52998224725"))
                                          << "CPF já cadastrado !";
    QTest::newRow("RG de outra entrada") << qint64(0) << "RG" << QVariant(QStringLiteral("MG123")) << "RG já cadastrado!";
    // The day after the session's fixed moment is refused, and the message repeats the date typed
    // in day/month/year form.
    QTest::newRow("nascimento amanhã") << qint64(0) << "Nascimento" << QVariant(QDateTime(QDate(2026, 3, 5), QTime(0, 0)))
                                       << "Neste campo não é permitido entrar com data MAIOR que a data atual.\r\n"
                                          "Data informada 05/03/2026";
    // An empty birth date passes without a message.
    QTest::newRow("nascimento vazio") << qint64(0) << "Nascimento" << QVariant() << "";
}

void TstAgendaTelefones::verificacoesDeCampo()
{
    QFETCH(qint64, entrada);
    QFETCH(QString, coluna);
    QFETCH(QVariant, valor);
    QFETCH(QString, mensagem);
    QVERIFY(abre());
    if (entrada > 0) {
        escolhe(entrada);
        QVERIFY(tela->Registro()->Alterar());
    } else {
        tela->Paginas()->setCurrentWidget(tela->PaginaManutencao());
        QVERIFY(tela->Registro()->Incluir());
    }
    tela->Registro()->DefineValor(coluna, valor);
    // ConfereCampo is called directly on the record, without a save, and its result must be true
    // exactly when no message is expected.
    QCOMPARE(AgendaTelefones::ConfereCampo(*tela->Registro(), coluna), mensagem.isEmpty());
    QCOMPARE(msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
}

// The city box takes whole numbers only, typed or pasted; a code that names no city is
// told as the box is left, an empty one passes.
void TstAgendaTelefones::codigoDaCidadeSoNumeros()
{
    QVERIFY(abre());
    // The window is activated so focus moves for real, and leaving the city box fires the check
    // made on exit.
    tela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(tela));
    tela->Paginas()->setCurrentWidget(tela->PaginaManutencao());
    QVERIFY(tela->Registro()->Incluir());
    tela->SubPaginas()->setCurrentIndex(1);
    auto *cidade = qobject_cast<QLineEdit *>(tela->Campo(QStringLiteral("Cidade")));
    QVERIFY(cidade);
    cidade->setFocus();
    QTRY_VERIFY(cidade->hasFocus());
    // The pasted text mixes digits and other characters and is refused as a whole; had only its
    // digits been kept, the box would not be empty.
    QGuiApplication::clipboard()->setText(QStringLiteral("1 or 1=1"));
    cidade->paste();
    QTest::keyClicks(cidade, QStringLiteral("x'"));
    QCOMPARE(cidade->text(), QString());
    // 99 names no city, so leaving the box reports it.
    QTest::keyClicks(cidade, QStringLiteral("99"));
    tela->Campo(QStringLiteral("Bairro"))->setFocus();
    QTRY_COMPARE(msg->Textos(), QStringList{QStringLiteral("Cidade não cadastrada !")});
    msg->Limpa();
    cidade->setFocus();
    QTRY_VERIFY(cidade->hasFocus());
    // The box is cleared before typing, so only the one digit is in it.
    cidade->clear();
    QTest::keyClicks(cidade, QStringLiteral("7"));
    tela->Campo(QStringLiteral("Bairro"))->setFocus();
    // Nothing can be waited on for the valid code, so the test waits for focus to leave and then
    // checks that no message came.
    QTRY_VERIFY(!cidade->hasFocus());
    QCOMPARE(msg->Textos(), QStringList());
    // A known code fills the name beside the search field with the city name and its state.
    QCOMPARE(qobject_cast<CampoBusca *>(tela->ConteinerCampo(QStringLiteral("Cidade")))->Nome()->text(),
             QStringLiteral("CAMPINAS-SP"));
}

// A delete asked for while an entry is being changed is refused.
void TstAgendaTelefones::exclusaoDuranteEdicao()
{
    QVERIFY(abre());
    escolhe(2);
    QVERIFY(tela->Registro()->Alterar());
    tela->Registro()->DefineValor(QStringLiteral("Contato"), QStringLiteral("ALTERADO"));
    // The refusal also drops the unsaved change and returns the record to browsing.
    QVERIFY(!tela->Registro()->Excluir());
    QCOMPARE(tela->Registro()->EstadoEdicao(), int(RegistroEditavel::Navegando));
    // Contato is still null in the table, so the change typed above was never written.
    QCOMPARE(valor(QStringLiteral("select count(*) from Empresas where CodEmpresa = 2 and Contato is null")),
             QStringLiteral("1"));
    // The delete right was never asked for, so the refusal comes before any rights check.
    QVERIFY(!ambiente->direitos.pedidos.contains(TextosTelas::AgendaTelefonica + QStringLiteral("|E")));
}

void TstAgendaTelefones::impressao_data()
{
    QTest::addColumn<bool>("concedida");
    QTest::newRow("com o direito") << true;
    QTest::newRow("sem o direito") << false;
}

// "Impressão" opens the listing only for the right of its own.
void TstAgendaTelefones::impressao()
{
    QFETCH(bool, concedida);
    if (!concedida)
        ambiente->direitos.recusadas << TextosTelas::AgendaTelefonicaImpressao + QStringLiteral("|V");
    QVERIFY(abre());
    tela->BotaoImpressao()->click();
    // The right is asked for in both rows, whether or not it is then granted.
    QVERIFY(ambiente->direitos.pedidos.contains(TextosTelas::AgendaTelefonicaImpressao + QStringLiteral("|V")));
    QPointer<QWidget> listagem;
    // The listing is found among top-level windows by its object name, since the click gives no
    // handle to it.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FormRelAgendaFones"))
            listagem = w;
    QCOMPARE(!listagem.isNull(), concedida);
    if (listagem) {
        QCOMPARE(listagem->windowTitle(), QStringLiteral("Listagem da agenda de telefones"));
        listagem->close();
        // The QPointer becomes null once the closed window is deleted, so no listing is left for
        // the next test.
        QTRY_VERIFY(listagem.isNull());
    }
}

void TstAgendaTelefones::listagem_data()
{
    QTest::addColumn<QList<qint64>>("cidades");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QStringList>("nomes");
    QTest::addColumn<QString>("filtro");
    QTest::newRow("todas, sem cidade escolhida")
        << QList<qint64>{} << "" << QStringList{"ALFA SERVICOS LTDA", "BETA SEM CIDADE", "JOAO DA SILVA"}
        << "Filtrado por:  Tipo de pessoa Todas;";
    QTest::newRow("cidades 7 e 1234") << QList<qint64>{7, 1234} << "" << QStringList{"ALFA SERVICOS LTDA", "JOAO DA SILVA"}
                                      << "Filtrado por:  Tipo de pessoa Todas; Cidade(s) CAMPINAS,NITEROI";
    QTest::newRow("pessoas físicas") << QList<qint64>{} << "F" << QStringList{"JOAO DA SILVA"}
                                     << "Filtrado por:  Tipo de pessoa Física;";
    // City 1 has no entry at all, so no legal person is found there either, and nothing is listed.
    QTest::newRow("nenhuma") << QList<qint64>{1} << "J" << QStringList{} << "";
}

void TstAgendaTelefones::listagem()
{
    QFETCH(QList<qint64>, cidades);
    QFETCH(QString, tipo);
    QFETCH(QStringList, nomes);
    QFETCH(QString, filtro);
    TFormRelAgendaFones rel(nullptr, db());
    QCOMPARE(rel.windowTitle(), QStringLiteral("Listagem da agenda de telefones"));
    // All three cities are offered. Codes are padded to three digits, as in "007", and a
    // four-digit code such as 1234 is shown whole.
    QCOMPARE(rel.Cidades()->count(), 3);
    QCOMPARE(rel.Cidades()->item(0)->text(), QStringLiteral("007 - CAMPINAS"));
    QCOMPARE(rel.Cidades()->item(1)->text(), QStringLiteral("1234 - NITEROI"));
    // chosen as a person does: each chosen city goes to the end of the chosen list
    for (qint64 c : cidades) {
        // The same padding builds the search prefix: 7 gives "007 - ", and 1234 stays "1234 - ".
        const auto achados = rel.Cidades()->findItems(QString::number(c).rightJustified(3, QLatin1Char('0')) + QStringLiteral(" - "),
                                                      Qt::MatchStartsWith);
        QCOMPARE(achados.size(), 1);
        rel.Cidades()->setCurrentItem(achados.first());
        // Inclui moves the current item to the chosen list, so after the loop its size matches
        // cidades.
        rel.Inclui();
    }
    QCOMPARE(rel.CidadesSelecionadas()->count(), cidades.size());
    // An empty tipo leaves the radio buttons as they are, which lists every type of person.
    if (tipo == QLatin1String("F"))
        rel.findChild<QRadioButton *>(QStringLiteral("rbFisica"))->setChecked(true);
    else if (tipo == QLatin1String("J"))
        rel.findChild<QRadioButton *>(QStringLiteral("rbJuridica"))->setChecked(true);
    Relatorio r;
    // The report is built from the form's filter without the form printing it; false means nothing
    // matched, and a message was shown.
    const bool ok = MontaRelatorioAgendaFones(rel.Filtro(), r, rel.windowTitle(), db());
    QCOMPARE(ok, !nomes.isEmpty());
    if (nomes.isEmpty()) {
        QCOMPARE(msg->Textos(), QStringList{QStringLiteral("Nenhuma informação localizada !")});
        return;
    }
    QCOMPARE(r.titulo, QStringLiteral("AGENDA DE TELEFONES"));
    // The filter line names each chosen city joined by a comma and no space, after the type of
    // person.
    QCOMPARE(r.filtros, QStringList{filtro});
    QCOMPARE(r.grupos.size(), nomes.size());
    QStringList lidos;
    for (const Relatorio::Grupo &g : std::as_const(r.grupos)) {
        // The first cell of each group's first detail line tells what type the entry is: "Nome : "
        // for physical persons and "N. fantasia: " for legal ones.
        const QString primeira = g.detalhes.value(0).celulas.value(0);
        lidos << primeira;
    }
    QStringList esperados;
    for (const QString &n : nomes)
        esperados << (n == QLatin1String("JOAO DA SILVA") ? QStringLiteral("Nome : ") + n
                      : n.startsWith(QLatin1String("ALFA"))  ? QStringLiteral("N. fantasia: ALFA")
                                                             : QStringLiteral("N. fantasia: BETA"));
    // Both lists are in name order, so the groups come out sorted by Nome.
    QCOMPARE(lidos, esperados);
    QCOMPARE(r.resumo, QStringList{QStringLiteral("Total de %1 contato(s).").arg(nomes.size())});
    // a chosen city goes back to the end of the available list
    if (!cidades.isEmpty()) {
        // Row 0 holds CAMPINAS here, the first city chosen, and after Retira its code appears last
        // in the available list.
        rel.CidadesSelecionadas()->setCurrentRow(0);
        rel.Retira();
        QCOMPARE(rel.Cidades()->item(rel.Cidades()->count() - 1)->text().left(3), QStringLiteral("007"));
    }
}

void TstAgendaTelefones::listagemEmPdf()
{
    // The PDF is read back through the pdftotext tool, so the test is skipped where the tool is
    // not installed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    Relatorio r;
    // An empty filter lists all three entries of any type.
    QVERIFY(MontaRelatorioAgendaFones({}, r, QStringLiteral("Listagem da agenda de telefones"), db()));
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("agenda.pdf"));
    // ExportaPdf returns an empty string when the file was written.
    QCOMPARE(ExportaPdf(r, arquivo), QString());
    QProcess p;
    // -layout keeps each label on the same line as its value, and "-" sends the text to standard
    // output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(20000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // Stored digits come out masked here as they do in the grid, CEP and Celular included, and the
    // birth date is printed with the day first.
    for (const char *esperado : {"AGENDA DE TELEFONES", "Tipo de pessoa Todas;", "Nome : JOAO DA SILVA", "N. fantasia: ALFA",
                                 "CNPJ: 11.222.333/0001-81", "CPF : 529.982.247-25", "Celular: (21)988887777",
                                 "Cidade: NITEROI", "CEP: 24020-000", "Data de nascimento: 02/01/1970",
                                 "E-mail: contato@alfa.com.br", "Total de 3 contato(s).", "Página : 1"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), esperado);
}

QTEST_MAIN(TstAgendaTelefones)
#include "tst_agenda_telefones.moc"
