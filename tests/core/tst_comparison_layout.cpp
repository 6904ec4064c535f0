// The printed comparison on hand-made rows: the paper its columns take, every amount as the
// result prints it (and none where a column has no such line), the totals and the chart page.
#include "balance_sheet/core/BalanceSheetComparisonExport.h"
#include "balance_sheet/core/BalanceSheetComparisonLayout.h"
#include "comparisoncolumns.h"
#include "platform/decimal/decimalvariant.h"
#include "platform/report/document.h"
#include "platform/report/layoutkit.h"

#include <QTest>

using namespace kavlo;
using namespace kavlo::balance_sheet;
using kavlo::balance_sheet::test::column;

namespace {

// Lays out comparisons built in memory and reads the resulting document back as drawn primitives,
// so no database or printer is involved. comparison() builds the request, the columns and the
// aligned lines; the layout turns them into pages; the tests then match each text to its line and
// column through the element name and the row number it carries. The expected amounts go through
// the report's own display format, so a check compares printed text with printed text.
db::DayDateTime day(const QString &text)
{
    return *db::DayDateTime::fromText(text);
}

// Column 0 as given; the others are copies of `other`, one month apart.
ComparisonResult comparison(const QStringList &main, const QStringList &other, int columns,
                            bool vertical)
{
    ComparisonResult result;
    result.request.main.dataInicial = day(QStringLiteral("01/12/2026"));
    result.request.main.dataFinal = day(QStringLiteral("31/12/2026"));
    result.request.main.dataBase = day(QStringLiteral("31/12/2026"));
    result.request.analiseVertical = vertical;
    // Two columns use the month-back preset, and other counts ask for the last months, main column
    // included. The cut to columns - 1 keeps others in step with the result columns added below,
    // and leaves it empty for a single column.
    result.request.others =
        presetColumns(result.request.mainPeriod(),
                      columns == 2 ? ComparisonPreset::MesAnterior : ComparisonPreset::UltimosMeses,
                      columns)
            .mid(0, columns - 1);
    result.columns << column(main);
    for (int i = 1; i < columns; ++i)
        result.columns << column(other);
    // Must follow the filling of the columns, since the lines are made from them. As the other
    // columns are equal, the variation is the same whichever of them the main one is compared
    // with.
    result.lines = alignColumns(result.columns);
    return result;
}

// The result is groups 1xx less groups 2xx: 10.01 - 2.50 + 1234567.89 - 7 = 1234568.40. The
// amounts with three decimals make the rounding to the cent visible.
const QStringList Main{"101|a|10.005", "101|b|-2.5", "102|c|1234567.891", "201|d|7"};
// Gives 5 + 1 - 7 - 3 = -4, printed as (4.00). It lacks line b, has e and f of its own, and holds
// c with an empty amount, so both a missing line and an empty amount are covered.
const QStringList Other{"101|a|5", "101|e|1", "102|c|~", "201|d|7", "202|f|3"};

QString amountText(const QVariant &value)
{
    return report::DisplayFormat::parse(report::AmountFormat)->format(value);
}

} // namespace

class TestComparisonLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printedAmounts_data();
    void printedAmounts();
    void noLines();
    void amountColumn_data();
    void amountColumn();
};

void TestComparisonLayout::printedAmounts_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QStringList>("results");   // the result's printed amount in each column
    QTest::addColumn<QStringList>("variation"); // line a's variation and its percentage
    // With one column there is nothing to compare with, so the variation list is empty and
    // printedAmounts() skips that check.
    QTest::newRow("one column") << 1 << false << "Carta" << false << QStringList{"1,234,568.40"}
                                << QStringList{};
    // Line a: 10.005 prints as 10.01, 10.01 - 5 = 5.01, and 5.01 / 5 = 1.002, which is 100.20%.
    QTest::newRow("month back") << 2 << false << "Carta" << false
                                << QStringList{"1,234,568.40", "(4.00)"}
                                << QStringList{"5.01", "100.20%"};
    QTest::newRow("month back, vertical")
        << 2 << true << "Carta" << false << QStringList{"1,234,568.40", "(4.00)"}
        << QStringList{"5.01", "100.20%"};
    QTest::newRow("last 6 months: landscape Letter")
        << 6 << false << "Carta" << true
        << QStringList{"1,234,568.40", "(4.00)", "(4.00)", "(4.00)", "(4.00)", "(4.00)"}
        << QStringList{"5.01", "100.20%"};
    QTest::newRow("last 12 months: landscape A4")
        << 12 << false << "A4" << true << QStringList{"1,234,568.40"} + QStringList(11, "(4.00)")
        << QStringList{"5.01", "100.20%"};
}

