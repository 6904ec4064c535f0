#pragma once

#include "balance_sheet/core/BalanceSheetResult.h"
#include "platform/export/exportoptions.h"
#include "platform/export/table.h"
#include "platform/report/pdfoutline.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>

namespace kavlo::report {
class Document;
class Report;
} // namespace kavlo::report

namespace kavlo::balance_sheet {

// "Balanço Patrimonial (Financeiro) - <company> - <period>": the PDF's title.
QString balanceSheetTitle(const BalanceSheetResult &result);

// ATIVO and PASSIVO, each group under its side, then "RESULTADO DO BALANÇO", each at the page
// and line where the document prints its caption.
QList<report::PdfBookmark> balanceSheetBookmarks(const report::Document &document,
                                                 const BalanceSheetResult &result);
// The same for any layout that groups `lines` by side and group as the single one does.
QList<report::PdfBookmark> balanceSheetBookmarks(const report::Document &document,
                                                 const QList<BalanceSheetLine> &lines);

// The files of a balance sheet. Each throws an exception with a Portuguese message and leaves
// no partial file (an older file of that name stays as it was).
QByteArray balanceSheetPdf(const report::Document &document, const BalanceSheetResult &result);
void writeBalanceSheetPdf(const report::Document &document, const BalanceSheetResult &result,
                          const QString &fileName);
// One sheet: the header block, the print's columns plus each line's share of the result, each
// group's subtotal a SUM over its lines, each side's total a SUM over its subtotals, the result
// a SUM over the lines' shares; groups and sides collapse; Letter portrait one page wide.
void writeBalanceSheetXlsx(const BalanceSheetResult &result, const QString &fileName);
// The same book at `path`, a temporary of the output `shownName` that messages name.
void writeBalanceSheetXlsxAt(const BalanceSheetResult &result, const QString &path,
                             const QString &shownName);
// The header's captions above a sheet's rows, a date as a date.
QList<exporting::TableCaption> balanceSheetCaptions(const BalanceSheetCaptions &header);
// The same rows as the XLSX, as values, in the locale's CSV (exporting::TableCsv).
exporting::Table balanceSheetTable(const BalanceSheetResult &result);
QByteArray balanceSheetCsv(const BalanceSheetResult &result, const QLocale &locale = QLocale());
void writeBalanceSheetCsv(const BalanceSheetResult &result, const QString &fileName,
                          const QLocale &locale = QLocale());

// PDF, XLSX and CSV of a run already laid out in `document`, for the preview's "Exportar…".
// The document must outlive the options.
QList<exporting::ExportOption> balanceSheetExports(const report::Document &document,
                                                   const BalanceSheetResult &result);

} // namespace kavlo::balance_sheet
