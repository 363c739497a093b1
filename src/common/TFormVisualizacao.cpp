/*
 * Shows a laid-out report in a print preview and handles printing, saving and the report query. A
 * TFormVisualizacao keeps its own copy of the Relatorio and of its pages. The preview calls pinta
 * whenever it repaints, and pinta draws those stored pages on a screen-resolution printer;
 * imprimir sends them to a high-resolution printer chosen in the print dialog. PreparaRelatorio
 * lays the report out and places the preview in the MDI area or in its own window, and
 * FechaVisualizacoes finds previews again by caption. ConsultaRelatorio fetches the rows a report
 * is built from.
 */
#include "TFormVisualizacao.h"
#include "ExportaRelatorio.h"
#include "JanelaPrincipal.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "Sistema.h"
#include "Telas.h"
#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Every preview caption is built here, so FechaVisualizacoes matches exactly the same prefix and
// title.
QString legenda(const QString &titulo) { return QStringLiteral("Visualizar - ") + titulo; }

QList<PaginaRelatorio> diagramaComProgresso(const Relatorio &r, bool mostrar)
{
    // Layout without progress is used when progress is not asked for or the report has fewer than
    // 2000 detail lines; e.g. 1500 lines never shows the dialog.
    if (!mostrar || r.LinhasDeDetalhe() < 2000)
        return DiagramaRelatorio(r);
    // The empty cancel text gives no cancel button, and the dialog appears only if the layout runs
    // past 300 ms. The callback can raise the maximum, and processEvents keeps the dialog painted
    // during the layout.
    QProgressDialog progresso(QStringLiteral("Preparando o relatório..."), QString(), 0, r.LinhasDeDetalhe());
    progresso.setWindowModality(Qt::ApplicationModal);
    progresso.setMinimumDuration(300);
    return DiagramaRelatorio(r, [&](int feitas, int total) {
        progresso.setMaximum(total);
        progresso.setValue(feitas);
        QApplication::processEvents();
    });
}

} // namespace

// Lays the report out without a progress dialog, then delegates to the constructor that takes
// pages.
TFormVisualizacao::TFormVisualizacao(const Relatorio &r, const QString &titulo, QWidget *parent)
    : TFormVisualizacao(r, DiagramaRelatorio(r), titulo, parent)
{
}

