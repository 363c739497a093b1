// The closing screens and the closing statements: the bulk closing from the screen, the
// edit of a closing with attendances, the page "Atendimentos" and its total, the
// statements' totals read back from their PDFs, with a fixture of two companies, three
// doctors and an attendance performed by two doctors.
#include "ConjuntoRegistros.h"
#include "ExportaRelatorio.h"
#include "FechamentosTeste.h"
#include "GanchosAcesso.h"
#include "PaginaFilha.h"
#include "PesquisaLista.h"
#include "RegistroEditavel.h"
#include "Sessao.h"
#include "TFormFechamentoEmpresa.h"
#include "TFormFechamentoMedico.h"
#include "TFormRelFechamento.h"
#include "TFrameDBToolBar.h"
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

// Qt Test runs each private slot as one test, in declaration order, and calls init before and
// cleanup after every one. So each test starts from what t.prepara sets up, and each leaves the
// permission hook as it found it.
class TstTelasFechamento : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void espelhoEmpresa();
    void espelhoEmpresaDetalhado();
    void espelhoMedico();
    void espelhoPeriodoEFiltro();
    void loteNaTela();
    void manualNaTela();
    void edicaoSoObservacao();
    void paginaAtendimentos();
    void relatorioRecebeDaTela();
    void periodoInvertido();
    void janelaDoLote();

private:
    // Fixture used by every test. It gives the database (t.db()), the recorded messages (t.msg),
    // helpers that insert companies, price tables, attendances and doctors, and query helpers
    // (valor, lista, sql). prepara and encerra bracket each test.
    FechamentosTeste t;
    // The screen permission hook as it was before init replaced it; cleanup puts it back.
    GanchosAcesso::VerificaPermissao direitos;
    bool carga();
    // Renders a closing statement to PDF and returns its text as pdftotext lays it out. When a
    // step fails it returns a short marker in parentheses that names that step.
    QString pdf(TipoFechamento tipo, const FiltroEspelho &f);
};

void TstTelasFechamento::init()
{
    // A failed prepara fails the current test before its body runs.
    QVERIFY(t.prepara());
    // Saved before the overwrite below. With the two lines swapped, the lambda would be saved and
    // cleanup could never restore the original hook.
    direitos = GanchosAcesso::PermissoesTela;
    // Grants every screen and action, so the forms open and their buttons work without any user's
    // rights.
    GanchosAcesso::PermissoesTela = [](const QString &, const QString &) { return true; };
}

void TstTelasFechamento::cleanup()
{
    // Restored before encerra, the reverse of the order in init.
    GanchosAcesso::PermissoesTela = direitos;
    t.encerra();
}

// Two companies, three doctors (ANA with a package of 10 audiometries for 250.00 and
// 30.00 each, 40.00 an X-ray; BRUNO 25.00 an X-ray; CARLA without prices), attendance 1
// performed by ANA and BRUNO; everything closed in bulk on 01/03/2026 (day 25).
bool TstTelasFechamento::carga() { return t.clinicaDeEspelhos(); }

QString TstTelasFechamento::pdf(TipoFechamento tipo, const FiltroEspelho &f)
{
    Relatorio r;
    // When no statement is built (nothing matched the filter), a marker is returned instead of an
    // empty string. The caller's contains() check then fails, and qPrintable shows why.
    if (!MontaEspelho(tipo, f, t.db(), QStringLiteral("teste"), r))
        return QStringLiteral("(nada)");
    // The folder and the PDF in it are removed when pasta goes out of scope. By then pdftotext has
    // finished reading, because of the wait below.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("espelho.pdf"));
    // ExportaPdf is treated as returning an error text, which is empty on success.
    if (!ExportaPdf(r, arquivo).isEmpty())
        return QStringLiteral("(pdf)");
    QProcess p;
    // -layout keeps each table row on one line, which the regexes in the tests rely on, and -
    // sends the text to standard output. Pages come out separated by form feeds.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    // Gives pdftotext 20 seconds; a hang yields a marker rather than a partial read.
    if (!p.waitForFinished(20000))
        return QStringLiteral("(pdftotext)");
    return QString::fromUtf8(p.readAllStandardOutput());
}

