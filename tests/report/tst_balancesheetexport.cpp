// The balance sheet's exports from kavlo-layout: the PDF's bookmarks read back by qpdf, the
// XLSX read back by openpyxl against the rows and the printed figures.

#include "platform/decimal/decimalvariant.h"
#include "platform/report/displayformat.h"
#include "tests/export/balancesheetsheet.h"
#include "tests/export/xlsxreader.h"
#include "tests/report/balancefixture.h"
#include "tests/report/pdfwords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using kavlo::Decimal;

namespace {

// Lengths are in millimetres from the top left corner of the page, except PageHeightPt, which is
// in PDF points.
constexpr qreal Margin = 6.35;
// 792 points are 279.4 mm, the page height used for FooterTop.
constexpr qreal PageHeightPt = 792;
constexpr qreal HeaderBottom = Margin + 41.54;
// Works out to 279.4 - 6.35 - 4.498 = 268.552 mm. The body of a page lies between HeaderBottom, at
// 47.89 mm, and this line.
constexpr qreal FooterTop = 279.4 - Margin - 4.498;

// Runs a command line program to its end, for at most 60 seconds, and returns its standard output.
// A crash sets the exit code to -1.
QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60'000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// One entry of the PDF's outline, already converted to the page numbering and units of PdfWord so
// that the two can be compared directly.
struct Bookmark
{
    int level;
    QString title;
    int page; // 0-based
    qreal y;  // mm from the top of the page
};

// The outline as qpdf reads it, depth first.
QList<Bookmark> outlineOf(const QString &pdf)
{
    const QJsonObject json =
        QJsonDocument::fromJson(
            run(QStringLiteral("qpdf"), {QStringLiteral("--json"), pdf}).toUtf8())
            .object();
    QList<Bookmark> bookmarks;
    // A std::function, since the lambda calls itself for the children. An entry is appended before
    // its kids, which gives the order in which the captions are printed.
    std::function<void(const QJsonArray &, int)> walk = [&](const QJsonArray &items, int level) {
        for (const QJsonValue &value : items) {
            const QJsonObject item = value.toObject();
            const QJsonArray dest = item[u"dest"].toArray();
            // An XYZ destination is an array of page, type, left, top and zoom, so index 3 is the
            // top.
            const qreal top = dest.at(3).toDouble();
            // PDF measures upwards from the bottom of the page, so the value is subtracted from
            // the height: a top of 720 leaves 72 points, which is 25.4 mm from the upper edge. The
            // page changes from 1-based to 0-based.
            bookmarks.append({level, item[u"title"].toString(),
                              item[u"destpageposfrom1"].toInt() - 1,
                              (PageHeightPt - top) * 25.4 / 72});
            walk(item[u"kids"].toArray(), level + 1);
        }
    };
    walk(json[u"outlines"].toArray(), 0);
    return bookmarks;
}

// Subtotals, totals and the result as printed: the words right of the amount column.
QStringList printedFigures(const PdfWords &pdf)
{
    QStringList figures;
    for (const PdfWord &word : pdf.words()) {
        // The limit is 175.35 mm from the page edge, beyond the amounts of the single lines, and
        // it is compared with the left edge of the word. Header and footer texts in the same area
        // are left out by their height.
        if (word.box.left() > Margin + 169 && word.box.top() > HeaderBottom &&
            word.box.bottom() < FooterTop)
            figures << word.text;
    }
    return figures;
}

// Formats a figure the way the report prints it, so that workbook values can be compared with PDF
// words as text. The second half of the pattern puts negatives in parentheses instead of using a
// minus sign. The locale is fixed here because the test process may run under another one.
QString printed(const Decimal &value)
{
    return kavlo::report::DisplayFormat::parse(QStringLiteral("#,0.00;(#,0.00)"))
        ->formatNumber(value, QLocale(QLocale::Portuguese, QLocale::Brazil)); // as the tool runs
}

} // namespace

// Lays out rows with the real tool and checks the two files it writes against each other and
// against the rows. Each test picks its own base name, so the files of one do not overwrite those
// of another in the shared directory.
class TestBalanceSheetExport : public QObject
{
    Q_OBJECT

private:
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_dir;