TFormVisualizacao::TFormVisualizacao(const Relatorio &r, const QList<PaginaRelatorio> &p, const QString &titulo,
                                     QWidget *parent)
    : QWidget(parent), relatorio(r), paginas(p)
{
    setObjectName(QStringLiteral("FormVisualizacao"));
    // Closing deletes the widget, and with it the preview printer through the destructor.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(legenda(titulo));
    // The preview printer uses screen resolution with zero millimetre margins on the report's
    // paper size and orientation. The preview paints on it through pinta.
    impressora = new QPrinter(QPrinter::ScreenResolution);
    impressora->setPageLayout(QPageLayout(r.tamanho, r.orientacao, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    previa = new QPrintPreviewWidget(impressora, this);
    previa->setObjectName(QStringLiteral("Previa"));
    connect(previa, &QPrintPreviewWidget::paintRequested, this, &TFormVisualizacao::pinta);

    auto *barra = new QToolBar(this);
    barra->addAction(QStringLiteral("Imprimir"), this, &TFormVisualizacao::imprimir);
    barra->addAction(QStringLiteral("Salvar"), this, &TFormVisualizacao::salvar);
    barra->addSeparator();
    barra->addAction(QStringLiteral("Largura da página"), previa, &QPrintPreviewWidget::fitToWidth);
    barra->addAction(QStringLiteral("Página inteira"), previa, &QPrintPreviewWidget::fitInView);
    barra->addAction(QStringLiteral("Ampliar"), previa, [this] { previa->zoomIn(); });
    barra->addAction(QStringLiteral("Reduzir"), previa, [this] { previa->zoomOut(); });
    barra->addSeparator();
    // Preview pages are numbered from 1, so Primeira is page 1 and Última is pageCount().
    barra->addAction(QStringLiteral("Primeira"), previa, [this] { previa->setCurrentPage(1); });
    barra->addAction(QStringLiteral("Anterior"), previa, [this] { previa->setCurrentPage(previa->currentPage() - 1); });
    barra->addAction(QStringLiteral("Próxima"), previa, [this] { previa->setCurrentPage(previa->currentPage() + 1); });
    barra->addAction(QStringLiteral("Última"), previa, [this] { previa->setCurrentPage(previa->pageCount()); });
    barra->addSeparator();
    barra->addAction(QStringLiteral("Fechar"), this, &QWidget::close);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(barra);
    l->addWidget(previa);
}

TFormVisualizacao::~TFormVisualizacao() { delete impressora; }

void TFormVisualizacao::pinta(QPrinter *p)
{
    QPainter pintor(p);
    // Converts millimetres to device pixels; at 96 dpi one millimetre is 96 / 25.4 ≈ 3.78 pixels.
    const double pxMm = p->logicalDpiX() / 25.4;
    for (int i = 0; i < paginas.size(); ++i) {
        // A page break comes before every page but the first, so N pages give N−1 breaks and no
        // blank trailing page.
        if (i > 0)
            p->newPage();
        DesenhaPagina(paginas[i], pintor, pxMm);
    }
}

QString TFormVisualizacao::Salva(const QString &arquivo) const
{
    // the PDF is the pages shown (a calendar lays its own out); other files come from the bands
    if (QFileInfo(arquivo).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return ExportaPaginasPdf(relatorio, paginas, arquivo);
    // Any other suffix, including none, goes to ExportaRelatorio with the report itself rather
    // than the stored pages.
    return ExportaRelatorio(relatorio, arquivo);
}

void TFormVisualizacao::salvar()
{
    QString filtro;
    const QString arquivo = QFileDialog::getSaveFileName(
        this, QStringLiteral("Salvar relatório"), relatorio.titulo,
        QStringLiteral("PDF (*.pdf);;Excel (*.xlsx);;RTF (*.rtf);;HTML (*.html)"), &filtro);
    // A cancelled file dialog returns an empty name, and nothing is saved.
    if (arquivo.isEmpty())
        return;
    QString destino = arquivo;
    // A name without a suffix takes the chosen filter's, i.e. the text after '*.' up to ')'; with
    // 'Excel (*.xlsx)', 'relatorio' becomes 'relatorio.xlsx'.
    if (QFileInfo(destino).suffix().isEmpty())
        destino += QLatin1Char('.') + filtro.section(QLatin1String("*."), 1).section(QLatin1Char(')'), 0, 0);
    const QString erro = Salva(destino);
    // Salva returns an empty string on success and the error text otherwise.
    if (!erro.isEmpty())
        MsgErro(QStringLiteral("Não foi possível salvar o relatório: ") + erro);
}

void TFormVisualizacao::imprimir()
{
    // Printing uses a fresh high-resolution printer with the report's paper and zero margins,
    // separate from the preview's screen-resolution one.
    QPrinter p(QPrinter::HighResolution);
    p.setPageLayout(QPageLayout(relatorio.tamanho, relatorio.orientacao, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPrintDialog dialogo(&p, this);
    if (dialogo.exec() == QDialog::Accepted)
        ImprimePaginas(relatorio, paginas, p);
}

TFormVisualizacao *PreparaRelatorio(const Relatorio &r, const QString &titulo)
{
    return PreparaRelatorio(r, diagramaComProgresso(r, true), titulo);
}

TFormVisualizacao *PreparaRelatorio(const Relatorio &r, const QList<PaginaRelatorio> &paginas, const QString &titulo)
{
    Sistema::ChamaRecolheMenu();
    auto *v = new TFormVisualizacao(r, paginas, titulo);
    QMdiArea *area = JanelaPrincipal::AreaMdi();
    // Without an MDI area, the preview opens as its own maximised window.
    if (area) {
        QMdiSubWindow *sub = area->addSubWindow(v);
        AcompanhaTela(sub);
        sub->showMaximized();
    } else {
        v->showMaximized();
    }
    // The width fit runs only after the window is shown maximised, so it uses the final size.
    v->Previa()->fitToWidth();
    return v;
}

TFormVisualizacao *PreparaRelatorioJanela(const Relatorio &r, const QString &titulo)
{
    auto *v = new TFormVisualizacao(r, titulo);
    v->setWindowFlag(Qt::Window);
    v->showMaximized();
    v->Previa()->fitInView();
    v->Previa()->setZoomFactor(0.5);
    return v;
}

void FechaVisualizacoes(const QString &titulo)
{
    const QString procura = legenda(titulo);
    // Subwindows are matched on their own title or on their widget's, since the caption is set on
    // the preview inside. Matching uses 'contains', so closing 'Vendas' also closes 'Visualizar -
    // Vendas 2'.
    if (QMdiArea *area = JanelaPrincipal::AreaMdi())
        for (QMdiSubWindow *s : area->subWindowList())
            if (s->windowTitle().contains(procura) || (s->widget() && s->widget()->windowTitle().contains(procura)))
                s->close();
    // Visible top-level windows are checked as well, which covers previews opened by
    // PreparaRelatorioJanela.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().contains(procura))
            w->close();
}

bool ConsultaRelatorio(const QString &sql, const QString &caption, QList<QSqlRecord> &linhas, const QSqlDatabase &db,
                       const QString &mensagemVazio)
{
    return ConsultaRelatorio(sql, QVariantList(), caption, linhas, db, mensagemVazio);
}

bool ConsultaRelatorio(const QString &sql, const QVariantList &valores, const QString &caption,
                       QList<QSqlRecord> &linhas, const QSqlDatabase &db, const QString &mensagemVazio)
{
    // The output list is cleared first, so a failed or empty query leaves it empty.
    linhas.clear();
    if (Sistema::ModoTeste)
        GravaArquivoTexto(sql, Sistema::PastaSistema() + QStringLiteral("SQL_") + caption + QStringLiteral("_1.SQL"), true);
    QSqlQuery q(db);
    // Forward-only, because the rows are read once and in order.
    q.setForwardOnly(true);
    bool ok;
    if (valores.isEmpty()) {
        ok = ExecutaConsulta(db, q, sql);
    } else {
        // If prepare fails, the values are still bound but execution is skipped, and the failure
        // goes through the same error handling.
        ok = q.prepare(sql);
        for (const QVariant &v : valores)
            q.addBindValue(v);
        ok = ok && ExecutaConsulta(db, q);
    }
    if (!ok) {
        TrataFalhaSql(db, sql, q.lastError(), caption, true, true);
        return false;
    }
    while (q.next())
        linhas.append(q.record());
    // Zero rows is reported to the user and returns false, just like a failure.
    if (linhas.isEmpty()) {
        MsgAviso(mensagemVazio);
        return false;
    }
    return true;
}
