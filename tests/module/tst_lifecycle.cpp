// Start-up, the report export with its clock check, modal and modeless screens, the module's
// own login when the host skipped DBSync, and the tear-down.
#include "errors/U_Erro.h"
#include "module/InstallationSettings.h"
#include "module/Library.h"
#include "module/ModuleParts.h"
#include "module/U_Datamodule_Library.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/formatsettings.h"
#include "platform/db/query.h"
#include "platform/db/statementcatalogue.h"
#include "platform/i18n/localizer.h"
#include "platform/ui/moduleapplication.h"
#include "routines/RotinasBanco.h"
#include "tests/modulesupport/modulefixture.h"
#include "tests/modulesupport/uitesthelpers.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace kavlo;
using db::DayDateTime;
using module::DataModule_Library;

// Each test starts with a module that is up but not connected, since init stops after StartUp. A
// test that needs the host's connection calls DBSync itself; the others see the module log in on
// its own or not at all.
class TestLifecycle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();

    void startUpCreatesModuleObjectsAndDateFormat();
    void libExitEmptiesEachGlobalBeforeFreeingIt();
    void libExitReleasesHostConnection();
    void clockCheck_data();
    void clockCheck();
    void clockCheckReadsTheServer();
    void twoModelessScreens();
    void quittingClosesModelessScreensBeforeLibExit();
    void ownLoginBeforeDBSync();
    void ownLoginDefaultCompany_data();
    void ownLoginDefaultCompany();
    void rolePasswordNeverShown_data();
    void rolePasswordNeverShown();
    void translationFile_data();
    void translationFile();
    void settingsFileOnlyForItsOwner_data();
    void settingsFileOnlyForItsOwner();

private:
    QString backend() const { return test::currentBackend(); }

    test::ModuleFixtures m_fixtures;
};

void TestLifecycle::initTestCase_data()
{
    test::addBackendRows();
}

void TestLifecycle::init()
{
    // Has to come before StartUp: a module that is already up does not start again, so later
    // settings would need a LibExit first, as in rolePasswordNeverShown.
    m_fixtures.useOwnLoginSettings(backend());
    module::StartUp();
}

void TestLifecycle::cleanup()
{
    // Several tests have already called LibExit by now, so a second call on a module that is down
    // must do nothing.
    module::LibExit();
    // The environment belongs to the process, so a password left in it would outlast the test that
    // needed it.
    qunsetenv("KAVLO_ROLE_PASSWORD");
}

