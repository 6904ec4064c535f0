// The reference host as a separate process, loading the real module library: the export list,
// the whole road on both backends, and what the host is told when something fails.
#include "tests/modulesupport/modulefixture.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace kavlo;

namespace {

QString binDir()
{
    return qEnvironmentVariable("KAVLO_BIN_DIR", QCoreApplication::applicationDirPath());
}

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class TestHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportListIsTheThreeEntryPoints();

    void road_data();
    void road();
    void refusedHandleReported();
    void ownLoginWithoutDBSync();
    void ownLoginRolePasswordNeverShown();
    void missingModuleReported();

private:
    Run runHost(const QString &backend, const QStringList &arguments,
                const QProcessEnvironment &extra = {});
    int handoverRowsLeft(const QString &backend);

    test::ModuleFixtures m_fixtures;
};

Run TestHost::runHost(const QString &backend, const QStringList &arguments,
                      const QProcessEnvironment &extra)
{
    test::SuiteFixture &suite = m_fixtures.fixture(backend);
    m_fixtures.hostConnection(backend); // makes the login user
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KAVLO_SETTINGS_FILE"), QStringLiteral("/nonexistent/kavlo.ini"));
    env.insert(QStringLiteral("KAVLO_HOST_PASSWORD"),
               suite.passwordOf(QStringLiteral("kavlo_test")));
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    QProcess host;
    host.setProcessEnvironment(env);
    host.start(QDir(binDir()).filePath(QStringLiteral("kavlo-host")),
               QStringList{QStringLiteral("--location"), suite.location(), QStringLiteral("--user"),
                           QStringLiteral("kavlo_test"), QStringLiteral("--auto-close"),
                           QStringLiteral("200")} +
                   arguments);
    Run run;
    if (!host.waitForFinished(60000)) {
        host.kill();
        host.waitForFinished();
        run.err = QStringLiteral("timed out");
        return run;
    }
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -2;
    run.out = QString::fromUtf8(host.readAllStandardOutput());
    run.err = QString::fromUtf8(host.readAllStandardError());
    return run;
}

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

void TestHost::exportListIsTheThreeEntryPoints()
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
        if (parts.size() == 3)
            names << parts.at(2);
    }
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("DBSync"),
                                 QStringLiteral("Ex_F_RBalancoPatrimonialFinanceiro"),
                                 QStringLiteral("LibExit")}));
}

void TestHost::road_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("screens");
    QTest::addColumn<QString>("language");
    for (const QString &backend : test::backends()) {
        const QByteArray b = backend.toUtf8();
        QTest::newRow(QByteArray(b + " modal").constData())
            << backend << QStringList{} << 1 << "1 (Portuguese)";
        QTest::newRow(QByteArray(b + " English").constData())
            << backend << QStringList{"--language", "3"} << 1 << "3 (English)";
        QTest::newRow(QByteArray(b + " two modeless screens").constData())
            << backend << QStringList{"--modeless", "--reports", "2", "--language", "2"} << 2
            << "2 (Spanish)";
        QTest::newRow(QByteArray(b + " module loaded before QApplication").constData())
            << backend << QStringList{"--load-before-app"} << 1 << "1 (Portuguese)";
    }
}

void TestHost::road()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, arguments);
    QFETCH(int, screens);
    QFETCH(QString, language);
    m_fixtures.fixture(backend).reset();
    // Another ERP session's handover rows must survive this one.
    const QString other = QStringLiteral("other-") + backend;
    m_fixtures.fixture(backend).openUserConnection(other);
    QSqlQuery foreign(QSqlDatabase::database(other, false));
    QVERIFY(foreign.exec(QStringLiteral("insert into kavlo.kavlo_session (name, c_value, n_value) "
                                        "values ('*BDE*LANGUAGE', '2', 1)")));

    const Run run = runHost(backend, arguments);

    QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
    QVERIFY2(run.out.contains(QStringLiteral("DBSync: ok")), qPrintable(run.out));
    QCOMPARE(run.out.count(QStringLiteral("Ex_F_RBalancoPatrimonialFinanceiro: ok")), screens);
    QCOMPARE(run.out.count(QStringLiteral("Idioma da interface: ") + language), screens);
    QVERIFY2(run.out.contains(QStringLiteral("LibExit: ok")), qPrintable(run.out));
    QCOMPARE(handoverRowsLeft(backend), 1);
    m_fixtures.fixture(backend).closeConnection(other);
}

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

void TestHost::ownLoginWithoutDBSync()
{
    for (const QString &backend : test::backends()) {
        test::SuiteFixture &suite = m_fixtures.fixture(backend);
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
        QVERIFY2(run.out.contains(QStringLiteral("Idioma da interface: 1 (Portuguese)")),
                 qPrintable(run.out));
    }
}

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
    QVERIFY(!QString(run.err + run.out).contains(QStringLiteral("segredo")));
}

void TestHost::missingModuleReported()
{
    const Run run = runHost(QStringLiteral("sqlite"), {QStringLiteral("--module"),
                                                       QStringLiteral("/nonexistent/libnada.so")});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QStringLiteral("Não foi possível carregar o módulo")),
             qPrintable(run.err));
}

QTEST_MAIN(TestHost)
#include "tst_host.moc"
