#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace kavlo::exporting {

struct TableColumn
{
    enum class Kind { Text, Number, Date, DateTime };

    QString title;
    Kind kind = Kind::Text;
    // Numbers: digits after the decimal point; amounts print with thousands grouping and
    // negatives in parentheses. Negative: every digit the value has.
    int decimals = 2;
    // The total row sums this column (numbers only).
    bool total = false;
};

// A caption and its value above the table ("Empresa:", "( 01) KAVLO…"); a value may be text,
// a number, a date or a date-time.
struct TableCaption
{
    QString label;
    QVariant value;
};

// A plain table as a listing shows it: a title, captions, columns, rows and an optional total
// row. Numbers travel as Decimal (platform/decimal/decimalvariant.h), integers or numeric text,
// so no amount passes through binary floating point; dates as QDate or QDateTime; an invalid
// QVariant is an empty cell.
struct Table
{
    QString title;
    QList<TableCaption> captions;
    QList<TableColumn> columns;
    QList<QVariantList> rows;
    // Not empty: a total row after the rows, this text in the first column and the sum of
    // every column marked `total`.
    QString totalCaption;
};

} // namespace kavlo::exporting
