/*
 * Turns a balance sheet result into PDF, XLSX and CSV. For the two spreadsheet forms, sheetRows
 * walks the lines once and lays out sides, lines, subtotals, totals and the result, so both hold
 * the same rows and amounts. The PDF renders the report document as already laid out and takes
 * only its title and bookmark captions from the result. Lines have to arrive ordered by side and
 * group, because a break is found by comparing a line with the one before it.
 */
#include "balance_sheet/core/BalanceSheetExport.h"

#include "platform/db/daydatetime.h"
#include "platform/decimal/decimalvariant.h"
#include "platform/export/tablecsv.h"
#include "platform/export/xlsxbook.h"
#include "platform/files/outputfiles.h"
#include "platform/report/document.h"
#include "platform/report/elements.h"
#include "platform/report/layoutkit.h"
#include "platform/report/pdfdevice.h"

namespace kavlo::balance_sheet {

using exporting::XlsxBook;

namespace {

const QString ReportCaption = QStringLiteral("Balanço Patrimonial (Financeiro)");
// Also the worksheet's name, which Excel limits to 31 characters; the longer caption above has 32.
const QString PrintTitle = QStringLiteral("Balanço Patrimonial");
const QString ResultCaption = QStringLiteral("RESULTADO DO BALANÇO");

// A date as the screen writes it (dd/mm/yyyy); nothing for any other text.
std::optional<QDate> dateOf(const QString &text)
{
    // The length test turns away text that parses but holds more than a day: "01/01/2026 10:00"
    // has 16 characters, not 10. Blanks around the date do not count.
    const std::optional<db::DayDateTime> date = db::DayDateTime::fromText(text.trimmed());
    if (!date || text.trimmed().size() != 10)
        return std::nullopt;
    return date->date();
}

// An amount as its line prints it: at the cent. The sheet's cells and the CSV hold these, so a
// spreadsheet that recalculates adds exactly what the print adds.
std::optional<Decimal> printed(const std::optional<Decimal> &amount)
{
    // No amount stays no amount, so its cell is left empty instead of showing zero.
    if (!amount)
        return std::nullopt;
    return amount->rounded(report::AmountDecimals);
}

// The rows of the sheet below its column titles, shared by the XLSX and the CSV.
struct SheetRow
{
    enum class Kind { Side, Line, Subtotal, SideTotal, Result };
    Kind kind = Kind::Line;
    // Set for Kind::Line alone. It points into the list given to sheetRows, which must outlive the
    // rows.
    const BalanceSheetLine *line = nullptr;
    QString caption; // column A
    Decimal value;   // subtotal, total, result
    // Rows of this list the formula covers: a group's lines, a side's block, every line.
    int from = 0;
    // Inclusive. Below `from` it means that nothing is covered, as for a side's caption, a line,
    // or the result of a sheet without lines.
    int to = -1;
    // 2 for lines, 1 for subtotals, 0 for the rest, so lines fold under their subtotal and
    // subtotals under the side's total.
    int level = 0; // outline level
};

// One side with one group of 10.00 and 5.00 gives row 0 for the side, 1 and 2 for the lines, 3 for
// the subtotal (15.00, covering 1 to 2), 4 for the side's total (15.00, covering 1 to 3) and 5 for
// the result (covering 0 to 4).
QList<SheetRow> sheetRows(const QList<BalanceSheetLine> &lines)
{
    QList<SheetRow> rows;
    int sideStart = -1;
    int groupStart = -1;
    Decimal groupSum;
    Decimal sideSum;
    Decimal result;
    const BalanceSheetLine *previous = nullptr;
    // Takes its caption from the previous line and its sum from the running one, so it must run
    // before either moves on to the new group.
    auto closeGroup = [&] {
        rows.append({SheetRow::Kind::Subtotal, nullptr,
                     QStringLiteral("Subtotal ") + previous->groupCaption, groupSum, groupStart,
                     int(rows.size()) - 1, 1});
    };
    auto closeSide = [&] {
        // The last group closes first, so that its subtotal lies inside the range the side's total
        // covers.
        closeGroup();
        rows.append({SheetRow::Kind::SideTotal, nullptr,
                     QStringLiteral("Total ") + previous->grandGroupCaption, sideSum, sideStart,
                     int(rows.size()) - 1, 0});
    };
    for (const BalanceSheetLine &line : lines) {
        const bool newSide = !previous || line.grandGroup != previous->grandGroup;
        // A new side starts a new group even when the group code repeats; otherwise the sums of
        // two sides would run together.
        const bool newGroup = newSide || line.group != previous->group;
        if (previous && newSide)
            closeSide();
        else if (previous && newGroup)
            closeGroup();
        if (newSide) {
            rows.append({SheetRow::Kind::Side, nullptr, line.grandGroupCaption, {}, 0, -1, 0});
            // The size after the append is the index of the next row, so the block begins just
            // below the side's caption.
            sideStart = int(rows.size());
            sideSum = Decimal();
        }
        if (newGroup) {
            groupStart = int(rows.size());
            groupSum = Decimal();
        }
        // The group's caption stands on its first line, as printed.
        rows.append(
            {SheetRow::Kind::Line, &line, newGroup ? line.groupCaption : QString(), {}, 0, -1, 2});
        // Sums add the amounts as printed; the result adds each line's share of it.
        groupSum += printed(line.saldo).value_or(Decimal());
        // An absent amount adds nothing. Unlike the two sums above, the result is not reset on a
        // break and runs across the sides.
        sideSum += printed(line.saldo).value_or(Decimal());
        result += printed(line.saldoComputado).value_or(Decimal());
        previous = &line;
    }
    // No later line comes to close the last side. Without lines this is skipped, and the result
    // row stands alone with zero and an empty range.
    if (previous)
        closeSide();
    rows.append(
        {SheetRow::Kind::Result, nullptr, ResultCaption, result, 0, int(rows.size()) - 1, 0});
    return rows;
}

// Positions in the sheet. The titles in tableColumns() and the widths in setUpPage() follow this
// order by index, so a new column goes into all three.
enum Column {
    ColGroup,
    ColCode,
    ColDescription,
    ColDetails1,
    ColDetails2,
    ColSaldo,
    ColSubtotal,
    ColShare,
    ColumnCount
};

const QList<exporting::TableColumn> &tableColumns()
{
    using K = exporting::TableColumn::Kind;
    static const QList<exporting::TableColumn> columns{
        {QStringLiteral("Grupo"), K::Text},
        {QStringLiteral("Código"), K::Number, 0},
        {QStringLiteral("Descrição"), K::Text},
        {QStringLiteral("Detalhes 1"), K::Text},
        {QStringLiteral("Detalhes 2"), K::Text},
        {QStringLiteral("Saldo"), K::Number, 2},
        {QStringLiteral("Subtotal do Grupo"), K::Number, 2},
        {QStringLiteral("Valor no Resultado"), K::Number, 2},
    };
    return columns;
}

QVariant amountValue(const std::optional<Decimal> &value)
{
    // An invalid QVariant marks the empty cell.
    return value ? decimalVariant(*value) : QVariant();
}

} // namespace

QList<exporting::TableCaption> balanceSheetCaptions(const BalanceSheetCaptions &header)
{
    // A real date lets the spreadsheet sort and format it; any other wording passes through as it
    // is.
    auto dateOrText = [](const QString &text) -> QVariant {
        if (const std::optional<QDate> date = dateOf(text))
            return *date;
        return text;
    };
    // The order is that of the rows above the table. SheetWriter::writeHeader finds the period by
    // its label, so that text must change in both places.
    return {
        {QStringLiteral("Empresa Local:"), header.empresaLocal.trimmed()},
        {QStringLiteral("Empresa:"), header.empresa},
        {QStringLiteral("Período:"), header.periodo},
        {QStringLiteral("Data Base:"), dateOrText(header.dataBase)},
        {QStringLiteral("Almoxarifado:"), header.almoxarifado},
        {QStringLiteral("Usuário:"), header.usuario},
        {QStringLiteral("Ocultar Contas com Saldo Zero:"),
         header.ocultarSaldoZero ? QStringLiteral("Sim") : QStringLiteral("Não")},
        {QStringLiteral("Emissão:"), header.emissao},
    };
}

namespace {

// Texts of the printed page header and footer for the sheet's print; "&" is a code there.
QString headerFooterText(const QString &text)
{
    // Doubling makes the sign print as itself: "A & B" is passed as "A && B".
    return QString(text).replace(u'&', QStringLiteral("&&"));
}

// Fills the one worksheet of an open book. The header must be written first, as it sets the row
// from which the rows and the page setup count. The lines are kept as a member because the sheet
// rows point into them, while the captions are a reference, so the result must outlive the writer.
class SheetWriter
{
public:
    SheetWriter(XlsxBook &book, const BalanceSheetResult &result)
        : m_book(book), m_header(result.captions), m_lines(result.lines()),
          m_sheet(book.addSheet(PrintTitle))
    {}

