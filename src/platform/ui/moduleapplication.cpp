/*
 * Gives the module one hidden top-level window that owns its screens, plus a place for its
 * exception handler. createForm() and adopt() both lead to window(), which creates the owner on
 * demand, so deleting that window in the destructor takes the screens with it.
 */
#include "platform/ui/moduleapplication.h"

#include "platform/core/error.h"

#include <QApplication>

namespace kavlo::ui {

namespace {
ModuleApplication *g_instance = nullptr;
}

ModuleApplication::ModuleApplication(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("ModuleApplication"));
    g_instance = this;
}

ModuleApplication::~ModuleApplication()
{
    // A later instance may have taken over the pointer; it must not be cleared for that one.
    if (g_instance == this)
        g_instance = nullptr;
    m_handler = nullptr;
    // Screens go first, while the module-wide objects they may use still exist.
    delete m_window.data();
}

ModuleApplication *ModuleApplication::instance()
{
    return g_instance;
}

QWidget *ModuleApplication::window()
{
    if (!m_window) {
        // Qt ends the process when a widget is created without a QApplication; an exception can
        // still be reported.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            throw Error(QStringLiteral("O aplicativo ainda não criou sua QApplication: o módulo "
                                       "não pode abrir janelas."));
        m_window = new QWidget(nullptr, Qt::Window);
        m_window->setObjectName(QStringLiteral("ModuleApplicationWindow"));
        m_window->setAttribute(Qt::WA_QuitOnClose, false);
    }
    return m_window;
}

void ModuleApplication::adopt(QWidget *screen)
{
    QWidget *owner = window();
    // setParent() replaces the window flags, so they are passed along with Qt::Window. Without it
    // the screen would be embedded in the hidden owner and never appear.
    if (screen->parentWidget() != owner)
        screen->setParent(owner, screen->windowFlags() | Qt::Window);
    else if (!screen->isWindow())
        screen->setWindowFlags(screen->windowFlags() | Qt::Window);
    screen->setAttribute(Qt::WA_QuitOnClose, false);
    // Entries of deleted screens have become null and are dropped here.
    m_screens.removeAll(nullptr);
    m_screens.append(screen);
}

QList<QWidget *> ModuleApplication::screens() const
{
    QList<QWidget *> alive;
    for (const QPointer<QWidget> &screen : m_screens) {
        if (screen)
            alive << screen.data();
    }
    return alive;
}

void ModuleApplication::handleException(QObject *sender, std::exception_ptr error)
{
    // Without a handler the exception goes back to the caller.
    if (!m_handler)
        std::rethrow_exception(error);
    m_handler(sender, std::move(error));
}

} // namespace kavlo::ui
