// The command-line tools as a DBA or a newcomer runs them.
#include "platform/db/statementcatalogue.h"
#include "tests/support/suitefixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kavlo;

namespace {

// Runs the built command-line programs and the sqlite3 shell as child processes, then checks what
// a caller would see: exit code, standard output, standard error and the files left on disk. The
// test methods start their programs through run(), which hands back a Run; one test also keeps a
// shell of its own open so that sessions overlap. A Run starts out with exit code -1, so a program
// that crashed, timed out or never started passes for neither a success (0) nor a clean refusal
// (1). The environment must set KAVLO_BIN_DIR to the folder of the programs and the extension.
// Tests that need suite files create them in a temporary folder, which goes away when the method
// returns.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// A bare name is looked up in KAVLO_BIN_DIR, while anything with a slash, such as the path
// sqliteShell() finds, is used as given. The call blocks until the child ends, and input is the
// whole of its standard input.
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
    // Closing the channel gives the child end of file once the pending input is written. Without
    // it a shell reading its script from standard input would wait for more until the time limit.
    process.closeWriteChannel();
    // False covers both a program that failed to start and one still running after 120 seconds.
    // Either way the caller gets the default Run, with -1 and empty texts, and the QProcess
    // destructor kills a child that is still running.
    if (!process.waitForFinished(120'000))
        return {};
    // After a crash exitCode() is not meaningful, so it is replaced by -1. Output is decoded as
    // UTF-8, which the accented messages checked below depend on.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The sqlite3 shell, able to load the suite's extension; empty, with the reason, when not.
QString sqliteShell(const char **why)
{
    // The search goes through PATH, not KAVLO_BIN_DIR, and yields a full path, so run() takes it
    // unchanged.
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        *why = "the sqlite3 shell is not installed";
        return {};
    }
    // An extension built with AddressSanitizer loads only into a program that starts with it.
    if (!qEnvironmentVariableIsEmpty("KAVLO_SANITIZED")) {
        *why = "the sqlite3 shell cannot load the sanitizer build of the extension";
        return {};
    }
    return shell;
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
    void liveSessionsOfOtherProcessesKeepTheirRows();
    void suiteIsDeterministic();
    // Qt Test pairs a slot with the one of the same name plus _data: that one fills the table,
    // then the test runs once per row. Renaming one of the two without the other breaks the pair.
    void suiteRejectsBadInput_data();
    void suiteRejectsBadInput();
    void suiteCreatedOnlyInNewOrEmptyFolders();
    void datasetPrintsCsv();
    void datasetRejectsBadInput_data();
    void datasetRejectsBadInput();
};

// Runs the tool once per catalogue entry and compares the whole output, so a difference in white
// space fails too. The one addition allowed is the newline that ends the output.
void TestTools::sqlPrintsOracleTextsExactly()
{
    for (const db::CatalogueStatement &statement : db::statementCatalogue()) {
        const Run r = run(QStringLiteral("kavlo-sql"),
                          {QStringLiteral("--dialect"), QStringLiteral("oracle"), statement.name});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, statement.oracleText() + QLatin1Char('\n'));
    }
}

void TestTools::sqlPrintsEveryDialect()
{
    const Run list = run(QStringLiteral("kavlo-sql"), {QStringLiteral("--list")});
    QCOMPARE(list.exitCode, 0);
    // The newline in the pattern makes sure the name ends its line, so a longer name that merely
    // begins this way does not match.
    QVERIFY(list.out.contains(QStringLiteral("zera-inconsistencia\n")));
    const Run sqlite =
        run(QStringLiteral("kavlo-sql"), {QStringLiteral("--dialect"), QStringLiteral("sqlite"),
                                          QStringLiteral("zera-inconsistencia")});
    QCOMPARE(sqlite.exitCode, 0);
    // One catalogue name can give several statements: here a call of the extension's function,
    // then the delete, each ending in a semicolon and a newline. The comparison fixes their order
    // as well.
    QCOMPARE(
        sqlite.out,
        QStringLiteral("select kavlo_fis__pkg_inconsistencia_contabil__zera_inconsistencia();\n"
                       "delete from kavlo_fis.inconsistencia_contabilizacao;\n"));
}

// A refusal means exit code exactly 1, with the rejected value repeated on standard error so that
// the user can see which argument was wrong.
void TestTools::sqlRejectsBadInput()
{
    Run r = run(QStringLiteral("kavlo-sql"), {QStringLiteral("--dialect"), QStringLiteral("db2"),
                                              QStringLiteral("session-read")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(QStringLiteral("db2")));
    r = run(QStringLiteral("kavlo-sql"), {QStringLiteral("no-such")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(QStringLiteral("no-such")));
}

void TestTools::suiteDemoWorksInTheSqliteShell()
{
    const char *why = nullptr;
    const QString sqlite3 = sqliteShell(&why);
    if (sqlite3.isEmpty())
        QSKIP(why);
    QTemporaryDir dir;
    const QString suite = dir.filePath(QStringLiteral("demo"));
    const Run create =
        run(QStringLiteral("kavlo-suite"), {QStringLiteral("create"), QStringLiteral("--sqlite"),
                                            suite, QStringLiteral("--demo")});
    QVERIFY2(create.exitCode == 0, qPrintable(create.err));

    const QString extension = QDir(qEnvironmentVariable("KAVLO_BIN_DIR"))
                                  .filePath(QStringLiteral("libkavlo_suite_sqlite"));
    // The extension must be loaded before the select, which calls one of its functions. Its path
    // carries no file suffix, because SQLite tries the platform's own when the plain name does not
    // open. The database is attached as kavlo_fin because the query names its table through that
    // schema. Passing both paths in one arg() call keeps a percent sign in the first from being
    // taken for the second marker.
    const QByteArray script = QStringLiteral(".load %1\n"
                                             "attach '%2/kavlo_fin.db' as kavlo_fin;\n"
                                             "select count(*) > 100, "
                                             "sum(kavlo_fin__pkg_titulo_receber__valor_aberto("
                                             "sequencial_titulo_receber, '2026-12-31')) > 0 "
                                             "from kavlo_fin.titulo_receber;\n")
                                  .arg(extension, suite)
                                  .toUtf8();
    const Run shell = run(sqlite3, {QDir(suite).filePath(QStringLiteral("main.db"))}, script);
    QVERIFY2(shell.exitCode == 0, qPrintable(shell.err));
    // SQLite yields 1 for a true comparison and the shell puts a bar between columns. So 1|1 says
    // that there are more than 100 rows and that their open amounts add up to more than zero.
    QCOMPARE(shell.out.trimmed(), QStringLiteral("1|1"));
}

// Follows three sessions on one suite: 100 stays open, 200 comes and goes beside it, and 300
// starts after 100 was killed. The rows in the file are compared after the second and the third.
void TestTools::liveSessionsOfOtherProcessesKeepTheirRows()
{
    const char *why = nullptr;
    const QString sqlite3 = sqliteShell(&why);
    if (sqlite3.isEmpty())
        QSKIP(why);
    QTemporaryDir dir;
    const QString suite = dir.filePath(QStringLiteral("suite"));
    const Run create = run(QStringLiteral("kavlo-suite"),
                           {QStringLiteral("create"), QStringLiteral("--sqlite"), suite});
    QVERIFY2(create.exitCode == 0, qPrintable(create.err));
    const QString main = QDir(suite).filePath(QStringLiteral("main.db"));
    // A session of the suite in a shell of its own, writing its first row of list 7.
    const auto session = [&](int numero) {
        return QStringLiteral(".load %1\n"
                              "attach '%2/kavlo.db' as kavlo;\n"
                              "insert into kavlo.clausula_in (chave, numero) values (7, %3);\n")
            .arg(QDir(qEnvironmentVariable("KAVLO_BIN_DIR"))
                     .filePath(QStringLiteral("libkavlo_suite_sqlite")),
                 suite)
            .arg(numero)
            .toUtf8();
    };
    // Every session's rows of list 7, as the file holds them.
    const auto rows = [&] {
        const Run r = run(sqlite3, {QDir(suite).filePath(QStringLiteral("kavlo.db")),
                                    QStringLiteral("select group_concat(numero, ' ') from "
                                                   "(select numero from clausula_in_data "
                                                   "where chave = 7 order by 1)")});
        return r.out.trimmed();
    };

    QProcess live;
    // Started without run(), because its standard input has to stay open: the shell ends at end of
    // file, and this session must outlast the next one.
    live.start(sqlite3, {main});
    QVERIFY(live.waitForStarted());
    // The shell works through its input in order, so the word appears only after the insert has
    // been tried. It does not prove that the insert succeeded; the later comparison with 100 200
    // does.
    live.write(session(100) + "select 'pronto';\n");
    QDeadlineTimer ready(60'000);
    // Waits in steps of at most a second, 60 seconds in all, and discards what it reads.
    while (!live.readAllStandardOutput().contains("pronto") && !ready.hasExpired())
        live.waitForReadyRead(1000);
    QVERIFY2(!ready.hasExpired(), live.readAllStandardError().constData());

    // Another process starts a session: the live one keeps its row. In a PID namespace of its
    // own, where the live process's number means nothing, when the system allows one.
    const QStringList isolated{QStringLiteral("--user"),
                               QStringLiteral("--map-root-user"),
                               QStringLiteral("--pid"),
                               QStringLiteral("--fork"),
                               sqlite3,
                               main};
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    // Without unshare, the default Run with its -1 leads into the fallback below, just as a
    // refused namespace does.
    Run other = unshare.isEmpty() ? Run{} : run(unshare, isolated, session(200));
    if (other.exitCode != 0) {
        qInfo("no PID namespace here (%s): the second session runs beside the first",
              qPrintable(other.err.trimmed()));
        // When the namespace is refused, unshare stops before it starts the shell, so row 200 has
        // not been written yet and this run does not write it twice.
        other = run(sqlite3, {main}, session(200));
    }
    QVERIFY2(other.exitCode == 0, qPrintable(other.err));
    // The second shell has already ended here, yet its row 200 is still in the file beside the
    // live session's 100.
    QCOMPARE(rows(), QStringLiteral("100 200"));

    // Once the live process is gone, the next session's first row clears what both left.
    live.kill();
    // Waiting makes sure the process has really ended before the next session starts; kill() only
    // sends the request.
    QVERIFY(live.waitForFinished());
    const Run next = run(sqlite3, {main}, session(300));
    QVERIFY2(next.exitCode == 0, qPrintable(next.err));
    // Only 300 remains: both 100, from the killed shell, and 200, from the one that ended
    // normally, are gone.
    QCOMPARE(rows(), QStringLiteral("300"));
}

// Creates two demo suites with the same seed, 7, and compares a digest of the receivables table in
// each.
void TestTools::suiteIsDeterministic()
{
    QTemporaryDir dir;
    QStringList sums;
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b")}) {
        const QString suite = dir.filePath(name);
        const Run create =
            run(QStringLiteral("kavlo-suite"),
                {QStringLiteral("create"), QStringLiteral("--sqlite"), suite,
                 QStringLiteral("--demo"), QStringLiteral("--seed"), QStringLiteral("7")});
        QVERIFY2(create.exitCode == 0, qPrintable(create.err));
        // The connection is named after the suite, so the two rounds do not replace each other's
        // connection or the default one.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QDir(suite).filePath(QStringLiteral("kavlo_fin.db")));
        QVERIFY(db.open());
        // Joins amount, origin and issue date of the rows into one text, sorted by the first
        // column so that storage order plays no part. In SQLite a null in one of the three makes
        // that row's text null, and group_concat leaves it out.
        sums << test::scalarOn(
                    db, QStringLiteral("select group_concat(valor || origem || data_emissao, ',') "
                                       "from (select * from titulo_receber order by 1)"))
                    .toString();
        db.close();
        // The handle must let go of the connection before removeDatabase(), or Qt warns that the
        // connection is still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    // Two empty texts would compare equal, so this makes sure there was data to compare.
    QVERIFY(!sums[0].isEmpty());
    QCOMPARE(sums[0], sums[1]);
}

// Each row pairs an argument list with a fragment that standard error must contain: the rejected
// value, or the command or option the user left out.
void TestTools::suiteRejectsBadInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no command") << QStringList{QStringLiteral("--sqlite"), QStringLiteral("x")}
                                << "create";
    QTest::newRow("no place") << QStringList{QStringLiteral("create")} << "--sqlite";
    QTest::newRow("missing suite")
        << QStringList{QStringLiteral("fill"), QStringLiteral("--sqlite"),
                       QStringLiteral("/nonexistent/suite"), QStringLiteral("--demo")}
        << "/nonexistent/suite";
    QTest::newRow("bad URL") << QStringList{QStringLiteral("create"), QStringLiteral("--postgres"),
                                            QStringLiteral("mysql://x/y")}
                             << "mysql://x/y";
    // The suite x does not exist in the empty working folder either, but the message still has to
    // name the bad scale.
    QTest::newRow("bad scale") << QStringList{QStringLiteral("fill"), QStringLiteral("--sqlite"),
                                              QStringLiteral("x"), QStringLiteral("--scale"),
                                              QStringLiteral("ten")}
                               << "ten";
}

void TestTools::suiteRejectsBadInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // The child inherits this folder, so a relative place such as x would be created here, where
    // the last check looks. The change lasts for the rest of the test process, so later tests need
    // absolute paths, KAVLO_BIN_DIR included.
    QDir::setCurrent(dir.path());
    const Run r = run(QStringLiteral("kavlo-suite"), arguments);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(QDir(dir.path())
                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                .isEmpty()); // nothing written
}

// Covers three states of the target folder: existing but empty is accepted, holding a suite is
// refused, and holding some other file is refused with a different message.
void TestTools::suiteCreatedOnlyInNewOrEmptyFolders()
{
    QTemporaryDir dir;
    const QString empty = QDir(dir.path()).filePath(QStringLiteral("empty"));
    QVERIFY(QDir().mkpath(empty));
    const QStringList create{QStringLiteral("create"), QStringLiteral("--sqlite"), empty};
    QCOMPARE(run(QStringLiteral("kavlo-suite"), create).exitCode, 0);
    const Run again = run(QStringLiteral("kavlo-suite"), create);
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.err.contains(QStringLiteral("Já existe")), qPrintable(again.err));

    // Someone else's file that happens to bear a schema's name stays untouched.
    const QString foreign = QDir(dir.path()).filePath(QStringLiteral("foreign"));
    QVERIFY(QDir().mkpath(foreign));
    QFile other(QDir(foreign).filePath(QStringLiteral("kavlo_fin.db")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("not ours");
    // Closing flushes the text to disk before the tool looks at the folder, and allows the same
    // object to be reopened for reading below.
    other.close();
    const Run refused = run(QStringLiteral("kavlo-suite"),
                            {QStringLiteral("create"), QStringLiteral("--sqlite"), foreign});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("não está vazia")), qPrintable(refused.err));
    // The exact listing shows that the refusal came before any other schema file was added; the
    // read that follows shows that the content was not replaced.
    QCOMPARE(QDir(foreign).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{QStringLiteral("kavlo_fin.db")});
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), QByteArray("not ours"));
}

