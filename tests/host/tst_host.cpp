// The reference host as a separate process, loading the real module library: the export list,
// the whole road on both backends, and what the host is told when something fails.
#include "suite/generator.h"
#include "suite/suitebuilder.h"
#include "tests/export/balancesheetsheet.h"
#include "tests/export/xlsxreader.h"
#include "tests/modulesupport/modulefixture.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

using namespace kavlo;

namespace {

// The folder that holds kavlo-host, kavlo-dataset and libkavlo_balanco.so. Without KAVLO_BIN_DIR
// it is the folder of the test program itself; a variable that is set but empty is returned as it
// is.
QString binDir()
{
    return qEnvironmentVariable("KAVLO_BIN_DIR", QCoreApplication::applicationDirPath());
}

// What one kavlo-host process left behind. The exit code stays -1 when the process had to be
// killed and becomes -2 when it crashed, so neither can be mistaken for the 0, 1 or 2 that the
// tests expect.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
    // Standard output before decoding. targets() needs it because a PDF or XLSX is binary, and
    // decoding it as UTF-8 would replace the bytes that are not valid text.
    QByteArray rawOut;
};

} // namespace

// The tests judge the programs from outside, by exit code, output and the files left on disk. They
// share the databases behind m_fixtures. Qt Test runs the slots in the order declared here, and
// road() resets a suite without clearing its name from m_demoBooks, so it has to stay ahead of the
// first test that calls useDemoBook().
class TestHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportListIsTheEntryPoints();

    void road_data();
    void road();
    void refusedHandleReported();
    void ownLoginWithoutDBSync();
    void ownLoginRolePasswordNeverShown();
    void missingModuleReported();
    void moduleMustBeARegularFile();
    void argumentsCheckedBeforeAnyWindow_data();
    void argumentsCheckedBeforeAnyWindow();
    void pdfBatch_data();
    void pdfBatch();
    void pdfBatchRefusesBadEntries_data();
    void pdfBatchRefusesBadEntries();
    // Qt Test finds a test's rows by the name with _data added, so a test that needs one row for
    // each backend forwards to pdfBatch_data() under its own name.
    void pdfBatchReportsDatabaseFailure_data() { pdfBatch_data(); }
    void pdfBatchReportsDatabaseFailure();
    void filesBatch_data();
    void filesBatch();
    void filesBatchRefusesUnwritableFile_data() { pdfBatch_data(); }
    void filesBatchRefusesUnwritableFile();
    void comparisonBatch_data();
    void comparisonBatch();
    void ownLoginBatch_data() { pdfBatch_data(); }
    void ownLoginBatch();
    void targets_data();
    void targets();
    void failingXlsxLeavesThePdfUnchanged();
    void xlsxRecalculatedByLibreOffice();
    void timeLimitEndsARunOnAStoppedServer();

private:
    Run runHost(const QString &backend, const QStringList &arguments,
                const QProcessEnvironment &extra = {});
    int handoverRowsLeft(const QString &backend);
    // The demo book in the backend's suite, generated once.
    void useDemoBook(const QString &backend);
    // kavlo-dataset's rows for the entries, as the host's user reads them.
    QList<QStringList> datasetRows(const QString &backend, const QStringList &entries);
    // kavlo-dataset's output as the host's login user sees the book; empty when it failed.
    QString datasetOutput(const QString &backend, const QStringList &arguments);

    // Backends whose suite already holds the demo book. A name is never taken out, so a test that
    // alters the shared book must put it back itself, as pdfBatchReportsDatabaseFailure() does
    // with the table it renames.
    QStringList m_demoBooks;

    test::ModuleFixtures m_fixtures;
};

// Runs kavlo-host to its end on the backend's suite, logged in as kavlo_test, and collects what it
// printed. The caller's arguments follow the fixed ones. The call blocks for up to 60 seconds, so
// a test that must act while the host is still running, like timeLimitEndsARunOnAStoppedServer(),
// starts its own process instead.
Run TestHost::runHost(const QString &backend, const QStringList &arguments,
                      const QProcessEnvironment &extra)
{
    test::SuiteFixture &suite = m_fixtures.fixture(backend);
    m_fixtures.hostConnection(backend); // makes the login user
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt's offscreen platform lets the host create its windows on a machine without a display
    // server.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KAVLO_SETTINGS_FILE"), QStringLiteral("/nonexistent/kavlo.ini"));
    env.insert(QStringLiteral("KAVLO_HOST_PASSWORD"),
               suite.passwordOf(QStringLiteral("kavlo_test")));
    // The caller's variables go in after the ones above, so they win over both those and the
    // inherited ones. The Brazilian LANG of the batch tests arrives this way.
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    // The sanitizer pass may give the host its own options (scripts/sanitize.sh says why).
    if (env.contains(QStringLiteral("KAVLO_HOST_ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("KAVLO_HOST_ASAN_OPTIONS")));
    QProcess host;
    host.setProcessEnvironment(env);
    host.start(QDir(binDir()).filePath(QStringLiteral("kavlo-host")),
               QStringList{QStringLiteral("--location"), suite.location(), QStringLiteral("--user"),
                           QStringLiteral("kavlo_test"), QStringLiteral("--auto-close"),
                           QStringLiteral("200")} +
                   arguments);
    Run run;
    if (!host.waitForFinished(60000)) {
        // The second wait lets the killed process be reaped before the QProcess goes out of scope.
        // The exit code keeps its -1, so the caller's check fails and prints "timed out" as the
        // reason.
        host.kill();
        host.waitForFinished();
        run.err = QStringLiteral("timed out");
        return run;
    }
    // QProcess gives no meaningful exit code after a crash, so -2 takes its place.
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -2;
    // Reading drains the buffer, so the bytes are kept first and the text is decoded from that
    // copy.
    run.rawOut = host.readAllStandardOutput();
    run.out = QString::fromUtf8(run.rawOut);
    run.err = QString::fromUtf8(host.readAllStandardError());
    return run;
}

// Counts the rows whose name contains *BDE*. The asterisks are literal characters, since only the
// percent signs are wildcards in LIKE. On SQLite the count reads kavlo_session_data, although
// road() inserts its row through kavlo_session on both databases.
int TestHost::handoverRowsLeft(const QString &backend)
{
    test::SuiteFixture &suite = m_fixtures.fixture(backend);
    // Every session's rows, as the database owner sees them.
    const QString table = suite.dialect() == db::Dialect::Sqlite
                              ? QStringLiteral("kavlo.kavlo_session_data")
                              : QStringLiteral("kavlo.kavlo_session");
    return suite
        .scalar(QStringLiteral("select count(*) from %1 where name like '*BDE*%'").arg(table))
        .toInt();
}

// Compares the dynamic symbols that the module library defines with the exact list of entry
// points. One symbol too many fails the test just as a missing one does. Symbols the library
// merely imports are left out by --defined-only.
void TestHost::exportListIsTheEntryPoints()
{
    QProcess nm;
    nm.start(QStringLiteral("nm"),
             {QStringLiteral("-D"), QStringLiteral("--defined-only"),
              QDir(binDir()).filePath(QStringLiteral("libkavlo_balanco.so"))});
    QVERIFY(nm.waitForFinished());
    QCOMPARE(nm.exitCode(), 0);
    QStringList names;
    for (const QString &line :
         QString::fromUtf8(nm.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A defined symbol's line has three fields, address, type letter and name, as in
        // "0000000000001130 T LibExit". Other lines, such as the empty piece after the last line
        // break, are passed over.
        if (parts.size() == 3)
            names << parts.at(2);
    }
    // sort() compares character codes, and the expected list is written in that order:
    // Ex_ExportLimite_ stands before Ex_Export_ because "L" has a lower code than the underscore.
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("DBSync"),
                                 QStringLiteral("Ex_ExportLimite_RBalancoPatrimonialFinanceiro"),
                                 QStringLiteral("Ex_Export_RBalancoPatrimonialFinanceiro"),
                                 QStringLiteral("Ex_F_RBalancoPatrimonialFinanceiro"),
                                 QStringLiteral("Ex_PDF_RBalancoPatrimonialFinanceiro"),
                                 QStringLiteral("LibExit")}));
}

void TestHost::road_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("screens");
    // The screen's caption follows the interface language.
    QTest::addColumn<QString>("title");
    // The backend opens each row's name, which keeps the names unique when the same cases are
    // repeated for every backend.
    for (const QString &backend : test::backends()) {
        const QByteArray b = backend.toUtf8();
        QTest::newRow(QByteArray(b + " modal").constData())
            << backend << QStringList{} << 1 << "Balanço Patrimonial (Financeiro)";
        QTest::newRow(QByteArray(b + " English").constData())
            << backend << QStringList{"--language", "3"} << 1 << "Report";
        QTest::newRow(QByteArray(b + " two modeless screens").constData())
            << backend << QStringList{"--modeless", "--reports", "2", "--language", "2"} << 2
            << "Reporte";
        QTest::newRow(QByteArray(b + " module loaded before QApplication").constData())
            << backend << QStringList{"--load-before-app"} << 1
            << "Balanço Patrimonial (Financeiro)";
    }
}

