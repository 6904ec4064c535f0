// The module's life inside a host, its session handover and its shared routines.
#include <QApplication>
#include <QTest>

#include <memory>

QObject *newLifecycleTest();
QObject *newHandoverTest();
QObject *newRoutinesTest();

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int failures = 0;
    for (auto create : {newLifecycleTest, newHandoverTest, newRoutinesTest}) {
        std::unique_ptr<QObject> test(create());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures;
}
