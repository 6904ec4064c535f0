/*
 * Turns a finished comparison into its output files: a spreadsheet with live formulas and charts,
 * a flat table for CSV, and a PDF with bookmarks. The spreadsheet and the table both walk the rows
 * from comparisonRows and place cells through one shared column arithmetic, so titles and values
 * line up. The sheet keeps amounts as numbers and derives totals, shares and variations by
 * formula, while the table carries the computed values. Each format has a function that writes it
 * to a named file, and comparisonExports wraps these as the choices offered for a document.
 */
#include "balance_sheet/core/BalanceSheetComparisonExport.h"

#include "balance_sheet/core/BalanceSheetComparisonLayout.h"
#include "balance_sheet/core/BalanceSheetComparisonRows.h"
#include "balance_sheet/core/BalanceSheetExport.h"
#include "platform/decimal/decimalvariant.h"
#include "platform/export/tablecsv.h"
#include "platform/export/xlsxbook.h"
#include "platform/files/outputfiles.h"
#include "platform/report/document.h"
#include "platform/report/pdfdevice.h"

namespace kavlo::balance_sheet {

using exporting::XlsxBook;

namespace {

const QString PrintTitle = QStringLiteral("Balanço Patrimonial");
// Goes unquoted into the chart ranges built by range(), so it has to stay a name that a
// spreadsheet formula accepts without quotes.
const QString SheetName = QStringLiteral("Comparativo");
const QString ChartsCaption = QStringLiteral("Gráficos");

// The columns: Grupo, Código, Descrição, Detalhes 1, the amounts, their shares (when asked),
// Variação and Variação %.
struct Columns
{
    // Column indexes count from 0. With three columns and the vertical analysis, amounts take 4 to
    // 6, shares 7 to 9, variation 10 and percent 11, so total() is 12. With one column and no
    // analysis, variation() and total() are both 5: there is no variation cell then, and callers
    // must check the column count before using that index.
    int count = 1;
    bool vertical = false;
    static constexpr int Amounts = 4;
    int amount(int column) const { return Amounts + column; }
    int share(int column) const { return Amounts + count + column; }
    int variation() const { return Amounts + count * (vertical ? 2 : 1); }
    int percent() const { return variation() + 1; }
    int total() const { return count > 1 ? percent() + 1 : variation(); }
};

Columns columnsOf(const ComparisonResult &result)
{
    return {result.columnCount(), result.request.analiseVertical};
}

// The titles must come in the order that Columns computes, because cells are placed by index and
// not by title. Any column added here has to be added to that arithmetic as well.
QList<exporting::TableColumn> tableColumns(const ComparisonResult &result)
{
    using K = exporting::TableColumn::Kind;
    QList<exporting::TableColumn> columns{{QStringLiteral("Grupo"), K::Text},
                                          {QStringLiteral("Código"), K::Number, 0},
                                          {QStringLiteral("Descrição"), K::Text},
                                          {QStringLiteral("Detalhes 1"), K::Text}};
    for (int column = 0; column < result.columnCount(); ++column)
        columns.append({QStringLiteral("Saldo em ") + result.columnCaption(column), K::Number, 2});
    if (result.request.analiseVertical) {
        for (int column = 0; column < result.columnCount(); ++column)
            columns.append(
                {QStringLiteral("A.V. % ") + result.columnCaption(column), K::Number, 2});
    }
    if (result.columnCount() > 1) {
        columns.append({QStringLiteral("Variação"), K::Number, 2});
        columns.append({QStringLiteral("Variação %"), K::Number, 2});
    }
    return columns;
}

// An empty amount becomes a null QVariant, which keeps "no such line" apart from an amount of
// zero.
QVariant cell(const std::optional<Decimal> &value)
{
    return value ? decimalVariant(*value) : QVariant();
}

// Takes zero-based positions and gives a fixed reference: row 9, column 4 is "$E$10".
QString absolute(int row, int column)
{
    return QStringLiteral("$%1$%2").arg(XlsxBook::columnName(column)).arg(row + 1);
}

// Builds a chart reference with both corners included: rows 9 to 12 of column 4 give
// "=Comparativo!$E$10:$E$13".
QString range(int fromRow, int fromColumn, int toRow, int toColumn)
{
    return QStringLiteral("=%1!%2:%3")
        .arg(SheetName, absolute(fromRow, fromColumn), absolute(toRow, toColumn));
}

// Fills the one sheet of the book from top to bottom. Positions found by one step are used by the
// next, so an object is good for a single write().
class SheetWriter
{
public:
    SheetWriter(XlsxBook &book, const ComparisonResult &result)
        : m_book(book), m_result(result), m_columns(columnsOf(result)),
          m_rows(comparisonRows(result)), m_sheet(book.addSheet(SheetName))
    {}