    void write()
    {
        writeHeader();
        writeRows();
        setUpPage();
    }

private:
    using S = XlsxBook::Style;

    void writeHeader()
    {
        m_book.text(m_sheet, 0, ColGroup, PrintTitle, m_book.format(S::Title));
        m_book.text(m_sheet, 0, ColSubtotal, QStringLiteral("CTB004"),
                    m_book.format(S::Bold | S::Right));
        int row = 1;
        lxw_format *label = m_book.format(S::Italic | S::Right);
        lxw_format *value = m_book.format(S::Italic);
        for (const exporting::TableCaption &caption : balanceSheetCaptions(m_header)) {
            m_book.text(m_sheet, row, ColGroup, caption.label, label);
            // The period is split over two cells, so it does not go through the general path
            // below.
            if (caption.label == QStringLiteral("Período:")) {
                writePeriod(row);
            } else {
                // A QDateTime is shown with its time, a QDate as the day alone.
                const bool withTime = caption.value.metaType().id() == QMetaType::QDateTime;
                m_book.value(m_sheet, row, ColCode, caption.value, value,
                             m_book.format(S::Italic | (withTime ? S::DateTime : S::Date)), value);
            }
            ++row;
        }
        // Leaves one blank row. Eight captions take rows 1 to 8, `row` ends at 9 and the titles go
        // to row 10, counted from zero, which the spreadsheet numbers 11.
        m_columnTitles = row + 1;
        for (int column = 0; column < ColumnCount; ++column) {
            const bool number =
                tableColumns().at(column).kind == exporting::TableColumn::Kind::Number;
            m_book.text(m_sheet, m_columnTitles, column, tableColumns().at(column).title,
                        m_book.format(S::Header | (number ? S::Right : S::Plain)));
        }
    }

