/*
 * Checks banded reports from the model through to files. exemplo builds a Relatorio with a header,
 * a title, a filter line, columns and groups of detail rows. DiagramaRelatorio lays it out into
 * pages of positioned text items, which the layout tests read by text and rectangle.
 * ExportaRelatorio and ExportaPdf write the same model to files: each format is checked by its
 * leading bytes, and the PDF is also checked through pdftotext when that tool is on the path. The
 * last two tests cover the preview window's lifetime and ConsultaRelatorio against a BancoTeste
 * database, including an empty and a failing query.
 */
#include "BancoTeste.h"
#include "ExportaRelatorio.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "Relatorio.h"
#include "Sistema.h"
#include "TFormVisualizacao.h"
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Banded reports: pages laid out from the bands, their exports, the empty result.
class TstRelatorio : public QObject
{
    Q_OBJECT
private:
    // Builds usuarios groups of acessos detail rows each, with the emission time fixed so footers
    // compare exactly. The minutes cycle as a % 60 padded to two digits: a=5 gives "10:05" and
    // a=60 gives "10:00".
    static Relatorio exemplo(int usuarios, int acessos);

private slots:
    void paginasComCabecalhoERodape();
    void bandasNaOrdem();
    void colunaQueQuebraTextoLongo();
    void exportacoes_data();
    void exportacoes();
    void pdfLegivel();
    void visualizacaoAbreEFecha();
    void consultaVazia();
};

Relatorio TstRelatorio::exemplo(int usuarios, int acessos)
{
    Relatorio r;
    r.titulo = QStringLiteral("RELATÓRIO DE AUDITORIA DE ACESSO");
    r.cabecalho = QStringLiteral("CLÍNICA SÃO LUCAS");
    r.filtros << QStringLiteral("Filtrado por : Acesso de 01/01/2026 até 31/01/2026; Todas as telas;");
    r.colunas = {{QStringLiteral("Loja"), 1}, {QStringLiteral("Tela"), 4}, {QStringLiteral("Data de Acesso"), 2},
                 {QStringLiteral("Operação"), 1.5}};
    r.colunasPorGrupo = true;
    r.emitidoEm = QDateTime(QDate(2026, 2, 3), QTime(14, 5, 6));
    for (int u = 1; u <= usuarios; ++u) {
        Relatorio::Grupo g;
        g.titulo << QStringLiteral("Usuário %1 - JOSÉ %1   Cargo RECEPÇÃO").arg(u);
        for (int a = 1; a <= acessos; ++a)
            g.detalhes.append({{QStringLiteral("-1"), QStringLiteral("Cadastro: Pacientes"),
                                QStringLiteral("02/01/2026 10:%1").arg(a % 60, 2, 10, QLatin1Char('0')),
                                QStringLiteral("VISUALIZAR")}, {}});
        r.grupos.append(g);
    }
    return r;
}

void TstRelatorio::paginasComCabecalhoERodape()
{
    // 3 groups × 70 details make 210 rows, more than one page holds, so at least four pages are
    // expected. Counting VISUALIZAR over all pages must give 210, with no row lost or repeated at
    // a page break.
    const Relatorio r = exemplo(3, 70);
    const auto paginas = DiagramaRelatorio(r);
    QVERIFY(paginas.size() >= 4);
    // fundo is the page height minus the bottom margin, in millimetres. Every item must end above
    // it, with 0.01 allowed for rounding.
    const double fundo = r.Layout().fullRect(QPageLayout::Millimeter).height() - r.margensMm.bottom();
    int detalhes = 0;
    for (int i = 0; i < paginas.size(); ++i) {
        const QStringList t = paginas[i].Textos();
        // Every page opens with the header and ends with the emission line and then its 1-based
        // page number.
        QCOMPARE(t.first(), r.cabecalho);
        QVERIFY(t.contains(r.titulo));
        QVERIFY(t.contains(r.filtros.first()));
        QCOMPARE(t.last(), QStringLiteral("Página : %1").arg(i + 1));
        QCOMPARE(t.at(t.size() - 2), QStringLiteral("Emitido em : 03/02/2026 às 14:05:06"));
        // column headings under every group header, and at the top of a continued group
        QVERIFY(t.contains(QStringLiteral("Data de Acesso")));
        detalhes += t.count(QStringLiteral("VISUALIZAR"));
        for (const auto &item : paginas[i].itens)
            QVERIFY2(item.retangulo.bottom() <= fundo + 0.01, qPrintable(item.texto));
    }
    QCOMPARE(detalhes, 210);
}