    void write()
    {
        // The order matters: writeHeader finds m_titles and m_first, which all later steps use to
        // place rows, build references and freeze the panes.
        writeHeader();
        writeRows();
        writeCharts();
        setUpPage();
    }

private:
    using S = XlsxBook::Style;

    void writeHeader()
    {
        m_book.text(m_sheet, 0, 0, PrintTitle, m_book.format(S::Title));
        int row = 1;
        lxw_format *label = m_book.format(S::Italic | S::Right);
        lxw_format *value = m_book.format(S::Italic);
        const BalanceSheetCaptions captions =
            m_result.columns.isEmpty() ? BalanceSheetCaptions() : m_result.columns.first().captions;
        for (const exporting::TableCaption &caption : balanceSheetCaptions(captions)) {
            // Each column prints its own period under its title.
            if (caption.label == u"Período:" || caption.label == u"Data Base:")
                continue;
            m_book.text(m_sheet, row, 0, caption.label, label);
            const bool withTime = caption.value.metaType().id() == QMetaType::QDateTime;
            m_book.value(m_sheet, row, 1, caption.value, value,
                         m_book.format(S::Italic | (withTime ? S::DateTime : S::Date)), value);
            ++row;
        }
        // Leaves one blank row after the captions. With three captions printed in rows 1 to 3, row
        // ends at 4, the titles go in row 5, the periods in row 6 and the first line in row 7, all
        // zero-based.
        m_titles = row + 1;
        const QList<exporting::TableColumn> titles = tableColumns(m_result);
        for (int column = 0; column < titles.size(); ++column) {
            const bool number = titles.at(column).kind == exporting::TableColumn::Kind::Number;
            m_book.text(m_sheet, m_titles, column, titles.at(column).title,
                        m_book.format(S::Header | (number ? S::Right : S::Plain)));
        }
        // The period of each column under its title.
        for (int column = 0; column < m_result.columnCount(); ++column) {
            // The dates come from the request of each column, since the captions above are those
            // of the first column alone.
            const BalanceSheetRequest dates = m_result.request.columnRequest(column);
            m_book.text(m_sheet, m_titles + 1, m_columns.amount(column),
                        dates.dataInicial.toText() + QStringLiteral(" a ") +
                            dates.dataFinal.toText(),
                        m_book.format(S::Italic | S::Right));
        }
        m_first = m_titles + 2;
    }

