#pragma once

#include <QList>
#include <QObject>

class QAction;
class QComboBox;
class QWidget;

namespace kavlo::ui {

// While a drop-down list is open, Enter and Escape are the list's: they choose an entry or
// close the list, and must not reach the window's own shortcuts (confirm, cancel, close).
// Keeps `windowKeys` disabled for as long as the list of `box` is open.
class OpenListKeys : public QObject
{
public:
    OpenListKeys(QComboBox *box, QList<QAction *> windowKeys);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setKeysEnabled(bool enabled);

    QWidget *m_list;
    QList<QAction *> m_windowKeys;
};

} // namespace kavlo::ui
