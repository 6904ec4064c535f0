// The search dialog's statement pieces, then the dialog itself on every backend, in one
// executable.

#include <QApplication>
#include <QTest>

#include <memory>

QObject *createTestSearchStatement();
QObject *createTestSearch();

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int failures = 0;
    for (auto create : {createTestSearchStatement, createTestSearch}) {
        const std::unique_ptr<QObject> test(create());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures;
}
