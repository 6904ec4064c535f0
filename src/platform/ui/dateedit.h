#pragma once

#include "platform/db/daydatetime.h"

#include <QLineEdit>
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

    // The calendar popup, created on first use; its buttons follow the localizer.
    void showPopup();
    QWidget *popup() const { return m_popup; }

Q_SIGNALS:
    void dateChanged(kavlo::db::DayDateTime date);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildPopup();
    void pick(QDate date);

    QPointer<QWidget> m_popup;
    QCalendarWidget *m_calendar = nullptr;
    QPushButton *m_today = nullptr;
    QPushButton *m_clear = nullptr;
    db::DayDateTime m_lastReported{NullDate};
};

} // namespace kavlo::ui
