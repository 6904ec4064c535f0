/*
 * Sets up and inspects the database side of module tests. Environment variables aim the module's
 * own login at the backend's suite, while session rows are written and counted over the host
 * connection. Each method goes through hostConnection(), whose name finds the connection in Qt's
 * registry. A statement that fails is reported to the running test with the driver's error text.
 */
#include "tests/modulesupport/modulefixture.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace kavlo::test {

void ModuleFixtures::useOwnLoginSettings(const QString &backend, const QString &rolePassword)
{
    SuiteFixture &suite = fixture(backend);
    hostConnection(backend); // makes the user
    qputenv("KAVLO_SETTINGS_FILE", "/nonexistent/kavlo-test-settings.ini");
    qputenv("KAVLO_MODULE_SERVER", suite.location().toUtf8());
    qputenv("KAVLO_MODULE_USER", "kavlo_test");
    qputenv("KAVLO_MODULE_PASSWORD", suite.passwordOf(QStringLiteral("kavlo_test")).toUtf8());
    qputenv("KAVLO_ROLE_PASSWORD", rolePassword.toUtf8());
}

void ModuleFixtures::writeRow(const QString &backend, const QString &name, const QVariant &value,
                              int order)
{
    QSqlQuery q(QSqlDatabase::database(hostConnection(backend), false));
    q.prepare(QStringLiteral("insert into kavlo.kavlo_session (name, c_value, n_value) "
                             "values (?, ?, ?)"));
    q.addBindValue(name);
    // A null value is bound as a null of string type; anything else goes in as text, so 42 becomes
    // "42".
    q.addBindValue(value.isNull() ? QVariant(QMetaType::fromType<QString>()) : value.toString());
    q.addBindValue(order);
    if (!q.exec())
        QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
}

int ModuleFixtures::visibleSessionRows(const QString &backend)
{
    QSqlQuery q(QSqlDatabase::database(hostConnection(backend), false));
    if (!q.exec(QStringLiteral("select count(*) from kavlo.kavlo_session")) || !q.next())
        QTest::qFail(qPrintable(q.lastError().text()), __FILE__, __LINE__);
    return q.value(0).toInt();
}

} // namespace kavlo::test
