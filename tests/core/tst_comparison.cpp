// A comparison's columns, checks, alignment and analysis, on hand-made rows.
#include "balance_sheet/core/BalanceSheetComparison.h"
#include "comparisoncolumns.h"
#include "platform/decimal/decimalvariant.h"

#include <QTest>

using namespace kavlo;
using namespace kavlo::balance_sheet;
using kavlo::balance_sheet::test::column;

namespace {

// Checks the comparison rules without a database, on requests and rows built by hand. Dates travel
// as day/month/year text: the helpers turn them into periods for presetColumns and
// validateComparison and turn results back into text, so a failed check shows readable dates and
// amounts. In those texts "~" stands for an absent amount, which keeps it apart from a zero. Each
// _data function fills the rows that the test function of the same name fetches, while the
// alignment test holds its columns itself.
db::DayDateTime day(const QString &text)
{
    return text.isEmpty() ? db::DayDateTime() : *db::DayDateTime::fromText(text);
}

ComparisonPeriod period(const QString &inicio, const QString &fim, const QString &base)
{
    return {day(inicio), day(fim), day(base)};
}

QString text(const ComparisonPeriod &p)
{
    return p.dataInicial.toText() + QLatin1Char(' ') + p.dataFinal.toText() + QLatin1Char(' ') +
           p.dataBase.toText();
}

QString text(const std::optional<Decimal> &value)
{
    return value ? QString::fromStdString(value->toString()) : QStringLiteral("~");
}

// A null pointer gives an empty amount, so a row can pass amount(nullptr) for a side that has no
// value at all, as opposed to amount("0").
std::optional<Decimal> amount(const char *text)
{
    return text ? Decimal::parse(text) : std::nullopt;
}

// Has to pass validateRequest as it stands: the refusal rows expect their problem in another
// column, and the twelve-column row expects no problem at all.
BalanceSheetRequest validMain()
{
    BalanceSheetRequest request;
    request.empresa = 1;
    request.empresaLocal = 0;
    request.dataInicial = day(QStringLiteral("01/01/2026"));
    request.dataFinal = day(QStringLiteral("31/12/2026"));
    request.dataBase = day(QStringLiteral("31/12/2026"));
    request.almoxarifados = {QStringLiteral("4")};
    return request;
}

} // namespace

class TestComparison : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void presets_data();
    void presets();
    void refusals_data();
    void refusals();
    void linesAlignByKeyWithinGroup();
    void analysis_data();
    void analysis();
};

void TestComparison::presets_data()
{
    QTest::addColumn<QString>("main");
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("months");
    QTest::addColumn<QStringList>("expected");
    // The preset goes into the row as an int because the column was added as one; presets() casts
    // it back.
    const auto row = [](const char *tag, const char *main, ComparisonPreset preset, int months,
                        const QStringList &expected) {
        QTest::newRow(tag) << QString::fromLatin1(main) << int(preset) << months << expected;
    };
    row("month back: month ends stay month ends", "01/12/2026 31/12/2026 31/12/2026",
        ComparisonPreset::MesAnterior, 0, {"01/11/2026 30/11/2026 30/11/2026"});
    row("month back from March: February's end", "01/03/2026 31/03/2026 15/03/2026",
        ComparisonPreset::MesAnterior, 0, {"01/02/2026 28/02/2026 15/02/2026"});
    // Each date is judged by itself. 30/01 and 30/05 are not month ends and keep their day, giving
    // 30/12 and 30/04, while 30/04 is the end of April and so becomes 31/03.
    row("a 30th that is no month end stays the 30th", "30/01/2026 30/04/2026 30/05/2026",
        ComparisonPreset::MesAnterior, 0, {"30/12/2025 31/03/2026 30/04/2026"});
    row("year back from a leap day", "01/02/2028 29/02/2028 29/02/2028",
        ComparisonPreset::AnoAnterior, 0, {"01/02/2027 28/02/2027 28/02/2027"});
    // The count includes the main column, so 3 gives two more, the nearest month first. The month
    // end survives the short month: 31/03 becomes 28/02 and then 31/01, not 28/01.
    row("last 3 months from March", "01/01/2026 31/03/2026 31/03/2026",
        ComparisonPreset::UltimosMeses, 3,
        {"01/12/2025 28/02/2026 28/02/2026", "01/11/2025 31/01/2026 31/01/2026"});
    row("last 12 months: eleven more", "01/12/2026 31/12/2026 31/12/2026",
        ComparisonPreset::UltimosMeses, 12,
        {"01/11/2026 30/11/2026 30/11/2026", "01/10/2026 31/10/2026 31/10/2026",
         "01/09/2026 30/09/2026 30/09/2026", "01/08/2026 31/08/2026 31/08/2026",
         "01/07/2026 31/07/2026 31/07/2026", "01/06/2026 30/06/2026 30/06/2026",
         "01/05/2026 31/05/2026 31/05/2026", "01/04/2026 30/04/2026 30/04/2026",
         "01/03/2026 31/03/2026 31/03/2026", "01/02/2026 28/02/2026 28/02/2026",
         "01/01/2026 31/01/2026 31/01/2026"});
    row("none", "01/12/2026 31/12/2026 31/12/2026", ComparisonPreset::Nenhum, 0, {});
}

