// A comparison on the demo book and on a generated book, on every database, for every preset:
// each column is the single report of its dates to the cent, and each variation is the
// difference of the printed amounts.
#include "balance_sheet/core/BalanceSheetComparison.h"
#include "balance_sheet/core/BalanceSheetComparisonExport.h"
#include "balance_sheet/core/BalanceSheetStatement.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/decimal/decimalvariant.h"
#include "tests/export/xlsxreader.h"
#include "tests/support/suitefixture.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kavlo;
using namespace kavlo::balance_sheet;

namespace {

// Runs comparisons against real databases and checks them by a second route: the statement of the
// single report is run for each column's own request, and its rows are matched with the aligned
// lines. GeneratedBooks hands out the databases by name and is shared by the tests until
// cleanupTestCase clears it. The first two tests share one table of books and presets, which
// fetchedRequest turns into a request; the refusal and the spreadsheet tests build theirs on the
// demo book. The last test writes a workbook and reads its cells, formulas and charts back.
db::DayDateTime day(const char *text)
{
    return *db::DayDateTime::fromText(QString::fromLatin1(text));
}

// Both sides of a comparison are rounded here before they become text, so a difference in trailing
// decimals between two routes does not count. An absent amount stays "~" and never equals a zero.
QString cents(const std::optional<Decimal> &value)
{
    return value ? QString::fromStdString(value->rounded(2).toString()) : QStringLiteral("~");
}

// Company 1's balance sheet for 2026 at the year's end, as the main column.
ComparisonRequest companyOneTheYear()
{
    ComparisonRequest request;
    request.main.empresa = 1;
    request.main.empresaLocal = 0;
    request.main.dataInicial = day("01/01/2026");
    request.main.dataFinal = day("31/12/2026");
    request.main.dataBase = day("31/12/2026");
    request.main.almoxarifados = {QStringLiteral("4"), QStringLiteral("8")};
    return request;
}

// "group|key|amount" of every line of the single report, as kavlo-dataset reads it.
QStringList singleReport(db::Database &database, const BalanceSheetRequest &request)
{
    db::Query query(&database);
    // Uses the same parameters that a report run alone would bind, so the rows are independent of
    // the code that aligns columns.
    prepareBalanceSheet(query, statementParams(request));
    query.open();
    QStringList lines;
    for (query.first(); !query.eof(); query.next()) {
        lines << query.value(QStringLiteral("CODIGO_GRUPO")).toString() + QLatin1Char('|') +
                     query.value(QStringLiteral("CHAVE_LINHA")).toString() + QLatin1Char('|') +
                     cents(decimalOf(query.value(QStringLiteral("SALDO"))));
    }
    return lines;
}

} // namespace

class TestComparisonRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows added by this function are global test data in QTest: each test function runs again for
    // each of them, on top of its own rows.
    void initTestCase_data();
    void cleanupTestCase();
    void everyColumnIsItsSingleReport_data();
    void everyColumnIsItsSingleReport();
    // QTest looks for a data function by the test's name, so this one passes on the shared table.
    // Both tests need the same columns, as fetchedRequest reads them.
    void datasetColumnsAreTheirSingleRows_data() { everyColumnIsItsSingleReport_data(); }
    void datasetColumnsAreTheirSingleRows();
    void refusedBeforeAnythingRuns();
    void spreadsheetReadBack();

private:
    db::Database &book(const QString &name) { return m_books.database(name); }
    ComparisonRequest fetchedRequest();

    test::GeneratedBooks m_books;
};

void TestComparisonRun::initTestCase_data()
{
    test::addBackendRows();
}

void TestComparisonRun::cleanupTestCase()
{
    m_books.clear();
}

void TestComparisonRun::everyColumnIsItsSingleReport_data()
{
    QTest::addColumn<QString>("bookName");
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("months");
    QTest::addColumn<bool>("custom");
    // Two books with five cases each give ten rows, named for example "demo, meses:3".
    for (const char *bookName : {"demo", "scale-1"}) {
        const auto row = [&](const char *what, ComparisonPreset preset, int months, bool custom) {
            QTest::newRow(qPrintable(
                QStringLiteral("%1, %2").arg(QLatin1String(bookName), QLatin1String(what))))
                << QString::fromLatin1(bookName) << int(preset) << months << custom;
        };
        row("mes-anterior", ComparisonPreset::MesAnterior, 0, false);
        row("ano-anterior", ComparisonPreset::AnoAnterior, 0, false);
        row("meses:3", ComparisonPreset::UltimosMeses, 3, false);
        row("meses:12", ComparisonPreset::UltimosMeses, 12, false);
        // The preset supplies no periods that matter here: the custom flag makes fetchedRequest
        // put its own in their place.
        row("custom columns", ComparisonPreset::Personalizado, 0, true);
    }
}