// Follows one complete session through the lines the host prints: DBSync, the screens, LibExit.
// The handover rows are then counted in the database, where exactly one may be left. A count of 0
// would mean that the host removed another session's row, and 2 or more that it left its own
// behind.
void TestHost::road()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, arguments);
    QFETCH(int, screens);
    QFETCH(QString, title);
    m_fixtures.fixture(backend).reset();
    // Another ERP session's handover rows must survive this one.
    const QString other = QStringLiteral("other-") + backend;
    m_fixtures.fixture(backend).openUserConnection(other);
    // The false asks for the connection as it is, without an attempt to open it, since
    // openUserConnection() has been called for that name just before.
    QSqlQuery foreign(QSqlDatabase::database(other, false));
    QVERIFY(foreign.exec(QStringLiteral("insert into kavlo.kavlo_session (name, c_value, n_value) "
                                        "values ('*BDE*LANGUAGE', '2', 1)")));

    const Run run = runHost(backend, arguments);

    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
    QVERIFY2(run.out.contains(QStringLiteral("DBSync: ok")), qPrintable(run.out));
    // The count has to match exactly, so a second modeless screen that never opened fails the
    // test, and so does a screen reported twice.
    QCOMPARE(run.out.count(QStringLiteral("Ex_F_RBalancoPatrimonialFinanceiro: ok")), screens);
    QCOMPARE(run.out.count(QStringLiteral("Janela: ") + title + QStringLiteral(" | Empresa Local")),
             screens);
    QVERIFY2(run.out.contains(QStringLiteral("LibExit: ok")), qPrintable(run.out));
    QCOMPARE(handoverRowsLeft(backend), 1);
    m_fixtures.fixture(backend).closeConnection(other);
}

// The handle names a connection that does not exist. DBSync has to fail with exit code 1 and the
// host must not go on to the report, yet LibExit still has to run and succeed.
void TestHost::refusedHandleReported()
{
    const Run run =
        runHost(QStringLiteral("sqlite"), {QStringLiteral("--handle"), QStringLiteral("nada")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(
                 QStringLiteral("DBSync falhou: A conexão \"nada\" do aplicativo não existe")),
             qPrintable(run.err));
    QVERIFY(!run.out.contains(QStringLiteral("Ex_F_RBalancoPatrimonialFinanceiro")));
    QVERIFY(run.out.contains(QStringLiteral("LibExit: ok")));
}

// With --skip-dbsync the host hands over no connection, and the module logs in with the
// KAVLO_MODULE_ variables. The backends are looped over in one test, so the failure message starts
// with the backend's name to show which one broke.
void TestHost::ownLoginWithoutDBSync()
{
    for (const QString &backend : test::backends()) {
        test::SuiteFixture &suite = m_fixtures.fixture(backend);
        // This creates the login user, so it has to come before passwordOf() is asked for that
        // user's password.
        m_fixtures.hostConnection(backend);
        QProcessEnvironment settings;
        settings.insert(QStringLiteral("KAVLO_MODULE_SERVER"), suite.location());
        settings.insert(QStringLiteral("KAVLO_MODULE_USER"), QStringLiteral("kavlo_test"));
        settings.insert(QStringLiteral("KAVLO_MODULE_PASSWORD"),
                        suite.passwordOf(QStringLiteral("kavlo_test")));
        settings.insert(QStringLiteral("KAVLO_ROLE_PASSWORD"), QStringLiteral("KAVLO2026ROLE"));
        const Run run = runHost(backend, {QStringLiteral("--skip-dbsync")}, settings);
        QVERIFY2(run.exitCode == 0, qPrintable(backend + run.err + run.out));
        QVERIFY(!run.out.contains(QStringLiteral("DBSync")));
        QVERIFY2(run.out.contains(QStringLiteral("Janela: Balanço Patrimonial (Financeiro)")),
                 qPrintable(run.out));
    }
}

// The role password given here makes the module's own login fail at the report's entry point, with
// exit code 1. The error has to mention KAVLO_USER and must not quote the password.
void TestHost::ownLoginRolePasswordNeverShown()
{
    test::SuiteFixture &suite = m_fixtures.fixture(QStringLiteral("sqlite"));
    QProcessEnvironment settings;
    settings.insert(QStringLiteral("KAVLO_MODULE_SERVER"), suite.location());
    settings.insert(QStringLiteral("KAVLO_ROLE_PASSWORD"), QStringLiteral("segredo-minusculo"));
    const Run run = runHost(QStringLiteral("sqlite"), {QStringLiteral("--skip-dbsync")}, settings);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Ex_F_RBalancoPatrimonialFinanceiro falhou")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("KAVLO_USER")), qPrintable(run.err));
    // Both streams are searched for the beginning of the password alone, so a shortened or partly
    // masked copy would be found too.
    QVERIFY(!QString(run.err + run.out).contains(QStringLiteral("segredo")));
}

// Tries a FIFO, a folder and an endless device as the module. Each has to be refused by its kind,
// before anything reads it: opening a FIFO for reading waits for a writer that never comes, and
// /dev/zero has no end. A host that read first would hang until runHost() killed it.
void TestHost::moduleMustBeARegularFile()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("modulo.so"));
    // mkfifo() takes bytes and not a QString, so the path is converted with the encoding Qt uses
    // for file names.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &module : {fifo, dir.path(), QStringLiteral("/dev/zero")}) {
        const Run run = runHost(QStringLiteral("sqlite"), {QStringLiteral("--module"), module});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("\"%1\" não é um arquivo comum").arg(module)),
                 qPrintable(run.err));
    }
}

// A module that cannot be loaded gives exit code 2, like the argument errors below. In these tests
// 1 stands for an entry point of a loaded module that failed.
void TestHost::missingModuleReported()
{
    const Run run = runHost(QStringLiteral("sqlite"), {QStringLiteral("--module"),
                                                       QStringLiteral("/nonexistent/libnada.so")});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QStringLiteral("Não foi possível carregar o módulo")),
             qPrintable(run.err));
}

// The rows that fail do so with exit code 2. The expected text is looked for in both streams
// together, because the help goes to one and the errors may go to the other.
void TestHost::argumentsCheckedBeforeAnyWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said"); // on standard output or error
    QTest::newRow("usage without a display")
        << QStringList{QStringLiteral("--help")} << 0 << QStringLiteral("--pdf");
    // The database does not exist either, so the complaint about the missing display also shows
    // that the display is checked before the database.
    QTest::newRow("windows without a display")
        << QStringList{QStringLiteral("--location"), QStringLiteral("sqlite:/nonexistent")} << 2
        << QStringLiteral("não há tela");
    // Both folders are missing. The expected text fits the screenshot folder alone, so that is the
    // one the message has to name.
    QTest::newRow("missing screenshot folder")
        << QStringList{QStringLiteral("--screenshots"), QStringLiteral("/nonexistent/shots"),
                       QStringLiteral("--pdf"), QStringLiteral("/nonexistent/x.pdf")}
        << 2 << QStringLiteral("/nonexistent/shots");
    // Else the screen opened and waited for a user who was not there.
    QTest::newRow("output named by nothing")
        << QStringList{QStringLiteral("--location"), QStringLiteral("sqlite:/nonexistent"),
                       QStringLiteral("--xlsx"), QString()}
        << 2 << QStringLiteral("Informe o arquivo de --xlsx");
    // "SENTINEL" stands for a password an ODBC string carries: never printed.
    QTest::newRow("odbc password")
        << QStringList{QStringLiteral("--location"),
                       QStringLiteral("odbc:DSN=kavlo_nada;UID=alice;PWD=SENTINEL"),
                       QStringLiteral("--pdf"), QStringLiteral("/nonexistent/x.pdf")}
        << 2 << QStringLiteral("PWD=***");
}

// Starts the host directly, because runHost() would force the offscreen platform and add a
// location and a login of its own. Here the arguments of the row are all that the host gets.
void TestHost::argumentsCheckedBeforeAnyWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these variables Qt finds no display and aborts the process when it tries to create a
    // GUI application. The NormalExit check further down turns such an abort into a failure.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    QProcess host;
    host.setProcessEnvironment(env);
    host.start(QDir(binDir()).filePath(QStringLiteral("kavlo-host")), arguments);
    QVERIFY(host.waitForFinished(60000));
    const QString output = QString::fromUtf8(host.readAllStandardOutput()) +
                           QString::fromUtf8(host.readAllStandardError());
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QVERIFY2(host.exitCode() == exitCode, qPrintable(output));
    QVERIFY2(output.contains(said), qPrintable(output));
    // Checked for every row, though only the ODBC row carries the password. The first four letters
    // are enough to catch a shortened copy.
    QVERIFY2(!output.contains(QStringLiteral("SENT")), qPrintable(output));
}

