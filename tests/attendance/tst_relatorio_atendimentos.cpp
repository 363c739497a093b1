/*
 * Tests the attendance report against a fixture database that AtendimentosTeste prepares in init
 * and closes in cleanup. The filter tests fill a FiltroAtendimentos and turn it into SQL with
 * bound values through MontaConsultaAtendimentos. They run that SQL with ConsultaRelatorio and lay
 * the rows out with MontaRelatorioAtendimentos and DiagramaRelatorio. The screen tests drive
 * TFormRelConsultas through its named child widgets and check what the fixture's messenger
 * recorded. The last test exports the report and reads the PDF back with pdftotext and pdfinfo,
 * and is skipped when pdftotext is missing.
 */
#include "AtendimentosTeste.h"
#include "CampoBusca.h"
#include "ConjuntoRegistros.h"
#include "PainelPesquisa.h"
#include "RoteiroModal.h"
#include "TFormSel.h"
#include "ExportaRelatorio.h"
#include "RelatorioAtendimentos.h"
#include "TFormRelConsultas.h"
#include "TFormVisualizacao.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// The attendance report on both engines: the rows each filter selects and their order,
// the filter line, the code boxes that take whole numbers only, and the report as the
// person gets it (a PDF in A4 landscape holding every band).
class TstRelatorioAtendimentos : public QObject
{
    Q_OBJECT
private:
    // The fixture holds the database and the messenger; it is prepared anew in init and ended in
    // cleanup.
    AtendimentosTeste f;
    QSqlDatabase db() { return f.db(); }
    // The attendance numbers of the rows read, in the order they were returned.
    static QList<int> numeros(const QList<QSqlRecord> &linhas);
    // Exports r as a PDF to arquivo and returns the text extracted from it, or an empty string
    // when the export fails.
    static QString textoDoPdf(const Relatorio &r, const QString &arquivo);

private slots:
    void init();
    void cleanup();
    void filtros_data();
    void filtros();
    void filtrosDaTela();
    void periodo();
    void caixasDeCodigo_data();
    void caixasDeCodigo();
    void selecaoDoMedico();
    void pdf();
};

void TstRelatorioAtendimentos::init() { QVERIFY(f.prepara()); }

void TstRelatorioAtendimentos::cleanup() { f.encerra(); }

QList<int> TstRelatorioAtendimentos::numeros(const QList<QSqlRecord> &linhas)
{
    QList<int> n;
    for (const QSqlRecord &l : linhas)
        n << l.value(QStringLiteral("ConsNumero")).toInt();
    return n;
}

