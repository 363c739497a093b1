/*
 * Writes a Relatorio to disk as PDF, HTML, XLSX or RTF, and ExportaRelatorio picks the writer from
 * the file's extension. PDF goes through the shared printing functions onto a QPdfWriter. The
 * other three walk the report in one order: optional header, title, filter lines, column titles,
 * then for each group its title lines, its detail rows each followed by sub-rows shifted one
 * column right, and its footer lines, then the summary lines. HTML and RTF are built whole in
 * memory and passed to grava. XLSX is written through libxlsxwriter, which produces the file when
 * the workbook is closed.
 */
#include "ExportaRelatorio.h"
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <xlsxwriter.h>

namespace {

QString grava(const QString &arquivo, const QByteArray &conteudo)
{
    // QSaveFile writes to a temporary file and only replaces the target on commit, so a failed
    // export leaves any existing file untouched.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return f.errorString();
    f.write(conteudo);
    // commit also fails if an earlier write failed, so a write error reaches the caller as
    // errorString too.
    return f.commit() ? QString() : f.errorString();
}

QString html(const QString &t) { return t.toHtmlEscaped(); }

// RTF speaks 7-bit: everything else as \uN? escapes.
QString rtf(const QString &t)
{
    QString r;
    for (const QChar c : t) {
        const ushort u = c.unicode();
        // The three RTF control characters are backslash-escaped. For example "a{b}" becomes
        // "a\{b\}".
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            r += QLatin1Char('\\') + c;
        else if (u < 128)
            r += c;
        else
            r += QStringLiteral("\\u%1?").arg(qint16(u));
    }
    return r;
}

} // namespace

QString ExportaPdf(const Relatorio &r, const QString &arquivo)
{
    QPdfWriter pdf(arquivo);
    pdf.setTitle(r.titulo);
    pdf.setCreator(QStringLiteral("Quorvix Vederore"));
    // 300 dpi sets the device resolution that the printing code lays out against.
    pdf.setResolution(300);
    // The printer's own error detail is not available here, so failure is reported only with the
    // file name.
    if (!ImprimeRelatorio(r, pdf))
        return QStringLiteral("não foi possível gravar ") + arquivo;
    return QString();
}

QString ExportaPaginasPdf(const Relatorio &r, const QList<PaginaRelatorio> &paginas, const QString &arquivo)
{
    QPdfWriter pdf(arquivo);
    pdf.setTitle(r.titulo);
    pdf.setCreator(QStringLiteral("Quorvix Vederore"));
    pdf.setResolution(300);
    if (!ImprimePaginas(r, paginas, pdf))
        return QStringLiteral("não foi possível gravar ") + arquivo;
    return QString();
}

QString ExportaHtml(const Relatorio &r, const QString &arquivo)
{
    // Every report text goes through toHtmlEscaped before it is placed into markup, so "<" or "&"
    // in data cannot break the table.
    QString s = QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>%1</title>"
                               "<style>body{font-family:sans-serif;font-size:10pt}table{border-collapse:collapse}"
                               "th,td{padding:2px 8px;text-align:left}th{border-bottom:1px solid #000}"
                               ".grupo{font-weight:bold;padding-top:8px}</style></head><body>\n").arg(html(r.titulo));
    if (!r.cabecalho.isEmpty())
        s += QStringLiteral("<p><b>%1</b></p>\n").arg(html(r.cabecalho));
    s += QStringLiteral("<h1>%1</h1>\n").arg(html(r.titulo));
    for (const QString &f : r.filtros)
        s += QStringLiteral("<p>%1</p>\n").arg(html(f));
    s += QStringLiteral("<table>\n<tr>");
    for (const auto &c : r.colunas)
        s += QStringLiteral("<th>%1</th>").arg(html(c.titulo));
    s += QStringLiteral("</tr>\n");
    // colspan uses at least 1, so a report with no columns still gets valid group and footer rows.
    const int span = qMax(1, int(r.colunas.size()));
    for (const auto &g : r.grupos) {
        for (const QString &t : g.titulo)
            s += QStringLiteral("<tr><td class=\"grupo\" colspan=\"%1\">%2</td></tr>\n").arg(QString::number(span), html(t));
        for (const auto &d : g.detalhes) {
            s += QStringLiteral("<tr>");
            for (const QString &c : d.celulas)
                s += QStringLiteral("<td>%1</td>").arg(html(c));
            s += QStringLiteral("</tr>\n");
            for (const auto &sub : d.sub) {
                // The leading empty cell shifts sub-rows one column right, under the detail row.
                // XLSX and RTF apply the same offset.
                s += QStringLiteral("<tr><td></td>");
                for (const QString &c : sub)
                    s += QStringLiteral("<td>%1</td>").arg(html(c));
                s += QStringLiteral("</tr>\n");
            }
        }
        for (const QString &t : g.rodape)
            s += QStringLiteral("<tr><td class=\"grupo\" colspan=\"%1\">%2</td></tr>\n").arg(QString::number(span), html(t));
    }
    s += QStringLiteral("</table>\n");
    for (const QString &t : r.resumo)
        s += QStringLiteral("<p><b>%1</b></p>\n").arg(html(t));
    s += QStringLiteral("</body></html>\n");
    // The page is saved as UTF-8, which matches the meta charset declared in the head.
    return grava(arquivo, s.toUtf8());
}

