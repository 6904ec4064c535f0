#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace kavlo::ui {

// Enter moves to the next field like Tab on one window, seen before the focused control:
// in a grid it selects the next column (wrapping to the first) and still reaches the grid,
// in a multi-line text box it stays a new line.
class EnterAsTabFilter : public QObject
{
    Q_OBJECT

public:
    // The filter lives as long as the window.
    static EnterAsTabFilter *install(QWidget *window);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EnterAsTabFilter(QWidget *window);

    QPointer<QWidget> m_window;
};

// Focuses the next control of the window in tab order; false when there is none.
bool focusNextField(QWidget *window);

} // namespace kavlo::ui