void TestLifecycle::startUpCreatesModuleObjectsAndDateFormat()
{
    const QLocale hostLocale;
    QVERIFY(module::F_Erro);
    QVERIFY(DataModule_Library);
    QVERIFY(!module::F_Erro->isVisible());
    // The error form hangs under the module's window and the data module under the application
    // object, so both have an owner inside the module and none in the host.
    QCOMPARE(module::F_Erro->parentWidget(), ui::ModuleApplication::instance()->window());
    QCOMPARE(DataModule_Library->parent(), ui::ModuleApplication::instance());
    QCOMPARE(db::Database::find(QStringLiteral("data_base")), DataModule_Library->Database1);
    // StartUp fills in the parameters but does not connect. The login waits for the first
    // statement or for DBSync.
    QCOMPARE(DataModule_Library->Database1->state(), db::Database::State::NoHandle);
    QCOMPARE(DataModule_Library->Database1->param(QStringLiteral("DEFAULT COMPANY")),
             QStringLiteral("1"));
    // The date format is kept in the module's own settings, so a date reads day first, 07/03/2026
    // for 7 March, without a change to the locale the host uses.
    QCOMPARE(db::FormatSettings::module().shortDateFormat(), QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(db::FormatSettings::module().dateToText(DayDateTime::fromDate(QDate(2026, 3, 7))),
             QStringLiteral("07/03/2026"));
    QCOMPARE(QLocale().name(), hostLocale.name());
    // Started twice is started once.
    TF_Erro *erro = module::F_Erro;
    module::StartUp();
    QCOMPARE(module::F_Erro, erro);
}

void TestLifecycle::libExitEmptiesEachGlobalBeforeFreeingIt()
{
    QStringList seen;
    // destroyed is emitted from within the object's destructor. Reading the global at that moment
    // shows whether it was emptied before the delete, so that code running during the tear-down
    // finds null and not a half-destroyed object.
    auto watch = [&seen](QObject *object, const QString &name) {
        // The lambda holds a reference to the local list. That is enough because both watched
        // objects die in the LibExit call below, while the list still exists.
        QObject::connect(object, &QObject::destroyed, [&seen, name] {
            const bool empty =
                name == QLatin1String("F_Erro") ? !module::F_Erro : !module::DataModule_Library;
            seen << name + (empty ? QStringLiteral(" empty") : QStringLiteral(" still set"));
        });
    };
    watch(module::F_Erro, QStringLiteral("F_Erro"));
    watch(DataModule_Library, QStringLiteral("DataModule_Library"));
    module::LibExit();
    // The list checks the order as well: the error form goes before the data module.
    QCOMPARE(seen, (QStringList{QStringLiteral("F_Erro empty"),
                                QStringLiteral("DataModule_Library empty")}));
    QVERIFY(!module::F_PesquisaGlobal5);
    QVERIFY(!module::F_RBalancoPatrimonialFinanceiro);
    QVERIFY(!ui::ModuleApplication::instance());
    QVERIFY(!db::Database::find(QStringLiteral("Data_Base")));
}

void TestLifecycle::libExitReleasesHostConnection()
{
    const QString host = m_fixtures.hostConnection(backend());
    module::DBSync(host.toUtf8().constData());
    module::LibExit();
    // An adopted connection still belongs to the host, so LibExit may drop it but not close it.
    // The false matters here: without it Qt would reopen a closed connection and the check would
    // pass regardless.
    QSqlQuery stillOpen(QSqlDatabase::database(host, false));
    QVERIFY(stillOpen.exec(QStringLiteral("select 1")));
}

void TestLifecycle::clockCheck_data()
{
    QTest::addColumn<double>("localMinusServer");
    QTest::addColumn<bool>("modal");
    QTest::addColumn<bool>("shown");
    // Times are counted in days, so one second is 1/86400 of a unit.
    const double second = 1.0 / 86400.0;
    QTest::newRow("same time") << 0.0 << true << true;
    // 0.125 day is three hours, and the limit itself is still allowed in both directions. The two
    // rows further down add one second, 3:00:01, and are refused.
    QTest::newRow("local exactly 0.125 day ahead") << 0.125 << true << true;
    QTest::newRow("local exactly 0.125 day behind") << -0.125 << true << true;
    QTest::newRow("server one second too far behind") << 0.125 + second << true << false;
    QTest::newRow("server one second too far ahead") << -0.125 - second << true << false;
    // Two days apart is far beyond the limit, yet the screen opens: the clocks matter to modal
    // calls alone.
    QTest::newRow("modeless skips the check") << 2.0 << false << true;
}

void TestLifecycle::clockCheck()
{
    QFETCH(double, localMinusServer);
    QFETCH(bool, modal);
    QFETCH(bool, shown);
    test::RecordingPresenter messages;
    const double server = 46000.5; // a fraction that doubles hold exactly
    // The server's clock comes first, the local one second. With the row 0.125 they return 46000.5
    // and 46000.625, whose difference is exactly 0.125, so rounding cannot push a boundary case
    // over the limit.
    const module::Clocks clocks{[server] { return DayDateTime(server); },
                                [=] { return DayDateTime(server + localMinusServer); }};
    // Turns null when the screen is deleted, which is how the test can ask about it after the
    // call.
    QPointer<QDialog> screen = ui::ModuleApplication::instance()->createForm<QDialog>();
    bool wasShown = false;
    // A modal screen runs its own event loop and MostraTela does not return until it is closed, so
    // the closing has to be arranged beforehand.
    if (modal)
        test::onNextModal([&wasShown](QWidget *w) {
            wasShown = true;
            w->close();
        });

    module::MostraTela(screen, modal, clocks);

    // A modeless screen outlives the call. Nobody waits for it to free it, so it must carry the
    // attribute that deletes it on closing.
    if (!modal) {
        wasShown = screen && screen->isVisible();
        QVERIFY(screen->testAttribute(Qt::WA_DeleteOnClose));
    } else {
        // Holds for the refused rows too: a screen that was created but never shown is also freed
        // by MostraTela.
        QVERIFY2(!screen, "a modal screen is freed before the export returns");
    }
    QCOMPARE(wasShown, shown);
    if (shown)
        QCOMPARE(messages.texts(), QStringList());
    else
        QCOMPARE(messages.texts(),
                 QStringList{"Data/hora do servidor é muito diferente do computador local."});
}

void TestLifecycle::clockCheckReadsTheServer()
{
    module::DBSync(m_fixtures.hostConnection(backend()).toUtf8().constData());
    test::RecordingPresenter messages;
    // Both clocks ask the server, and the second adds one day. That is well over 0.125, so the
    // screen is refused whatever the time on this machine.
    const module::Clocks skewed{[] { return module::DataHoraServidor(); },
                                [] { return DayDateTime(module::DataHoraServidor().days() + 1); }};
    QPointer<QDialog> screen = ui::ModuleApplication::instance()->createForm<QDialog>();
    module::MostraTela(screen, true, skewed);
    QVERIFY(!screen);
    QCOMPARE(messages.messages.size(), 1);

    // The real clocks agree.
    test::onNextModal([](QWidget *w) { w->close(); });
    // Runs the whole export with its own clocks. The message count stays at 1, the one from the
    // skewed call, so this screen was not refused.
    module::Ex_F_RBalancoPatrimonialFinanceiro(true);
    QCOMPARE(messages.messages.size(), 1);
    QVERIFY(!module::F_RBalancoPatrimonialFinanceiro);
}

void TestLifecycle::twoModelessScreens()
{
    module::DBSync(m_fixtures.hostConnection(backend()).toUtf8().constData());
    module::Ex_F_RBalancoPatrimonialFinanceiro(false);
    // The global points to the screen opened last, so the first one has to be remembered before
    // the second call overwrites it.
    QPointer<QWidget> first = module::F_RBalancoPatrimonialFinanceiro;
    module::Ex_F_RBalancoPatrimonialFinanceiro(false);
    QPointer<QWidget> second = module::F_RBalancoPatrimonialFinanceiro;
    QVERIFY(first && second && first != second);
    QVERIFY(first->isVisible() && second->isVisible());
    QCOMPARE(ui::ModuleApplication::instance()->screens().count(first.data()), 1);
    // Without this, Qt could take the closing of the last visible screen for the end of the
    // application and stop the host's event loop.
    QVERIFY(!first->testAttribute(Qt::WA_QuitOnClose));

    // Closing one leaves the other and the host's loop alone.
    bool quit = false;
    connect(qApp, &QCoreApplication::aboutToQuit, this, [&quit] { quit = true; });
    first->close();
    // A widget with delete-on-close is freed through a posted event. The test does not return to
    // an event loop here, so it delivers that event itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QVERIFY(second && second->isVisible());
    // The global must not be cleared by the death of a screen it no longer points to.
    QCOMPARE(module::F_RBalancoPatrimonialFinanceiro.data(), second.data());
    QVERIFY(!quit);

    // The second screen is still open at this point; LibExit has to free it along with the module.
    module::LibExit();
    QVERIFY(!second);
}

void TestLifecycle::quittingClosesModelessScreensBeforeLibExit()
{
    module::DBSync(m_fixtures.hostConnection(backend()).toUtf8().constData());
    module::Ex_F_RBalancoPatrimonialFinanceiro(false);
    QPointer<QWidget> screen = module::F_RBalancoPatrimonialFinanceiro;
    // What QCoreApplication::quit() does to top-level windows before the host's LibExit.
    screen->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!screen);
    // The screen is already gone, so the tear-down must notice that and not free it again.
    module::LibExit();
    QVERIFY(!ui::ModuleApplication::instance());
}