    // Writes the rows through kavlo-layout to `base`.pdf and `base`.xlsx.
    bool layOut(const QList<BalanceRow> &rows, const QString &base)
    {
        const QString csv = m_dir.filePath(base + QStringLiteral(".csv"));
        if (!BalanceFixture::writeCsv(csv, rows))
            return false;
        // Both outputs come from one run, so the PDF and the workbook describe the same rows and
        // the same header texts.
        const auto result = BalanceFixture::runLayoutTool(
            {QStringLiteral("--csv"), csv, QStringLiteral("--pdf"),
             m_dir.filePath(base + QStringLiteral(".pdf")), QStringLiteral("--xlsx"),
             m_dir.filePath(base + QStringLiteral(".xlsx")), QStringLiteral("--empresa"),
             QStringLiteral("( 01) KAVLO & FILHOS"), QStringLiteral("--periodo"),
             QStringLiteral("01/01/2026 a 31/12/2026"), QStringLiteral("--data-base"),
             QStringLiteral("31/12/2026")});
        // The caller sees only a bool, so the tool's own explanation goes to the test log.
        if (result.exitCode != 0)
            qWarning("%s", qPrintable(result.errors));
        return result.exitCode == 0;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Groups that move to the next page whole and a group longer than a page: each bookmark
    // opens the page where its caption is printed, at its line.
    void bookmarksOpenEachCaption()
    {
        // The sizes force page breaks: 40 lines leave too little room for the 30 of group 102, and
        // the 130 of group 180 exceed a page.
        QList<BalanceRow> rows = BalanceFixture::groups(1, 101, {40, 30});
        rows += BalanceFixture::groups(1, 180, {130});
        rows += BalanceFixture::groups(2, 201, {5, 1});
        QVERIFY(layOut(rows, QStringLiteral("long")));
        const QString pdf = m_dir.filePath(QStringLiteral("long.pdf"));
        int status = -1;
        // qpdf checks the file's structure first, as the outline read below means little if the
        // file is damaged.
        run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &status);
        QCOMPARE(status, 0);
        // The document title joins the report name, the company and the period given on the
        // command line.
        QVERIFY(run(QStringLiteral("pdfinfo"), {pdf})
                    .contains(QStringLiteral("Balanço Patrimonial (Financeiro) - ( 01) KAVLO & "
                                             "FILHOS - 01/01/2026 a 31/12/2026")));

        const QList<Bookmark> outline = outlineOf(pdf);
        QStringList titles;
        // The level becomes leading spaces, so one list comparison covers titles, order and
        // nesting.
        for (const Bookmark &b : outline)
            titles << QString(b.level, u' ') + b.title;
        QCOMPARE(titles, (QStringList{"ATIVO", " GRUPO 101", " GRUPO 102", " GRUPO 180", "PASSIVO",
                                      " GRUPO 201", " GRUPO 202", "RESULTADO DO BALANÇO"}));
        QString error;
        const PdfWords words = PdfWords::load(pdf, &error);
        QVERIFY2(words.pageCount() >= 4, qPrintable(error));
        QSet<int> pages;
        for (const Bookmark &bookmark : outline) {
            // A caption must be printed exactly once, even for the group that runs over several
            // pages; otherwise it would be unclear which place the bookmark should open.
            const QList<PdfWord> hits = words.find(bookmark.title);
            QVERIFY2(hits.size() == 1, qPrintable(bookmark.title));
            const PdfWord &caption = hits.first();
            QVERIFY2(bookmark.page == caption.page,
                     qPrintable(QStringLiteral("%1: page %2, printed on %3")
                                    .arg(bookmark.title)
                                    .arg(bookmark.page + 1)
                                    .arg(caption.page + 1)));
            // The view starts a little above the caption's line.
            QVERIFY2(caption.box.top() - bookmark.y > 0 && caption.box.top() - bookmark.y < 5,
                     qPrintable(QStringLiteral("%1: at %2 mm, printed at %3 mm")
                                    .arg(bookmark.title)
                                    .arg(bookmark.y)
                                    .arg(caption.box.top())));
            pages << bookmark.page;
        }
        // If the captions all lay on one page, the page comparisons above would prove little, so
        // they have to spread over at least three.
        QVERIFY(pages.size() >= 3);
    }

