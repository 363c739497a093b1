/*
 * Lays a Relatorio out as pages of items positioned in millimetres, then paints those pages on any
 * paged device. DiagramaRelatorio runs a Diagramador whose executa walks groups, details and
 * sub-detail lines, calling garante before each band. When a band would pass limite, garante opens
 * a page through novaPagina, which first closes the previous page with its footer. Every band
 * appends items to the last page and advances the shared y cursor. DesenhaPagina scales the
 * millimetre rectangles by a pixels-per-millimetre factor, so preview, printer and PDF paint the
 * same layout.
 */
#include "Relatorio.h"
#include "Relogio.h"
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

constexpr double AlturaLinha = 4.6;        // mm, detail and heading lines
constexpr double AlturaTitulo = 7.0;
// Height kept free below limite for the page footer line and its two texts.
constexpr double AlturaRodape = 6.0;

QFont fonte(ItemRelatorio::Fonte f)
{
    QFont q(QStringLiteral("DejaVu Sans"));
    switch (f) {
    case ItemRelatorio::Normal: q.setPointSizeF(8); break;
    case ItemRelatorio::Negrito: q.setPointSizeF(8); q.setBold(true); break;
    case ItemRelatorio::Titulo: q.setPointSizeF(12); q.setBold(true); break;
    case ItemRelatorio::Pequena: q.setPointSizeF(7); break;
    }
    return q;
}

// The font as painted at 'pxMm' pixels a millimetre (sizes proportional to millimetres).
QFont fonteNaEscala(ItemRelatorio::Fonte f, double pxMm)
{
    QFont q = fonte(f);
    // A point is 1/72 inch, about 0.3528 mm. For example, 8 pt at 20 px/mm gives int(56.45) = 56
    // px. The floor of 1 px keeps tiny scales from producing a zero pixel size.
    q.setPixelSize(qMax(1, int(q.pointSizeF() * 0.3528 * pxMm)));
    return q;
}

// Height in millimetres of 't' wrapped within 'largura' mm, and of one of its lines.
// Measured a little narrower than painted, so that the painting on any device never
// needs more lines than were laid out.
struct Medida {
    double altura = 0, linha = 0;
};
Medida MedeQuebrado(const QString &t, double largura, ItemRelatorio::Fonte f)
{
    // Measuring always happens at this fixed scale, so the layout does not depend on the device
    // that later paints it.
    constexpr double pxMm = 20;
    const QFontMetricsF m(fonteNaEscala(f, pxMm));
    // Measuring at 96% of the width gives the margin that the note above relies on. A height of
    // 1e7 px leaves the text room to wrap without limit.
    const QRectF b = m.boundingRect(QRectF(0, 0, largura * 0.96 * pxMm, 1e7),
                                    Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, t);
    // An empty or short text still counts as one full line, so a wrapped cell never comes out
    // shorter than its line spacing.
    return {qMax(b.height(), m.lineSpacing()) / pxMm, m.lineSpacing() / pxMm};
}

class Diagramador
{
public:
    Diagramador(const Relatorio &r)
        : rel(r)
    {
        // Items are placed from the paper's top-left corner, so the margins are added here rather
        // than left to the device. On portrait A4 with 10 mm margins, largura is 210 - 20 = 190
        // and limite is 297 - 10 - 6 = 281.
        const QSizeF papel = r.Layout().fullRect(QPageLayout::Millimeter).size();
        esquerda = r.margensMm.left();
        largura = papel.width() - r.margensMm.left() - r.margensMm.right();
        topo = r.margensMm.top();
        limite = papel.height() - r.margensMm.bottom() - AlturaRodape;
        // The time is fixed once, so every page footer shows the same moment.
        emitido = r.emitidoEm.isValid() ? r.emitidoEm : Relogio::Agora();
    }

    QList<PaginaRelatorio> paginas;

