// Runs every test class of the report screen base, the preview window and the numeric edit box
// in one executable.

#include <QApplication>
#include <QTest>

#include <memory>

QObject *createTestNumEdit();
QObject *createTestPreview();
QObject *createTestPrintForm();

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int failures = 0;
    for (auto create : {createTestNumEdit, createTestPreview, createTestPrintForm}) {
        const std::unique_ptr<QObject> test(create());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures;
}