    // "01/01/2026 a 31/12/2026" as two dates where the caption holds them.
    void writePeriod(int row)
    {
        const QStringList parts = m_header.periodo.split(QStringLiteral(" a "));
        const std::optional<QDate> from = dateOf(parts.value(0));
        const std::optional<QDate> to = dateOf(parts.value(1));
        // Two parts that are both dates are needed; anything else is written unchanged as text.
        // value() gives an empty string for a missing part, so a caption without " a " is handled
        // here too.
        if (parts.size() != 2 || !from || !to) {
            m_book.text(m_sheet, row, ColCode, m_header.periodo, m_book.format(S::Italic));
            return;
        }
        m_book.date(m_sheet, row, ColCode, from->startOfDay(), m_book.format(S::Italic | S::Date));
        // The "a " belongs to the number format, so the cell reads "a 31/12/2026" and still holds
        // a date that can be calculated with. The workbook owns the format and frees it.
        if (!m_periodEnd) {
            m_periodEnd = workbook_add_format(m_book.workbook());
            format_set_font_name(m_periodEnd, "Arial");
            format_set_font_size(m_periodEnd, 8);
            format_set_italic(m_periodEnd);
            format_set_align(m_periodEnd, LXW_ALIGN_LEFT);
            format_set_num_format(m_periodEnd, "\"a \"dd/mm/yyyy");
        }
        m_book.date(m_sheet, row, ColDescription, to->startOfDay(), m_periodEnd);
    }