    void novaPagina()
    {
        // The first call has no page to close yet. Every later page gets its footer before the
        // next page is started.
        if (!paginas.isEmpty())
            rodape();
        paginas.append(PaginaRelatorio());
        y = topo;
        // heading, title and filters head every page
        if (!rel.cabecalho.isEmpty())
            texto(QRectF(esquerda, y, largura, AlturaLinha), rel.cabecalho, ItemRelatorio::Negrito);
        // The cursor advances even when there is no heading, so the title sits at the same height
        // on every report.
        y += AlturaLinha;
        texto(QRectF(esquerda, y, largura, AlturaTitulo), rel.titulo, ItemRelatorio::Titulo, Qt::AlignHCenter | Qt::AlignVCenter);
        y += AlturaTitulo;
        for (const QString &f : rel.filtros) {
            const Medida m = MedeQuebrado(f, largura, ItemRelatorio::Pequena);
            // This centres the first wrapped line in a normal line slot. With m.linha = 3.6, sobra
            // is 1.0: the text starts 0.5 below y, and y advances by 1.0 + m.altura.
            const double sobra = AlturaLinha - m.linha;
            texto(QRectF(esquerda, y + sobra / 2, largura, m.altura), f, ItemRelatorio::Pequena,
                  Qt::AlignLeft | Qt::AlignTop, true);
            y += sobra + m.altura;
        }
        linha(y + 0.5);
        y += 1.5;
        // Unless headings are printed per group, the column headings repeat under the rule on
        // every page.
        if (!rel.colunasPorGrupo)
            titulosColunas(rel.colunas);
    }

    void titulosColunas(const QList<ColunaRelatorio> &cols)
    {
        if (cols.isEmpty())
            return;
        // Heading cells never wrap, so this band is always one AlturaLinha plus the 1 mm rule gap.
        celulas(cols, {}, ItemRelatorio::Negrito, true);
        linha(y + 0.3);
        y += 1;
    }

    // Makes room for 'altura' mm, opening a new page when the band does not fit.
    void garante(double altura, const Relatorio::Grupo *grupo = nullptr)
    {
        // This opens at most one page, then places the band at the top of it.
        if (paginas.isEmpty() || y + altura > limite) {
            novaPagina();
            // When a group continues on a new page, its header and per-group headings are repeated
            // above the continued lines.
            if (grupo && rel.colunasPorGrupo)
                cabecalhoGrupo(*grupo);
        }
    }

    void cabecalhoGrupo(const Relatorio::Grupo &g)
    {
        // Each title line is one AlturaLinha. An empty titulo prints no header but may still print
        // per-group headings.
        for (const QString &t : g.titulo) {
            texto(QRectF(esquerda, y, largura, AlturaLinha), t, ItemRelatorio::Negrito);
            y += AlturaLinha;
        }
        if (rel.colunasPorGrupo)
            titulosColunas(rel.colunas);
    }

    // Widths of the columns across the printable width less 'recuo'.
    QList<double> larguras(const QList<ColunaRelatorio> &cols, double recuo = 0) const
    {
        // Widths are proportional to peso. With pesos 1 and 3 on 190 mm, the columns are 47.5 and
        // 142.5 mm. A zero total gives every column zero width.
        double total = 0;
        for (const auto &c : cols)
            total += c.peso;
        QList<double> w;
        for (const auto &c : cols)
            w << (total > 0 ? (largura - recuo) * c.peso / total : 0);
        return w;
    }