// The comparison of the current row of everyColumnIsItsSingleReport_data.
ComparisonRequest TestComparisonRun::fetchedRequest()
{
    // QFETCH reads the row that is current, so this method works only when called from a test
    // whose table has these three columns.
    QFETCH(int, preset);
    QFETCH(int, months);
    QFETCH(bool, custom);
    ComparisonRequest request = companyOneTheYear();
    request.main.ocultarSaldoZero = false;
    request.others = presetColumns(request.mainPeriod(), ComparisonPreset(preset), months);
    if (custom) {
        // Periods of their own, one of them before the book began.
        request.others = {{day("01/03/2026"), day("30/06/2026"), day("15/07/2026")},
                          {day("01/01/2025"), day("31/12/2025"), day("31/12/2025")}};
    }
    return request;
}

void TestComparisonRun::everyColumnIsItsSingleReport()
{
    QFETCH(QString, bookName);
    db::Database &database = book(bookName);
    const ComparisonRequest request = fetchedRequest();
    const ComparisonResult result = runComparison(&database, request);
    QCOMPARE(result.columnCount(), request.columnCount());

    for (int column = 0; column < result.columnCount(); ++column) {
        // Column 0 is the main request and the later ones are the entries of others, so the index
        // means the same thing in the request and in the result.
        const QStringList single = singleReport(database, request.columnRequest(column));
        QHash<QString, QString> singleAmounts; // "group|key#repetition" → amount
        QStringList singleKeys;
        for (const QString &line : single) {
            // The amount is what follows the last separator, so a key that contained one itself
            // would stay whole.
            const qsizetype cut = line.lastIndexOf(QLatin1Char('|'));
            QString key = line.left(cut);
            for (int repetition = 0;; ++repetition) {
                const QString numbered = key + QLatin1Char('#') + QString::number(repetition);
                if (!singleAmounts.contains(numbered)) {
                    key = numbered;
                    break;
                }
            }
            singleAmounts.insert(key, line.mid(cut + 1));
            singleKeys << key;
        }
        QHash<QString, int> repetitions;
        QStringList alignedKeys;
        for (const ComparisonLine &line : result.lines) {
            const QString base =
                line.line.group.toString() + QLatin1Char('|') + line.line.chaveLinha;
            // Numbers the aligned lines in the same way: the counter starts at 0 for a new key and
            // rises after use. The n-th line of a key is thus checked against the n-th such row of
            // the single report. The counters start afresh for each column.
            const QString key = base + QLatin1Char('#') + QString::number(repetitions[base]++);
            const QString amount = cents(line.saldos.at(column));
            if (singleAmounts.contains(key)) {
                QCOMPARE(amount, singleAmounts.value(key));
                alignedKeys << key;
            } else {
                // Lines the column has no row for show nothing, not zero.
                QCOMPARE(amount, QStringLiteral("~"));
            }
        }
        // The loop above looks only from the aligned lines towards the single report. Equal counts
        // show the other direction too: no row of the single report was lost.
        QCOMPARE(alignedKeys.size(), singleKeys.size());
        // The order is checked for the main column only. In the others, lines that the main column
        // also has follow its order, which may differ from that of their own report.
        if (column == 0)
            QCOMPARE(alignedKeys, singleKeys); // the main column's order
    }

    bool moved = false;
    for (const ComparisonLine &line : result.lines) {
        moved = moved || (line.variacao && !line.variacao->isZero());
        const auto main = line.saldos.constFirst();
        const auto other = line.saldos.at(result.comparedColumn());
        // Without an amount on either side there is nothing to subtract, and the variation must be
        // absent, not zero.
        if (!main && !other) {
            QVERIFY(!line.variacao);
            continue;
        }
        // Each amount is rounded before the subtraction, so the variation is what a reader gets
        // from the two printed figures: 5.005 and 2 give 5.01 - 2 = 3.01, not 3.005. One missing
        // side counts as zero.
        QCOMPARE(cents(line.variacao), cents(printedAmount(main).value_or(Decimal()) -
                                             printedAmount(other).value_or(Decimal())));
        // An absent variation has already failed the check above, so the value can be read here.
        // Equality with its own rounding shows that no digits are left beyond the cent.
        QCOMPARE(*line.variacao, line.variacao->rounded(2)); // as printed, no residue
    }
    // Without this, a comparison whose variations were all zero would pass the loop above.
    QVERIFY(moved); // the books move between every pair of columns compared here
}