    void writeRows()
    {
        lxw_format *text = m_book.format(S::Plain);
        lxw_format *bold = m_book.format(S::Bold);
        lxw_format *code = m_book.format(S::Right);
        // Made directly in the workbook instead of through m_book.format, so its font has to be
        // set here. The cells hold fractions: 0.25 shows as 25.00% and a negative one in
        // parentheses.
        m_percent = workbook_add_format(m_book.workbook());
        format_set_font_name(m_percent, "Arial");
        format_set_font_size(m_percent, 8);
        format_set_num_format(m_percent, "0.00%;(0.00%)");
        for (int i = 0; i < m_rows.size(); ++i) {
            const ComparisonRow &r = m_rows.at(i);
            const int row = m_first + i;
            const bool line = r.kind == ComparisonRow::Kind::Line;
            lxw_format *amount = m_book.format(line ? S::Amount : S::Amount | S::Bold);
            m_book.text(m_sheet, row, 0, r.caption, bold);
            if (line) {
                m_book.value(m_sheet, row, 1, r.line->line.subgroup, code, code, code);
                m_book.text(m_sheet, row, 2, r.line->line.subgroupCaption, text);
                m_book.text(m_sheet, row, 3, r.line->line.details1, text);
            }
            // A side's heading has a caption but no amounts, so nothing more is written for it.
            if (r.kind == ComparisonRow::Kind::Side)
                continue;
            for (int column = 0; column < m_result.columnCount(); ++column)
                writeAmount(r, row, column, amount);
            if (m_columns.vertical) {
                for (int column = 0; column < m_result.columnCount(); ++column) {
                    // The share divides the row's amount by the absolute total of its side in the
                    // same column, which keeps the amount's own sign: -50 under a total of -200 is
                    // -25%. r.sideTotal is an index into m_rows, so m_first is added to reach the
                    // sheet row. Without a share the cell stays blank.
                    if (const auto share = rowShare(m_rows, r, column))
                        m_book.formula(m_sheet, row, m_columns.share(column),
                                       QStringLiteral("=%1/ABS(%2)")
                                           .arg(XlsxBook::cell(row, m_columns.amount(column)),
                                                XlsxBook::cell(m_first + r.sideTotal,
                                                               m_columns.amount(column))),
                                       *share, m_percent);
                }
            }
            if (m_result.columnCount() > 1)
                writeVariation(r, row, amount);
            if (r.level > 0) {
                // The row's level becomes its outline level, so a reader can fold the detail rows.
                // The other options stay zero, which leaves the rows visible and expanded.
                lxw_row_col_options options{};
                options.level = uint8_t(r.level);
                worksheet_set_row_opt(m_sheet, lxw_row_t(row), LXW_DEF_ROW_HEIGHT, nullptr,
                                      &options);
            }
        }
    }

    void writeAmount(const ComparisonRow &r, int row, int column, lxw_format *format)
    {
        // A missing amount leaves the cell unwritten instead of writing a zero.
        const std::optional<Decimal> &value = r.amounts.at(column);
        if (!value)
            return;
        const int at = m_columns.amount(column);
        // r.from and r.to are inclusive indexes into m_rows. With m_first at 7, a subtotal over
        // rows 1 to 3 in the first amount column becomes SUBTOTAL(9,E9:E11), where 9 means sum.
        // Other kinds, Result among them, are written as plain numbers.
        if (r.kind == ComparisonRow::Kind::Subtotal || r.kind == ComparisonRow::Kind::SideTotal) {
            // SUBTOTAL leaves out the subtotals inside a side's range.
            m_book.formula(
                m_sheet, row, at,
                QStringLiteral("=SUBTOTAL(9,%1:%2)")
                    .arg(XlsxBook::cell(m_first + r.from, at), XlsxBook::cell(m_first + r.to, at)),
                *value, format);
        } else {
            m_book.number(m_sheet, row, at, *value, format);
        }
    }

    // Compares the main column with the one comparedColumn() picks. Dividing by the absolute value
    // keeps the sign of the change when the compared amount is negative: from -100 to -50 is +50
    // over 100, or 50%. Each cell is written only where its computed value exists, so no formula
    // divides by an empty or zero amount.
    void writeVariation(const ComparisonRow &r, int row, lxw_format *format)
    {
        const QString main = XlsxBook::cell(row, m_columns.amount(0));
        const QString other = XlsxBook::cell(row, m_columns.amount(m_result.comparedColumn()));
        if (const auto v = rowVariation(m_result, r))
            m_book.formula(m_sheet, row, m_columns.variation(),
                           QStringLiteral("=%1-%2").arg(main, other), *v, format);
        if (const auto p = rowRelative(m_result, r))
            m_book.formula(m_sheet, row, m_columns.percent(),
                           QStringLiteral("=(%1-%2)/ABS(%2)").arg(main, other), *p, m_percent);
    }

