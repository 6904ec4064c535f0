/*
 * Wraps a libxlsxwriter workbook, turning Qt values into cells and the library's errors into
 * ExportError. addSheet gives the sheet that the cell writers take, format() gives formats that
 * belong to the workbook, and close() saves the file and ends the use of both. value() is the
 * dispatcher: it sends a variant to date, text or number by its type, and the library's result
 * then goes through check().
 */
#include "platform/export/xlsxbook.h"

#include "platform/decimal/decimalvariant.h"
#include "platform/export/exporterror.h"

#include <QFile>
#include <QRegularExpression>

namespace kavlo::exporting {

namespace {

// The library takes seconds as a double, so 30 s and 250 ms become 30.25.
lxw_datetime excelDateTime(const QDateTime &value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    return lxw_datetime{date.year(), date.month(),  date.day(),
                        time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
}

// The part after the semicolon formats negatives, which then lose their minus sign, so the
// parentheses stand in for it. Two decimals give #,##0.00;(#,##0.00) and none give #,##0;(#,##0).
QString amountPattern(int decimals)
{
    const QString digits =
        decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, u'0') : QStringLiteral("#,##0");
    return digits + u';' + u'(' + digits + u')';
}

} // namespace

XlsxBook::XlsxBook(const QString &path, const QString &shownName) : m_shownName(shownName)
{
    // If this fails the constructor throws and the destructor does not run, which leaks nothing
    // because there is no workbook yet.
    m_workbook = workbook_new(QFile::encodeName(path).constData());
    if (!m_workbook)
        throw ExportError(
            QStringLiteral("Não foi possível criar a planilha \"%1\"").arg(m_shownName));
}

XlsxBook::~XlsxBook()
{
    // Not closed: the book was abandoned half-way and its file is discarded by the caller.
    if (m_workbook)
        lxw_workbook_free(m_workbook);
}

lxw_worksheet *XlsxBook::addSheet(const QString &name)
{
    QString sheetName = name;
    sheetName.remove(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")));
    sheetName = sheetName.simplified();
    // Excel's limit; a cut between words reads better than a word cut short.
    if (sheetName.size() > 31) {
        // Searching from index 31 lets a space right after the 31st character count, so 31
        // characters of whole words are kept. Without a space the name is cut hard.
        const qsizetype space = sheetName.lastIndexOf(u' ', 31);
        sheetName = sheetName.left(space > 0 ? space : 31).trimmed();
    }
    // Excel refuses an apostrophe at either end of a sheet name. This runs after the cut, which
    // may have left one at the end.
    while (sheetName.startsWith(u'\''))
        sheetName.remove(0, 1);
    while (sheetName.endsWith(u'\''))
        sheetName.chop(1);
    // A name made up only of removed characters ends here, as does an empty title.
    if (sheetName.isEmpty())
        sheetName = QStringLiteral("Planilha1");
    // The library returns null for a name it rejects, such as one already used in this workbook.
    lxw_worksheet *sheet = workbook_add_worksheet(m_workbook, sheetName.toUtf8().constData());
    if (!sheet)
        throw ExportError(QStringLiteral("Não foi possível criar a folha \"%1\" da planilha \"%2\"")
                              .arg(sheetName, m_shownName));
    return sheet;
}

void XlsxBook::close()
{
    // workbook_close() frees the workbook even when it fails, so the pointer is cleared first;
    // otherwise the destructor would free it a second time. For the same reason close() is called
    // once at most.
    lxw_workbook *book = m_workbook;
    m_workbook = nullptr;
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR) {
        throw ExportError(QStringLiteral("Não foi possível gravar \"%1\": %2")
                              .arg(m_shownName, QString::fromUtf8(lxw_strerror(error))));
    }
}

lxw_format *XlsxBook::format(unsigned style, int decimals)
{
    // The style sits above the low byte, which holds the decimals: Amount | Bold with two decimals
    // is 5 * 256 + 2 = 1282.
    const quint64 key = (quint64(style) << 8) | quint64(quint8(decimals));
    if (lxw_format *known = m_formats.value(key))
        return known;
    // The workbook owns the format and frees it with itself, so the cached pointers are of no use
    // after close().
    lxw_format *fmt = workbook_add_format(m_workbook);
    format_set_font_name(fmt, "Arial");
    format_set_font_size(fmt, 8);
    if (style & (Bold | Title | Header))
        format_set_bold(fmt);
    if (style & Italic)
        format_set_italic(fmt);
    // Overrides the size of 8 set above, so it has to come later.
    if (style & Title)
        format_set_font_size(fmt, 14);
    if (style & Header) {
        format_set_bg_color(fmt, 0xC9C9C9);
        format_set_bottom(fmt, LXW_BORDER_THIN);
    }
    // Amount, Date and DateTime set the same property, and the last one set wins, so a style
    // should carry just one of them.
    if (style & Amount)
        format_set_num_format(fmt, amountPattern(decimals).toUtf8().constData());
    if (style & Date)
        format_set_num_format(fmt, "dd/mm/yyyy");
    if (style & DateTime)
        format_set_num_format(fmt, "dd/mm/yyyy hh:mm");
    if (style & Right)
        format_set_align(fmt, LXW_ALIGN_RIGHT);
    m_formats.insert(key, fmt);
    return fmt;
}

void XlsxBook::check(lxw_error error) const
{
    if (error != LXW_NO_ERROR) {
        throw ExportError(QStringLiteral("Não foi possível escrever na planilha \"%1\": %2")
                              .arg(m_shownName, QString::fromUtf8(lxw_strerror(error))));
    }
}

void XlsxBook::text(lxw_worksheet *sheet, int row, int column, const QString &value,
                    lxw_format *fmt)
{
    // An empty text still gets a formatted blank, so that a header's fill and border show. Without
    // a format the cell is left alone.
    if (value.isEmpty()) {
        if (fmt)
            check(worksheet_write_blank(sheet, lxw_row_t(row), lxw_col_t(column), fmt));
        return;
    }
    check(worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                 value.toUtf8().constData(), fmt));
}