void TestComparison::presets()
{
    QFETCH(QString, main);
    QFETCH(int, preset);
    QFETCH(int, months);
    QFETCH(QStringList, expected);
    // A row's text holds start, end and base date in the order in which text() writes a period, so
    // input and expected columns read alike.
    const QStringList dates = main.split(QLatin1Char(' '));
    QStringList columns;
    for (const ComparisonPeriod &p :
         presetColumns(period(dates[0], dates[1], dates[2]), ComparisonPreset(preset), months))
        columns << text(p);
    QCOMPARE(columns, expected);
}

void TestComparison::refusals_data()
{
    QTest::addColumn<QList<ComparisonPeriod>>("others");
    // Counted from zero with the main column as 0, so the first entry of others is 1, while the
    // message counts from one and calls it "Coluna 2". A value of -1 means that no problem is
    // expected.
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    const ComparisonPeriod good = period("01/01/2025", "31/12/2025", "31/12/2025");
    QTest::newRow("second column without a start")
        << QList<ComparisonPeriod>{period("", "31/12/2025", "31/12/2025")} << 1
        << int(RequestField::DataInicial)
        << QStringLiteral("ATENÇÃO: Coluna 2: É necessário informar a data inicial.");
    QTest::newRow("third column ends before it starts")
        << QList<ComparisonPeriod>{good, period("01/02/2025", "31/01/2025", "31/01/2025")} << 2
        << int(RequestField::DataInicial)
        << QStringLiteral(
               "ATENÇÃO: Coluna 3: A data final deve ser maior ou igual a data inicial.");
    QTest::newRow("second column without a base date")
        << QList<ComparisonPeriod>{period("01/01/2025", "31/12/2025", "")} << 1
        << int(RequestField::DataBase)
        << QStringLiteral("ATENÇÃO: Coluna 2: É necessário informar a data base.");
    // Twelve others and the main column make thirteen. The problem is put on index 12, the first
    // column over the limit, although the dates of each column are valid.
    QTest::newRow("thirteen columns")
        << QList<ComparisonPeriod>(12, good) << 12 << int(RequestField::DataInicial)
        << QStringLiteral("ATENÇÃO: Informe no máximo 12 colunas para comparar.");
    // Eleven others and the main column reach the limit exactly. The field and message here are
    // placeholders, since refusals() returns before comparing them.
    QTest::newRow("twelve columns are fine")
        << QList<ComparisonPeriod>(11, good) << -1 << 0 << QString();
}

void TestComparison::refusals()
{
    QFETCH(QList<ComparisonPeriod>, others);
    QFETCH(int, column);
    QFETCH(int, field);
    QFETCH(QString, message);
    ComparisonRequest request{validMain(), others, false};
    const auto problem = validateComparison(request);
    QCOMPARE(problem.has_value(), column >= 0);
    // The row that expects no problem ends here; the lines below read through the optional and
    // need a value in it.
    if (!problem)
        return;
    QCOMPARE(problem->column, column);
    QCOMPARE(int(problem->problem.field), field);
    QCOMPARE(problem->problem.message, message);

    // The main column's problems are the single report's, word for word.
    request.main.dataFinal = day(QStringLiteral("01/12/2025"));
    // The others still hold the row's own fault, so column 0 in the answer also shows that the
    // main column is checked first, even ahead of the limit on the number of columns.
    const auto mainProblem = validateComparison(request);
    QCOMPARE(mainProblem->column, 0);
    QCOMPARE(mainProblem->problem.message, validateRequest(request.main)->message);
}

