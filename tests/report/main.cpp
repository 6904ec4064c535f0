// Runs every test class of the report engine in one executable.

#include <QApplication>
#include <QTest>

#include <memory>

QObject *createTestDisplayFormat();
QObject *createTestLayout();
QObject *createTestLayoutKit();
QObject *createTestBalanceSheetPdf();
QObject *createTestPageViewer();
QObject *createTestBalanceSheetExport();
QObject *createTestChartPage();

int main(int argc, char *argv[])
{
    // One application object serves all the test classes and must exist before widgets are made.
    QApplication app(argc, argv);
    int failures = 0;
    for (auto create :
         {createTestDisplayFormat, createTestLayout, createTestLayoutKit, createTestBalanceSheetPdf,
          createTestPageViewer, createTestBalanceSheetExport, createTestChartPage}) {
        // Each test object is destroyed before the next one is created.
        const std::unique_ptr<QObject> test(create());
        // qExec returns the number of failed tests, so the sum is zero, the exit code for success,
        // when all pass.
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures;
}
