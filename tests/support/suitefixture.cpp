/*
 * Builds a throwaway suite database for each fixture, in a temporary folder for SQLite or as a
 * newly created database on the server for PostgreSQL, and removes it in the destructor. The
 * constructor lays out the schema over an admin connection, and openUserConnection() grants a
 * login through that connection before opening another as the user. Two caches build fixtures on
 * first use, one keyed by backend and one by backend and book. Connections are passed around by
 * name through QSqlDatabase's process-wide registry, so names must not collide, and handles must
 * be gone before a name is removed.
 */
#include "tests/support/suitefixture.h"

#include "platform/db/connectionlocation.h"
#include "platform/db/databaseerror.h"
#include "suite/generator.h"
#include "suite/sqlite/suiteconnections.h"
#include "suite/suitebuilder.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

namespace kavlo::test {

namespace {

db::ConnectionLocation postgresLocation()
{
    return db::ConnectionLocation::parse(qEnvironmentVariable("KAVLO_TEST_PG"));
}

QString randomSecret()
{
    // Id128 gives 32 hex digits without braces or dashes, so the text has nothing to escape in SQL
    // or in a URL.
    return QUuid::createUuid().toString(QUuid::Id128);
}

int counter()
{
    // Never goes back within a process. Joined to the process id it gives suffixes such as 1234_1
    // and 1234_2, which keep apart both the fixtures of one run and test programs sharing a
    // server.
    static int n = 0;
    return ++n;
}

} // namespace

bool postgresAvailable()
{
    // A variable that is set but empty counts as unset.
    return !qEnvironmentVariableIsEmpty("KAVLO_TEST_PG");
}

QStringList backends()
{
    QStringList list{QStringLiteral("sqlite")};
    if (postgresAvailable())
        list << QStringLiteral("postgresql");
    return list;
}

void addBackendRows()
{
    // The column name and type must match the QFETCH_GLOBAL in currentBackend().
    QTest::addColumn<QString>("backend");
    for (const QString &backend : backends())
        QTest::newRow(qPrintable(backend)) << backend;
}

QString currentBackend()
{
    QFETCH_GLOBAL(QString, backend);
    return backend;
}

SuiteFixture &BackendFixtures::fixture(const QString &backend)
{
    auto &slot = m_fixtures[backend];
    // A null slot means not built yet. If the constructor throws, the slot stays null and the next
    // call tries again.
    if (!slot)
        slot = std::make_unique<SuiteFixture>(backend);
    return *slot;
}

QString BackendFixtures::hostConnection(const QString &backend)
{
    const QString name = QStringLiteral("host-") + backend;
    // The registry itself records whether the connection is open. Once a fixture is destroyed its
    // names are gone from there, so the next call opens the connection on the new database.
    if (!QSqlDatabase::contains(name))
        fixture(backend).openUserConnection(name);
    return name;
}

SuiteFixture &GeneratedBooks::fixture(const QString &name, const QString &backend)
{
    // Serves twice: as the cache key and as the name of the user connection that database()
    // adopts, for example "sqlite-demo".
    const QString key = backend + QLatin1Char('-') + name;
    auto &slot = m_fixtures[key];
    if (!slot) {
        slot = std::make_unique<SuiteFixture>(backend);
        suite::GeneratorOptions options =
            name == u"demo" ? suite::demoOptions() : suite::scaleOptions(1);
        options.withLogos = false;
        QSqlDatabase admin = slot->admin();
        suite::generateSuiteData(admin, slot->dialect(), options);
        slot->openUserConnection(key);
    }
    return *slot;
}

db::Database &GeneratedBooks::database(const QString &name)
{
    const QString key = currentBackend() + QLatin1Char('-') + name;
    // Called for its effect: the connection named by the key must exist before adoptHandle() looks
    // for it.
    fixture(name);
    if (m_databaseKey != key) {
        // The old object goes first. Assigning directly would construct the second "Data_Base"
        // while the first was still alive.
        m_database.reset();
        m_database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        m_database->adoptHandle(key);
        m_databaseKey = key;
    }
    return *m_database;
}

QVariant scalarOn(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw db::DatabaseError(q.lastError().databaseText() + QStringLiteral(" -- ") + sql);
    // No row gives an invalid QVariant, so statements without a result, such as CREATE DATABASE,
    // can run through here too.
    return q.next() ? q.value(0) : QVariant();
}

SuiteFixture::SuiteFixture(const QString &backend) : m_backend(backend)
{
    suite::installSqliteRoutines();
    const QString suffix =
        QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(counter());
    m_adminName = QStringLiteral("fixture-admin-") + suffix;
    if (backend == u"sqlite") {
        m_dialect = db::Dialect::Sqlite;
        m_dir = std::make_unique<QTemporaryDir>();
        db::ConnectionLocation target =
            db::ConnectionLocation::parse(QStringLiteral("sqlite:") + m_dir->path());
        QSqlDatabase db = db::openConnection(target, m_adminName, db::OpenMode::CreateIfMissing);
        suite::createSuite(db, m_dialect);
        // m_pgDatabase stays empty on this path, which tells the destructor that there is no
        // server database to drop.
        return;
    }
    m_dialect = db::Dialect::PostgreSql;
    m_pgDatabase = QStringLiteral("kavlo_test_") + suffix;
    const db::ConnectionLocation maintenance = postgresLocation();
    {
        // The new database cannot be reached before it exists, so it is created from the one
        // KAVLO_TEST_PG names. The block ends the handle's life before removeDatabase(), which
        // warns about a connection still in use.
        QSqlDatabase db = db::openConnection(maintenance, m_adminName + QStringLiteral("-m"));
        // UTF-8 with Unicode letter case whatever the cluster's default: in SQL_ASCII text
        // functions count bytes, and under the C locale upper() and lower() skip accents.
        scalarOn(db, QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' "
                                    "LC_CTYPE 'C.UTF-8' TEMPLATE template0")
                         .arg(m_pgDatabase));
        db.close();
    }
    QSqlDatabase::removeDatabase(m_adminName + QStringLiteral("-m"));
    db::ConnectionLocation target = maintenance;
    target.database = m_pgDatabase;
    QSqlDatabase db = db::openConnection(target, m_adminName);
    suite::createSuite(db, m_dialect);
}