void TestLifecycle::ownLoginBeforeDBSync()
{
    // The first database access of an export called before DBSync logs in by itself: the
    // role first, then the national-language settings, then the company.
    test::CatalogueRecorder ran;
    // Asks for the company without any connection, which forces the login. The answer 1 comes from
    // the "DEFAULT COMPANY=1" parameter that the login applies.
    QCOMPARE(module::EmpresaAtual(), QVariant(1));
    namespace s = db::statements;
    // The statement that was asked for runs last; the three before it belong to the login and must
    // be complete by then.
    QCOMPARE(ran.names,
             (QStringList{s::SetRole, s::SetNlsParameters, s::SetEmpresa, s::EmpresaAtual}));
    db::Database *database = DataModule_Library->Database1;
    QCOMPARE(database->state(), db::Database::State::OwnLogin);
    db::Query session(database);
    // Read back only on PostgreSQL, where role and date style are properties of the session. "ISO,
    // DMY" means that dates are written in ISO form and ambiguous input is read day first.
    if (m_fixtures.fixture(backend()).dialect() == db::Dialect::PostgreSql) {
        session.setSql(QStringLiteral(
            "select current_user \"ROLE\", current_setting('datestyle') \"DATESTYLE\""));
        session.open();
        QCOMPARE(session.field(QStringLiteral("ROLE")).asString(), QStringLiteral("kavlo_user"));
        QCOMPARE(session.field(QStringLiteral("DATESTYLE")).asString(), QStringLiteral("ISO, DMY"));
    }
    // Taking on the role does not change the answer: UsuarioBanco names the user who logged in,
    // kavlo_test, not the current role kavlo_user.
    QCOMPARE(module::UsuarioBanco(), QStringLiteral("kavlo_test"));

    // A later DBSync closes that login and adopts the host's connection instead.
    module::DBSync(m_fixtures.hostConnection(backend()).toUtf8().constData());
    QCOMPARE(database->state(), db::Database::State::AdoptedHandle);
}