    // The composition of each side in the main column, below the rows, and the charts over it.
    void writeCharts()
    {
        lxw_format *bold = m_book.format(S::Bold);
        lxw_format *amount = m_book.format(S::Amount);
        // Leaves two blank rows below the last line.
        int row = m_first + int(m_rows.size()) + 2;
        m_book.text(m_sheet, row, 0, QStringLiteral("Composição em ") + m_result.columnCaption(0),
                    bold);
        ++row;
        int chartRow = row;
        int sideStart = -1;
        QString side;
        // Draws the side whose groups run from sideStart to lastRow. It does nothing before the
        // first side is met, or when a side has no groups: its caption in row 20 sets sideStart to
        // 21, and the next side then calls with lastRow 20.
        auto chartSide = [&](int lastRow) {
            if (sideStart < 0 || lastRow < sideStart)
                return;
            lxw_chart *chart = workbook_add_chart(m_book.workbook(), LXW_CHART_BAR);
            // Group names in column 0 are the categories and their amounts in column 1 the values.
            // The library copies the strings, so temporaries are enough.
            lxw_chart_series *series =
                chart_add_series(chart, range(sideStart, 0, lastRow, 0).toUtf8().constData(),
                                 range(sideStart, 1, lastRow, 1).toUtf8().constData());
            chart_series_set_labels(series);
            chart_title_set_name(
                chart,
                (side + QStringLiteral(" em ") + m_result.columnCaption(0)).toUtf8().constData());
            chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
            chart_axis_set_reverse(chart->y_axis); // groups top to bottom as in the rows
            worksheet_insert_chart(m_sheet, lxw_row_t(chartRow), 3, chart);
            // Moves the next chart down so that it starts below this one; the trend chart uses the
            // same counter.
            chartRow += 16;
        };
        for (int i = 0; i < m_rows.size(); ++i) {
            const ComparisonRow &r = m_rows.at(i);
            if (r.kind == ComparisonRow::Kind::Side) {
                // A new side closes the one before it. This must come before side and sideStart
                // are overwritten, as the chart still needs the old ones.
                chartSide(row - 1);
                side = r.caption;
                m_book.text(m_sheet, row++, 0, side, bold);
                sideStart = row;
            } else if (r.kind == ComparisonRow::Kind::Subtotal) {
                // A subtotal row takes its group's name from the first row of its range, which
                // therefore has to be a line row.
                m_book.text(m_sheet, row, 0, m_rows.at(r.from).line->line.groupCaption,
                            m_book.format(S::Plain));
                // Points at the subtotal's own cell, so the chart follows edits to the lines
                // above. An empty amount is given as zero here.
                m_book.formula(m_sheet, row, 1,
                               QStringLiteral("=") +
                                   XlsxBook::cell(m_first + i, m_columns.amount(0)),
                               r.amounts.constFirst().value_or(Decimal()), amount);
                ++row;
            }
        }
        // The last side has no following side to close it.
        chartSide(row - 1);
        if (m_result.columnCount() < 3)
            return;
        // The trend over the totals' own rows, oldest column left.
        lxw_chart *trend = workbook_add_chart(m_book.workbook(), LXW_CHART_LINE);
        // One range covers every column because the amounts stand next to each other, with the
        // shares after them.
        const int firstAmount = m_columns.amount(0);
        const int lastAmount = m_columns.amount(m_result.columnCount() - 1);
        for (int i = 0; i < m_rows.size(); ++i) {
            const ComparisonRow::Kind kind = m_rows.at(i).kind;
            if (kind != ComparisonRow::Kind::SideTotal && kind != ComparisonRow::Kind::Result)
                continue;
            lxw_chart_series *series = chart_add_series(
                trend, range(m_titles, firstAmount, m_titles, lastAmount).toUtf8().constData(),
                range(m_first + i, firstAmount, m_first + i, lastAmount).toUtf8().constData());
            chart_series_set_name(series,
                                  range(m_first + i, 0, m_first + i, 0).toUtf8().constData());
            chart_series_set_marker_type(series, LXW_CHART_MARKER_CIRCLE);
        }
        chart_title_set_name(trend, "Evolução");
        // The main column is first in the sheet; reversing the axis puts it at the right end of
        // the trend.
        chart_axis_set_reverse(trend->x_axis);
        chart_legend_set_position(trend, LXW_CHART_LEGEND_BOTTOM);
        worksheet_insert_chart(m_sheet, lxw_row_t(chartRow), 3, trend);
    }