namespace {

// A dataset amount as the report prints it ("#,0.00;(#,0.00)" in Brazilian figures), from the
// exact decimal text, half away from zero at the cent.
QString printedAmount(const QString &decimal)
{
    // The sign is set aside first and the rounding works on the magnitude, which is what takes
    // halves away from zero. "-1234567.895" gives 123456789 cents, the third decimal 5 raises that
    // to 123456790, and the result is "(1.234.567,90)".
    const bool negative = decimal.startsWith(u'-');
    QString digits = negative ? decimal.mid(1) : decimal;
    QString whole = digits.section(u'.', 0, 0);
    // The three zeros make sure that there are two digits for the cents and a third to round by.
    // "12.5" has the fraction "5000" and gives 1250 cents; "12" has "000" and gives 1200.
    QString fraction = digits.section(u'.', 1) + QStringLiteral("000");
    qint64 cents = whole.toLongLong() * 100 + fraction.left(2).toLongLong();
    if (fraction.at(2) >= u'5')
        ++cents;
    // Tested after rounding, so "-0.004" prints as "0,00" and not as a zero in parentheses.
    if (cents == 0)
        return QStringLiteral("0,00");
    QString text = QString::number(cents / 100);
    // Working from right to left keeps the positions still to come valid: "1234567" gets a dot at
    // 4 and then at 1. A number of three digits or fewer starts at 0 or below and gets none.
    for (qsizetype at = text.size() - 3; at > 0; at -= 3)
        text.insert(at, u'.');
    text += u',' + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    return negative ? u'(' + text + u')' : text;
}

// The amount in cents after the rounding of the print, taken from the printed text itself so that
// the two cannot differ. "-1234.565" prints as "(1.234,57)" and gives -123457. An empty amount
// prints as "0,00" and counts as 0.
qint64 centsOf(const QString &decimal)
{
    const QString printed = printedAmount(decimal);
    QString digits = printed;
    digits.remove(u'.').remove(u',').remove(u'(').remove(u')');
    return printed.startsWith(u'(') ? -digits.toLongLong() : digits.toLongLong();
}

// The text of a PDF through pdftotext. The -layout option keeps what stands side by side on the
// page in one line of text, which pdfBatch() needs to find the total beside its caption. When the
// tool fails the text is empty, and the searches in it fail in turn.
QString pdfText(const QString &pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// The company's number has to stay at index 1, where filesBatch() replaces it. No warehouse is
// included, so each test adds its own.
const QStringList DemoEntries{"--empresa", "1",          "--inicio", "01/01/2026",
                              "--fim",     "31/12/2026", "--base",   "31/12/2026"};

} // namespace

// Fills the backend's suite on the first call and returns at once on later ones. The order is
// fixed: the login has to exist before its password is read for the grant, the reset has to come
// before the data, and the grant follows the data whose companies it names.
void TestHost::useDemoBook(const QString &backend)
{
    if (m_demoBooks.contains(backend))
        return;
    test::SuiteFixture &suite = m_fixtures.fixture(backend);
    m_fixtures.hostConnection(backend); // makes the login user and its password
    suite.reset();
    QSqlDatabase admin = suite.admin();
    suite::generateSuiteData(admin, suite.dialect(), suite::demoOptions());
    // The host's user sees the three demo companies again.
    suite::grantUser(admin, suite.dialect(), QStringLiteral("kavlo_test"),
                     suite.passwordOf(QStringLiteral("kavlo_test")), {1, 2, 3});
    m_demoBooks << backend;
}

// Runs kavlo-dataset on the same suite, which gives the tests figures to hold against the files
// that the host wrote. A timeout, a failed run and a run that printed nothing all look the same to
// the caller: an empty string.
QString TestHost::datasetOutput(const QString &backend, const QStringList &arguments)
{
    test::SuiteFixture &suite = m_fixtures.fixture(backend);
    QString location = suite.location();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (suite.dialect() == db::Dialect::PostgreSql) {
        location.replace(QStringLiteral("postgresql://"),
                         QStringLiteral("postgresql://kavlo_test@"));
        env.insert(QStringLiteral("PGPASSWORD"), suite.passwordOf(QStringLiteral("kavlo_test")));
    }
    QProcess dataset;
    dataset.setProcessEnvironment(env);
    dataset.start(QDir(binDir()).filePath(QStringLiteral("kavlo-dataset")),
                  QStringList{QStringLiteral("--db"), location} + arguments);
    if (!dataset.waitForFinished(60000) || dataset.exitCode() != 0)
        return {};
    return QString::fromUtf8(dataset.readAllStandardOutput());
}

// Each row of the result has two texts: SALDO at index 0 and SALDO_COMPUTADO at index 1, either of
// which may be empty. The columns are found by their names in the first line, so their place in
// the output does not matter here.
QList<QStringList> TestHost::datasetRows(const QString &backend, const QStringList &entries)
{
    const QString output = datasetOutput(backend, entries);
    if (output.isEmpty())
        return {};
    QList<QStringList> rows;
    const QStringList lines = output.split(u'\n');
    const QStringList header = lines.first().split(u',');
    // The first line holds the names and is left out. The line break at the end of the output
    // leaves an empty piece, which is skipped.
    for (const QString &line : lines.mid(1)) {
        if (line.isEmpty())
            continue;
        QStringList row;
        // Only the amounts are read: SALDO and SALDO_COMPUTADO are never quoted.
        const QStringList fields = line.split(u',');
        // value() returns an empty string for an index that does not exist, including the -1 of a
        // name that was not found, where at() would assert.
        row << fields.value(header.indexOf(QStringLiteral("SALDO")))
            << fields.value(header.indexOf(QStringLiteral("SALDO_COMPUTADO")));
        rows << row;
    }
    return rows;
}

void TestHost::pdfBatch_data()
{
    test::addBackendRows();
}

// Prints the demo book and holds the PDF's text against kavlo-dataset: every SALDO has to appear
// as printed, and the sum of the SALDO_COMPUTADO column has to stand beside the result's caption.
void TestHost::pdfBatch()
{
    QFETCH(QString, backend);
    useDemoBook(backend);
    QTemporaryDir dir;
    // The ç in the name has to survive the command line, the file system and the path that the
    // host prints.
    const QString pdf = dir.filePath(QStringLiteral("balanço.pdf"));
    // printedAmount() writes a dot for thousands and a comma for decimals, so the host has to run
    // under a Brazilian locale for the texts to match.
    QProcessEnvironment brazil;
    brazil.insert(QStringLiteral("LANG"), QStringLiteral("pt_BR.UTF-8"));
    const Run run = runHost(backend,
                            QStringList{QStringLiteral("--pdf"), pdf} + DemoEntries +
                                QStringList{QStringLiteral("--almoxarifado"), QStringLiteral("4,8"),
                                            QStringLiteral("--mostrar-saldo-zero")},
                            brazil);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
    QVERIFY2(run.out.contains(QStringLiteral("PDF: ") + pdf), qPrintable(run.out));
    QVERIFY(!run.out.contains(QStringLiteral("Janela:"))); // no window was shown
    const QString printed = pdfText(pdf);
    for (const QString &header :
         {QStringLiteral("Empresa Local: <Todas>"),
          QStringLiteral("Empresa: ( 01) KAVLO DEMONSTRAÇÃO LTDA"),
          QStringLiteral("Período: 01/01/2026 a 31/12/2026"),
          QStringLiteral("Data Base: 31/12/2026"), QStringLiteral("Almoxarifado: 4,8")})
        QVERIFY2(printed.contains(header), qPrintable(header + u'\n' + printed));

    // The host was told to show lines with a zero balance, so the dataset is asked not to hide
    // them; otherwise the two would cover different lines. DemoEntries is copied because the
    // additions change the list in place.
    const QList<QStringList> rows =
        datasetRows(backend, QStringList{DemoEntries} << QStringLiteral("--ocultar-saldo-zero")
                                                      << QStringLiteral("0"));
    // datasetRows() returns an empty list on failure, and the loop below would then pass without
    // having checked anything.
    QVERIFY(rows.size() > 10);
    qint64 resultado = 0;
    for (const QStringList &row : rows) {
        if (!row.at(0).isEmpty())
            QVERIFY2(printed.contains(printedAmount(row.at(0))), qPrintable(row.at(0)));
        // Each line is rounded before it is added, as the printed column would be summed by hand.
        // Two lines of 0.005 make 2 cents here, while their exact sum would make 1.
        resultado += centsOf(row.at(1));
    }
    // Turns the cents back into decimal text for printedAmount(): -123457 becomes "-1234.57" and
    // then "(1.234,57)". The remainder of a negative number is negative in C++, so qAbs() keeps a
    // second minus sign out of the decimals.
    const QString total = printedAmount(QStringLiteral("%1.%2")
                                            .arg(resultado / 100)
                                            .arg(qAbs(resultado % 100), 2, 10, QLatin1Char('0')));
    const qsizetype at = printed.indexOf(QStringLiteral("RESULTADO DO BALANÇO"));
    QVERIFY(at >= 0);
    // Only the rest of the caption's own line is searched, since the same amount may well be
    // printed elsewhere in the report.
    QVERIFY2(printed.mid(at).section(u'\n', 0, 0).contains(total),
             qPrintable(total + u' ' + printed.mid(at).section(u'\n', 0, 0)));
}

void TestHost::pdfBatchRefusesBadEntries_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // These two lists are the valid parts of the entries. Each row below leaves out or spoils one
    // thing, so the expected message can be put down to that one thing.
    const QStringList period{"--empresa", "1", "--inicio", "01/01/2026", "--fim", "31/12/2026"};
    const QStringList four{"--almoxarifado", "4"};
    for (const QString &backend : test::backends()) {
        // Starts a row with the backend already filled in, leaving the arguments and the message
        // to be streamed by the caller. The return type has to be a reference, because the values
        // go into the row that Qt Test keeps.
        auto row = [&backend](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(backend + u' ' + QString::fromLatin1(name))) << backend;
        };
        row("no start date") << QStringList{"--empresa", "1", "--fim", "31/12/2026"} + four
                             << "ATENÇÃO: É necessário informar a data inicial.";
        row("no end date") << QStringList{"--empresa", "1", "--inicio", "01/01/2026"} + four
                           << "ATENÇÃO: É necessário informar a data final.";
        row("end before start") << QStringList{"--empresa",  "1",     "--inicio",
                                               "02/01/2026", "--fim", "01/01/2026"} +
                                       four
                                << "ATENÇÃO: A data final deve ser maior ou igual a data inicial.";
        row("impossible date") << QStringList{"--empresa",  "1",     "--inicio",
                                              "31/02/2026", "--fim", "31/12/2026"} +
                                      four
                               << "Período Emissão: data inválida \"31/02/2026\"";
        row("start before the suite's dates")
            << QStringList{"--empresa", "1", "--inicio", "29/12/1899", "--fim", "31/12/2026"} + four
            << "ATENÇÃO: Data inválida: 29/12/1899 (use uma data de 31/12/1899 a 31/12/9999).";
        // One day before 31/12/1899, the earliest date that the message of the row above allows.
        row("base date on day 0") << period + QStringList{"--base", "30/12/1899"} + four
                                  << "ATENÇÃO: Data inválida: 30/12/1899";
        row("empty base date") << period + QStringList{"--base", ""} + four
                               << "ATENÇÃO: É necessário informar a data base.";
        row("no warehouse") << period << "Atenção! O Almoxarifado deve ser informado!.";
        row("letters among warehouses")
            << period + QStringList{"--almoxarifado", "4,x"} << "'x' não é um valor inteiro válido";
        // 2147483648 is one more than the largest signed 32-bit number, so it consists of digits
        // only and still has to be refused as no valid integer.
        row("warehouse beyond 32 bits") << period + QStringList{"--almoxarifado", "2147483648"}
                                        << "'2147483648' não é um valor inteiro válido";
        row("no company") << QStringList{"--inicio", "01/01/2026", "--fim", "31/12/2026"} + four
                          << "Empresa não informada";
        // useDemoBook() grants the user companies 1, 2 and 3, so 99 is not on the list that this
        // user sees.
        row("company not allowed")
            << QStringList{"--empresa", "99", "--inicio", "01/01/2026", "--fim", "31/12/2026"} +
                   four
            << "Empresa \"99\" não está na lista";
        row("local company in letters") << period + QStringList{"--empresa-local", "um"} + four
                                        << "Empresa Local \"um\" não está na lista";
    }
}

