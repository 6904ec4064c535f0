/*
 * Recomputes the column G figures of a balance sheet from the workbook's JSON, and notes each
 * formula whose range differs from the one the row layout calls for. It first finds the titles'
 * row and the last used row, then walks the rows between them once, top to bottom. That order
 * matters: each figure is stored under its row number, so that totals further down can add the
 * subtotals above them. Departures go to the problems list and the walk goes on; only missing
 * titles end it early.
 */
#include "tests/export/balancesheetsheet.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <map>

using kavlo::Decimal;

namespace {

struct Cell
{
    QJsonObject json;
    // A missing key gives an empty object, so a cell absent from the JSON counts as not existing.
    bool exists() const { return !json.isEmpty(); }
    QString text() const { return json[u"value"].toString(); }
    bool isFormula() const { return json[u"type"].toString() == QStringLiteral("formula"); }
    bool isNumber() const
    {
        const QString type = json[u"type"].toString();
        return type == QStringLiteral("float") || type == QStringLiteral("int");
    }
    Decimal number() const { return Decimal::fromDouble(json[u"value"].toDouble()).value(); }
};

} // namespace

BalanceSheetSheet readBalanceSheetSheet(const QJsonObject &book)
{
    BalanceSheetSheet sheet;
    // With no sheets, at(0) yields an undefined value and the objects below are empty, so the
    // reading ends at the missing titles.
    const QJsonObject first = book[u"sheets"].toArray().at(0).toObject();
    const QJsonObject cells = first[u"cells"].toObject();
    const QJsonObject levels = first[u"levels"].toObject();
    auto cell = [&cells](QChar column, int row) {
        return Cell{cells[column + QString::number(row)].toObject()};
    };
    auto level = [&levels](int row) { return levels[QString::number(row)].toInt(); };

    // The column titles' row: "Grupo" in column A.
    int titles = 0;
    int last = 0;
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const QRegularExpressionMatch ref =
            QRegularExpression(QStringLiteral("^([A-Z]+)(\\d+)$")).match(it.key());
        // Keys come sorted as text, A10 before A2, so the last row has to be the maximum and not
        // the final key seen.
        last = std::max(last, ref.captured(2).toInt());
        if (it.key().startsWith(u'A') && it.value().toObject()[u"value"] == QStringLiteral("Grupo"))
            titles = ref.captured(2).toInt();
    }
    if (titles == 0) {
        sheet.problems << QStringLiteral("no column titles");
        return sheet;
    }

    // A line is a row of level 2; a subtotal a row of level 1; sides and the result level 0.
    const QRegularExpression sum(QStringLiteral("^=SUM\\(([A-Z])(\\d+):([A-Z])(\\d+)\\)$"));
    int blockStart = 0;              // first row after the last side caption
    int groupStart = 0;              // first line of the open group
    std::map<int, Decimal> computed; // column G's figures by row
    for (int row = titles + 1; row <= last; ++row) {
        const Cell g = cell(u'G', row);
        if (level(row) == 2) {
            ++sheet.lines;
            if (groupStart == 0)
                groupStart = row;
            if (cell(u'F', row).exists()) {
                if (!cell(u'F', row).isNumber())
                    sheet.problems << QStringLiteral("F%1 is no number").arg(row);
                else
                    sheet.amounts << cell(u'F', row).number();
            }
            if (g.exists())
                sheet.problems << QStringLiteral("G%1 on a line").arg(row);
            continue;
        }
        if (!g.exists()) {
            // A side's caption: its block starts below.
            blockStart = row + 1;
            groupStart = 0;
            continue;
        }
        if (!g.isFormula()) {
            sheet.problems << QStringLiteral("G%1 is no formula").arg(row);
            continue;
        }
        const QRegularExpressionMatch m = sum.match(g.text());
        if (!m.hasMatch() || m.captured(1) != m.captured(3)) {
            sheet.problems << QStringLiteral("G%1: %2").arg(row).arg(g.text());
            continue;
        }
        const QChar column = m.captured(1).at(0);
        const int from = m.captured(2).toInt();
        const int to = m.captured(4).toInt();
        const bool result = cell(u'A', row).text() == QStringLiteral("RESULTADO DO BALANÇO");
        // What the range must be: a subtotal its group's lines, a side total its block, the
        // result every row of the table above it.
        int wantFrom = 0;
        QChar wantColumn;
        if (result) {
            wantFrom = titles + 1;
            wantColumn = u'H';
        } else if (level(row) == 1) {
            wantFrom = groupStart;
            wantColumn = u'F';
            groupStart = 0;
        } else {
            wantFrom = blockStart;
            wantColumn = u'G';
        }
        // The range must end on the row directly above. With titles in row 5, a caption in row 6
        // and lines in rows 7 and 8, the subtotal in row 9 must be =SUM(F7:F8) and a side total in
        // row 10 =SUM(G7:G9).
        if (column != wantColumn || from != wantFrom || to != row - 1)
            sheet.problems << QStringLiteral("G%1: %2 should cover %3%4:%3%5")
                                  .arg(row)
                                  .arg(g.text(), wantColumn)
                                  .arg(wantFrom)
                                  .arg(row - 1);
        Decimal value;
        // Adds the range the formula really names, even if it was just reported, so the figure
        // stays comparable with the cached value.
        for (int r = from; r <= to; ++r) {
            const Cell term = cell(column, r);
            if (!term.exists())
                continue;
            // Figures are stored by row alone, so a formula in column H takes the figure of column
            // G in the same row.
            if (term.isFormula()) {
                // A side total adds the subtotals as computed here.
                value += computed[r];
            } else {
                value += term.number();
            }
        }
        computed[row] = value;
        // These three lists grow together, so one index means the same formula in each; a row
        // skipped above adds to none of them.
        sheet.formulas << g.text();
        sheet.figures << value;
        sheet.cached << Decimal::fromDouble(g.json[u"cached"].toDouble()).value();
    }
    return sheet;
}
