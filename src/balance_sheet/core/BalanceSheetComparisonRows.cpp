/*
 * Turns the lines of a comparison into the sequence that is printed, with subtotals, side totals
 * and the result worked out on the way. It makes a single pass and compares each line with the one
 * before, so the lines must arrive with sides and groups together; a group that came back later
 * would open a second time. The rows point into the result's lines, so the result must outlive
 * them unchanged. The row functions below derive variation and share from the finished rows.
 */
#include "balance_sheet/core/BalanceSheetComparisonRows.h"

namespace kavlo::balance_sheet {

namespace {

std::optional<Decimal> add(const std::optional<Decimal> &total, const std::optional<Decimal> &value)
{
    // An empty value leaves the total as it is, so a sum stays empty until a first amount arrives
    // and a column without any is not shown as zero.
    if (!value)
        return total;
    return total.value_or(Decimal()) + *value;
}

const QString ResultCaption = QStringLiteral("RESULTADO DO BALANÇO");

} // namespace

QList<ComparisonRow> comparisonRows(const ComparisonResult &result)
{
    const int count = result.columnCount();
    QList<ComparisonRow> rows;
    QList<int> sideMembers; // lines and subtotals waiting for their side's total row
    const ComparisonLine *previous = nullptr;
    int groupStart = 0;
    int sideStart = 0;
    QList<std::optional<Decimal>> groupSums(count);
    QList<std::optional<Decimal>> sideSums(count);
    QList<std::optional<Decimal>> results(count);
    auto closeGroup = [&] {
        // The new row's index is not yet counted here, so size - 1 is the group's last line. With
        // the side at row 0 and lines at 1 and 2, the subtotal is row 3 and covers 1 to 2.
        rows.append({ComparisonRow::Kind::Subtotal,
                     QStringLiteral("Subtotal ") + previous->line.groupCaption, nullptr, groupSums,
                     groupStart, int(rows.size()) - 1, -1, 1});
        sideMembers << int(rows.size()) - 1;
    };
    auto closeSide = [&] {
        closeGroup();
        // The range takes in the subtotals as well, rows 1 to 3 in that example, although sideSums
        // adds the lines only. Whoever sums the range must leave the subtotals out.
        rows.append({ComparisonRow::Kind::SideTotal,
                     QStringLiteral("Total ") + previous->line.grandGroupCaption, nullptr, sideSums,
                     sideStart, int(rows.size()) - 1, -1, 0});
        for (const int member : std::as_const(sideMembers))
            rows[member].sideTotal = int(rows.size()) - 1;
        sideMembers.clear();
    };
    for (const ComparisonLine &line : result.lines) {
        const bool newSide = !previous || line.line.grandGroup != previous->line.grandGroup;
        const bool newGroup = newSide || line.line.group != previous->line.group;
        if (previous && newSide)
            closeSide();
        else if (previous && newGroup)
            closeGroup();
        if (newSide) {
            rows.append({ComparisonRow::Kind::Side,
                         line.line.grandGroupCaption,
                         nullptr,
                         {},
                         0,
                         -1,
                         -1,
                         0});
            sideStart = int(rows.size());
            sideSums = QList<std::optional<Decimal>>(count);
        }
        if (newGroup) {
            groupStart = int(rows.size());
            groupSums = QList<std::optional<Decimal>>(count);
        }
        ComparisonRow row{ComparisonRow::Kind::Line,
                          newGroup ? line.line.groupCaption : QString(),
                          &line,
                          {},
                          0,
                          -1,
                          -1,
                          2};
        for (int column = 0; column < count; ++column) {
            // Amounts are added as printed: 1.004 twice gives 1.00 + 1.00 = 2.00, where the exact
            // sum would print 2.01 under two lines of 1.00.
            row.amounts << printedAmount(line.saldos.at(column));
            groupSums[column] = add(groupSums[column], row.amounts.last());
            sideSums[column] = add(sideSums[column], row.amounts.last());
            // The result adds saldosComputados over all sides and is never reset.
            results[column] = add(results[column], printedAmount(line.saldosComputados.at(column)));
        }
        sideMembers << int(rows.size());
        rows.append(row);
        previous = &line;
    }
    if (previous)
        closeSide();
    rows.append({ComparisonRow::Kind::Result, ResultCaption, nullptr, results, 0, -1, -1, 0});
    return rows;
}

std::optional<Decimal> rowVariation(const ComparisonResult &result, const ComparisonRow &row)
{
    // Not for Side rows, whose list of amounts is empty.
    return variation(row.amounts.constFirst(), row.amounts.at(result.comparedColumn()));
}

std::optional<Decimal> rowRelative(const ComparisonResult &result, const ComparisonRow &row)
{
    return relative(rowVariation(result, row), row.amounts.at(result.comparedColumn()));
}

std::optional<Decimal> rowShare(const QList<ComparisonRow> &rows, const ComparisonRow &row,
                                int column)
{
    // Only lines and subtotals carry a side total; the other rows have no share.
    if (row.sideTotal < 0)
        return std::nullopt;
    return relative(row.amounts.at(column), rows.at(row.sideTotal).amounts.at(column));
}

} // namespace kavlo::balance_sheet