    void setUpPage()
    {
        worksheet_set_column(m_sheet, 0, 0, 30, nullptr);
        worksheet_set_column(m_sheet, 1, 1, 9, nullptr);
        worksheet_set_column(m_sheet, 2, 2, 40, nullptr);
        worksheet_set_column(m_sheet, 3, 3, 14, nullptr);
        worksheet_set_column(m_sheet, lxw_col_t(Columns::Amounts), lxw_col_t(m_columns.total()), 16,
                             nullptr);
        // Keeps everything above the first line in view while scrolling; the next call repeats the
        // titles and periods on each printed page.
        worksheet_freeze_panes(m_sheet, lxw_row_t(m_first), 0);
        worksheet_repeat_rows(m_sheet, lxw_row_t(m_titles), lxw_row_t(m_titles + 1));
        worksheet_set_paper(m_sheet, 1); // Letter
        worksheet_set_landscape(m_sheet);
        // One page wide and as many pages tall as the rows need.
        worksheet_fit_to_pages(m_sheet, 1, 0);
        worksheet_set_margins(m_sheet, 0.25, 0.25, 0.6, 0.6);
        worksheet_outline_settings(m_sheet, LXW_TRUE, LXW_TRUE, LXW_TRUE, LXW_FALSE);
    }

    // The book and the result are held by reference and must outlive the writer. The sheet and the
    // formats belong to the workbook and are not freed here.
    XlsxBook &m_book;
    const ComparisonResult &m_result;
    const Columns m_columns;
    const QList<ComparisonRow> m_rows;
    lxw_worksheet *m_sheet;
    lxw_format *m_percent = nullptr;
    int m_titles = 0; // the column titles' row; the periods under them
    int m_first = 0;  // the first row of lines
};

} // namespace

void writeComparisonXlsxAt(const ComparisonResult &result, const QString &path,
                           const QString &shownName)
{
    // The book is written to path, while shownName carries the name the user chose, since path may
    // be only a working file.
    XlsxBook book(path, shownName);
    SheetWriter(book, result).write();
    book.close();
}

void writeComparisonXlsx(const ComparisonResult &result, const QString &fileName)
{
    files::writeFile(fileName, [&](const QString &workPath) {
        writeComparisonXlsxAt(result, workPath, fileName);
    });
}

exporting::Table comparisonTable(const ComparisonResult &result)
{
    exporting::Table table;
    table.title = PrintTitle;
    if (!result.columns.isEmpty())
        table.captions = balanceSheetCaptions(result.columns.first().captions);
    table.columns = tableColumns(result);
    const Columns columns = columnsOf(result);
    const QList<ComparisonRow> rows = comparisonRows(result);
    // The table has no percent format, so fractions are multiplied out: 0.25 becomes 25. The sheet
    // keeps the fraction itself.
    const auto percent = [](const std::optional<Decimal> &fraction) {
        return fraction ? decimalVariant(*fraction * 100) : QVariant();
    };
    for (const ComparisonRow &r : rows) {
        // Sized from the titles, so cells that a row does not fill, such as the amounts of a
        // side's heading, stay null.
        QVariantList cells(table.columns.size());
        cells[0] = r.caption;
        if (r.line) {
            cells[1] = r.line->line.subgroup;
            cells[2] = r.line->line.subgroupCaption;
            cells[3] = r.line->line.details1;
        }
        if (r.kind != ComparisonRow::Kind::Side) {
            for (int column = 0; column < result.columnCount(); ++column) {
                cells[columns.amount(column)] = cell(r.amounts.at(column));
                if (columns.vertical)
                    cells[columns.share(column)] = percent(rowShare(rows, r, column));
            }
            // With a single column, variation() is one past the last cell, so this check also
            // keeps the index within the row.
            if (result.columnCount() > 1) {
                cells[columns.variation()] = cell(rowVariation(result, r));
                cells[columns.percent()] = percent(rowRelative(result, r));
            }
        }
        table.rows.append(cells);
    }
    return table;
}

QByteArray comparisonCsv(const ComparisonResult &result, const QLocale &locale)
{
    return exporting::TableCsv(locale).toCsv(comparisonTable(result));
}

QString comparisonTitle(const ComparisonResult &result)
{
    // The single report's title is taken from the main column; with no columns the general title
    // serves.
    return result.columns.isEmpty() ? PrintTitle : balanceSheetTitle(result.columns.constFirst());
}

QList<report::PdfBookmark> comparisonBookmarks(const report::Document &document,
                                               const ComparisonResult &result)
{
    // The single report's bookmarks work on plain lines, so the main line is taken out of each
    // comparison line and the amounts of the other columns are dropped.
    QList<BalanceSheetLine> lines;
    lines.reserve(result.lines.size());
    for (const ComparisonLine &line : result.lines)
        lines << line.line;
    QList<report::PdfBookmark> bookmarks = balanceSheetBookmarks(document, lines);
    // The chart page is the last page its charts stand on.
    for (int page = document.pageCount() - 1; page >= 0; --page) {
        const QList<report::Primitive> &primitives = document.primitives(page);
        const auto chart = std::find_if(primitives.begin(), primitives.end(), [](const auto &p) {
            return p.band == BalanceSheetComparisonLayout::ChartPageName;
        });
        if (chart != primitives.end()) {
            // Adds one bookmark at most, after those of the lines; without a chart page there is
            // none.
            bookmarks.append({ChartsCaption, page, 0, {}});
            break;
        }
    }
    return bookmarks;
}

QByteArray comparisonPdf(const report::Document &document, const ComparisonResult &result)
{
    return report::PdfDevice::render(document, comparisonTitle(result),
                                     comparisonBookmarks(document, result));
}

void writeComparisonPdf(const report::Document &document, const ComparisonResult &result,
                        const QString &fileName)
{
    // The target is checked before the document is rendered.
    files::checkTarget(fileName);
    files::writeBytes(fileName, comparisonPdf(document, result));
}

void writeComparisonCsv(const ComparisonResult &result, const QString &fileName,
                        const QLocale &locale)
{
    files::writeBytes(fileName, comparisonCsv(result, locale));
}

QList<exporting::ExportOption> comparisonExports(const report::Document &document,
                                                 const ComparisonResult &result)
{
    // Each choice keeps its own copy of the result, but the PDF one holds the document by
    // reference: the document must live as long as the returned list is used.
    return {
        {exporting::ExportFormat::Pdf,
         [&document, result](const QString &file) { writeComparisonPdf(document, result, file); }},
        {exporting::ExportFormat::Xlsx,
         [result](const QString &file) { writeComparisonXlsx(result, file); }},
        {exporting::ExportFormat::Csv,
         [result](const QString &file) { writeComparisonCsv(result, file); }},
    };
}

} // namespace kavlo::balance_sheet
