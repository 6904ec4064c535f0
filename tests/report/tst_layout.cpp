// Layout of pages, checked on the text dump of laid-out pages.

#include "platform/report/pdfdevice.h"
#include "platform/report/reporterror.h"
#include "platform/reportui/printerdevice.h"
#include "tests/report/pdfwords.h"
#include "tests/reportsupport/smallreport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kavlo::report;

namespace {

// One pseudo-random source for every run, so a failure can be replayed.
quint32 nextRandom(quint32 &state)
{
    // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on each platform. The
    // state is the caller's, which starts it from a fixed seed.
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after few steps, the lowest after two at most, so
    // they are dropped before callers take small remainders such as % 4 and % 6.
    return state >> 8;
}

// Neighbouring words differ, so a lost or repeated one is noticed when lines are joined again.
// words(3, 1) gives palavra31 palavra32 palavra33; the number starts over after 96, and a count of
// 0 gives an empty text.
QString words(int count, int seed)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("palavra%1").arg((seed * 31 + i) % 97));
    return list.join(u' ');
}

// Rows delivered one at a time, as a query delivers them: no table of their own unless one is
// claimed (and then it may not match what is delivered).
class StreamedRows final : public RowSource
{
public:
    // The wrapper keeps a reference: the rows must outlive it, and both move the same cursor.
    // claimed is handed out by sharedTable() unchanged, null by default, which tells the layout
    // that there is no table to share.
    explicit StreamedRows(RowSource &rows, std::shared_ptr<const RowTable> claimed = nullptr)
        : m_rows(rows), m_claimed(std::move(claimed))
    {}
    QStringList columnNames() const override { return m_rows.columnNames(); }
    void first() override { m_rows.first(); }
    void next() override { m_rows.next(); }
    bool eof() const override { return m_rows.eof(); }
    QVariant value(const QString &column) const override { return m_rows.value(column); }
    std::shared_ptr<const RowTable> sharedTable() const override { return m_claimed; }

private:
    RowSource &m_rows;
    std::shared_ptr<const RowTable> m_claimed;
};

} // namespace

