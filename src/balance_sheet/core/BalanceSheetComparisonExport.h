#pragma once

#include "balance_sheet/core/BalanceSheetComparison.h"
#include "platform/export/table.h"

#include <QByteArray>
#include <QLocale>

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

} // namespace kavlo::balance_sheet
