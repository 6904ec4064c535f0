/*
 * Lays a table out on one worksheet from top to bottom, with a running row index that each block
 * moves on. The files module supplies a work path, XlsxBook writes the cells, and its close()
 * saves the workbook before the files module puts the file in place. The first and last data rows
 * are remembered so that the total formulas can name their range, and column widths are gathered
 * on the way and applied at the end.
 */
#include "platform/export/tablexlsx.h"

#include "platform/decimal/decimalvariant.h"
#include "platform/export/tablesums.h"
#include "platform/export/xlsxbook.h"
#include "platform/files/outputfiles.h"

#include <algorithm>

namespace kavlo::exporting {

namespace {

void writeTable(XlsxBook &book, const Table &table)
{
    using S = XlsxBook::Style;
    lxw_worksheet *sheet = book.addSheet(table.title);
    lxw_format *textFormat = book.format(S::Plain);
    int row = 0;
    if (!table.title.isEmpty())
        book.text(sheet, row++, 0, table.title, book.format(S::Title));
    for (const TableCaption &caption : table.captions) {
        book.text(sheet, row, 0, caption.label, book.format(S::Italic | S::Right));
        // value() takes a single date format, so the caption's type is looked at here to decide
        // whether the time of day shows.
        book.value(sheet, row, 1, caption.value, book.format(S::Italic),
                   book.format(S::Italic |
                               (caption.value.metaType().id() == QMetaType::QDateTime ? S::DateTime
                                                                                      : S::Date)),
                   book.format(S::Italic));
        ++row;
    }
    // Leaves a blank row only if something stands above. A title and two captions fill rows 0 to
    // 2, so the header goes to row 4 and the data starts at row 5.
    if (row > 0)
        ++row;

    QList<int> widths;
    const int headerRow = row;
    for (qsizetype c = 0; c < table.columns.size(); ++c) {
        const TableColumn &column = table.columns.at(c);
        book.text(sheet, headerRow, int(c), column.title,
                  book.format(S::Header |
                              (column.kind == TableColumn::Kind::Number ? S::Right : S::Plain)));
        widths << int(column.title.size());
    }
    // The split is given as the first row that scrolls, so everything down to the header stays in
    // view.
    worksheet_freeze_panes(sheet, lxw_row_t(headerRow + 1), 0);
    worksheet_repeat_rows(sheet, lxw_row_t(headerRow), lxw_row_t(headerRow));

    // One format per column, in column order, so the row loop can pick it by index.
    QList<lxw_format *> cellFormats;
    for (const TableColumn &column : table.columns) {
        switch (column.kind) {
        case TableColumn::Kind::Number:
            cellFormats << book.format(S::Amount, column.decimals);
            break;
        case TableColumn::Kind::Date:
            cellFormats << book.format(S::Date);
            break;
        case TableColumn::Kind::DateTime:
            cellFormats << book.format(S::DateTime);
            break;
        case TableColumn::Kind::Text:
            cellFormats << textFormat;
            break;
        }
    }
    const int firstDataRow = headerRow + 1;
    for (const QVariantList &values : table.rows) {
        ++row;
        for (qsizetype c = 0; c < table.columns.size(); ++c) {
            const QVariant value = values.value(c);
            const TableColumn &column = table.columns.at(c);
            if (column.kind == TableColumn::Kind::Text) {
                // A text column holds texts, whatever they look like.
                if (value.isValid() && !value.isNull())
                    book.text(sheet, row, int(c), value.toString(), textFormat);
            } else {
                // The column's format is passed for both numbers and dates, as the value's own
                // type decides which of them applies.
                book.value(sheet, row, int(c), value, cellFormats.at(c), cellFormats.at(c),
                           textFormat);
            }
            // Widths are counted in characters of the raw value, not of its formatted text, with
            // two to spare; the cap of 60 comes when they are applied.
            widths[c] = std::max(widths.at(c), int(value.toString().size()) + 2);
        }
    }
    // Without rows this is still the header row, one less than firstDataRow, which the totals
    // below test for.
    const int lastDataRow = row;

    if (!table.totalCaption.isEmpty()) {
        ++row;
        const QList<std::optional<Decimal>> totals = columnTotals(table);
        book.text(sheet, row, 0, table.totalCaption, book.format(S::Bold));
        for (qsizetype c = 0; c < table.columns.size(); ++c) {
            if (!totals.at(c) || (c == 0))
                continue;
            lxw_format *fmt = book.format(S::Amount | S::Bold, table.columns.at(c).decimals);
            // With no data rows the range would run backwards into the header, so the sum is
            // written as a plain number.
            if (lastDataRow < firstDataRow) {
                book.number(sheet, row, int(c), *totals.at(c), fmt);
                continue;
            }
            const QString range =
                XlsxBook::cell(firstDataRow, int(c)) + u':' + XlsxBook::cell(lastDataRow, int(c));
            // With the header on row 3 and two data rows, column 2 gets =SUM(C5:C6), since cell()
            // turns 0-based rows into 1-based ones.
            book.formula(sheet, row, int(c), QStringLiteral("=SUM(%1)").arg(range), *totals.at(c),
                         fmt);
        }
    }
    for (qsizetype c = 0; c < widths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(widths.at(c), 60),
                             nullptr);
    worksheet_set_paper(sheet, 1); // Letter, as the module prints
    // One page wide; a height of 0 lets the sheet run to as many pages as it needs.
    worksheet_fit_to_pages(sheet, 1, 0);
}

} // namespace

void writeTableXlsx(const Table &table, const QString &fileName)
{
    // The book lives inside the writer, so if a cell fails its destructor frees it unsaved before
    // writeFile removes the temporary. close() has to come last, as it is what produces the file.
    files::writeFile(fileName, [&](const QString &workPath) {
        XlsxBook book(workPath, fileName);
        writeTable(book, table);
        book.close();
    });
}

} // namespace kavlo::exporting