// Each bad entry has to come back as exit code 1 with the message under the PDF entry point's
// name.
void TestHost::pdfBatchRefusesBadEntries()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    useDemoBook(backend);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("balanco.pdf"));
    const Run run = runHost(backend, QStringList{QStringLiteral("--pdf"), pdf} + arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(
        run.err.contains(QStringLiteral("Ex_PDF_RBalancoPatrimonialFinanceiro falhou: ") + message),
        qPrintable(run.err));
    // The folder must be completely empty. Hidden entries are listed as well, so a temporary file
    // whose name starts with a dot would be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

// Takes a table away from under the report, so the entries are valid and the failure comes from
// the database. It has to reach the caller with the entry point's name in front, and no file may
// be left.
void TestHost::pdfBatchReportsDatabaseFailure()
{
    QFETCH(QString, backend);
    useDemoBook(backend);
    test::SuiteFixture &suite = m_fixtures.fixture(backend);
    suite.exec(
        QStringLiteral("ALTER TABLE kavlo_fin.titulo_receber RENAME TO titulo_receber_fora"));
    // Runs however the test ends, including the early return of a failed check. Later tests use
    // the same book, which useDemoBook() does not build again, and would fail for want of the
    // table.
    const auto restore = qScopeGuard([&suite] {
        suite.exec(
            QStringLiteral("ALTER TABLE kavlo_fin.titulo_receber_fora RENAME TO titulo_receber"));
    });
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("balanco.pdf"));
    const Run run =
        runHost(backend, QStringList{QStringLiteral("--pdf"), pdf} + DemoEntries +
                             QStringList{QStringLiteral("--almoxarifado"), QStringLiteral("4")});
    QCOMPARE(run.exitCode, 1);
    // The database's own words about the missing table.
    QVERIFY2(run.err.contains(QStringLiteral("Ex_PDF_RBalancoPatrimonialFinanceiro falhou: ")) &&
                 run.err.contains(QStringLiteral("titulo_receber")),
             qPrintable(run.err));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void TestHost::filesBatch_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("empresa");
    for (const QString &backend : test::backends()) {
        QTest::newRow(qPrintable(backend + QStringLiteral(" demo company"))) << backend << "1";
        // Company 3 has a group whose only line has no amount, and groups of one line.
        QTest::newRow(qPrintable(backend + QStringLiteral(" empty group"))) << backend << "3";
    }
}