    void writeRows()
    {
        const QList<SheetRow> rows = sheetRows(m_lines);
        const int first = m_columnTitles + 1;
        // Turns row indexes of the list into sheet cells. With the titles on row 10, `first` is
        // 11, and a subtotal over rows 1 to 2 becomes F13:F14; the total of that side, over 1 to
        // 3, becomes G13:G15.
        auto range = [first](int column, int from, int to) -> QString {
            return QStringLiteral("%1:%2").arg(XlsxBook::cell(first + from, column),
                                               XlsxBook::cell(first + to, column));
        };
        lxw_format *textFormat = m_book.format(S::Plain);
        lxw_format *boldText = m_book.format(S::Bold);
        lxw_format *codeFormat = m_book.format(S::Right);
        lxw_format *amount = m_book.format(S::Amount);
        lxw_format *boldAmount = m_book.format(S::Amount | S::Bold);
        for (int i = 0; i < rows.size(); ++i) {
            const SheetRow &r = rows.at(i);
            const int row = first + i;
            switch (r.kind) {
            case SheetRow::Kind::Side:
                m_book.text(m_sheet, row, ColGroup, r.caption, boldText);
                break;
            case SheetRow::Kind::Line:
                m_book.text(m_sheet, row, ColGroup, r.caption, boldText);
                m_book.value(m_sheet, row, ColCode, r.line->subgroup, codeFormat, codeFormat,
                             codeFormat);
                m_book.text(m_sheet, row, ColDescription, r.line->subgroupCaption, textFormat);
                m_book.text(m_sheet, row, ColDetails1, r.line->details1, textFormat);
                m_book.text(m_sheet, row, ColDetails2, r.line->details2, textFormat);
                // A missing amount leaves the cell unwritten. When there is one, printed() returns
                // one too, so it can be dereferenced.
                if (r.line->saldo)
                    m_book.number(m_sheet, row, ColSaldo, *printed(r.line->saldo), amount);
                if (r.line->saldoComputado)
                    m_book.number(m_sheet, row, ColShare, *printed(r.line->saldoComputado), amount);
                break;
            case SheetRow::Kind::Subtotal:
            case SheetRow::Kind::SideTotal:
            case SheetRow::Kind::Result: {
                // A subtotal adds its group's amounts; a side's total the subtotals of its block
                // (no line fills that column); the result each line's share.
                const int summed = r.kind == SheetRow::Kind::Subtotal    ? ColSaldo
                                   : r.kind == SheetRow::Kind::SideTotal ? ColSubtotal
                                                                         : ColShare;
                m_book.text(m_sheet, row, ColGroup, r.caption, boldText);
                // An empty range occurs for the result of a sheet without lines, where a SUM would
                // reach up into the title row; the plain number is written instead. The formula
                // carries the computed value along, for programs that show it without
                // recalculating.
                if (r.to < r.from)
                    m_book.number(m_sheet, row, ColSubtotal, r.value, boldAmount);
                else
                    m_book.formula(m_sheet, row, ColSubtotal,
                                   QStringLiteral("=SUM(%1)").arg(range(summed, r.from, r.to)),
                                   r.value, boldAmount);
                break;
            }
            }
            if (r.level > 0) {
                // Zeroed first, so the rows start visible and expanded; only the outline level is
                // set.
                lxw_row_col_options options{};
                options.level = uint8_t(r.level);
                worksheet_set_row_opt(m_sheet, lxw_row_t(row), LXW_DEF_ROW_HEIGHT, nullptr,
                                      &options);
            }
        }
    }

