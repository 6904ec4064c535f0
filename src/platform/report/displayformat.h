#pragma once

#include "platform/decimal/decimal.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

namespace kavlo::report {

// Display format strings in the notation of the original report layouts.
//
// Numbers: up to three sections "positive;negative;zero". `0` is a digit that always prints,
// `#` a digit that prints when significant, the first `.` is the decimal point and a `,` in the
// integer part turns on thousands grouping. Text in quotes and other characters print as they
// stand. A negative value printed through its own section loses its sign, so
// "#,0.00;(#,0.00)" prints -1234.5 as (1,234.50).
//
// Date-times: d dd m mm yy yyyy h hh n nn s ss, where m/mm right after an hour means minutes;
// `/` and `:` print the locale's date and time separators.
//
// Separators come from the locale passed in, which is the process locale by default.
class DisplayFormat
{
public:
    enum class Kind { None, Number, DateTime };

    DisplayFormat() = default;

    // Returns nothing and fills *error when the pattern is not understood.
    static std::optional<DisplayFormat> parse(const QString &pattern, QString *error = nullptr);

    Kind kind() const { return m_kind; }
    QString pattern() const { return m_pattern; }

    // Formats a value; a null value gives an empty string. Values of another kind than the
    // format print as plain text. Numbers print from the decimal they hold (a Decimal, an
    // integer, numeric text, or the shortest decimal form of a double), rounded half away
    // from zero, so no amount loses a cent to binary floating point.
    QString format(const QVariant &value, const QLocale &locale = QLocale()) const;
    QString formatNumber(double value, const QLocale &locale = QLocale()) const;
    QString formatNumber(const Decimal &value, const QLocale &locale = QLocale()) const;
    QString formatDateTime(const QDateTime &value, const QLocale &locale = QLocale()) const;

    // How a value prints without any format.
    static QString plainText(const QVariant &value, const QLocale &locale = QLocale());

private:
    struct NumberSection
    {
        QString prefix;
        QString suffix;
        int minIntegerDigits = 0;
        int minDecimals = 0;
        int maxDecimals = 0;
        bool grouping = false;
        bool digits = true;
    };
    struct DateToken
    {
        enum Type { Literal, Day, Month, Year, Hour, Minute, Second, DateSep, TimeSep } type;
        int width = 0;
        QString text;
    };

    static std::optional<NumberSection> parseNumberSection(const QString &section, QString *error);
    static std::optional<QList<DateToken>> parseDateTime(const QString &pattern, QString *error);
    static QString roundedDigits(const Decimal &absValue, int decimals);
    static QString renderNumber(const NumberSection &section, const Decimal &absValue,
                                const QLocale &locale);

    Kind m_kind = Kind::None;
    QString m_pattern;
    QList<NumberSection> m_sections; // positive, negative (optional), zero (optional)
    QList<bool> m_sectionGiven;
    QList<DateToken> m_dateTokens;
};

} // namespace kavlo::report