void TestTools::datasetPrintsCsv()
{
    QTemporaryDir dir;
    const QString suite = dir.filePath(QStringLiteral("demo"));
    QCOMPARE(
        run(QStringLiteral("kavlo-suite"),
            {QStringLiteral("create"), QStringLiteral("--sqlite"), suite, QStringLiteral("--demo")})
            .exitCode,
        0);
    // Leaves out the base date, which the runs below add themselves.
    const QStringList common = {QStringLiteral("--db"),      QStringLiteral("sqlite:") + suite,
                                QStringLiteral("--empresa"), QStringLiteral("1"),
                                QStringLiteral("--inicio"),  QStringLiteral("01/01/2026"),
                                QStringLiteral("--fim"),     QStringLiteral("31/12/2026")};
    const Run r = run(QStringLiteral("kavlo-dataset"),
                      common + QStringList{QStringLiteral("--base"), QStringLiteral("31/12/2026")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.first(),
             QStringLiteral(
                 "CODIGO_GRANDE_GRUPO,DESCRICAO_GRANDE_GRUPO,CODIGO_GRUPO,DESCRICAO_GRUPO,ORIGEM,"
                 "CODIGO_SUBGRUPO,DESCRICAO_SUBGRUPO,DETALHES_1,DETALHES_2,SALDO,SALDO_COMPUTADO,"
                 "ROWCONTROL_COUNT,ROWCONTROL_NUM"));
    QVERIFY(lines.size() > 20);
    // Thirteen columns make twelve commas, and a null field still keeps its comma. The count holds
    // as long as no field of the demo data contains a comma itself.
    for (const QString &line : lines.mid(1))
        QCOMPARE(line.count(QLatin1Char(',')), 12);
    // Amounts with a decimal point, nulls as empty fields.
    QVERIFY(lines.join(QLatin1Char('\n'))
                .contains(QRegularExpression(QStringLiteral(",-\\d+\\.\\d+,\\d+\\.\\d+,2,2\n"))));
    QVERIFY(lines.at(1).startsWith(QStringLiteral("1,ATIVO,101,BANCOS,B,")));

    // A line past the group is refused; the group's last line is listed.
    int lastLine = 0;
    for (const QString &line : lines.mid(1)) {
        // Field 2, counted from zero, is CODIGO_GRUPO. The number of lines with 101 there is also
        // the number of the group's last line, since detail lines count from 1.
        if (line.section(QLatin1Char(','), 2, 2) == u"101")
            ++lastLine;
    }
    QVERIFY(lastLine > 0);
    // The option comes last, so each run only has to append its group:line value.
    const QStringList dated =
        common + QStringList{QStringLiteral("--base"), QStringLiteral("31/12/2026"),
                             QStringLiteral("--detalhe")};
    const Run last = run(QStringLiteral("kavlo-dataset"),
                         dated + QStringList{QStringLiteral("101:%1").arg(lastLine)});
    QVERIFY2(last.exitCode == 0, qPrintable(last.err));
    // If the group has 3 lines, 101:3 was listed above and 101:4 must be refused here, with the
    // line number in the message.
    const Run past = run(QStringLiteral("kavlo-dataset"),
                         dated + QStringList{QStringLiteral("101:%1").arg(lastLine + 1)});
    QCOMPARE(past.exitCode, 1);
    QVERIFY2(past.err.contains(QStringLiteral("não há linha %1").arg(lastLine + 1)),
             qPrintable(past.err));
    // The error goes to standard error alone, so a caller who redirects the output does not get a
    // partial CSV.
    QVERIFY(past.out.isEmpty());
}

// The rows spoil one thing at a time and otherwise pass usable arguments, so the expected fragment
// points to that one fault.
void TestTools::datasetRejectsBadInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QStringList dates = {QStringLiteral("--inicio"), QStringLiteral("01/01/2026"),
                               QStringLiteral("--fim"),    QStringLiteral("31/12/2026"),
                               QStringLiteral("--base"),   QStringLiteral("31/12/2026")};
    QTest::newRow("no database") << (QStringList{QStringLiteral("--empresa"), QStringLiteral("1")} +
                                     dates)
                                 << "--db";
    QTest::newRow("missing suite")
        << (QStringList{QStringLiteral("--db"), QStringLiteral("sqlite:/nonexistent/x"),
                        QStringLiteral("--empresa"), QStringLiteral("1")} +
            dates)
        << "/nonexistent/x";
    // Well formed but not a day of the calendar: February has no 31st.
    QTest::newRow("bad date")
        << QStringList{QStringLiteral("--db"),      QStringLiteral("sqlite:/x"),
                       QStringLiteral("--empresa"), QStringLiteral("1"),
                       QStringLiteral("--inicio"),  QStringLiteral("31/02/2026"),
                       QStringLiteral("--fim"),     QStringLiteral("31/12/2026"),
                       QStringLiteral("--base"),    QStringLiteral("31/12/2026")}
        << "31/02/2026";
    QTest::newRow("bad company") << (QStringList{
                                         QStringLiteral("--db"), QStringLiteral("sqlite:/x"),
                                         QStringLiteral("--empresa"), QStringLiteral("um")} +
                                     dates)
                                 << "um";
    // In turn: a fraction, a negative number, a value far beyond any integer type, 2147483648,
    // which is one more than the largest signed 32-bit integer, and zero.
    for (const char *company : {"1.5", "-1", "1e308", "2147483648", "0"}) {
        QTest::newRow(qPrintable(QStringLiteral("company %1").arg(QLatin1String(company))))
            << (QStringList{QStringLiteral("--db"), QStringLiteral("sqlite:/x"),
                            QStringLiteral("--empresa"), QString::fromLatin1(company)} +
                dates)
            << QString::fromLatin1(company);
    }
    // Here the message has to name the option rather than the value, which tells it apart from the
    // valid --empresa beside it.
    QTest::newRow("local company beyond 32 bits")
        << (QStringList{QStringLiteral("--db"), QStringLiteral("sqlite:/x"),
                        QStringLiteral("--empresa"), QStringLiteral("1"),
                        QStringLiteral("--empresa-local"), QStringLiteral("2147483648")} +
            dates)
        << "--empresa-local";
    // Both dates are valid on their own and only their order is wrong. The expected text itself
    // allows a period that starts and ends on the same day.
    QTest::newRow("reversed period")
        << QStringList{QStringLiteral("--db"),      QStringLiteral("sqlite:/x"),
                       QStringLiteral("--empresa"), QStringLiteral("1"),
                       QStringLiteral("--inicio"),  QStringLiteral("31/12/2026"),
                       QStringLiteral("--fim"),     QStringLiteral("01/01/2026"),
                       QStringLiteral("--base"),    QStringLiteral("31/12/2026")}
        << "ATENÇÃO: A data final deve ser maior ou igual a data inicial.";
    // The lower bound of the detail line; datasetPrintsCsv() checks the upper one.
    QTest::newRow("detail line 0")
        << (QStringList{QStringLiteral("--db"), QStringLiteral("sqlite:/x"),
                        QStringLiteral("--empresa"), QStringLiteral("1"),
                        QStringLiteral("--detalhe"), QStringLiteral("101:0")} +
            dates)
        << "101:0";
    QTest::newRow("negative time limit")
        << (QStringList{QStringLiteral("--db"), QStringLiteral("sqlite:/x"),
                        QStringLiteral("--empresa"), QStringLiteral("1"),
                        QStringLiteral("--tempo-limite"), QStringLiteral("-1")} +
            dates)
        << "--tempo-limite";
    QTest::newRow("bad flag") << (QStringList{QStringLiteral("--db"), QStringLiteral("sqlite:/x"),
                                              QStringLiteral("--empresa"), QStringLiteral("1"),
                                              QStringLiteral("--ocultar-saldo-zero"),
                                              QStringLiteral("2")} +
                                  dates)
                              << "--ocultar-saldo-zero";
}

void TestTools::datasetRejectsBadInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run r = run(QStringLiteral("kavlo-dataset"), arguments);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // Rejected arguments must not leave even a header line on standard output.
    QVERIFY(r.out.isEmpty());
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file has to be
// included here because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_GUILESS_MAIN(TestTools)
#include "tst_tools.moc"
