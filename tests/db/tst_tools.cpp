// The command-line tools as a DBA or a newcomer runs them.
#include "suitefixture.h"

#include <statementcatalogue.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kavlo;

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run run(const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.setProgram(program.contains(QLatin1Char('/'))
                           ? program
                           : QDir(qEnvironmentVariable("KAVLO_BIN_DIR")).filePath(program));
    process.setArguments(arguments);
    process.start();
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120'000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sqlPrintsOracleTextsExactly();
    void sqlPrintsEveryDialect();
    void sqlRejectsBadInput();
    void suiteDemoWorksInTheSqliteShell();
    void suiteIsDeterministic();
    void suiteRejectsBadInput_data();
    void suiteRejectsBadInput();
};

void TestTools::sqlPrintsOracleTextsExactly()
{
    for (const db::CatalogueStatement &statement : db::statementCatalogue()) {
        const Run r = run(QStringLiteral("kavlo-sql"), {QStringLiteral("--dialect"), QStringLiteral("oracle"), statement.name});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, statement.oracleText() + QLatin1Char('\n'));
    }
}

void TestTools::sqlPrintsEveryDialect()
{
    const Run list = run(QStringLiteral("kavlo-sql"), {QStringLiteral("--list")});
    QCOMPARE(list.exitCode, 0);
    QVERIFY(list.out.contains(QStringLiteral("zera-inconsistencia\n")));
    const Run sqlite = run(QStringLiteral("kavlo-sql"), {QStringLiteral("--dialect"), QStringLiteral("sqlite"),
                                                         QStringLiteral("zera-inconsistencia")});
    QCOMPARE(sqlite.exitCode, 0);
    QCOMPARE(sqlite.out, QStringLiteral("select kavlo_fis__pkg_inconsistencia_contabil__zera_inconsistencia();\n"
                                        "delete from kavlo_fis.inconsistencia_contabilizacao;\n"));
}

void TestTools::sqlRejectsBadInput()
{
    Run r = run(QStringLiteral("kavlo-sql"), {QStringLiteral("--dialect"), QStringLiteral("db2"), QStringLiteral("session-read")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(QStringLiteral("db2")));
    r = run(QStringLiteral("kavlo-sql"), {QStringLiteral("no-such")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(QStringLiteral("no-such")));
}

void TestTools::suiteDemoWorksInTheSqliteShell()
{
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty())
        QSKIP("the sqlite3 shell is not installed");
    QTemporaryDir dir;
    const QString suite = dir.filePath(QStringLiteral("demo"));
    const Run create = run(QStringLiteral("kavlo-suite"), {QStringLiteral("create"), QStringLiteral("--sqlite"), suite,
                                                          QStringLiteral("--demo")});
    QVERIFY2(create.exitCode == 0, qPrintable(create.err));

    const QString extension = QDir(qEnvironmentVariable("KAVLO_BIN_DIR")).filePath(QStringLiteral("libkavlo_suite_sqlite"));
    const QByteArray script = QStringLiteral(
        ".load %1\n"
        "attach '%2/kavlo_fin.db' as kavlo_fin;\n"
        "select count(*) > 100, sum(kavlo_fin__pkg_titulo_receber__valor_aberto(sequencial_titulo_receber, '2026-12-31')) > 0 "
        "from kavlo_fin.titulo_receber;\n")
                                  .arg(extension, suite)
                                  .toUtf8();
    const Run shell = run(sqlite3, {QDir(suite).filePath(QStringLiteral("main.db"))}, script);
    QVERIFY2(shell.exitCode == 0, qPrintable(shell.err));
    QCOMPARE(shell.out.trimmed(), QStringLiteral("1|1"));
}

void TestTools::suiteIsDeterministic()
{
    QTemporaryDir dir;
    QStringList sums;
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b")}) {
        const QString suite = dir.filePath(name);
        const Run create = run(QStringLiteral("kavlo-suite"), {QStringLiteral("create"), QStringLiteral("--sqlite"), suite,
                                                              QStringLiteral("--demo"), QStringLiteral("--seed"), QStringLiteral("7")});
        QVERIFY2(create.exitCode == 0, qPrintable(create.err));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QDir(suite).filePath(QStringLiteral("kavlo_fin.db")));
        QVERIFY(db.open());
        sums << test::scalarOn(db, QStringLiteral("select group_concat(valor || origem || data_emissao, ',') "
                                                   "from (select * from titulo_receber order by 1)")).toString();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    QVERIFY(!sums[0].isEmpty());
    QCOMPARE(sums[0], sums[1]);
}

void TestTools::suiteRejectsBadInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no command") << QStringList{QStringLiteral("--sqlite"), QStringLiteral("x")} << "create";
    QTest::newRow("no place") << QStringList{QStringLiteral("create")} << "--sqlite";
    QTest::newRow("missing suite") << QStringList{QStringLiteral("fill"), QStringLiteral("--sqlite"),
                                                  QStringLiteral("/nonexistent/suite"), QStringLiteral("--demo")}
                                   << "/nonexistent/suite";
    QTest::newRow("bad URL") << QStringList{QStringLiteral("create"), QStringLiteral("--postgres"), QStringLiteral("mysql://x/y")}
                             << "mysql://x/y";
    QTest::newRow("bad scale") << QStringList{QStringLiteral("fill"), QStringLiteral("--sqlite"), QStringLiteral("x"),
                                              QStringLiteral("--scale"), QStringLiteral("ten")}
                               << "ten";
}

void TestTools::suiteRejectsBadInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const Run r = run(QStringLiteral("kavlo-suite"), arguments);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty()); // nothing written
}

QTEST_GUILESS_MAIN(TestTools)
#include "tst_tools.moc"
