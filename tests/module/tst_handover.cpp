// DBSync on real databases: the host's connection shared, its session rows read in order,
// turned into the connection's parameters, deleted, and the language switched.
#include "module/Library.h"
#include "module/U_Datamodule_Library.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/query.h"
#include "platform/i18n/languagedispatcher.h"
#include "platform/ui/moduleapplication.h"
#include "tests/modulesupport/modulefixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace kavlo;
using module::DataModule_Library;

namespace {

// The position in a test's list is the order of insertion, while order is the row's n_value. A
// case can therefore insert 2 before 1 and still expect 1 to be read first.
struct Row
{
    QString name;
    QVariant value;
    int order;
};

} // namespace

// Specialises a template of Qt's, so it has to stand outside the unnamed namespace. It makes the
// list usable as a data column.
Q_DECLARE_METATYPE(QList<Row>)

class TestHandover : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();

    void rowsBecomeParameters_data();
    void rowsBecomeParameters();
    void handoverDeletesOnlyThisSessionsRows();
    void secondHandoverWithoutRowsEmptiesParameters();
    void hostTemporaryTableVisible();
    void noOwnLoginWhenHandedOver();
    void refusedHandles_data();
    void refusedHandles();
    void lineBreakInValueRefusedAndRowsKept();
    void missingSessionTableReported();

private:
    QString backend() const { return test::currentBackend(); }
    QString host() { return m_fixtures.hostConnection(backend()); }
    // The converted name is a temporary that lives until the end of this statement, so the pointer
    // is good for the call and no longer.
    void dbSync() { module::DBSync(host().toUtf8().constData()); }
    db::Database *database() const { return DataModule_Library->Database1; }
    int activeLanguage() const
    {
        return DataModule_Library->siLangDispatcher_Main->activeLanguage();
    }

    // Built once with the test object, so it outlives the StartUp and LibExit that bracket each
    // test.
    test::ModuleFixtures m_fixtures;
};

void TestHandover::initTestCase_data()
{
    test::addBackendRows();
}

void TestHandover::init()
{
    m_fixtures.useOwnLoginSettings(backend());
    m_fixtures.fixture(backend()).reset();
    // Deleted through the host's own connection, because another connection does not see this
    // session's rows. The false keeps Qt from opening the connection as a side effect of looking
    // it up.
    QSqlQuery(QSqlDatabase::database(host(), false))
        .exec(QStringLiteral("delete from kavlo.kavlo_session"));
    module::StartUp();
}

// Qt calls this after a failed test too, so the next row starts from a module that has been shut
// down.
void TestHandover::cleanup()
{
    module::LibExit();
}

void TestHandover::rowsBecomeParameters_data()
{
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<int>("language");

    const QString prefix = QStringLiteral("*BDE*");
    QTest::newRow("no rows") << QList<Row>{} << QStringList{} << 1;
    // LANGUAGE is inserted first with 2 and SERVER NAME second with 1, so the expected parameters
    // are in the reverse of the insertion order.
    QTest::newRow("n_value order, English")
        << QList<Row>{{prefix + "LANGUAGE", "3", 2}, {prefix + "SERVER NAME", "ora11", 1}}
        << QStringList{"SERVER NAME=ora11", "LANGUAGE=3"} << 3;
    // The null becomes an empty text after the '='. That is no number, so the language falls back
    // to 1 while the parameter itself is kept.
    QTest::newRow("null value") << QList<Row>{{prefix + "LANGUAGE", QVariant(), 1}}
                                << QStringList{"LANGUAGE="} << 1;
    // The whole text has to be a number: "3abc" does not count as 3, and the language is 1.
    QTest::newRow("number followed by letters")
        << QList<Row>{{prefix + "LANGUAGE", "3abc", 1}} << QStringList{"LANGUAGE=3abc"} << 1;
    // 4 comes before 7, so "LANGUAGE=2" heads the list and a lookup by name stops there. The
    // second line stays in the parameters without effect on the language.
    QTest::newRow("two LANGUAGE rows: the smaller n_value decides")
        << QList<Row>{{prefix + "LANGUAGE", "3", 7}, {prefix + "LANGUAGE", "2", 4}}
        << QStringList{"LANGUAGE=2", "LANGUAGE=3"} << 2;
    QTest::newRow("name looked up without regard to case")
        << QList<Row>{{prefix + "language", "2", 1}} << QStringList{"language=2"} << 2;
    QTest::newRow("out of range passed unchanged")
        << QList<Row>{{prefix + "LANGUAGE", "7", 1}} << QStringList{"LANGUAGE=7"} << 7;
    // The full name "*BDE*USER*BDE* NAME" loses both marks and becomes "USER NAME". In
    // "*BDE*X*bde*" the lower-case mark stays, since just the exact spelling is removed.
    QTest::newRow("every prefix removed, exact case; value after the first '='")
        << QList<Row>{{prefix + "USER*BDE* NAME", "a=b", 1}, {prefix + "X*bde*", "1", 2}}
        << QStringList{"USER NAME=a=b", "X*bde*=1"} << 1;
    // On SQLite a plain LIKE ignores the case of ASCII letters, so the "*bde*LANGUAGE" row would
    // be taken there if the match rested on LIKE alone.
    QTest::newRow("rows without the prefix are not the module's")
        << QList<Row>{{"LANGUAGE", "3", 1}, {"x*BDE*LANGUAGE", "3", 2}, {"*bde*LANGUAGE", "2", 3}}
        << QStringList{} << 1;
}

