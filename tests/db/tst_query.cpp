// Queries through the module's connection on real databases: typed parameters, names,
// fields and the errors a user will eventually read.
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/query.h"
#include "platform/db/statementcatalogue.h"
#include "platform/decimal/decimalvariant.h"
#include "tests/support/localzone.h"
#include "tests/support/suitefixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <map>

using namespace kavlo;
using db::DayDateTime;
using db::Query;

class TestQuery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();
    void cleanupTestCase();

    void typedValuesRoundTrip_data();
    void typedValuesRoundTrip();
    void namesIgnoreCaseAndRepeat();
    void aDayAClockChangeSkipsIsBound();
    void unknownParameterNamed();
    void valueOfTheWrongTypeNamed_data();
    void valueOfTheWrongTypeNamed();
    void unboundParameterNamedAndNothingRuns();
    void fieldsByName();
    void rowsTypedAsTheDriverTypesThem_data();
    void rowsTypedAsTheDriverTypesThem();
    void emptyTextIsNull();
    void driverMessageCarried();
    void failuresRaiseLikeOracle_data();
    void failuresRaiseLikeOracle();
    void failureMidwayLeavesNoRows();
    void closingDatabaseClosesQueries();
    void catalogueSelectsRun();

private:
    test::SuiteFixture &fixture() { return m_fixtures.fixtureWithHost(); }
    test::BackendFixtures m_fixtures;
    db::Database *m_db = nullptr;
};

void TestQuery::initTestCase_data()
{
    test::addBackendRows();
}

void TestQuery::init()
{
    QFETCH_GLOBAL(QString, backend);
    fixture();
    m_db = new db::Database(QStringLiteral("Data_Base"), this);
    m_db->adoptHandle(QStringLiteral("host-") + backend);
    Query clear(m_db);
    clear.setSql(QStringLiteral("delete from kavlo.clausula_in"));
    clear.execSql();
}

void TestQuery::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void TestQuery::cleanupTestCase()
{
    m_fixtures.clear();
}

void TestQuery::typedValuesRoundTrip_data()
{
    QTest::addColumn<double>("numero");
    QTest::addColumn<QDateTime>("data");
    QTest::addColumn<QString>("caracter");
    QTest::newRow("values") << 1234.56 << QDateTime(QDate(2026, 12, 31), QTime(0, 0)) << "Ação";
    QTest::newRow("time of day") << -0.01 << QDateTime(QDate(2026, 2, 28), QTime(13, 45, 10))
                                 << "x";
    QTest::newRow("large") << 98765432109.99 << QDateTime(QDate(1900, 1, 1), QTime(0, 0))
                           << "'; drop table x; --";
}

void TestQuery::typedValuesRoundTrip()
{
    QFETCH(double, numero);
    QFETCH(QDateTime, data);
    QFETCH(QString, caracter);
    Query insert(m_db);
    insert.setSql({QStringLiteral("insert into kavlo.clausula_in (chave, numero, data, caracter)"),
                   QStringLiteral("values (:chave, :numero, :data, :caracter)")});
    insert.setInteger(QStringLiteral("chave"), 7);
    insert.setFloat(QStringLiteral("numero"), numero);
    insert.setDateTime(QStringLiteral("data"), DayDateTime::fromDateTime(data));
    insert.setString(QStringLiteral("caracter"), caracter);
    insert.execSql();

    Query select(m_db);
    select.setSql(QStringLiteral(
        "select chave, numero, data, caracter from kavlo.clausula_in where chave = :CHAVE"));
    select.setInteger(QStringLiteral("Chave"), 7);
    select.open();
    QCOMPARE(select.recordCount(), 1);
    QCOMPARE(select.field(QStringLiteral("CHAVE")).asInteger(), 7);
    QCOMPARE(select.field(QStringLiteral("NUMERO")).asFloat(), numero);
    QCOMPARE(select.field(QStringLiteral("Data")).asDateTime().toDateTime(), data);
    QCOMPARE(select.field(QStringLiteral("caracter")).asString(), caracter);
}

void TestQuery::namesIgnoreCaseAndRepeat()
{
    Query q(m_db);
    q.setSql(QStringLiteral("select :Valor + :VALOR + :valor total, :d data from dual"));
    QCOMPARE(q.paramNames(), (QStringList{QStringLiteral("Valor"), QStringLiteral("d")}));
    // One value for every occurrence, whatever the case it was bound with.
    q.setInteger(QStringLiteral("vAlOr"), 5);
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError, q.open()); // :d still unbound
    q.setDateTime(QStringLiteral(":D"), DayDateTime::fromDate(QDate(2026, 1, 2)));
    q.open();
    QCOMPARE(q.field(QStringLiteral("TOTAL")).asInteger(), 15);
    QCOMPARE(q.field(QStringLiteral("data")).asDateTime().date(), QDate(2026, 1, 2));
}

