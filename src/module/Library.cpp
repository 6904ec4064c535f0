/*
 * Runs the module's life cycle inside a host's Qt application: start-up, taking over the host's
 * database connection and session, showing the report screen, exporting without a window, and
 * tear-down. StartUp() creates the application object, search dialog, error form and data module,
 * which the other functions share through globals until LibExit() clears and frees them. The entry
 * points that need the module start it themselves, but only DBSync() adopts the host's connection,
 * so it has to run before a report that should use that connection.
 */
#include "module/Library.h"

#include "errors/U_Erro.h"
#include "module/InstallationSettings.h"
#include "module/ModuleParts.h"
#include "module/U_Datamodule_Library.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/formatsettings.h"
#include "platform/db/query.h"
#include "platform/db/statementcatalogue.h"
#include "platform/db/unicodecase.h"
#include "platform/i18n/languagedispatcher.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/messagepresenter.h"
#include "platform/ui/moduleapplication.h"
#include "routines/RotinasBanco.h"
#include "suite/sqlite/suiteconnections.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFont>
#include <QScopeGuard>

#include <stdexcept>

namespace kavlo::module {

QWidget *F_PesquisaGlobal5 = nullptr;
TF_Erro *F_Erro = nullptr;
TDataModule_Library *DataModule_Library = nullptr;
// A QPointer because the screen can go away by itself: a modeless one is deleted on close and a
// modal one when MostraTela() returns, and this then reads as null.
QPointer<QWidget> F_RBalancoPatrimonialFinanceiro;

namespace {

using ui::ModuleApplication;
// Doubles as the started flag: isStarted() only tests whether it is set.
ModuleApplication *g_application = nullptr;

[[noreturn]] void fail(const QString &message)
{
    throw db::DatabaseError(message);
}

void ensureStarted()
{
    if (!isStarted())
        StartUp();
}

// Runs a screen that is not a dialog until it is closed.
void runModal(QWidget *tela)
{
    if (auto *dialog = qobject_cast<QDialog *>(tela)) {
        dialog->exec();
        return;
    }
    // The screen may be destroyed while the loop below runs; the guard then turns null and the
    // clean-up after the loop skips it.
    QPointer<QWidget> guard(tela);
    QEventLoop loop;
    // Without this, a screen deleted without a hide or close event would leave the loop running
    // for good.
    QObject::connect(tela, &QObject::destroyed, &loop, &QEventLoop::quit);
    struct CloseWatch : QObject
    {
        QEventLoop *loop;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Hide is watched as well as Close, so a screen that merely hides itself also ends the
            // modal run.
            if (event->type() == QEvent::Hide || event->type() == QEvent::Close)
                loop->quit();
            // Returning false passes the event on, so the screen still handles its own closing.
            return false;
        }
    } watch;
    watch.loop = &loop;
    tela->installEventFilter(&watch);
    tela->setWindowModality(Qt::ApplicationModal);
    tela->show();
    loop.exec();
    if (guard)
        guard->removeEventFilter(&watch);
}

} // namespace

