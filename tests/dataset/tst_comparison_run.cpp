// A comparison on the demo book and on a generated book, on every database, for every preset:
// each column is the single report of its dates to the cent, and each variation is the
// difference of the printed amounts.
#include "balance_sheet/core/BalanceSheetComparison.h"
#include "balance_sheet/core/BalanceSheetStatement.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/decimal/decimalvariant.h"
#include "suite/generator.h"
#include "tests/support/suitefixture.h"

#include <QTest>

#include <map>

using namespace kavlo;
using namespace kavlo::balance_sheet;

namespace {

db::DayDateTime day(const char *text)
{
    return *db::DayDateTime::fromText(QString::fromLatin1(text));
}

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
    void initTestCase_data();
    void cleanupTestCase();
    void everyColumnIsItsSingleReport_data();
    void everyColumnIsItsSingleReport();
    void refusedBeforeAnythingRuns();

private:
    db::Database &book(const QString &name);

    std::map<QString, std::unique_ptr<test::SuiteFixture>> m_fixtures;
    std::unique_ptr<db::Database> m_database;
    QString m_databaseKey;
};

void TestComparisonRun::initTestCase_data()
{
    test::addBackendRows();
}

void TestComparisonRun::cleanupTestCase()
{
    m_database.reset();
    m_fixtures.clear();
}

// One database per backend and book, made on first use; the module's one connection on it.
db::Database &TestComparisonRun::book(const QString &name)
{
    const QString backend = test::currentBackend();
    const QString key = backend + QLatin1Char('-') + name;
    auto &fixture = m_fixtures[key];
    if (!fixture) {
        fixture = std::make_unique<test::SuiteFixture>(backend);
        QSqlDatabase admin = fixture->admin();
        suite::GeneratorOptions options =
            name == u"demo" ? suite::demoOptions() : suite::scaleOptions(1);
        options.withLogos = false;
        suite::generateSuiteData(admin, fixture->dialect(), options);
        fixture->openUserConnection(key);
    }
    if (m_databaseKey != key) {
        m_database.reset();
        m_database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        m_database->adoptHandle(key);
        m_databaseKey = key;
    }
    return *m_database;
}

void TestComparisonRun::everyColumnIsItsSingleReport_data()
{
    QTest::addColumn<QString>("bookName");
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("months");
    QTest::addColumn<bool>("custom");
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
        row("custom columns", ComparisonPreset::Personalizado, 0, true);
    }
}

void TestComparisonRun::everyColumnIsItsSingleReport()
{
    QFETCH(QString, bookName);
    QFETCH(int, preset);
    QFETCH(int, months);
    QFETCH(bool, custom);
    db::Database &database = book(bookName);

    ComparisonRequest request = companyOneTheYear();
    request.main.ocultarSaldoZero = false;
    request.others = presetColumns(request.mainPeriod(), ComparisonPreset(preset), months);
    if (custom) {
        // Periods of their own, one of them before the book began.
        request.others = {{day("01/03/2026"), day("30/06/2026"), day("15/07/2026")},
                          {day("01/01/2025"), day("31/12/2025"), day("31/12/2025")}};
    }
    const ComparisonResult result = runComparison(&database, request);
    QCOMPARE(result.columnCount(), request.columnCount());

    for (int column = 0; column < result.columnCount(); ++column) {
        const QStringList single = singleReport(database, request.columnRequest(column));
        QHash<QString, QString> singleAmounts; // "group|key#repetition" → amount
        QStringList singleKeys;
        for (const QString &line : single) {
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
        QCOMPARE(alignedKeys.size(), singleKeys.size());
        if (column == 0)
            QCOMPARE(alignedKeys, singleKeys); // the main column's order
    }

    bool moved = false;
    for (const ComparisonLine &line : result.lines) {
        moved = moved || (line.variacao && !line.variacao->isZero());
        const auto main = line.saldos.constFirst();
        const auto other = line.saldos.at(result.comparedColumn());
        if (!main && !other) {
            QVERIFY(!line.variacao);
            continue;
        }
        QCOMPARE(cents(line.variacao), cents(printedAmount(main).value_or(Decimal()) -
                                             printedAmount(other).value_or(Decimal())));
        QCOMPARE(*line.variacao, line.variacao->rounded(2)); // as printed, no residue
    }
    QVERIFY(moved); // the books move between every pair of columns compared here
}

void TestComparisonRun::refusedBeforeAnythingRuns()
{
    db::Database &database = book(QStringLiteral("demo"));
    ComparisonRequest request = companyOneTheYear();
    request.others = {{day("01/02/2026"), day("31/01/2026"), day("31/01/2026")}};
    try {
        runComparison(&database, request);
        QFAIL("a column that ends before it starts ran");
    } catch (const ComparisonError &error) {
        QCOMPARE(error.column(), 1);
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral(
                     "ATENÇÃO: Coluna 2: A data final deve ser maior ou igual a data inicial."));
    }
}

QTEST_GUILESS_MAIN(TestComparisonRun)
#include "tst_comparison_run.moc"
