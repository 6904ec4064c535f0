// The module's one connection: adopting the host's, logging in by itself, and keeping
// secrets out of every message.
#include "platform/db/connectionhooks.h"
#include "platform/db/connectionlocation.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/query.h"
#include "platform/db/statementcanceller.h"
#include "platform/db/statementcatalogue.h"
#include "tests/support/suitefixture.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

#include <map>

using namespace kavlo;
using db::Database;
using db::Query;

class TestDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void cleanupTestCase();

    void foundByNameIgnoringCase();
    void adoptionSharesTheHostSession();
    void adoptionRefusesUnknownOrClosed();
    void releaseNeverClosesTheHostConnection();
    void paramsLookupAndLock();
    void ownLoginRunsAfterConnect();
    void ownLoginFailureKeepsPasswordOut_data();
    void ownLoginFailureKeepsPasswordOut();
    void afterConnectFailureAbortsLogin();
    void connectionHooksPrepareEachNewConnection();
    void timeLimitCancelsTheRunningStatement_data();
    void timeLimitCancelsTheRunningStatement();
    void cancelWithNothingRunningIsHarmless();

private:
    test::SuiteFixture &fixture() { return m_fixtures.fixtureWithHost(); }
    QString hostConnection() { return m_fixtures.hostConnection(); }
    test::BackendFixtures m_fixtures;
};

void TestDatabase::initTestCase_data()
{
    test::addBackendRows();
}

void TestDatabase::cleanupTestCase()
{
    m_fixtures.clear();
}

void TestDatabase::foundByNameIgnoringCase()
{
    Database db(QStringLiteral("Data_Base"));
    QCOMPARE(Database::find(QStringLiteral("DATA_BASE")), &db);
    QCOMPARE(Database::find(QStringLiteral("data_base")), &db);
    QVERIFY(!Database::find(QStringLiteral("other")));
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError, Database(QStringLiteral("DATA_base")));
}

void TestDatabase::adoptionSharesTheHostSession()
{
    const QString host = hostConnection();
    QSqlQuery hostQuery(QSqlDatabase::database(host));
    QVERIFY(hostQuery.exec(QStringLiteral("CREATE TEMP TABLE host_only (x INTEGER)")));
    QVERIFY(hostQuery.exec(QStringLiteral("INSERT INTO host_only (x) VALUES (41)")));

    Database db(QStringLiteral("Data_Base"));
    db.adoptHandle(host);
    QCOMPARE(db.state(), Database::State::AdoptedHandle);
    Query q;
    q.setSql(QStringLiteral("select x + 1 answer from host_only"));
    q.open();
    QCOMPARE(q.field(QStringLiteral("ANSWER")).asInteger(), 42);
}

void TestDatabase::adoptionRefusesUnknownOrClosed()
{
    hostConnection();
    Database db(QStringLiteral("Data_Base"));
    try {
        db.adoptHandle(QStringLiteral("no-such-connection"));
        QFAIL("an unknown connection must be refused");
    } catch (const db::DatabaseError &e) {
        QVERIFY(e.message().contains(QStringLiteral("no-such-connection")));
    }
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("never-opened"));
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError, db.adoptHandle(QStringLiteral("never-opened")));
    QSqlDatabase::removeDatabase(QStringLiteral("never-opened"));
    QCOMPARE(db.state(), Database::State::NoHandle);
}

void TestDatabase::releaseNeverClosesTheHostConnection()
{
    const QString host = hostConnection();
    {
        Database db(QStringLiteral("Data_Base"));
        db.adoptHandle(host);
        Query q;
        q.setSql(QStringLiteral("select 1 x from dual"));
        q.open();
        db.releaseHandle();
        QVERIFY(!q.isActive());
        db.adoptHandle(host);
        db.close();
        db.adoptHandle(host);
    } // destroyed while holding the handle
    QSqlDatabase hostDb = QSqlDatabase::database(host, false);
    QVERIFY(hostDb.isOpen());
    QSqlQuery stillWorks(hostDb);
    QVERIFY(stillWorks.exec(QStringLiteral("select 1 from dual")));
}

void TestDatabase::paramsLookupAndLock()
{
    const QString host = hostConnection();
    Database db(QStringLiteral("Data_Base"));
    db.setParamsText(QStringLiteral("SERVER NAME=a=b\r\nLANGUAGE=3\r\nlanguage=2\r\nEMPTY=\r\n"));
    QCOMPARE(db.params().size(), 4);
    QCOMPARE(db.param(QStringLiteral("server name")), QStringLiteral("a=b"));
    QCOMPARE(db.param(QStringLiteral("Language")), QStringLiteral("3"));
    QVERIFY(db.hasParam(QStringLiteral("empty")));
    QCOMPARE(db.param(QStringLiteral("missing")), QString());
    db.adoptHandle(host);
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError, db.setParams({}));
    db.releaseHandle();
    db.setParams({});
    QVERIFY(db.params().isEmpty());
}

