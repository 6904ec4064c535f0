// The balance sheet layout printed to real PDF files by kavlo-layout and read back.

#include "tests/report/balancefixture.h"
#include "tests/report/pdfwords.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Positions are in millimetres. The layout measures from the margins, while PdfWord boxes count
// from the page corner, so Margin is added to layout positions before the two are compared.
constexpr qreal Margin = 6.35;
// The largest accepted distance between a position in the layout and the edge of the box that
// poppler reports.
constexpr qreal Tolerance = 0.3;
constexpr qreal PageHeight = 279.4;
// The header ends 47.89 mm below the top of the page, and the footer starts at 268.552 mm.
constexpr qreal HeaderBottom = Margin + 41.54;
constexpr qreal FooterTop = PageHeight - Margin - 4.498;

// Columns of the detail band, in mm from the left margin.
constexpr qreal SaldoLeft = 138.642, SaldoRight = 138.642 + 29.369;
// This column runs from 171.186 to 201.878 mm and starts to the right of the amounts, which end at
// 168.011 mm, so a word cannot lie in both.
constexpr qreal SubtotalLeft = 171.186, SubtotalRight = 171.186 + 30.692;

} // namespace

// Checks the printed report by the text and position of its words. initTestCase() makes two PDFs
// through the layout tool, which the layout tests share and only read, so their order does not
// matter. The tests for bad input run the tool again on files of their own.
class TestBalanceSheetPdf : public QObject
{
    Q_OBJECT

private:
    // Holds the files of all the tests and is removed along with the object.
    QTemporaryDir m_dir;
    // One page from the fixed CSV in the source tree, used for exact texts and positions.
    PdfWords m_small;
    // Several pages of generated rows, used for page breaks and for what repeats on each page.
    PdfWords m_long;

