/*
 * Builds the printed report of a comparison and lays it out in pages. The geometry comes first,
 * from the number of columns and the analyses asked for, and the builders then place titles,
 * groups, summary and charts by those same positions. The bands name fields instead of holding
 * amounts; rowsOf fills those fields from comparisonRows, so the names composed for the rows and
 * for the bands must agree. The charts take their values straight from comparisonRows. The report
 * owns the rows it reads, and amountColumn leads from an element's name back to its column.
 */
#include "balance_sheet/core/BalanceSheetComparisonLayout.h"

#include "balance_sheet/core/BalanceSheetComparisonRows.h"
#include "balance_sheet/core/BalanceSheetLayout.h"
#include "platform/decimal/decimalvariant.h"
#include "platform/report/document.h"
#include "platform/report/layoutkit.h"
#include "platform/report/report.h"

#include <algorithm>
#include <memory>
#include <numeric>

namespace kavlo::balance_sheet {

using namespace kavlo::report;

namespace {

// Takes a value that is already a percentage, as percentOf delivers it: 12.5 prints with the sign
// added, and a negative one goes in parentheses.
const QString PercentFormat = QStringLiteral("#,0.00%;(#,0.00%)");
// Names the amount fields of the detail band, followed by the column number. amountColumn parses
// the same prefix, so elements that are not a line's amount must not end up as this prefix plus a
// plain number.
const QString AmountPrefix = QStringLiteral("ppDBTextSaldo_");

constexpr qreal Gap = 1.5;      // between two columns of figures
constexpr qreal TextLeft = 3.0; // a line's code, under its group's caption
constexpr qreal CodeWidth = 9.26;
constexpr qreal MinDescription = 38.0;
constexpr qreal MaxDescription = 65.881;
constexpr qreal MaxDetails = 23.813;
constexpr qreal MinDetails = 18.0;
// The least width the texts need left of the figures: 3 + 9.26 + 1.5 + 38 + 1 + 18 + 2 = 72.76.
// geometryOf chooses the paper with it, so a change to the text widths can also move a report to
// another page size.
constexpr qreal TextMinimum = TextLeft + CodeWidth + 1.5 + MinDescription + 1 + MinDetails + 2;
constexpr qreal TitlesTop = 42.2; // the column titles, under the single report's header
constexpr qreal HeaderHeight = 46.8;

// Where everything of a line prints, and on what paper: the single report's Letter portrait
// while the columns fit it, landscape Letter, then landscape A4 with smaller figures.
struct Geometry
{
    // The defaults below are the sizes tried on every paper; geometryOf replaces them only when
    // none of the papers is wide enough.
    PageSetup page;
    qreal width = 0;
    qreal fontSize = 7;
    qreal amountWidth = 22;
    qreal percentWidth = 13;
    qreal description = 0;
    qreal descriptionWidth = 0;
    qreal details = 0;
    qreal detailsWidth = 0;
    QList<qreal> amount; // per column
    QList<qreal> share;  // per column, with the vertical analysis
    // Both stay at -1 with a single column, which has nothing to be compared with. The builders
    // ask hasAnalysis before they use them.
    qreal variation = -1;
    qreal percent = -1;
};

bool hasAnalysis(const ComparisonResult &result)
{
    return result.columnCount() > 1;
}

// The vertical analysis is that of two columns side by side.
bool hasShares(const ComparisonResult &result)
{
    return result.request.analiseVertical && result.columnCount() == 2;
}

// Picks the first paper on which the figures leave the texts their minimum, then hands out
// positions from the right. The builders rely on the lists here having one entry per column, with
// shares only if hasShares holds.
Geometry geometryOf(const ComparisonResult &result)
{
    const int columns = std::max(result.columnCount(), 1);
    // The variation takes one more amount column and its percentage one more percent column. Two
    // columns with the vertical analysis therefore need 3 amounts and 3 percentages.
    const int amounts = columns + (hasAnalysis(result) ? 1 : 0);
    const int percents = (hasShares(result) ? columns : 0) + (hasAnalysis(result) ? 1 : 0);
    Geometry g;
    PageSetup letterLandscape = letterPage();
    letterLandscape.orientation = QPageLayout::Landscape;
    PageSetup a4Landscape = a4Page();
    a4Landscape.orientation = QPageLayout::Landscape;
    const auto needed = [&](qreal amount, qreal percent) {
        // Each figure is counted with its gap, just as the positions are handed out below. The
        // two-column case with shares needs 72.76 + 3 * 23.5 + 3 * 14.5 = 186.76.
        return TextMinimum + amounts * (amount + Gap) + percents * (percent + Gap);
    };
    bool fits = false;
    // The order is the preference: the first page that is wide enough wins, so a wider one is not
    // used without need.
    for (const PageSetup &page : {letterPage(), letterLandscape, a4Landscape}) {
        if (needed(g.amountWidth, g.percentWidth) <= printableWidth(page)) {
            g.page = page;
            fits = true;
            break;
        }
    }
    if (!fits) {
        g.page = a4Landscape;
        g.fontSize = 6;
        g.percentWidth = 11;
        // This is needed() solved for the amount width, so that the figures fill exactly what the
        // minimum text width leaves. The percentages are narrowed first because their width enters
        // the sum.
        g.amountWidth =
            (printableWidth(a4Landscape) - TextMinimum - percents * (g.percentWidth + Gap)) /
                amounts -
            Gap;
    }
    if (g.page.paperName == QStringLiteral("Letter"))
        g.page.paperName = QStringLiteral("Carta"); // as the print dialog names it to the user
    g.width = printableWidth(g.page);
    // Figures from the right margin leftwards; the texts take what is left.
    qreal x = g.width;
    // From left to right the line reads: each column's amount followed by its share, then the
    // variation and its percentage. Since x moves leftwards, the last of them is placed first.
    if (hasAnalysis(result)) {
        x -= g.percentWidth;
        g.percent = x;
        x -= Gap + g.amountWidth;
        g.variation = x;
        x -= Gap;
    }
    g.amount.resize(columns);
    if (hasShares(result))
        g.share.resize(columns);
    // Runs from the last column down to the main one, which ends up leftmost, next to the texts.
    // The share is placed before the amount so that it prints on the amount's right.
    for (int column = columns - 1; column >= 0; --column) {
        if (hasShares(result)) {
            x -= g.percentWidth;
            g.share[column] = x;
            x -= Gap;
        }
        x -= g.amountWidth;
        g.amount[column] = x;
        x -= Gap;
    }
    g.description = TextLeft + CodeWidth + 1.5;
    // At the minimum, x is 72.76 and room is 72.76 - 1 - 13.76 = 58. The details would get 17.4,
    // are raised to 18, and leave 58 - 18 - 1 = 39 for the description. On wider paper both stop
    // at their maximum and the rest stays blank.
    const qreal room = x - 1 - g.description;
    g.detailsWidth = std::clamp(room * 0.3, MinDetails, MaxDetails);
    g.descriptionWidth = std::min(room - g.detailsWidth - 1, MaxDescription);
    g.details = g.description + g.descriptionWidth + 1;
    return g;
}

QString numbered(const QString &name, int column)
{
    return name + QString::number(column);
}

// An amount the column does not have becomes a null value, which keeps it apart from an amount of
// zero.
QVariant amountOf(const std::optional<Decimal> &value)
{
    return value ? decimalVariant(*value) : QVariant();
}

// Scales the fraction for PercentFormat, so 0.125 becomes 12.5. A fraction that could not be
// worked out stays null.
QVariant percentOf(const std::optional<Decimal> &fraction)
{
    return fraction ? decimalVariant(*fraction * 100) : QVariant();
}

// The fields of what a group, side or the whole prints in every column: the amounts, their
// shares, the variation and its percentage.
QStringList figureFields(const QString &prefix, int columns)
{
    // The order is that of figureValues, which fills these by position: for two columns SALDO_0,
    // AV_0, SALDO_1, AV_1, VARIACAO, VARIACAO_PCT. The share and variation fields exist even when
    // no band prints them, so the row shape depends only on the column count.
    QStringList fields;
    for (int column = 0; column < columns; ++column)
        fields << numbered(prefix + QStringLiteral("SALDO_"), column)
               << numbered(prefix + QStringLiteral("AV_"), column);
    fields << prefix + QStringLiteral("VARIACAO") << prefix + QStringLiteral("VARIACAO_PCT");
    return fields;
}

QVariantList figureValues(const ComparisonResult &result, const QList<ComparisonRow> &rows,
                          const ComparisonRow &row, bool exact)
{
    QVariantList values;
    for (int column = 0; column < result.columnCount(); ++column) {
        // Only a Line row has a `line` to read, so `exact` must be false for subtotals, totals and
        // the result. Shares and variations are worked out from the printed amounts in either
        // case, so they agree with the figures on paper.
        values << (exact ? amountOf(row.line->saldos.at(column)) : amountOf(row.amounts.at(column)))
               << percentOf(rowShare(rows, row, column));
    }
    values << amountOf(rowVariation(result, row)) << percentOf(rowRelative(result, row));
    return values;
}

// rowsOf fills these by position, so this order and the one of its value list must change
// together.
const QStringList LineFields{
    QStringLiteral("CODIGO_GRANDE_GRUPO"), QStringLiteral("DESCRICAO_GRANDE_GRUPO"),
    QStringLiteral("CODIGO_GRUPO"),        QStringLiteral("DESCRICAO_GRUPO"),
    QStringLiteral("CODIGO_SUBGRUPO"),     QStringLiteral("DESCRICAO_SUBGRUPO"),
    QStringLiteral("DETALHES_1"),          QStringLiteral("CHAVE_LINHA"),
};
// These prefixes keep the four sets of figures in one row apart: SALDO_0 is the line's own amount,
// SUBTOTAL_SALDO_0 its group's and TOTAL_SALDO_0 its side's.
const QString Subtotal = QStringLiteral("SUBTOTAL_");
const QString Total = QStringLiteral("TOTAL_");
const QString Result = QStringLiteral("RESULTADO_");

// One row per printed line: its captions, every column's exact amount (printed at the cent),
// then what its group, its side and the whole print below it, which the footers read from
// the last row before them.
std::unique_ptr<MemoryRowSource> rowsOf(const ComparisonResult &result)
{
    const int columns = result.columnCount();
    // The four sets follow in the order in which the values are joined below: line, subtotal,
    // total, result. With n columns a row has 8 + 4 * (2n + 2) fields, which is 32 for two
    // columns.
    QStringList fields = LineFields + figureFields(QString(), columns);
    fields << figureFields(Subtotal, columns) << figureFields(Total, columns)
           << figureFields(Result, columns);
    auto source = std::make_unique<MemoryRowSource>(fields);
    const QList<ComparisonRow> rows = comparisonRows(result);
    // The result is the last row of the comparison but belongs in every printed row, so it is
    // looked up before the lines are read.
    QVariantList whole;
    for (const ComparisonRow &row : rows) {
        if (row.kind == ComparisonRow::Kind::Result)
            whole = figureValues(result, rows, row, false);
    }
    // Lines wait for their group's subtotal and their side's total.
    QList<QVariantList> side;
    qsizetype groupStart = 0;
    for (const ComparisonRow &row : rows) {
        switch (row.kind) {
        case ComparisonRow::Kind::Line: {
            const BalanceSheetLine &line = row.line->line;
            QVariantList values{line.grandGroup,   line.grandGroupCaption, line.group,
                                line.groupCaption, line.subgroup,          line.subgroupCaption,
                                line.details1,     line.chaveLinha};
            values << figureValues(result, rows, row, true);
            side << values;
            break;
        }
        case ComparisonRow::Kind::Subtotal: {
            const QVariantList subtotal = figureValues(result, rows, row, false);
            for (qsizetype i = groupStart; i < side.size(); ++i)
                side[i] << subtotal;
            groupStart = side.size();
            break;
        }
        case ComparisonRow::Kind::SideTotal: {
            const QVariantList total = figureValues(result, rows, row, false);
            // A side's total comes after all of its subtotals, so by now each waiting line has its
            // own figures and its subtotal, and only these two sets are needed to complete the
            // row.
            for (QVariantList &values : side)
                source->appendRow(values + total + whole);
            side.clear();
            groupStart = 0;
            break;
        }
        case ComparisonRow::Kind::Side:
        case ComparisonRow::Kind::Result:
            break;
        }
    }
    return source;
}

// The figures of a band in every column: amounts, shares, variation and its percentage, each
// named after `name` and the column.
void figures(Band *band, const Geometry &g, const ComparisonResult &result, const QString &prefix,
             const QString &name, qreal top, const FontStyle &font, const QColor &color = Qt::black)
{
    // The colour is set on each field because the summary prints white on a grey bar while the
    // other bands print black.
    auto place = [&](const QString &element, const QString &fieldName, qreal left, qreal width,
                     const QString &format) {
        field(band, element, fieldName, left, top, width, font, Qt::AlignRight, format)
            ->setColor(color);
    };
    for (int column = 0; column < result.columnCount(); ++column) {
        place(numbered(name, column), numbered(prefix + QStringLiteral("SALDO_"), column),
              g.amount.at(column), g.amountWidth, AmountFormat);
        // The result belongs to no side, so it has no total to be a share of, and its share fields
        // are left out.
        if (hasShares(result) && prefix != Result)
            place(numbered(name + QStringLiteral("AV_"), column),
                  numbered(prefix + QStringLiteral("AV_"), column), g.share.at(column),
                  g.percentWidth, PercentFormat);
    }
    if (hasAnalysis(result)) {
        place(name + QStringLiteral("Variacao"), prefix + QStringLiteral("VARIACAO"), g.variation,
              g.amountWidth, AmountFormat);
        place(name + QStringLiteral("VariacaoPct"), prefix + QStringLiteral("VARIACAO_PCT"),
              g.percent, g.percentWidth, PercentFormat);
    }
}

void buildTitles(Band *header, const Geometry &g, const ComparisonResult &result)
{
    header->setHeight(HeaderHeight);
    const FontStyle font = arial(g.fontSize, true);
    auto title = [&](const QString &name, const QString &text, qreal left, qreal width,
                     Qt::Alignment alignment = Qt::AlignRight) {
        label(header, name, left, TitlesTop, width, text, font, alignment);
    };
    title(QStringLiteral("ppTituloCodigo"), QStringLiteral("Código"), TextLeft, CodeWidth);
    title(QStringLiteral("ppTituloDescricao"), QStringLiteral("Descrição"), g.description,
          g.descriptionWidth, Qt::AlignLeft);
    title(QStringLiteral("ppTituloDetalhes1"), QStringLiteral("Detalhes"), g.details,
          g.detailsWidth, Qt::AlignLeft);
    for (int column = 0; column < result.columnCount(); ++column) {
        title(numbered(QStringLiteral("ppTituloSaldo_"), column), result.columnCaption(column),
              g.amount.at(column), g.amountWidth);
        if (hasShares(result))
            title(numbered(QStringLiteral("ppTituloAV_"), column), QStringLiteral("A.V. %"),
                  g.share.at(column), g.percentWidth);
    }
    if (hasAnalysis(result)) {
        title(QStringLiteral("ppTituloVariacao"), QStringLiteral("Variação"), g.variation,
              g.amountWidth);
        title(QStringLiteral("ppTituloVariacaoPct"), QStringLiteral("Var. %"), g.percent,
              g.percentWidth);
    }
    line(header, QStringLiteral("ppLineTitulos"), 0, HeaderHeight - 0.4, g.width);
}

void buildGroups(Report *report, const Geometry &g, const ComparisonResult &result)
{
    const FontStyle plain = arial(g.fontSize);
    const FontStyle bold = arial(g.fontSize, true);
    // The side is added before the group and is the outer of the two levels, so a side's total
    // prints below the subtotal of its last group.
    Group *side =
        report->addGroup(QStringLiteral("ppGroup2"), QStringLiteral("CODIGO_GRANDE_GRUPO"));
    side->header()->setHeight(6.085);
    field(side->header(), QStringLiteral("ppDBTextDescricaoGrandeGrupo"),
          QStringLiteral("DESCRICAO_GRANDE_GRUPO"), 0, 1.323, 70.908, arial(8, true));
    side->footer()->setHeight(5.556);
    line(side->footer(), QStringLiteral("ppLineGrandeGrupo"), 0, 0, g.width);
    label(side->footer(), QStringLiteral("ppLabelTotalGrandeGrupo"), g.description, 1.058, 8,
          QStringLiteral("Total"), arial(8, true))
        ->setAutoSize(true);
    // The caption starts 8.5 to the right to clear the "Total" label, and gives up the same width
    // so that it still ends where the description column does.
    field(side->footer(), QStringLiteral("ppDBTextTotalDescricaoGrandeGrupo"),
          QStringLiteral("DESCRICAO_GRANDE_GRUPO"), g.description + 8.5, 1.058,
          g.descriptionWidth - 8.5, arial(8, true));
    figures(side->footer(), g, result, Total, QStringLiteral("ppDBTextTotalGrandeGrupo_"), 1.058,
            bold);

    Group *group = report->addGroup(QStringLiteral("ppGroup1"), QStringLiteral("CODIGO_GRUPO"));
    group->header()->setHeight(3.704);
    field(group->header(), QStringLiteral("ppDBTextDescricaoGrupo"),
          QStringLiteral("DESCRICAO_GRUPO"), 1.5, 0, g.details - 1.5, arial(7, true));
    group->footer()->setHeight(5.2);
    // The dotted line starts at the main column, the leftmost figure, and runs to the right
    // margin, so it covers the figures and not the texts.
    auto *dots = line(group->footer(), QStringLiteral("ppLineSubtotal"), g.amount.constFirst(), 0.3,
                      g.width - g.amount.constFirst());
    dots->setStyle(Line::Style::Dotted);
    dots->setColor(QColor(192, 192, 192));
    label(group->footer(), QStringLiteral("ppLabelSubtotal"), g.description, 0.8,
          g.descriptionWidth, QStringLiteral("Subtotal"), arial(g.fontSize, false, true));
    figures(group->footer(), g, result, Subtotal, QStringLiteral("ppDBTextSubtotal_"), 0.8, bold);

    Band *detail = report->detail();
    detail->setHeight(3.704);
    field(detail, QStringLiteral("ppDBTextCodigoSubgrupo"), QStringLiteral("CODIGO_SUBGRUPO"),
          TextLeft, 0, CodeWidth, plain, Qt::AlignRight);
    field(detail, QStringLiteral("ppDBTextDescricaoSubgrupo"), QStringLiteral("DESCRICAO_SUBGRUPO"),
          g.description, 0, g.descriptionWidth, plain);
    field(detail, QStringLiteral("ppDBTextDetalhes1"), QStringLiteral("DETALHES_1"), g.details, 0,
          g.detailsWidth, plain);
    // With an empty prefix these read the line's own fields, and AmountPrefix gives them the names
    // amountColumn recognises.
    figures(detail, g, result, QString(), AmountPrefix, 0, plain);
}

void buildSummary(Band *summary, const Geometry &g, const ComparisonResult &result)
{
    summary->setHeight(7.144);
    // The bar is added before the label and the figures, which are white and need it behind them
    // to be readable.
    auto *bar =
        summary->add<Shape>(QStringLiteral("ppShapeResultado"), QRectF(0, 0.794, g.width, 6.085));
    bar->setColor(QColor(128, 128, 128));
    label(summary, QStringLiteral("ppLabelResultado"), 1.058, 2.381, 60,
          QStringLiteral("RESULTADO DO BALANÇO"), arial(8, true))
        ->setColor(Qt::white);
    figures(summary, g, result, Result, QStringLiteral("ppDBTextResultado_"), 2.381,
            arial(g.fontSize, true), Qt::white);
}

// The main column's groups by side, and with three or more columns the sides' totals and the
// result from the oldest base date to the newest.
void buildCharts(Report *report, const ComparisonResult &result)
{
    ChartPage *page = report->addChartPage(BalanceSheetComparisonLayout::ChartPageName);
    page->setDisplayFormat(AmountFormat);
    page->setScaleFormat(QStringLiteral("#,0;(#,0)"));
    page->setTitle(QStringLiteral("Balanço Patrimonial - Gráficos"));
    if (!result.columns.isEmpty())
        page->setSubtitle(result.columns.constFirst().captions.empresa.trimmed());
    const QColor colors[] = {QColor(68, 114, 196), QColor(237, 125, 49), QColor(112, 112, 112)};
    const QList<ComparisonRow> rows = comparisonRows(result);
    // A Side row comes before the subtotals of its groups, so the last chart on the page is the
    // one of the side being read, and each subtotal becomes one of its bars.
    for (const ComparisonRow &row : rows) {
        if (row.kind == ComparisonRow::Kind::Side) {
            const int index = int(page->barCharts.size());
            page->barCharts.append({numbered(QStringLiteral("ppGraficoComposicao_"), index),
                                    row.caption + QStringLiteral(" em ") + result.columnCaption(0),
                                    colors[index % 2],
                                    {}});
        } else if (row.kind == ComparisonRow::Kind::Subtotal && !page->barCharts.isEmpty()) {
            // A group the main column does not have has nothing to show there.
            if (const std::optional<Decimal> &amount = row.amounts.constFirst())
                page->barCharts.last().bars.append(
                    {rows.at(row.from).line->line.groupCaption, *amount});
        }
    }
    if (result.columnCount() < 3)
        return;
    QList<int> order(result.columnCount());
    std::iota(order.begin(), order.end(), 0);
    // The trend needs time from left to right, while the columns start with the main one. If
    // column 0 is the newest and column 2 the oldest, the order becomes 2, 1, 0. The sort is
    // stable, so columns with the same base date keep their order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return result.request.columnRequest(a).dataBase.date() <
               result.request.columnRequest(b).dataBase.date();
    });
    LineChart trend{QStringLiteral("ppGraficoEvolucao"), QStringLiteral("Evolução"), {}, {}};
    for (const int column : order)
        trend.categories << result.columnCaption(column);
    int series = 0;
    for (const ComparisonRow &row : rows) {
        if (row.kind != ComparisonRow::Kind::SideTotal && row.kind != ComparisonRow::Kind::Result)
            continue;
        // A side total's `from` is the first row after its Side row, so the row just before it
        // holds the side's caption. The colour index is capped at 2, the last of the three
        // colours.
        ChartSeries line{row.kind == ComparisonRow::Kind::Result
                             ? row.caption
                             : QStringLiteral("Total ") + rows.at(row.from - 1).caption,
                         colors[std::min(series++, 2)],
                         {}};
        // The result keeps the third colour however many sides came before it.
        if (row.kind == ComparisonRow::Kind::Result)
            line.color = colors[2];
        // Follows the same order as the categories and adds a value even where it is empty, so
        // each point stays under its own date.
        for (const int column : order)
            line.values << row.amounts.at(column);
        trend.series << line;
    }
    page->lineCharts << trend;
}

