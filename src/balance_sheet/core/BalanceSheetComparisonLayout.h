#pragma once

#include "balance_sheet/core/BalanceSheetComparison.h"
#include "balance_sheet/core/BalanceSheetComparisonExport.h"

#include <QStringView>

#include <optional>

class QObject;

namespace kavlo::report {
class Document;
class Report;
} // namespace kavlo::report

namespace kavlo::balance_sheet {

// The printed layout of a balance sheet in several columns, built with the same kit, header
// captions and amount format as the single one; its last page charts the main column's groups
// and, with three or more columns, the totals across them.
class BalanceSheetComparisonLayout
{
public:
    // A comparison laid out for the preview and the printer, with its rows and chart page; the
    // report keeps what it paints alive (it shares the result's rows).
    static kavlo::report::Report *create(const ComparisonResult &result, QObject *parent = nullptr);
    // The same, laid out in pages, as the PDF writes it.
    static kavlo::report::Document layOut(const ComparisonResult &result);
    // The column (0: the main one) whose amount a layout element prints; empty for any other
    // element (captions, variations, totals...).
    static std::optional<int> amountColumn(QStringView elementName);

    // The band name of what the chart page draws.
    static inline const QString ChartPageName = QStringLiteral("ppGraficos");
};

} // namespace kavlo::balance_sheet
