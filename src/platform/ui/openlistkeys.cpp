#include "platform/ui/openlistkeys.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QEvent>

namespace kavlo::ui {

OpenListKeys::OpenListKeys(QComboBox *box, QList<QAction *> windowKeys)
    : QObject(box), m_list(box->view()->window()), m_windowKeys(std::move(windowKeys))
{
    m_list->installEventFilter(this);
}

bool OpenListKeys::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        setKeysEnabled(false);
    } else if (event->type() == QEvent::Hide) {
        // The list closes itself on the very key that the window's shortcuts look at next.
        QMetaObject::invokeMethod(
            this, [this] { setKeysEnabled(!m_list->isVisible()); }, Qt::QueuedConnection);
    }
    return false;
}

void OpenListKeys::setKeysEnabled(bool enabled)
{
    for (QAction *action : std::as_const(m_windowKeys))
        action->setEnabled(enabled);
}

} // namespace kavlo::ui