// Many tests fill a SmallReport, generate a Document from it and compare what the dump says of one
// element, found by its name. Pages count from 1 in a dump and from 0 in a Document, so the two
// differ by one wherever both are used.
class TestLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void sums_data()
    {
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("reset");
        QTest::addColumn<QStringList>("expected");
        // Rows: G A A A B B, H 1 1 2 3 3, AMOUNT 1 2 null 4 8.
        auto row = [](const char *name, const char *band, const char *reset,
                      const QStringList &expected) {
            QTest::newRow(name) << QString::fromLatin1(band) << QString::fromLatin1(reset)
                                << expected;
        };
        // The third row starts inner group 2 and its amount is null: the reset leaves 0 and the
        // null adds nothing. In the next case, without that reset, the sum stays at 3 on the same
        // row.
        row("detail, inner reset", "detail", "inner", {"1", "3", "0", "4", "12"});
        row("detail, outer reset", "detail", "outer", {"1", "3", "3", "4", "12"});
        row("detail, never reset", "detail", "never", {"1", "3", "3", "7", "15"});
        row("inner footer, inner reset", "innerFooter", "inner", {"3", "0", "12"});
        row("outer footer, outer reset", "outerFooter", "outer", {"3", "12"});
        // The sum of the last inner group is still there when the outer footer prints: 12 for B,
        // from inner group 3. Outer group A ends with inner group 2, whose one amount is null, so
        // its footer shows 0 and not 3.
        row("outer footer, inner reset", "outerFooter", "inner", {"0", "12"});
        row("summary, never reset", "summary", "never", {"15"});
        // The last outer group's 4 + 8 is what the sum still holds when the summary prints.
        row("summary, outer reset", "summary", "outer", {"12"});
    }
    void sums()
    {
        QFETCH(QString, band);
        QFETCH(QString, reset);
        QFETCH(QStringList, expected);
        SmallReport small;
        Group *outer = small.addOuterGroup();
        Group *inner = small.addInnerGroup();
        small.addRow(QStringLiteral("A"), 1, QStringLiteral("a1"), 1.0);
        small.addRow(QStringLiteral("A"), 1, QStringLiteral("a2"), 2.0);
        small.addRow(QStringLiteral("A"), 2, QStringLiteral("a3"), QVariant());
        small.addRow(QStringLiteral("B"), 3, QStringLiteral("b1"), 4.0);
        small.addRow(QStringLiteral("B"), 3, QStringLiteral("b2"), 8.0);
        Band *target = band == QLatin1String("detail")        ? small.report.detail()
                       : band == QLatin1String("innerFooter") ? inner->footer()
                       : band == QLatin1String("outerFooter") ? outer->footer()
                                                              : small.report.summary();
        if (target == small.report.summary())
            target->setHeight(5);
        auto *sum = target->add<SumVariable>(QStringLiteral("sum"), QRectF(70, 0, 20, 4));
        sum->setFieldName(QStringLiteral("AMOUNT"));
        sum->setDisplayFormat(QStringLiteral("0"));
        // No reset group means that the sum runs over the whole report: 1 + 2 + 4 + 8 = 15.
        sum->setResetGroup(reset == QLatin1String("inner")   ? inner
                           : reset == QLatin1String("outer") ? outer
                                                             : nullptr);
        QCOMPARE(dumpTexts(small.report.generate(), QStringLiteral("sum")), expected);
    }

    void nullAmountPrintsNothing()
    {
        SmallReport small;
        small.addRow(QStringLiteral("A"), 1, QStringLiteral("a1"), -1234.5);
        small.addRow(QStringLiteral("A"), 1, QStringLiteral("a2"), QVariant());
        small.addRow(QStringLiteral("A"), 1, QStringLiteral("a3"), 0.0);
        const Document document = small.report.generate();
        const QList<DumpLine> amounts = dumpLines(document, QStringLiteral("amount"));
        // Two texts for three rows: null prints no text at all, while 0.0 is an amount and prints
        // as 0.00.
        QCOMPARE(dumpTexts(document, QStringLiteral("amount")),
                 (QStringList{QStringLiteral("(1,234.50)"), QStringLiteral("0.00")}));
        // The row with the null still takes its 5 mm, so the amounts on either side of it are 10
        // mm apart.
        QCOMPARE(amounts.at(1).y - amounts.at(0).y, 10.0);
    }

    void suppressRepeatedValues()
    {
        SmallReport small;
        small.report.element<DataText>(QStringLiteral("name"))->setSuppressRepeatedValues(true);
        // The last X follows a Y and prints again: a value is compared with the row before it and
        // not with all those printed so far.
        for (const char *name : {"X", "X", "Y", "X"})
            small.addRow(QStringLiteral("A"), 1, QString::fromLatin1(name), 1.0);
        const QList<DumpLine> names = dumpLines(small.report.generate(), QStringLiteral("name"));
        QCOMPARE(names.size(), 3);
        QCOMPARE(names.at(0).text, QStringLiteral("X"));
        QCOMPARE(names.at(1).text, QStringLiteral("Y"));
        // The suppressed second row keeps its height: Y is on the third row, 2 x 5 mm below the
        // first.
        QCOMPARE(names.at(1).y - names.at(0).y, 10.0);
        QCOMPARE(names.at(2).text, QStringLiteral("X"));
    }

    void keepTogether_data()
    {
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QList<int>>("pages"); // page of each row
        // Spells out runs of rows: {{8, 1}, {4, 2}} becomes eight times 1 and then four times 2.
        auto repeat = [](std::initializer_list<std::pair<int, int>> runs) {
            QList<int> pages;
            for (auto [count, page] : runs)
                pages += QList<int>(count, page);
            return pages;
        };
        // The expected pages work out at fifteen slots of 5 mm a page, where a group's header and
        // footer take one each. The first group uses 1 + 8 + 1 = 10 slots, and the second needs
        // ten where five are left, so it moves whole.
        QTest::newRow("second group moves whole")
            << QList<int>{8, 8} << true << repeat({{8, 1}, {8, 2}});
        // The five free slots take the header and four rows; the other four rows go on to page 2.
        QTest::newRow("without keep-together it splits")
            << QList<int>{8, 8} << false << repeat({{8, 1}, {4, 1}, {4, 2}});
        // Moving could not make a group of 22 slots fit on one page, so it starts in the space
        // left: four rows, then a full page of fifteen, then the last one.
        QTest::newRow("longer than a page starts where it is")
            << QList<int>{8, 20} << true << repeat({{8, 1}, {4, 1}, {15, 2}, {1, 3}});
        QTest::newRow("longer than a page after one that moved")
            << QList<int>{8, 8, 20} << true << repeat({{8, 1}, {8, 2}, {4, 2}, {15, 3}, {1, 4}});
        QTest::newRow("longer than a page at the top splits")
            << QList<int>{20} << true << repeat({{14, 1}, {6, 2}});
        // 5 + 6 rows with two headers and two footers are exactly fifteen slots, so a group that
        // reaches the page's last slot must not be moved.
        QTest::newRow("exact fit stays") << QList<int>{5, 6} << true << repeat({{11, 1}});
    }
    void keepTogether()
    {
        QFETCH(QList<int>, sizes);
        QFETCH(bool, keep);
        QFETCH(QList<int>, pages);
        SmallReport small;
        small.addInnerGroup()->setKeepTogether(keep);
        for (qsizetype g = 0; g < sizes.size(); ++g) {
            for (int n = 0; n < sizes.at(g); ++n)
                small.addRow(QStringLiteral("A"), int(g), QStringLiteral("r%1").arg(n), 1.0);
        }
        const Document document = small.report.generate();
        QList<int> actual;
        // Each row prints its name once, so the pages of the name lines are the pages of the rows,
        // in row order.
        for (const DumpLine &line : dumpLines(document, QStringLiteral("name")))
            actual.append(line.page);
        QCOMPARE(actual, pages);
        // A group header never stands alone at the bottom of a page.
        for (const DumpLine &header : dumpLines(document, QStringLiteral("innerValue")))
            QVERIFY(header.y <= SmallReport::FooterTop - 10);
    }

    void outerGroupMovesWithInnerGroups()
    {
        SmallReport small;
        small.addOuterGroup();
        small.addInnerGroup();
        for (int n = 0; n < 6; ++n)
            small.addRow(QStringLiteral("A"), 1, QStringLiteral("a%1").arg(n), 1.0);
        // B's header could still stand on page 1, but not with its first inner group of six rows
        // below it, so the header moves with that group. Inner group 3 then finds too little room
        // on page 2 and goes to page 3.
        for (int h = 2; h <= 3; ++h) {
            for (int n = 0; n < 6; ++n)
                small.addRow(QStringLiteral("B"), h, QStringLiteral("b%1").arg(n), 1.0);
        }
        const Document document = small.report.generate();
        const QList<DumpLine> outer = dumpLines(document, QStringLiteral("outerValue"));
        QCOMPARE(outer.size(), 2);
        QCOMPARE(outer.at(0).page, 1);
        QCOMPARE(outer.at(1).page, 2);
        QCOMPARE(outer.at(1).y, SmallReport::BodyTop);

        QStringList groupNodes;
        for (const OutlineNode &node : document.outline()) {
            // Level 0 holds the nodes of the pages themselves; groups start at level 1, the outer
            // one first. Node pages count from 0, hence the + 1 to compare them with printed
            // numbers.
            if (node.level > 0)
                groupNodes.append(
                    QStringLiteral("%1:%2@%3").arg(node.level).arg(node.title).arg(node.page + 1));
        }
        QCOMPARE(groupNodes, (QStringList{"1:A@1", "2:1@1", "1:B@2", "2:2@2", "2:3@3"}));
    }

    // Around a page's worth of rows under an outer group's header: the header never stays
    // behind alone.
    void firstGroupStaysUnderItsOuterHeader_data()
    {
        QTest::addColumn<int>("rows");
        // With 13 rows, the inner group with its own header and footer would just fill a page of
        // fifteen slots, but it does not fit under the outer header as well: moving it would leave
        // that header alone on page 1. From 14 rows on it is longer than a page wherever it
        // starts.
        for (int rows : {12, 13, 14, 15, 16, 20})
            QTest::addRow("%d rows", rows) << rows;
    }
    void firstGroupStaysUnderItsOuterHeader()
    {
        QFETCH(int, rows);
        SmallReport small;
        small.addOuterGroup();
        small.addInnerGroup();
        for (int n = 0; n < rows; ++n)
            small.addRow(QStringLiteral("A"), 1, QStringLiteral("a%1").arg(n), 1.0);
        const Document document = small.report.generate();
        // Both the first row and the outer header must be on page 1: checking the header alone
        // would accept one whose rows had moved on.
        QCOMPARE(dumpLines(document, QStringLiteral("name")).first().page, 1);
        QCOMPARE(dumpLines(document, QStringLiteral("outerValue")).first().page, 1);
    }

    void pagesAndOutline()
    {
        SmallReport small;
        small.addInnerGroup();
        // n / 5 changes after five rows, so forty rows make eight groups, which is the number of
        // group nodes expected below.
        for (int n = 0; n < 40; ++n)
            small.addRow(QStringLiteral("A"), n / 5, QStringLiteral("r%1").arg(n), 1.0);
        const Document document = small.report.generate();
        QVERIFY(document.pageCount() >= 3);
        QStringList expected;
        QStringList pageNodes;
        for (int page = 1; page <= document.pageCount(); ++page) {
            expected.append(QString::number(page));
            pageNodes.append(QStringLiteral("Página %1").arg(page));
        }
        QCOMPARE(dumpTexts(document, QStringLiteral("page")), expected);
        QCOMPARE(dumpTexts(document, QStringLiteral("title")).size(), document.pageCount());
        QStringList titles;
        int groupNodes = 0;
        for (const OutlineNode &node : document.outline()) {
            if (node.level == 0)
                titles.append(node.title);
            else
                ++groupNodes;
        }
        QCOMPARE(titles, pageNodes);
        QCOMPARE(groupNodes, 8);
    }

    void pointsLeadToTheirRows_data()
    {
        QTest::addColumn<bool>("streamed");
        QTest::newRow("rows in memory") << false;
        QTest::newRow("rows streamed") << true;
    }
    // A point of a laid-out page leads back to the row printed there, on every page, also
    // after groups kept together moved to the next page; page headers lead to no row.
    void pointsLeadToTheirRows()
    {
        QFETCH(bool, streamed);
        SmallReport small;
        Group *outer = small.addOuterGroup();
        outer->setKeepTogether(true);
        // Seven rows to an outer group, so the first row of each has an index divisible by 7; the
        // last group has five rows.
        for (int n = 0; n < 40; ++n)
            small.addRow(QStringLiteral("G%1").arg(n / 7), n, QStringLiteral("r%1").arg(n), n);
        StreamedRows stream(small.rows);
        if (streamed)
            small.report.setDataSource(&stream);
        const Document document = small.report.generate();
        QVERIFY(document.pageCount() >= 3);
        QCOMPARE(document.rows().size(), 40);
        int names = 0;
        for (int page = 0; page < document.pageCount(); ++page) {
            // 2 mm from the top edge is above the body, so no row may be found there.
            QVERIFY(!document.rowAt(page, QPointF(10, 2)));
            for (const Primitive &p : document.primitives(page)) {
                if (p.element != u"name" && p.element != u"outerValue")
                    continue;
                // Right of every element: the row still, with no element.
                const auto beside = document.rowAt(page, QPointF(85, p.rect.center().y()));
                QVERIFY(beside);
                QVERIFY(beside->element.isEmpty());
                // The middle of the printed text must lead back to the element, its band and the
                // row whose data was printed, which ties the page's geometry to the source.
                const auto hit = document.rowAt(page, p.rect.center());
                QVERIFY(hit);
                QCOMPARE(hit->element, p.element);
                QCOMPARE(hit->band, p.band);
                QVERIFY(hit->area.contains(p.rect.center()));
                if (p.element == u"name") {
                    QCOMPARE(hit->data.value(QStringLiteral("NAME")).toString(), p.text);
                    ++names;
                } else {
                    // A group header belongs to the group's first row.
                    QCOMPARE(hit->data.value(QStringLiteral("G")).toString(), p.text);
                    QCOMPARE(hit->row % 7, 0);
                }
            }
        }
        // Counts the names met on all pages, so that a row left out of the pages cannot go
        // unnoticed by the loop.
        QCOMPARE(names, 40);
    }

    void rowsShareTheSourcesTable_data()
    {
        QTest::addColumn<bool>("streamed");
        QTest::newRow("rows in memory: the source's table") << false;
        QTest::newRow("rows streamed: copied once") << true;
    }
    // The document reads its rows from the source's own table, not from copies; a source
    // without a table is copied into one table of the document's. Either way the rows keep
    // every value in delivered order, across the table's blocks of rows, and outlive the
    // source and any row added to it later.
    void rowsShareTheSourcesTable()
    {
        QFETCH(bool, streamed);
        constexpr int Count = 600;
        SmallReport small;
        small.addOuterGroup();
        // Fifty rows to an outer group; H is the row's number and each ninth amount is null, so
        // that order, values and nulls can be checked by index alone.
        for (int n = 0; n < Count; ++n) {
            small.addRow(QStringLiteral("G%1").arg(n / 50), n, QStringLiteral("r%1").arg(n),
                         n % 9 == 0 ? QVariant() : QVariant(n * 1.5));
        }
        // This pointer keeps the source's table alive to the end of the test and is itself one of
        // the owners that use_count() counts. The count is taken before the document exists, to be
        // compared with the one after.
        const std::shared_ptr<const RowTable> table = small.rows.sharedTable();
        QVERIFY(table);
        const long usesBefore = table.use_count();
        StreamedRows stream(small.rows);
        if (streamed)
            small.report.setDataSource(&stream);
        const Document document = small.report.generate();

        const QList<Row> &rows = document.rows();
        QCOMPARE(rows.size(), Count);
        const RowTable *kept = rows.first().table();
        QVERIFY(kept);
        // The same address means the source's table itself; a streamed source has to lead to
        // another table, made during the layout.
        QCOMPARE(kept == table.get(), !streamed);
        QCOMPARE(kept->rowCount(), Count);
        // The document holds on to the source's table, and only then.
        QCOMPARE(table.use_count() > usesBefore, !streamed);
        for (int n = 0; n < Count; ++n) {
            const Row &row = rows.at(n);
            QCOMPARE(row.table(), kept);
            QCOMPARE(row.index(), n);
            QCOMPARE(row.columnNames(), small.rows.columnNames());
            QCOMPARE(row.value(QStringLiteral("NAME")).toString(), QStringLiteral("r%1").arg(n));
            QCOMPARE(row.value(QStringLiteral("H")).toInt(), n);
            // Column 3 is the amount, after G, H and NAME; it is null in rows 0, 9, 18 and so on.
            QCOMPARE(row.at(3).isNull(), n % 9 == 0);
            QCOMPARE(row.value(QStringLiteral("MISSING")), QVariant());
            if (!streamed) // the very values of the source, not equal copies
                QCOMPARE(&row.at(2), &table->at(n, 2));
        }

        // The old table is still held by the test's pointer, and in the first run by the document
        // too, so the source must go on with another table and leave the kept one at 600 rows.
        small.addRow(QStringLiteral("Z"), 0, QStringLiteral("added later"));
        QVERIFY(small.rows.sharedTable().get() != kept);
        QCOMPARE(small.rows.rowCount(), Count + 1);
        QCOMPARE(kept->rowCount(), Count);
        Row changed = rows.at(7);
        // A Row can be changed without touching the table it came from: the copy gets the new name
        // and keeps H = 7, and the document's row 7 still reads r7.
        changed.set(2, QStringLiteral("changed"));
        QCOMPARE(changed.value(QStringLiteral("NAME")).toString(), QStringLiteral("changed"));
        QCOMPARE(changed.value(QStringLiteral("H")).toInt(), 7);
        QCOMPARE(rows.at(7).value(QStringLiteral("NAME")).toString(), QStringLiteral("r7"));

        small.rows = MemoryRowSource(); // the source's rows are gone; the document's stay
        QCOMPARE(rows.at(Count - 1).value(QStringLiteral("NAME")).toString(),
                 QStringLiteral("r%1").arg(Count - 1));
        // 7.5 mm below the top of the body is past the 5 mm group header and in the middle of the
        // first row.
        const auto hit = document.rowAt(0, QPointF(10, SmallReport::BodyTop + 7.5));
        QVERIFY(hit);
        QCOMPARE(hit->data.value(QStringLiteral("NAME")).toString(), QStringLiteral("r0"));
    }

    // A source whose table has fewer rows than it delivers would make the document read past
    // the table's end: the layout stops with an error instead.
    void tableShorterThanTheSourceIsAnError()
    {
        SmallReport small;
        for (int n = 0; n < 3; ++n)
            small.addRow(QStringLiteral("A"), n, QStringLiteral("r%1").arg(n));
        auto shorter = std::make_shared<RowTable>(small.rows.columnNames());
        // One row claimed where three are delivered: the second has no place in the table.
        shorter->appendRow({QStringLiteral("A"), 0, QStringLiteral("r0"), QVariant()});
        StreamedRows stream(small.rows, shorter);
        small.report.setDataSource(&stream);
        QVERIFY_THROWS_EXCEPTION(ReportError, small.report.generate());
    }

    void noBandOverlapsFooter()
    {
        SmallReport small;
        small.addOuterGroup();
        small.addInnerGroup();
        auto *memo = small.report.detail()->add<Memo>(QStringLiteral("memo"), QRectF(70, 0, 20, 4));
        memo->setFieldName(QStringLiteral("NAME"));
        quint32 seed = 7;
        int group = 0;
        for (int n = 0; n < 300; ++n) {
            // A new inner group after about one row in six, and an outer group for four inner
            // ones, so breaks fall at many places on the pages.
            if (nextRandom(seed) % 6 == 0)
                ++group;
            // About one name in four has 0 to 11 words and the rest have one, so heights vary and
            // empty memos can occur. The condition is evaluated before the length is drawn, which
            // keeps the sequence of numbers fixed.
            const int length = nextRandom(seed) % 4 == 0 ? int(nextRandom(seed) % 12) : 1;
            small.addRow(QStringLiteral("G%1").arg(group / 4), group, words(length, n), n);
        }
        const Document document = small.report.generate();
        QVERIFY(document.pageCount() > 10);
        for (int page = 0; page < document.pageCount(); ++page) {
            for (const Primitive &p : document.primitives(page)) {
                // The two page bands lie outside the body, so the limits do not apply to them.
                if (p.band == QLatin1String("Footer") || p.band == QLatin1String("Header"))
                    continue;
                QVERIFY2(p.rect.bottom() <= SmallReport::FooterTop + 1e-6,
                         qPrintable(QStringLiteral("%1 on page %2").arg(p.element).arg(page + 1)));
                QVERIFY(p.rect.top() >= SmallReport::BodyTop - 1e-6);
            }
        }
    }

    void memoStretchesItsBand()
    {
        SmallReport small;
        auto *memo = small.report.detail()->add<Memo>(QStringLiteral("memo"), QRectF(45, 0, 25, 4));
        memo->setFieldName(QStringLiteral("NAME"));
        small.report.element<DataText>(QStringLiteral("name"))->setVisible(false);
        const QString text = words(12, 1);
        small.addRow(QStringLiteral("A"), 1, text, 1.0);
        small.addRow(QStringLiteral("A"), 1, QStringLiteral("short"), 2.0);
        const Document document = small.report.generate();
        const QList<DumpLine> lines = dumpLines(document, QStringLiteral("memo"));
        QVERIFY(lines.size() > 3);
        QStringList firstRow;
        // The second row's memo is the single line "short", so all lines but the last belong to
        // the first row.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            firstRow.append(lines.at(i).text);
        // Lines break at spaces, so joining them with spaces must give back the whole text.
        QCOMPARE(firstRow.join(u' '), text);
        // The next row starts below the last line of the memo.
        const QList<DumpLine> amounts = dumpLines(document, QStringLiteral("amount"));
        QVERIFY(amounts.at(1).y > lines.at(lines.size() - 2).y);
        // Memo and amount of the second row start at the same height: the stretching of the first
        // row moved the whole band and not the amount alone.
        QCOMPARE(lines.last().y, amounts.at(1).y);
    }

    void memoLongerThanAPageContinues()
    {
        SmallReport small;
        auto *memo = small.report.detail()->add<Memo>(QStringLiteral("memo"), QRectF(45, 0, 25, 4));
        memo->setFieldName(QStringLiteral("NAME"));
        small.report.element<DataText>(QStringLiteral("name"))->setVisible(false);
        const QString text = words(120, 3);
        small.addRow(QStringLiteral("A"), 1, text, 1.0);
        const Document document = small.report.generate();
        QVERIFY(document.pageCount() >= 2);
        // The lines of all pages joined give the text back, so nothing is lost or printed twice at
        // the page break.
        QCOMPARE(dumpTexts(document, QStringLiteral("memo")).join(u' '), text);
        for (const DumpLine &line : dumpLines(document, QStringLiteral("memo")))
            QVERIFY(line.y < SmallReport::FooterTop && line.y >= SmallReport::BodyTop);
    }

    void textThatDoesNotFit_data()
    {
        QTest::addColumn<QString>("element"); // "label", "amount" (a data field) or "sum"
        QTest::addColumn<Qt::Alignment>("alignment");
        QTest::addColumn<bool>("autoSize");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected"); // "start", "marks" or "whole"
        const QVariant caption = QStringLiteral("a caption much wider than its box");
        // An int, where 98765432.1 is a double: textThatDoesNotFit() sets a display format on the
        // amount field just for doubles, so the code is tested as plain digits.
        const QVariant code = 123456789;
        auto row = [](const char *name, const char *element, Qt::Alignment alignment, bool autoSize,
                      const QVariant &value, const char *expected) {
            QTest::newRow(name) << QString::fromLatin1(element) << alignment << autoSize << value
                                << QString::fromLatin1(expected);
        };
        // A text keeps its start whatever its alignment: its end is what a reader misses least.
        row("left text", "label", Qt::AlignLeft, false, caption, "start");
        row("right text", "label", Qt::AlignRight, false, caption, "start");
        row("centred text", "label", Qt::AlignHCenter, false, caption, "start");
        row("auto size keeps all", "label", Qt::AlignLeft, true, caption, "whole");
        // Part of a number's digits is another number: it shows the overflow mark instead.
        row("right code", "amount", Qt::AlignRight, false, code, "marks");
        row("left code", "amount", Qt::AlignLeft, false, code, "marks");
        row("formatted amount", "amount", Qt::AlignRight, false, 98765432.1, "marks");
        row("number that fits", "amount", Qt::AlignRight, false, 12, "whole");
        row("sum", "sum", Qt::AlignRight, false, 98765432.1, "marks");
    }
    void textThatDoesNotFit()
    {
        QFETCH(QString, element);
        QFETCH(Qt::Alignment, alignment);
        QFETCH(bool, autoSize);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        SmallReport small;
        // Points to the element under test through its base class, so that alignment and auto size
        // are set once below for all three kinds.
        TextElement *text = nullptr;
        if (element == QLatin1String("label")) {
            auto *label =
                small.report.summary()->add<Label>(QStringLiteral("probe"), QRectF(10, 0, 15, 4));
            label->setText(value.toString());
            text = label;
        } else if (element == QLatin1String("amount")) {
            auto *field = small.report.summary()->add<DataText>(QStringLiteral("probe"),
                                                                QRectF(10, 0, 10, 4));
            field->setFieldName(QStringLiteral("AMOUNT"));
            if (value.typeId() == QMetaType::Double)
                field->setDisplayFormat(QStringLiteral("#,0.00;(#,0.00)"));
            text = field;
        } else {
            auto *sum = small.report.summary()->add<SumVariable>(QStringLiteral("probe"),
                                                                 QRectF(10, 0, 10, 4));
            sum->setFieldName(QStringLiteral("AMOUNT"));
            sum->setDisplayFormat(QStringLiteral("#,0.00;(#,0.00)"));
            text = sum;
        }
        small.report.summary()->setHeight(5);
        text->setAlignment(alignment);
        text->setAutoSize(autoSize);
        small.addRow(QStringLiteral("A"), 1, QStringLiteral("a"), value);
        // What would print with room enough: the label's own text, the formatted amount or the
        // bare digits of the integer. The literal must match the format set above and the value in
        // the table.
        const QString whole = element == QLatin1String("label") ? value.toString()
                              : value.typeId() == QMetaType::Double
                                  ? QStringLiteral("98,765,432.10")
                                  : value.toString();

        const QString shown = dumpTexts(small.report.generate(), QStringLiteral("probe")).value(0);
        QVERIFY(!shown.isEmpty());
        // A cut text is a true prefix of the whole; marks are a run of # no longer than the whole.
        // So 123456789 may show as ### but not as 12345.
        if (expected == QLatin1String("whole"))
            QCOMPARE(shown, whole);
        else if (expected == QLatin1String("start"))
            QVERIFY2(shown.size() < whole.size() && whole.startsWith(shown), qPrintable(shown));
        else
            QVERIFY2(shown.size() <= whole.size() && shown == QString(shown.size(), u'#'),
                     qPrintable(shown));
    }

    void longTextsAreFittedInOnePass()
    {
        // A field of 100,000 characters: the fitting used to shorten it one character at a time.
        QString text;
        for (int i = 0; i < 100000; ++i)
            text += QChar(u'a' + i % 26);
        SmallReport small;
        auto *label =
            small.report.summary()->add<Label>(QStringLiteral("label"), QRectF(10, 0, 60, 4));
        label->setText(text);
        auto *memo = small.report.detail()->add<Memo>(QStringLiteral("memo"), QRectF(45, 0, 25, 4));
        memo->setFieldName(QStringLiteral("NAME"));
        small.report.element<DataText>(QStringLiteral("name"))->setVisible(false);
        small.addRow(QStringLiteral("A"), 1, text, 1.0);
        const Document document = small.report.generate();
        const QString shown = dumpTexts(document, QStringLiteral("label")).value(0);
        // More than twenty characters must fit into the 60 mm box; a prefix check alone would pass
        // for a single letter.
        QVERIFY(shown.size() > 20 && text.startsWith(shown));
        // The word longer than a line is broken by characters, losing none.
        QCOMPARE(dumpTexts(document, QStringLiteral("memo")).join(QString()), text);
    }

    void elementsArePlaced_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<qreal>("x"); // mm from the page's left edge
        QTest::addColumn<qreal>("y"); // mm from the page's top edge
        // Margins are 5 mm; the summary follows one 5 mm row after the 10 mm header.
        QTest::newRow("image") << QStringLiteral("logo") << 6.0 << 5.0;
        // Page positions are margin plus band plus element: x is 5 + 20, and y is 5 + 10 + 5 + 1,
        // the last being the offset in the summary.
        QTest::newRow("filled rectangle") << QStringLiteral("box") << 25.0 << 21.0;
        // A line is placed by its middle. A thickness of 0.75 points is 0.2646 mm, so half of it,
        // about 0.132 mm, lies between the band's top edge and the y expected.
        QTest::newRow("line on the top edge")
            << QStringLiteral("rule") << 5.0 << 20.0 + 0.75 * 25.4 / 72 / 2;
        QTest::newRow("check box") << QStringLiteral("check") << 45.0 << 22.0;
        QTest::newRow("label") << QStringLiteral("caption") << 65.0 << 20.5;
    }
    void elementsArePlaced()
    {
        QFETCH(QString, element);
        QFETCH(qreal, x);
        QFETCH(qreal, y);
        SmallReport small;
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        small.report.pageHeader()
            ->add<Image>(QStringLiteral("logo"), QRectF(1, 0, 20, 8))
            ->setImage(picture);
        // An image element without a picture prints nothing, and neither does a hidden label; both
        // are checked in each run of this test.
        small.report.pageHeader()->add<Image>(QStringLiteral("empty"), QRectF(30, 0, 20, 8));
        Band *summary = small.report.summary();
        summary->setHeight(10);
        summary->add<Shape>(QStringLiteral("box"), QRectF(20, 1, 15, 5))->setColor(Qt::gray);
        summary->add<Line>(QStringLiteral("rule"), QRectF(0, 0, 90, 0.3));
        summary->add<CheckBox>(QStringLiteral("check"), QRectF(40, 2, 6, 4))->setChecked(true);
        summary->add<Label>(QStringLiteral("caption"), QRectF(60, 0.5, 20, 4))
            ->setText(QStringLiteral("Caption"));
        summary->add<Label>(QStringLiteral("hidden"), QRectF(60, 5, 20, 4))->setVisible(false);
        small.addRow(QStringLiteral("A"), 1, QStringLiteral("a1"), 1.0);
        const Document document = small.report.generate();
        const QList<DumpLine> lines = dumpLines(document, element);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.at(0).x, x);
        QVERIFY(qAbs(lines.at(0).y - y) < 0.001);
        QVERIFY(dumpLines(document, QStringLiteral("empty")).isEmpty());
        QVERIFY(dumpLines(document, QStringLiteral("hidden")).isEmpty());
    }

    void beforePrintCallbacks()
    {
        SmallReport small;
        int generations = 0;
        // Runs once for each generate(), so the counter reads 1 and then 2.
        small.report.setBeforePrint([&generations] { ++generations; });
        auto *amount = small.report.element(QStringLiteral("amount"));
        QStringList seen;
        // Runs for each row before its band is laid out, so a change of visibility counts for that
        // same row: the amount of b1 is hidden and that of a2 shown again. seen is captured by
        // reference and collects the rows in printing order.
        small.report.detail()->setBeforePrint([amount, &seen](const Row &row) {
            seen.append(row.value(QStringLiteral("NAME")).toString());
            amount->setVisible(row.value(QStringLiteral("G")) == QStringLiteral("A"));
        });
        small.addRow(QStringLiteral("A"), 1, QStringLiteral("a1"), 1.0);
        small.addRow(QStringLiteral("B"), 1, QStringLiteral("b1"), 2.0);
        small.addRow(QStringLiteral("A"), 1, QStringLiteral("a2"), 3.0);
        const Document document = small.report.generate();
        QCOMPARE(generations, 1);
        QCOMPARE(seen, (QStringList{"a1", "b1", "a2"}));
        QCOMPARE(dumpTexts(document, QStringLiteral("amount")), (QStringList{"1.00", "3.00"}));
        small.report.generate();
        QCOMPARE(generations, 2);
    }

    void badLayoutNamesTheElement_data()
    {
        // The number selects the case of the switch in badLayoutNamesTheElement(); the error must
        // name both the element and the wrong value.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QStringList>("mentions");
        QTest::newRow("data text field") << 0 << QStringList{"ppBad", "MISSING"};
        QTest::newRow("sum field") << 1 << QStringList{"ppBadSum", "MISSING"};
        QTest::newRow("group field") << 2 << QStringList{"ppBadGroup", "MISSING"};
        QTest::newRow("format") << 3 << QStringList{"ppBadFormat", "0.00E+00"};
        QTest::newRow("image") << 4 << QStringList{"ppImage1", "nowhere.png"};
        QTest::newRow("memo field") << 5 << QStringList{"ppBadMemo", "MISSING"};
    }
    void badLayoutNamesTheElement()
    {
        QFETCH(int, fault);
        QFETCH(QStringList, mentions);
        SmallReport small;
        small.addRow(QStringLiteral("A"), 1, QStringLiteral("a1"), 1.0);
        Band *detail = small.report.detail();
        switch (fault) {
        case 0:
            detail->add<DataText>(QStringLiteral("ppBad"), QRectF(0, 0, 5, 4))
                ->setFieldName(QStringLiteral("MISSING"));
            break;
        case 1:
            detail->add<SumVariable>(QStringLiteral("ppBadSum"), QRectF(0, 0, 5, 4))
                ->setFieldName(QStringLiteral("MISSING"));
            break;
        case 2:
            small.report.addGroup(QStringLiteral("ppBadGroup"), QStringLiteral("MISSING"));
            break;
        case 3:
            // The element is found by its object name, so after the renaming it is looked up under
            // the new one, which is also the name the error has to give.
            small.report.element<DataText>(QStringLiteral("amount"))
                ->setObjectName(QStringLiteral("ppBadFormat"));
            small.report.element<DataText>(QStringLiteral("ppBadFormat"))
                ->setDisplayFormat(QStringLiteral("0.00E+00"));
            break;
        case 4:
            small.report.pageHeader()
                ->add<Image>(QStringLiteral("ppImage1"), QRectF(60, 0, 20, 10))
                ->setFileName(QStringLiteral("/nonexistent/nowhere.png"));
            break;
        case 5:
            detail->add<Memo>(QStringLiteral("ppBadMemo"), QRectF(0, 0, 5, 4))
                ->setFieldName(QStringLiteral("MISSING"));
            break;
        }
        // Stays empty if nothing is thrown, and then the first mention is not found and the test
        // fails.
        QString message;
        try {
            small.report.generate();
        } catch (const ReportError &error) {
            message = error.message();
        }
        for (const QString &mention : mentions)
            QVERIFY2(message.contains(mention), qPrintable(message));

        // Nothing is written, and an older file stays as it was.
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("report.pdf"));
        // The same faulty report is written twice: first with no file of that name, then over an
        // older one. An error from the layout must neither create the first nor empty the second.
        QVERIFY_THROWS_EXCEPTION(ReportError, PdfDevice::write(small.report, fileName));
        QVERIFY(!QFile::exists(fileName));
        QFile older(fileName);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
        older.close();
        QVERIFY_THROWS_EXCEPTION(ReportError, PdfDevice::write(small.report, fileName));
        QVERIFY(older.open(QIODevice::ReadOnly));
        QCOMPARE(older.readAll(), QByteArray("older"));
        QCOMPARE(dir.path(), QFileInfo(fileName).absolutePath());
        // One file in the directory also means that no half-written file was left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.pdf"});
    }

    void unwritablePdfIsAnError()
    {
        SmallReport small;
        QVERIFY_THROWS_EXCEPTION(
            ReportError, PdfDevice::write(small.report, QStringLiteral("/nonexistent/dir/r.pdf")));

        // What is not a regular file is never replaced (the write goes to a file beside it,
        // renamed over the target at the end).
        QTemporaryDir dir;
        const QString fifo = QDir(dir.path()).filePath(QStringLiteral("pipe.pdf"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QVERIFY_THROWS_EXCEPTION(ReportError, PdfDevice::write(small.report, fifo));
        struct stat info = {};
        // lstat() looks at the name itself and S_ISFIFO at its type, so a fifo replaced by a plain
        // file would be noticed.
        QVERIFY(::lstat(QFile::encodeName(fifo).constData(), &info) == 0 && S_ISFIFO(info.st_mode));
        // QDir::System is needed for the listing to include a fifo at all; with it the list also
        // shows any file left from the attempt.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
                 QStringList{QStringLiteral("pipe.pdf")});

        // A failed write leaves the old file as it was.
        const QString old = QDir(dir.path()).filePath(QStringLiteral("old.pdf"));
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
        file.close();
        // A field that the rows do not have makes the layout fail, so this write is stopped by the
        // report and not by the file system.
        small.report.detail()
            ->add<DataText>(QStringLiteral("broken"), QRectF(0, 0, 5, 4))
            ->setFieldName(QStringLiteral("NO_SUCH_FIELD"));
        QVERIFY_THROWS_EXCEPTION(ReportError, PdfDevice::write(small.report, old));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
    }

    void printerPrintsPageRange()
    {
        SmallReport small;
        for (int n = 0; n < 40; ++n)
            small.addRow(QStringLiteral("A"), 1, QStringLiteral("r%1").arg(n), 1.0);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        // Pages 2 to 3, counted from 1 and both included: 40 rows at fifteen a page make three
        // pages, and two of them are printed.
        PrinterDevice(small.report).print(printer, 2, 3);
        const PdfWords pdf = PdfWords::load(printer.outputFileName());
        QCOMPARE(pdf.pageCount(), 2);
        // r0 to r14 fill page 1, so r15 opens page 2, which is page 0 of the printed file.
        QCOMPARE(pdf.find(QStringLiteral("r15")).value(0).page, 0);
        // The footer keeps the report's own page numbers.
        QCOMPARE(pdf.inColumn(0, 85, 100).value(0).text, QStringLiteral("2"));
    }

    void documentWrittenAsPdf()
    {
        SmallReport small;
        for (int n = 0; n < 40; ++n)
            small.addRow(QStringLiteral("A"), 1, QStringLiteral("r%1").arg(n), 1000.0 * n);
        QTemporaryDir dir;
        const QString fileName = dir.filePath(QStringLiteral("small.pdf"));
        const Document document = small.report.generate();
        PdfDevice::write(document, fileName);
        const PdfWords pdf = PdfWords::load(fileName);
        QCOMPARE(pdf.pageCount(), document.pageCount());
        // Every text of the dump is in the PDF where the dump put it.
        const QList<DumpLine> lines = dumpLines(document);
        int texts = 0;
        for (const DumpLine &line : lines) {
            // Lines without text have no word to look for in the PDF.
            if (line.text.isEmpty())
                continue;
            ++texts;
            bool found = false;
            // A text can occur more than once, as the title does on each page, so one match on the
            // right page and within 0.05 mm of the left edge is enough. Dump pages count from 1
            // and PDF pages from 0.
            for (const PdfWord &word : pdf.find(line.text)) {
                found =
                    found || (word.page == line.page - 1 && qAbs(word.box.left() - line.x) < 0.05);
            }
            QVERIFY2(found, qPrintable(line.text));
        }
        // Forty names and forty amounts make 80; more means that texts of the page bands were
        // compared as well, and that the loop was not empty.
        QVERIFY(texts > 80);
    }
};

QObject *createTestLayout()
{
    return new TestLayout;
}

#include "tst_layout.moc"
