#pragma once

#include "platform/decimal/decimal.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <xlsxwriter.h>

namespace kavlo::exporting {

// One XLSX workbook being written with libxlsxwriter, with the cell writers the exports share.
// Cells are 0-based (row, column). Texts are always written as texts, never as formulas.
// Failures throw ExportError naming the file.
class XlsxBook
{
public:
    // `path` is where the library writes; `shownName` names the file in messages.
    XlsxBook(const QString &path, const QString &shownName);
    ~XlsxBook();
    XlsxBook(const XlsxBook &) = delete;
    XlsxBook &operator=(const XlsxBook &) = delete;

    lxw_workbook *workbook() const { return m_workbook; }
    // A sheet named after `name`, cut to what Excel accepts (31 characters, none of []:*?/\).
    lxw_worksheet *addSheet(const QString &name);
    // Writes the file; nothing may be written to the book afterwards.
    void close();

    // Formats, made once per combination.
    enum Style : unsigned {
        Plain = 0,
        Bold = 1,
        Italic = 2,
        Amount = 4, // #,##0.00;(#,##0.00) or with the given decimals
        Date = 8,
        DateTime = 16,
        Title = 32,  // 14 pt bold
        Header = 64, // bold, grey fill, bottom border
        Right = 128,
    };
    lxw_format *format(unsigned style, int decimals = 2);

    void text(lxw_worksheet *sheet, int row, int column, const QString &value, lxw_format *fmt);
    void number(lxw_worksheet *sheet, int row, int column, const Decimal &value, lxw_format *fmt);
    void date(lxw_worksheet *sheet, int row, int column, const QDateTime &value, lxw_format *fmt);
    // A formula with its value cached, so a reader that does not recalculate shows the figure.
    void formula(lxw_worksheet *sheet, int row, int column, const QString &formula,
                 const Decimal &cached, lxw_format *fmt);
    // Any value as its kind: Decimal or number, QDate/QDateTime, otherwise text; nothing for
    // null. `numberFormat` and `dateFormat` are used for those kinds.
    void value(lxw_worksheet *sheet, int row, int column, const QVariant &value,
               lxw_format *numberFormat, lxw_format *dateFormat, lxw_format *textFormat);

    // "F12" for (11, 5).
    static QString cell(int row, int column);
    static QString columnName(int column);

private:
    void check(lxw_error error) const;

    lxw_workbook *m_workbook = nullptr;
    QString m_shownName;
    QHash<quint64, lxw_format *> m_formats;
};

} // namespace kavlo::exporting