SuiteFixture::~SuiteFixture()
{
    // User connections close before the admin one, and all of them before m_dir, a member, deletes
    // the SQLite files. Passing false fetches a handle without reopening the connection.
    for (const QString &name : std::as_const(m_connections)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    QSqlDatabase::database(m_adminName, false).close();
    QSqlDatabase::removeDatabase(m_adminName);
    if (!m_pgDatabase.isEmpty()) {
        const QString name = m_adminName + QStringLiteral("-drop");
        // An exception must not leave a destructor, so a failed drop only warns.
        try {
            QSqlDatabase db = db::openConnection(postgresLocation(), name);
            scalarOn(db,
                     QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase));
            db.close();
        } catch (const db::DatabaseError &e) {
            qWarning("Could not drop %s: %s", qPrintable(m_pgDatabase), qPrintable(e.message()));
        }
        QSqlDatabase::removeDatabase(name);
    }
}

QSqlDatabase SuiteFixture::admin() const
{
    return QSqlDatabase::database(m_adminName, false);
}

QString SuiteFixture::location() const
{
    if (m_dialect == db::Dialect::Sqlite)
        return QStringLiteral("sqlite:") + m_dir->path();
    db::ConnectionLocation target = postgresLocation();
    QString host = target.host.isEmpty()
                       ? qEnvironmentVariable("PGHOST", QStringLiteral("localhost"))
                       : target.host;
    // A socket folder is no URL host: leave host and port to libpq's environment, as the
    // fixture's own connections do.
    if (host.startsWith(QLatin1Char('/')))
        return QStringLiteral("postgresql:///") + m_pgDatabase;
    const int port = target.port > 0
                         ? target.port
                         : qEnvironmentVariable("PGPORT", QStringLiteral("5432")).toInt();
    return QStringLiteral("postgresql://%1:%2/%3").arg(host).arg(port).arg(m_pgDatabase);
}