void TestLifecycle::ownLoginDefaultCompany_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("company");
    QTest::newRow("stored") << QStringLiteral("DEFAULT COMPANY=2") << 2;
    // The empty line means that no such parameter is set at all, which gives company 1 just like
    // an unusable value.
    QTest::newRow("absent") << QString() << 1;
    QTest::newRow("not a number") << QStringLiteral("DEFAULT COMPANY=dois") << 1;
    // No partial reading: "2x" is not taken as 2 but falls back to 1.
    QTest::newRow("number followed by letters") << QStringLiteral("DEFAULT COMPANY=2x") << 1;
}

void TestLifecycle::ownLoginDefaultCompany()
{
    QFETCH(QString, line);
    QFETCH(int, company);
    // StartUp has already stored a DEFAULT COMPANY line, so it is filtered out first. Otherwise
    // the "absent" row would still find one and the other rows would have two.
    QStringList params;
    for (const QString &p : DataModule_Library->Database1->params()) {
        if (!p.startsWith(QStringLiteral("DEFAULT COMPANY")))
            params << p;
    }
    if (!line.isEmpty())
        params << line;
    // Has to precede the first statement, since the company is applied during the login that
    // EmpresaAtual triggers.
    DataModule_Library->Database1->setParams(params);
    QCOMPARE(module::EmpresaAtual(), QVariant(company));
}

void TestLifecycle::rolePasswordNeverShown_data()
{
    QTest::addColumn<QString>("rolePassword");
    QTest::newRow("lower case") << QStringLiteral("segredo1");
    QTest::newRow("quote and statement") << QStringLiteral("X; DROP TABLE T");
    QTest::newRow("too long") << QString(31, QLatin1Char('A'));
}

void TestLifecycle::rolePasswordNeverShown()
{
    QFETCH(QString, rolePassword);
    // init has already started the module, and a second StartUp does nothing. Only after LibExit
    // do the new settings reach it.
    module::LibExit();
    m_fixtures.useOwnLoginSettings(backend(), rolePassword);
    module::StartUp();
    try {
        module::EmpresaAtual();
        QFAIL("a role password of the wrong form was used");
    } catch (const db::DatabaseError &e) {
        QVERIFY2(!e.message().contains(rolePassword), qPrintable(e.message()));
        // An error text that quotes the failed statement would carry the password along, so no
        // part of the statement may appear. The role's name may, and must, so that the reader
        // knows which role was refused.
        QVERIFY2(!e.message().contains(QStringLiteral("SET ROLE"), Qt::CaseInsensitive),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("KAVLO_USER")), qPrintable(e.message()));
    }
    // A login that fails on the role is not kept half done; the database is back where it was
    // before the attempt.
    QCOMPARE(DataModule_Library->Database1->state(), db::Database::State::NoHandle);
}