    // Lines, an empty group (its one line has no amount), a group of one line: the amounts are
    // the rows', each formula covers its group, and computes what the PDF printed.
    void xlsxAgreesWithRowsAndPrint()
    {
        // Groups 101 and 102 with three lines and one line.
        QList<BalanceRow> rows = BalanceFixture::groups(1, 101, {3, 1});
        rows.append({1, 103, QStringLiteral("GRUPO VAZIO"), 1, QStringLiteral("SEM SALDO"),
                     QString(), QVariant(), QVariant(), 1, 1});
        rows += BalanceFixture::groups(1, 104, {2});
        // The last line of group 104 prints as -1234.56 but counts as +1234.56. A result formula
        // that added up the printed amounts would be off by 2469.12, so this row shows which
        // column the formula uses.
        rows[rows.size() - 1].saldo = -1234.56;
        rows[rows.size() - 1].saldoComputado = 1234.56; // counts otherwise than printed
        rows += BalanceFixture::groups(2, 201, {2});
        rows.append({2, 202, QStringLiteral("OUTRO VAZIO"), 1, QStringLiteral("A"), QString(),
                     QVariant(), QVariant(), 2, 1});
        rows.append({2, 202, QStringLiteral("OUTRO VAZIO"), 2, QStringLiteral("B"), QString(),
                     QVariant(), QVariant(), 2, 2});
        QVERIFY(layOut(rows, QStringLiteral("mixed")));

        QString error;
        const QJsonObject book = readXlsx(m_dir.filePath(QStringLiteral("mixed.xlsx")), &error);
        QVERIFY2(!book.isEmpty(), qPrintable(error));
        const BalanceSheetSheet sheet = readBalanceSheetSheet(book);
        QVERIFY2(sheet.problems.isEmpty(), qPrintable(sheet.problems.join(u'\n')));
        // Lines without an amount count as well: 4 + 1 + 2 + 2 + 2 = 11.
        QCOMPARE(sheet.lines, rows.size());
        QList<Decimal> expected;
        Decimal result;
        // Nulls are skipped rather than taken as zero, so the expected list has 8 amounts for 11
        // rows. The result adds the computed column: 4058.00 from groups 101 and 102, 2275.81 from
        // group 104, less 4023.50 from group 201, which makes 2310.31.
        for (const BalanceRow &row : rows) {
            if (!row.saldo.isNull())
                expected << Decimal::fromDouble(row.saldo.toDouble()).value();
            if (!row.saldoComputado.isNull())
                result += Decimal::fromDouble(row.saldoComputado.toDouble()).value();
        }
        QCOMPARE(sheet.amounts, expected);
        QCOMPARE(sheet.cached, sheet.figures);
        // The result of the balance is the last figure of the sheet, after the groups and the
        // sides.
        QCOMPARE(sheet.figures.last(), result);

        const PdfWords pdf = PdfWords::load(m_dir.filePath(QStringLiteral("mixed.pdf")), &error);
        QStringList computed;
        for (const Decimal &figure : sheet.figures)
            computed << printed(figure);
        // Compares text and order in one step: the figures of the sheet must follow each other as
        // the words do in the PDF.
        QCOMPARE(computed, printedFigures(pdf));
        // Six groups, two sides, one result.
        QCOMPARE(computed.size(), 9);
    }

    // A run without rows: the header, the column titles and a result of zero.
    void xlsxOfNoRows()
    {
        // The CSV then holds its header line and nothing else.
        QVERIFY(layOut({}, QStringLiteral("empty")));
        QString error;
        const QJsonObject book = readXlsx(m_dir.filePath(QStringLiteral("empty.xlsx")), &error);
        QVERIFY2(!book.isEmpty(), qPrintable(error));
        const QJsonObject cells = book[u"sheets"].toArray().at(0).toObject()[u"cells"].toObject();
        // Row 11 carries the column titles, and with no lines between them the result follows
        // directly in row 12.
        QCOMPARE(cells[u"A11"].toObject()[u"value"].toString(), QStringLiteral("Grupo"));
        QCOMPARE(cells[u"A12"].toObject()[u"value"].toString(),
                 QStringLiteral("RESULTADO DO BALANÇO"));
        QCOMPARE(cells[u"G12"].toObject()[u"value"].toInt(), 0);
        // Looks for cells in rows 13 to 19 of columns A to Z; finding none shows that nothing was
        // written just below the result.
        QCOMPARE(cells.keys().filter(QRegularExpression(QStringLiteral("^[A-Z]1[3-9]$"))),
                 QStringList());
    }
};

// The caller owns the returned object.
QObject *createTestBalanceSheetExport()
{
    return new TestBalanceSheetExport;
}

#include "tst_balancesheetexport.moc"
