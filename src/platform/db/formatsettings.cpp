/*
 * Converts dates, times and numbers to text and back by formats held in one object shared through
 * module(). The date format is translated to Qt's letters at each call, so a format set later
 * applies from the next conversion on, and dates are written and read by the same pattern. Null
 * values become empty text, and unreadable text gives an empty optional instead of an error.
 */
#include "platform/db/formatsettings.h"

namespace kavlo::db {

FormatSettings &FormatSettings::module()
{
    static FormatSettings settings;
    return settings;
}

FormatSettings::FormatSettings() : m_locale(QLocale::system())
{
    m_locale.setNumberOptions(QLocale::OmitGroupSeparator);
}

QString FormatSettings::qtDateFormat() const
{
    if (m_shortDateFormat.isEmpty())
        return m_locale.dateFormat(QLocale::ShortFormat);
    // In a date format m is the month; Qt writes it M.
    QString format = m_shortDateFormat;
    format.replace(QLatin1Char('m'), QLatin1Char('M'));
    return format;
}

QString FormatSettings::qtTimeFormat() const
{
    QString format = m_longTimeFormat;
    // "hh:nn:ss" becomes "hh:mm:ss", since m means minutes in Qt's time formats.
    format.replace(QLatin1Char('n'), QLatin1Char('m'));
    return format;
}

QString FormatSettings::dateToText(DayDateTime value) const
{
    if (value.isNull())
        return {};
    return value.date().toString(qtDateFormat());
}

QString FormatSettings::dateTimeToText(DayDateTime value) const
{
    if (value.isNull())
        return {};
    const QDateTime dt = value.toDateTime(Qt::UTC); // the fields as they read
    QString text = dt.date().toString(qtDateFormat());
    // Midnight counts as no time of day, so such a value shows its date alone.
    if (dt.time() != QTime(0, 0))
        text += QLatin1Char(' ') + dt.time().toString(qtTimeFormat());
    return text;
}

std::optional<DayDateTime> FormatSettings::textToDate(const QString &text) const
{
    const QDate date = QDate::fromString(text.trimmed(), qtDateFormat());
    if (!date.isValid())
        return std::nullopt;
    return DayDateTime::fromDate(date);
}

QString FormatSettings::floatToText(double value) const
{
    return m_locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> FormatSettings::textToFloat(const QString &text) const
{
    bool ok = false;
    // The separator is the locale's: where it is a comma, "1,5" reads as 1.5.
    const double value = m_locale.toDouble(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace kavlo::db
