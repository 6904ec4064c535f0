#include "platform/ui/busyrun.h"

#include "platform/db/statementcanceller.h"
#include "platform/db/statementthread.h"
#include "platform/i18n/languagedispatcher.h"
#include "platform/ui/focusreturn.h"
#include "platform/ui/silentabort.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

namespace kavlo::ui {

namespace {

struct BusyTexts
{
    const char *title;
    const char *label;
    const char *cancel;
};

BusyTexts busyTexts()
{
    const i18n::LanguageDispatcher *dispatcher = i18n::LanguageDispatcher::main();
    switch (dispatcher ? dispatcher->activeLanguage() : 1) {
    case i18n::LanguageDispatcher::Spanish:
        return {"Espere", "Consultando la base de datos…", "Cancelar"};
    case i18n::LanguageDispatcher::English:
        return {"Please wait", "Querying the database…", "Cancel"};
    default:
        return {"Aguarde", "Consultando o banco de dados…", "Cancelar"};
    }
}

QDialog *busyWindow(QWidget *parent)
{
    const BusyTexts texts = busyTexts();
    auto *window = new QDialog(parent ? parent->window() : nullptr);
    window->setObjectName(QLatin1String(BusyWindowName));
    window->setWindowTitle(QString::fromUtf8(texts.title));
    window->setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(QString::fromUtf8(texts.label), window));
    auto *bar = new QProgressBar(window);
    bar->setRange(0, 0); // no end known
    layout->addWidget(bar);
    auto *cancel = new QPushButton(QString::fromUtf8(texts.cancel), window);
    cancel->setObjectName(QStringLiteral("Cancelar"));
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    // Escape and the title bar's close button reject, as the button does.
    QObject::connect(cancel, &QPushButton::clicked, window, &QDialog::reject);
    window->setFixedSize(window->sizeHint().expandedTo(QSize(320, 0)));
    return window;
}

} // namespace

void runBusy(QWidget *parent, db::Database *database, const std::function<void()> &work,
             const std::function<void()> &meanwhile)
{
    if (!database) {
        if (meanwhile)
            meanwhile();
        return work();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const FocusReturn back;

    db::StatementCanceller canceller(*database);
    db::StatementThread thread(*database, work);
    QEventLoop loop;
    bool done = false;
    QObject::connect(&thread, &db::StatementThread::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer patience;
    patience.setSingleShot(true);
    QObject::connect(&patience, &QTimer::timeout, &loop, &QEventLoop::quit);
    thread.start();
    patience.start(1000);
    // A failure here waits for the work (the thread's destructor) and then goes up as it came.
    if (meanwhile)
        meanwhile();
    // Until the progress window shows, the user's input waits: nothing may start another
    // statement on the connection the work holds.
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    bool cancelled = false;
    if (!done) {
        QDialog *window = busyWindow(parent);
        const auto dispose = qScopeGuard([window] { delete window; });
        // A cancel between two statements of the work reaches no statement: it is repeated
        // until the work ends.
        QTimer again;
        again.setInterval(100);
        QObject::connect(&again, &QTimer::timeout, [&canceller] { canceller.cancel(); });
        QObject::connect(window, &QDialog::rejected, &loop, [&] {
            cancelled = true;
            window->setEnabled(false);
            canceller.cancel();
            again.start();
        });
        QApplication::changeOverrideCursor(Qt::BusyCursor);
        window->show();
        window->activateWindow(); // no window manager may do it
        loop.exec();
        window->hide();
    }
    if (cancelled)
        throw SilentAbort();
    thread.rethrow();
}

} // namespace kavlo::ui