void TstTelasFechamento::espelhoEmpresa()
{
    // The test is skipped, not failed, when pdftotext is not on the PATH.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QVERIFY(carga());
    // An empty filter takes every company closing.
    const QString texto = pdf(TipoFechamento::Empresa, {});
    QVERIFY2(texto.contains(QStringLiteral("ESPELHO DO FECHAMENTO - EMPRESA")), qPrintable(texto));
    // SkipEmptyParts drops the empty piece after the last form feed, so the count equals the
    // number of printed pages.
    const QStringList paginas = texto.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(paginas.size(), 2);   // one closing per page, by CNPJ
    QVERIFY(paginas[0].contains(QStringLiteral("ALFA LTDA")));
    QVERIFY(paginas[0].contains(QStringLiteral("Telefone : (11)3333-4444")));
    // The closing date falls on day 25, the day the fixture's table sets, and is stored by the
    // bulk run of 01/03/2026.
    QVERIFY(paginas[0].contains(QStringLiteral("Data fechamento : 25/02/2026")));
    QVERIFY(paginas[0].contains(QStringLiteral("Data vencimento : 10/03/2026")));
    // every exam row of the attendances counts, whoever performed it
    QVERIFY(paginas[0].contains(QRegularExpression(QStringLiteral("AUDIOMETRIA\\s+2\\s+200,00"))));
    QVERIFY(paginas[0].contains(QRegularExpression(QStringLiteral("RAIO X\\s+1\\s+80,00"))));
    // Footer of ALFA's page: 2 + 1 = 3 rows, and 200,00 + 80,00 = 280,00. QVERIFY2 prints the
    // whole page when the check fails.
    QVERIFY2(paginas[0].contains(QRegularExpression(QStringLiteral("Quantidade: 3\\s+Total: R\\$ 280,00"))), qPrintable(paginas[0]));
    QVERIFY(paginas[1].contains(QStringLiteral("BETA SA")));
    QVERIFY(paginas[1].contains(QRegularExpression(QStringLiteral("AUDIOMETRIA\\s+11\\s+560,00"))));
    // BETA has 12 rows: the 11 audiometries plus one more row, which carries 710,00 − 560,00 =
    // 150,00.
    QVERIFY(paginas[1].contains(QRegularExpression(QStringLiteral("Quantidade: 12\\s+Total: R\\$ 710,00"))));
}

void TstTelasFechamento::espelhoEmpresaDetalhado()
{
    QVERIFY(carga());
    FiltroEspelho f;
    // Code 10 selects the single company whose closing holds the same lines as ALFA's page in the
    // test above.
    f.codigo = QStringLiteral("10");
    // With detalhado set, each line's sub is filled with one row per exam performed, and
    // colunasSub names the four row columns.
    f.detalhado = true;
    Relatorio r;
    QVERIFY(MontaEspelho(TipoFechamento::Empresa, f, t.db(), QStringLiteral("teste"), r));
    QCOMPARE(r.grupos.size(), 1);
    const auto &detalhes = r.grupos.first().detalhes;
    QCOMPARE(detalhes.size(), 2);
    // the rows of a line add up to the line's total
    QCOMPARE(detalhes[0].celulas, (QStringList{QStringLiteral("AUDIOMETRIA"), QStringLiteral("2"), QStringLiteral("200,00")}));
    // Two audiometry rows of 100,00 add up to the line's 200,00, and the single X-ray row equals
    // its line's 80,00.
    QCOMPARE(detalhes[0].sub.size(), 2);
    // Row columns in order: the attendance's date and time, the patient, the third column's value
    // as stored, and the row's value.
    QCOMPARE(detalhes[0].sub[0], (QStringList{QStringLiteral("10/02/2026 09:00:00"), QStringLiteral("JOAO"), QStringLiteral("M1"),
                                              QStringLiteral("100,00")}));
    QCOMPARE(detalhes[0].sub[1].last(), QStringLiteral("100,00"));
    QCOMPARE(detalhes[1].sub.size(), 1);
    QCOMPARE(detalhes[1].sub[0].last(), QStringLiteral("80,00"));
    QCOMPARE(r.colunasSub.size(), 4);
    // "Resumido" prints no rows
    f.detalhado = false;
    // The same Relatorio is refilled. The check reads its first group, which must be this run's
    // group for sub to be empty.
    QVERIFY(MontaEspelho(TipoFechamento::Empresa, f, t.db(), QStringLiteral("teste"), r));
    QVERIFY(r.grupos.first().detalhes[0].sub.isEmpty());
}