// Each line's amounts print as the result holds them at the cent, in their own columns, and
// nothing where a column has no such line; the chart page comes last, bookmarked.
void TestComparisonLayout::printedAmounts()
{
    QFETCH(int, columns);
    QFETCH(bool, vertical);
    QFETCH(QString, paper);
    QFETCH(bool, landscape);
    QFETCH(QStringList, results);
    QFETCH(QStringList, variation);
    const ComparisonResult result = comparison(Main, Other, columns, vertical);
    const report::Document document = BalanceSheetComparisonLayout::layOut(result);
    QCOMPARE(document.pageSetup().paperName, paper);
    QCOMPARE(document.pageSetup().orientation == QPageLayout::Landscape, landscape);

    QMap<std::pair<int, int>, QString> printed; // (row, column) → text
    QMap<QString, QString> totals;              // element → text, outside the lines
    for (int page = 0; page < document.pageCount(); ++page) {
        for (const report::Primitive &p : document.primitives(page)) {
            if (p.kind != report::Primitive::Kind::Text)
                continue;
            // The element name alone tells a line's amount from the other texts, and gives its
            // column.
            if (const auto amount = BalanceSheetComparisonLayout::amountColumn(p.element)) {
                QCOMPARE(p.band, QStringLiteral("Detail"));
                // A second text for the same line and column would silently replace the first in
                // the map, so it is refused here.
                QVERIFY2(!printed.contains({p.row, *amount}), qPrintable(p.element));
                printed[{p.row, *amount}] = p.text;
            } else {
                // The row number is appended to the name because an element repeats on each line.
                // Texts that belong to no line carry row -1, hence keys such as
                // ppDBTextResultado_0-1, and ppDBTextSaldo_Variacao0 is the variation on the first
                // line.
                totals[p.element + QString::number(p.row)] = p.text;
            }
        }
    }
    QCOMPARE(document.rows().size(), result.lines.size());
    for (int row = 0; row < document.rows().size(); ++row) {
        const report::Row &data = document.rows().at(row);
        for (int c = 0; c < columns; ++c) {
            const QVariant exact = data.value(QStringLiteral("SALDO_%1").arg(c));
            // The exact amount may have more decimals than the paper shows, so the expected text
            // is made from the amount rounded for print.
            const std::optional<Decimal> shown = printedAmount(result.lines.at(row).saldos.at(c));
            // The row's own data must be empty exactly where the amount is: an absent amount may
            // not turn into a zero on the way.
            QCOMPARE(exact.isValid(), shown.has_value());
            if (shown)
                QCOMPARE(printed.value({row, c}), amountText(decimalVariant(*shown)));
            else
                QVERIFY2(!printed.contains({row, c}), qPrintable(printed.value({row, c})));
        }
    }
    for (int c = 0; c < columns; ++c)
        QCOMPARE(totals.value(QStringLiteral("ppDBTextResultado_%1-1").arg(c)), results.at(c));
    if (!variation.isEmpty()) {
        QCOMPARE(totals.value(QStringLiteral("ppDBTextSaldo_Variacao0")), variation.at(0));
        QCOMPARE(totals.value(QStringLiteral("ppDBTextSaldo_VariacaoPct0")), variation.at(1));
    }
    // The key is element ppDBTextSaldo_AV_0 followed by row 0. It may exist only when the vertical
    // analysis was asked for.
    QCOMPARE(totals.contains(QStringLiteral("ppDBTextSaldo_AV_00")), vertical);

    const int last = document.pageCount() - 1;
    QVERIFY(last > 0);
    bool trend = false;
    for (const report::Primitive &p : document.primitives(last)) {
        // Comparing the two conditions lets each primitive on the last page be in the chart band
        // or in the footer, and nowhere else.
        QCOMPARE(p.band == BalanceSheetComparisonLayout::ChartPageName, p.band != u"Footer");
        trend = trend || p.element == u"ppGraficoEvolucao";
    }
    // The trend chart is drawn from three columns up; with one or two it must be absent.
    QCOMPARE(trend, columns >= 3);
    const QList<report::PdfBookmark> bookmarks = comparisonBookmarks(document, result);
    QStringList titles;
    for (const report::PdfBookmark &bookmark : bookmarks)
        titles << bookmark.title;
    QCOMPARE(titles, (QStringList{"ATIVO", "PASSIVO", "RESULTADO DO BALANÇO", "Gráficos"}));
    QCOMPARE(bookmarks.constLast().page, last);
    // ATIVO has one child for each of its groups, 101 and 102.
    QCOMPARE(bookmarks.constFirst().children.size(), 2);
}

// A book without movement in any column: the header, an empty result and the chart page.
void TestComparisonLayout::noLines()
{
    const ComparisonResult result = comparison({}, {}, 3, false);
    const report::Document document = BalanceSheetComparisonLayout::layOut(result);
    // One page holds the header and the empty result, the other the charts.
    QCOMPARE(document.pageCount(), 2);
    QVERIFY(document.rows().isEmpty());
    for (int page = 0; page < document.pageCount(); ++page) {
        for (const report::Primitive &p : document.primitives(page)) {
            // No amount, not even 0,00, where nothing moved.
            QVERIFY2(!p.element.startsWith(u"ppDBText") || !p.text.contains(u'0'),
                     qPrintable(p.element + u' ' + p.text));
        }
    }
}

void TestComparisonLayout::amountColumn_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("column"); // -1: none
    QTest::newRow("main") << "ppDBTextSaldo_0" << 0;
    QTest::newRow("twelfth") << "ppDBTextSaldo_11" << 11;
    // This name also ends in a number, so the number alone must not be enough to take it for an
    // amount.
    QTest::newRow("share") << "ppDBTextSaldo_AV_1" << -1;
    QTest::newRow("variation") << "ppDBTextSaldo_Variacao" << -1;
    QTest::newRow("subtotal") << "ppDBTextSubtotal_0" << -1;
    QTest::newRow("caption") << "ppDBTextDescricaoSubgrupo" << -1;
}

void TestComparisonLayout::amountColumn()
{
    QFETCH(QString, element);
    QFETCH(int, column);
    const std::optional<int> found = BalanceSheetComparisonLayout::amountColumn(element);
    QCOMPARE(found.value_or(-1), column);
}

// Unlike the guiless main, this one creates an application object that Qt's GUI classes can work
// with.
QTEST_MAIN(TestComparisonLayout)
#include "tst_comparison_layout.moc"