QString SuiteFixture::openUserConnection(const QString &connectionName, const QString &user,
                                         const QList<int> &empresas)
{
    QString password;
    if (m_dialect == db::Dialect::PostgreSql) {
        // A user keeps one password for the fixture's life, so a second connection does not
        // invalidate what passwordOf() returned earlier.
        password = m_passwords.value(user);
        if (password.isEmpty()) {
            password = randomSecret();
            m_passwords.insert(user, password);
        }
    }
    QSqlDatabase adminDb = admin();
    suite::grantUser(adminDb, m_dialect, user, password, empresas);
    db::ConnectionLocation target = db::ConnectionLocation::parse(location());
    target.user = user;
    target.password = password;
    db::openConnection(target, connectionName);
    m_connections << connectionName;
    return connectionName;
}

QString SuiteFixture::passwordOf(const QString &user) const
{
    return m_passwords.value(user);
}

void SuiteFixture::closeConnection(const QString &connectionName)
{
    QSqlDatabase::database(connectionName, false).close();
    QSqlDatabase::removeDatabase(connectionName);
    // Forgotten here so that the destructor does not remove the name a second time.
    m_connections.removeAll(connectionName);
}

void SuiteFixture::exec(const QString &sql) const
{
    QSqlQuery q(admin());
    if (!q.exec(sql))
        QTest::qFail(qPrintable(q.lastError().databaseText() + QStringLiteral(" -- ") + sql),
                     __FILE__, __LINE__);
}

QVariant SuiteFixture::scalar(const QString &sql) const
{
    return scalarOn(admin(), sql);
}

void SuiteFixture::reset()
{
    QSqlQuery q(admin());
    if (m_dialect == db::Dialect::PostgreSql) {
        const QString list =
            scalarOn(
                admin(),
                QStringLiteral("SELECT string_agg(format('%I.%I', schemaname, tablename), ', ') "
                               "FROM pg_tables "
                               "WHERE schemaname LIKE 'kavlo%' AND tablename <> 'mensagem_erro'"))
                .toString();
        q.exec(QStringLiteral("TRUNCATE ") + list + QStringLiteral(" CASCADE"));
        q.exec(QStringLiteral("INSERT INTO kavlo.config_kavlo (id, moeda_nacional) VALUES (1, 1)"));
        q.exec(QStringLiteral("INSERT INTO kavlo.dual (dummy) VALUES ('X')"));
        return;
    }
    // One transaction: a commit per table costs a sync of every file each time.
    q.exec(QStringLiteral("BEGIN"));
    for (const QString &schema : db::suiteSchemas()) {
        QSqlQuery tables(admin());
        tables.exec(
            QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table'").arg(schema));
        // The names are read to the end first, so no DELETE runs while the schema query is half
        // read.
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        for (const QString &name : names) {
            if (name != u"mensagem_erro")
                q.exec(QStringLiteral("DELETE FROM %1.%2").arg(schema, name));
        }
    }
    q.exec(QStringLiteral("INSERT INTO kavlo.config_kavlo (id, moeda_nacional) VALUES (1, 1)"));
    q.exec(QStringLiteral("INSERT INTO kavlo.dual (dummy) VALUES ('X')"));
    // Ends the whole run, since later cases would otherwise start from leftover rows.
    if (!q.exec(QStringLiteral("COMMIT")))
        qFatal("Could not reset the suite database: %s", qPrintable(q.lastError().text()));
}

} // namespace kavlo::test
