// The balance sheet from the database to a PDF, the way the report screen prints it.
#include "balance_sheet/core/BalanceSheetLayout.h"
#include "balance_sheet/core/BalanceSheetStatement.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/pdfdevice.h"
#include "platform/report/report.h"
#include "platform/reportdata/queryreportrows.h"
#include "suite/generator.h"
#include "tests/support/suitefixture.h"

#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kavlo;

class TestDatasetReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void demoBookPrints();
};

void TestDatasetReport::demoBookPrints()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    test::SuiteFixture fixture(QStringLiteral("sqlite"));
    QSqlDatabase admin = fixture.admin();
    suite::generateSuiteData(admin, fixture.dialect(), suite::demoOptions());
    fixture.openUserConnection(QStringLiteral("host"));
    db::Database database(QStringLiteral("Data_Base"));
    database.adoptHandle(QStringLiteral("host"));

    db::Query query;
    balance_sheet::BalanceSheetParams params;
    params.codigoEmpresa = 1;
    params.dataInicial = *db::DayDateTime::fromText(QStringLiteral("01/01/2026"));
    params.dataFinal = *db::DayDateTime::fromText(QStringLiteral("31/12/2026"));
    params.dataBase = params.dataFinal;
    balance_sheet::prepareBalanceSheet(query, params);
    query.open();
    double resultado = 0;
    for (query.first(); !query.eof(); query.next())
        resultado += query.field(QStringLiteral("SALDO_COMPUTADO")).asFloat();

    reportdata::QueryReportRows rows(&query);
    std::unique_ptr<report::Report> report(balance_sheet::BalanceSheetLayout::create());
    report->setDataSource(&rows);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("balanco.pdf"));
    report::PdfDevice::write(*report, pdf);
    QVERIFY(query.isActive()); // the report never closes the dataset

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30'000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY(printed.contains(QStringLiteral("RESULTADO DO BALANÇO")));
    QVERIFY(printed.contains(QStringLiteral("ANDIANTAMENTO FORNECEDORES")));
    // The printed result is the dataset's, in Brazilian figures.
    const QString expected = QLocale().toString(resultado, 'f', 2);
    QVERIFY2(printed.contains(expected), qPrintable(expected));
}

QTEST_MAIN(TestDatasetReport)
#include "tst_dataset_report.moc"