    // Height of a line of cells: one line, or more where a wrapping column's text is long.
    double alturaCelulas(const QList<ColunaRelatorio> &cols, const QStringList &valores, double recuo = 0) const
    {
        const QList<double> w = larguras(cols, recuo);
        // This repeats the sizing done in celulas, so garante reserves exactly what celulas will
        // then advance.
        double altura = AlturaLinha;
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].quebra && !valores.value(i).isEmpty()) {
                const Medida m = MedeQuebrado(valores.value(i), w[i], ItemRelatorio::Normal);
                altura = qMax(altura, AlturaLinha - m.linha + m.altura);
            }
        return altura;
    }

    void celulas(const QList<ColunaRelatorio> &cols, const QStringList &valores, ItemRelatorio::Fonte f, bool titulos,
                 double recuo = 0)
    {
        const QList<double> w = larguras(cols, recuo);
        double x = esquerda + recuo;
        double altura = AlturaLinha;
        for (int i = 0; i < cols.size(); ++i) {
            // Heading rows take the column titles and ignore valores.
            const QString t = titulos ? cols[i].titulo : valores.value(i);
            if (!titulos && cols[i].quebra && !t.isEmpty()) {
                // the first line level with the other cells, the rest below it
                const Medida m = MedeQuebrado(t, w[i], f);
                const double sobra = AlturaLinha - m.linha;
                texto(QRectF(x, y + sobra / 2, w[i], m.altura), t, f, cols[i].alinhamento | Qt::AlignTop, true);
                altura = qMax(altura, sobra + m.altura);
            } else {
                texto(QRectF(x, y, w[i], AlturaLinha), t, f, cols[i].alinhamento | Qt::AlignVCenter);
            }
            x += w[i];
        }
        // The row advances by its tallest cell, which is at least one line.
        y += altura;
    }

    void texto(const QRectF &r, const QString &t, ItemRelatorio::Fonte f, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter,
               bool quebra = false)
    {
        ItemRelatorio i;
        i.retangulo = r;
        i.texto = t;
        i.fonte = f;
        i.alinhamento = a;
        i.quebra = quebra;
        // A page must already exist: every band is preceded by garante or novaPagina.
        paginas.last().itens.append(i);
    }

    void linha(double em)
    {
        ItemRelatorio i;
        i.tipo = ItemRelatorio::Linha;
        // The line is drawn along the top edge only, so its height is zero.
        i.retangulo = QRectF(esquerda, em, largura, 0);
        paginas.last().itens.append(i);
    }

    void rodape()
    {
        // The footer sits in the AlturaRodape strip below limite, which no band may enter.
        const double base = limite + 0.5;
        linha(base);
        const QString emissao = QStringLiteral("Emitido em : %1 às %2")
                                    .arg(emitido.toString(QStringLiteral("dd/MM/yyyy")), emitido.toString(QStringLiteral("HH:mm:ss")));
        texto(QRectF(esquerda, base + 0.5, largura / 2, AlturaLinha), emissao, ItemRelatorio::Pequena);
        texto(QRectF(esquerda + largura / 2, base + 0.5, largura / 2, AlturaLinha),
              QStringLiteral("Página : %1").arg(paginas.size()), ItemRelatorio::Pequena, Qt::AlignRight | Qt::AlignVCenter);
    }

    void executa(const std::function<void(int, int)> &progresso)
    {
        const int total = rel.LinhasDeDetalhe();
        int feitas = 0;
        // The first page is opened before any group, which is why the first group never forces a
        // page of its own.
        novaPagina();
        bool primeiro = true;
        for (const auto &g : rel.grupos) {
            if (rel.grupoPorPagina && !primeiro)
                novaPagina();
            primeiro = false;
            // This includes the per-group headings (AlturaLinha plus the 1 mm rule gap) when they
            // apply. Adding one more AlturaLinha keeps the header together with at least its first
            // detail line.
            const double alturaCab = g.titulo.size() * AlturaLinha + (rel.colunasPorGrupo ? AlturaLinha + 1 : 0);
            // No group is passed here because cabecalhoGrupo follows at once; passing it would
            // print the header twice on a new page.
            garante(alturaCab + AlturaLinha);
            cabecalhoGrupo(g);
            for (const auto &d : g.detalhes) {
                garante(alturaCelulas(rel.colunas, d.celulas), &g);
                celulas(rel.colunas, d.celulas, ItemRelatorio::Normal, false);
                if (!d.sub.isEmpty() && !rel.colunasSub.isEmpty()) {
                    // This keeps the sub-detail headings from being left alone at a page bottom
                    // without room for the heading band.
                    garante(AlturaLinha + 1, &g);
                    titulosColunas(rel.colunasSub);
                }
                for (const auto &s : d.sub) {
                    garante(alturaCelulas(rel.colunasSub, s), &g);
                    celulas(rel.colunasSub, s, ItemRelatorio::Normal, false, 0);
                }
                // Progress is reported every 200 detail lines and on the last one. Sub-detail
                // lines are not counted.
                if (progresso && (++feitas % 200 == 0 || feitas == total))
                    progresso(feitas, total);
            }
            for (const QString &t : g.rodape) {
                garante(AlturaLinha);
                texto(QRectF(esquerda, y, largura, AlturaLinha), t, ItemRelatorio::Negrito, Qt::AlignRight | Qt::AlignVCenter);
                y += AlturaLinha;
            }
        }
        if (!rel.resumo.isEmpty()) {
            // The summary lines and their rule are placed together on one page.
            garante(rel.resumo.size() * AlturaLinha + 1);
            linha(y + 0.3);
            y += 1;
            for (const QString &t : rel.resumo) {
                texto(QRectF(esquerda, y, largura, AlturaLinha), t, ItemRelatorio::Negrito);
                y += AlturaLinha;
            }
        }
        // This closes the final page, which novaPagina never reaches.
        rodape();
    }

