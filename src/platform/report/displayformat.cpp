/*
 * Turns a display pattern into rules once and then renders numbers, dates and plain values by them
 * for a given locale. Parsing splits the pattern into sections and takes the numeric path when an
 * unquoted '0' or '#' appears, otherwise the date path; the outcome is kept as number sections or
 * as a list of date tokens, with a kind that says which one is filled. Formatting branches on that
 * kind, and a value that does not fit it falls back to plain text. Numbers go through exact
 * decimals, so rounding happens in decimal digits, and separators, signs and names come from the
 * locale at render time.
 */
#include "platform/report/displayformat.h"

#include "platform/decimal/decimalvariant.h"

#include <algorithm>
#include <cmath>

namespace kavlo::report {

namespace {

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// Reads a quoted literal starting at pattern[i] (the quote); leaves i on the closing quote.
std::optional<QString> readQuoted(const QString &pattern, qsizetype &i)
{
    // The closing quote must be the same character as the opening one, so "it's" in double quotes
    // keeps its apostrophe. There is no escape for the quote itself.
    const QChar quote = pattern.at(i);
    const qsizetype end = pattern.indexOf(quote, i + 1);
    if (end < 0)
        return std::nullopt;
    QString text = pattern.mid(i + 1, end - i - 1);
    i = end;
    return text;
}

// Splits on ';' outside quotes.
std::optional<QStringList> splitSections(const QString &pattern)
{
    // Starting with one empty entry means last() is valid from the first character and the list
    // has at least one section; "0.00;;" gives three, two of them empty.
    QStringList sections{QString()};
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (isQuote(c)) {
            const qsizetype start = i;
            if (!readQuoted(pattern, i))
                return std::nullopt;
            // The quotes are copied along with their text because each section is scanned again
            // later and must still show which characters are literal.
            sections.last() += pattern.mid(start, i - start + 1);
        } else if (c == u';') {
            sections.append(QString());
        } else {
            sections.last() += c;
        }
    }
    return sections;
}

// Decides between the numeric and the date path. An unmatched quote ends the search with false,
// but parse() has already rejected such a pattern through splitSections() by then.
bool hasUnquoted(const QString &pattern, const QString &chars)
{
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (isQuote(pattern.at(i))) {
            if (!readQuoted(pattern, i))
                return false;
        } else if (chars.contains(pattern.at(i), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

// Takes the first character of the locale's own format that is not a letter, space or quote:
// "dd.MM.yy" gives ".". The fallback serves a format that has no such character.
QString separatorOf(const QString &localeFormat, QChar fallback)
{
    for (QChar c : localeFormat) {
        if (!c.isLetter() && !c.isSpace() && !isQuote(c))
            return QString(c);
    }
    return QString(fallback);
}

QLocale withoutGrouping(const QLocale &locale)
{
    QLocale copy = locale;
    copy.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return copy;
}

} // namespace

// Returns nullopt for a pattern it cannot read and, when error is given, a message with the whole
// pattern in it. An empty pattern is accepted and keeps the initial kind, without sections or
// tokens.
std::optional<DisplayFormat> DisplayFormat::parse(const QString &pattern, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<DisplayFormat> {
        if (error)
            *error = why;
        return std::nullopt;
    };

    DisplayFormat result;
    result.m_pattern = pattern;
    if (pattern.isEmpty())
        return result;

    // This runs before every other scan because it proves that the quotes pair up; the section and
    // date parsers dereference readQuoted() without checking it.
    const auto sections = splitSections(pattern);
    if (!sections)
        return fail(QStringLiteral("aspas sem par no formato \"%1\"").arg(pattern));

    if (hasUnquoted(pattern, QStringLiteral("0#"))) {
        if (sections->size() > 3)
            return fail(QStringLiteral("mais de três seções no formato \"%1\"").arg(pattern));
        for (qsizetype i = 0; i < sections->size(); ++i) {
            const QString &text = sections->at(i);
            // An omitted section still takes its place so that index 1 stays negative and index 2
            // stays zero. It holds a copy of the first section and is flagged as not given, so
            // "0.00;;\"nil\"" prints -5 with the locale's minus sign and zero as nil.
            if (text.isEmpty() && i > 0) {
                result.m_sections.append(result.m_sections.first());
                result.m_sectionGiven.append(false);
                continue;
            }
            // The section parser writes through its error pointer unchecked, so it gets a local
            // string here, as the caller's pointer may be null.
            QString why;
            const auto section = parseNumberSection(text, &why);
            if (!section)
                return fail(QStringLiteral("%1 no formato \"%2\"").arg(why, pattern));
            // Only the negative and zero sections may be plain text.
            if (i == 0 && !section->digits) {
                return fail(QStringLiteral("a primeira seção não tem marcadores de dígito no "
                                           "formato \"%1\"")
                                .arg(pattern));
            }
            result.m_sections.append(*section);
            result.m_sectionGiven.append(true);
        }
        result.m_kind = Kind::Number;
        return result;
    }

    if (sections->size() > 1)
        return fail(QStringLiteral("formato desconhecido \"%1\"").arg(pattern));
    QString why;
    auto tokens = parseDateTime(pattern, &why);
    if (!tokens)
        return fail(QStringLiteral("%1 no formato \"%2\"").arg(why, pattern));
    result.m_dateTokens = std::move(*tokens);
    result.m_kind = Kind::DateTime;
    return result;
}

std::optional<DisplayFormat::NumberSection>
DisplayFormat::parseNumberSection(const QString &section, QString *error)
{
    NumberSection result;
    enum { Prefix, Body, Suffix } state = Prefix;
    bool afterPoint = false;
    bool sawDigit = false;
    int optionalDecimals = 0;

    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (isQuote(c)) {
            const auto text = readQuoted(section, i);
            // Text met inside the body ends it for good; a later digit marker is then an error,
            // while a later comma or point is ordinary suffix text.
            if (state == Body)
                state = Suffix;
            (state == Prefix ? result.prefix : result.suffix) += *text;
            continue;
        }
        const bool placeholder = c == u'0' || c == u'#';
        const bool punctuation = c == u',' || c == u'.';
        // This applies to any unquoted 'e', including one within a word, so literal text that
        // contains the letter has to be quoted.
        if (c == u'E' || c == u'e') {
            *error = QStringLiteral("notação científica não é aceita");
            return std::nullopt;
        }
        if (placeholder || punctuation) {
            if (state == Suffix) {
                if (punctuation) {
                    result.suffix += c;
                    continue;
                }
                *error = QStringLiteral("texto entre marcadores de dígito");
                return std::nullopt;
            }
            state = Body;
            if (c == u'.') {
                afterPoint = true;
            } else if (c == u',') {
                if (!afterPoint)
                    result.grouping = true;
            } else if (afterPoint) {
                if (c == u'0') {
                    // Required decimals must come before optional ones: "0.0#" is accepted with a
                    // minimum of 1 and a maximum of 2, while "0.#0" is refused.
                    if (optionalDecimals > 0) {
                        *error = QStringLiteral("'0' depois de '#' nas decimais");
                        return std::nullopt;
                    }
                    ++result.minDecimals;
                } else {
                    ++optionalDecimals;
                }
                ++result.maxDecimals;
                sawDigit = true;
            } else {
                if (c == u'0')
                    ++result.minIntegerDigits;
                sawDigit = true;
            }
            continue;
        }
        if (state == Body)
            state = Suffix;
        (state == Prefix ? result.prefix : result.suffix) += c;
    }
    result.digits = sawDigit;
    return result;
}

// Builds the tokens that formatDateTime() replays in order. A run of one letter, in either case,
// becomes one field whose width is the run's length; neighbouring literal characters are merged
// into one token.
std::optional<QList<DisplayFormat::DateToken>> DisplayFormat::parseDateTime(const QString &pattern,
                                                                            QString *error)
{
    QList<DateToken> tokens;
    DateToken::Type lastField = DateToken::Literal;
    auto literal = [&tokens](const QString &text) {
        if (!tokens.isEmpty() && tokens.last().type == DateToken::Literal)
            tokens.last().text += text;
        else
            tokens.append({DateToken::Literal, 0, text});
    };

    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (isQuote(c)) {
            literal(*readQuoted(pattern, i));
            continue;
        }
        // A bare '/' or ':' stands for the locale's separator rather than for itself; a pattern
        // that needs the exact character has to quote it.
        if (c == u'/') {
            tokens.append({DateToken::DateSep, 0, {}});
            continue;
        }
        if (c == u':') {
            tokens.append({DateToken::TimeSep, 0, {}});
            continue;
        }
        if (!c.isLetter()) {
            literal(QString(c));
            continue;
        }
        const QChar lower = c.toLower();
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run).toLower() == lower)
            ++run;
        i += run - 1;
        const int width = int(run);
        DateToken::Type type;
        switch (lower.unicode()) {
        case u'd':
            type = DateToken::Day;
            if (width > 4) {
                *error = QStringLiteral("símbolo de dia desconhecido");
                return std::nullopt;
            }
            break;
        case u'm':
            // 'm' means minutes only when the last field was an hour; separators and literals
            // leave lastField alone, so "hh:mm" reads minutes and "dd/mm" a month. Three or four
            // letters are a month name even after an hour. 'n' is minutes in any position.
            if (lastField == DateToken::Hour && width <= 2)
                type = DateToken::Minute;
            else
                type = DateToken::Month;
            if (width > 4) {
                *error = QStringLiteral("símbolo de mês desconhecido");
                return std::nullopt;
            }
            break;
        case u'y':
            type = DateToken::Year;
            break;
        case u'h':
            type = DateToken::Hour;
            break;
        case u'n':
            type = DateToken::Minute;
            break;
        case u's':
            type = DateToken::Second;
            break;
        default:
            *error = QStringLiteral("símbolo desconhecido '%1'").arg(c);
            return std::nullopt;
        }
        if ((type == DateToken::Hour || type == DateToken::Minute || type == DateToken::Second) &&
            width > 2) {
            *error = QStringLiteral("símbolo de hora desconhecido");
            return std::nullopt;
        }
        tokens.append({type, width, {}});
        lastField = type;
    }
    return tokens;
}