void TestComparison::linesAlignByKeyWithinGroup()
{
    // Key "7" in two groups is two lines; a key twice in a group pairs by repetition.
    const QList<BalanceSheetResult> columns = {
        column({"101|1|10.00", "101|7|5.005", "102|9|1", "102|9|2", "201|7|3"}),
        column({"101|3|4", "101|7|~", "102|9|1.5", "199|5|8", "201|7|3"}),
        column({"101|2|1", "101|7|2", "102|9|7", "102|9|6", "102|9|5", "201|6|3"}),
    };
    QStringList got;
    for (const ComparisonLine &line : alignColumns(columns)) {
        QStringList amounts;
        for (const auto &saldo : line.saldos)
            amounts << text(saldo);
        got << line.line.group.toString() + QLatin1Char('|') + line.line.chaveLinha +
                   QLatin1Char('|') + amounts.join(QLatin1Char(' ')) + QLatin1Char('|') +
                   text(line.variacao) + QLatin1Char('|') + text(line.variacaoRelativa);
    }
    const QStringList expected = {
        "101|1|10 ~ ~|10|~",
        "101|7|5.005 ~ 2|3.01|1.505",
        "101|3|~ 4 ~|~|~",
        "101|2|~ ~ 1|-1|-1",
        "102|9|1 1.5 7|-6|-0.857142857143",
        "102|9|2 ~ 6|-4|-0.666666666667",
        "102|9|~ ~ 5|-5|-1",
        "199|5|~ 8 ~|~|~",
        "201|7|3 3 ~|3|~",
        "201|6|~ ~ 3|-3|-1",
    };
    QCOMPARE(got, expected);

    // Columns in any order: the main one is compared with the earliest base date.
    QList<BalanceSheetResult> dated = columns;
    dated[0].request.dataBase = day(QStringLiteral("31/12/2026"));
    dated[1].request.dataBase = day(QStringLiteral("31/12/2025"));
    dated[2].request.dataBase = day(QStringLiteral("30/06/2026"));
    QCOMPARE(oldestColumn(dated), 1);
    QCOMPARE(text(alignColumns(dated).at(1).variacao), QStringLiteral("5.01")); // 5.01 - empty
    QCOMPARE(text(alignColumns(dated).at(4).variacaoRelativa), QStringLiteral("-0.333333333333"));
}

void TestComparison::analysis_data()
{
    QTest::addColumn<std::optional<Decimal>>("main");
    QTest::addColumn<std::optional<Decimal>>("other");
    QTest::addColumn<QString>("variacao");
    QTest::addColumn<QString>("relativa");
    QTest::newRow("growth") << amount("150") << amount("100") << "50"
                            << "0.5";
    // -50 - (-100) = 50, and 50 / 100 = 0.5. Dividing by -100 itself would show this rise as a
    // fall.
    QTest::newRow("against a negative amount: over its absolute value")
        << amount("-50") << amount("-100") << "50"
        << "0.5";
    QTest::newRow("other zero: no percentage") << amount("10") << amount("0") << "10"
                                               << "~";
    QTest::newRow("other empty: no percentage") << amount("10") << amount(nullptr) << "10"
                                                << "~";
    // One empty side counts as zero, so 0 - 4 = -4 and -4 / 4 = -1. Only when both sides are empty
    // is there no variation, as the next row shows.
    QTest::newRow("main empty") << amount(nullptr) << amount("4") << "-4"
                                << "-1";
    QTest::newRow("both empty") << amount(nullptr) << amount(nullptr) << "~"
                                << "~";
    QTest::newRow("thirds round half away from zero") << amount("0.02") << amount("0.03") << "-0.01"
                                                      << "-0.333333333333";
    // Near 98765432109876.54 neighbouring doubles lie 1/64 apart, too coarse to hold each cent
    // exactly, so this row fails if the subtraction passes through a double.
    QTest::newRow("large amounts stay exact")
        << amount("98765432109876.54") << amount("12345678901234.56") << "86419753208641.98"
        << "7.0000000729";
}

void TestComparison::analysis()
{
    QFETCH(std::optional<Decimal>, main);
    QFETCH(std::optional<Decimal>, other);
    QFETCH(QString, variacao);
    QFETCH(QString, relativa);
    // The percentage is worked out from the variation already found, not from the two original
    // amounts, so both printed figures agree with each other.
    const auto v = variation(main, other);
    QCOMPARE(text(v), variacao);
    QCOMPARE(text(relative(v, other)), relativa);
}

QTEST_GUILESS_MAIN(TestComparison)
#include "tst_comparison.moc"