// One run writes the three files from one dataset: the XLSX's amounts are the dataset's, its
// formulas cover their groups and compute what the PDF prints, the PDF has its bookmarks, the
// CSV is in Brazilian separators.
void TestHost::filesBatch()
{
    QFETCH(QString, backend);
    QFETCH(QString, empresa);
    useDemoBook(backend);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("balanço.pdf"));
    const QString xlsx = dir.filePath(QStringLiteral("balanço.xlsx"));
    const QString csv = dir.filePath(QStringLiteral("balanço.csv"));
    QStringList entries = DemoEntries;
    // Index 1 is the value after --empresa in DemoEntries. The list was copied above, so the other
    // tests keep company 1.
    entries[1] = empresa;
    QProcessEnvironment brazil;
    brazil.insert(QStringLiteral("LANG"), QStringLiteral("pt_BR.UTF-8"));
    const Run run =
        runHost(backend,
                QStringList{QStringLiteral("--xlsx"), xlsx, QStringLiteral("--pdf"), pdf,
                            QStringLiteral("--csv"), csv, QStringLiteral("--almoxarifado"),
                            QStringLiteral("4,8"), QStringLiteral("--mostrar-saldo-zero")} +
                    entries,
                brazil);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
    for (const QString &file : {pdf, xlsx, csv})
        QVERIFY2(run.out.contains(file), qPrintable(run.out));
    QVERIFY(run.out.contains(QStringLiteral("Ex_Export_RBalancoPatrimonialFinanceiro: ok")));

    QString error;
    const BalanceSheetSheet sheet = readBalanceSheetSheet(readXlsx(xlsx, &error));
    QVERIFY2(error.isEmpty() && sheet.problems.isEmpty(),
             qPrintable(error + sheet.problems.join(u'\n')));
    const QList<QStringList> rows = datasetRows(
        backend, entries << QStringLiteral("--ocultar-saldo-zero") << QStringLiteral("0"));
    QVERIFY(rows.size() > 10);
    // Every line counts here, also those without an amount. The list of amounts below leaves those
    // out, so a line without a balance has to be present in the sheet with its amount cell empty.
    QCOMPARE(sheet.lines, rows.size());
    // The amounts as printed, at the cent: the demo book's supplier advance carries a fraction
    // of a cent (82910.089 from a foreign-currency rate), which the sheet must not keep.
    QList<Decimal> amounts;
    for (const QStringList &row : rows) {
        // The decimal text is parsed as it stands, without a detour through double, so the
        // rounding to the cent starts from the exact value. For the advance mentioned above,
        // 82910.089 becomes 82910.09.
        if (!row.at(0).isEmpty())
            amounts << Decimal::parse(row.at(0).toStdString())->rounded(2);
    }
    QCOMPARE(sheet.amounts, amounts);
    // The value stored beside a formula has to be the figure itself, because a program that does
    // not recalculate shows the stored one.
    QCOMPARE(sheet.cached, sheet.figures);
    for (const Decimal &amount : sheet.amounts + sheet.figures)
        QVERIFY2(amount.scale() <= 2, amount.toString().c_str());

    // Subtotals, totals and result, as the PDF prints them and in its order.
    const QString printed = pdfText(pdf);
    // Each search starts where the previous match ended, so the figures have to appear in the
    // sheet's order, and two equal figures need two places in the PDF.
    qsizetype at = 0;
    for (const Decimal &figure : sheet.figures) {
        const QString text = printedAmount(QString::fromStdString(figure.toString()));
        const qsizetype found = printed.indexOf(text, at);
        QVERIFY2(found >= 0, qPrintable(text));
        at = found + text.size();
    }
    // After the loop the position is the end of the last figure, which is the result. It has to
    // come after the last place where its caption is printed.
    QVERIFY(printed.lastIndexOf(QStringLiteral("RESULTADO DO BALANÇO")) < at);

    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    QVERIFY(qpdf.waitForFinished(30000));
    // qpdf exits with 0 only when it finds neither errors nor warnings in the file's structure.
    QCOMPARE(qpdf.exitCode(), 0);
    // The first run has finished, so the same QProcess can be started again. This time it prints
    // the bookmarks, in which the assets have to come before the liabilities.
    qpdf.start(QStringLiteral("qpdf"),
               {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), pdf});
    QVERIFY(qpdf.waitForFinished(30000));
    const QString outline = QString::fromUtf8(qpdf.readAllStandardOutput());
    QVERIFY(outline.indexOf(QStringLiteral("\"ATIVO\"")) <
            outline.indexOf(QStringLiteral("\"PASSIVO\"")));
    QVERIFY(outline.contains(QStringLiteral("\"RESULTADO DO BALANÇO\"")));

    QFile text(csv);
    QVERIFY(text.open(QIODevice::ReadOnly));
    // The file is decoded from its bytes without text mode, so the line breaks stay as written.
    // The titles are matched with a break on either side, which an additional column or a bare
    // line feed would spoil.
    const QString lines = QString::fromUtf8(text.readAll());
    QVERIFY2(lines.contains(QStringLiteral("\r\nGrupo;Código;Descrição;Detalhes 1;Detalhes 2;Saldo;"
                                           "Subtotal do Grupo;Valor no Resultado\r\n")),
             qPrintable(lines));
    // The CSV holds the sheet's very values: each line's amount and each figure.
    QList<Decimal> csvAmounts;
    QList<Decimal> csvFigures;
    const QStringList csvLines = lines.split(QStringLiteral("\r\n"));
    const qsizetype titles = csvLines.indexOf(QStringLiteral(
        "Grupo;Código;Descrição;Detalhes 1;Detalhes 2;Saldo;Subtotal do Grupo;Valor no Resultado"));
    // More than 0 and not just found: other lines have to stand above the column titles.
    QVERIFY(titles > 0);
    for (const QString &line : csvLines.mid(titles + 1)) {
        // Counted from 0, field 5 is Saldo and field 6 is Subtotal do Grupo. Shorter lines carry
        // neither and are passed over. The result's line has six semicolons before its amount, so
        // that amount lands in field 6 too and ends up among the figures.
        const QStringList fields = line.split(u';');
        if (fields.size() < 7)
            continue;
        // The text is taken by value because replace() changes it in place. "1234,57" becomes
        // "1234.57", the form that Decimal::parse() is given everywhere else in these tests.
        auto value = [](QString text) {
            return Decimal::parse(text.replace(u',', u'.').toStdString());
        };
        if (!fields.at(5).isEmpty())
            csvAmounts << *value(fields.at(5));
        if (!fields.at(6).isEmpty())
            csvFigures << *value(fields.at(6));
    }
    QCOMPARE(csvAmounts, sheet.amounts);
    QCOMPARE(csvFigures, sheet.figures);

    // The result to the cent, with a decimal comma and no grouping.
    QString result = printedAmount(QString::fromStdString(sheet.figures.last().toString()));
    result.remove(u'.');
    if (result.startsWith(u'('))
        result = u'-' + result.mid(1).chopped(1);
    QVERIFY2(lines.contains(QStringLiteral("RESULTADO DO BALANÇO;;;;;;") + result),
             qPrintable(result));
}