// Null and invalid values give an empty string whatever the kind. Text that cannot be read as the
// pattern's kind is shown as it is instead of being dropped.
QString DisplayFormat::format(const QVariant &value, const QLocale &locale) const
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (m_kind) {
    case Kind::Number: {
        // The exact decimal is tried first so that a value that has one does not pass through a
        // double and lose digits.
        if (const auto exact = decimalOf(value))
            return formatNumber(*exact, locale);
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? formatNumber(number, locale) : plainText(value, locale);
    }
    case Kind::DateTime: {
        const int type = value.typeId();
        if (type == QMetaType::QDateTime)
            return formatDateTime(value.toDateTime(), locale);
        if (type == QMetaType::QDate)
            return formatDateTime(value.toDate().startOfDay(), locale);
        // Values of other types are read through their text as an ISO date, so a string such as
        // "2024-05-01" is formatted like a real date.
        const QDateTime parsed = QDateTime::fromString(value.toString(), Qt::ISODate);
        return parsed.isValid() ? formatDateTime(parsed, locale) : plainText(value, locale);
    }
    case Kind::None:
        break;
    }
    return plainText(value, locale);
}

QString DisplayFormat::formatNumber(double value, const QLocale &locale) const
{
    // A double prints as the decimal a user reads in it: 0.125 gives 0.13 although the
    // binary value lies a little below.
    const auto exact = Decimal::fromDouble(value);
    if (!exact || m_kind != Kind::Number)
        return plainText(value, locale);
    return formatNumber(*exact, locale);
}