void XlsxBook::number(lxw_worksheet *sheet, int row, int column, const Decimal &value,
                      lxw_format *fmt)
{
    // The cell holds a binary double, as every spreadsheet does; it is the double nearest the
    // exact amount, and prints back as that amount.
    check(worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), value.toDouble(), fmt));
}

void XlsxBook::date(lxw_worksheet *sheet, int row, int column, const QDateTime &value,
                    lxw_format *fmt)
{
    lxw_datetime when = excelDateTime(value);
    check(worksheet_write_datetime(sheet, lxw_row_t(row), lxw_col_t(column), &when, fmt));
}

void XlsxBook::formula(lxw_worksheet *sheet, int row, int column, const QString &formula,
                       const Decimal &cached, lxw_format *fmt)
{
    check(worksheet_write_formula_num(sheet, lxw_row_t(row), lxw_col_t(column),
                                      formula.toUtf8().constData(), fmt, cached.toDouble()));
}

void XlsxBook::value(lxw_worksheet *sheet, int row, int column, const QVariant &value,
                     lxw_format *numberFormat, lxw_format *dateFormat, lxw_format *textFormat)
{
    // The cell is not touched at all, so it gets no format either.
    if (!value.isValid() || value.isNull())
        return;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        // The date writer takes a QDateTime, so a plain date goes in as the start of its day.
        date(sheet, row, column, value.toDate().startOfDay(), dateFormat);
        return;
    case QMetaType::QDateTime:
        date(sheet, row, column, value.toDateTime(), dateFormat);
        return;
    // Strings are settled here, before decimalOf is asked, so a text such as 007 keeps its zeros.
    case QMetaType::QString:
    case QMetaType::QByteArray:
        text(sheet, row, column, value.toString(), textFormat);
        return;
    default:
        break;
    }
    if (const std::optional<Decimal> exact = decimalOf(value))
        number(sheet, row, column, *exact, numberFormat);
    else
        text(sheet, row, column, value.toString(), textFormat);
}

QString XlsxBook::columnName(int column)
{
    QString name;
    // Column letters have no zero digit, hence the n - 1 in both steps. Column 27 starts at n =
    // 28: 27 % 26 = 1 gives B, then n = 1 gives A, which makes AB.
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString XlsxBook::cell(int row, int column)
{
    return columnName(column) + QString::number(row + 1);
}

} // namespace kavlo::exporting