private:
    const Relatorio &rel;
    double esquerda = 0, largura = 0, topo = 0, limite = 0, y = 0;
    QDateTime emitido;
};

} // namespace

int Relatorio::LinhasDeDetalhe() const
{
    int n = 0;
    for (const auto &g : grupos)
        n += g.detalhes.size();
    return n;
}

QPageLayout Relatorio::Layout() const
{
    return QPageLayout(tamanho, orientacao, margensMm, QPageLayout::Millimeter);
}

// Lines, frames and empty texts are left out.
QStringList PaginaRelatorio::Textos() const
{
    QStringList l;
    for (const auto &i : itens)
        if (i.tipo == ItemRelatorio::Texto && !i.texto.isEmpty())
            l << i.texto;
    return l;
}

QList<PaginaRelatorio> DiagramaRelatorio(const Relatorio &r, const std::function<void(int, int)> &progresso)
{
    Diagramador d(r);
    d.executa(progresso);
    return d.paginas;
}

void DesenhaPagina(const PaginaRelatorio &pagina, QPainter &p, double pxMm)
{
    p.save();
    for (const auto &i : pagina.itens) {
        const QRectF r(i.retangulo.x() * pxMm, i.retangulo.y() * pxMm, i.retangulo.width() * pxMm,
                       i.retangulo.height() * pxMm);
        if (i.tipo == ItemRelatorio::Linha) {
            // Rules are 0.2 mm thick but never thinner than one pixel.
            p.setPen(QPen(Qt::black, qMax(1.0, 0.2 * pxMm)));
            p.drawLine(r.topLeft(), r.topRight());
            continue;
        }
        // Diagramador never emits these items; they are drawn as unfilled outlines.
        if (i.tipo == ItemRelatorio::Quadro) {
            p.setPen(QPen(Qt::black, qMax(1.0, 0.2 * pxMm)));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            continue;
        }
        // Point sizes follow the device; keep text proportional to millimetres.
        const QFont f = fonteNaEscala(i.fonte, pxMm);
        p.setFont(f);
        p.setPen(Qt::black);
        if (i.quebra) {
            p.save();
            // Clipping keeps wrapped text inside its measured rectangle if the device wraps onto
            // more lines.
            p.setClipRect(r);
            p.drawText(r, int(i.alinhamento) | Qt::TextWordWrap, i.texto);
            p.restore();
            continue;
        }
        // Single-line text longer than its cell is cut with an ellipsis on the right.
        const QString t = QFontMetricsF(f).elidedText(i.texto, Qt::ElideRight, r.width());
        p.drawText(r, int(i.alinhamento), t);
    }
    p.restore();
}

bool ImprimeRelatorio(const Relatorio &r, QPagedPaintDevice &dispositivo)
{
    return ImprimePaginas(r, DiagramaRelatorio(r), dispositivo);
}

bool ImprimePaginas(const Relatorio &r, const QList<PaginaRelatorio> &paginas, QPagedPaintDevice &dispositivo)
{
    // Margins are zero because item coordinates already include margensMm from the paper's edge.
    dispositivo.setPageLayout(QPageLayout(r.tamanho, r.orientacao, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter p;
    if (!p.begin(&dispositivo))
        return false;
    // At 300 dpi this is about 11.81 px/mm.
    const double pxMm = dispositivo.logicalDpiX() / 25.4;
    for (int i = 0; i < paginas.size(); ++i) {
        // The device starts on its first page, so newPage is called only between pages.
        if (i > 0)
            dispositivo.newPage();
        DesenhaPagina(paginas[i], p, pxMm);
    }
    // The result is false if painting could not start, otherwise whatever QPainter::end reports.
    return p.end();
}