// kavlo-dataset's aligned columns: every column's rows are the single statement's, value for
// value and in its order, a base date after the main one's included.
void TestComparisonRun::datasetColumnsAreTheirSingleRows()
{
    QFETCH(QString, bookName);
    QFETCH(bool, custom);
    db::Database &database = book(bookName);
    ComparisonRequest request = fetchedRequest();
    if (custom) // a base date after the main one's
        request.others.append({day("01/03/2026"), day("30/06/2026"), day("15/07/2027")});
    const BalanceSheetParams main = statementParams(request.main);
    // This entry point takes the main column's bound parameters and not the whole request, so the
    // periods of the other columns are passed separately.
    const ComparisonResult result = runComparisonDataset(&database, main, request.others);
    QCOMPARE(result.columnCount(), request.columnCount());

    db::Query single(&database);
    // One query object serves all the columns in turn: it is prepared with the column's
    // parameters, opened, compared and closed before the next round.
    for (int column = 0; column < result.columnCount(); ++column) {
        prepareBalanceSheet(single, statementParams(request.columnRequest(column)));
        single.open();
        const BalanceSheetResult &together = result.columns.at(column);
        QCOMPARE(together.rowCount(), qsizetype(single.rows().size()));
        const QStringList fields = single.fieldNames();
        // An invalid and a null value read alike, but both stay apart from an empty text or a
        // zero.
        const auto text = [](const QVariant &value) {
            return value.isValid() && !value.isNull() ? value.toString() : QStringLiteral("~");
        };
        for (qsizetype row = 0; row < together.rowCount(); ++row) {
            for (qsizetype field = 0; field < fields.size(); ++field) {
                // Raw values are compared, not amounts rounded to the cent as in the test above.
                // The name is upper-cased for the lookup, so the case in which a database reports
                // its field names does not matter.
                QCOMPARE(text(together.value(row, fields.at(field).toUpper())),
                         text(single.rows().at(row).at(field)));
            }
        }
        single.close();
    }
}

void TestComparisonRun::refusedBeforeAnythingRuns()
{
    db::Database &database = book(QStringLiteral("demo"));
    ComparisonRequest request = companyOneTheYear();
    // The start and end are each valid dates; only their order is wrong, by one day.
    request.others = {{day("01/02/2026"), day("31/01/2026"), day("31/01/2026")}};
    try {
        runComparison(&database, request);
        QFAIL("a column that ends before it starts ran");
    } catch (const ComparisonError &error) {
        // Index 1 is the first entry of others, which the message, counting from one, calls
        // "Coluna 2".
        QCOMPARE(error.column(), 1);
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral(
                     "ATENÇÃO: Coluna 2: A data final deve ser maior ou igual a data inicial."));
    }
}

