#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>

namespace kavlo::ui {

// The module's own application object inside the host's process. It owns the module-wide
// objects (as children) and every screen the module creates (as child windows of its hidden
// application window), and holds the module's exception handler. The host owns the one
// QApplication; this never creates another.
class ModuleApplication : public QObject
{
    Q_OBJECT

public:
    using ExceptionHandler = std::function<void(QObject *sender, std::exception_ptr error)>;

    explicit ModuleApplication(QObject *parent = nullptr);
    ~ModuleApplication() override;

    static ModuleApplication *instance();

    bool hasWindow() const { return !m_window.isNull(); }
    // The hidden application window, created on first use; screens are its child windows.
    // Throws when the host has no QApplication yet.
    QWidget *window();

    // Creates a screen owned by the application object. Closing it never ends the host's
    // event loop.
    template <class T, class... Args> T *createForm(Args &&...args)
    {
        auto *form = new T(window(), std::forward<Args>(args)...);
        adopt(form);
        return form;
    }
    // Makes an existing top-level widget a screen owned by the application object.
    void adopt(QWidget *screen);
    // Screens still alive, in creation order.
    QList<QWidget *> screens() const;

    void setExceptionHandler(ExceptionHandler handler) { m_handler = std::move(handler); }
    bool hasExceptionHandler() const { return bool(m_handler); }
    // Passes an exception of an event handler to the installed handler.
    void handleException(QObject *sender, std::exception_ptr error);

private:
    QPointer<QWidget> m_window;
    QList<QPointer<QWidget>> m_screens;
    ExceptionHandler m_handler;
};

} // namespace kavlo::ui