void TstRelatorioAtendimentos::filtros_data()
{
    QTest::addColumn<QStringList>("caixas");   // start, end, doctor, patient, company
    QTest::addColumn<int>("tipo");             // TipoAtendimento
    QTest::addColumn<int>("ordem");            // OrdemAtendimentos
    QTest::addColumn<QString>("filtro");       // after "Filtrado por: "; empty: not compared
    QTest::addColumn<QList<int>>("esperados"); // attendance numbers, in the printed order
    // Enums are carried as ints in the data table and cast back in filtros.
    const int ambos = int(TipoAtendimento::Ambos), data = int(OrdemAtendimentos::Data);
    // Five empty boxes: no period, no doctor, no patient and no company.
    const QStringList vazias{"", "", "", "", ""};
    QTest::newRow("tudo, por data e empresa") << vazias << ambos << data
                                              << "Tipo de atendimento: Consultas e Exames; " << QList<int>{1, 2, 7, 3, 4, 5, 6};
    // Both ends count. The whole of March leaves out 1 and 6, which fall outside it.
    QTest::newRow("o período inteiro, com as duas bordas")
        << QStringList{"01/03/2026", "31/03/2026", "", "", ""} << ambos << data
        << "Data início >= 01/03/2026; Data Fim <= 31/03/2026; Tipo de atendimento: Consultas e Exames; "
        << QList<int>{2, 7, 3, 4, 5};
    // A blank date mask counts as no date, so only the start applies and only 1 drops out.
    QTest::newRow("só o início") << QStringList{"01/03/2026", "  /  /    ", "", "", ""} << ambos << data
                                 << "Data início >= 01/03/2026; Tipo de atendimento: Consultas e Exames; "
                                 << QList<int>{2, 7, 3, 4, 5, 6};
    // The end date includes its whole day up to the last second, and "//" as the start counts as
    // empty; only 6 drops out.
    QTest::newRow("só o fim, até o último segundo do dia") << QStringList{"//", "31/03/2026", "", "", ""} << ambos << data
                                                           << "" << QList<int>{1, 2, 7, 3, 4, 5};
    QTest::newRow("consultas") << vazias << int(TipoAtendimento::Consulta) << data
                               << "Tipo de atendimento: Consultas; " << QList<int>{1, 2, 3, 5};
    QTest::newRow("exames") << vazias << int(TipoAtendimento::Exame) << data << "Tipo de atendimento: Exames; "
                            << QList<int>{7, 4, 6};
    // Doctor 31 matches both the doctor of consultation 5 and the requesting doctor of exam 7.
    QTest::newRow("médico da consulta e solicitante do exame") << QStringList{"", "", "31", "", ""} << ambos << data
                                                               << "Tipo de atendimento: Consultas e Exames; Médico: LÚCIA MELO; "
                                                               << QList<int>{7, 5};
    QTest::newRow("outro médico") << QStringList{"", "", "30", "", ""} << ambos << data << "" << QList<int>{1, 2, 3, 6};
    QTest::newRow("paciente") << QStringList{"", "", "", "22", ""} << ambos << data
                              << "Tipo de atendimento: Consultas e Exames; Paciente: CARLA DIAS; " << QList<int>{4, 5};
    QTest::newRow("empresa") << QStringList{"", "", "", "", "11"} << ambos << data
                             << "Tipo de atendimento: Consultas e Exames; Empresa: BANCO NORTE S/A; " << QList<int>{2, 3, 6};
    QTest::newRow("ordem por empresa") << vazias << ambos << int(OrdemAtendimentos::Empresa) << ""
                                       << QList<int>{1, 7, 4, 5, 2, 3, 6};
    QTest::newRow("ordem por paciente") << vazias << ambos << int(OrdemAtendimentos::Paciente) << ""
                                        << QList<int>{1, 7, 2, 3, 6, 4, 5};
    QTest::newRow("tudo junto") << QStringList{"01/03/2026", "31/03/2026", "31", "", "10"} << int(TipoAtendimento::Exame)
                                << data
                                << "Data início >= 01/03/2026; Data Fim <= 31/03/2026; Tipo de atendimento: Exames; "
                                   "Médico: LÚCIA MELO; Empresa: AURORA; "
                                << QList<int>{7};
    // A code that is not a number matches nothing, and it stays out of the SQL text like every
    // typed value.
    QTest::newRow("código que não é número") << QStringList{"", "", "30 or 1=1", "", ""} << ambos << data << ""
                                             << QList<int>{};
    // A period with no attendances: the query returns false and reports that nothing was found.
    QTest::newRow("período sem atendimentos") << QStringList{"01/01/2026", "31/01/2026", "", "", ""} << ambos << data << ""
                                              << QList<int>{};
}