    // Finds a phrase that should occur once on the page. Without a hit it returns a default word
    // with empty text, which callers test for; with several it returns the first. Both cases leave
    // a warning in the log, so a failure further on can be traced to the phrase.
    PdfWord single(const PdfWords &pdf, const QString &phrase, int page = 0)
    {
        QList<PdfWord> hits;
        for (const PdfWord &hit : pdf.find(phrase)) {
            if (hit.page == page)
                hits.append(hit);
        }
        if (hits.size() != 1)
            qWarning("\"%s\" found %d times on page %d", qPrintable(phrase), int(hits.size()),
                     page + 1);
        return hits.value(0);
    }
    // The words in a column on the same line as `row`.
    QStringList onLine(const PdfWords &pdf, const PdfWord &row, qreal left, qreal right)
    {
        QStringList texts;
        // The column limits count from the left margin, as in the layout, and a word has to lie
        // wholly inside them. An empty list therefore means that nothing was printed there.
        for (const PdfWord &word : pdf.inColumn(row.page, Margin + left, Margin + right)) {
            // Texts on one line can have slightly different tops, so a difference below 1 mm still
            // counts as the same line.
            if (qAbs(word.box.top() - row.box.top()) < 1.0)
                texts.append(word.text);
        }
        return texts;
    }

private Q_SLOTS:
    // QTest runs this before the other slots, and when a check here fails it does not run them.
    // They can thus rely on both PDFs being loaded.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString smallPdf = m_dir.filePath(QStringLiteral("small.pdf"));
        // Sets the header and footer texts that textPositions() looks up again, such as the
        // company, the period and the user name.
        const auto run = BalanceFixture::runLayoutTool(
            {QStringLiteral("--csv"),
             BalanceFixture::sourceDir() + QStringLiteral("/tests/report/data/balance_small.csv"),
             QStringLiteral("--pdf"), smallPdf, QStringLiteral("--empresa-local"),
             QStringLiteral("LOJA CENTRO"), QStringLiteral("--empresa"),
             QStringLiteral("QUENVARA COMERCIO LTDA"), QStringLiteral("--periodo"),
             QStringLiteral("01/01/2026 a 31/01/2026"), QStringLiteral("--data-base"),
             QStringLiteral("15/01/2026"), QStringLiteral("--almoxarifado"), QStringLiteral("4,8"),
             QStringLiteral("--usuario"), QStringLiteral("KAVLO_TESTE"),
             QStringLiteral("--ocultar-saldo-zero"), QStringLiteral("1")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        QString error;
        m_small = PdfWords::load(smallPdf, &error);
        // The tests on this PDF look at page 0 alone, so the report has to fit on one page.
        QVERIFY2(m_small.pageCount() == 1, qPrintable(error));

        // Page 1: grand group header and a 40-row group, leaving too little room for the
        // 30-row group that follows; a 130-row group is longer than any page.
        QList<BalanceRow> rows = BalanceFixture::groups(1, 101, {40, 30});
        rows += BalanceFixture::groups(1, 180, {130});
        rows += BalanceFixture::groups(2, 201, {5});
        const QString csv = m_dir.filePath(QStringLiteral("long.csv"));
        QVERIFY(BalanceFixture::writeCsv(csv, rows));
        const QString longPdf = m_dir.filePath(QStringLiteral("long.pdf"));
        // Only the input and the output are given, so this run also shows that the header options
        // can be left out.
        const auto longRun = BalanceFixture::runLayoutTool(
            {QStringLiteral("--csv"), csv, QStringLiteral("--pdf"), longPdf});
        QVERIFY2(longRun.exitCode == 0, qPrintable(longRun.errors));
        m_long = PdfWords::load(longPdf, &error);
        // The page break tests need at least four pages.
        QVERIFY2(m_long.pageCount() > 3, qPrintable(error));
    }

    void textPositions_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<bool>("rightAligned");
        QTest::addColumn<qreal>("x");   // left edge, or right edge when right-aligned
        QTest::addColumn<qreal>("top"); // from the top margin; NaN where the band moves
        // NaN marks a top that depends on the rows above it, so only the horizontal position of
        // such a text is checked.
        const qreal moving = std::nan("");
        // The texts come as UTF-8 literals and are decoded here, as many of them carry accents.
        auto row = [](const char *name, const char *phrase, bool right, qreal x, qreal top) {
            QTest::newRow(name) << QString::fromUtf8(phrase) << right << x << top;
        };
        // For right-aligned texts x is the left edge of the field plus its width: 153.447 + 49.212
        // = 202.659 mm from the margin, which is 209.009 mm from the page edge.
        row("title", "Balanço Patrimonial", true, 153.447 + 49.212, 14.552);
        row("label empresa local", "Empresa Local:", true, 20.902, 21.431);
        row("label empresa", "Empresa:", true, 20.902, 25.135);
        row("label periodo", "Período:", true, 20.902, 28.84);
        row("label data base", "Data Base:", true, 20.902, 32.808);
        row("label almoxarifado", "Almoxarifado:", true, 20.902, 36.513);
        row("ppEmpresaLocal", "LOJA CENTRO", false, 21.431, 21.431);
        row("ppEmpresa", "QUENVARA COMERCIO LTDA", false, 21.431, 25.135);
        row("ppPeriodo", "01/01/2026 a 31/01/2026", false, 21.431, 28.84);
        row("ppDataBase", "15/01/2026", false, 21.431, 32.808);
        row("ppAlmoxarifado", "4,8", false, 21.431, 36.513);
        row("check box caption", "Ocultar Contas com Saldo Zero", false, 160.602, 22.49);
        row("report code", "CTB004", false, 189.402, 36.771);
        row("grand group", "ATIVO", false, 0, moving);
        row("group caption", "BANCOS", false, 2.646, moving);
        // The code is right-aligned in its field and so has to end at 35.19 + 9.26 = 44.45 mm from
        // the margin.
        row("subgroup code", "237", true, 35.19 + 9.26, moving);
        row("subgroup caption", "CONTA APLICACAO", false, 46.302, moving);
        row("account", "99887-1", false, 113.242, moving);
        row("amount", "1.234,56", true, SaldoRight, moving);
        row("negative amount", "(200,50)", true, SaldoRight, moving);
        row("subtotal", "1.034,06", true, SubtotalRight, moving);
        // Totals, subtotals and the result have fields of different widths, but their right edges
        // fall within 0.001 mm of each other, near 201.878 mm.
        row("assets total", "251.365,68", true, 159.279 + 42.598, moving);
        row("liabilities total", "66.330,25", true, 159.279 + 42.598, moving);
        row("result caption", "RESULTADO DO BALANÇO", false, 1.058, moving);
        // Not the difference of the two totals above, which would be 185.035,43. The result adds
        // up a column of its own, SALDO_COMPUTADO, which can differ from the printed amounts.
        row("result", "187.504,55", true, 150.548 + 51.329, moving);
        row("maker", "QUENVARA Software", false, 2.646, moving);
        row("ppNomeUsuario", "KAVLO_TESTE", false, 77.788, moving);
        row("issue label", "Emissão:", false, 129.047, moving);
        row("page label", "Página:", false, 189.197, moving);
    }
    void textPositions()
    {
        QFETCH(QString, phrase);
        QFETCH(bool, rightAligned);
        QFETCH(qreal, x);
        QFETCH(qreal, top);
        const PdfWord word = single(m_small, phrase);
        QVERIFY2(!word.text.isEmpty(), qPrintable(phrase));
        // The edge that the alignment fixes is compared, because the other one moves with the
        // length of the text and the font.
        const qreal edge = rightAligned ? word.box.right() : word.box.left();
        QVERIFY2(
            qAbs(edge - (Margin + x)) <= Tolerance,
            qPrintable(
                QStringLiteral("%1 at %2, expected %3").arg(phrase).arg(edge).arg(Margin + x)));
        // The top is compared only where the band has a fixed place on the page.
        if (!std::isnan(top)) {
            QVERIFY2(qAbs(word.box.top() - (Margin + top)) <= Tolerance,
                     qPrintable(QStringLiteral("%1 top at %2, expected %3")
                                    .arg(phrase)
                                    .arg(word.box.top())
                                    .arg(Margin + top)));
        }
    }

