#pragma once
#include "Relatorio.h"
#include <QString>

// The files a report can be saved as from its preview. Each returns an empty text on
// success, otherwise why the file could not be written.
QString ExportaPdf(const Relatorio &r, const QString &arquivo);
// Pages the screen laid out itself, on the report's paper.
QString ExportaPaginasPdf(const Relatorio &r, const QList<PaginaRelatorio> &paginas, const QString &arquivo);
QString ExportaHtml(const Relatorio &r, const QString &arquivo);
QString ExportaXlsx(const Relatorio &r, const QString &arquivo);
QString ExportaRtf(const Relatorio &r, const QString &arquivo);
// By the file's extension (.pdf, .html/.htm, .xlsx, .rtf).
QString ExportaRelatorio(const Relatorio &r, const QString &arquivo);
