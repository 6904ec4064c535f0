#pragma once

#include "balance_sheet/core/BalanceSheetComparison.h"

namespace kavlo::balance_sheet {

// A comparison as it prints: its sides, lines, group subtotals, side totals and the result, each
// with every column's amount as printed. The layout, the sheet and the CSV read these, so all
// of them add the same cents.
struct ComparisonRow
{
    enum class Kind { Side, Line, Subtotal, SideTotal, Result };
    Kind kind = Kind::Line;
    QString caption; // the side's, the group's (on its first line), "Subtotal …", "Total …"
    const ComparisonLine *line = nullptr;
    QList<std::optional<Decimal>> amounts; // per column
    int from = 0;                          // rows a subtotal or total covers
    int to = -1;
    int sideTotal = -1; // the row of the side's total, for the vertical analysis
    int level = 0;      // outline level
};

QList<ComparisonRow> comparisonRows(const ComparisonResult &result);

// The main column against the compared one, in money and as a fraction of the compared amount.
std::optional<Decimal> rowVariation(const ComparisonResult &result, const ComparisonRow &row);
std::optional<Decimal> rowRelative(const ComparisonResult &result, const ComparisonRow &row);
// The row's share of its side's total in `column`, as a fraction.
std::optional<Decimal> rowShare(const QList<ComparisonRow> &rows, const ComparisonRow &row,
                                int column);

} // namespace kavlo::balance_sheet