    void setUpPage()
    {
        const double widths[ColumnCount] = {30, 9, 45, 16, 16, 15, 17, 17};
        for (int column = 0; column < ColumnCount; ++column)
            worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), widths[column],
                                 nullptr);
        // Everything down to the column titles stays in view while scrolling, and on paper the
        // titles alone repeat on each page.
        worksheet_freeze_panes(m_sheet, lxw_row_t(m_columnTitles + 1), 0);
        worksheet_repeat_rows(m_sheet, lxw_row_t(m_columnTitles), lxw_row_t(m_columnTitles));
        worksheet_set_paper(m_sheet, 1); // Letter
        worksheet_set_portrait(m_sheet);
        // One page wide and, by the zero, as many pages tall as the rows need.
        worksheet_fit_to_pages(m_sheet, 1, 0);
        // 6.35 mm all round, as the print.
        worksheet_set_margins(m_sheet, 0.25, 0.25, 0.6, 0.6);
        // &L, &C and &R open the left, centre and right parts. Both texts go in with a single
        // arg() call, so a "%2" inside one of them is not taken for a placeholder.
        const QString header =
            QStringLiteral("&L&\"Arial,Bold\"&12%1&C&8%2&R&\"Arial,Bold\"CTB004")
                .arg(headerFooterText(PrintTitle), headerFooterText(m_header.empresa));
        const QString footer =
            QStringLiteral("&L&8QUENVARA Software&C&8%1&R&8Emissão: %2   Página: &P")
                .arg(headerFooterText(m_header.usuario),
                     m_header.emissao.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
        // The distance of header and footer from the paper's edge, in inches; the larger top and
        // bottom margins leave them room.
        lxw_header_footer_options options{0.25};
        // Excel allows 255 characters in a header or footer, codes included.
        worksheet_set_header_opt(m_sheet, header.left(255).toUtf8().constData(), &options);
        worksheet_set_footer_opt(m_sheet, footer.left(255).toUtf8().constData(), &options);
        // The first LXW_TRUE shows the outline, the second puts its symbols below the detail,
        // matching totals that follow their lines.
        worksheet_outline_settings(m_sheet, LXW_TRUE, LXW_TRUE, LXW_TRUE, LXW_FALSE);
    }

    XlsxBook &m_book;
    const BalanceSheetCaptions &m_header;
    const QList<BalanceSheetLine> m_lines;
    // Owned by the workbook, so valid only while the book is open.
    lxw_worksheet *m_sheet;
    lxw_format *m_periodEnd = nullptr;
    // Counted from zero; set by writeHeader().
    int m_columnTitles = 0;
};

} // namespace

QString balanceSheetTitle(const BalanceSheetResult &result)
{
    const BalanceSheetCaptions &content = result.captions;
    // Blank parts are left out, so no separator is left hanging: without a company the title is
    // the caption, " - " and the period.
    QStringList parts{ReportCaption};
    if (!content.empresa.trimmed().isEmpty())
        parts << content.empresa.trimmed();
    if (!content.periodo.trimmed().isEmpty())
        parts << content.periodo.trimmed();
    return parts.join(QStringLiteral(" - "));
}

QList<report::PdfBookmark> balanceSheetBookmarks(const report::Document &document,
                                                 const BalanceSheetResult &result)
{
    return balanceSheetBookmarks(document, result.lines());
}

QList<report::PdfBookmark> balanceSheetBookmarks(const report::Document &document,
                                                 const QList<BalanceSheetLine> &lines)
{
    // The engine's outline holds a node where each side and each group starts (level 1 and 2,
    // titled by their codes, moved along when a group went to the next page); the rows give
    // their captions, side by side and group by group in the same order.
    QStringList sides;
    // Groups of all sides in one list: two sides with two groups and one give two sides and three
    // groups, used up by nodes of levels 1, 2, 2, 1, 2.
    QStringList groups;
    const BalanceSheetLine *previous = nullptr;
    for (const BalanceSheetLine &line : lines) {
        const bool newSide = !previous || line.grandGroup != previous->grandGroup;
        if (newSide)
            sides << line.grandGroupCaption;
        if (newSide || line.group != previous->group)
            groups << line.groupCaption;
        previous = &line;
    }
    QList<report::PdfBookmark> bookmarks;
    qsizetype side = 0;
    qsizetype group = 0;
    for (const report::OutlineNode &node : document.outline()) {
        // Captions are taken strictly in turn. Nodes beyond the captions are passed over, and so
        // is a group that comes before any side, as it would have no parent to hang from.
        if (node.level == 1 && side < sides.size()) {
            bookmarks.append({sides.at(side++), node.page, node.y, {}});
        } else if (node.level == 2 && group < groups.size() && !bookmarks.isEmpty()) {
            bookmarks.last().children.append({groups.at(group++), node.page, node.y, {}});
        }
    }
    // The result is printed after the lines, so the search runs from the last page back and stops
    // at the first hit. Without that label the list simply has no result entry.
    for (int page = document.pageCount() - 1; page >= 0; --page) {
        for (const report::Primitive &p : document.primitives(page)) {
            if (p.element == QStringLiteral("ppLabelResultado")) {
                bookmarks.append({ResultCaption, page, p.rect.top(), {}});
                return bookmarks;
            }
        }
    }
    return bookmarks;
}