// Keeps the rows a report reads alive as long as the report.
class RowsHolder : public QObject
{
public:
    // Takes over the rows and becomes a child of the report. Qt deletes children in the QObject
    // destructor, which runs after the report's own, so the rows are still there while the report
    // is being destroyed.
    RowsHolder(std::unique_ptr<MemoryRowSource> rows, QObject *parent)
        : QObject(parent), m_rows(std::move(rows))
    {}
    MemoryRowSource *rows() const { return m_rows.get(); }

private:
    std::unique_ptr<MemoryRowSource> m_rows;
};

} // namespace

Report *BalanceSheetComparisonLayout::create(const ComparisonResult &result, QObject *parent)
{
    // Every builder gets this same geometry, which is what keeps titles, lines, subtotals and
    // totals aligned in their columns.
    const Geometry g = geometryOf(result);
    auto *report = new Report(parent);
    report->setObjectName(QStringLiteral("ppReport"));
    report->setPageSetup(g.page);
    report->setDeviceType(ScreenDeviceType);
    report->setAllowPrintToFile(true);
    report->setDocumentName(QStringLiteral("Report"));
    BalanceSheetLayout::buildPageHeader(report->pageHeader(), g.width);
    buildTitles(report->pageHeader(), g, result);
    buildGroups(report, g, result);
    buildSummary(report->summary(), g, result);
    BalanceSheetLayout::buildPageFooter(report->pageFooter(), g.width);
    buildCharts(report, result);
    // The captions come from the main column; a result without columns has none to apply.
    if (!result.columns.isEmpty())
        BalanceSheetLayout::apply(*report, result.columns.constFirst());
    auto *holder = new RowsHolder(rowsOf(result), report);
    report->setDataSource(holder->rows());
    return report;
}

Document BalanceSheetComparisonLayout::layOut(const ComparisonResult &result)
{
    // Without a parent the report belongs to this function, and it goes away with its rows once
    // the pages have been generated.
    std::unique_ptr<Report> layout(create(result));
    return layout->generate();
}

std::optional<int> BalanceSheetComparisonLayout::amountColumn(QStringView elementName)
{
    if (!elementName.startsWith(AmountPrefix))
        return std::nullopt;
    bool ok = false;
    // "ppDBTextSaldo_1" gives 1. Shares and variations of a line share the prefix, but what
    // follows it, as in "AV_1" or "Variacao", is no number, so they are turned down here.
    const int column = elementName.mid(AmountPrefix.size()).toInt(&ok);
    if (!ok || column < 0)
        return std::nullopt;
    return column;
}

} // namespace kavlo::balance_sheet