void TestQuery::aDayAClockChangeSkipsIsBound()
{
    // São Paulo went from 00:00 to 01:00 on 04/11/2018: the day has no local midnight, and
    // still is the day a user types, however it is bound. Read back as the database's text:
    // PostgreSQL's driver turns a timestamp into local time itself.
    const test::LocalZone saoPaulo("America/Sao_Paulo");
    if (!saoPaulo.available())
        QSKIP("no time zone data");
    Query q(m_db);
    q.setSql(QStringLiteral("select CAST(:a AS VARCHAR(30)) a, CAST(:b AS VARCHAR(30)) b, "
                            "CAST(:c AS VARCHAR(30)) c from dual"));
    q.setDateTime(QStringLiteral("a"), *DayDateTime::fromText(QStringLiteral("04/11/2018")));
    q.bind(QStringLiteral("b"), db::ParamType::DateTime, QStringLiteral("04/11/2018"));
    q.bind(QStringLiteral("c"), db::ParamType::DateTime, QDate(2018, 11, 4));
    q.open();
    for (const char *name : {"a", "b", "c"}) {
        const QString text = q.field(QString::fromLatin1(name)).asString();
        QCOMPARE(DayDateTime::fromIsoText(text).value_or(DayDateTime()).toText(),
                 QStringLiteral("04/11/2018"));
    }
}

void TestQuery::unknownParameterNamed()
{
    Query q(m_db);
    q.setSql(QStringLiteral("select :a x from dual"));
    try {
        q.setInteger(QStringLiteral("DATA_BASE"), 1);
        QFAIL("binding a name the statement does not hold must fail");
    } catch (const db::DatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("DATA_BASE")), qPrintable(e.message()));
    }
}

void TestQuery::valueOfTheWrongTypeNamed_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("float from text") << int(db::ParamType::Float) << QVariant("12x") << false;
    QTest::newRow("float infinite") << int(db::ParamType::Float) << QVariant(qInf()) << false;
    QTest::newRow("float from number text")
        << int(db::ParamType::Float) << QVariant("12.5") << true;
    QTest::newRow("integer with a fraction")
        << int(db::ParamType::Integer) << QVariant(1.5) << false;
    QTest::newRow("integer from letters")
        << int(db::ParamType::Integer) << QVariant("abc") << false;
    QTest::newRow("date from letters")
        << int(db::ParamType::DateTime) << QVariant("ontem") << false;
    QTest::newRow("date from 31 February")
        << int(db::ParamType::DateTime) << QVariant("31/02/2026") << false;
    QTest::newRow("date from text")
        << int(db::ParamType::DateTime) << QVariant("28/02/2026") << true;
    QTest::newRow("date from a date")
        << int(db::ParamType::DateTime) << QVariant(QDate(2026, 2, 28)) << true;
    QTest::newRow("null of any type") << int(db::ParamType::Integer) << QVariant() << true;
}

void TestQuery::valueOfTheWrongTypeNamed()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    Query q(m_db);
    q.setSql(QStringLiteral("select :Valor v from dual"));
    try {
        q.bind(QStringLiteral("VALOR"), db::ParamType(type), value);
        QVERIFY(accepted);
        q.open();
        QCOMPARE(q.recordCount(), 1);
    } catch (const db::DatabaseError &e) {
        QVERIFY2(!accepted, qPrintable(e.message()));
        QVERIFY(e.message().contains(QStringLiteral("VALOR")));
    }
}

void TestQuery::unboundParameterNamedAndNothingRuns()
{
    Query q(m_db);
    q.setSql(
        QStringLiteral("insert into kavlo.clausula_in (chave, numero) values (:chave, :numero)"));
    q.setInteger(QStringLiteral("chave"), 1);
    try {
        q.execSql();
        QFAIL("running with a parameter left unbound must fail");
    } catch (const db::DatabaseError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("numero")), qPrintable(e.message()));
    }
    Query count(m_db);
    count.setSql(QStringLiteral("select count(*) n from kavlo.clausula_in"));
    count.open();
    QCOMPARE(count.field(QStringLiteral("n")).asInteger(), 0);

    // Values bound before a new text stay bound for the names it still holds.
    q.setSql(QStringLiteral("select :chave k from dual"));
    q.open();
    QCOMPARE(q.field(QStringLiteral("k")).asInteger(), 1);
}

