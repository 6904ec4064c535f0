#include "platform/db/daydatetime.h"

#include <QRegularExpression>
#include <QVariant>

#include <cmath>

namespace kavlo::db {

namespace {

constexpr qint64 MsecsPerDay = 86'400'000;

QDate epoch()
{
    return QDate(1899, 12, 30);
}

QTime parseTime(const QString &hours, const QString &minutes, const QString &seconds,
                const QString &msecs)
{
    const int ms = msecs.isEmpty() ? 0 : msecs.left(3).leftJustified(3, QLatin1Char('0')).toInt();
    return QTime(hours.toInt(), minutes.toInt(), seconds.isEmpty() ? 0 : seconds.toInt(), ms);
}

// A calendar day and a time of day as they read, never through local time: a local midnight
// that a clock change skips would come back an hour later.
double daysOf(QDate date, QTime time)
{
    const qint64 days = epoch().daysTo(date);
    const qint64 ms = time.msecsSinceStartOfDay();
    return double(days) + double(ms) / double(MsecsPerDay);
}

} // namespace

bool DayDateTime::isWithinSuiteDays() const
{
    static const double pastLastDay = double(epoch().daysTo(QDate(10000, 1, 1)));
    return m_days >= 1 && m_days < pastLastDay;
}

QString DayDateTime::suiteDaysProblem() const
{
    if (isWithinSuiteDays())
        return {};
    const QDate day = epoch().addDays(qint64(std::floor(m_days)));
    return QStringLiteral("ATENÇÃO: Data inválida: %1 (use uma data de 31/12/1899 a 31/12/9999).")
        .arg(day.toString(QStringLiteral("dd/MM/yyyy")));
}

DayDateTime DayDateTime::fromDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return {};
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
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (m.hasCaptured(4)) {
        time = parseTime(m.captured(4), m.captured(5), m.captured(6), {});
        if (!time.isValid())
            return std::nullopt;
    }
    return DayDateTime(daysOf(date, time));
}

std::optional<DayDateTime> DayDateTime::fromIsoText(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d+))?)?)?\s*$)"));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (m.hasCaptured(4)) {
        time = parseTime(m.captured(4), m.captured(5), m.captured(6), m.captured(7));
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
    const qint64 ms = msecsOfDay();
    return ms != 0 && ms != MsecsPerDay;
}

std::optional<DayDateTime> DayDateTime::fromValue(const QVariant &value)
{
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
    if (time != QTime(0, 0))
        text += time.toString(QStringLiteral(" HH:mm:ss"));
    return text;
}

} // namespace kavlo::db