void TstRelatorio::bandasNaOrdem()
{
    Relatorio r;
    r.titulo = QStringLiteral("LISTAGEM DE CARGOS - ANALÍTICO");
    r.colunas = {{QStringLiteral("Código"), 1}, {QStringLiteral("Descrição"), 5}};
    r.colunasSub = {{QStringLiteral("Tela"), 5}, {QStringLiteral("Abrir"), 1}, {QStringLiteral("Incluir"), 1}};
    Relatorio::Grupo g;
    // Only the first detail has a sub-line, so the sub-column headings should appear once, under
    // it.
    g.detalhes.append({{QStringLiteral("1"), QStringLiteral("ADMINISTRADOR")},
                       {{QStringLiteral("Agenda: Médica"), QStringLiteral("S"), QStringLiteral("N")}}});
    g.detalhes.append({{QStringLiteral("2"), QStringLiteral("RECEPÇÃO")}, {}});
    g.rodape << QStringLiteral("Total : 2");
    r.grupos << g;
    r.resumo << QStringLiteral("Fim da listagem");
    const auto paginas = DiagramaRelatorio(r);
    QCOMPARE(paginas.size(), 1);
    const QStringList t = paginas[0].Textos();
    const QStringList ordem = {QStringLiteral("Código"), QStringLiteral("ADMINISTRADOR"), QStringLiteral("Tela"),
                               QStringLiteral("Agenda: Médica"), QStringLiteral("RECEPÇÃO"), QStringLiteral("Total : 2"),
                               QStringLiteral("Fim da listagem"), QStringLiteral("Página : 1")};
    // indexOf returns the first occurrence, so each text must appear after the one before it; an
    // absent text gives -1 and fails too.
    qsizetype ultimo = -1;
    for (const QString &o : ordem) {
        const qsizetype i = t.indexOf(o);
        QVERIFY2(i > ultimo, qPrintable(o));
        ultimo = i;
    }
    // sub-detail headings only where a detail has sub lines
    QCOMPARE(t.count(QStringLiteral("Tela")), 1);
}

// A long text in a wrapping column goes on over more lines: the line grows, the next
// one starts below it, and the whole text is painted; other columns keep one line.
void TstRelatorio::colunaQueQuebraTextoLongo()
{
    const QString longo = QStringLiteral("AUDIOMETRIA; HEMOGRAMA COMPLETO; ELETROCARDIOGRAMA EM REPOUSO COM LAUDO; "
                                         "RAIO X DE TÓRAX; ACUIDADE VISUAL;");
    Relatorio r;
    r.titulo = QStringLiteral("RELATÓRIO DE ATENDIMENTOS");
    r.filtros << QStringLiteral("Filtrado por: ") + QStringLiteral("Paciente: MARIA DA SILVA; ").repeated(12);
    // The trailing true is all that sets the Exames column apart from Nome, which gets the same
    // long text in the first row.
    r.colunas = {{QStringLiteral("Número"), 1}, {QStringLiteral("Nome"), 2}, {QStringLiteral("Exames"), 2, Qt::AlignLeft, true}};
    Relatorio::Grupo g;
    g.detalhes.append({{QStringLiteral("1"), longo, longo}, {}});
    g.detalhes.append({{QStringLiteral("2"), QStringLiteral("CURTO"), QStringLiteral("AUDIOMETRIA;")}, {}});
    r.grupos << g;
    const auto paginas = DiagramaRelatorio(r);
    QCOMPARE(paginas.size(), 1);
    // The long text appears twice, and the item's quebra flag tells the wrapping copy from the cut
    // one.
    const ItemRelatorio *filtro = nullptr, *quebrado = nullptr, *cortado = nullptr, *seguinte = nullptr, *curto = nullptr;
    for (const ItemRelatorio &i : paginas[0].itens) {
        if (i.texto == r.filtros.first())
            filtro = &i;
        else if (i.texto == longo)
            (i.quebra ? quebrado : cortado) = &i;
        else if (i.texto == QLatin1String("2"))
            seguinte = &i;
        else if (i.texto == QLatin1String("AUDIOMETRIA;"))
            curto = &i;
    }
    QVERIFY(filtro && quebrado && cortado && seguinte && curto);
    // a filter line longer than the page goes on below, before the column headings
    QVERIFY(filtro->quebra && filtro->retangulo.height() > 2 * 3);
    QVERIFY(quebrado->retangulo.height() > 2 * 3);
    // The cut copy keeps the height of an ordinary row, the same as the next row's number.
    QCOMPARE(cortado->retangulo.height(), seguinte->retangulo.height());
    // The next row starts at or below the bottom of the grown line, so wrapping pushes later rows
    // down instead of overlapping them.
    QVERIFY(seguinte->retangulo.top() >= quebrado->retangulo.bottom());
    QVERIFY(curto->retangulo.height() < 4.6);   // one line
    // Without pdftotext the test ends here, after the layout checks have already run.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return;
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("q.pdf"));
    QCOMPARE(ExportaPdf(r, arquivo), QString());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {arquivo, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(20000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // the wrapped column and the filter line keep their last words; the other column is cut short
    QCOMPARE(texto.count(QStringLiteral("VISUAL;")), 1);
    // The filter repeats its phrase 12 times, so 12 matches show none of the wrapped filter was
    // cut.
    QCOMPARE(texto.count(QStringLiteral("SILVA;")), 12);
}

void TstRelatorio::exportacoes_data()
{
    QTest::addColumn<QString>("extensao");
    QTest::addColumn<QByteArray>("inicio");
    QTest::addColumn<QByteArray>("contem");
    QTest::newRow("pdf") << "pdf" << QByteArray("%PDF") << QByteArray();
    QTest::newRow("html") << "html" << QByteArray("<!DOCTYPE html>") << QByteArray("RELATÓRIO DE AUDITORIA DE ACESSO");
    QTest::newRow("excel") << "xlsx" << QByteArray("PK") << QByteArray();
    QTest::newRow("rtf") << "rtf" << QByteArray("{\\rtf1") << QByteArray("RELAT\\u211?RIO");
}

void TstRelatorio::exportacoes()
{
    QFETCH(QString, extensao);
    QFETCH(QByteArray, inicio);
    QFETCH(QByteArray, contem);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("relatorio.") + extensao);
    QCOMPARE(ExportaRelatorio(exemplo(2, 5), arquivo), QString());
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray dados = f.readAll();
    QVERIFY(dados.startsWith(inicio));
    QVERIFY(dados.contains(contem));
    // Success returns an empty string, so the non-empty return for a .doc path means that
    // extension is refused.
    QCOMPARE(ExportaRelatorio(exemplo(1, 1), pasta.filePath(QStringLiteral("x.doc"))).isEmpty(), false);
}

