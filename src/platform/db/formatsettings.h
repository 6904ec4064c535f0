#pragma once

#include "platform/db/daydatetime.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace kavlo::db {

// The module's own copy of the date and number formats, so the host's stay untouched.
// Formats use the original notation: d dd m mm yyyy for dates, h hh n nn s ss for times.
class FormatSettings
{
public:
    static FormatSettings &module();

    // Empty until the module sets its own: the system's short format.
    QString shortDateFormat() const { return m_shortDateFormat; }
    void setShortDateFormat(const QString &format) { m_shortDateFormat = format; }
    QString longTimeFormat() const { return m_longTimeFormat; }
    // Decimal separator and the like: those of the system locale.
    const QLocale &locale() const { return m_locale; }

    QString dateToText(DayDateTime value) const;
    // The date, with the time after it when the time of day is not midnight.
    QString dateTimeToText(DayDateTime value) const;
    std::optional<DayDateTime> textToDate(const QString &text) const;
    // Shortest form that reads back the same, without thousands separators.
    QString floatToText(double value) const;
    std::optional<double> textToFloat(const QString &text) const;

private:
    FormatSettings();
    QString qtDateFormat() const;
    QString qtTimeFormat() const;

    QString m_shortDateFormat;
    QString m_longTimeFormat = QStringLiteral("hh:nn:ss");
    QLocale m_locale;
};

} // namespace kavlo::db
