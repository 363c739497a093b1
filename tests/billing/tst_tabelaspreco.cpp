/*
 * Tests the company and doctor price-table screens against a database set up fresh for each test
 * by the TabelasPrecoTeste fixture. A test seeds tables, prices, attendances and exam rows through
 * the fixture's helpers, whose pipe-separated text gives code, owner, validity dates and closing
 * fields. It then opens a screen with abre and drives its RegistroEditavel through Incluir or
 * Alterar, DefineValor and Gravar, Descartar or Excluir. Results are read back as single values or
 * joined lists of SQL text, and the messages the screens would show are collected in t.msg.
 * cleanup deletes every window the test opened before ending the fixture, so the next test starts
 * with no screen open.
 */
#include "TabelasPrecoTeste.h"
#include "ConjuntoRegistros.h"
#include "ExportaRelatorio.h"
#include "GradeRegistros.h"
#include "PaginaFilha.h"
#include "PainelPesquisa.h"
#include "PesquisaLista.h"
#include "RegistroEditavel.h"
#include "TFormTabelaPrecoEmpresas.h"
#include "TFormTabelaPrecoMedicos.h"
#include "TFormVisualizacao.h"
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// The company and doctor price tables on both engines: the default period, the overlap
// of validity periods refused on insert and on edit (inside the save's unit), "Repetir"
// with exact decimals, the re-pricing of the exam rows already priced (closed
// attendances included, the discount's authorisation cleared), deletion all or nothing,
// a failed read that stops the action, and the printed table.
class TstTabelasPreco : public QObject
{
    Q_OBJECT
private:
    // Fixture prepared in init and ended in cleanup: it gives the connection, the seeding helpers,
    // the captured messages (msg), the recorded rights requests (direitos) and the database object
    // that can open a second connection (banco).
    TabelasPrecoTeste t;
    // Windows opened by the test. Because they are QPointer, a window already destroyed elsewhere
    // reads as null, and deleting null in cleanup does nothing.
    QList<QPointer<QWidget>> telas;
    QSqlDatabase db() const { return t.db(); }
    QString valor(const QString &sql) const { return t.valor(sql); }
    // Cents of a decimal column, the same text on both engines.
    static QString centavos(const QString &coluna)
    {
        // Rounding before the cast makes a decimal column compare as exact integer text: 55.55
        // reads as "5555" whatever floating form the engine returns.
        return QStringLiteral("cast(round(%1 * 100) as integer)").arg(coluna);
    }
    template <class T>
    T *abre()
    {
        // Each screen is built with no parent and the test connection, then recorded in telas so
        // cleanup deletes it even when a check fails midway.
        auto *f = new T(nullptr, db());
        telas << f;
        f->show();
        // Lets the show events run before the listing's search is set up.
        QTest::qWait(60);
        f->Registro()->Pesquisa()->DefineTodos(true);
        return f;
    }
    // The table 'codigo' chosen in the listing and its prices page in view.
    static bool mostraPrecos(TFormTabelaPreco *f, qint64 codigo)
    {
        // Returns false when the code is not in the listing. Otherwise it switches to the
        // maintenance page and then the prices page, and is true only when the record loaded by
        // those switches has the code asked for.
        if (!f->Registro()->Lista()->Localiza(f->Perfil().chave, codigo))
            return false;
        f->Paginas()->setCurrentWidget(f->PaginaManutencao());
        f->Paginas()->setCurrentWidget(f->PaginaExames());
        return f->Registro()->Codigo() == codigo;
    }
    static QString pdfTexto(const Relatorio &r, QTemporaryDir &pasta)
    {
        // The same file name is used on every call, so each export replaces the previous PDF in
        // the folder.
        const QString pdf = pasta.filePath(QStringLiteral("tabela.pdf"));
        // A non-empty result from ExportaPdf is an error text; returning an empty string then
        // makes every later contains() check fail.
        if (!ExportaPdf(r, pdf).isEmpty())
            return QString();
        QProcess p;
        // pdftotext with -layout keeps the printed columns on their lines, and "-" sends the text
        // to standard output, which is read after the process ends or after the 20-second limit.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private slots:
    void init();
    void cleanup();
    void periodoPadrao_data();
    void periodoPadrao();
    void novaTabela();
    void sobreposicao_data();
    void sobreposicao();
    void sobreposicaoDentroDaGravacao();
    void medicoOrdemDasMensagens();
    void buscaPorFimDaVigencia();
    void precoDuplicadoEExameTrocado();
    void ordemPorValor();
    void saidaDoValorGrava();
    void ajustaValor_data();
    void ajustaValor();
    void repetirEmpresa();
    void repetirMedico();
    void reprecificacaoEmpresa_data();
    void reprecificacaoEmpresa();
    void reprecificacaoMedico();
    void reprecificacaoFalhaDesfazPreco();
    void exclusaoTudoOuNada();
    void exclusaoComExamesNoPeriodo();
    void leituraFalhaInterrompe();
    void impressao();
    void valorDigitadoNaGrade_data();
    void valorDigitadoNaGrade();
};

// A failing QVERIFY in init fails the test function about to run, so no test works on a
// half-prepared database.
void TstTabelasPreco::init() { QVERIFY(t.prepara()); }

void TstTabelasPreco::cleanup()
{
    // The fixture is ended only after every screen that uses its connection is gone.
    for (const auto &w : std::as_const(telas))
        delete w.data();
    telas.clear();
    t.encerra();
}

// The expected period runs from today at 00:00:00 to the same day one month later at 23:59:59,
// with the day cut to the month's length: 31/01/2026 ends 28/02, 31/01/2028 ends 29/02, and
// December rolls into January of the next year.
void TstTabelasPreco::periodoPadrao_data()
{
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<QDate>("fim");
    QTest::newRow("meio do mês") << QDate(2026, 3, 4) << QDate(2026, 4, 4);
    QTest::newRow("31 de janeiro") << QDate(2026, 1, 31) << QDate(2026, 2, 28);
    QTest::newRow("31 de janeiro, ano bissexto") << QDate(2028, 1, 31) << QDate(2028, 2, 29);
    QTest::newRow("dezembro") << QDate(2026, 12, 15) << QDate(2027, 1, 15);
}

void TstTabelasPreco::periodoPadrao()
{
    QFETCH(QDate, hoje);
    QFETCH(QDate, fim);
    const TabelasPreco::Periodo p = TabelasPreco::PeriodoPadrao(hoje);
    QCOMPARE(p.inicio, QDateTime(hoje, QTime(0, 0, 0)));
    QCOMPARE(p.fim, QDateTime(fim, QTime(23, 59, 59)));
}

void TstTabelasPreco::novaTabela()
{
    auto *f = abre<TFormTabelaPrecoEmpresas>();
    RegistroEditavel *r = f->Registro();
    // A new table starts filled with the default period, taken from the fixture's clock.
    QVERIFY(r->Incluir());
    // billed at the closing, from today (the clock: 04/03/2026) to one month later
    QCOMPARE(r->Texto(QStringLiteral("TPEFormaCobranca")), QStringLiteral("F"));
    QCOMPARE(r->Valor(QStringLiteral("TPEDataInicioVigencia")).toDateTime(), QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
    QCOMPARE(r->Valor(QStringLiteral("TPEDataFimVigencia")).toDateTime(), QDateTime(QDate(2026, 4, 4), QTime(23, 59, 59)));
    r->DefineValor(QStringLiteral("CliCodigo"), 10);
    // "Avulso" empties the days and the table saves without them
    r->DefineValor(QStringLiteral("TPEDiaFechamento"), 25);
    r->DefineValor(QStringLiteral("TPEDiaVencimento"), 10);
    QVERIFY(f->Campo(QStringLiteral("TPEDiaFechamento"))->isEnabled());
    r->DefineValor(QStringLiteral("TPEFormaCobranca"), QStringLiteral("A"));
    // The switch to "A" clears the closing day itself, not just the field, so the saved row has
    // nulls.
    QVERIFY(r->Valor(QStringLiteral("TPEDiaFechamento")).isNull());
    QVERIFY(!f->Campo(QStringLiteral("TPEDiaFechamento"))->isEnabled());
    QVERIFY(!f->Campo(QStringLiteral("TPEDiaVencimento"))->isEnabled());
    // dates typed with a time are stored at the first and last second of their days
    r->DefineValor(QStringLiteral("TPEDataFimVigencia"), QDateTime(QDate(2026, 4, 30), QTime(8, 0)));
    QVERIFY(r->Gravar());
    // The first table in an empty fixture gets code 1.
    QCOMPARE(r->Codigo(), qint64(1));
    // The coalesce calls turn the null days into -1 so they can be joined into one text; the
    // inserting user is recorded as 7.
    QCOMPARE(valor(QStringLiteral("select TPEFormaCobranca || ':' || coalesce(TPEDiaFechamento, -1) || ':' || "
                                  "coalesce(TPEDiaVencimento, -1) || ':' || Usu_Insert from TabPrecoEmpresa")),
             QStringLiteral("A:-1:-1:7"));
    QCOMPARE(valor(QStringLiteral("select count(*) from TabPrecoEmpresa where TPEDataFimVigencia = '2026-04-30 23:59:59' "
                                  "and TPEDataInicioVigencia = '2026-03-04 00:00:00'")),
             QStringLiteral("1"));
    // the listing shows the company's name
    QCOMPARE(r->Lista()->Valor(QStringLiteral("CliNome")).toString(), QStringLiteral("ACME INDUSTRIA LTDA"));
    // back to "Por fechamento": the days are asked again
    QVERIFY(r->Alterar());
    r->DefineValor(QStringLiteral("TPEFormaCobranca"), QStringLiteral("F"));
    // Day 32 is outside 1..31, so the save is refused with the closing-day message.
    r->DefineValor(QStringLiteral("TPEDiaFechamento"), 32);
    r->DefineValor(QStringLiteral("TPEDiaVencimento"), 10);
    QVERIFY(!r->Gravar());
    QCOMPARE(t.msg->Textos().last(), QStringLiteral("Informe o dia de fechamento corretamente !"));
    // Discarding drops the failed edit; the stored row keeps "A" and no days.
    QVERIFY(r->Descartar());
}

void TstTabelasPreco::sobreposicao_data()
{
    // company 10 has tables 1 (01/03 to 31/03/2026) and 2 (01/05 to 31/05/2026); company
    // 11 one for the whole year, which never counts
    QTest::addColumn<int>("editada");   // 0: a new table
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<bool>("recusada");
    QTest::newRow("nova dentro de outra") << 0 << QDate(2026, 3, 15) << QDate(2026, 4, 15) << true;
    QTest::newRow("nova contendo outra") << 0 << QDate(2026, 2, 1) << QDate(2026, 4, 30) << true;
    // Periods overlap when they share any day: a new period ending on 01/03 touches table 1's
    // first day.
    QTest::newRow("nova terminando no primeiro dia de outra") << 0 << QDate(2026, 2, 1) << QDate(2026, 3, 1) << true;
    QTest::newRow("nova começando no último dia de outra") << 0 << QDate(2026, 3, 31) << QDate(2026, 4, 10) << true;
    // 01/04 to 30/04 fits the gap between tables 1 and 2 exactly, ending the day before table 2
    // and starting the day after table 1.
    QTest::newRow("nova encostada nas duas") << 0 << QDate(2026, 4, 1) << QDate(2026, 4, 30) << false;
    QTest::newRow("nova terminando na véspera") << 0 << QDate(2026, 2, 1) << QDate(2026, 2, 28) << false;
    QTest::newRow("edição sem mudar o período") << 1 << QDate(2026, 3, 1) << QDate(2026, 3, 31) << false;
    QTest::newRow("edição dentro do próprio período") << 1 << QDate(2026, 3, 10) << QDate(2026, 3, 20) << false;
    // When a table is edited, it is not checked against itself, so only table 2 (from 01/05) can
    // refuse it.
    QTest::newRow("edição até o primeiro dia da outra") << 1 << QDate(2026, 3, 1) << QDate(2026, 5, 1) << true;
    QTest::newRow("edição até a véspera da outra") << 1 << QDate(2026, 3, 1) << QDate(2026, 4, 30) << false;
    QTest::newRow("edição contendo a outra") << 1 << QDate(2026, 2, 1) << QDate(2026, 6, 30) << true;
}

void TstTabelasPreco::sobreposicao()
{
    QFETCH(int, editada);
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    QFETCH(bool, recusada);
    QVERIFY(t.tabelaEmpresa(QStringLiteral("1|10|2026-03-01|2026-03-31|F|25|10")));
    QVERIFY(t.tabelaEmpresa(QStringLiteral("2|10|2026-05-01|2026-05-31|F|25|10")));
    QVERIFY(t.tabelaEmpresa(QStringLiteral("3|11|2026-01-01|2026-12-31|F|25|10")));
    auto *f = abre<TFormTabelaPrecoEmpresas>();
    RegistroEditavel *r = f->Registro();
    if (editada) {
        QVERIFY(r->Lista()->Localiza(QStringLiteral("TPECod"), editada));
        QVERIFY(r->Alterar());
    } else {
        QVERIFY(r->Incluir());
        r->DefineValor(QStringLiteral("CliCodigo"), 10);
        r->DefineValor(QStringLiteral("TPEDiaFechamento"), 20);
        r->DefineValor(QStringLiteral("TPEDiaVencimento"), 5);
    }
    // Both ends are given at 00:00; the saved end is expected at 23:59:59 of its day, as the
    // period text below shows.
    r->DefineValor(QStringLiteral("TPEDataInicioVigencia"), QDateTime(inicio, QTime(0, 0)));
    r->DefineValor(QStringLiteral("TPEDataFimVigencia"), QDateTime(fim, QTime(0, 0)));
    t.msg->Limpa();
    // Gravar fails exactly on the rows marked as refused.
    QCOMPARE(r->Gravar(), !recusada);
    const QString periodo = QStringLiteral("TPEDataInicioVigencia = '%1 00:00:00' and TPEDataFimVigencia = '%2 23:59:59'")
                                .arg(inicio.toString(Qt::ISODate), fim.toString(Qt::ISODate));
    if (recusada) {
        QCOMPARE(t.msg->Textos(), QStringList{QStringLiteral("Já existe uma tabela de preço entre este período de vigência !")});
        // After a refusal the maintenance still holds the unsaved change until it is discarded.
        QVERIFY(r->Manutencao()->Pendente());
        QVERIFY(r->Descartar());
        QCOMPARE(valor(QStringLiteral("select count(*) from TabPrecoEmpresa where CliCodigo = 10 and ") + periodo),
                 QStringLiteral("0"));
    } else {
        QVERIFY(t.msg->Textos().isEmpty());
        QCOMPARE(valor(QStringLiteral("select count(*) from TabPrecoEmpresa where CliCodigo = 10 and ") + periodo),
                 QStringLiteral("1"));
    }
    // An edit or a refused insert keeps the three seeded tables; only an accepted insert adds a
    // fourth. Company 11's table covers the whole year yet never refuses, because only company
    // 10's tables are compared.
    QCOMPARE(valor(QStringLiteral("select count(*) from TabPrecoEmpresa")), QString::fromLatin1(editada || recusada ? "3" : "4"));
}

void TstTabelasPreco::sobreposicaoDentroDaGravacao()
{
    // another workstation saves an overlapping table after this one's early check and
    // before its unit: the check inside the unit refuses this save
    QVERIFY(t.tabelaMedico(QStringLiteral("1|5|2026-01-01|2026-01-31|25|10")));
    // A second connection stands for the other workstation, so its insert is made outside this
    // screen's connection.
    const QSqlDatabase outra = t.banco->SegundaConexao(QStringLiteral("estacao2"));
    QVERIFY(outra.isOpen());
    DefinicaoCadastro d = TFormTabelaPrecoMedicos::Definicao();
    // The save hook runs the other workstation's insert during this save. The new table gets the
    // default period 04/03/2026 to 04/04/2026, which overlaps the inserted 20/03 to 20/04, so only
    // the check inside the save's unit can refuse it.
    d.validaGravacao = [&outra](RegistroEditavel &) {
        return ExecutaSql(QStringLiteral("insert into TabPrecoMedico (TPMCod, ForCod, TPMDataInicioVigencia, "
                                         "TPMDataFimVigencia, TPMDiaFechamento, TPMDiaVencimento) "
                                         "values (9, 5, '2026-03-20 00:00:00', '2026-04-20 23:59:59', 25, 10)"),
                          outra);
    };
    {
        // The block ends the record before the count is read and before the second connection is
        // closed.
        RegistroEditavel r(d, db());
        r.Pesquisa()->DefineTodos(true);
        QVERIFY(r.Incluir());
        r.DefineValor(QStringLiteral("ForCod"), 5);
        r.DefineValor(QStringLiteral("TPMDiaFechamento"), 25);
        r.DefineValor(QStringLiteral("TPMDiaVencimento"), 10);
        QVERIFY(!r.Gravar());
        QCOMPARE(t.msg->Textos(), QStringList{QStringLiteral("Já existe uma tabela de preço entre este período de vigência !")});
        // The refused save leaves the record still inserting, so the user can change the period
        // and try again.
        QCOMPARE(r.EstadoEdicao(), int(RegistroEditavel::Inserindo));
        QVERIFY(r.Descartar());
    }
    // Two rows remain, the seeded table 1 and the other workstation's table 9: the refused save
    // left nothing of its own.
    QCOMPARE(valor(QStringLiteral("select count(*) || ':' || max(TPMCod) from TabPrecoMedico")), QStringLiteral("2:9"));
    const QString nome = outra.connectionName();
    // The connection is closed through its name, since outra is only a const handle to it.
    QSqlDatabase::database(nome).close();
}

void TstTabelasPreco::medicoOrdemDasMensagens()
{
    // no doctor, then a supplier who is no doctor, then end before start without a
    // closing day: the closing day is told first
    auto *f = abre<TFormTabelaPrecoMedicos>();
    RegistroEditavel *r = f->Registro();
    QVERIFY(r->Incluir());
    QVERIFY(!r->Gravar());
    QCOMPARE(t.msg->Textos().last(), QStringLiteral("Médico deve ser informada !"));
    r->DefineValor(QStringLiteral("ForCod"), 5);
    // The end 01/03/2026 falls before the default start 04/03/2026, but the next save still
    // reports the missing closing day first.
    r->DefineValor(QStringLiteral("TPMDataFimVigencia"), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    QVERIFY(!r->Gravar());
    QCOMPARE(t.msg->Textos().last(), QStringLiteral("Informe o dia de fechamento corretamente !"));
    // 31 is taken as a valid closing day.
    r->DefineValor(QStringLiteral("TPMDiaFechamento"), 31);
    r->DefineValor(QStringLiteral("TPMDiaVencimento"), 5);
    QVERIFY(!r->Gravar());
    QCOMPARE(t.msg->Textos().last(), QStringLiteral("Informe o período corretamente !"));
    // With the end moved past the start to 31/03 the save goes through.
    r->DefineValor(QStringLiteral("TPMDataFimVigencia"), QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
    QVERIFY(r->Gravar());
    // The listing shows the doctor's name for supplier 5 after the save.
    QCOMPARE(r->Lista()->Valor(QStringLiteral("ForNome")).toString(), QStringLiteral("CARLOS ALBERTO SOUZA"));
}

void TstTabelasPreco::buscaPorFimDaVigencia()
{
    QVERIFY(t.tabelaMedico(QStringLiteral("1|5|2026-03-01|2026-03-31|20|5")));
    QVERIFY(t.tabelaMedico(QStringLiteral("2|6|2026-02-01|2026-03-31|20|5")));
    QVERIFY(t.tabelaMedico(QStringLiteral("3|5|2026-04-01|2026-04-30|20|5")));
    auto *f = abre<TFormTabelaPrecoMedicos>();
    PesquisaLista *p = f->Registro()->Pesquisa();
    // by the doctor's registered name, the first search column
    QVERIFY(p->DefineTodos(false));
    QVERIFY(p->Busca(QStringLiteral("ana maria")));
    QCOMPARE(f->Registro()->Lista()->Quantidade(), 1);
    // a date column is searched for the day in the date box, 1.5 s after it changed
    PainelPesquisa *painel = f->Pesquisa();
    QVERIFY(painel->CaixaData()->isHidden());
    // Clicking the end-date column header swaps the text box for the date box.
    emit painel->Grade()->horizontalHeader()->sectionClicked(painel->Grade()->SecaoDaColuna(QStringLiteral("TPMDataFimVigencia")));
    QVERIFY(painel->CaixaBusca()->isHidden());
    QVERIFY(!painel->CaixaData()->isHidden());
    QTest::keyClicks(painel->CaixaData(), QStringLiteral("31032026"));
    QVERIFY(painel->Temporizador()->isActive());
    QCOMPARE(painel->Temporizador()->interval(), 1500);
    // The search is run directly instead of waiting for the 1.5 s timer.
    painel->Executa();
    // Tables 1 and 2 both end on 31/03/2026, stored at 23:59:59, and a search for that day finds
    // both.
    QCOMPARE(f->Registro()->Lista()->Quantidade(), 2);
    painel->CaixaData()->clear();
    QTest::keyClicks(painel->CaixaData(), QStringLiteral("30042026"));
    painel->Executa();
    QCOMPARE(f->Registro()->Lista()->Quantidade(), 1);
    QCOMPARE(f->Registro()->Lista()->Valor(QStringLiteral("TPMCod")).toLongLong(), qint64(3));
}

void TstTabelasPreco::precoDuplicadoEExameTrocado()
{
    QVERIFY(t.tabelaEmpresa(QStringLiteral("1|10|2026-03-01|2026-03-31|A")));
    QVERIFY(t.tabelaEmpresa(QStringLiteral("2|11|2026-03-01|2026-03-31|A")));
    QVERIFY(t.precoEmpresa(1, 1, QStringLiteral("50.00")));
    QVERIFY(t.precoEmpresa(2, 2, QStringLiteral("70.00")));
    auto *f = abre<TFormTabelaPrecoEmpresas>();
    QVERIFY(mostraPrecos(f, 1));
    RegistroEditavel *p = f->PaginaExames()->Registro();
    QCOMPARE(p->Lista()->Quantidade(), 1);
    QCOMPARE(p->Lista()->Valor(QStringLiteral("TEDescricao")).toString(), QStringLiteral("AUDIOMETRIA"));
    // The header above the prices names the chosen table and its company.
    QCOMPARE(f->findChild<QLabel *>(QStringLiteral("lbCabecalhoExames"))->text(),
             QStringLiteral("Código: 1      Empresa: ACME INDUSTRIA LTDA"));
    // the same type twice in one table is refused; another table's type is free
    QVERIFY(p->Incluir());
    // A new price row starts at "0.00".
    QCOMPARE(p->Valor(QStringLiteral("TPEEValor")).toString(), QStringLiteral("0.00"));
    p->DefineValor(QStringLiteral("TECodigo"), 1);
    p->DefineValor(QStringLiteral("TPEEValor"), QStringLiteral("10.00"));
    QVERIFY(!p->Gravar());
    QCOMPARE(t.msg->Textos().last(), QStringLiteral("Exame já informado para está tabela de preço!"));
    p->DefineValor(QStringLiteral("TECodigo"), 2);
    // A null value is refused with the value message, even with a free exam type.
    p->DefineValor(QStringLiteral("TPEEValor"), QVariant());
    QVERIFY(!p->Gravar());
    QCOMPARE(t.msg->Textos().last(), QStringLiteral("Informe o valor corretamente !"));
    p->DefineValor(QStringLiteral("TPEEValor"), QStringLiteral("35.00"));
    QVERIFY(p->Gravar());
    // the next price is started at once
    QTRY_COMPARE(p->EstadoEdicao(), int(RegistroEditavel::Inserindo));
    QVERIFY(p->Descartar());
    // Discarding the pending insert adds nothing, leaving the two saved prices.
    QCOMPARE(p->Lista()->Quantidade(), 2);
    // an edit that changes the exam type changes that row, not another table's row
    QVERIFY(p->Lista()->Localiza(QStringLiteral("TECodigo"), 2));
    QVERIFY(p->Alterar());
    p->DefineValor(QStringLiteral("TECodigo"), 1);
    QVERIFY(!p->Gravar());
    QCOMPARE(t.msg->Textos().last(), QStringLiteral("Exame já informado para está tabela de preço!"));
    p->DefineValor(QStringLiteral("TECodigo"), 3);
    QVERIFY(p->Gravar());
    // Table 1 ends with exam 1 at 50.00 and exam 3 at 35.00; table 2's exam 2 at 70.00 is
    // unchanged.
    QCOMPARE(RetornaSqlLista(QStringLiteral("select TPECod || ':' || TECodigo || ':' || %1 from TabPrecoEmpresaExames "
                                            "order by TPECod, TECodigo")
                                 .arg(centavos(QStringLiteral("TPEEValor"))),
                             QStringLiteral(" "), db()),
             QStringLiteral("1:1:5000 1:3:3500 2:2:7000 "));
    QCOMPARE(p->Lista()->Valor(QStringLiteral("TEDescricao")).toString(), QStringLiteral("RAIO X DE TORAX"));
    // the table's key holds one row per exam type even for a writer that skips the check
    QVERIFY(!ExecutaSql(QStringLiteral("insert into TabPrecoEmpresaExames (TPECod, TECodigo, TPEEValor) values (1, 3, 1)"),
                        {.db = db(), .mostra = false, .registra = false}));
}

void TstTabelasPreco::ordemPorValor()
{
    QVERIFY(t.tabelaEmpresa(QStringLiteral("1|10|2026-03-01|2026-03-31|A")));
    QVERIFY(t.precoEmpresa(1, 1, QStringLiteral("50.00")));
    QVERIFY(t.precoEmpresa(1, 2, QStringLiteral("9.90")));
    QVERIFY(t.precoEmpresa(1, 3, QStringLiteral("120.00")));
    auto *f = abre<TFormTabelaPrecoEmpresas>();
    QVERIFY(mostraPrecos(f, 1));
    GradeRegistros *g = f->PaginaExames()->Grade();
    ConjuntoRegistros *l = f->PaginaExames()->Registro()->Lista();
    auto exames = [l] {
        QStringList e;
        for (int i = 0; i < l->Quantidade(); ++i)
            if (l->VaiPara(i))
                e << l->Valor(QStringLiteral("TECodigo")).toString();
        return e.join(QLatin1Char(' '));
    };
    // Before any click the rows follow the exam description.
    QCOMPARE(exames(), QStringLiteral("1 2 3"));   // by description
    // The first click on the value column sorts from low to high (9.90, 50.00, 120.00); the second
    // click reverses it.
    emit g->horizontalHeader()->sectionClicked(g->SecaoDaColuna(QStringLiteral("TPEEValor")));
    QCOMPARE(exames(), QStringLiteral("2 1 3"));
    emit g->horizontalHeader()->sectionClicked(g->SecaoDaColuna(QStringLiteral("TPEEValor")));
    QCOMPARE(exames(), QStringLiteral("3 1 2"));
    // the exam's title does not reorder
    emit g->horizontalHeader()->sectionClicked(g->SecaoDaColuna(QStringLiteral("TEDescricao")));
    QCOMPARE(exames(), QStringLiteral("3 1 2"));
}

void TstTabelasPreco::saidaDoValorGrava()
{
    // leaving the value box with the exam and the value filled saves the row, and the
    // next one is started
    QVERIFY(t.tabelaEmpresa(QStringLiteral("1|10|2026-03-01|2026-03-31|A")));
    auto *f = abre<TFormTabelaPrecoEmpresas>();
    QVERIFY(mostraPrecos(f, 1));
    RegistroEditavel *p = f->PaginaExames()->Registro();
    QVERIFY(p->Incluir());
    p->DefineValor(QStringLiteral("TECodigo"), 3);
    auto *caixa = qobject_cast<QLineEdit *>(f->PaginaExames()->Campo(QStringLiteral("TPEEValor")));
    QVERIFY(caixa);
    // FocusIn and FocusOut are sent straight to the box, so the save on leaving it is driven
    // without depending on real window focus.
    QFocusEvent entra(QEvent::FocusIn);
    QApplication::sendEvent(caixa, &entra);
    caixa->selectAll();
    // Typed with a comma decimal; the stored value is checked below as 1250 hundredths.
    QTest::keyClicks(caixa, QStringLiteral("12,50"));
    QFocusEvent sai(QEvent::FocusOut);
    QApplication::sendEvent(caixa, &sai);
    // QTRY waits because the save happens after the focus-out event returns.
    QTRY_COMPARE(valor(QStringLiteral("select %1 from TabPrecoEmpresaExames where TPECod = 1 and TECodigo = 3")
                           .arg(centavos(QStringLiteral("TPEEValor")))),
                 QStringLiteral("1250"));
    QTRY_COMPARE(p->EstadoEdicao(), int(RegistroEditavel::Inserindo));
    // The next row starts with no exam chosen.
    QVERIFY(p->Valor(QStringLiteral("TECodigo")).isNull());
    QVERIFY(p->Descartar());
}

void TstTabelasPreco::ajustaValor_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("percentual");
    QTest::addColumn<bool>("reducao");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("redução de 10 %: 49,995 vai a 50,00") << QStringLiteral("55.55") << QStringLiteral("10") << true << QStringLiteral("50.00");
    QTest::newRow("acréscimo de 10 %: 61,105 vai a 61,11") << QStringLiteral("55.55") << QStringLiteral("10") << false << QStringLiteral("61.11");
    QTest::newRow("sem reajuste") << QStringLiteral("100.00") << QStringLiteral("0") << false << QStringLiteral("100.00");
    // 33.33 raised by 12,5 % is 37.49625, which rounds to 37.50.
    QTest::newRow("percentual com vírgula") << QStringLiteral("33.33") << QStringLiteral("12,5") << false << QStringLiteral("37.50");
    // Half of 0.01 is 0.005, which rounds up and stays at 0.01.
    QTest::newRow("meio centavo") << QStringLiteral("0.01") << QStringLiteral("50") << true << QStringLiteral("0.01");
    QTest::newRow("redução total") << QStringLiteral("10.00") << QStringLiteral("100") << true << QStringLiteral("0.00");
    // "1.234,56" reads with a dot for thousands and a comma for decimals as 1234.56; plus 3 % is
    // 1271.5968, which rounds to 1271.60.
    QTest::newRow("valor com vírgula") << QStringLiteral("1.234,56") << QStringLiteral("3") << false << QStringLiteral("1271.60");
    // A value that is not a number gives an empty result.
    QTest::newRow("não é número") << QStringLiteral("abc") << QStringLiteral("10") << false << QStringLiteral("");
}

void TstTabelasPreco::ajustaValor()
{
    QFETCH(QString, valor);
    QFETCH(QString, percentual);
    QFETCH(bool, reducao);
    QFETCH(QString, esperado);
    QCOMPARE(TabelasPreco::AjustaValor(valor, percentual, reducao), esperado);
}

void TstTabelasPreco::repetirEmpresa()
{
    QVERIFY(t.tabelaEmpresa(QStringLiteral("4|10|2026-01-01|2026-03-31|F|25|10")));
    QVERIFY(t.precoEmpresa(4, 1, QStringLiteral("55.55")));
    QVERIFY(t.precoEmpresa(4, 2, QStringLiteral("20.00")));
    // a table that overlaps the copy's period: the copy does not check it
    QVERIFY(t.tabelaEmpresa(QStringLiteral("5|10|2026-05-01|2026-05-31|F|25|10")));
    auto *f = abre<TFormTabelaPrecoEmpresas>();
    QVERIFY(f->Registro()->Lista()->Localiza(QStringLiteral("TPECod"), 4));
    f->Paginas()->setCurrentWidget(f->PaginaManutencao());
    // The dialog gets the form as parent and the selected table's end date, 31/03/2026, from which
    // it proposes the new period.
    TFormRepetirTabelaPreco janela(f, f->Registro()->Valor(QStringLiteral("TPEDataFimVigencia")).toDateTime().date());
    // proposed: from the day after the end to six months after it
    QCOMPARE(janela.Inicio()->text(), QStringLiteral("01/04/2026"));
    QCOMPARE(janela.Fim()->text(), QStringLiteral("30/09/2026"));
    // The company copy has a single percentage, so there is no second one.
    QVERIFY(!janela.Percentual(1));
    // A 101 % change is refused: the dialog is not accepted and no table is added.
    janela.Percentual(0)->setText(QStringLiteral("101"));
    janela.Confirma();
    QCOMPARE(janela.result(), int(QDialog::Rejected));
    QCOMPARE(valor(QStringLiteral("select count(*) from TabPrecoEmpresa")), QStringLiteral("2"));
    janela.Percentual(0)->setText(QStringLiteral("10"));
    janela.Reducao(0)->setChecked(true);
    t.msg->Limpa();
    janela.Confirma();
    QCOMPARE(janela.result(), int(QDialog::Accepted));
    QCOMPARE(t.msg->Textos(), QStringList{QStringLiteral("Tabela de preço repetida com sucesso !")});
    // The copy gets code 6 after 4 and 5, keeps the company, the billing type and both days, and
    // has no updating user.
    QCOMPARE(valor(QStringLiteral("select CliCodigo || ':' || TPEFormaCobranca || ':' || TPEDiaFechamento || ':' || "
                                  "TPEDiaVencimento || ':' || Usu_Insert || ':' || coalesce(Usu_Update, -1) "
                                  "from TabPrecoEmpresa where TPECod = 6")),
             QStringLiteral("10:F:25:10:7:-1"));
    QCOMPARE(valor(QStringLiteral("select count(*) from TabPrecoEmpresa where TPECod = 6 and "
                                  "TPEDataInicioVigencia = '2026-04-01 00:00:00' and TPEDataFimVigencia = '2026-09-30 23:59:59'")),
             QStringLiteral("1"));
    // Prices lowered by 10 %: 55.55 becomes 49.995 and rounds to 50.00, and 20.00 becomes 18.00.
    QCOMPARE(RetornaSqlLista(QStringLiteral("select TECodigo || ':' || %1 from TabPrecoEmpresaExames where TPECod = 6 "
                                            "order by TECodigo")
                                 .arg(centavos(QStringLiteral("TPEEValor"))),
                             QStringLiteral(" "), db()),
             QStringLiteral("1:5000 2:1800 "));
    // the screen shows the new table
    QCOMPARE(f->Registro()->Codigo(), qint64(6));
}

void TstTabelasPreco::repetirMedico()
{
    QVERIFY(t.tabelaMedico(QStringLiteral("3|5|2026-01-01|2026-01-31|20|5")));
    QVERIFY(t.precoMedico(3, 1, QStringLiteral("55.55"), 10, QStringLiteral("250.00")));
    auto *f = abre<TFormTabelaPrecoMedicos>();
    QVERIFY(f->Registro()->Lista()->Localiza(QStringLiteral("TPMCod"), 3));
    // The chosen table is loaded into the record so RepeteTabela copies that table.
    f->Registro()->CarregaEscolhido();
    // The normal price is lowered by 10 % and the package value raised by 2,5 %.
    TabelasPreco::Reajuste normal{QStringLiteral("10"), true}, pacote{QStringLiteral("2,5"), false};
    // Normaliza takes both dates at 00:00 and turns them into the period's bounds.
    QVERIFY(f->RepeteTabela(TabelasPreco::Normaliza(QDateTime(QDate(2026, 2, 1), QTime(0, 0)), QDateTime(QDate(2026, 7, 31), QTime(0, 0))),
                            normal, pacote));
    QCOMPARE(valor(QStringLiteral("select ForCod || ':' || TPMDiaFechamento || ':' || TPMDiaVencimento from TabPrecoMedico "
                                  "where TPMCod = 4")),
             QStringLiteral("5:20:5"));
    // The copy, code 4, has 55.55 lowered to 50.00, the package quantity 10 kept, and 250.00
    // raised to 256.25.
    QCOMPARE(valor(QStringLiteral("select %1 || ':' || TPMEPacoteQtde || ':' || %2 from TabPrecoMedicoExames where TPMCod = 4")
                       .arg(centavos(QStringLiteral("TPMEValor")), centavos(QStringLiteral("TPMEPacoteValor")))),
             QStringLiteral("5000:10:25625"));
}

void TstTabelasPreco::reprecificacaoEmpresa_data()
{
    QTest::addColumn<QString>("forma");
    QTest::newRow("por fechamento") << QStringLiteral("F");
    QTest::newRow("avulso") << QStringLiteral("A");
}

void TstTabelasPreco::reprecificacaoEmpresa()
{
    QFETCH(QString, forma);
    QVERIFY(t.tabelaEmpresa(QStringLiteral("1|10|2026-03-01|2026-03-31|%1|25|10").arg(forma)));
    QVERIFY(t.precoEmpresa(1, 1, QStringLiteral("50.00")));
    QVERIFY(t.precoEmpresa(1, 2, QStringLiteral("30.00")));
    QVERIFY(t.atendimento(101, 10, 5, QStringLiteral("2026-03-10 09:00:00")));
    QVERIFY(t.exame(101, 1, 1, 5, QStringLiteral("50.00"), QStringLiteral("5.00"), QStringLiteral("20"), QStringLiteral("0")));
    QVERIFY(t.exame(101, 2, 2, 5, QStringLiteral("30.00"), QStringLiteral("3.00"), QStringLiteral("20"), QStringLiteral("0")));
    // the last day at 23:30, already taken by a company closing
    QVERIFY(t.atendimento(102, 10, 5, QStringLiteral("2026-03-31 23:30:00"), 3));
    QVERIFY(t.exame(102, 1, 1, 5, QStringLiteral("50.00"), QStringLiteral("10.00"), QStringLiteral("20"), QStringLiteral("0")));
    // outside the period, and another company's
    QVERIFY(t.atendimento(103, 10, 5, QStringLiteral("2026-04-01 00:00:00")));
    QVERIFY(t.exame(103, 1, 1, 5, QStringLiteral("50.00"), QStringLiteral("5.00"), QStringLiteral("20"), QStringLiteral("0")));
    QVERIFY(t.atendimento(104, 11, 5, QStringLiteral("2026-03-10 09:00:00")));
    QVERIFY(t.exame(104, 1, 1, 5, QStringLiteral("50.00"), QStringLiteral("5.00"), QStringLiteral("20"), QStringLiteral("0")));

    auto *f = abre<TFormTabelaPrecoEmpresas>();
    QVERIFY(mostraPrecos(f, 1));
    RegistroEditavel *p = f->PaginaExames()->Registro();
    QVERIFY(p->Lista()->Localiza(QStringLiteral("TECodigo"), 1));
    QVERIFY(p->Alterar());
    p->DefineValor(QStringLiteral("TPEEValor"), QStringLiteral("62.40"));
    QVERIFY(p->Gravar());
    const QString linhas = RetornaSqlLista(
        QStringLiteral("select ConsNumero || '/' || ConsExSeq || ':' || %1 || ':' || %2 || ':' || %3 || ':' || "
                       "coalesce(ConsExDescEmpresaAutorizadoUsuario, -1) || ':' || "
                       "(case when ConsExDescEmpresaAutorizadoData is null then 'N' else 'S' end) "
                       "from ConsultasExames order by ConsNumero, ConsExSeq")
            .arg(centavos(QStringLiteral("ConsExValorEmpresa")), centavos(QStringLiteral("ConsExDescEmpresa")),
                 centavos(QStringLiteral("ConsExSubTotalEmpresa"))),
        QStringLiteral(" "), db());
    // Only the "F" table re-prices: with "A" every exam row keeps its seeded value, discount and
    // authorisation. With "F" just exam type 1 rows of company 10 inside March change, 101/1 and
    // 102/1, while 101/2 (type 2), 103 (01/04 at 00:00) and 104 (company 11) keep their values.
    if (forma == QLatin1String("F"))
        // the company's rows of that type in the period, the closed one too: new price,
        // no discount, no authorisation
        QCOMPARE(linhas, QStringLiteral("101/1:6240:0:6240:-1:N 101/2:3000:300:2700:8:S 102/1:6240:0:6240:-1:N "
                                        "103/1:5000:500:4500:8:S 104/1:5000:500:4500:8:S "));
    else
        QCOMPARE(linhas, QStringLiteral("101/1:5000:500:4500:8:S 101/2:3000:300:2700:8:S 102/1:5000:1000:4000:8:S "
                                        "103/1:5000:500:4500:8:S 104/1:5000:500:4500:8:S "));
    // the doctor's columns are not the company table's business
    QCOMPARE(valor(QStringLiteral("select count(*) from ConsultasExames where %1 <> 2000").arg(centavos(QStringLiteral("ConsExValorMedico")))),
             QStringLiteral("0"));
}

void TstTabelasPreco::reprecificacaoMedico()
{
    QVERIFY(t.tabelaMedico(QStringLiteral("1|5|2026-03-01|2026-03-31|20|5")));
    QVERIFY(t.precoMedico(1, 1, QStringLiteral("20.00"), 10, QStringLiteral("150.00")));
    QVERIFY(t.atendimento(201, 10, 5, QStringLiteral("2026-03-05 08:00:00"), 4));
    // The seeded doctor package column is 150.00 on every row.
    QVERIFY(t.exame(201, 1, 1, 5, QStringLiteral("50"), QStringLiteral("0"), QStringLiteral("20.00"), QStringLiteral("2.00"),
                    QStringLiteral("150.00")));
    // another doctor performed this one, in the same attendance
    QVERIFY(t.exame(201, 2, 1, 6, QStringLiteral("50"), QStringLiteral("0"), QStringLiteral("20.00"), QStringLiteral("2.00"),
                    QStringLiteral("150.00")));
    QVERIFY(t.atendimento(202, 11, 5, QStringLiteral("2026-04-01 10:00:00")));
    QVERIFY(t.exame(202, 1, 1, 5, QStringLiteral("50"), QStringLiteral("0"), QStringLiteral("20.00"), QStringLiteral("2.00"),
                    QStringLiteral("150.00")));
    auto *f = abre<TFormTabelaPrecoMedicos>();
    QVERIFY(mostraPrecos(f, 1));
    RegistroEditavel *p = f->PaginaExames()->Registro();
    QVERIFY(p->Lista()->Localiza(QStringLiteral("TECodigo"), 1));
    QVERIFY(p->Alterar());
    p->DefineValor(QStringLiteral("TPMEValor"), QStringLiteral("25.50"));
    p->DefineValor(QStringLiteral("TPMEPacoteValor"), QStringLiteral("180.00"));
    // Only row 201/1, doctor 5 inside the table's period, gets the new 25.50 with no discount.
    // 201/2 (doctor 6) and 202 (01/04) keep 20.00 less 2.00. The package column stays at 150.00 on
    // every row, the changed one included, though the table's package became 180.00.
    QVERIFY(p->Gravar());
    QCOMPARE(RetornaSqlLista(QStringLiteral("select ConsNumero || '/' || ConsExSeq || ':' || %1 || ':' || %2 || ':' || %3 "
                                            "|| ':' || %4 from ConsultasExames order by ConsNumero, ConsExSeq")
                                 .arg(centavos(QStringLiteral("ConsExValorMedico")), centavos(QStringLiteral("ConsExDescMedico")),
                                      centavos(QStringLiteral("ConsExSubTotalMedico")),
                                      centavos(QStringLiteral("ConsExValorPctMedico"))),
                             QStringLiteral(" "), db()),
             QStringLiteral("201/1:2550:0:2550:15000 201/2:2000:200:1800:15000 202/1:2000:200:1800:15000 "));
}

void TstTabelasPreco::reprecificacaoFalhaDesfazPreco()
{
    // the re-pricing is part of the price's save: when it fails, the price stays as it was
    QVERIFY(t.tabelaEmpresa(QStringLiteral("1|10|2026-03-01|2026-03-31|F|25|10")));
    QVERIFY(t.precoEmpresa(1, 1, QStringLiteral("50.00")));
    auto *f = abre<TFormTabelaPrecoEmpresas>();
    QVERIFY(mostraPrecos(f, 1));
    // Without the exam rows' table, the re-pricing inside the price's save cannot run.
    QVERIFY(ExecutaSql(QStringLiteral("drop table ConsultasExames"), db()));
    RegistroEditavel *p = f->PaginaExames()->Registro();
    QVERIFY(p->Alterar());
    p->DefineValor(QStringLiteral("TPEEValor"), QStringLiteral("80.00"));
    QVERIFY(!p->Gravar());
    // The failed save leaves the row in edit, so it can be saved again or discarded.
    QCOMPARE(p->EstadoEdicao(), int(RegistroEditavel::Editando));
    QCOMPARE(valor(QStringLiteral("select %1 from TabPrecoEmpresaExames").arg(centavos(QStringLiteral("TPEEValor")))),
             QStringLiteral("5000"));
    // The failure is logged exactly once, and the user sees the common SQL error text.
    QCOMPARE(valor(QStringLiteral("select count(*) from LogErroSistema")), QStringLiteral("1"));
    QCOMPARE(t.msg->Textos().last(), MensagemErroSql());
    QVERIFY(p->Descartar());
}

void TstTabelasPreco::exclusaoTudoOuNada()
{
    QVERIFY(t.tabelaEmpresa(QStringLiteral("1|10|2026-03-01|2026-03-31|F|25|10")));
    QVERIFY(t.tabelaEmpresa(QStringLiteral("2|10|2026-05-01|2026-05-31|F|25|10")));
    for (int tabela : {1, 2})
        for (int exame : {1, 2})
            QVERIFY(t.precoEmpresa(tabela, exame, QStringLiteral("10.00")));
    // the header of table 1 cannot go: its prices must stay too
    const bool pg = BancoTeste::MotorEmTeste() == Motor::PostgreSQL;
    // The trigger refuses only the deletion of table 1's header, in each engine's own syntax, so
    // any price already deleted for it must come back.
    QVERIFY(ExecutaSql(pg ? QStringList{QStringLiteral("create function recusa_exclusao() returns trigger language plpgsql as "
                                                       "$$ begin if old.TPECod = 1 then raise exception 'recusada'; end if; "
                                                       "return old; end $$"),
                                        QStringLiteral("create trigger tr_recusa before delete on TabPrecoEmpresa for each row "
                                                       "execute function recusa_exclusao()")}
                          : QStringList{QStringLiteral("create trigger tr_recusa before delete on TabPrecoEmpresa "
                                                       "when old.TPECod = 1 begin select raise(abort, 'recusada'); end")},
                       db()));
    auto *f = abre<TFormTabelaPrecoEmpresas>();
    RegistroEditavel *r = f->Registro();
    QVERIFY(r->Lista()->Localiza(QStringLiteral("TPECod"), 1));
    // Responde(true) answers yes to the deletion's confirmation question.
    t.msg->Responde(true);
    QVERIFY(!r->Excluir());
    // Both prices of table 1 remain and both headers remain, so nothing of the refused deletion
    // was kept.
    QCOMPARE(valor(QStringLiteral("select count(*) from TabPrecoEmpresaExames where TPECod = 1")), QStringLiteral("2"));
    QCOMPARE(valor(QStringLiteral("select count(*) from TabPrecoEmpresa")), QStringLiteral("2"));
    QVERIFY(r->Lista()->Localiza(QStringLiteral("TPECod"), 2));
    t.msg->Responde(true);
    // Table 2 goes with its prices.
    QVERIFY(r->Excluir());
    QCOMPARE(valor(QStringLiteral("select count(*) from TabPrecoEmpresaExames where TPECod = 2")), QStringLiteral("0"));
    QCOMPARE(valor(QStringLiteral("select count(*) from TabPrecoEmpresa where TPECod = 2")), QStringLiteral("0"));
    // The deletion asked for the "E" right on the company price-table register.
    QVERIFY(t.direitos->pedidos.contains(QStringLiteral("Cadastro: Tabela de preços Empresa|E")));
}

void TstTabelasPreco::exclusaoComExamesNoPeriodo()
{
    QVERIFY(t.tabelaMedico(QStringLiteral("1|5|2026-03-01|2026-03-31|20|5")));
    QVERIFY(t.precoMedico(1, 1, QStringLiteral("20.00"), 10, QStringLiteral("150.00")));
    // an exam attendance of any company and doctor on the last day blocks the deletion
    QVERIFY(t.atendimento(301, 11, 6, QStringLiteral("2026-03-31 23:30:00")));
    auto *f = abre<TFormTabelaPrecoMedicos>();
    RegistroEditavel *r = f->Registro();
    QVERIFY(r->Lista()->Localiza(QStringLiteral("TPMCod"), 1));
    // The attendance at 23:30 on the last day, for another company and doctor, blocks the deletion
    // before anything is removed.
    QVERIFY(!r->Excluir());
    QCOMPARE(t.msg->Textos().last(), QStringLiteral("Já existem exames neste período de vigência! Exclusão não permitida."));
    QCOMPARE(valor(QStringLiteral("select count(*) from TabPrecoMedicoExames")), QStringLiteral("1"));
    // Moving the attendance to 01/04 at 00:00, one second past the period's end, lets the deletion
    // go through.
    QVERIFY(ExecutaSql(QStringLiteral("update Consultas set ConsData = '2026-04-01 00:00:00'"), db()));
    t.msg->Responde(true);
    QVERIFY(r->Excluir());
    QCOMPARE(valor(QStringLiteral("select count(*) from TabPrecoMedicoExames")), QStringLiteral("0"));
}

void TstTabelasPreco::leituraFalhaInterrompe()
{
    // the prices cannot be read: neither the copy nor the print goes on with nothing
    QVERIFY(t.tabelaEmpresa(QStringLiteral("1|10|2026-03-01|2026-03-31|F|25|10")));
    QVERIFY(t.precoEmpresa(1, 1, QStringLiteral("50.00")));
    QVERIFY(ExecutaSql(QStringLiteral("drop table TabPrecoEmpresaExames"), db()));
    // The copy is asked with no price changes, on the default period from 01/04/2026.
    const auto copia = TabelasPreco::Repete(db(), PerfilTabelaPreco::Empresa(), 1,
                                            TabelasPreco::PeriodoPadrao(QDate(2026, 4, 1)), {}, {});
    QVERIFY(!copia);
    // A failed copy leaves no new table header behind.
    QCOMPARE(valor(QStringLiteral("select count(*) from TabPrecoEmpresa")), QStringLiteral("1"));
    QVERIFY(!TabelasPreco::MontaRelatorio(db(), PerfilTabelaPreco::Empresa(), 1));
    // The failed copy and the failed print each log once and show the SQL error message once.
    QCOMPARE(valor(QStringLiteral("select count(*) from LogErroSistema")), QStringLiteral("2"));
    QCOMPARE(t.msg->Textos(), (QStringList{MensagemErroSql(), MensagemErroSql()}));
}

void TstTabelasPreco::impressao()
{
    // The printed text is read with pdftotext; without it the test is skipped, not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QVERIFY(t.tabelaEmpresa(QStringLiteral("1|10|2026-03-01|2026-03-31|F|25|10")));
    QVERIFY(t.precoEmpresa(1, 1, QStringLiteral("55.55")));
    QVERIFY(t.precoEmpresa(1, 2, QStringLiteral("1234.50")));
    QVERIFY(t.tabelaMedico(QStringLiteral("2|5|2026-03-01|2026-03-31|20|5")));
    QVERIFY(t.precoMedico(2, 3, QStringLiteral("42.00"), 12, QStringLiteral("300.00")));
    QTemporaryDir pasta;
    const auto empresa = TabelasPreco::MontaRelatorio(db(), PerfilTabelaPreco::Empresa(), 1);
    QVERIFY(empresa);
    const QString texto = pdfTexto(*empresa, pasta);
    // The print shows Brazilian money without the symbol, so 1234.50 appears as "1.234,50".
    for (const QString &s : {QStringLiteral("TABELA DE PREÇOS - EMPRESA"), QStringLiteral("Empresa: ACME INDUSTRIA LTDA"),
                             QStringLiteral("Início 01/03/2026"), QStringLiteral("Fim vigência 31/03/2026"),
                             QStringLiteral("Forma de cobrança: Por fechamento"), QStringLiteral("Dia do fechamento: 25"),
                             QStringLiteral("Dia do vencimento: 10"), QStringLiteral("AUDIOMETRIA"), QStringLiteral("55,55"),
                             QStringLiteral("HEMOGRAMA COMPLETO"), QStringLiteral("1.234,50"), QStringLiteral("Página : 1")})
        QVERIFY2(texto.contains(s), qPrintable(s + QStringLiteral(" in:\n") + texto));
    const auto medico = TabelasPreco::MontaRelatorio(db(), PerfilTabelaPreco::Medico(), 2);
    QVERIFY(medico);
    const QString textoMedico = pdfTexto(*medico, pasta);
    for (const QString &s : {QStringLiteral("TABELA DE PREÇOS - MÉDICO"), QStringLiteral("Médico : DR. CARLOS"),
                             QStringLiteral("Pacote - Qtde."), QStringLiteral("RAIO X DE TORAX"), QStringLiteral("42,00"),
                             QStringLiteral("300,00"), QStringLiteral("Dia do fechamento: 20")})
        QVERIFY2(textoMedico.contains(s), qPrintable(s + QStringLiteral(" in:\n") + textoMedico));
    // an "Avulso" table prints no days
    QVERIFY(ExecutaSql(QStringLiteral("update TabPrecoEmpresa set TPEFormaCobranca = 'A'"), db()));
    // The report is built again after the update, so it reads the "A" billing type.
    const QString avulso = pdfTexto(*TabelasPreco::MontaRelatorio(db(), PerfilTabelaPreco::Empresa(), 1), pasta);
    QVERIFY(avulso.contains(QStringLiteral("Forma de cobrança: Avulso")));
    QVERIFY(!avulso.contains(QStringLiteral("Dia do fechamento")));
    // the screen's button opens the preview
    auto *f = abre<TFormTabelaPrecoEmpresas>();
    QVERIFY(mostraPrecos(f, 1));
    QVERIFY(f->BotaoImprimir()->isEnabled());
    // The preview opens as a top-level window, found here by scanning them and added to telas so
    // cleanup deletes it.
    QVERIFY(f->Imprimir());
    TFormVisualizacao *v = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<TFormVisualizacao *>(w))
            v = p;
    QVERIFY(v);
    telas << v;
    // The preview's first page holds the price 55,55.
    QVERIFY(v->Paginas().value(0).Textos().contains(QStringLiteral("55,55")));
}

// A value typed in a cell of the price grid is saved as an edit of that row: through
// the row's checks (a negative value refused, the row left in edit) and its re-pricing.
void TstTabelasPreco::valorDigitadoNaGrade_data()
{
    QTest::addColumn<bool>("medico");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("gravado");   // the column in cents (units for the package's quantity)
    QTest::addColumn<QString>("recusa");    // told for a negative value
    // "1.234,5" reads as 1234.50, stored as 123450 hundredths.
    QTest::newRow("empresa, valor") << false << "TPEEValor" << "1.234,5" << "123450" << "Informe o valor corretamente !";
    QTest::newRow("médico, valor unitário") << true << "TPMEValor" << "22,4" << "2240"
                                            << "Informe o campo Valor Normal corretamente !";
    QTest::newRow("médico, pacote") << true << "TPMEPacoteQtde" << "12" << "12"
                                    << "Informe o campo Pacote - Qtde. Normal corretamente !";
    QTest::newRow("médico, total do pacote") << true << "TPMEPacoteValor" << "175" << "17500"
                                             << "Informe o campo Pacote - Valor corretamente !";
}

void TstTabelasPreco::valorDigitadoNaGrade()
{
    QFETCH(bool, medico);
    QFETCH(QString, coluna);
    QFETCH(QString, texto);
    QFETCH(QString, gravado);
    QFETCH(QString, recusa);
    if (medico) {
        QVERIFY(t.tabelaMedico(QStringLiteral("1|5|2026-03-01|2026-03-31|20|5")));
        QVERIFY(t.precoMedico(1, 1, QStringLiteral("20.00"), 10, QStringLiteral("150.00")));
        QVERIFY(t.precoMedico(1, 2, QStringLiteral("30.00"), 10, QStringLiteral("250.00")));
    } else {
        QVERIFY(t.tabelaEmpresa(QStringLiteral("1|10|2026-03-01|2026-03-31|F|25|10")));
        QVERIFY(t.precoEmpresa(1, 1, QStringLiteral("50.00")));
        QVERIFY(t.precoEmpresa(1, 2, QStringLiteral("30.00")));
    }
    // Both screens are handled through their common base, which gives the profile with the price
    // table's name and key column.
    TFormTabelaPreco *f = medico ? static_cast<TFormTabelaPreco *>(abre<TFormTabelaPrecoMedicos>())
                                 : static_cast<TFormTabelaPreco *>(abre<TFormTabelaPrecoEmpresas>());
    // The cell editor is driven with real key clicks, so the window is made active first and the
    // test stops if it never becomes active.
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    QVERIFY(mostraPrecos(f, 1));
    PaginaFilha *pagina = f->PaginaExames();
    RegistroEditavel *p = pagina->Registro();
    GradeRegistros *grade = pagina->Grade();
    const QString tabela = f->Perfil().tabelaExames, chave = f->Perfil().chave;
    auto digita = [&](int exame, const QString &t) {
        if (!p->Lista()->Localiza(QStringLiteral("TECodigo"), exame))
            return false;
        // The cell is taken on the listing's current row, at the grid section that shows the
        // tested column.
        const QModelIndex celula = grade->model()->index(p->Lista()->Linha(), grade->SecaoDaColuna(coluna));
        grade->setCurrentIndex(celula);
        // Runs pending deletions so an editor closed earlier is gone and findChild finds only the
        // new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        grade->edit(celula);
        auto *editor = grade->viewport()->findChild<QLineEdit *>();
        if (!editor)
            return false;
        editor->selectAll();
        QTest::keyClicks(editor, t);
        // Return commits the editor; the commit and the row's save then run later, hence the wait
        // below.
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(100);   // the commit and the save are queued
        return true;
    };
    auto lido = [&](int exame) {
        // Reads the column in hundredths, so a quantity of 12 reads as 1200, which is why the
        // check below adds "00" for the package quantity.
        return valor(QStringLiteral("select cast(round(%1 * 100) as integer) from %2 where %3 = 1 and TECodigo = %4")
                         .arg(coluna, tabela, chave, QString::number(exame)));
    };
    // Row 2's value is kept so the checks can show that typing in row 1 left it unchanged.
    const QString outro = lido(2);
    QVERIFY(digita(1, texto));
    QCOMPARE(t.msg->Textos(), QStringList());
    QCOMPARE(p->EstadoEdicao(), int(RegistroEditavel::Navegando));
    QCOMPARE(lido(1), coluna == QLatin1String("TPMEPacoteQtde") ? gravado + QStringLiteral("00") : gravado);
    QCOMPARE(lido(2), outro);   // the other row is untouched
    // Exactly one price row has an updating user: the typed value was saved as an edit of that row
    // alone.
    QCOMPARE(valor(QStringLiteral("select count(*) from %1 where Usu_Update is not null").arg(tabela)), QStringLiteral("1"));
    // a negative value is refused by the row's own check and the row stays in edit
    QVERIFY(digita(2, QStringLiteral("-5")));
    QCOMPARE(t.msg->Textos(), QStringList{recusa});
    QCOMPARE(p->EstadoEdicao(), int(RegistroEditavel::Editando));
    QCOMPARE(lido(2), outro);
    QVERIFY(p->Descartar());
    // while the table itself is edited the grid takes no typing
    QVERIFY(f->Registro()->Alterar());
    // With the table header in edit, the check below accepts either no cell editor or a hidden
    // one.
    const QModelIndex celula = grade->model()->index(0, grade->SecaoDaColuna(coluna));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    grade->edit(celula);
    QVERIFY(!grade->viewport()->findChild<QLineEdit *>() || !grade->viewport()->findChild<QLineEdit *>()->isVisible());
    QVERIFY(f->Registro()->Descartar());
}

// Builds a full QApplication, since these tests create and show widgets.
QTEST_MAIN(TstTabelasPreco)
#include "tst_tabelaspreco.moc"