    // The date and time change with each run, so their form and place are checked instead of their
    // values.
    void printDateTime()
    {
        // The range starts half a millimetre before the field, so a small shift does not lose the
        // date, and ends before the page label at 189.197 mm.
        const QList<PdfWord> words = m_small.inColumn(0, Margin + 141.745 - 0.5, Margin + 189.0);
        QStringList footer;
        for (const PdfWord &word : words) {
            // The same strip of the page also holds words of the bands above, which are dropped by
            // their height.
            if (word.box.top() >= FooterTop)
                footer.append(word.text);
        }
        // The size is checked before the items are read by index: the date first, then the time.
        QCOMPARE(footer.size(), 2);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"))
                    .match(footer.at(0))
                    .hasMatch());
        QVERIFY(
            QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(footer.at(1)).hasMatch());
        const PdfWord first = single(m_small, footer.at(0));
        QVERIFY(qAbs(first.box.left() - (Margin + 141.745)) <= Tolerance);
    }

    // Pairs each subtotal with the caption of the line it must share. The first one is 1.034,06 =
    // 1.234,56 - 200,50, and the line without an amount between them adds nothing.
    void subtotalOnlyOnLastLine()
    {
        // Subtotal column, top to bottom, and the last line of each group.
        const QList<QPair<QString, QString>> expected{
            {QStringLiteral("1.034,06"), QStringLiteral("CONTA GARANTIDA")},
            {QStringLiteral("152.500,75"), QStringLiteral("CHEQUES PRE-DATADOS")},
            {QStringLiteral("98.765,43"), QStringLiteral("ALMOXARIFADO CENTRAL")},
            {QStringLiteral("0,00"), QStringLiteral("ANDIANTAMENTO FORNECEDORES")},
            {QStringLiteral("(934,56)"), QStringLiteral("DEVOLUÇÕES DE COMPRAS")},
            {QStringLiteral("45.000,00"), QStringLiteral("FORNECEDORES NACIONAIS")},
            {QStringLiteral("1.250,25"), QStringLiteral("CREDITOS NÃO IDENTIFICADOS")},
            {QStringLiteral("80,00"), QStringLiteral("DEVOLUCOES DE VENDAS")},
            {QStringLiteral("20.000,00"), QStringLiteral("EMPRESTIMO BANCARIO")},
        };
        // Detail lines are those with a sub-group caption; totals have none.
        QList<qreal> detailLines;
        // Collects the tops of the detail lines from the sub-group caption column, leaving out
        // header and footer.
        for (const PdfWord &word : m_small.inColumn(0, Margin + 46.302, Margin + 112.183)) {
            if (word.box.top() > HeaderBottom && word.box.bottom() < FooterTop)
                detailLines.append(word.box.top());
        }
        QList<PdfWord> column;
        for (const PdfWord &word :
             m_small.inColumn(0, Margin + SubtotalLeft, Margin + SubtotalRight)) {
            // The column also catches figures of the total bands, so a word stays only if its top
            // matches that of a detail line.
            if (std::any_of(detailLines.cbegin(), detailLines.cend(),
                            [&word](qreal top) { return qAbs(top - word.box.top()) < 0.1; }))
                column.append(word);
        }
        // Equal sizes mean that no line other than the expected ones carries a subtotal, and they
        // keep the index below in range.
        QCOMPARE(column.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(column.at(i).text, expected.at(i).first);
            const PdfWord line = single(m_small, expected.at(i).second);
            QVERIFY2(qAbs(column.at(i).box.top() - line.box.top()) < 0.1,
                     qPrintable(expected.at(i).second));
        }
    }

    // The cases keep null and zero apart: a missing amount leaves the column empty, while a zero
    // prints as 0,00.
    void amountColumn_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("amount");
        QTest::newRow("positive") << QStringLiteral("CONTA MOVIMENTO")
                                  << QStringList{QStringLiteral("1.234,56")};
        QTest::newRow("null prints nothing") << QStringLiteral("CONTA APLICACAO") << QStringList{};
        QTest::newRow("negative in parentheses")
            << QStringLiteral("CONTA GARANTIDA") << QStringList{QStringLiteral("(200,50)")};
        QTest::newRow("zero") << QStringLiteral("ANDIANTAMENTO FORNECEDORES")
                              << QStringList{QStringLiteral("0,00")};
        QTest::newRow("thousands")
            << QStringLiteral("DUPLICATAS A RECEBER") << QStringList{QStringLiteral("150.000,00")};
    }
    void amountColumn()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, amount);
        const PdfWord row = single(m_small, line);
        QVERIFY(!row.text.isEmpty());
        // The whole list is compared, so a second word in the column would fail as well as a wrong
        // one.
        QCOMPARE(onLine(m_small, row, SaldoLeft, SaldoRight), amount);
    }

    // The caption belongs to the first line of its group. The column from 2.646 to 33.338 mm must
    // hold it beside CONTA MOVIMENTO and be empty beside CONTA GARANTIDA, a later line of the same
    // group.
    void groupCaptionOnFirstLineOnly()
    {
        QCOMPARE(m_small.find(QStringLiteral("BANCOS")).size(), 1);
        QCOMPARE(onLine(m_small, single(m_small, QStringLiteral("CONTA MOVIMENTO")), 2.646, 33.338),
                 QStringList{QStringLiteral("BANCOS")});
        QCOMPARE(onLine(m_small, single(m_small, QStringLiteral("CONTA GARANTIDA")), 2.646, 33.338),
                 QStringList{});
        // The same caption in another grand group is a new group and prints again.
        QCOMPARE(m_small.find(QStringLiteral("COMPENSAÇÕES")).size(), 2);
    }

    void readingOrder()
    {
        // The phrases are chosen to occur once on the page, since single() expects exactly one
        // hit. They run from the title through both sides of the balance to the footer.
        const QStringList order{QStringLiteral("Balanço Patrimonial"),
                                QStringLiteral("ATIVO"),
                                QStringLiteral("BANCOS"),
                                QStringLiteral("251.365,68"),
                                QStringLiteral("PASSIVO"),
                                QStringLiteral("FORNECEDORES NACIONAIS"),
                                QStringLiteral("66.330,25"),
                                QStringLiteral("RESULTADO DO BALANÇO"),
                                QStringLiteral("QUENVARA Software")};
        qreal previous = 0;
        for (const QString &phrase : order) {
            const PdfWord word = single(m_small, phrase);
            // Each top must be strictly greater than the one before, so two of these texts on the
            // same line would fail.
            QVERIFY2(word.box.top() > previous, qPrintable(phrase));
            previous = word.box.top();
        }
    }

    // The page index is passed to single(), so the title, the report code and the maker must be
    // present once on each page rather than just somewhere in the file.
    void everyPageHasHeaderAndFooter()
    {
        for (int page = 0; page < m_long.pageCount(); ++page) {
            QVERIFY(!single(m_long, QStringLiteral("Balanço Patrimonial"), page).text.isEmpty());
            QVERIFY(!single(m_long, QStringLiteral("CTB004"), page).text.isEmpty());
            QVERIFY(!single(m_long, QStringLiteral("QUENVARA Software"), page).text.isEmpty());
            const PdfWord label = single(m_long, QStringLiteral("Página:"), page);
            // This strip starts to the right of the page label and, on a correct page, holds the
            // page number alone.
            const QList<PdfWord> number = m_long.inColumn(page, Margin + 199.0, Margin + 209.0);
            QCOMPARE(number.size(), 1);
            // Pages count from 0 here and from 1 in print.
            QCOMPARE(number.at(0).text, QString::number(page + 1));
            QVERIFY(qAbs(number.at(0).box.left() - (Margin + 199.25)) <= Tolerance);
            QVERIFY(qAbs(number.at(0).box.top() - label.box.top()) < 0.1);
        }
    }

    void noBandOverlapsHeaderOrFooter()
    {
        for (const PdfWord &word : m_long.words()) {
            // A word belongs to the footer if it starts at or below the footer's top, less 0.01 mm
            // for rounding. Any other word has to end above that line, so one that straddles it
            // fails.
            const bool inFooter = word.box.top() >= FooterTop - 0.01;
            QVERIFY2(inFooter || word.box.bottom() <= FooterTop + 0.01,
                     qPrintable(QStringLiteral("%1 on page %2 reaches %3")
                                    .arg(word.text)
                                    .arg(word.page + 1)
                                    .arg(word.box.bottom())));
            // Words that start more than 1 mm above the header's bottom are taken as header text.
            // The rest must start at or below 47.89 mm, so a body line with its top at 47.5 mm is
            // caught.
            if (word.box.top() > HeaderBottom - 1)
                QVERIFY2(word.box.top() >= HeaderBottom - 0.01, qPrintable(word.text));
        }
    }

    // Group 101 fills much of page 0, and group 102 must then start on page 1 with all its lines
    // instead of using the space left over.
    void groupThatDoesNotFitMovesWhole()
    {
        QSet<int> pages101;
        QSet<int> pages102;
        for (int n = 1; n <= 40; ++n)
            pages101.insert(single(m_long, QStringLiteral("LINHA 101-%1").arg(n), 0).page);
        for (const PdfWord &word : m_long.words()) {
            // A caption such as LINHA 102-7 is read as two words, and the second one identifies
            // the group.
            if (word.text.startsWith(QLatin1String("102-")))
                pages102.insert(word.page);
        }
        QCOMPARE(pages101, QSet<int>{0});
        // The set holds just page 1, so a single line left behind on page 0 or pushed on to page 2
        // would fail.
        QCOMPARE(pages102, QSet<int>{1});
        // The group's caption has to move with its lines. If it were not found, the default word
        // would give page 0 and the comparison would fail.
        QCOMPARE(m_long.find(QStringLiteral("GRUPO 102")).value(0).page, 1);
    }

    // A group longer than a page cannot be kept whole, so its lines must run on over the next
    // pages without loss.
    void groupLongerThanAPageSplits()
    {
        QList<int> pages;
        for (const PdfWord &word : m_long.words()) {
            if (word.text.startsWith(QLatin1String("180-")))
                pages.append(word.page);
        }
        // One word for each of the 130 lines: none lost or printed twice at a page break.
        QCOMPARE(pages.size(), 130);
        // Sorted page numbers mean that the lines were read in page order, and a last page beyond
        // the first shows that the group did split.
        QVERIFY(std::is_sorted(pages.begin(), pages.end()));
        QVERIFY(pages.last() > pages.first());
        // Its subtotal closes it: the sum of 1800 + n + 0.25 for n = 1..130.
        QCOMPARE(m_long.find(QStringLiteral("242.547,50")).size(), 1);
    }

    // Each case has one defect and names a piece of text that must appear in the error output, so
    // that the user can find the cause.
    void toolRejectsBadInput_data()
    {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        // Without rows toCsv() gives just the header line, and trimmed() takes off its line break
        // so that cases can append to it.
        const QString header = BalanceFixture::toCsv({}).trimmed();
        // Thirteen fields, matching the header. The cases alter this row or the header in one
        // place.
        const QString goodRow = QStringLiteral("1,ATIVO,101,BANCOS,B,1,CONTA,,,10.5,10.5,1,1");
        // The commas in the search text keep SALDO_COMPUTADO intact, so only the SALDO column
        // disappears.
        QTest::newRow("missing column")
            << QString(header).replace(QLatin1String(",SALDO,"), QLatin1String(",")) + u'\n'
            << QStringList{} << QStringLiteral("SALDO");
        // The row gets an extra value too, which keeps its length equal to the header's and leaves
        // the unknown name as the only defect.
        QTest::newRow("unknown column")
            << header + QStringLiteral(",EXTRA\n") + goodRow + QStringLiteral(",x\n")
            << QStringList{} << QStringLiteral("EXTRA");
        // The first amount becomes 1O, with the letter O in place of a zero.
        QTest::newRow("amount not a number")
            << header + u'\n' +
                   QString(goodRow).replace(QLatin1String("10.5,10.5"), QLatin1String("1O,10")) +
                   u'\n'
            << QStringList{} << QStringLiteral("1O");
        QTest::newRow("short row") << header + QStringLiteral("\n1,ATIVO,101\n") << QStringList{}
                                   << QStringLiteral("line 2");
        QTest::newRow("open quote") << header + QStringLiteral("\n1,\"ATIVO,101\n") << QStringList{}
                                    << QStringLiteral("quote");
        // The CSV is valid here; the defect is the value 2 for a check box option.
        QTest::newRow("check box value")
            << header + u'\n' + goodRow + u'\n'
            << QStringList{QStringLiteral("--ocultar-saldo-zero"), QStringLiteral("2")}
            << QStringLiteral("ocultar-saldo-zero");
    }
    void toolRejectsBadInput()
    {
        QFETCH(QString, csv);
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        const QString csvFile = m_dir.filePath(QStringLiteral("bad.csv"));
        const QString pdfFile = m_dir.filePath(QStringLiteral("kept.pdf"));
        QFile in(csvFile);
        QVERIFY(in.open(QIODevice::WriteOnly | QIODevice::Truncate));
        in.write(csv.toUtf8());
        in.close();
        // Puts known content in the output file first, to show afterwards that a failed run does
        // not touch an existing report. The file is closed before the tool starts, so the bytes
        // are on disk by then.
        QFile out(pdfFile);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write("an older report");
        out.close();

        const auto run = BalanceFixture::runLayoutTool(
            QStringList{QStringLiteral("--csv"), csvFile, QStringLiteral("--pdf"), pdfFile} +
            options);
        // Failure must show in the exit code as well as in the message, since a calling program
        // may look at the code alone.
        QVERIFY(run.exitCode != 0);
        QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
        // Opened again after the run, so the content is read afresh from disk.
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), QByteArray("an older report"));
    }

    void toolNeedsItsFiles()
    {
        const QString pdfFile = m_dir.filePath(QStringLiteral("never.pdf"));
        // The CSV named here does not exist, and the error has to give its name.
        auto run = BalanceFixture::runLayoutTool({QStringLiteral("--csv"),
                                                  m_dir.filePath(QStringLiteral("absent.csv")),
                                                  QStringLiteral("--pdf"), pdfFile});
        QVERIFY(run.exitCode != 0);
        QVERIFY2(run.errors.contains(QLatin1String("absent.csv")), qPrintable(run.errors));
        // The second run leaves out the input option altogether.
        run = BalanceFixture::runLayoutTool({QStringLiteral("--pdf"), pdfFile});
        QVERIFY(run.exitCode != 0);
        // Neither run may leave an output file behind, not even an empty one.
        QVERIFY(!QFile::exists(pdfFile));
    }
};

// Ownership passes to the caller, which deletes the object after its tests have run.
QObject *createTestBalanceSheetPdf()
{
    return new TestBalanceSheetPdf;
}

#include "tst_balancesheetpdf.moc"
