#pragma once

#include "platform/db/daydatetime.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>

class QCalendarWidget;
class QPushButton;

namespace kavlo::ui {

// A date box: "dd/mm/yyyy" typed through a mask, or picked in a calendar popup. An empty or
// unfinished entry is no date, which date() reports as NullDate.
class DateEdit : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr double NullDate = -700000.0;

    explicit DateEdit(QWidget *parent = nullptr);

    db::DayDateTime date() const;
    void setDate(db::DayDateTime date); // a value of 0 or less empties the box
    bool hasDate() const { return !date().isNull(); }
    void clearDate();

    // Nothing typed at all: the only entry that may be reported as a missing date.
    bool isBlank() const;
    // Why the typed text is no date (unfinished, a day the calendar does not have, or one the
    // suite cannot hold: before 31/12/1899); empty when the box is blank or holds a real date.
    QString problem() const;

    // The calendar popup, created on first use; its buttons follow the localizer.
    void showPopup();
    QWidget *popup() const { return m_popup; }

    // Entries of the owner's, shown after the box's standard ones in its context menu; the
    // owner keeps `menu` and may refill it on extraMenuOpening.
    void setExtraMenu(QMenu *menu) { m_extraMenu = menu; }

Q_SIGNALS:
    void dateChanged(kavlo::db::DayDateTime date);
    // The user tried to leave the box with text that is no date; the box kept the focus.
    void entryRefused(const QString &problem);
    // The context menu is about to show the extra menu's entries.
    void extraMenuOpening();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void buildPopup();
    void pick(QDate date);
    void markProblem();

    QPointer<QWidget> m_popup;
    QCalendarWidget *m_calendar = nullptr;
    QPushButton *m_today = nullptr;
    QPushButton *m_clear = nullptr;
    QPointer<QMenu> m_extraMenu;
    db::DayDateTime m_lastReported{NullDate};
};

} // namespace kavlo::ui
