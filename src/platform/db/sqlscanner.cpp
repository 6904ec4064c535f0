/*
 * Cuts SQL text into consecutive segments and builds two operations on them: dropping comments and
 * locating named parameters. scanSql makes one pass and marks as code what lies outside literals,
 * quoted identifiers, comments and dollar quotes; its segments follow each other without gaps and
 * cover the whole text. stripComments copies everything but the comment segments, while
 * findParameters looks for colons in code segments alone. Nothing is kept between calls, and
 * positions are offsets into the string passed in, so they do not fit the text stripComments
 * returns.
 */
#include "platform/db/sqlscanner.h"

#include <array>

namespace kavlo::db {

namespace {

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Index one past the closing quote of a literal or identifier opened at `start`.
qsizetype skipQuoted(const QString &sql, qsizetype start, QChar quote)
{
    // In 'it''s' the quotes at 3 and 4 are passed as a pair and the one at 6 closes, giving 7. An
    // unclosed quote runs to the end of the text.
    qsizetype i = start + 1;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

// A dollar quote "$tag$" starting at `start`, or an empty tag when there is none.
QString dollarTag(const QString &sql, qsizetype start)
{
    qsizetype i = start + 1;
    // A digit ends the scan, so "$1" yields no tag, while "$$" and "$body$" come back whole.
    while (i < sql.size() && isIdentifierChar(sql[i]) && !sql[i].isDigit())
        ++i;
    if (i < sql.size() && sql[i] == QLatin1Char('$'))
        return sql.mid(start, i - start + 1);
    return {};
}

// The characters that may open a quoted literal or identifier, a comment or a dollar quote.
constexpr std::array<bool, 128> opensSomething = [] {
    // Covers codes below 128 only; scanSql checks the range before indexing, so an accented letter
    // counts as plain code.
    std::array<bool, 128> table{};
    for (const char c : {'\'', '"', '-', '/', '$'})
        table[std::size_t(c)] = true;
    return table;
}();

} // namespace

QList<SqlSegment> scanSql(const QString &sql)
{
    QList<SqlSegment> segments;
    const char16_t *text = QStringView(sql).utf16();
    const qsizetype size = sql.size();
    qsizetype codeStart = 0;
    qsizetype i = 0;
    auto closeCode = [&](qsizetype at) {
        if (at > codeStart)
            segments.append({codeStart, at, true});
    };
    while (i < size) {
        // Statements run to tens of kilobytes, nearly all of it plain code: skip it in a
        // tight loop, looking only for what may open something else.
        while (i < size && !(text[i] < opensSomething.size() && opensSomething[text[i]]))
            ++i;
        if (i == size)
            break;
        const char16_t c = text[i];
        const char16_t next = i + 1 < size ? text[i + 1] : u'\0';
        qsizetype end = -1;
        bool comment = false;
        if (c == u'\'' || c == u'"') {
            end = skipQuoted(sql, i, QChar(c));
        } else if (c == u'-' && next == u'-') {
            // The newline is left to the next code segment, so stripping the comment keeps the
            // line break.
            end = sql.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? size : end;
            comment = true;
        } else if (c == u'/' && next == u'*') {
            end = sql.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? size : end + 2;
            comment = true;
        } else if (c == u'$' && (i == 0 || !isIdentifierChar(QChar(text[i - 1])))) {
            // A dollar inside a name, as in v$session, opens nothing.
            const QString tag = dollarTag(sql, i);
            if (!tag.isEmpty()) {
                end = sql.indexOf(tag, i + tag.size());
                end = end < 0 ? size : end + tag.size();
            }
        }
        // A lone '-' or '/' stays part of the current code segment.
        if (end < 0) {
            ++i;
            continue;
        }
        closeCode(i);
        segments.append({i, end, false, comment});
        i = end;
        codeStart = end;
    }
    closeCode(size);
    return segments;
}

QString stripComments(const QString &sql)
{
    QString out;
    out.reserve(sql.size());
    for (const SqlSegment &segment : scanSql(sql)) {
        if (segment.comment)
            out += QLatin1Char(' ');
        else
            out += QStringView(sql).mid(segment.begin, segment.end - segment.begin);
    }
    return out;
}

QList<SqlParameter> findParameters(const QString &sql)
{
    QList<SqlParameter> parameters;
    for (const SqlSegment &segment : scanSql(sql)) {
        if (!segment.code)
            continue;
        // Cut at the end only, so indexes into it are also indexes into sql.
        const QStringView code = QStringView(sql).first(segment.end);
        for (qsizetype i = code.indexOf(u':', segment.begin); i >= 0;
             i = code.indexOf(u':', i + 1)) {
            const bool afterColon = i > segment.begin && sql[i - 1] == QLatin1Char(':');
            const qsizetype next = i + 1;
            if (afterColon || next >= segment.end || sql[next] == QLatin1Char(':') ||
                sql[next] == QLatin1Char('=')) {
                if (next < segment.end && sql[next] == QLatin1Char(':'))
                    ++i; // skip the second colon of a "::" cast
                continue;
            }
            qsizetype end = next;
            // Digits may come first, so ":1" is a parameter named "1". In "x = :id" the result is
            // position 4, length 3, name "id".
            while (end < segment.end && isIdentifierChar(sql[end]))
                ++end;
            if (end == next)
                continue;
            parameters.append({i, end - i, sql.mid(next, end - next)});
            i = end - 1;
        }
    }
    return parameters;
}

} // namespace kavlo::db
