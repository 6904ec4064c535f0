/*
 * Keeps the text itself as the box's only value: date() parses it afresh on each call, and the
 * popup writes back through setDate(). Every text change passes through one lambda, which colours
 * the box and emits dateChanged when the parsed date differs from m_lastReported. problem() is the
 * single judge of bad text, and its answer drives the colour, the tooltip and the refusal to let
 * the focus go.
 */
#include "platform/ui/dateedit.h"

#include "platform/db/formatsettings.h"
#include "platform/i18n/localizer.h"
#include "platform/ui/standardglyph.h"

#include <QAction>
#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace kavlo::ui {

namespace {

QString localized(const char *id, const QString &builtIn)
{
    const i18n::Localizer *localizer = i18n::Localizer::main();
    return localizer ? localizer->text(QString::fromLatin1(id), builtIn) : builtIn;
}

} // namespace

DateEdit::DateEdit(QWidget *parent) : QLineEdit(parent)
{
    // The mask keeps its slashes in text() and drops the blanks, so an empty box reads "//" and
    // isBlank() has to look for digits. Each 9 demands a digit, so hasAcceptableInput() is true
    // only once all eight are typed.
    setInputMask(QStringLiteral("99/99/9999;_"));
    QAction *calendar = addAction(kavlo::ui::standardGlyph(this, QStyle::SP_ArrowDown),
                                  QLineEdit::TrailingPosition);
    calendar->setObjectName(QStringLiteral("DateEditCalendar"));
    connect(calendar, &QAction::triggered, this, &DateEdit::showPopup);
    // Texts that do not parse all count as NullDate, so going from one to another recolours the
    // box but reports no change.
    connect(this, &QLineEdit::textChanged, this, [this] {
        markProblem();
        const db::DayDateTime now = date();
        if (now == m_lastReported)
            return;
        // Stored before the signal, so a slot that changes the box again is compared with the date
        // just reported.
        m_lastReported = now;
        Q_EMIT dateChanged(now);
    });
}

db::DayDateTime DateEdit::date() const
{
    const std::optional<db::DayDateTime> parsed = db::FormatSettings::module().textToDate(text());
    return parsed ? *parsed : db::DayDateTime(NullDate);
}

void DateEdit::setDate(db::DayDateTime date)
{
    if (date.isNull()) {
        clearDate();
        return;
    }
    // Two-digit day and month and a four-digit year fill the mask exactly. setText() runs the same
    // lambda as typing, so a date set by code is reported too.
    setText(date.date().toString(QStringLiteral("dd/MM/yyyy")));
}

void DateEdit::clearDate()
{
    clear();
}

bool DateEdit::isBlank() const
{
    return !text().contains(QRegularExpression(QStringLiteral("[0-9]")));
}

QString DateEdit::problem() const
{
    if (isBlank())
        return {};
    // A real day, but one the suite cannot hold: before 31/12/1899 or after 9999.
    if (const auto day = db::FormatSettings::module().textToDate(text()))
        return day->suiteDaysProblem();
    // With all eight digits in place the day itself must be wrong: 31/02/2024 ends here, while
    // 31/0_/____ is reported as unfinished below. displayText() keeps the underscores, so the user
    // sees what is missing.
    if (hasAcceptableInput())
        return localized("kavloDateNotInCalendar", QStringLiteral("ATENÇÃO: A data %1 não existe."))
            .arg(displayText());
    return localized("kavloDateUnfinished", QStringLiteral("ATENÇÃO: A data %1 está incompleta."))
        .arg(displayText());
}

void DateEdit::markProblem()
{
    const QString why = problem();
    // A light red box says the text is no date while it is typed, before any run refuses it.
    QPalette colours = palette();
    // The normal colour is taken from a fresh palette, because the box's own may still hold the
    // red of the previous text.
    colours.setColor(QPalette::Base,
                     why.isEmpty() ? QPalette().color(QPalette::Base) : QColor(0xff, 0xd6, 0xd6));
    setPalette(colours);
    setToolTip(why);
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Only a move made by the user counts. Focus lost to another window, to a menu or to a
    // setFocus() with another reason is let go without a message.
    const bool userLeft = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                          reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
    const QString why = problem();
    // An open calendar popup has taken the focus to help with the entry, so that is not leaving.
    if (!userLeft || why.isEmpty() || (m_popup && m_popup->isVisible()))
        return;
    // The focus is being handed over right now: take it back once that is done.
    QTimer::singleShot(0, this, [this, why] {
        // By now the window may be hidden or another one active, and pulling the focus back would
        // disturb the user there.
        if (!isVisible() || !window()->isActiveWindow())
            return;
        // The control losing the focus here sees OtherFocusReason, which is not in the userLeft
        // list. Two boxes with bad text therefore do not keep taking the focus from each other.
        setFocus(Qt::OtherFocusReason);
        QToolTip::showText(mapToGlobal(QPoint(0, height())), why, this);
        Q_EMIT entryRefused(why);
    });
}

void DateEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    menu->setObjectName(QStringLiteral("DateEditMenu"));
    // popup() returns at once, so the menu has to delete itself when it closes. The extra actions
    // are only lent to it and stay with their owner.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (m_extraMenu) {
        // The owner's entries appear in place, not behind one more level of menu.
        Q_EMIT extraMenuOpening();
        menu->addSeparator();
        // Read after extraMenuOpening, so entries refilled by a slot of that signal are the ones
        // shown.
        const QList<QAction *> extra = m_extraMenu->actions();
        for (QAction *action : extra)
            menu->addAction(action);
    }
    menu->popup(event->globalPos());
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier) {
        showPopup();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateEdit::buildPopup()
{
    m_popup = new QWidget(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("DateEditPopup"));
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setGridVisible(true);
    m_today = new QPushButton(m_popup);
    m_today->setObjectName(QStringLiteral("Today"));
    m_clear = new QPushButton(m_popup);
    m_clear->setObjectName(QStringLiteral("Clear"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_today);
    buttons->addStretch();
    buttons->addWidget(m_clear);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_calendar);
    layout->addLayout(buttons);
    // A double click can deliver both signals; picking the same day twice changes no text and
    // reports nothing more.
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateEdit::pick);
    connect(m_calendar, &QCalendarWidget::activated, this, &DateEdit::pick);
    connect(m_today, &QPushButton::clicked, this, [this] { pick(QDate::currentDate()); });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        clearDate();
        m_popup->hide();
    });
}

void DateEdit::showPopup()
{
    if (!m_popup)
        buildPopup();
    // Set at each opening rather than in buildPopup(), so a language change shows up next time.
    // The size is adjusted afterwards because the captions decide the button widths.
    m_today->setText(localized("cxSDatePopupToday", QStringLiteral("Hoje")));
    m_clear->setText(localized("cxSDatePopupClear", QStringLiteral("Limpar")));
    m_calendar->setSelectedDate(hasDate() ? date().date() : QDate::currentDate());
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus();
}

void DateEdit::pick(QDate date)
{
    setDate(db::DayDateTime::fromDate(date));
    if (m_popup)
        m_popup->hide();
    setFocus();
}

} // namespace kavlo::ui
