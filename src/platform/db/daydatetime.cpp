/*
 * Converts calendar dates, typed text, ISO text and database values to a count of days held in a
 * double, and back. On the way in, a QDate and a QTime are checked and then joined by daysOf; on
 * the way out, dayAndTime splits the number again for the date, the QDateTime and both text forms,
 * each of which tests for null first. Text that cannot be read gives nullopt, whereas an invalid
 * QDate or QDateTime gives the null value 0. No conversion checks the suite's range; that is a
 * separate question to ask of the result.
 */
#include "platform/db/daydatetime.h"

#include <QVariant>

#include <cmath>

namespace kavlo::db {

namespace {

constexpr qint64 MsecsPerDay = 86'400'000;

// Day 0 of the count, so 31/12/1899 is 1 and 01/01/1900 is 2.
QDate epoch()
{
    return QDate(1899, 12, 30);
}

// Reads a date's fields by hand: a regular expression costs its compilation in every process
// that reads one date, and the command-line tools read three.
class DigitReader
{
public:
    explicit DigitReader(QStringView text) : m_text(text) {}

    // Whether any blank was skipped.
    bool skipBlanks()
    {
        const qsizetype from = m_at;
        while (m_at < m_text.size() && m_text[m_at].isSpace())
            ++m_at;
        return m_at > from;
    }
    // Whether only blanks are left; the position stays where it was when others are.
    bool blanksToEnd()
    {
        const qsizetype from = m_at;
        skipBlanks();
        if (m_at == m_text.size())
            return true;
        m_at = from;
        return false;
    }
    bool take(char16_t c)
    {
        if (m_at >= m_text.size() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }
    // A number of least..most ASCII digits, or -1.
    int number(int least, int most)
    {
        // Digits beyond `most` stay unread and trip the caller's next step: "123/" read with
        // number(1, 2) gives 12, and take('/') then meets the 3. Digits read before a failure are
        // not given back.
        int value = 0;
        int digits = 0;
        for (; digits < most && isDigit(); ++digits)
            value = value * 10 + (m_text[m_at++].unicode() - u'0');
        return digits >= least ? value : -1;
    }
    // The first `keep` digits of one or more, padded with zeros to `keep`, or -1.
    int fraction(int keep)
    {
        if (!isDigit())
            return -1;
        // "5" gives 500 and "1239" gives 123: surplus digits are cut, not rounded, so three kept
        // digits never reach 1000.
        int value = 0;
        for (int digits = 0; digits < keep; ++digits)
            value = value * 10 + (isDigit() ? m_text[m_at++].unicode() - u'0' : 0);
        while (isDigit())
            ++m_at;
        return value;
    }

private:
    bool isDigit() const
    {
        return m_at < m_text.size() && m_text[m_at] >= u'0' && m_text[m_at] <= u'9';
    }

    QStringView m_text;
    qsizetype m_at = 0;
};

// A calendar day and a time of day as they read, never through local time: a local midnight
// that a clock change skips would come back an hour later.
double daysOf(QDate date, QTime time)
{
    // Noon on 01/01/1900 gives 2.5. The time is added forward before day 0 as well: 29/12/1899
    // 06:00 is -1 + 0.25 = -0.75, which is why the way back uses floor and not truncation.
    const qint64 days = epoch().daysTo(date);
    const qint64 ms = time.msecsSinceStartOfDay();
    return double(days) + double(ms) / double(MsecsPerDay);
}

} // namespace

bool DayDateTime::isWithinSuiteDays() const
{
    // The bound is the midnight after the last day and is itself excluded, so any time on
    // 31/12/9999 still fits. A value such as 0.5 is not null, yet it falls short of day 1 and is
    // outside.
    static const double pastLastDay = double(epoch().daysTo(QDate(10000, 1, 1)));
    return m_days >= 1 && m_days < pastLastDay;
}

QString DayDateTime::suiteDaysProblem() const
{
    if (isWithinSuiteDays())
        return {};
    // The null value is outside the range too, so it yields a message naming 30/12/1899.
    const QDate day = epoch().addDays(qint64(std::floor(m_days)));
    return QStringLiteral("ATENÇÃO: Data inválida: %1 (use uma data de 31/12/1899 a 31/12/9999).")
        .arg(day.toString(QStringLiteral("dd/MM/yyyy")));
}

DayDateTime DayDateTime::fromDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return {};
    // The fields are taken as the QDateTime shows them in its own time zone, with no shift to
    // another.
    return DayDateTime(daysOf(dateTime.date(), dateTime.time()));
}

DayDateTime DayDateTime::fromDate(QDate date)
{
    if (!date.isValid())
        return {};
    return DayDateTime(double(epoch().daysTo(date)));
}

std::optional<DayDateTime> DayDateTime::fromText(const QString &text)
{
    DigitReader in(text);
    in.skipBlanks();
    const int day = in.number(1, 2);
    const int month = in.take(u'/') ? in.number(1, 2) : -1;
    const int year = in.take(u'/') ? in.number(4, 4) : -1;
    // Only the year is tested here: a missing day or month is still -1 and makes the QDate below
    // invalid.
    if (year < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    // blanksToEnd puts the position back when more text follows, so skipBlanks can then insist on
    // a blank between date and time. Trailing blanks alone leave the time at midnight.
    if (!in.blanksToEnd()) {
        if (!in.skipBlanks())
            return std::nullopt;
        const int hours = in.number(1, 2);
        const int minutes = in.take(u':') ? in.number(2, 2) : -1;
        // Seconds may be absent, but a second colon commits to them: "10:30" is accepted, "10:30:"
        // and "10:30:5" are not.
        const int seconds = in.take(u':') ? in.number(2, 2) : 0;
        if (minutes < 0 || seconds < 0 || !in.blanksToEnd())
            return std::nullopt;
        time = QTime(hours, minutes, seconds);
        if (!time.isValid())
            return std::nullopt;
    }
    return DayDateTime(daysOf(date, time));
}

std::optional<DayDateTime> DayDateTime::fromIsoText(const QString &text)
{
    DigitReader in(text);
    in.skipBlanks();
    const int year = in.number(4, 4);
    const int month = in.take(u'-') ? in.number(2, 2) : -1;
    const int day = in.take(u'-') ? in.number(2, 2) : -1;
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (!in.blanksToEnd()) {
        // Exactly one separator is taken, so a second blank before the hours makes their two-digit
        // read fail.
        if (!in.take(u' ') && !in.take(u'T'))
            return std::nullopt;
        const int hours = in.number(2, 2);
        const int minutes = in.take(u':') ? in.number(2, 2) : -1;
        int seconds = 0;
        int msecs = 0;
        if (in.take(u':')) {
            seconds = in.number(2, 2);
            if (in.take(u'.'))
                msecs = in.fraction(3);
        }
        // Anything left after the time, such as a zone suffix "Z", refuses the whole text instead
        // of being ignored.
        if (hours < 0 || minutes < 0 || seconds < 0 || msecs < 0 || !in.blanksToEnd())
            return std::nullopt;
        time = QTime(hours, minutes, seconds, msecs);
        if (!time.isValid())
            return std::nullopt;
    }
    return DayDateTime(daysOf(date, time));
}

qint64 DayDateTime::wholeDays() const
{
    return qint64(std::floor(m_days));
}

qint64 DayDateTime::msecsOfDay() const
{
    // Rounded to the millisecond: a double holds far more precision than any source of these
    // values.
    return std::llround((m_days - std::floor(m_days)) * double(MsecsPerDay));
}

bool DayDateTime::hasTime() const
{
    // Rounding can reach a full day: 2.999999999 lies under 0.1 ms before midnight and gives
    // 86,400,000, which counts as midnight here.
    const qint64 ms = msecsOfDay();
    return ms != 0 && ms != MsecsPerDay;
}

std::optional<DayDateTime> DayDateTime::fromValue(const QVariant &value)
{
    // A null variant of a date type gives a null DayDateTime, while an empty string gives nullopt.
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return fromDateTime(value.toDateTime());
    case QMetaType::QDate:
        return fromDate(value.toDate());
    case QMetaType::QString:
        return fromIsoText(value.toString());
    default:
        return std::nullopt;
    }
}

std::pair<QDate, QTime> DayDateTime::dayAndTime() const
{
    qint64 days = wholeDays();
    qint64 ms = msecsOfDay();
    // Carries a time rounded up to midnight into the next day: 2.999999999 becomes day 3 at 00:00.
    // Without this the QTime would be invalid, as it must stay below 86,400,000 ms.
    if (ms >= MsecsPerDay) {
        ++days;
        ms -= MsecsPerDay;
    }
    return {epoch().addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms))};
}

QDateTime DayDateTime::toDateTime(Qt::TimeSpec clock) const
{
    if (isNull())
        return {};
    const auto [day, time] = dayAndTime();
    return QDateTime(day, time, clock);
}

QDate DayDateTime::date() const
{
    return isNull() ? QDate() : dayAndTime().first;
}

QString DayDateTime::toText() const
{
    if (isNull())
        return {};
    const auto [day, time] = dayAndTime();
    QString text = day.toString(QStringLiteral("dd/MM/yyyy"));
    if (time != QTime(0, 0))
        text += time.toString(QStringLiteral(" HH:mm:ss"));
    return text;
}

QString DayDateTime::toIsoText() const
{
    if (isNull())
        return {};
    const auto [day, time] = dayAndTime();
    QString text = day.toString(Qt::ISODate);
    // The test sees milliseconds but the format drops them, so half a second past midnight is
    // written as 00:00:00, and reading the text back gives whole seconds.
    if (time != QTime(0, 0))
        text += time.toString(QStringLiteral(" HH:mm:ss"));
    return text;
}

} // namespace kavlo::db