QByteArray balanceSheetPdf(const report::Document &document, const BalanceSheetResult &result)
{
    return report::PdfDevice::render(document, balanceSheetTitle(result),
                                     balanceSheetBookmarks(document, result));
}

void writeBalanceSheetPdf(const report::Document &document, const BalanceSheetResult &result,
                          const QString &fileName)
{
    // Comes before the render, so the target is looked at before the PDF is built.
    files::checkTarget(fileName);
    files::writeBytes(fileName, balanceSheetPdf(document, result));
}

void writeBalanceSheetXlsxAt(const BalanceSheetResult &result, const QString &path,
                             const QString &shownName)
{
    XlsxBook book(path, shownName);
    // A named array, because the properties hold a bare pointer into it until
    // workbook_set_properties has copied the text.
    QByteArray title = balanceSheetTitle(result).toUtf8();
    lxw_doc_properties properties{};
    properties.title = title.data();
    workbook_set_properties(book.workbook(), &properties);
    SheetWriter(book, result).write();
    // Closed after the writer is done, since its sheet and formats belong to the book.
    book.close();
}

void writeBalanceSheetXlsx(const BalanceSheetResult &result, const QString &fileName)
{
    // The workbook goes to the path handed in by writeFile, while the name the user chose travels
    // along as the shown one.
    files::writeFile(fileName, [&](const QString &workPath) {
        writeBalanceSheetXlsxAt(result, workPath, fileName);
    });
}

exporting::Table balanceSheetTable(const BalanceSheetResult &result)
{
    exporting::Table table;
    table.title = PrintTitle;
    table.captions = balanceSheetCaptions(result.captions);
    table.columns = tableColumns();
    // Held in a variable because the sheet rows point into it throughout the loop.
    const QList<BalanceSheetLine> lines = result.lines();
    for (const SheetRow &r : sheetRows(lines)) {
        // Starts with all the columns empty, so a row has the full width whatever its kind fills
        // in.
        QVariantList cells(ColumnCount);
        cells[ColGroup] = r.caption;
        switch (r.kind) {
        case SheetRow::Kind::Line:
            cells[ColCode] = r.line->subgroup;
            cells[ColDescription] = r.line->subgroupCaption;
            cells[ColDetails1] = r.line->details1;
            cells[ColDetails2] = r.line->details2;
            cells[ColSaldo] = amountValue(printed(r.line->saldo));
            cells[ColShare] = amountValue(printed(r.line->saldoComputado));
            break;
        case SheetRow::Kind::Subtotal:
        case SheetRow::Kind::SideTotal:
        case SheetRow::Kind::Result:
            // The CSV has no formulas, so it takes the sum that the XLSX stores beside its
            // formula.
            cells[ColSubtotal] = decimalVariant(r.value);
            break;
        case SheetRow::Kind::Side:
            break;
        }
        table.rows.append(cells);
    }
    return table;
}

QByteArray balanceSheetCsv(const BalanceSheetResult &result, const QLocale &locale)
{
    return exporting::TableCsv(locale).toCsv(balanceSheetTable(result));
}

void writeBalanceSheetCsv(const BalanceSheetResult &result, const QString &fileName,
                          const QLocale &locale)
{
    // The whole text is built before writeBytes is called, so a failure while building it does not
    // touch the file.
    files::writeBytes(fileName, balanceSheetCsv(result, locale));
}

QList<exporting::ExportOption> balanceSheetExports(const report::Document &document,
                                                   const BalanceSheetResult &result)
{
    // The options may run later than this call. The result is copied into each of them, but the
    // document is held by reference and must outlive the PDF option.
    return {
        {exporting::ExportFormat::Pdf,
         [&document, result](const QString &file) {
             writeBalanceSheetPdf(document, result, file);
         }},
        {exporting::ExportFormat::Xlsx,
         [result](const QString &file) { writeBalanceSheetXlsx(result, file); }},
        {exporting::ExportFormat::Csv,
         [result](const QString &file) { writeBalanceSheetCsv(result, file); }},
    };
}

} // namespace kavlo::balance_sheet