void TestHandover::rowsBecomeParameters()
{
    QFETCH(QList<Row>, rows);
    QFETCH(QStringList, params);
    QFETCH(int, language);
    for (const Row &row : rows)
        m_fixtures.writeRow(backend(), row.name, row.value, row.order);
    // Counted before the handover, which deletes the module's rows. With the last data row this is
    // 3 - 0 = 3, so three rows must survive; with the two prefixed rows it is 2 - 2 = 0.
    const int foreignRows = m_fixtures.visibleSessionRows(backend()) -
                            int(std::count_if(rows.begin(), rows.end(), [](const Row &r) {
                                return r.name.startsWith(QStringLiteral("*BDE*"));
                            }));

    dbSync();

    QCOMPARE(database()->params(), params);
    QCOMPARE(activeLanguage(), language);
    // Qt's own texts (here a text box's menu) follow it.
    const QHash<int, QString> paste{{1, QStringLiteral("C&olar")}, {2, QStringLiteral("&Pegar")}};
    // Only 1 and 2 have an entry. For 3 and the unchecked 7 the expected text is the source text,
    // which translate returns when no translator knows it.
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Paste"),
             paste.value(language, QStringLiteral("&Paste")));
    QCOMPARE(database()->state(), db::Database::State::AdoptedHandle);
    QCOMPARE(m_fixtures.visibleSessionRows(backend()), foreignRows);
    QVERIFY(ui::ModuleApplication::instance()->hasExceptionHandler());
    QVERIFY(ui::ModuleApplication::instance()->hasWindow());
}

void TestHandover::handoverDeletesOnlyThisSessionsRows()
{
    // Another ERP session writes its own handover rows at the same time.
    const QString other = QStringLiteral("other-") + backend();
    // A second connection is a second session, which is what separates its rows from the host's.
    m_fixtures.fixture(backend()).openUserConnection(other);
    QSqlQuery foreign(QSqlDatabase::database(other, false));
    QVERIFY(foreign.exec(QStringLiteral("insert into kavlo.kavlo_session (name, c_value, n_value) "
                                        "values ('*BDE*LANGUAGE', '2', 1)")));
    // Same name and same n_value as the foreign row, so nothing but the session tells them apart.
    // Reading the wrong one would give language 2 instead of 3.
    m_fixtures.writeRow(backend(), QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);

    dbSync();

    QCOMPARE(activeLanguage(), 3);
    QCOMPARE(m_fixtures.visibleSessionRows(backend()), 0);
    QVERIFY(foreign.exec(QStringLiteral("select c_value from kavlo.kavlo_session")));
    QVERIFY(foreign.next());
    QCOMPARE(foreign.value(0).toString(), QStringLiteral("2"));
    m_fixtures.fixture(backend()).closeConnection(other);
}

// The first handover deletes its row, so the second finds none. Parameters are replaced and not
// merged: "LANGUAGE=3" must vanish and the language return to 1. The second call also meets a
// database that already holds an adopted handle.
void TestHandover::secondHandoverWithoutRowsEmptiesParameters()
{
    m_fixtures.writeRow(backend(), QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);
    dbSync();
    QCOMPARE(activeLanguage(), 3);
    dbSync();
    QCOMPARE(database()->params(), QStringList());
    QCOMPARE(activeLanguage(), 1);
    QCOMPARE(database()->state(), db::Database::State::AdoptedHandle);
}

void TestHandover::hostTemporaryTableVisible()
{
    QSqlQuery hostQuery(QSqlDatabase::database(host(), false));
    // A temporary table is visible only to the connection that created it. Reading 42 through the
    // module's query thus proves that both use one connection, not two logins to one database.
    QVERIFY(hostQuery.exec(QStringLiteral("create temporary table host_scratch (n integer)")));
    QVERIFY(hostQuery.exec(QStringLiteral("insert into host_scratch values (42)")));
    dbSync();
    db::Query query;
    query.setSql(QStringLiteral("select n from host_scratch"));
    query.open();
    QCOMPARE(query.field(QStringLiteral("n")).asInteger(), 42);
    // Closed before the drop, because SQLite refuses to drop a table that an unfinished query is
    // still reading.
    query.close();
    QVERIFY(hostQuery.exec(QStringLiteral("drop table host_scratch")));
}