void TstRelatorioAtendimentos::filtros()
{
    QFETCH(QStringList, caixas);
    QFETCH(int, tipo);
    QFETCH(int, ordem);
    QFETCH(QString, filtro);
    QFETCH(QList<int>, esperados);
    // The names the screen would show next to each code; codes not listed give an empty name.
    const QHash<QString, QString> nomes{{"30", "DR. PAULO"},       {"31", "LÚCIA MELO"},       {"22", "CARLA DIAS"},
                                        {"10", "AURORA"},          {"11", "BANCO NORTE S/A"}};
    FiltroAtendimentos fa;
    fa.inicio = caixas[0];
    fa.fim = caixas[1];
    fa.medico = caixas[2];
    fa.nomeMedico = nomes.value(caixas[2]);
    fa.paciente = caixas[3];
    fa.nomePaciente = nomes.value(caixas[3]);
    fa.empresa = caixas[4];
    fa.nomeEmpresa = nomes.value(caixas[4]);
    fa.tipo = TipoAtendimento(tipo);
    fa.ordem = OrdemAtendimentos(ordem);
    const ConsultaAtendimentos c = MontaConsultaAtendimentos(fa);
    // The filter line is compared only when the row supplies one.
    if (!filtro.isEmpty())
        QCOMPARE(c.filtro, QStringLiteral("Filtrado por: ") + filtro);
    // what was typed is bound, never part of the text
    for (const QString &caixa : caixas)
        if (!caixa.trimmed().isEmpty() && caixa.trimmed() != QLatin1String("//"))
            QVERIFY2(!c.sql.contains(caixa), qPrintable(caixa));
    QList<QSqlRecord> linhas;
    // ConsultaRelatorio returns true exactly when rows came back in these cases.
    QCOMPARE(ConsultaRelatorio(c.sql, c.valores, QStringLiteral("Relatório de atendimentos"), linhas, db()),
             !esperados.isEmpty());
    QCOMPARE(numeros(linhas), esperados);
    // The only message allowed is the empty-result notice, and only when nothing matched.
    QCOMPARE(f.msg->Textos(),
             esperados.isEmpty() ? QStringList{QStringLiteral("Nenhuma informação localizada.")} : QStringList());
    if (esperados.isEmpty())
        return;
    // each row read as the report prints it
    const QList<PaginaRelatorio> paginas = DiagramaRelatorio(MontaRelatorioAtendimentos(linhas, c.filtro));
    QStringList t;
    for (const PaginaRelatorio &p : paginas)
        t << p.Textos();
    QVERIFY(t.contains(c.filtro));
    // The total line counts the rows printed.
    QVERIFY(t.contains(QStringLiteral("TOTAL DE ATENDIMENTOS : %1").arg(esperados.size())));
    if (esperados.contains(7)) {
        // Row 7's eight consecutive texts are date, type, number, doctor, patient, company,
        // registration and the exams, each exam followed by ";".
        const qsizetype i = t.indexOf(QStringLiteral("10/03/2026 09:30"));
        QCOMPARE(t.mid(i, 8), (QStringList{"10/03/2026 09:30", "EXAME", "7", "LÚCIA MELO", "ANA SOUZA", "AURORA", "A-20",
                                           "AUDIOMETRIA; HEMOGRAMA COMPLETO; ELETROCARDIOGRAMA EM REPOUSO COM LAUDO;"}));
    }
    if (esperados.contains(4))   // no requesting doctor: an empty doctor
        QVERIFY(t.contains(QStringLiteral("ACUIDADE VISUAL;")));
    // No query in any row logged an error, not even for the code that is not a number.
    QCOMPARE(RetornaSql(QStringLiteral("select count(*) from LogErroSistema"), db()).trimmed(), QStringLiteral("0"));
}

// The screen hands what its boxes and choices show to the query.
void TstRelatorioAtendimentos::filtrosDaTela()
{
    // The screen opens with both types and the date order chosen.
    TFormRelConsultas tela(nullptr, db());
    QCOMPARE(tela.windowTitle(), QStringLiteral("Relatório de atendimentos"));
    QVERIFY(tela.findChild<QRadioButton *>(QStringLiteral("rbAmbos"))->isChecked());
    QVERIFY(tela.findChild<QRadioButton *>(QStringLiteral("rbData"))->isChecked());
    // Setting the code fills the patient's name without leaving the box.
    tela.findChild<QLineEdit *>(QStringLiteral("edPaciente"))->setText(QStringLiteral("22"));
    tela.findChild<QLineEdit *>(QStringLiteral("edDataFim"))->setText(QStringLiteral("31/03/2026"));
    tela.findChild<QRadioButton *>(QStringLiteral("rbConsulta"))->setChecked(true);
    tela.findChild<QRadioButton *>(QStringLiteral("rbPaciente"))->setChecked(true);
    QCOMPARE(tela.findChild<QLabel *>(QStringLiteral("lbNomePaciente"))->text(), QStringLiteral("CARLA DIAS"));
    Relatorio r;
    // PreparaDados reads the boxes, runs the query and fills r. Only consultation 5 belongs to
    // patient 22 and falls on or before 31/03.
    QVERIFY(tela.PreparaDados(r));
    QCOMPARE(r.filtros, QStringList{QStringLiteral("Filtrado por: Data Fim <= 31/03/2026; Tipo de atendimento: Consultas; "
                                                   "Paciente: CARLA DIAS; ")});
    QCOMPARE(r.grupos.size(), 1);
    QCOMPARE(r.grupos[0].detalhes.size(), 1);
    // Cell 0 is the date; cells 1 and 2 are the type and the number.
    QCOMPARE(r.grupos[0].detalhes[0].celulas.mid(1, 2), (QStringList{"CONSULTA", "5"}));
    QCOMPARE(r.orientacao, QPageLayout::Landscape);
    QCOMPARE(r.cabecalho, QStringLiteral("CLÍNICA SÃO LUCAS"));
}