void TestDatabase::ownLoginRunsAfterConnect()
{
    hostConnection();
    test::SuiteFixture &f = fixture();
    Database db(QStringLiteral("Data_Base"));
    db.setParams({QStringLiteral("SERVER NAME=") + f.location(),
                  QStringLiteral("USER NAME=kavlo_test"),
                  QStringLiteral("PASSWORD=") + f.passwordOf(QStringLiteral("kavlo_test")),
                  QStringLiteral("DEFAULT COMPANY=3")});
    QStringList ran;
    db.setAfterConnect([&ran](Database &connected) {
        Query q(&connected);
        q.setStatement(QString::fromLatin1(db::statements::SetEmpresa));
        q.setFloat(QStringLiteral("empresa"),
                   connected.param(QStringLiteral("DEFAULT COMPANY")).toDouble());
        q.execSql();
        ran << QStringLiteral("after-connect");
    });
    // The first query logs in, runs the handler once, and sees what it set.
    Query q;
    q.setStatement(QString::fromLatin1(db::statements::EmpresaAtual));
    q.open();
    QCOMPARE(ran, QStringList{QStringLiteral("after-connect")});
    QCOMPARE(db.state(), Database::State::OwnLogin);
    QCOMPARE(q.field(QStringLiteral("EMPRESA")).asInteger(), 3);
    q.open();
    QCOMPARE(ran.size(), 1);
    db.close();
    QCOMPARE(db.state(), Database::State::NoHandle);
    q.open(); // logs in again
    QCOMPARE(ran.size(), 2);
}

void TestDatabase::ownLoginFailureKeepsPasswordOut_data()
{
    QTest::addColumn<QString>("serverName");
    QTest::addColumn<QString>("user");
    QTest::newRow("wrong location") << "sqlite:/nonexistent/kavlo"
                                    << "kavlo_test";
    QTest::newRow("unknown scheme") << "oracle://db"
                                    << "kavlo_test";
    QTest::newRow("password in the URL") << "postgresql://kavlo_test:S3cr3t-Pa55@localhost/x"
                                         << "kavlo_test";
    if (test::postgresAvailable())
        QTest::newRow("wrong password") << "pg-fixture"
                                        << "kavlo_test";
}

void TestDatabase::ownLoginFailureKeepsPasswordOut()
{
    QFETCH(QString, serverName);
    QFETCH(QString, user);
    QFETCH_GLOBAL(QString, backend);
    if (serverName == u"pg-fixture") {
        if (backend != u"postgresql")
            QSKIP("needs the PostgreSQL fixture");
        serverName = fixture().location();
    }
    const QString password = QStringLiteral("S3cr3t-Pa55");
    Database db(QStringLiteral("Data_Base"));
    db.setParams({QStringLiteral("SERVER NAME=") + serverName, QStringLiteral("USER NAME=") + user,
                  QStringLiteral("PASSWORD=") + password});
    try {
        Query q;
        q.setSql(QStringLiteral("select 1 x from dual"));
        q.open();
        QFAIL("the login must fail");
    } catch (const db::DatabaseError &e) {
        QVERIFY2(!e.message().contains(password), qPrintable(e.message()));
        QVERIFY2(!QString::fromUtf8(e.what()).contains(password), e.what());
        QVERIFY(!e.message().isEmpty());
    }
    QCOMPARE(db.state(), Database::State::NoHandle);
}

void TestDatabase::afterConnectFailureAbortsLogin()
{
    hostConnection();
    test::SuiteFixture &f = fixture();
    Database db(QStringLiteral("Data_Base"));
    db.setParams({QStringLiteral("SERVER NAME=") + f.location(),
                  QStringLiteral("USER NAME=kavlo_test"),
                  QStringLiteral("PASSWORD=") + f.passwordOf(QStringLiteral("kavlo_test"))});
    db.setAfterConnect([](Database &connected) {
        Query q(&connected);
        q.setSql(QStringLiteral("select * from kavlo.missing_table"));
        q.open();
    });
    Query q;
    q.setSql(QStringLiteral("select 1 x from dual"));
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError, q.open());
    QCOMPARE(db.state(), Database::State::NoHandle);
}

