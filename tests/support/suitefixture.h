#pragma once

#include "platform/db/database.h"
#include "platform/db/dialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace kavlo::test {

// The backends tests run on: SQLite always, PostgreSQL when KAVLO_TEST_PG names a server
// (a URL such as "postgresql:" to take libpq's environment) where we may create databases.
QStringList backends();
bool postgresAvailable();
// A global data row per backend, in a column "backend": call from initTestCase_data().
void addBackendRows();
// The backend of the running global data row.
QString currentBackend();

// A fresh, empty reference suite database on one backend, dropped afterwards.
// Fixture rows go in through admin(), the owner's connection; the code under test connects
// as an ordinary login user, as a real installation would.
class SuiteFixture
{
public:
    explicit SuiteFixture(const QString &backend);
    ~SuiteFixture();
    SuiteFixture(const SuiteFixture &) = delete;
    SuiteFixture &operator=(const SuiteFixture &) = delete;

    db::Dialect dialect() const { return m_dialect; }
    QString backend() const { return m_backend; }
    QSqlDatabase admin() const;
    // Where the suite is, in the form the host and the module's own login take.
    QString location() const;

    // Opens a connection as an ordinary user allowed to see `empresas`; returns its name.
    QString openUserConnection(const QString &connectionName,
                               const QString &user = QStringLiteral("kavlo_test"),
                               const QList<int> &empresas = {1, 2, 3});
    // The password of a user made by openUserConnection (PostgreSQL; empty for SQLite).
    QString passwordOf(const QString &user) const;
    void closeConnection(const QString &connectionName);

    void exec(const QString &sql) const;       // on the admin connection; fails the test on error
    QVariant scalar(const QString &sql) const; // first column of the first row
    void reset();                              // empties every table of the suite

private:
    QString m_backend;
    db::Dialect m_dialect = db::Dialect::Sqlite;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_adminName;
    QString m_pgDatabase;
    QStringList m_connections;
    QHash<QString, QString> m_passwords;
};

// One suite database per backend, made on first use, and a host connection on each as an
// ordinary user ("host-" and the backend), opened on first use.
class BackendFixtures
{
public:
    SuiteFixture &fixture(const QString &backend = currentBackend());
    QString hostConnection(const QString &backend = currentBackend());
    // The backend's suite with its host connection open.
    SuiteFixture &fixtureWithHost(const QString &backend = currentBackend())
    {
        hostConnection(backend);
        return fixture(backend);
    }
    void clear() { m_fixtures.clear(); }

private:
    std::map<QString, std::unique_ptr<SuiteFixture>> m_fixtures;
};

// Books generated once per backend: "demo" (the demo book) or any other name (a generated
// scale-1 book), each in a suite database of its own made on first use, and the module's one
// connection on the book the running case reads.
class GeneratedBooks
{
public:
    SuiteFixture &fixture(const QString &name, const QString &backend = currentBackend());
    db::Database &database(const QString &name);
    // Lets a case open the module's connection on a database of its own.
    void closeDatabase()
    {
        m_database.reset();
        m_databaseKey.clear();
    }
    void clear()
    {
        closeDatabase();
        m_fixtures.clear();
    }

private:
    std::map<QString, std::unique_ptr<SuiteFixture>> m_fixtures;
    std::unique_ptr<db::Database> m_database;
    QString m_databaseKey;
};

// Runs a statement and returns the first column of the first row, or throws DatabaseError.
QVariant scalarOn(const QSqlDatabase &db, const QString &sql);

} // namespace kavlo::test