// Leaving a date box checks the period, with its messages; "&Visualizar" with a wrong
// period stops without a word, and with a right one opens the preview.
void TstRelatorioAtendimentos::periodo()
{
    TFormRelConsultas tela(nullptr, db());
    auto *inicio = tela.findChild<QLineEdit *>(QStringLiteral("edDataInicio"));
    auto *fim = tela.findChild<QLineEdit *>(QStringLiteral("edDataFim"));
    inicio->setText(QStringLiteral("10/03/2026"));
    fim->setText(QStringLiteral("01/03/2026"));
    // An end date before the start is refused with a single message.
    QVERIFY(!tela.ConferePeriodo(fim));
    QCOMPARE(f.msg->Textos().size(), 1);
    QVERIFY(f.msg->Textos().constFirst().startsWith(QStringLiteral("Período incorreto.")));
    // Clearing the messenger keeps each step's messages apart.
    f.msg->Limpa();
    // Counts the visible previews of this report by their window title.
    auto previas = [] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += w->isVisible() && w->windowTitle() == QStringLiteral("Visualizar - Relatório de atendimentos");
        return n;
    };
    // While the period is still wrong, Visualizar stops quietly and opens nothing.
    tela.Visualizar();
    QCOMPARE(f.msg->Textos(), QStringList());
    QCOMPARE(previas(), 0);
    // 31/02 is no date, so the start box is refused with its own message.
    inicio->setText(QStringLiteral("31/02/2026"));
    QVERIFY(!tela.ConferePeriodo(inicio));
    QCOMPARE(f.msg->Textos(), QStringList{QStringLiteral("Informe a data inicial corretamente.")});
    f.msg->Limpa();
    inicio->setText(QStringLiteral("01/03/2026"));
    fim->setText(QStringLiteral("31/03/2026"));
    QVERIFY(tela.ConferePeriodo(fim));
    tela.Visualizar();
    QCOMPARE(f.msg->Textos(), QStringList());
    QCOMPARE(previas(), 1);
    // seen again, the earlier preview gives way to the new one
    tela.Visualizar();
    // QTRY_COMPARE lets events run until the earlier preview is gone and exactly one remains.
    QTRY_COMPARE(previas(), 1);
    // Closing by the report's title leaves no preview for the next test.
    FechaVisualizacoes(tela.windowTitle());
    QTRY_COMPARE(previas(), 0);
}

void TstRelatorioAtendimentos::caixasDeCodigo_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("colado");
    QTest::addColumn<QString>("fica");       // the box's text after the paste
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("mensagem");   // told as the box is left
    // Doctor 30 shows his trade name; 31 has none, so the registered name is shown.
    QTest::newRow("médico pelo nome fantasia") << "Medico" << "30" << "30" << "DR. PAULO" << "";
    QTest::newRow("médico sem nome fantasia") << "Medico" << "31" << "31" << "LÚCIA MELO" << "";
    // Supplier 32 is no doctor. The code stays while typed, then is refused and cleared when the
    // box is left.
    QTest::newRow("fornecedor que não é médico") << "Medico" << "32" << "32" << "" << "Médico não cadastrado!";
    // A paste that is not a whole, unsigned number is rejected entirely, leaving the box empty.
    QTest::newRow("texto colado no médico") << "Medico" << "30 or 1=1" << "" << "" << "";
    QTest::newRow("número negativo colado") << "Medico" << "-30" << "" << "" << "";
    QTest::newRow("paciente") << "Paciente" << "20" << "20" << "ANA SOUZA" << "";
    // A company's code in the patient box, or a patient's code in the company box, is refused with
    // that box's message.
    QTest::newRow("código de empresa no paciente") << "Paciente" << "10" << "10" << "" << "Paciente não cadastrado!";
    QTest::newRow("texto colado no paciente") << "Paciente" << "20'; delete from Consultas; --" << "" << "" << "";
    QTest::newRow("empresa com nome fantasia em branco") << "Empresa" << "11" << "11" << "BANCO NORTE S/A" << "";
    QTest::newRow("código de paciente na empresa") << "Empresa" << "21" << "21" << "" << "Empresa não cadastrada!";
    // Decimals and spaces around the number are rejected as well.
    QTest::newRow("decimal colado na empresa") << "Empresa" << "10,5" << "" << "" << "";
    QTest::newRow("espaços colados na empresa") << "Empresa" << " 10 " << "" << "" << "";
}