QTEST_GUILESS_MAIN(TestDatabase)
void TestDatabase::connectionHooksPrepareEachNewConnection()
{
    const db::ConnectionLocation target = db::ConnectionLocation::parse(fixture().location());
    const QString name = QStringLiteral("hooked");
    QStringList ran;
    auto record = [&](const QString &tag) {
        return [&ran, tag](QSqlDatabase &db, const db::ConnectionLocation &) {
            // The connection is open and usable when a hook sees it.
            QSqlQuery q(db);
            ran << tag + (q.exec(QStringLiteral("select 1")) ? QString() : QStringLiteral("!"));
        };
    };
    db::setConnectionHook(QStringLiteral("test-first"), record(QStringLiteral("first")));
    db::setConnectionHook(QStringLiteral("test-second"), record(QStringLiteral("second")));
    // Registering a name again replaces its hook and keeps its place.
    db::setConnectionHook(QStringLiteral("test-first"), record(QStringLiteral("first'")));
    auto cleanup = qScopeGuard([] {
        db::removeConnectionHook(QStringLiteral("test-first"));
        db::removeConnectionHook(QStringLiteral("test-second"));
        db::removeConnectionHook(QStringLiteral("test-refuse"));
    });

    db::openConnection(target, name).close();
    QSqlDatabase::removeDatabase(name);
    QCOMPARE(ran, QStringList({QStringLiteral("first'"), QStringLiteral("second")}));

    // A hook that refuses leaves no connection behind, and the message names the location.
    db::setConnectionHook(QStringLiteral("test-refuse"),
                          [](QSqlDatabase &, const db::ConnectionLocation &) {
                              throw db::DatabaseError(QStringLiteral("recusada pelo teste"));
                          });
    try {
        db::openConnection(target, name);
        QFAIL("a refusing hook must fail the connection");
    } catch (const db::DatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("recusada pelo teste")),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(target.displayName()), qPrintable(e.message()));
    }
    QVERIFY(!QSqlDatabase::contains(name));
}

// Counts far enough to run for minutes, never for ever.
const QString SlowStatement =
    QStringLiteral("with recursive c(n) as (select cast(1 as bigint) union all select n + 1 from c "
                   "where n < 3000000000) select max(n) m from c");

void TestDatabase::timeLimitCancelsTheRunningStatement_data()
{
    QTest::addColumn<int>("watch");
    QTest::newRow("watching thread") << int(db::StatementTimeLimit::Watch::Thread);
    QTest::newRow("own connection") << int(db::StatementTimeLimit::Watch::OwnConnection);
}

void TestDatabase::timeLimitCancelsTheRunningStatement()
{
    QFETCH(int, watch);
    Database db(QStringLiteral("Data_Base"));
    db.adoptHandle(hostConnection());
    QElapsedTimer clock;
    clock.start();
    bool failed = false;
    {
        db::StatementTimeLimit limit(db, std::chrono::seconds(1), std::chrono::seconds(2),
                                     db::StatementTimeLimit::Watch(watch));
        try {
            Query q(&db);
            q.setSql(SlowStatement);
            q.open();
        } catch (const db::DatabaseError &) {
            failed = true;
        }
        QVERIFY(limit.expired());
        QVERIFY2(limit.message().contains(QStringLiteral("Tempo limite de 1 s")),
                 qPrintable(limit.message()));
    }
    QVERIFY(failed);
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    // The cancel ends the statement, not the connection.
    Query after(&db);
    after.setSql(QStringLiteral("select 7 x from dual"));
    after.open();
    QCOMPARE(after.field(QStringLiteral("X")).asInteger(), 7);
}

void TestDatabase::cancelWithNothingRunningIsHarmless()
{
    Database db(QStringLiteral("Data_Base"));
    db.adoptHandle(hostConnection());
    db::StatementCanceller canceller(db);
    QVERIFY(canceller.cancellable());
    canceller.cancel();
    {
        // A limit that never expires, and one destroyed at once, leave nothing behind.
        db::StatementTimeLimit none(db, std::chrono::milliseconds(0));
        db::StatementTimeLimit unused(db, std::chrono::hours(1));
        db::StatementTimeLimit lent(db, std::chrono::hours(1), std::chrono::seconds(2),
                                    db::StatementTimeLimit::Watch::OwnConnection);
        QVERIFY(!none.expired() && !unused.expired() && !lent.expired());
    }
    Query q(&db);
    q.setSql(QStringLiteral("select 8 x from dual"));
    q.open();
    QCOMPARE(q.field(QStringLiteral("X")).asInteger(), 8);
}

#include "tst_database.moc"