void TestQuery::fieldsByName()
{
    Query q(m_db);
    q.setSql(QStringLiteral("select 1 Um, 'dois' \"Dois\", NULL tres from dual"));
    q.open();
    QCOMPARE(q.fieldNames().size(), 3);
    QCOMPARE(q.field(QStringLiteral("UM")).asInteger(), 1);
    QCOMPARE(q.field(QStringLiteral("dois")).asString(), QStringLiteral("dois"));
    QVERIFY(q.field(QStringLiteral("TRES")).isNull());
    QCOMPARE(q.field(QStringLiteral("TRES")).asFloat(), 0.0);
    QVERIFY(q.field(QStringLiteral("tres")).asDateTime().isNull());
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError, q.field(QStringLiteral("dois")).asFloat());
    try {
        q.field(QStringLiteral("quatro"));
        QFAIL("an unknown field must fail");
    } catch (const db::DatabaseError &e) {
        QVERIFY(e.message().contains(QStringLiteral("quatro")));
    }
    q.next();
    QVERIFY(q.eof());
}

void TestQuery::rowsTypedAsTheDriverTypesThem_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("literals") << "select 1 i, -2.25 r, 'a' s, NULL n, x'00ff' b";
    QTest::newRow("typed by the first row") << "select 1 x union all select 'y' union all "
                                               "select 2.5";
    QTest::newRow("first row null") << "select NULL x union all select 2.5";
    QTest::newRow("declared columns") << "select * from temp.typed_columns order by rowid";
}

// SQLite's statements skip QSqlQuery; what they give must be what the driver would have given,
// before amounts become decimals.
void TestQuery::rowsTypedAsTheDriverTypesThem()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend != u"sqlite")
        QSKIP("the other databases' rows come through the driver itself");
    QFETCH(QString, sql);
    QSqlDatabase host = QSqlDatabase::database(QStringLiteral("host-") + backend);
    QSqlQuery setup(host);
    QVERIFY(setup.exec(QStringLiteral(
        "create temp table if not exists typed_columns (i INTEGER, r REAL, n NUMERIC(15,2), "
        "s TEXT, b BLOB, f BOOLEAN, d DATE)")));
    QVERIFY(setup.exec(QStringLiteral("delete from temp.typed_columns")));
    QVERIFY(setup.exec(QStringLiteral(
        "insert into temp.typed_columns values (3, 2.25, 'abc', 'texto', x'01', 1, "
        "'2026-12-31'), (NULL, NULL, 12.5, NULL, NULL, 0, NULL), (4.5, 7, '1e3', 9, 'z', "
        "'sim', 20261231)")));

    Query ours(m_db);
    ours.setSql(sql);
    ours.open();
    QSqlQuery driver(host);
    driver.setForwardOnly(true);
    driver.setNumericalPrecisionPolicy(QSql::HighPrecision);
    QVERIFY2(driver.exec(sql), qPrintable(driver.lastError().text()));
    const QSqlRecord record = driver.record();
    QCOMPARE(ours.fieldNames().size(), record.count());
    for (int i = 0; i < record.count(); ++i)
        QCOMPARE(ours.fieldNames().at(i), record.fieldName(i));
    std::size_t row = 0;
    for (; driver.next(); ++row) {
        QVERIFY(row < ours.rows().size());
        for (int i = 0; i < record.count(); ++i) {
            const QVariant mine = ours.rows()[row][i];
            const QVariant theirs = driver.value(i);
            const QByteArray where =
                QByteArray::number(qulonglong(row)) + ':' + record.fieldName(i).toUtf8();
            if (mine.metaType() == QMetaType::fromType<Decimal>()) {
                QVERIFY2(decimalOf(theirs) == decimalOf(mine), where.constData());
                continue;
            }
            QVERIFY2(mine.metaType() == theirs.metaType(), where.constData());
            QVERIFY2(mine.isNull() == theirs.isNull(), where.constData());
            QVERIFY2(mine == theirs, where.constData());
        }
    }
    QCOMPARE(ours.rows().size(), row);
}