// A doctor is paid only for the rows that doctor performed, with the package rule:
// ANA 12 audiometries (package 10 for 250.00 + 2 × 30.00 = 310.00) and one X-ray
// (40.00); BRUNO one X-ray of attendance 1 (25.00); CARLA no price (0.00).
void TstTelasFechamento::espelhoMedico()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QVERIFY(carga());
    // Doctor statements for every closing.
    const QString texto = pdf(TipoFechamento::Medico, {});
    QVERIFY2(texto.contains(QStringLiteral("ESPELHO DO FECHAMENTO - MÉDICO")), qPrintable(texto));
    const QStringList paginas = texto.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(paginas.size(), 3);   // by CPF: ANA, BRUNO, CARLA
    QVERIFY(paginas[0].contains(QStringLiteral("DR ANA")));
    // Columns in order: package quantity and price, rows performed, rows beyond the package, unit
    // price, their amount and the line total. For ANA: 12 − 10 = 2 extra, 2 × 30,00 = 60,00, and
    // 250,00 + 60,00 = 310,00.
    QVERIFY2(paginas[0].contains(QRegularExpression(QStringLiteral("AUDIOMETRIA\\s+10\\s+250,00\\s+12\\s+2\\s+30,00\\s+60,00\\s+310,00"))),
             qPrintable(paginas[0]));
    QVERIFY(paginas[0].contains(QRegularExpression(QStringLiteral("RAIO X\\s+0\\s+0,00\\s+1\\s+1\\s+40,00\\s+40,00\\s+40,00"))));
    // 310,00 for the audiometries + 40,00 for the X-ray = 350,00.
    QVERIFY(paginas[0].contains(QStringLiteral("Total: R$ 350,00")));
    QVERIFY(paginas[1].contains(QStringLiteral("DR BRUNO")));
    QVERIFY(paginas[1].contains(QRegularExpression(QStringLiteral("RAIO X\\s+0\\s+0,00\\s+1\\s+1\\s+25,00\\s+25,00\\s+25,00"))));
    // Only the rows BRUNO performed are listed, so his page has no audiometry line.
    QVERIFY(!paginas[1].contains(QStringLiteral("AUDIOMETRIA")));
    QVERIFY(paginas[1].contains(QStringLiteral("Total: R$ 25,00")));
    QVERIFY(paginas[2].contains(QStringLiteral("DR CARLA")));
    // CARLA has one row but no price, so every amount on her page is 0,00, and so is her total.
    QVERIFY(paginas[2].contains(QRegularExpression(QStringLiteral("AUDIOMETRIA\\s+0\\s+0,00\\s+1\\s+0\\s+0,00\\s+0,00\\s+0,00"))));
    QVERIFY(paginas[2].contains(QStringLiteral("Total: R$ 0,00")));
}

// Filters by closing date and code; nothing found is told.
void TstTelasFechamento::espelhoPeriodoEFiltro()
{
    QVERIFY(carga());
    Relatorio r;
    FiltroEspelho f;
    // A one-day period that covers the closing date, so all three doctor closings remain.
    f.inicio = QDate(2026, 2, 25);
    f.fim = QDate(2026, 2, 25);
    QVERIFY(MontaEspelho(TipoFechamento::Medico, f, t.db(), QStringLiteral("teste"), r));
    QCOMPARE(r.grupos.size(), 3);
    // Adding code 60 on top of the period keeps a single doctor.
    f.codigo = QStringLiteral("60");
    QVERIFY(MontaEspelho(TipoFechamento::Medico, f, t.db(), QStringLiteral("teste"), r));
    QCOMPARE(r.grupos.size(), 1);
    // With the start after the end nothing matches, code 60 still applies, MontaEspelho returns
    // false and exactly one message is posted.
    f.inicio = QDate(2026, 2, 26);
    QVERIFY(!MontaEspelho(TipoFechamento::Medico, f, t.db(), QStringLiteral("teste"), r));
    QCOMPARE(t.msg->mensagens.size(), 1);
    QCOMPARE(t.msg->mensagens.first().texto, QStringLiteral("Nenhuma informação localizada."));
}