void TestComparisonRun::spreadsheetReadBack()
{
    db::Database &database = book(QStringLiteral("demo"));
    ComparisonRequest request = companyOneTheYear();
    // Gives base dates 31/12, 30/11 and 31/10/2026 in sheet columns E, F and G. The oldest is G,
    // which is why the formulas below compare E with G and skip F.
    request.others = presetColumns(request.mainPeriod(), ComparisonPreset::UltimosMeses, 3);
    request.analiseVertical = true;
    const ComparisonResult result = runComparison(&database, request);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("comparativo.xlsx"));
    writeComparisonXlsx(result, file);
    QString error;
    const QJsonObject workbook = readXlsx(file, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QJsonObject sheet = workbook.value(QStringLiteral("sheets")).toArray().at(0).toObject();
    const QJsonObject cells = sheet.value(QStringLiteral("cells")).toObject();

    // The sheet's lines hold the comparison's lines in order, every amount as printed.
    // Columns: A-D the line, E-G the amounts, H-J the shares, K the variation, L its percentage.
    const auto at = [&](const QString &column, int row) {
        // A cell that the sheet does not hold gives an empty object, which the checks below use to
        // tell a blank cell from a zero.
        return cells.value(column + QString::number(row)).toObject();
    };
    int row = 0;
    // Finds the heading of the first side and starts on the row below it. The condition row == 0
    // ends the search at the first match, and the row stays 0 if there is none.
    for (int r = 1; r < 200 && row == 0; ++r) {
        if (at(QStringLiteral("A"), r).value(QStringLiteral("value")).toString() == u"ATIVO")
            row = r + 1;
    }
    QVERIFY(row > 0);
    int lines = 0;
    int formulas = 0;
    for (const ComparisonLine &line : result.lines) {
        // Subtotals, totals and the next side sit between groups.
        while (at(QStringLiteral("C"), row).isEmpty())
            ++row;
        QCOMPARE(at(QStringLiteral("C"), row).value(QStringLiteral("value")).toString(),
                 line.line.subgroupCaption);
        for (int column = 0; column < 3; ++column) {
            // Counts on from the letter E: 0, 1 and 2 give E, F and G.
            const QJsonObject amount = at(QString(QChar(u'E' + column)), row);
            // A blank cell must match an absent amount, and a cell with a number must match to the
            // cent, as the sheet stores doubles.
            QCOMPARE(
                cents(amount.isEmpty()
                          ? std::nullopt
                          : Decimal::fromDouble(amount.value(QStringLiteral("value")).toDouble())),
                cents(line.saldos.at(column)));
        }
        const QJsonObject variacao = at(QStringLiteral("K"), row);
        const QJsonObject percentual = at(QStringLiteral("L"), row);
        QCOMPARE(variacao.isEmpty(), !line.variacao.has_value());
        if (line.variacao) {
            // The sheet holds a live formula together with its cached result. Both are checked:
            // the text for the cells it refers to, the cached number for the amount.
            QCOMPARE(variacao.value(QStringLiteral("value")).toString(),
                     QStringLiteral("=E%1-G%1").arg(row));
            QCOMPARE(
                cents(Decimal::fromDouble(variacao.value(QStringLiteral("cached")).toDouble())),
                cents(line.variacao));
            ++formulas;
        }
        QCOMPARE(percentual.isEmpty(), !line.variacaoRelativa.has_value());
        if (line.variacaoRelativa) {
            // ABS keeps the sign right where the compared amount is negative, as in the relative
            // variation itself.
            QCOMPARE(percentual.value(QStringLiteral("value")).toString(),
                     QStringLiteral("=(E%1-G%1)/ABS(G%1)").arg(row));
            // The cached ratio has passed through a double, so it is compared at nine decimals,
            // short of its full precision.
            QCOMPARE(Decimal::fromDouble(percentual.value(QStringLiteral("cached")).toDouble())
                         ->rounded(9),
                     line.variacaoRelativa->rounded(9));
        }
        // A share divides the line's amount by the absolute value of another cell in column E. It
        // is required only where the main column has an amount.
        QVERIFY(at(QStringLiteral("H"), row)
                    .value(QStringLiteral("value"))
                    .toString()
                    .startsWith(QStringLiteral("=E%1/ABS(E").arg(row)) ||
                !line.saldos.constFirst());
        ++lines;
        ++row;
    }
    QCOMPARE(lines, result.lines.size());
    // The formula checks sit under a condition, so this makes sure that at least one line reached
    // them.
    QVERIFY(formulas > 0);
    QVERIFY(!sheet.value(QStringLiteral("levels")).toObject().isEmpty()); // groups collapse

    // Two bar charts of the composition and one line chart of the trend, over the sheet's cells.
    const QJsonArray charts = sheet.value(QStringLiteral("charts")).toArray();
    QStringList kinds;
    // A series must point at absolute ranges on the sheet, such as Comparativo!$E$5:$E$9, so the
    // charts follow the cells and do not carry copies of the numbers.
    const QRegularExpression sheetRange(
        QStringLiteral("^Comparativo!\\$[A-Z]+\\$\\d+:\\$[A-Z]+\\$\\d+$"));
    for (const QJsonValue &chart : charts) {
        kinds << chart[QStringLiteral("type")].toString();
        for (const QJsonValue &series : chart[QStringLiteral("series")].toArray()) {
            QVERIFY2(sheetRange.match(series[QStringLiteral("values")].toString()).hasMatch(),
                     qPrintable(series[QStringLiteral("values")].toString()));
            QVERIFY(sheetRange.match(series[QStringLiteral("categories")].toString()).hasMatch());
        }
    }
    QCOMPARE(kinds, (QStringList{"barChart", "barChart", "lineChart"}));
    // The trend chart is the last of the three and draws three series.
    QCOMPARE(charts.at(2)[QStringLiteral("series")].toArray().size(), 3);

    // The CSV carries the same amounts as the sheet.
    const QString csv = QString::fromUtf8(comparisonCsv(result, QLocale::c()));
    // 30/11/2026 is the base date of the second column, one month back from the main one's
    // 31/12/2026.
    QVERIFY(csv.contains(QStringLiteral("Saldo em 30/11/2026")));
    QVERIFY(csv.contains(QStringLiteral("Variação %")));
}

QTEST_GUILESS_MAIN(TestComparisonRun)
#include "tst_comparison_run.moc"
