#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>

namespace kavlo::db {

// A point in time as days since 1899-12-30, the fraction being the time of day.
// Values of 0 or less mean "no date", which is how date boxes report an empty entry.
class DayDateTime
{
public:
    constexpr DayDateTime() = default;
    constexpr explicit DayDateTime(double days) : m_days(days) {}

    static DayDateTime fromDateTime(const QDateTime &dateTime);
    static DayDateTime fromDate(QDate date);
    // Accepts "dd/mm/yyyy", optionally followed by " hh:mm" or " hh:mm:ss".
    static std::optional<DayDateTime> fromText(const QString &text);
    // Accepts "yyyy-mm-dd" and "yyyy-mm-dd hh:mm:ss[.zzz]" (also with a 'T').
    static std::optional<DayDateTime> fromIsoText(const QString &text);
    // A date as a database hands it over: QDate, QDateTime or ISO text (SQLite keeps dates as
    // text). Nothing for a value that is none of these.
    static std::optional<DayDateTime> fromValue(const QVariant &value);

    // The days the suite's dates hold: 31/12/1899 (day 1; the days before it are how date
    // boxes say "no date") to the end of 31/12/9999, the last day a four-digit year has.
    bool isWithinSuiteDays() const;
    // "ATENÇÃO: Data inválida: …" for a day outside them; empty within.
    QString suiteDaysProblem() const;

    constexpr double days() const { return m_days; }
    constexpr bool isNull() const { return m_days <= 0; }
    bool hasTime() const;

    // Invalid when null. In local time, a time that a clock change skips is invalid too; UTC
    // keeps the day and time exactly as they read.
    QDateTime toDateTime(Qt::TimeSpec clock = Qt::LocalTime) const;
    QDate date() const; // invalid when null

    // "dd/mm/yyyy", with " hh:mm:ss" after it when the time is not midnight; empty when null.
    QString toText() const;
    // "yyyy-mm-dd" at midnight, "yyyy-mm-dd hh:mm:ss" otherwise; empty when null.
    QString toIsoText() const;

    friend constexpr bool operator==(DayDateTime a, DayDateTime b) { return a.m_days == b.m_days; }
    friend constexpr auto operator<=>(DayDateTime a, DayDateTime b)
    {
        return a.m_days <=> b.m_days;
    }

private:
    qint64 wholeDays() const;
    qint64 msecsOfDay() const;
    // The calendar day and time of day, without going through local time (see daysOf).
    std::pair<QDate, QTime> dayAndTime() const;

    double m_days = 0;
};

} // namespace kavlo::db