void TstRelatorioAtendimentos::caixasDeCodigo()
{
    QFETCH(QString, caixa);
    QFETCH(QString, colado);
    QFETCH(QString, fica);
    QFETCH(QString, nome);
    QFETCH(QString, mensagem);
    TFormRelConsultas tela(nullptr, db());
    auto *e = tela.findChild<QLineEdit *>(QStringLiteral("ed") + caixa);
    QVERIFY(e);
    // letters, signs and separators typed are refused
    QTest::keyClicks(e, QStringLiteral("ab-,.x"));
    QCOMPARE(e->text(), QString());
    // Pasting goes through the same check as typing.
    QApplication::clipboard()->setText(colado);
    QTest::keySequence(e, QKeySequence::Paste);
    QCOMPARE(e->text(), fica);
    CampoBusca *campo = caixa == QLatin1String("Medico")     ? tela.CampoMedico()
                        : caixa == QLatin1String("Paciente") ? tela.CampoPaciente()
                                                             : tela.CampoEmpresa();
    // a code that names nobody of the kind is refused as the box is left, and emptied
    if (mensagem.isEmpty()) {
        QVERIFY(campo->Confere());
        QCOMPARE(e->text(), fica);
    } else {
        QVERIFY(!campo->Confere());
        QCOMPARE(e->text(), QString());
    }
    // An accepted code shows its name; a refused or rejected one leaves the label empty.
    QCOMPARE(tela.findChild<QLabel *>(QStringLiteral("lbNome") + caixa)->text(), nome);
    QCOMPARE(f.msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    // The fixture's 8 attendances are still there whatever was pasted, and nothing was logged.
    QCOMPARE(RetornaSql(QStringLiteral("select count(*) from Consultas"), db()).trimmed(), QStringLiteral("8"));
    QCOMPARE(RetornaSql(QStringLiteral("select count(*) from LogErroSistema"), db()).trimmed(), QStringLiteral("0"));
}

// The doctor's "..." lists the suppliers that are doctors; the one chosen fills the box
// and its name (the trade name when there is one).
void TstRelatorioAtendimentos::selecaoDoMedico()
{
    TFormRelConsultas tela(nullptr, db());
    bool abriu = false;
    // The handler is set before the click, because the dialog runs modally and the click returns
    // only after it closes.
    QuandoModal<TFormSel>([&](TFormSel *d) {
        abriu = true;
        // Ticking "all" lists the suppliers that are doctors: two rows, without supplier 32.
        d->Painel()->CaixaTodos()->click();
        QTRY_COMPARE(d->Lista()->Quantidade(), 2);
        QVERIFY(!d->Lista()->Localiza(QStringLiteral("ForCod"), 32));
        QVERIFY(d->Lista()->Localiza(QStringLiteral("ForCod"), 30));
        // Choosing 30 fills the box and its label, the label from the trade name.
        d->BotaoSelecionar()->click();
    });
    tela.findChild<QToolButton *>(QStringLiteral("btMedico"))->click();
    QVERIFY(abriu);
    QCOMPARE(tela.findChild<QLineEdit *>(QStringLiteral("edMedico"))->text(), QStringLiteral("30"));
    QCOMPARE(tela.findChild<QLabel *>(QStringLiteral("lbNomeMedico"))->text(), QStringLiteral("DR. PAULO"));
    QCOMPARE(f.msg->Textos(), QStringList());
}

QString TstRelatorioAtendimentos::textoDoPdf(const Relatorio &r, const QString &arquivo)
{
    // ExportaPdf returns an empty string on success. On failure this returns empty text, so every
    // later contains check fails.
    if (!ExportaPdf(r, arquivo).isEmpty())
        return QString();
    QProcess p;
    // -layout keeps the columns in place, and "-" sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    // Waits up to 20 seconds, then reads whatever output has arrived.
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every attendance as the person gets it: an A4 landscape PDF with the heading, the
// title, the filter line, the columns, each line with its patient, company and exams
// (a long exam list goes on over more lines, nothing cut short), and the total.
void TstRelatorioAtendimentos::pdf()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    // An empty filter: every attendance of both types, ordered by date.
    const ConsultaAtendimentos c = MontaConsultaAtendimentos(FiltroAtendimentos());
    QList<QSqlRecord> linhas;
    QVERIFY(ConsultaRelatorio(c.sql, c.valores, QStringLiteral("Relatório de atendimentos"), linhas, db()));
    Relatorio r = MontaRelatorioAtendimentos(linhas, c.filtro);
    // A fixed emission moment keeps the "Emitido em" line predictable.
    r.emitidoEm = QDateTime(QDate(2026, 4, 2), QTime(8, 15, 0));

    // laid out inside the printable area of the landscape page
    const QSizeF papel = r.Layout().fullRect(QPageLayout::Millimeter).size();
    QVERIFY(papel.width() > 296 && papel.width() < 298 && papel.height() > 209 && papel.height() < 211);
    const QList<PaginaRelatorio> paginas = DiagramaRelatorio(r);
    QCOMPARE(paginas.size(), 1);
    for (const ItemRelatorio &i : paginas[0].itens) {
        // Every item stays within a 10 mm margin on the left, right and bottom, with 0.01 mm of
        // slack for rounding.
        QVERIFY2(i.retangulo.left() >= 10 - 0.01 && i.retangulo.right() <= papel.width() - 10 + 0.01, qPrintable(i.texto));
        QVERIFY2(i.retangulo.bottom() <= papel.height() - 10 + 0.01, qPrintable(i.texto));
    }

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("atendimentos.pdf"));
    const QString texto = textoDoPdf(r, arquivo);
    for (const char *esperado :
         {"CLÍNICA SÃO LUCAS", "RELATÓRIO DE ATENDIMENTOS", "Filtrado por: Tipo de atendimento: Consultas e Exames;", "DATA",
          "TIPO", "NÚMERO", "MÉDICO", "PACIENTE", "EMPRESA", "MATRÍCULA", "EXAMES", "28/02/2026 23:59", "CONSULTA", "EXAME",
          "DR. PAULO", "LÚCIA MELO", "ANA SOUZA", "BRUNO LIMA", "CARLA DIAS", "AURORA", "BANCO NORTE S/A", "M-0022",
          "ACUIDADE VISUAL;", "RAIO X DE TÓRAX;", "AUDIOMETRIA; HEMOGRAMA COMPLETO;", "LAUDO;",
          "TOTAL DE ATENDIMENTOS : 7", "Emitido em : 02/04/2026 às 08:15:00", "Página : 1"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), esperado);
    // the attendance still being created is not printed
    QVERIFY(!texto.contains(QStringLiteral("143512")));
    QVERIFY(!texto.contains(QChar(0x2026)));   // nothing cut short with "…"
    // the other files the preview saves
    for (const char *extensao : {"html", "xlsx", "rtf"}) {
        const QString outro = pasta.filePath(QStringLiteral("atendimentos.") + QLatin1String(extensao));
        // Only the extension changes between these calls; an empty return means the file was
        // written.
        QCOMPARE(ExportaRelatorio(r, outro), QString());
        QVERIFY(QFileInfo(outro).size() > 0);
    }
    QFile html(pasta.filePath(QStringLiteral("atendimentos.html")));
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QString h = QString::fromUtf8(html.readAll());
    QVERIFY(h.contains(QStringLiteral("CARLA DIAS")) && h.contains(QStringLiteral("TOTAL DE ATENDIMENTOS : 7")));
    // pdfinfo is optional. When it is present, the page must measure 841 or 842 by 595 points,
    // which is A4 landscape.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {arquivo});
        QVERIFY(p.waitForFinished(20000));
        const QString info = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts"))),
                 qPrintable(info));
    }
}

// QTEST_MAIN creates a QApplication, which the screens, the previews and the clipboard need.
QTEST_MAIN(TstRelatorioAtendimentos)
#include "tst_relatorio_atendimentos.moc"
