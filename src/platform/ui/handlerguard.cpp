/*
 * Stops exceptions of event handlers before they reach Qt's event loop and turns them into a
 * message. runGuarded() offers them to the ModuleApplication's handler first; showPlain() is the
 * fallback, with widgetOf() finding the parent window and errorText() the words.
 */
#include "platform/ui/handlerguard.h"

#include "platform/ui/messagepresenter.h"
#include "platform/ui/moduleapplication.h"
#include "platform/ui/silentabort.h"

#include <QWidget>

namespace kavlo::ui {

QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

namespace {

// The sender need not be a widget: an action or timer is followed up through its parents. Null
// gives a box without a parent.
QWidget *widgetOf(QObject *sender)
{
    for (QObject *o = sender; o; o = o->parent()) {
        if (o->isWidgetType())
            return static_cast<QWidget *>(o)->window();
    }
    return nullptr;
}

void showPlain(QObject *sender, const std::exception_ptr &error) noexcept
{
    try {
        MessagePresenter::current().show(widgetOf(sender), MessagePresenter::Kind::Error,
                                         errorText(error));
    } catch (...) {
        // Nothing is left to tell the user with; Qt's event loop must go on regardless.
    }
}

} // namespace

void runGuarded(QObject *sender, const std::function<void()> &handler) noexcept
{
    try {
        handler();
    } catch (const SilentAbort &) {
    } catch (...) {
        // Captured as a pointer so that the handler can rethrow it and still catch by type.
        const std::exception_ptr error = std::current_exception();
        ModuleApplication *app = ModuleApplication::instance();
        if (!app || !app->hasExceptionHandler()) {
            showPlain(sender, error);
            return;
        }
        try {
            app->handleException(sender, error);
        } catch (const SilentAbort &) {
        } catch (...) {
            // This is the error the handler itself threw, not the one it was given.
            showPlain(sender, std::current_exception());
        }
    }
}

} // namespace kavlo::ui