QString DisplayFormat::formatNumber(const Decimal &value, const QLocale &locale) const
{
    // This check has to come before first() below, since the section list is filled only for
    // numeric patterns.
    if (m_kind != Kind::Number)
        return plainText(decimalVariant(value), locale);
    const NumberSection &positive = m_sections.first();
    const Decimal absValue = value.sign() < 0 ? -value : value;
    // Zero is judged after rounding and before the sign is looked at, so -0.004 under "0.00"
    // prints "0.00" and not "-0.00". The first section's decimals decide this for negative amounts
    // too.
    if (absValue.rounded(positive.maxDecimals).isZero()) {
        const bool ownZero = m_sections.size() > 2 && m_sectionGiven.at(2);
        return renderNumber(ownZero ? m_sections.at(2) : positive, Decimal(), locale);
    }
    if (value.sign() < 0) {
        // A negative section written in the pattern replaces the minus sign and must bring its own
        // mark: "0.00;(0.00)" shows -5 as "(5.00)".
        if (m_sections.size() > 1 && m_sectionGiven.at(1))
            return renderNumber(m_sections.at(1), absValue, locale);
        return locale.negativeSign() + renderNumber(positive, absValue, locale);
    }
    return renderNumber(positive, absValue, locale);
}

// Half away from zero, with exactly `decimals` digits after the point.
QString DisplayFormat::roundedDigits(const Decimal &absValue, int decimals)
{
    QString text = QString::fromStdString(absValue.rounded(decimals).toString());
    if (decimals <= 0)
        return text;
    qsizetype point = text.indexOf(u'.');
    if (point < 0) {
        point = text.size();
        text += u'.';
    }
    // Pads what the decimal's text lacks: for 2 decimals, "12.5" has one digit after the point and
    // gains one zero, and "12" has become "12." and gains two.
    return text + QString(decimals - (text.size() - point - 1), u'0');
}

