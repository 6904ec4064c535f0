#pragma once

#include "platform/export/table.h"

#include <QByteArray>
#include <QLocale>

namespace kavlo::exporting {

// CSV that a spreadsheet of the user's locale opens as columns: where the decimal separator is
// a comma the fields are separated by semicolons, numbers carry the locale's decimal separator
// and no grouping, dates the locale's order with four-digit years. UTF-8 with a byte order
// mark, CRLF line ends, quotes as in RFC 4180. A text that a spreadsheet would take for a
// formula (starting with = + - @) is written with a leading apostrophe.
class TableCsv
{
public:
    explicit TableCsv(const QLocale &locale = QLocale());

    QChar separator() const { return m_separator; }
    // Title and captions (one line each), a blank line, the column titles, the rows, the total.
    QByteArray toCsv(const Table &table) const;
    // Throws ExportError; the file appears whole or not at all.
    void write(const Table &table, const QString &fileName) const;

    QString field(const QVariant &value, const TableColumn &column) const;
    QString number(const QVariant &value, int decimals) const;
    QString date(const QVariant &value, bool withTime) const;
    QString text(const QString &text) const;

private:
    QLocale m_locale;
    QChar m_separator;
    QString m_dateFormat;
};

} // namespace kavlo::exporting
