#pragma once

#include "platform/ui/messagepresenter.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kavlo::test {

// Takes the place of the message boxes while it lives and records what they would have said.
class RecordingPresenter : public ui::MessagePresenter
{
public:
    struct Message
    {
        Kind kind;
        QString text;
    };

    RecordingPresenter() { install(this); }
    ~RecordingPresenter() override { install(nullptr); }

    void show(QWidget *, Kind kind, const QString &text) override { messages.append({kind, text}); }

    QStringList texts() const
    {
        QStringList all;
        for (const Message &m : messages)
            all << m.text;
        return all;
    }

    QList<Message> messages;
};

// Runs `action` on the next modal window that shows up (checked every few milliseconds, for at
// most `timeoutMs`). The action usually reads the window and closes it.
inline void onNextModal(std::function<void(QWidget *)> action, int timeoutMs = 10000)
{
    auto *timer = new QTimer(qApp);
    auto remaining = std::make_shared<int>(timeoutMs / 10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, remaining, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
            return;
        }
        if (--*remaining <= 0) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

} // namespace kavlo::test