// LibreOffice, computing every formula of the XLSX itself, shows each subtotal, side total and
// the result as the PDF prints them: the demo book's supplier advance carries a fraction of a
// cent, which once made the recalculated result a cent below the printed one.
void TestHost::xlsxRecalculatedByLibreOffice()
{
    // Without the program the test is skipped and not failed, so the suite can also run on a
    // machine that lacks LibreOffice.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice is not installed (soffice, Debian's libreoffice-calc-nogui): a "
              "recalculating spreadsheet cannot be asked here");
    const QString backend = test::backends().constFirst();
    useDemoBook(backend);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("balanco.pdf"));
    const QString xlsx = dir.filePath(QStringLiteral("balanco.xlsx"));
    QProcessEnvironment brazil; // the print's figures in Brazilian separators
    brazil.insert(QStringLiteral("LANG"), QStringLiteral("pt_BR.UTF-8"));
    const Run run =
        runHost(backend,
                QStringList{QStringLiteral("--xlsx"), xlsx, QStringLiteral("--pdf"), pdf,
                            QStringLiteral("--almoxarifado"), QStringLiteral("4,8"),
                            QStringLiteral("--mostrar-saldo-zero")} +
                    DemoEntries,
                brazil);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));

    // Without the values the file caches for its formulas, LibreOffice can show only what it
    // computed; its own profile tells it to recalculate an Excel file on loading, too.
    const QString bare = dir.filePath(QStringLiteral("bare.xlsx"));
    QProcess strip;
    strip.start(QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                    ? QStringLiteral("/usr/bin/python3")
                    : QStringLiteral("python3"),
                {QDir(qEnvironmentVariable("KAVLO_SOURCE_DIR"))
                     .filePath(QStringLiteral("tests/export/strip_formula_values.py")),
                 xlsx, bare});
    // The script has to print a number above 5. Text that is no number counts as 0 and fails as
    // well. Were the stored values still in the file, the comparison below might only read back
    // what the host had written.
    QVERIFY(strip.waitForFinished(60'000));
    QVERIFY2(strip.exitCode() == 0 && strip.readAllStandardOutput().trimmed().toInt() > 5,
             strip.readAllStandardError().constData());
    // LibreOffice reads this file from the user folder of its profile when it starts, so it has to
    // exist before then. A profile of its own also keeps the call from being handed to a
    // LibreOffice that is already running.
    QDir().mkpath(dir.filePath(QStringLiteral("profile/user")));
    QFile settings(dir.filePath(QStringLiteral("profile/user/registrymodifications.xcu")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)");
    // Closing writes the buffered text to disk, where the other process can read it.
    settings.close();
    QProcess office;
    // The profile has to be given as a file URL and not as a plain path. The converted file keeps
    // the base name of its source, so it appears as office/bare.xlsx.
    office.start(soffice,
                 {QStringLiteral("-env:UserInstallation=") +
                      QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                  QStringLiteral("--headless"), QStringLiteral("--norestore"),
                  QStringLiteral("--convert-to"), QStringLiteral("xlsx"),
                  QStringLiteral("--outdir"), dir.filePath(QStringLiteral("office")), bare});
    if (!office.waitForFinished(300'000)) {
        // LibreOffice gets far longer than the other tools. When even that runs out, the process
        // is ended and reaped before the test returns.
        office.kill();
        office.waitForFinished();
        QFAIL("LibreOffice did not finish within 5 minutes");
    }
    QVERIFY2(office.exitCode() == 0, office.readAllStandardError().constData());

    QString error;
    const BalanceSheetSheet ours = readBalanceSheetSheet(readXlsx(xlsx, &error));
    QVERIFY2(error.isEmpty() && ours.problems.isEmpty(), qPrintable(error));
    const BalanceSheetSheet recalculated =
        readBalanceSheetSheet(readXlsx(dir.filePath(QStringLiteral("office/bare.xlsx")), &error));
    QVERIFY2(error.isEmpty() && recalculated.problems.isEmpty(),
             qPrintable(error + recalculated.problems.join(u'\n')));
    // The same formulas in the same order are what allows the figures below to be paired by index.
    // This also shows that the conversion did not rewrite them.
    QCOMPARE(recalculated.formulas, ours.formulas);
    // With an empty or nearly empty list the loop below would prove nothing.
    QVERIFY(ours.figures.size() > 5);
    QCOMPARE(recalculated.cached.size(), ours.figures.size());
    const QString printed = pdfText(pdf);
    qsizetype at = 0;
    for (qsizetype i = 0; i < ours.figures.size(); ++i) {
        // The recalculated value was computed in binary floating point, so a difference far behind
        // the decimal point is allowed. One of 0.001 is still there after rounding to six places
        // and fails.
        const Decimal shown = recalculated.cached.at(i);
        const QString where = recalculated.formulas.at(i) + u' ' +
                              QString::fromStdString(shown.toString()) + u' ' +
                              QString::fromStdString(ours.figures.at(i).toString());
        // What LibreOffice computed is the figure itself, not a value that rounds to it.
        QVERIFY2((shown - ours.figures.at(i)).rounded(6).isZero(), qPrintable(where));
        // Only now is the value rounded to the cent, for the comparison with the print. The search
        // moves forward through the text as in filesBatch(), so the order counts here too.
        const QString text = printedAmount(QString::fromStdString(shown.rounded(2).toString()));
        const qsizetype found = printed.indexOf(text, at);
        QVERIFY2(found >= 0, qPrintable(where + u' ' + text));
        at = found + text.size();
    }
    QVERIFY(printed.lastIndexOf(QStringLiteral("RESULTADO DO BALANÇO")) < at);
}

// A file that cannot be written is refused before the run: the message names it, no file of
// the run is written and an older file stays.
void TestHost::comparisonBatch_data()
{
    test::addBackendRows();
}

// Periods side by side through the module's batch: the sheet's and the PDF's amounts are
// kavlo-dataset's aligned amounts as printed, with the analysis and the charts; bad columns write
// nothing.
void TestHost::comparisonBatch()
{
    QFETCH(QString, backend);
    useDemoBook(backend);
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("comparativo.xlsx"));
    const QString csv = dir.filePath(QStringLiteral("comparativo.csv"));
    const QString pdf = dir.filePath(QStringLiteral("comparativo.pdf"));
    // Two periods beside the main one: the previous month, and a column given by its start, end
    // and base date. The dataset's titles further down show them in this order, as 30/11/2026 and
    // 31/12/2025 after 31/12/2026.
    const QStringList columns{QStringLiteral("--comparar"), QStringLiteral("mes-anterior"),
                              QStringLiteral("--coluna"),
                              QStringLiteral("01/01/2025,31/12/2025,31/12/2025")};
    QProcessEnvironment brazil;
    brazil.insert(QStringLiteral("LANG"), QStringLiteral("pt_BR.UTF-8"));
    const Run run =
        runHost(backend,
                QStringList{QStringLiteral("--xlsx"), xlsx, QStringLiteral("--csv"), csv,
                            QStringLiteral("--pdf"), pdf, QStringLiteral("--almoxarifado"),
                            QStringLiteral("4,8"), QStringLiteral("--analise-vertical")} +
                    DemoEntries + columns,
                brazil);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
    QVERIFY(QFile::exists(csv));
    // The PDF prints each line's amounts in the columns' order, as the dataset gives them.
    const QString printed = pdfText(pdf);
    qsizetype at = printed.indexOf(QStringLiteral("ATIVO"));

    QString error;
    const QJsonObject book = readXlsx(xlsx, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QJsonObject sheet = book[QStringLiteral("sheets")].toArray().at(0).toObject();
    const QJsonObject cells = sheet[QStringLiteral("cells")].toObject();
    QCOMPARE(sheet[QStringLiteral("charts")].toArray().size(), 3);

    // The host was not told to show zero balances this time, so the dataset is asked to hide them
    // and both cover the same lines.
    QStringList lines = datasetOutput(backend, QStringList{QStringLiteral("--ocultar-saldo-zero"),
                                                           QStringLiteral("1")} +
                                                   DemoEntries + columns)
                            .split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    // Comparing the whole line of titles fixes the order of the columns that the loop relies on.
    // Taking it off the list leaves nothing but data lines.
    QCOMPARE(lines.takeFirst(),
             QStringLiteral("CODIGO_GRUPO,DESCRICAO_GRUPO,CODIGO_SUBGRUPO,DESCRICAO_SUBGRUPO,"
                            "CHAVE_LINHA,SALDO 31/12/2026,SALDO 30/11/2026,SALDO 31/12/2025,"
                            "VARIACAO,VARIACAO_PCT"));
    // The sheet's lines are those with a code below ATIVO; amounts in E, F and G, as printed.
    int row = 1;
    // Looks down column A for the heading. The bound ends the search in a sheet that has none.
    while (row < 100 && cells[QStringLiteral("A%1").arg(row)][u"value"].toString() != u"ATIVO")
        ++row;
    // The dataset and the sheet are walked side by side, each line being paired with the next
    // sheet row that has a code. A row missing or added in the sheet shifts the pairs after it,
    // and their amounts no longer agree.
    for (const QString &line : std::as_const(lines)) {
        const QStringList fields = line.split(u',');
        // Rows without a cell in column B are headings and subtotals. A cell that does not exist
        // has no entry in the JSON object, so the lookup gives an undefined value.
        while (row < 500 && cells[QStringLiteral("B%1").arg(row)].isUndefined())
            ++row;
        for (int column = 0; column < 3; ++column) {
            // The fields are counted from the end, where the last five are the three balances and
            // the two variations. A comma inside a description adds fields in front of them and
            // leaves this count right.
            const QString exact = fields.at(fields.size() - 5 + column);
            // Columns 0, 1 and 2 are the letters E, F and G.
            const QJsonValue cell =
                cells[QStringLiteral("%1%2").arg(QChar(u'E' + column)).arg(row)][u"value"];
            // A line without an amount in a period must have no cell there at all; a cell with 0
            // would fail.
            QVERIFY2(cell.isUndefined() == exact.isEmpty(), qPrintable(line));
            if (!exact.isEmpty())
                QCOMPARE(*Decimal::fromDouble(cell.toDouble()),
                         Decimal::parse(exact.toStdString())->rounded(2));
        }
        for (int column = 0; column < 3; ++column) {
            const QString exact = fields.at(fields.size() - 5 + column);
            // An empty amount leaves no text to look for. The position only moves forward, from
            // one period to the next and from one line to the next, so the PDF has to keep the
            // dataset's order in both directions.
            if (exact.isEmpty())
                continue;
            const qsizetype found = printed.indexOf(printedAmount(exact), at);
            QVERIFY2(found >= 0, qPrintable(line));
            at = found + 1;
        }
        // The variation is the difference of the printed amounts, as a formula.
        if (!fields.at(fields.size() - 2).isEmpty())
            QCOMPARE(cells[QStringLiteral("K%1").arg(row)][u"value"].toString(),
                     QStringLiteral("=E%1-G%1").arg(row));
        // Steps past the row just compared. Otherwise the next line would stop at the same code
        // again.
        ++row;
    }
    // Makes sure that the loop had a fair number of lines to compare.
    QVERIFY(lines.size() > 20);

    // A column that ends before it starts is refused in the screen's words, naming it.
    const QString refused = dir.filePath(QStringLiteral("recusado.xlsx"));
    const QString refusedPdf = dir.filePath(QStringLiteral("recusado.pdf"));
    // The extra column ends one day before it starts. The main period counts as the first column,
    // so the message has to call this one "Coluna 2".
    const Run bad =
        runHost(backend, QStringList{QStringLiteral("--xlsx"), refused, QStringLiteral("--pdf"),
                                     refusedPdf, QStringLiteral("--almoxarifado"),
                                     QStringLiteral("4"), QStringLiteral("--coluna"),
                                     QStringLiteral("01/02/2025,31/01/2025,31/01/2025")} +
                             DemoEntries);
    QVERIFY(bad.exitCode != 0);
    QVERIFY2(bad.err.contains(QStringLiteral(
                 "ATENÇÃO: Coluna 2: A data final deve ser maior ou igual a data inicial.")),
             qPrintable(bad.err));
    // The main period was valid and both files could have been written, but one bad column has to
    // stop the whole run.
    QVERIFY(!QFile::exists(refused));
    QVERIFY(!QFile::exists(refusedPdf));
}

// The PDF could be written and is named first, but the XLSX lies in a folder that does not exist.
// The run has to fail as a whole, so the older PDF must keep its bytes even though nothing is
// wrong with its own path.
void TestHost::filesBatchRefusesUnwritableFile()
{
    QFETCH(QString, backend);
    useDemoBook(backend);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("balanco.pdf"));
    QFile older(pdf);
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write("older");
    older.close();
    const QString xlsx = dir.filePath(QStringLiteral("falta/balanco.xlsx"));
    const Run run =
        runHost(backend, QStringList{QStringLiteral("--pdf"), pdf, QStringLiteral("--xlsx"), xlsx} +
                             DemoEntries +
                             QStringList{QStringLiteral("--almoxarifado"), QStringLiteral("4")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Ex_Export_RBalancoPatrimonialFinanceiro falhou: "
                                             "Não foi possível gravar \"%1\": a pasta não existe")
                                  .arg(xlsx)),
             qPrintable(run.err));
    // The listing shows the old PDF alone, so the missing folder was not created and no temporary
    // was left beside the PDF.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("balanco.pdf")});
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), QByteArray("older"));
}