void TstTelasFechamento::loteNaTela()
{
    // Company 10 gets a price table valid in 2026 whose last two arguments are 25 and 10. Company
    // 20 below gets 0 as the last one, which the warning reports as no due day.
    QVERIFY(t.empresa(10) && t.tabelaEmpresa(1, 10, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), 25, 10));
    QVERIFY(t.atendimento(1, 10, QStringLiteral("2026-02-10 09:00:00")));
    // a company whose table has no due day is left open, and the user is told
    QVERIFY(t.empresa(20, QStringLiteral("SEM VENCIMENTO"))
            && t.tabelaEmpresa(2, 20, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), 25, 0));
    QVERIFY(t.atendimento(2, 20, QStringLiteral("2026-02-10 09:00:00")));
    const QString aviso = QStringLiteral("Empresas não fechadas:\n20 - SEM VENCIMENTO: sem dia de vencimento na tabela de preço");
    // The warning names each skipped company by code and name, with the reason.
    TFormFechamentoEmpresa f(nullptr, t.db());
    // Bulk run dated 01/03/2026. It returns true even though company 20 is skipped, and it posts
    // the warning before the success message.
    QVERIFY(f.ExecutaLote(QDate(2026, 3, 1)));
    QCOMPARE(t.msg->mensagens.size(), 2);
    QCOMPARE(t.msg->mensagens.first().texto, aviso);
    QCOMPARE(t.msg->mensagens.last().texto, QStringLiteral("Fechamento concluído com sucesso!"));
    // the new closing is listed
    QCOMPARE(f.Registro()->Lista()->Quantidade(), 1);
    // A second run finds nothing left to close. The warning for company 20 repeats, a different
    // final message follows, and the table still holds one closing, so nothing is closed twice.
    // Messages accumulate, so the new ones sit at positions 2 and 3.
    QVERIFY(f.ExecutaLote(QDate(2026, 3, 1)));
    QCOMPARE(t.msg->mensagens.size(), 4);
    QCOMPARE(t.msg->mensagens.at(2).texto, aviso);
    QCOMPARE(t.msg->mensagens.last().texto, QStringLiteral("Não há fechamento para serem feitos!"));
    QCOMPARE(t.valor(QStringLiteral("select count(*) from FechamentoEmpresas")), QStringLiteral("1"));
}

// A new closing: the dates wait for the company; typing it proposes them; saving links.
void TstTelasFechamento::manualNaTela()
{
    QVERIFY(t.empresa(10) && t.tabelaEmpresa(1, 10, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), 25, 10));
    QVERIFY(t.atendimento(1, 10, QStringLiteral("2026-02-10 09:00:00")));
    TFormFechamentoEmpresa f(nullptr, t.db());
    // Shown, activated and waited on, so the line edit can take focus and the key clicks below
    // reach it.
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Incluir starts a new record; both date fields stay disabled until a company is known.
    QVERIFY(f.Registro()->Incluir());
    QVERIFY(!f.ConteinerCampo(QStringLiteral("FEDataFechamento"))->isEnabled());
    QVERIFY(!f.ConteinerCampo(QStringLiteral("FEDataVencimento"))->isEnabled());
    auto *e = qobject_cast<QLineEdit *>(f.Campo(QStringLiteral("CliCodigo")));
    QVERIFY(e);
    e->setFocus();
    QTRY_VERIFY(e->hasFocus());
    // Typing 10 and then leaving with Tab is what makes the dates get proposed. QTRY_VERIFY keeps
    // retrying while events are processed.
    QTest::keyClicks(e, QStringLiteral("10"));
    QTest::keyClick(e, Qt::Key_Tab);
    QTRY_VERIFY(f.ConteinerCampo(QStringLiteral("FEDataFechamento"))->isEnabled());
    // Day 25 and due day 10 from company 10's table give 25/02/2026 and 10/03/2026.
    QCOMPARE(f.Registro()->Valor(QStringLiteral("FEDataFechamento")).toDateTime().date(), QDate(2026, 2, 25));
    QCOMPARE(f.Registro()->Valor(QStringLiteral("FEDataVencimento")).toDateTime().date(), QDate(2026, 3, 10));
    // Saved through the toolbar button, as a user would; afterwards the record is back to
    // browsing.
    f.BarraFerramentas()->BotaoDe(TFrameDBToolBar::Gravar)->click();
    QCOMPARE(f.Registro()->EstadoEdicao(), int(RegistroEditavel::Navegando));
    // Attendance 1 now points at closing 1, and the save posted no message at all.
    QCOMPARE(t.lista(QStringLiteral("select ConsNumero || ':' || FECodigo from Consultas")), QStringLiteral("1:1"));
    QCOMPARE(t.msg->mensagens.size(), 0);
}

