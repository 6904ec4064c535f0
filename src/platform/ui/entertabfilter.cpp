/*
 * Turns Enter into a move to the next field for one window, by watching the key presses of the
 * whole application. eventFilter() sorts the cases: a multi-line text box keeps its key, a grid is
 * moved by nextColumn() and still receives it, and any other control hands over to
 * focusNextField().
 */
#include "platform/ui/entertabfilter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace kavlo::ui {

namespace {

bool isMultiLine(QWidget *widget)
{
    return qobject_cast<QPlainTextEdit *>(widget) || qobject_cast<QTextEdit *>(widget);
}

void nextColumn(QAbstractItemView *grid)
{
    const QAbstractItemModel *model = grid->model();
    if (!model || model->columnCount() == 0)
        return;
    QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    if (model->rowCount() == 0)
        return;
    // In a grid of 4 columns, column 3 gives (3 + 1) % 4 = 0, in the same row. Without a current
    // cell the first cell is chosen.
    const int column = current.isValid() ? (current.column() + 1) % model->columnCount() : 0;
    grid->setCurrentIndex(model->index(row, column));
}

} // namespace

EnterAsTabFilter *EnterAsTabFilter::install(QWidget *window)
{
    auto *filter = new EnterAsTabFilter(window);
    // A filter on the application also covers controls added to the window later.
    qApp->installEventFilter(filter);
    return filter;
}

EnterAsTabFilter::EnterAsTabFilter(QWidget *window) : QObject(window), m_window(window) {}

bool EnterAsTabFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_window)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    QWidget *focus = QApplication::focusWidget();
    // Only the first delivery to our window's focused control; propagation to parents is not
    // a second key press.
    if (!focus || watched != focus || focus->window() != m_window)
        return false;
    if (isMultiLine(focus))
        return false;
    // The focus may be on a child of the grid, such as a cell editor, so the parents are searched
    // as well.
    for (QWidget *w = focus; w && w != m_window; w = w->parentWidget()) {
        if (auto *grid = qobject_cast<QAbstractItemView *>(w)) {
            nextColumn(grid);
            return false;
        }
    }
    focusNextField(m_window);
    // Consumed even if no other field could take the focus.
    return true;
}

bool focusNextField(QWidget *window)
{
    QWidget *focus = window->focusWidget();
    QWidget *start = focus ? focus : window;
    // The focus chain is a ring, so coming back to the start means no candidate was left.
    for (QWidget *w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (w->window() != window || w == window)
            continue;
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(window))
            continue;
        // A control with a proxy would only pass the focus on.
        if (w->focusProxy())
            continue;
        // The tab reason makes a control such as DateEdit treat this as the user leaving.
        w->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

} // namespace kavlo::ui
