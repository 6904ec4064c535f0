#pragma once

#include "balance_sheet/core/BalanceSheetComparison.h"
#include "platform/export/exportoptions.h"
#include "platform/export/table.h"
#include "platform/report/pdfoutline.h"

#include <QByteArray>
#include <QList>
#include <QLocale>

namespace kavlo::report {
class Document;
}

namespace kavlo::balance_sheet {

// The files of a comparison. Each throws an exception with a Portuguese message and leaves no
// partial file.
//
// One sheet: the header block, then per line its amount in every column as printed, with
// the analysis asked for: each column's share of its side's total (analiseVertical), the
// variation of the main column against the compared one and its percentage, as formulas over
// the amount cells with their values cached. Group subtotals and side totals are SUBTOTAL
// formulas; groups and sides collapse. Below, the composition of each side by group in the
// main column, and native charts over the sheet's own cells: one bar chart per side and, with
// three or more columns, the trend of the totals and the result.
void writeComparisonXlsxAt(const ComparisonResult &result, const QString &path,
                           const QString &shownName);
void writeComparisonXlsx(const ComparisonResult &result, const QString &fileName);
// The same rows as values, in the locale's CSV.
exporting::Table comparisonTable(const ComparisonResult &result);
QByteArray comparisonCsv(const ComparisonResult &result, const QLocale &locale = QLocale());

// "Balanço Patrimonial (Financeiro) - <company> - <main period>": the PDF's title.
QString comparisonTitle(const ComparisonResult &result);
// ATIVO and PASSIVO with their groups and the result, as the single report marks them, then
// the chart page.
QList<report::PdfBookmark> comparisonBookmarks(const report::Document &document,
                                               const ComparisonResult &result);
// The PDF of a comparison laid out in `document` (BalanceSheetComparisonLayout::layOut).
QByteArray comparisonPdf(const report::Document &document, const ComparisonResult &result);
void writeComparisonPdf(const report::Document &document, const ComparisonResult &result,
                        const QString &fileName);
void writeComparisonCsv(const ComparisonResult &result, const QString &fileName,
                        const QLocale &locale = QLocale());

// PDF (bookmarks, chart page), XLSX and CSV of a comparison laid out in `document`, for the
// preview's "Exportar…". The document must outlive the options.
QList<exporting::ExportOption> comparisonExports(const report::Document &document,
                                                 const ComparisonResult &result);

} // namespace kavlo::balance_sheet