namespace {

// Every entry under `folder`, links not followed: its kind with its bytes or where it points.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // The map is keyed by relative path, so two snapshots are equal only when the same entries
    // exist with the same kind, and for files the same permissions and bytes.
    QMap<QString, QByteArray> entries;
    // QDir::System is needed for FIFOs, devices and links to nothing, which Qt leaves out of a
    // listing otherwise. The iterator goes into subfolders but not through links, so a link back
    // to a folder already visited causes no second pass.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString name = QDir(folder).relativeFilePath(path);
        // Links have to be tested first, because isDir() and isFile() answer for what a link
        // points to.
        if (info.isSymLink()) {
            entries[name] = "link " + QFile::encodeName(info.symLinkTarget());
        } else if (info.isDir()) {
            entries[name] = "folder";
        } else if (info.isFile()) {
            QFile file(path);
            entries[name] =
                file.open(QIODevice::ReadOnly)
                    ? "file " + QByteArray::number(int(info.permissions())) + ' ' + file.readAll()
                    : QByteArray("unreadable");
        } else {
            // A FIFO ends up here and is not opened, since reading one that has no writer would
            // block the test.
            entries[name] = "special";
        }
    }
    return entries;
}

// A file that cannot be opened gives the word "missing" and not an empty array, so one that has
// vanished differs from one that was emptied.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

const QStringList OneWarehouse{QStringLiteral("--almoxarifado"), QStringLiteral("4")};

} // namespace

// The module's own login (no DBSync) with an ordinary grant-user user writes its session rows
// under row-level security and the balance sheet to a file, on both databases.
void TestHost::ownLoginBatch()
{
    // The same login as in ownLoginWithoutDBSync(), but for a batch that needs the demo book. The
    // book comes first, because it also creates the user whose password is read below.
    QFETCH(QString, backend);
    useDemoBook(backend);
    test::SuiteFixture &suite = m_fixtures.fixture(backend);
    QProcessEnvironment settings;
    settings.insert(QStringLiteral("KAVLO_MODULE_SERVER"), suite.location());
    settings.insert(QStringLiteral("KAVLO_MODULE_USER"), QStringLiteral("kavlo_test"));
    settings.insert(QStringLiteral("KAVLO_MODULE_PASSWORD"),
                    suite.passwordOf(QStringLiteral("kavlo_test")));
    settings.insert(QStringLiteral("KAVLO_ROLE_PASSWORD"), QStringLiteral("KAVLO2026ROLE"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("balanco.pdf"));
    const Run run =
        runHost(backend,
                QStringList{QStringLiteral("--skip-dbsync"), QStringLiteral("--pdf"), pdf} +
                    DemoEntries + OneWarehouse,
                settings);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
    QVERIFY(!run.out.contains(QStringLiteral("DBSync")));
    QVERIFY(pdfText(pdf).contains(QStringLiteral("RESULTADO DO BALANÇO")));
    const QString password = suite.passwordOf(QStringLiteral("kavlo_test"));
    // Every text contains the empty string, so an empty password has to be excluded before the
    // search.
    QVERIFY(password.isEmpty() || !QString(run.err + run.out).contains(password));
}

void TestHost::targets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message"); // empty: written to standard output
    // Targets relative to the folder "out" (a link to a file outside it, a folder, a FIFO, a
    // write-protected file...), "@db" for a file of the open database.
    const QList<std::pair<const char *, const char *>> targets{
        {"link to a file", "link-to-file"},
        {"link to nothing", "link-to-nothing"},
        {"folder", "folder"},
        {"FIFO", "fifo"},
        {"device", "/dev/null"},
        {"read-only file", "readonly.bin"},
        {"open database", "@db"},
        {"named twice through ./", "./twice.bin"},
        {"named twice through ..", "folder/../twice.bin"},
        {"named twice through a linked folder", "@linked/twice.bin"},
        {"named twice through a hard link", "hard-link.bin"},
        {"standard output", "-"},
    };
    // This list runs parallel to the targets above: the message at each index belongs to the
    // target at the same index. An entry added to or moved in one list needs the same change in
    // the other.
    const QStringList messages{"é um link simbólico",
                               "é um link simbólico",
                               "é uma pasta",
                               "não é um arquivo comum",
                               "não é um arquivo comum",
                               "protegido contra gravação",
                               "é um arquivo do banco de dados aberto",
                               "são o mesmo arquivo",
                               "são o mesmo arquivo",
                               "são o mesmo arquivo",
                               "são o mesmo arquivo",
                               ""};
    // Three kinds of output against twelve targets make 36 rows.
    for (const char *kind : {"pdf", "xlsx", "csv"}) {
        for (qsizetype i = 0; i < targets.size(); ++i) {
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
                QString::fromLatin1(kind), QString::fromLatin1(targets.at(i).first))))
                << QString::fromLatin1(kind) << QString::fromLatin1(targets.at(i).second)
                << messages.at(i);
        }
    }
}

// Every output kind against every target a careless or hostile user can name: each refusal
// says why and names the target, before the run, and leaves every old file byte-identical;
// "-" streams the one output to standard output.
void TestHost::targets()
{
    QFETCH(QString, kind);
    QFETCH(QString, target);
    QFETCH(QString, message);
    const QString backend = QStringLiteral("sqlite");
    useDemoBook(backend);
    // Builds the scene for the targets: the folder "out" with one entry of each sort, and a
    // private folder beside it that the links point to. Everything is made anew for each row, so
    // no row sees what another one did.
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("out/folder")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("private")));
    // True only when every byte was accepted. The file is closed when it goes out of scope, before
    // the next step uses it.
    auto put = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(put(dir.filePath(QStringLiteral("private/precious.conf")), "segredo\n"));
    QVERIFY(put(out + QStringLiteral("/folder/inside.txt"), "dentro\n"));
    QVERIFY(put(out + QStringLiteral("/twice.bin"), "velho\n"));
    QVERIFY(put(out + QStringLiteral("/readonly.bin"), "protegido\n"));
    QVERIFY(QFile::setPermissions(out + QStringLiteral("/readonly.bin"),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The first text is stored in the link as given and is read relative to the link's own folder.
    // From "out", ../private leads to the folder beside it.
    QVERIFY(QFile::link(QStringLiteral("../private/precious.conf"),
                        out + QStringLiteral("/link-to-file")));
    QVERIFY(
        QFile::link(QStringLiteral("../private/nada"), out + QStringLiteral("/link-to-nothing")));
    // A second way into the whole folder: linked/twice.bin and out/twice.bin are one file under
    // two paths.
    QVERIFY(QFile::link(out, dir.filePath(QStringLiteral("linked"))));
    // QFile::link() makes symbolic links, so a hard link needs the system call. Afterwards two
    // names lead to the same file, and no comparison of paths can show that.
    QCOMPARE(::link(QFile::encodeName(out + QStringLiteral("/twice.bin")).constData(),
                    QFile::encodeName(out + QStringLiteral("/hard-link.bin")).constData()),
             0);
    QCOMPARE(::mkfifo(QFile::encodeName(out + QStringLiteral("/fifo")).constData(), 0600), 0);

    test::SuiteFixture &suite = m_fixtures.fixture(backend);
    // Without its "sqlite:" prefix the location is the folder in which the database files lie.
    const QString database =
        QDir(suite.location().mid(QStringLiteral("sqlite:").size())).filePath("kavlo_fin.db");
    // Turns the row's short form into the path for the host. "@db" is the database file,
    // "@linked/twice.bin" loses its @ and starts at the temporary folder, and an absolute path or
    // "-" stays as it is. The rest goes below "out" by plain joining, so that "./" and ".." reach
    // the host unresolved.
    QString path = target;
    if (target == u"@db")
        path = database;
    else if (target.startsWith(u"@linked/"))
        path = dir.filePath(target.mid(1));
    else if (!target.startsWith(u'/') && target != u"-")
        path = out + u'/' + target;
    QStringList arguments{u"--" + kind, path};
    if (target.contains(QStringLiteral("twice")) || target == u"hard-link.bin") {
        // The same file under its plain name, for another kind of output.
        const QString other = kind == u"pdf" ? QStringLiteral("--xlsx") : QStringLiteral("--pdf");
        arguments = QStringList{other, out + QStringLiteral("/twice.bin")} + arguments;
    }

    // Taken after the whole scene is built and just before the run, so any difference afterwards
    // is the host's doing.
    const QMap<QString, QByteArray> before = snapshot(dir.path());
    const QByteArray databaseBefore = fileBytes(database);
    QVERIFY(!before.isEmpty() && databaseBefore.size() > 0);
    const Run run = runHost(backend, arguments + DemoEntries + OneWarehouse);

    // Holds for the row with standard output as well, where no file may appear at all.
    QCOMPARE(snapshot(dir.path()), before);
    QVERIFY(fileBytes(database) == databaseBefore);
    // A program that writes a temporary file and renames it over its target would turn the device
    // into a regular file.
    QVERIFY(!QFileInfo(QStringLiteral("/dev/null")).isFile());
    if (message.isEmpty()) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // How each document begins: the PDF header, the ZIP signature that opens an XLSX, and the
        // UTF-8 byte order mark of the CSV. The test uses startsWith(), so even one line of the
        // host's own in front of the document fails.
        const QByteArray magic = kind == u"pdf"    ? QByteArray("%PDF-")
                                 : kind == u"xlsx" ? QByteArray("PK\x03\x04")
                                                   : QByteArray("\xEF\xBB\xBF");
        QVERIFY2(run.rawOut.startsWith(magic), run.rawOut.left(40).constData());
        // The host's own lines stay out of the document.
        QVERIFY(!run.rawOut.contains("Banco:"));
        // With standard output taken by the document, the host's message about where it wrote has
        // to go to standard error.
        QVERIFY(run.err.contains(QStringLiteral("saída padrão")));
        return;
    }
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // The path is quoted just as it was given, not in a resolved form, so the user recognises it.
    QVERIFY2(run.err.contains(u'"' + path + u'"'), qPrintable(run.err));
}