void TestQuery::emptyTextIsNull()
{
    Query q(m_db);
    q.setSql(QStringLiteral("select case when :s is null then 1 else 0 end n from dual"));
    q.setString(QStringLiteral("s"), QString());
    q.open();
    QCOMPARE(q.field(QStringLiteral("n")).asInteger(), 1);
    q.setString(QStringLiteral("s"), QStringLiteral(" "));
    q.open();
    QCOMPARE(q.field(QStringLiteral("n")).asInteger(), 0);
}

void TestQuery::driverMessageCarried()
{
    QFETCH_GLOBAL(QString, backend);
    const QString sql = QStringLiteral("select * from kavlo.no_such_table");
    QSqlQuery raw(QSqlDatabase::database(QStringLiteral("host-") + backend));
    QVERIFY(!raw.exec(sql));
    const QString driverText = raw.lastError().databaseText().trimmed();
    QVERIFY(!driverText.isEmpty());

    Query q(m_db);
    q.setSql(sql);
    try {
        q.open();
        QFAIL("a missing table must fail");
    } catch (const db::DatabaseError &e) {
        QCOMPARE(e.message(), driverText);
        QCOMPARE(QString::fromStdString(e.what()), driverText);
    }
    QVERIFY(!q.isActive());
}

void TestQuery::failuresRaiseLikeOracle_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("fragment");
    QTest::newRow("division by zero") << "select @DIV(10, 0) x from dual"
                                      << "division by zero";
    QTest::newRow("text not a number") << "select @TO_NUMBER('12,5x') x from dual"
                                       << "numeric";
    QTest::newRow("text not a date") << "select @TO_DATE('31/02/2026') x from dual"
                                     << "date";
    QTest::newRow("letters for a date") << "select @TO_DATE('ontem') x from dual"
                                        << "date";
}

void TestQuery::failuresRaiseLikeOracle()
{
    QFETCH(QString, sql);
    QFETCH(QString, fragment);
    Query q(m_db);
    q.setSql(sql);
    try {
        q.open();
        QFAIL("the statement must fail");
    } catch (const db::DatabaseError &e) {
        QVERIFY2(e.message().contains(fragment, Qt::CaseInsensitive), qPrintable(e.message()));
    }
    // The sound cases still work.
    q.setSql(QStringLiteral(
        "select @DIV(10, 4) d, @TO_NUMBER(' -12.5 ') n, @TO_DATE('29/02/2024') t from dual"));
    q.open();
    QCOMPARE(q.field(QStringLiteral("d")).asFloat(), 2.5);
    QCOMPARE(q.field(QStringLiteral("n")).asFloat(), -12.5);
    QCOMPARE(q.field(QStringLiteral("t")).asDateTime().date(), QDate(2024, 2, 29));
}

void TestQuery::failureMidwayLeavesNoRows()
{
    Query q(m_db);
    q.setSql({QStringLiteral("select @DIV(10, x) r from ("),
              QStringLiteral(
                  "select 1 x from dual union all select 2 from dual union all select 0 from dual"),
              QStringLiteral(") @ALIAS(t)")});
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError, q.open());
    QVERIFY(!q.isActive());
    QCOMPARE(q.recordCount(), 0);
    QVERIFY(q.eof());
}

void TestQuery::closingDatabaseClosesQueries()
{
    Query q(m_db);
    q.setSql(QStringLiteral("select 1 x from dual"));
    q.open();
    QVERIFY(q.isActive());
    m_db->close();
    QVERIFY(!q.isActive());
    QCOMPARE(m_db->state(), db::Database::State::NoHandle);
}

void TestQuery::catalogueSelectsRun()
{
    Query q(m_db);
    q.setStatement(QString::fromLatin1(db::statements::DataHoraServidor));
    q.open();
    const QDateTime server = q.field(QStringLiteral("Data")).asDateTime().toDateTime();
    QVERIFY(qAbs(server.secsTo(QDateTime::currentDateTime())) < 120);

    q.setStatement(QString::fromLatin1(db::statements::UsuarioBanco));
    q.open();
    QCOMPARE(q.field(QStringLiteral("USER")).asString().toLower(), QStringLiteral("kavlo_test"));

    q.setStatement(QString::fromLatin1(db::statements::SetEmpresa));
    q.setFloat(QStringLiteral("EMPRESA"), 2);
    q.execSql();
    q.setStatement(QString::fromLatin1(db::statements::EmpresaAtual));
    q.open();
    QCOMPARE(q.field(QStringLiteral("EMPRESA")).asInteger(), 2);
}

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
