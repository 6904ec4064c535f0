/*
 * Turns a table into CSV for one locale and hands the bytes to the files module, which puts them
 * in place. toCsv lays out the lines, and each data cell goes through field, which picks number,
 * date or text by the column's kind; the totals come from columnTotals. The locale is read in the
 * constructor and fixes the separator, the decimal point and the date pattern for the object's
 * life.
 */
#include "platform/export/tablecsv.h"

#include "platform/decimal/decimalvariant.h"
#include "platform/export/tablesums.h"
#include "platform/files/outputfiles.h"

#include <QDateTime>
#include <QRegularExpression>

namespace kavlo::exporting {

namespace {

const QString LineEnd = QStringLiteral("\r\n");

} // namespace

// With a decimal comma, a comma separator would split 4,80 into two fields, hence the semicolon. A
// short date pattern of M/d/yy becomes M/d/yyyy.
TableCsv::TableCsv(const QLocale &locale)
    : m_locale(locale), m_separator(locale.decimalPoint() == QStringLiteral(",") ? u';' : u','),
      m_dateFormat(locale.dateFormat(QLocale::ShortFormat))
{
    // A two-digit year is ambiguous once it is only text.
    if (!m_dateFormat.contains(QStringLiteral("yyyy")))
        m_dateFormat.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
}

QString TableCsv::text(const QString &text) const
{
    // The apostrophe goes in before the quotes, so it ends up inside them. The texts 007 and 4,8
    // gain one, while 12 stays as it is.
    QString value = text;
    // A spreadsheet would run a text starting with = + - @ (or a tab or carriage return before
    // one) as a formula, and read digits with separators ("4,8", a warehouse list) or leading
    // zeros as another number: a leading apostrophe keeps either a text.
    static const QRegularExpression looksLikeNumber(
        QStringLiteral("^\\s*([0-9]+[.,][0-9.,]*|0[0-9]+)\\s*$"));
    if (!value.isEmpty() && (QStringLiteral("=+-@\t\r").contains(value.front()) ||
                             looksLikeNumber.match(value).hasMatch()))
        value.prepend(u'\'');
    if (value.contains(m_separator) || value.contains(u'"') || value.contains(u'\n') ||
        value.contains(u'\r') || value.startsWith(u' ') || value.endsWith(u' ')) {
        // Inner quotes are doubled before the outer pair is added, or the outer pair would be
        // doubled too: a"b becomes "a""b".
        value.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        value = u'"' + value + u'"';
    }
    return value;
}

QString TableCsv::number(const QVariant &value, int decimals) const
{
    const std::optional<Decimal> exact = decimalOf(value);
    if (!exact)
        return QString();
    const QString digits = fixedDecimals(*exact, decimals);
    // fixedDecimals writes a point and no grouping, so the point is the one character to replace:
    // 1234.5 with two decimals gives 1234,50 under a decimal comma.
    return QString(digits).replace(u'.', m_locale.decimalPoint());
}

QString TableCsv::date(const QVariant &value, bool withTime) const
{
    if (!value.isValid() || value.isNull())
        return QString();
    // A plain date is widened to the start of its day, so one path prints both kinds.
    const QDateTime when = value.metaType().id() == QMetaType::QDate ? value.toDate().startOfDay()
                                                                     : value.toDateTime();
    // What cannot be read as a date is kept as text, with the same protection as other texts.
    if (!when.isValid())
        return text(value.toString());
    QString printed = m_locale.toString(when.date(), m_dateFormat);
    if (withTime)
        printed += u' ' + when.time().toString(QStringLiteral("HH:mm"));
    return printed;
}

QString TableCsv::field(const QVariant &value, const TableColumn &column) const
{
    switch (column.kind) {
    case TableColumn::Kind::Number:
        return number(value, column.decimals);
    case TableColumn::Kind::Date:
        return date(value, false);
    case TableColumn::Kind::DateTime:
        return date(value, true);
    case TableColumn::Kind::Text:
        break;
    }
    return value.isValid() && !value.isNull() ? text(value.toString()) : QString();
}

QByteArray TableCsv::toCsv(const Table &table) const
{
    QString out;
    const QString separator(m_separator);
    if (!table.title.isEmpty())
        out += text(table.title) + LineEnd;
    for (const TableCaption &caption : table.captions) {
        // A caption has no column to give its kind, so the value's own type decides whether it
        // prints as a date.
        const bool isDate = caption.value.metaType().id() == QMetaType::QDate ||
                            caption.value.metaType().id() == QMetaType::QDateTime;
        out += text(caption.label) + separator +
               (isDate ? date(caption.value, caption.value.metaType().id() == QMetaType::QDateTime)
                       : text(caption.value.toString())) +
               LineEnd;
    }
    if (!table.title.isEmpty() || !table.captions.isEmpty())
        out += LineEnd;

    QStringList fields;
    for (const TableColumn &column : table.columns)
        fields << text(column.title);
    out += fields.join(separator) + LineEnd;
    for (const QVariantList &row : table.rows) {
        fields.clear();
        // The columns set the number of fields: a short row yields invalid values, written as
        // empty fields, and surplus values are left out.
        for (qsizetype c = 0; c < table.columns.size(); ++c)
            fields << field(row.value(c), table.columns.at(c));
        out += fields.join(separator) + LineEnd;
    }
    if (!table.totalCaption.isEmpty()) {
        const QList<std::optional<Decimal>> totals = columnTotals(table);
        fields.clear();
        for (qsizetype c = 0; c < table.columns.size(); ++c) {
            // The first column carries the caption, even if it is marked for a total.
            if (c == 0)
                fields << text(table.totalCaption);
            else if (totals.at(c))
                fields << number(decimalVariant(*totals.at(c)), table.columns.at(c).decimals);
            else
                fields << QString();
        }
        out += fields.join(separator) + LineEnd;
    }
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

void TableCsv::write(const Table &table, const QString &fileName) const
{
    files::writeBytes(fileName, toCsv(table));
}

} // namespace kavlo::exporting
