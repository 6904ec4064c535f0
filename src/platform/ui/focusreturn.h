#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace kavlo::ui {

// Held across a modal box or dialog: when it goes, the window the user was in is active again
// and the control that had the focus has it back. Without a window manager nobody else does
// this: the X focus falls to the root window when a modal window closes.
class FocusReturn
{
public:
    FocusReturn() : m_control(QApplication::focusWidget())
    {
        if (m_control)
            m_window = m_control->window();
    }
    FocusReturn(const FocusReturn &) = delete;
    FocusReturn &operator=(const FocusReturn &) = delete;
    ~FocusReturn()
    {
        if (!m_window || !m_window->isVisible())
            return;
        // A modal window still open above ours keeps the keyboard.
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != m_window && !m_window->isAncestorOf(modal))
            return;
        m_window->activateWindow();
        if (m_control && m_control->isVisible() && m_control->isEnabled())
            m_control->setFocus(Qt::ActiveWindowFocusReason);
    }

private:
    QPointer<QWidget> m_control;
    QPointer<QWidget> m_window;
};

} // namespace kavlo::ui