void TstRelatorio::pdfLegivel()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("r.pdf"));
    QCOMPARE(ExportaPdf(exemplo(3, 70), arquivo), QString());
    QProcess p;
    // -layout keeps each printed line together, so phrases such as the footer can be found whole.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(20000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY(texto.contains(QStringLiteral("RELATÓRIO DE AUDITORIA DE ACESSO")));
    QVERIFY(texto.contains(QStringLiteral("CLÍNICA SÃO LUCAS")));
    // "Página : 4" shows the fourth page reached the PDF.
    QVERIFY(texto.contains(QStringLiteral("Página : 4")));
    QVERIFY(texto.contains(QStringLiteral("Emitido em : 03/02/2026 às 14:05:06")));
    QCOMPARE(texto.count(QStringLiteral("VISUALIZAR")), 210);
}

void TstRelatorio::visualizacaoAbreEFecha()
{
    auto *v = PreparaRelatorioJanela(exemplo(1, 3), QStringLiteral("Auditoria"));
    QCOMPARE(v->windowTitle(), QStringLiteral("Visualizar - Auditoria"));
    QVERIFY(v->isVisible());
    // QPointer clears itself when the window is deleted. Closing another name must leave it, and
    // QTRY_VERIFY keeps processing events because the deletion can happen later in the event loop.
    QPointer<TFormVisualizacao> guarda(v);
    FechaVisualizacoes(QStringLiteral("Outra"));
    QVERIFY(guarda);
    FechaVisualizacoes(QStringLiteral("Auditoria"));
    QTRY_VERIFY(!guarda);
}

void TstRelatorio::consultaVazia()
{
    BancoTeste banco;
    QVERIFY(banco.Valido());
    // The error log table is prepared first, since a failing query is logged.
    QVERIFY(GaranteLogErroSistema(banco.db));
    QVERIFY(ExecutaSql(QStringLiteral("create table Cargos (CargoCodigo int, CargoDescricao varchar(50))"), banco.db));
    MensageiroRoteiro msg;
    QTemporaryDir pasta;
    // The system folder and ModoTeste are global; they are set for this test and reset at its end.
    Sistema::DefinePastaSistema(pasta.path());
    Sistema::ModoTeste = true;
    QList<QSqlRecord> linhas;
    const QString sql = QStringLiteral("select * from Cargos order by CargoCodigo");
    // An empty result returns false with the single "no information" message, and the SQL is saved
    // in the system folder under a name built from the title with "_1".
    QVERIFY(!ConsultaRelatorio(sql, QStringLiteral("Listagem de cargos"), linhas, banco.db));
    QCOMPARE(msg.Textos(), QStringList{QStringLiteral("Nenhuma informação localizada.")});
    QVERIFY(QFile::exists(pasta.filePath(QStringLiteral("SQL_Listagem de cargos_1.SQL"))));
    QVERIFY(ExecutaSql(QStringLiteral("insert into Cargos values (1, 'ADMINISTRADOR')"), banco.db));
    QVERIFY(ConsultaRelatorio(sql, QStringLiteral("Listagem de cargos"), linhas, banco.db));
    QCOMPARE(linhas.size(), 1);
    QCOMPARE(linhas[0].value(QStringLiteral("CargoDescricao")).toString(), QStringLiteral("ADMINISTRADOR"));
    // a failing query is logged and reported, not taken for an empty one
    msg.Limpa();
    QVERIFY(!ConsultaRelatorio(QStringLiteral("select * from Nada"), QStringLiteral("X"), linhas, banco.db));
    // A failing query gives exactly one error and no warning, so it is not taken for an empty
    // result.
    QCOMPARE(msg.Quantos(Mensageiro::Tipo::Erro), 1);
    QCOMPARE(msg.Quantos(Mensageiro::Tipo::Aviso), 0);
    Sistema::ModoTeste = false;
    Sistema::DefinePastaSistema(QString());
}

QTEST_MAIN(TstRelatorio)
#include "tst_relatorio.moc"
