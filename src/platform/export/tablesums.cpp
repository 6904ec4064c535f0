/*
 * Holds the arithmetic shared by the CSV and XLSX writers: sums are added up in Decimal, and
 * digits come with a plain point, which the caller may localize.
 */
#include "platform/export/tablesums.h"

#include "platform/decimal/decimalvariant.h"

namespace kavlo::exporting {

QList<std::optional<Decimal>> columnTotals(const Table &table)
{
    // Entries start out empty; a totalled column without rows still gets a sum, the initial
    // Decimal.
    QList<std::optional<Decimal>> totals(table.columns.size());
    for (qsizetype c = 0; c < table.columns.size(); ++c) {
        const TableColumn &column = table.columns.at(c);
        if (!column.total || column.kind != TableColumn::Kind::Number)
            continue;
        Decimal sum;
        for (const QVariantList &row : table.rows) {
            // Cells that give no Decimal are skipped.
            if (const std::optional<Decimal> value = decimalOf(row.value(c)))
                sum += *value;
        }
        totals[c] = sum;
    }
    return totals;
}

QString fixedDecimals(const Decimal &value, int decimals)
{
    if (decimals < 0)
        return QString::fromStdString(value.toString());
    QString digits = QString::fromStdString(value.rounded(decimals).toString());
    if (decimals == 0)
        return digits;
    // "5" with two decimals first becomes "5.", with no digits after the point, then "5.00".
    qsizetype point = digits.indexOf(u'.');
    if (point < 0) {
        digits += u'.';
        point = digits.size() - 1;
    }
    const qsizetype have = digits.size() - point - 1;
    if (have < decimals)
        digits += QString(decimals - have, u'0');
    return digits;
}

} // namespace kavlo::exporting
