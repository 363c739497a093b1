#pragma once
#include <QDateTime>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;
class QPagedPaintDevice;

// A printed report in bands: heading and title, filter lines, column headings (on
// every page, or under every group header), group header, detail lines with their
// sub-detail lines, group footer, summary, and the page footer "Emitido em : ... às ..."
// / "Página : N". Screens fill one of these from their query; the layout below turns
// it into pages that the preview, the printer and the PDF writer paint alike.
struct ColunaRelatorio
{
    QString titulo;
    double peso = 1;                       // share of the printable width
    Qt::Alignment alinhamento = Qt::AlignLeft;
    // A detail's text too long for the column goes on over more lines (the line grows)
    // instead of being cut short.
    bool quebra = false;
};

struct Relatorio
{
    struct Detalhe {
        QStringList celulas;
        QList<QStringList> sub;            // sub-detail lines, cells of colunasSub
    };
    struct Grupo {
        QStringList titulo;                // lines of the group header (bold); none = no header
        QList<Detalhe> detalhes;
        QStringList rodape;                // lines of the group footer
    };

    QString titulo;                        // centred, e.g. "LISTAGEM DE CARGOS - ANALÍTICO"
    QString cabecalho;                     // the clinic's report heading, top left
    QStringList filtros;                   // "Filtrado por : ..." lines across the page (wrapped when long)
    QList<ColunaRelatorio> colunas;
    bool colunasPorGrupo = false;          // headings under each group header instead of each page
    bool grupoPorPagina = false;           // each group starts on a page of its own
    QList<ColunaRelatorio> colunasSub;     // headings printed before a detail's sub lines
    QList<Grupo> grupos;
    QStringList resumo;                    // summary band at the end
    QMarginsF margensMm{10, 10, 10, 10};   // left, top, right, bottom
    QPageSize tamanho{QPageSize::A4};
    QPageLayout::Orientation orientacao = QPageLayout::Portrait;
    QDateTime emitidoEm;                   // footer time; the workstation's clock when empty

    int LinhasDeDetalhe() const;
    QPageLayout Layout() const;
};

// One thing to paint, in millimetres from the page's top-left corner.
struct ItemRelatorio
{
    enum Tipo { Texto, Linha, Quadro };   // Quadro: the rectangle's outline
    enum Fonte { Normal, Negrito, Titulo, Pequena };
    Tipo tipo = Texto;
    QRectF retangulo;
    QString texto;
    Fonte fonte = Normal;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    bool quebra = false;                   // wrapped within the rectangle, never cut short
};

struct PaginaRelatorio
{
    QList<ItemRelatorio> itens;
    QStringList Textos() const;            // every text of the page, in painting order
};

// Lays the report out on its pages. 'progresso' (optional) receives laid-out and total
// detail lines so long reports can show how far they are.
QList<PaginaRelatorio> DiagramaRelatorio(const Relatorio &r,
                                         const std::function<void(int, int)> &progresso = nullptr);
void DesenhaPagina(const PaginaRelatorio &pagina, QPainter &pintor, double pixelsPorMm);
// Paints every page on a printer or PDF writer set up with the report's layout.
bool ImprimeRelatorio(const Relatorio &r, QPagedPaintDevice &dispositivo);
// Paints pages laid out by the screen itself (the month calendar) on the report's paper.
bool ImprimePaginas(const Relatorio &r, const QList<PaginaRelatorio> &paginas, QPagedPaintDevice &dispositivo);