QString ExportaXlsx(const Relatorio &r, const QString &arquivo)
{
    // The name is converted with the platform's file-name encoding, because libxlsxwriter takes a
    // narrow C path.
    lxw_workbook *livro = workbook_new(QFile::encodeName(arquivo).constData());
    if (!livro)
        return QStringLiteral("não foi possível criar ") + arquivo;
    lxw_worksheet *folha = workbook_add_worksheet(livro, nullptr);
    lxw_format *negrito = workbook_add_format(livro);
    format_set_bold(negrito);
    lxw_row_t linha = 0;
    // escreve captures linha by reference, so every write lands on the current row and the ++linha
    // after each statement moves the cursor down.
    auto escreve = [&](lxw_col_t col, const QString &t, lxw_format *f) {
        worksheet_write_string(folha, linha, col, t.toUtf8().constData(), f);
    };
    if (!r.cabecalho.isEmpty())
        escreve(0, r.cabecalho, negrito), ++linha;
    escreve(0, r.titulo, negrito), ++linha;
    for (const QString &f : r.filtros)
        escreve(0, f, nullptr), ++linha;
    // A blank row separates the filter lines from the column titles.
    ++linha;
    for (int i = 0; i < r.colunas.size(); ++i)
        escreve(lxw_col_t(i), r.colunas[i].titulo, negrito);
    // Column titles share one row, so the row advances only after the loop. Detail cells do the
    // same at the following step.
    ++linha;
    for (const auto &g : r.grupos) {
        for (const QString &t : g.titulo)
            escreve(0, t, negrito), ++linha;
        for (const auto &d : g.detalhes) {
            for (int i = 0; i < d.celulas.size(); ++i)
                escreve(lxw_col_t(i), d.celulas[i], nullptr);
            ++linha;
            for (const auto &sub : d.sub) {
                for (int i = 0; i < sub.size(); ++i)
                    escreve(lxw_col_t(i + 1), sub[i], nullptr);
                ++linha;
            }
        }
        for (const QString &t : g.rodape)
            escreve(0, t, negrito), ++linha;
    }
    for (const QString &t : r.resumo)
        escreve(0, t, negrito), ++linha;
    // workbook_close writes the file and frees the workbook. Its error code is turned into the
    // library's message.
    const lxw_error e = workbook_close(livro);
    return e == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(e));
}

QString ExportaRtf(const Relatorio &r, const QString &arquivo)
{
    QString s = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\fs18\n");
    auto paragrafo = [&](const QString &t, bool negrito) {
        s += (negrito ? QStringLiteral("{\\b ") : QStringLiteral("{")) + rtf(t) + QStringLiteral("}\\par\n");
    };
    if (!r.cabecalho.isEmpty())
        paragrafo(r.cabecalho, true);
    s += QStringLiteral("{\\qc\\b\\fs24 ") + rtf(r.titulo) + QStringLiteral("}\\par\n");
    for (const QString &f : r.filtros)
        paragrafo(f, false);
    const int n = qMax(1, int(r.colunas.size()));
    // Cells split 9000 twips evenly. For example 3 columns give 3000 twips each, with right edges
    // at 3000, 6000 and 9000.
    const int larguraTwips = 9000 / n;
    auto linha = [&](const QStringList &celulas, bool negrito) {
        s += QStringLiteral("\\trowd");
        for (int i = 1; i <= n; ++i)
            s += QStringLiteral("\\cellx%1").arg(i * larguraTwips);
        // Each row always has exactly n cells. Missing cells become empty through value(i), and
        // cells beyond the column count are dropped.
        for (int i = 0; i < n; ++i)
            s += (negrito ? QStringLiteral("{\\b ") : QStringLiteral("{")) + rtf(celulas.value(i)) + QStringLiteral("}\\cell");
        s += QStringLiteral("\\row\n");
    };
    QStringList titulos;
    for (const auto &c : r.colunas)
        titulos << c.titulo;
    linha(titulos, true);
    for (const auto &g : r.grupos) {
        for (const QString &t : g.titulo)
            paragrafo(t, true);
        for (const auto &d : g.detalhes) {
            linha(d.celulas, false);
            for (const auto &sub : d.sub)
                linha(QStringList{QString()} + sub, false);
        }
        for (const QString &t : g.rodape)
            paragrafo(t, true);
    }
    for (const QString &t : r.resumo)
        paragrafo(t, true);
    s += QStringLiteral("}\n");
    // toLatin1 loses nothing, because rtf() and the fixed markup produce only ASCII.
    return grava(arquivo, s.toLatin1());
}

QString ExportaRelatorio(const Relatorio &r, const QString &arquivo)
{
    // The suffix is lower-cased, so "X.PDF" goes to PDF. A name with no extension, or "a.tar.gz",
    // falls through to the unsupported message.
    const QString ext = QFileInfo(arquivo).suffix().toLower();
    if (ext == QLatin1String("pdf"))
        return ExportaPdf(r, arquivo);
    if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
        return ExportaHtml(r, arquivo);
    if (ext == QLatin1String("xlsx"))
        return ExportaXlsx(r, arquivo);
    if (ext == QLatin1String("rtf"))
        return ExportaRtf(r, arquivo);
    return QStringLiteral("tipo de arquivo não suportado: ") + ext;
}