void TestHandover::noOwnLoginWhenHandedOver()
{
    // A connection of the module's own would run the after-connect statements, which set the
    // company from "DEFAULT COMPANY"; the host's session keeps the company it chose.
    QSqlQuery hostQuery(QSqlDatabase::database(host(), false));
    db::Database probe(QStringLiteral("probe"));
    // The probe works on the host's connection, so the company 3 set through it belongs to the
    // session that DBSync is about to take over.
    probe.adoptHandle(host());
    db::Query setCompany(&probe);
    setCompany.setStatement(QStringLiteral("set-empresa"));
    setCompany.setFloat(QStringLiteral("empresa"), 3);
    setCompany.execSql();
    // Differs from the 3 chosen above on purpose: had the after-connect statements run, the query
    // below would return 2.
    m_fixtures.writeRow(backend(), QStringLiteral("*BDE*DEFAULT COMPANY"), QStringLiteral("2"), 1);

    dbSync();

    db::Query current;
    current.setStatement(QStringLiteral("empresa-atual"));
    current.open();
    QCOMPARE(current.field(QStringLiteral("EMPRESA")).asInteger(), 3);
}

void TestHandover::refusedHandles_data()
{
    QTest::addColumn<QByteArray>("handle");
    QTest::addColumn<QString>("message");
    QTest::newRow("none") << QByteArray() << QStringLiteral("não informou sua conexão");
    QTest::newRow("unknown") << QByteArray("no-such-connection")
                             << QStringLiteral("\"no-such-connection\" do aplicativo não existe");
    QTest::newRow("closed") << QByteArray("closed-connection")
                            << QStringLiteral(
                                   "\"closed-connection\" do aplicativo não está aberta");
}

void TestHandover::refusedHandles()
{
    QFETCH(QByteArray, handle);
    QFETCH(QString, message);
    // Registered but never opened, which is the state the "closed" row needs. The other two rows
    // do not refer to it.
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("closed-connection"));
    m_fixtures.writeRow(backend(), QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);
    const QStringList before = database()->params();
    try {
        // constData() of a null byte array points to an empty text and is not null itself, so the
        // null handle has to be passed explicitly.
        module::DBSync(handle.isNull() ? nullptr : handle.constData());
        QFAIL("the handle was accepted");
    } catch (const db::DatabaseError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("closed-connection"));
    // A refused handle must leave no trace: the old parameters stand and the session row is still
    // there for a later, valid call.
    QCOMPARE(database()->params(), before);
    QCOMPARE(m_fixtures.visibleSessionRows(backend()), 1);
    // The handler is installed before the handle is looked at.
    QVERIFY(ui::ModuleApplication::instance()->hasExceptionHandler());
}

void TestHandover::lineBreakInValueRefusedAndRowsKept()
{
    // Read line by line, this one value would be two parameters, "SERVER NAME=ora11" and "DEFAULT
    // COMPANY=9". The handover throws instead, before it replaces the parameters or deletes the
    // row.
    m_fixtures.writeRow(backend(), QStringLiteral("*BDE*SERVER NAME"),
                        QStringLiteral("ora11\r\nDEFAULT COMPANY=9"), 1);
    const QStringList before = database()->params();
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError, dbSync());
    QCOMPARE(database()->params(), before);
    QCOMPARE(m_fixtures.visibleSessionRows(backend()), 1);
}

void TestHandover::missingSessionTableReported()
{
    // A host whose database is not the suite's.
    {
        // The inner block ends this handle's life early. removeDatabase at the end expects that no
        // QSqlDatabase object still refers to the connection.
        QSqlDatabase plain =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain-host"));
        plain.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(plain.open());
    }
    const QStringList before = database()->params();
    try {
        module::DBSync("plain-host");
        QFAIL("a database without the session table was accepted");
    } catch (const db::DatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("kavlo_session"), Qt::CaseInsensitive) ||
                     e.message().contains(QStringLiteral("kavlo"), Qt::CaseInsensitive),
                 qPrintable(e.message()));
    }
    QCOMPARE(database()->params(), before);
    // The module's database lets go first; only then is the connection closed and removed under
    // its name.
    database()->close();
    QSqlDatabase::database(QStringLiteral("plain-host"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("plain-host"));
}

// The caller owns the result; main keeps it in a unique_ptr for the length of the run.
QObject *newHandoverTest()
{
    return new TestHandover;
}

#include "tst_handover.moc"