// A run whose XLSX fails after its PDF is ready (a warehouse caption longer than a cell holds)
// leaves both old files as they were, and no temporary.
void TestHost::failingXlsxLeavesThePdfUnchanged()
{
    const QString backend = QStringLiteral("sqlite");
    useDemoBook(backend);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("balanco.pdf"));
    const QString xlsx = dir.filePath(QStringLiteral("balanco.xlsx"));
    const QString csv = dir.filePath(QStringLiteral("balanco.csv"));
    for (const QString &file : {pdf, xlsx, csv}) {
        QFile older(file);
        QVERIFY(older.open(QIODevice::WriteOnly));
        // Each old file holds its own path, so the three differ, and one written over another
        // would show in the snapshot.
        older.write("antigo " + QFile::encodeName(file));
    }
    const QMap<QString, QByteArray> before = snapshot(dir.path());
    QStringList codes;
    // 3300 codes of ten digits and the 3299 commas between them make 36299 characters, more than
    // the 32,767 that the message names. Each code is still below 2147483648, so the check of the
    // warehouse entries lets them through.
    for (int i = 0; i < 3300; ++i)
        codes << QString::number(1000000000 + i);
    const Run run = runHost(
        backend, QStringList{QStringLiteral("--pdf"), pdf, QStringLiteral("--xlsx"), xlsx,
                             QStringLiteral("--csv"), csv} +
                     DemoEntries + QStringList{QStringLiteral("--almoxarifado"), codes.join(u',')});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(xlsx) && run.err.contains(QStringLiteral("32,767")),
             qPrintable(run.err.left(2000)));
    QCOMPARE(snapshot(dir.path()), before);
}

// Needs only the definition of the class, so it can stand ahead of the last test's body.
QTEST_MAIN(TestHost)
// A backend stopped with SIGSTOP takes the cancel request but never acts on it: the limit must
// still end the run. The run's statement is held on a lock until its backend is stopped.
void TestHost::timeLimitEndsARunOnAStoppedServer()
{
    if (qEnvironmentVariableIsEmpty("KAVLO_TEST_PG"))
        QSKIP("needs a PostgreSQL server (KAVLO_TEST_PG)");
    const QString backend = QStringLiteral("postgresql");
    useDemoBook(backend);
    test::SuiteFixture &suite = m_fixtures.fixture(backend);
    QSqlDatabase admin = suite.admin();
    QVERIFY(admin.transaction());
    // ACCESS EXCLUSIVE conflicts even with the lock of a plain SELECT, so the report's query has
    // to wait. The lock lasts until the transaction begun above ends.
    QSqlQuery lock(admin);
    QVERIFY2(
        lock.exec(QStringLiteral("LOCK TABLE kavlo_fin.titulo_receber IN ACCESS EXCLUSIVE MODE")),
        qPrintable(lock.lastError().text()));

    // The same environment as in runHost(), built here because the test has to find and stop the
    // backend while the host is running.
    m_fixtures.hostConnection(backend);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KAVLO_SETTINGS_FILE"), QStringLiteral("/nonexistent/kavlo.ini"));
    env.insert(QStringLiteral("KAVLO_HOST_PASSWORD"),
               suite.passwordOf(QStringLiteral("kavlo_test")));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("balanco.pdf"));
    const QString csv = dir.filePath(QStringLiteral("balanco.csv"));
    QProcess host;
    host.setProcessEnvironment(env);
    // The process number of the host's backend, with 0 for none found yet. The cleanup below reads
    // it to decide whether there is a process to wake.
    qint64 stopped = 0;
    // Every way out of the test wakes and ends the backend, releases the lock and the host.
    const auto cleanup = qScopeGuard([&] {
        // SIGCONT has to come first, because a stopped process does not act on the request to
        // terminate until it runs again. A process that was never stopped ignores the signal.
        if (stopped > 0) {
            ::kill(pid_t(stopped), SIGCONT);
            QSqlQuery(admin).exec(QStringLiteral("select pg_terminate_backend(%1)").arg(stopped));
        }
        admin.rollback();
        // After a failed check the host may still be running. It is killed and reaped before its
        // QProcess is destroyed, which happens after this guard because the guard was declared
        // later.
        if (host.state() != QProcess::NotRunning) {
            host.kill();
            host.waitForFinished(10000);
        }
    });
    // Started before the process, so the measured time includes the host's start and its way to
    // the lock.
    QElapsedTimer clock;
    clock.start();
    host.start(QDir(binDir()).filePath(QStringLiteral("kavlo-host")),
               QStringList{QStringLiteral("--location"), suite.location(), QStringLiteral("--user"),
                           QStringLiteral("kavlo_test"), QStringLiteral("--pdf"), pdf,
                           QStringLiteral("--csv"), csv, QStringLiteral("--tempo-limite"),
                           QStringLiteral("5")} +
                   DemoEntries +
                   QStringList{QStringLiteral("--almoxarifado"), QStringLiteral("4")});
    QVERIFY(host.waitForStarted(10000));
    // Polls until a backend of the user waits on a lock, 30 seconds have passed or the host has
    // ended by itself. In the last two cases the number stays 0 and the check after the loop
    // fails.
    while (stopped == 0 && clock.elapsed() < 30000 && host.state() != QProcess::NotRunning) {
        // Inside a transaction the activity view is a snapshot taken once.
        suite.exec(QStringLiteral("select pg_stat_clear_snapshot()"));
        // max() over no rows is null, which coalesce() turns into 0, so "nobody is waiting yet"
        // simply means another round. The test's own kavlo_test connection waits on no lock and is
        // not picked up.
        stopped = suite
                      .scalar(QStringLiteral(
                          "select coalesce(max(pid), 0) from pg_stat_activity where usename = "
                          "'kavlo_test' and wait_event_type = 'Lock'"))
                      .toLongLong();
        // Serves as the pause between two polls and also lets QProcess notice that the host has
        // ended; no event loop is running here that would do it.
        if (stopped == 0)
            host.waitForFinished(50);
    }
    QVERIFY2(stopped > 0, "the run never waited on the lock");
    // Works only when the server runs on the same machine and the test may signal its processes.
    // The backend has to be stopped before the lock is released; the other way round the query
    // could finish and no time limit would be reached.
    QCOMPARE(::kill(pid_t(stopped), SIGSTOP), 0);
    QVERIFY(admin.rollback()); // the lock goes; the stopped backend cannot take it
    // The 60 seconds merely keep the test from hanging. The real bound is the check of the elapsed
    // time at the end.
    QVERIFY2(host.waitForFinished(60000), "the host outlived its time limit");
    const qint64 elapsed = clock.elapsed();
    const QString err = QString::fromUtf8(host.readAllStandardError());
    qInfo("stopped server: the run ended after %lld ms", elapsed);
    // The host has to end by itself, with the exit code of a failed entry point and a message that
    // names the limit of 5 seconds. Being killed or crashing does not count.
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host.exitCode(), 1);
    QVERIFY2(err.contains(QStringLiteral("Tempo limite de 5 s esgotado")), qPrintable(err));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    // The limit is 5 seconds, which leaves 15 for the start, the wait for the lock and giving up a
    // connection that no longer answers.
    QVERIFY2(elapsed < 20000, qPrintable(QString::number(elapsed)));
}

#include "tst_host.moc"
