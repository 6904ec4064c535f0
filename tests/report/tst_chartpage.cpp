// The report's page of charts: its own page after the summary, bars from one zero with their
// amounts as formatted, and lines that break where a value is missing.
#include "platform/report/layoutkit.h"
#include "platform/report/report.h"

#include <QTest>

using namespace kavlo;
using namespace kavlo::report;

namespace {

std::optional<Decimal> value(const char *text)
{
    return text ? Decimal::parse(text) : std::nullopt;
}

// A report of one row, a page header and footer, and a chart page.
struct ChartReport
{
    // The declaration order matters: page is made by calling report, so report must be constructed
    // before it.
    Report report;
    MemoryRowSource rows{{QStringLiteral("A")}};
    ChartPage *page = report.addChartPage(QStringLiteral("charts"));

    ChartReport()
    {
        report.setPageSetup(letterPage());
        report.pageHeader()->setHeight(10);
        label(report.pageHeader(), QStringLiteral("title"), 0, 0, 50, QStringLiteral("Header"),
              arial(8));
        report.pageFooter()->setHeight(5);
        label(report.pageFooter(), QStringLiteral("footer"), 0, 0, 50, QStringLiteral("Footer"),
              arial(8));
        rows.appendRow({1});
        // The report is given the address of rows, a member of this same object, so a ChartReport
        // is used where it is built and not copied.
        report.setDataSource(&rows);
        page->setDisplayFormat(AmountFormat);
    }
};

// Primitives of one element and one kind on the last page, where the chart page lands because it
// follows the summary. The document's order is kept, so bars() can pair the i-th box with the i-th
// value.
QList<Primitive> drawn(const Document &document, const QString &element, Primitive::Kind kind)
{
    QList<Primitive> found;
    for (const Primitive &p : document.primitives(document.pageCount() - 1)) {
        if (p.element == element && p.kind == kind)
            found << p;
    }
    return found;
}

} // namespace

class TestChartPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The default locale is fixed so that expected texts such as "1,234.50" do not depend on the
    // machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void bars_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("positive") << QStringList{"10", "20.005", "5"}
                                  << QStringList{"10.00", "20.01", "5.00"};
        QTest::newRow("one negative")
            << QStringList{"10", "-5", "20"} << QStringList{"10.00", "(5.00)", "20.00"};
        QTest::newRow("all negative")
            << QStringList{"-10", "-1234.5"} << QStringList{"(10.00)", "(1,234.50)"};
    }
    // Bars start at one zero, as long as their amounts are large, and left of it when negative;
    // the amounts print beside them as the format prints them.
    void bars()
    {
        QFETCH(QStringList, values);
        QFETCH(QStringList, printed);
        ChartReport chart;
        BarChart bars{QStringLiteral("bars"), QStringLiteral("Bars"), Qt::blue, {}};
        for (const QString &v : values)
            bars.bars.append({v, *Decimal::parse(v.toStdString())});
        chart.page->barCharts << bars;
        const Document document = chart.report.generate();
        // One page for the single row and one for the charts. The chart page has the footer but
        // not the page header, so "title" must be absent from it.
        QCOMPARE(document.pageCount(), 2);
        const QList<Primitive> last = document.primitives(1);
        QVERIFY(std::none_of(last.begin(), last.end(),
                             [](const Primitive &p) { return p.element == u"title"; }));
        QVERIFY(std::any_of(last.begin(), last.end(),
                            [](const Primitive &p) { return p.element == u"footer"; }));

        const QList<Primitive> boxes =
            drawn(document, QStringLiteral("bars"), Primitive::Kind::Rect);
        QCOMPARE(boxes.size(), values.size());
        const QList<Primitive> axis =
            drawn(document, QStringLiteral("bars"), Primitive::Kind::Line);
        QCOMPARE(axis.size(), 1);
        // The element's one line is the axis, so its position is the zero that each bar must
        // touch: a negative bar ends there and a positive one starts there.
        const qreal zero = axis.first().rect.left();
        // Length per unit, taken from the first bar, whose value therefore must not be zero. With
        // 10, -5 and 20 the other bars must be half and twice as wide as the first.
        const qreal scale = boxes.first().rect.width() / std::abs(values.first().toDouble());
        for (int i = 0; i < values.size(); ++i) {
            const QRectF bar = boxes.at(i).rect;
            const double v = values.at(i).toDouble();
            QCOMPARE(v < 0 ? bar.right() : bar.left(), zero);
            QVERIFY(std::abs(bar.width() - std::abs(v) * scale) < 1e-6);
        }
        QStringList texts;
        for (const Primitive &p : drawn(document, QStringLiteral("bars"), Primitive::Kind::Text))
            texts << p.text;
        // The title comes first, then label and amount of each bar in turn: Bars, 10, 10.00, -5,
        // (5.00), 20, 20.00. The label is the value as written in the test row.
        QCOMPARE(
            texts, QStringList{"Bars"} + [&] {
                QStringList pairs;
                for (int i = 0; i < values.size(); ++i)
                    pairs << values.at(i) << printed.at(i);
                return pairs;
            }());
    }

    void lines_data()
    {
        QTest::addColumn<QList<std::optional<Decimal>>>("values");
        QTest::addColumn<int>("segments");
        QTest::newRow("whole") << QList<std::optional<Decimal>>{value("1"), value("2"), value("3")}
                               << 2;
        // Of 1, nothing, 3 and 4 just the last two are neighbours, so one segment is drawn and the
        // gap is not bridged.
        QTest::newRow("a gap")
            << QList<std::optional<Decimal>>{value("1"), {}, value("3"), value("4")} << 1;
        QTest::newRow("alone") << QList<std::optional<Decimal>>{{}, value("-2"), {}} << 0;
    }
    // A line joins neighbouring values only; every value has its marker.
    void lines()
    {
        QFETCH(QList<std::optional<Decimal>>, values);
        QFETCH(int, segments);
        ChartReport chart;
        LineChart trend{QStringLiteral("trend"), QStringLiteral("Trend"), {}, {}};
        for (int i = 0; i < values.size(); ++i)
            trend.categories << QString::number(i);
        trend.series << ChartSeries{QStringLiteral("S"), QColor(1, 2, 3), values};
        chart.page->lineCharts << trend;
        const Document document = chart.report.generate();
        // Counting by the series' own colour leaves out lines that the chart draws in another one.
        int lines = 0;
        for (const Primitive &p : drawn(document, QStringLiteral("trend"), Primitive::Kind::Line))
            lines += p.color == QColor(1, 2, 3).rgba() ? 1 : 0;
        QCOMPARE(lines, segments);
        const auto present = std::count_if(values.begin(), values.end(),
                                           [](const auto &v) { return v.has_value(); });
        // The markers and the legend's box.
        QCOMPARE(drawn(document, QStringLiteral("trend"), Primitive::Kind::Rect).size(),
                 present + 1);
    }
};

QObject *createTestChartPage()
{
    // No parent is set, so the caller owns the object.
    return new TestChartPage;
}

#include "tst_chartpage.moc"