namespace controls {

void initialize()
{
    // The screens were drawn with a font Linux does not have.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

void finalize()
{
    QFont::removeSubstitutions(QStringLiteral("MS Sans Serif"));
}

} // namespace controls

bool isStarted()
{
    return g_application != nullptr;
}

void StartUp()
{
    if (isStarted())
        return;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw Error(QStringLiteral(
            "O módulo precisa da QApplication do aplicativo: crie-a antes de chamar o módulo."));
    controls::initialize();
    // The embedded suite database has no routines of its own: the module's own connections get
    // them as the host's do.
    suite::installSqliteRoutines();
    db::installUnicodeCase();
    g_application = new ModuleApplication();
    try {
        // A std::function left empty tests false: the module then starts without a search dialog
        // and F_PesquisaGlobal5 stays null.
        if (moduleParts().createSearchDialog) {
            QWidget *dialog = moduleParts().createSearchDialog(g_application->window());
            g_application->adopt(dialog);
            dialog->hide();
            F_PesquisaGlobal5 = dialog;
        }
        F_Erro = g_application->createForm<TF_Erro>();
        F_Erro->hide();
        DataModule_Library = new TDataModule_Library(InstallationSettings::load(), g_application);
        // A translation file that cannot be read is reported; the module still starts.
        ui::runGuarded(DataModule_Library, [] {
            DataModule_Library->DataModuleCreate(QCoreApplication::applicationDirPath());
        });
    } catch (...) {
        // g_application is already set here, so LibExit() does not return early and frees whatever
        // was created before the failure; deleting the pointers that are still null does nothing.
        // The module then counts as not started, and a later StartUp() begins afresh.
        LibExit();
        throw;
    }
    db::FormatSettings::module().setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
}

// Turns each row into a name=value line and joins the lines with CR LF, the text DBSync() passes
// to setParamsText(). It runs on Database1, so a connection must have been adopted or be available
// first.
QString LeParametrosSessao()
{
    db::Query query(DataModule_Library->Database1);
    query.setStatement(db::statements::SessionRead);
    query.open();
    QStringList linhas;
    for (; !query.eof(); query.next()) {
        QString nome = query.field(QStringLiteral("name")).asString();
        // The marker is cut out wherever it stands in the name: "*BDE*LANGUAGE" becomes
        // "LANGUAGE".
        nome.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        const QString valor = query.field(QStringLiteral("c_value")).asString();
        // A line break would turn the rest of the value into a parameter of its own.
        if (nome.contains(QLatin1Char('\n')) || nome.contains(QLatin1Char('\r')) ||
            valor.contains(QLatin1Char('\n')) || valor.contains(QLatin1Char('\r')))
            fail(QStringLiteral("O parâmetro de sessão \"%1\" contém uma quebra de linha; "
                                "nenhum parâmetro foi lido.")
                     .arg(nome.section(QLatin1Char('\n'), 0, 0).trimmed()));
        linhas << nome + QLatin1Char('=') + valor;
    }
    // Reached only when every row passed the line-break check, so a refused parameter leaves the
    // host's rows undeleted.
    query.setStatement(db::statements::SessionDelete);
    query.execSql();
    return linhas.join(QStringLiteral("\r\n"));
}

void DBSync(const char *hostConnection)
{
    ensureStarted();
    g_application->window();
    // The handler looks at F_Erro each time it is called, not once here; after LibExit() has
    // cleared it, errors are rethrown instead of shown.
    g_application->setExceptionHandler([](QObject *sender, std::exception_ptr error) {
        if (!F_Erro)
            std::rethrow_exception(error);
        F_Erro->Translate(sender, std::move(error));
    });
    db::Database *database = DataModule_Library->Database1;
    // Ends whatever connection the module had before the host's handle is adopted.
    database->close();
    const QString handle = hostConnection ? QString::fromUtf8(hostConnection) : QString();
    if (handle.isEmpty())
        fail(QStringLiteral("O aplicativo não informou sua conexão com o banco de dados."));
    // The parameters are stored in the host's database, so its connection is adopted once just to
    // read them. They are then set with the handle released, and the second adoption takes place
    // with the new parameters in force.
    database->adoptHandle(handle);
    const QString params = LeParametrosSessao();
    database->releaseHandle();
    database->setParamsText(params);
    database->adoptHandle(handle);
    bool ok = false;
    // Text that is not an integer, an empty one included, leaves ok false and selects Portuguese.
    int language = database->param(QStringLiteral("LANGUAGE")).toInt(&ok);
    if (!ok)
        language = i18n::LanguageDispatcher::Portuguese;
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(language);
}

// Nothing is read here: each clock is read when MostraTela() calls its function, so the two
// readings are taken right after each other.
Clocks Clocks::system()
{
    return {[] { return DataHoraServidor(); },
            [] { return db::DayDateTime::fromDateTime(QDateTime::currentDateTime()); }};
}

// Both tests are strict, so exactly 0.125 day apart still passes. With the server at 45000.50, a
// local 45000.30 diverges because 45000.375 is greater, while 45000.40 lies between 45000.375 and
// 45000.625 and does not.
bool relogiosDivergem(db::DayDateTime servidor, db::DayDateTime local)
{
    return servidor.days() - 0.125 > local.days() || servidor.days() + 0.125 < local.days();
}

void MostraTela(QWidget *tela, bool modal, const Clocks &clocks)
{
    // The modeless path returns before the clocks are read, so the clock check applies to modal
    // screens only.
    if (!modal) {
        // Closing frees it; nothing else watches it.
        tela->setAttribute(Qt::WA_DeleteOnClose, true);
        tela->show();
        tela->raise();
        tela->activateWindow();
        return;
    }
    QPointer<QWidget> guard(tela);
    // A modal screen belongs to this function: it is deleted on every way out, the clock refusal
    // and exceptions included. Going through the QPointer avoids a second delete if the screen was
    // already destroyed.
    const auto freeScreen = qScopeGuard([&guard] { delete guard.data(); });
    const db::DayDateTime servidor = clocks.server();
    const db::DayDateTime local = clocks.local();
    if (relogiosDivergem(servidor, local)) {
        ui::showWarning(
            nullptr,
            QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    runModal(tela);
}

void Ex_F_RBalancoPatrimonialFinanceiro(bool modal)
{
    // Has to come before the factory call, which needs the application window and hands the search
    // dialog made at start-up to the screen.
    ensureStarted();
    const ModuleParts::Factory &factory = moduleParts().createReportScreen;
    if (!factory)
        fail(QStringLiteral("A tela do relatório não está disponível neste módulo."));
    QWidget *tela = factory(g_application->window());
    g_application->adopt(tela);
    // Set before the screen is shown, because a modal MostraTela() returns only after the screen
    // has been deleted.
    F_RBalancoPatrimonialFinanceiro = tela;
    MostraTela(tela, modal);
}

void Ex_Export_RBalancoPatrimonialFinanceiro(const balance_sheet::BalanceSheetFilesRequest &request)
{
    ensureStarted();
    // The core's run, as the screen's; no window is made for it.
    balance_sheet::writeBalanceSheetFiles(DataModule_Library->Database1, request);
}

void LibExit()
{
    if (!g_application)
        return;
    {
        // Each global is cleared before its object is deleted, so code that runs during the
        // destruction finds null and not a half-destroyed object.
        QWidget *object = F_PesquisaGlobal5;
        F_PesquisaGlobal5 = nullptr;
        delete object;
    }
    {
        TF_Erro *object = F_Erro;
        F_Erro = nullptr;
        delete object;
    }
    {
        // The data module is also a child of the application object; deleting it first closes or
        // releases the database while that object still exists.
        TDataModule_Library *object = DataModule_Library;
        DataModule_Library = nullptr;
        delete object;
    }
    F_RBalancoPatrimonialFinanceiro = nullptr;
    // Screens still open go with the application object: the library may be unloaded next.
    ModuleApplication *application = g_application;
    // Cleared before the delete, so isStarted() is already false while the remaining screens are
    // destroyed.
    g_application = nullptr;
    delete application;
    controls::finalize();
}

} // namespace kavlo::module