// A closing with attendances: only "Observação" can change. Without attendances: all.
void TstTelasFechamento::edicaoSoObservacao()
{
    QVERIFY(t.empresa(10) && t.empresa(20) && t.tabelaEmpresa(1, 10, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), 25, 10));
    QVERIFY(t.atendimento(1, 10, QStringLiteral("2026-02-10 09:00:00")));
    // Closing 1 comes from the bulk run and so owns attendance 1. Closing 2 is inserted directly
    // and has no attendances.
    QVERIFY(Fechamentos::FechaEmLote(TipoFechamento::Empresa, QDate(2026, 3, 1), t.db()).ok);
    QVERIFY(t.sql({QStringLiteral("insert into FechamentoEmpresas (FECodigo, CliCodigo, FEDataFechamento, FEDataVencimento) values (2, 20, '2026-02-25 23:59:59', '2026-03-10 00:00:00')")}));
    TFormFechamentoEmpresa f(nullptr, t.db());
    f.show();
    for (int codigo : {1, 2}) {
        // Each pass lists all closings, finds one by code, loads it and enters edit mode.
        f.Registro()->Pesquisa()->DefineTodos(true);
        QVERIFY(f.Registro()->Lista()->Localiza(QStringLiteral("FECodigo"), codigo));
        QVERIFY(f.Registro()->CarregaEscolhido(true));
        QVERIFY(f.Registro()->Alterar());
        // Only closing 2, the one without attendances, lets the company and dates change;
        // Observação stays editable on both.
        const bool livre = codigo == 2;
        QCOMPARE(f.ConteinerCampo(QStringLiteral("CliCodigo"))->isEnabled(), livre);
        QCOMPARE(f.ConteinerCampo(QStringLiteral("FEDataFechamento"))->isEnabled(), livre);
        QCOMPARE(f.ConteinerCampo(QStringLiteral("FEDataVencimento"))->isEnabled(), livre);
        QVERIFY(f.ConteinerCampo(QStringLiteral("FEObservacao"))->isEnabled());
        f.Registro()->DefineValor(QStringLiteral("FEObservacao"), QStringLiteral("nota %1").arg(codigo));
        QVERIFY(f.Registro()->Gravar());
    }
    // lista joins the values with a space, so both observations were saved.
    QCOMPARE(t.lista(QStringLiteral("select FEObservacao from FechamentoEmpresas order by FECodigo")), QStringLiteral("nota 1 nota 2"));
}

void TstTelasFechamento::paginaAtendimentos()
{
    QVERIFY(carga());
    TFormFechamentoEmpresa f(nullptr, t.db());
    f.show();
    f.Registro()->Pesquisa()->DefineTodos(true);
    QVERIFY(f.Registro()->Lista()->Localiza(QStringLiteral("FECodigo"), 1));
    QVERIFY(f.Registro()->CarregaEscolhido(true));
    // Opening the Atendimentos page shows the total, which equals ALFA's statement total.
    f.Paginas()->setCurrentWidget(f.PaginaAtendimentos());
    QCOMPARE(f.RotuloTotal()->text(), QStringLiteral("Total: R$ 280,00"));
    RegistroEditavel *filho = f.PaginaAtendimentos()->Registro();
    // The child record lists 2 rows and refuses both insert and delete.
    QCOMPARE(filho->Lista()->Quantidade(), 2);
    // read only
    QVERIFY(!filho->Incluir());
    QVERIFY(!filho->Excluir());
    // The table still holds 13 rows after the refused calls.
    QCOMPARE(t.valor(QStringLiteral("select count(*) from FechamentoEmpresasExames")), QStringLiteral("13"));
}