// Expects an amount without its sign, which formatNumber() has dealt with. It rounds to the
// maximum decimals first, then trims and pads the digits to the section's limits.
QString DisplayFormat::renderNumber(const NumberSection &section, const Decimal &absValue,
                                    const QLocale &locale)
{
    if (!section.digits)
        return section.prefix + section.suffix;
    const QString digits = roundedDigits(absValue, section.maxDecimals);
    const qsizetype point = digits.indexOf(u'.');
    QString integer = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    // Drops zeros that only '#' asked for: under "0.0#", 1.50 becomes "1.5" and 2.00 becomes
    // "2.0". If nothing is left of the fraction, the decimal point is left out as well.
    while (fraction.size() > section.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // Without a '0' before the point, a lone zero is not shown: 0.5 under "#.##" prints ".5".
    if (integer == QLatin1String("0") && section.minIntegerDigits == 0)
        integer.clear();
    while (integer.size() < section.minIntegerDigits)
        integer.prepend(u'0');
    if (section.grouping) {
        const QString separator = locale.groupSeparator();
        // Working from the right keeps the remaining positions correct after each insertion,
        // whatever the separator's length: 1234567 is split at 4 and then at 1. Stopping at 0
        // avoids a leading separator on 123. Zeros added by padding are grouped too, so 12 under
        // "0,000" reads "0,012" with a comma separator.
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
            integer.insert(at, separator);
    }
    QString text = section.prefix + integer;
    if (!fraction.isEmpty())
        text += locale.decimalPoint() + fraction;
    return text + section.suffix;
}

// Replays the tokens in pattern order and takes names and separators from the locale. An invalid
// date and time gives an empty string.
QString DisplayFormat::formatDateTime(const QDateTime &value, const QLocale &locale) const
{
    if (!value.isValid())
        return {};
    if (m_kind != Kind::DateTime)
        return plainText(value, locale);
    const QDate date = value.date();
    const QTime time = value.time();
    auto padded = [](int number, int width) {
        // The width is a minimum, so a day of 5 is "5" for "d" and "05" for "dd", while hour 14
        // stays "14" for "h".
        return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
    };
    QString text;
    for (const DateToken &token : m_dateTokens) {
        switch (token.type) {
        case DateToken::Literal:
            text += token.text;
            break;
        case DateToken::DateSep:
            text += separatorOf(locale.dateFormat(QLocale::ShortFormat), u'/');
            break;
        case DateToken::TimeSep:
            text += separatorOf(locale.timeFormat(QLocale::ShortFormat), u':');
            break;
        case DateToken::Day:
            if (token.width <= 2)
                text += padded(date.day(), token.width);
            else
                text += locale.dayName(date.dayOfWeek(), token.width == 3 ? QLocale::ShortFormat
                                                                          : QLocale::LongFormat);
            break;
        case DateToken::Month:
            if (token.width <= 2)
                text += padded(date.month(), token.width);
            else
                text += locale.monthName(date.month(), token.width == 3 ? QLocale::ShortFormat
                                                                        : QLocale::LongFormat);
            break;
        case DateToken::Year:
            // One or two letters give the last two digits, with 2005 as "05"; three or more give
            // at least four digits.
            text += token.width <= 2 ? padded(date.year() % 100, 2) : padded(date.year(), 4);
            break;
        case DateToken::Hour:
            text += padded(time.hour(), token.width);
            break;
        case DateToken::Minute:
            text += padded(time.minute(), token.width);
            break;
        case DateToken::Second:
            text += padded(time.second(), token.width);
            break;
        }
    }
    return text;
}

// The fallback for values without a usable pattern. It calls parse() and formatDateTime() for
// dates, which does not loop back here because the fixed patterns below yield the date kind.
QString DisplayFormat::plainText(const QVariant &value, const QLocale &locale)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Whole numbers print without a point or exponent. The bound keeps the cast within qint64
        // and also turns away infinity, which equals its own floor; NaN fails the first
        // comparison.
        if (std::floor(number) == number && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
        // Fifteen significant digits hide binary noise, so 0.1 + 0.2 reads 0.3, with the locale's
        // decimal point but no grouping.
        return withoutGrouping(locale).toString(number, 'g', 15);
    }
    case QMetaType::QDate:
        return parse(QStringLiteral("dd/mm/yyyy"))
            ->formatDateTime(value.toDate().startOfDay(), locale);
    case QMetaType::QDateTime:
        return parse(QStringLiteral("dd/mm/yyyy hh:nn:ss"))
            ->formatDateTime(value.toDateTime(), locale);
    default:
        return value.toString();
    }
}

} // namespace kavlo::report
