#pragma once

#include "platform/ui/busyrun.h"
#include "platform/ui/messagepresenter.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kavlo::test {

// Clicks the first of `rows` in a grid, then the others holding `modifier`, as a user picks
// rows with Ctrl or Shift.
inline void clickRows(QTableView *grid, const QList<int> &rows, Qt::KeyboardModifiers modifier)
{
    const auto at = [grid](int row) {
        return grid->visualRect(grid->model()->index(row, 0)).center();
    };
    for (qsizetype i = 0; i < rows.size(); ++i)
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : modifier,
                          at(rows.at(i)));
}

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

// Saves a picture of a window in the folder KAVLO_SCREENSHOT_DIR names, when it names one.
inline void saveScreenshot(QWidget *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("KAVLO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        window->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// A key as the window system delivers it: to an open drop-down list or menu first, else to the
// active window, through the shortcuts on its way.
inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *popup = QApplication::activePopupWidget();
    QWidget *target = popup ? popup : QApplication::activeWindow();
    QVERIFY(target && target->windowHandle());
    QTest::keyClick(target->windowHandle(), key, modifiers);
}

// Runs `action` on the next modal window once it is the active window (keys reach it then),
// waiting at most `timeoutMs`. The action usually reads the window and closes it; whatever it
// leaves open is closed afterwards, so a check that fails inside the action (and returns early)
// fails the test instead of leaving its modal loop running for ever. A modal window that never
// becomes active is closed untouched and fails the test.
inline void onNextModal(std::function<void(QWidget *)> action, int timeoutMs = 10000)
{
    auto *timer = new QTimer(qApp);
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, deadline, action] {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        // A slow run's progress window comes and goes by itself, before the window awaited.
        if (modal && modal->objectName() == QLatin1String(ui::BusyWindowName))
            modal = nullptr;
        const bool ready = modal && modal->isVisible() && modal->isActiveWindow();
        if (!ready && !deadline.hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        if (!modal)
            return; // nothing showed: the test's own checks say whether something should have
        if (ready)
            action(modal);
        else
            QTest::qFail("the modal window never became active", __FILE__, __LINE__);
        if (modal && modal->isVisible()) {
            if (auto *dialog = qobject_cast<QDialog *>(modal.data()))
                dialog->reject();
            else
                modal->close();
        }
    });
    timer->start(10);
}

} // namespace kavlo::test