// "Impressão de fechamentos" hands the owner and the closing date to the statement.
void TstTelasFechamento::relatorioRecebeDaTela()
{
    QVERIFY(t.medico(50, QStringLiteral("DR ANA")));
    // The form reads the exchange area when it is built, so slot 1 (owner code) and slot 2
    // (closing date) are filled first.
    Sessao::LimpaAreaTroca();
    Sessao::AreaTroca(1) = 50;
    Sessao::AreaTroca(2) = QDate(2026, 2, 25);
    TFormRelFechamentoMedico r(nullptr, t.db());
    QCOMPARE(r.windowTitle(), QStringLiteral("Relatório fechamento - Médico"));
    QCOMPARE(r.Codigo()->text(), QStringLiteral("50"));
    // A single date fills both ends of the period.
    QCOMPARE(r.Inicio()->text(), QStringLiteral("25/02/2026"));
    QCOMPARE(r.Fim()->text(), QStringLiteral("25/02/2026"));
    // Refilled with an empty string and 0: the code stays empty, and the date field shows only its
    // separators.
    Sessao::LimpaAreaTroca();
    Sessao::AreaTroca(1) = QString();
    Sessao::AreaTroca(2) = 0;
    TFormRelFechamentoEmpresa vazio(nullptr, t.db());
    QVERIFY(vazio.Codigo()->text().isEmpty());
    QCOMPARE(vazio.Inicio()->text(), QStringLiteral("//"));
}

void TstTelasFechamento::periodoInvertido()
{
    TFormRelFechamentoEmpresa r(nullptr, t.db());
    // Start 10/03/2026 is after end 01/03/2026, so Imprimir refuses and posts one message.
    r.Inicio()->setText(QStringLiteral("10/03/2026"));
    r.Fim()->setText(QStringLiteral("01/03/2026"));
    QVERIFY(!r.Imprimir());
    QCOMPARE(t.msg->mensagens.size(), 1);
    QCOMPARE(t.msg->mensagens.first().texto, QStringLiteral("Informe o período corretamente."));
}

// The bulk window: a date after today is refused; "Não" to the question keeps it open.
void TstTelasFechamento::janelaDoLote()
{
    TFormFechamentoLote j(TipoFechamento::Medico);
    // The base date starts at today, 04/03/2026.
    QCOMPARE(j.DataBase()->text(), QStringLiteral("04/03/2026"));
    // One day after today is refused: Base stays invalid, one message is posted, and result()
    // shows no acceptance.
    j.DataBase()->setText(QStringLiteral("05/03/2026"));
    j.BotaoOk()->click();
    QCOMPARE(j.result(), int(QDialog::Rejected));
    QVERIFY(!j.Base().isValid());
    QCOMPARE(t.msg->mensagens.size(), 1);
    j.DataBase()->setText(QStringLiteral("01/03/2026"));
    // Responde sets the answer to the next question, which is whether to close all doctors.
    t.msg->Responde(false);
    j.BotaoOk()->click();
    // On "Não", the base date is not set.
    QVERIFY(!j.Base().isValid());
    QCOMPARE(t.msg->mensagens.last().texto, QStringLiteral("Deseja fazer o fechamento de todos os médicos?"));
    // On "Sim", the dialog takes 01/03/2026 as its base date and is accepted.
    t.msg->Responde(true);
    j.BotaoOk()->click();
    QCOMPARE(j.Base(), QDate(2026, 3, 1));
    QCOMPARE(j.result(), int(QDialog::Accepted));
}

// QTEST_MAIN builds the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TstTelasFechamento)
#include "tst_telas_fechamento.moc"
