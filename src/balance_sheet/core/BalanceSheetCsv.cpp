/*
 * Reads balance sheet rows from comma-separated UTF-8 text and returns them as a
 * BalanceSheetResult. The text is first split into records, then the header is checked against the
 * expected columns, and only then are the rows converted. Anything that does not fit throws a
 * CsvError, so a caller gets either the complete result or none.
 */
#include "balance_sheet/core/BalanceSheetCsv.h"

#include "balance_sheet/core/BalanceSheetLayout.h"
#include "platform/decimal/decimalvariant.h"

#include <QFile>
#include <QSet>

namespace kavlo::balance_sheet {

namespace {

// Fields under these names must parse as decimals; those of the other columns are kept as text.
const QSet<QString> &numericColumns()
{
    static const QSet<QString> columns{
        QStringLiteral("CODIGO_GRANDE_GRUPO"), QStringLiteral("CODIGO_GRUPO"),
        QStringLiteral("CODIGO_SUBGRUPO"),     QStringLiteral("SALDO"),
        QStringLiteral("SALDO_COMPUTADO"),     QStringLiteral("ROWCONTROL_COUNT"),
        QStringLiteral("ROWCONTROL_NUM"),
    };
    return columns;
}

// Splits CSV text into records; a quoted field may hold separators, quotes ("") and line
// breaks. Each record remembers the line it starts on, for error messages.
struct Record
{
    int line;
    QStringList fields;
    // Tells an empty field written as "" from one with nothing in it, which endRecord needs to
    // recognise a blank line.
    QList<bool> quoted;
};

QList<Record> parse(const QString &text)
{
    QList<Record> records;
    Record record{1, {}, {}};
    QString field;
    bool quoted = false;
    bool inQuotes = false;
    int line = 1;
    auto endField = [&] {
        record.fields.append(field);
        record.quoted.append(quoted);
        field.clear();
        quoted = false;
    };
    auto endRecord = [&] {
        endField();
        // A blank line yields one empty, unquoted field and is skipped, while a line holding only
        // "" counts as a record.
        if (!(record.fields.size() == 1 && record.fields.first().isEmpty() &&
              !record.quoted.first()))
            records.append(record);
        record = Record{line, {}, {}};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == u'"') {
                // Two quotes in a row stand for one: "a""b" reads as a"b. The second is skipped so
                // that it does not close the field.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only at its start; further on, as in a"b, it is an ordinary
        // character.
        if (c == u'"' && field.isEmpty()) {
            inQuotes = true;
            quoted = true;
        } else if (c == u',') {
            endField();
        } else if (c == u'\n') {
            // Counted before the record ends, because endRecord gives the current line number to
            // the next record.
            ++line;
            // Outside quotes a carriage return is dropped, so CRLF and LF files read the same.
            // Inside quotes it is kept.
            endRecord();
        } else if (c != u'\r') {
            field += c;
        }
    }
    if (inQuotes)
        throw CsvError(QStringLiteral("line %1: a quoted field is not closed").arg(record.line));
    // Adds a last record that has no line break after it; a text ending in a line break has
    // nothing left here.
    if (!field.isEmpty() || !record.fields.isEmpty())
        endRecord();
    return records;
}

} // namespace

BalanceSheetResult BalanceSheetCsv::read(QIODevice &device)
{
    QString text = QString::fromUtf8(device.readAll());
    // Left in place, a byte order mark would become part of the first column's name, which would
    // then be unknown.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    const QList<Record> records = parse(text);
    if (records.isEmpty())
        throw CsvError(QStringLiteral("the file is empty; it needs a header line"));

    const QStringList header = records.first().fields;
    const QStringList &expected = balanceSheetColumns();
    // Together the checks leave exactly the expected columns, once each, in whatever order the
    // file has them. The rows below keep the file's order.
    for (const QString &name : header) {
        if (!expected.contains(name))
            throw CsvError(QStringLiteral("line 1: unknown column \"%1\"").arg(name));
        if (header.count(name) > 1)
            throw CsvError(QStringLiteral("line 1: column \"%1\" appears twice").arg(name));
    }
    for (const QString &name : expected) {
        if (!header.contains(name))
            throw CsvError(QStringLiteral("line 1: column \"%1\" is missing").arg(name));
    }

    auto rows = std::make_shared<report::RowTable>(header);
    // Record 0 is the header, so a file with nothing else gives a result without rows.
    for (qsizetype r = 1; r < records.size(); ++r) {
        const Record &record = records.at(r);
        if (record.fields.size() != header.size()) {
            throw CsvError(QStringLiteral("line %1: %2 fields where the header has %3")
                               .arg(record.line)
                               .arg(record.fields.size())
                               .arg(header.size()));
        }
        QVariantList values;
        values.reserve(header.size());
        for (qsizetype c = 0; c < header.size(); ++c) {
            const QString &raw = record.fields.at(c);
            if (raw.isEmpty()) {
                // An empty field is null in text and number columns alike, whether it was quoted
                // or not.
                values.append(QVariant());
            } else if (numericColumns().contains(header.at(c))) {
                const auto number = Decimal::parse(raw.toStdString());
                if (!number) {
                    throw CsvError(QStringLiteral("line %1: \"%2\" in column %3 is not a number")
                                       .arg(record.line)
                                       .arg(raw, header.at(c)));
                }
                values.append(decimalVariant(*number));
            } else {
                values.append(raw);
            }
        }
        rows->appendRow(values);
    }
    return BalanceSheetResult(std::move(rows));
}

BalanceSheetResult BalanceSheetCsv::readFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw CsvError(QStringLiteral("cannot read \"%1\": %2").arg(fileName, file.errorString()));
    return read(file);
}

} // namespace kavlo::balance_sheet