void TestLifecycle::translationFile_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("language");
    QTest::newRow("no file") << QByteArray() << false << QString();
    // Languages are counted from 0 in the order of the file's sections: 0 is 1033, 1 is 1046, 2 is
    // 3082.
    QTest::newRow("index 1") << QByteArray("[1033]\nsdxOK=OK\n[1046]\nsdxOK=Confirmar\n[3082]\n")
                             << true << QStringLiteral("1046");
    // With one section the only index is 0, so the wanted 1 is brought down to it and the same
    // language 1046 results.
    QTest::newRow("single language clamped")
        << QByteArray("[1046]\nsdxOK=Confirmar\n") << true << QStringLiteral("1046");
}

void TestLifecycle::translationFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, active);
    QFETCH(QString, language);
    QTemporaryDir hostDir;
    // The file object lives only in this block; its destructor closes the file, so the content is
    // on disk before DataModuleCreate reads it.
    if (!content.isNull()) {
        QFile file(hostDir.filePath(QStringLiteral("traducaodevexpress.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    DataModule_Library->DataModuleCreate(hostDir.path());
    QCOMPARE(DataModule_Library->cxLocalizer->isActive(), active);
    QCOMPARE(DataModule_Library->cxLocalizer->language(), language);
    // "OK" is the text to use when the file has none, so "Confirmar" can only have come from the
    // file.
    if (active)
        QCOMPARE(
            DataModule_Library->cxLocalizer->text(QStringLiteral("sdxOK"), QStringLiteral("OK")),
            QStringLiteral("Confirmar"));
}

void TestLifecycle::settingsFileOnlyForItsOwner_data()
{
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("owner only") << int(QFileDevice::ReadOwner | QFileDevice::WriteOwner) << true;
    QTest::newRow("group may read")
        << int(QFileDevice::ReadOwner | QFileDevice::ReadGroup) << false;
    QTest::newRow("anyone may read")
        << int(QFileDevice::ReadOwner | QFileDevice::ReadOther) << false;
    // Write permission counts as well: others could not read the password here, but they could
    // change where the login goes.
    QTest::newRow("others may change")
        << int(QFileDevice::ReadOwner | QFileDevice::WriteOther) << false;
}

void TestLifecycle::settingsFileOnlyForItsOwner()
{
    QFETCH(int, permissions);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("modulo.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[login]\nserver=sqlite:/srv/kavlo\nuser=maria\npassword=Segredo1\n"
               "role_password=ROLE2026\n");
    file.close();
    // Set explicitly, because the permissions of a new file otherwise depend on the process's
    // defaults.
    QVERIFY(file.setPermissions(QFileDevice::Permissions(permissions)));
    try {
        const module::InstallationSettings settings = module::InstallationSettings::fromFile(path);
        // Reached only if the file was read without an exception, so for a row that should be
        // refused this is the failure.
        QVERIFY(accepted);
        QCOMPARE(settings.serverName, QStringLiteral("sqlite:/srv/kavlo"));
        QCOMPARE(settings.userName, QStringLiteral("maria"));
        QCOMPARE(settings.password, QStringLiteral("Segredo1"));
        QCOMPARE(settings.rolePassword, QStringLiteral("ROLE2026"));
    } catch (const std::runtime_error &e) {
        const QString message = QString::fromUtf8(e.what());
        QVERIFY2(!accepted, qPrintable(message));
        QVERIFY(message.contains(QDir::toNativeSeparators(path)));
        // The message names the file so that its permissions can be corrected, but must not quote
        // what is in it.
        QVERIFY(!message.contains(QStringLiteral("Segredo1")));
    }
}

QObject *newLifecycleTest()
{
    return new TestLifecycle;
}

#include "tst_lifecycle.moc"
