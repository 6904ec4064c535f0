/*
 * Lays out one page of charts as text, box and line primitives placed in mm. layOutChartPage()
 * opens the page, writes the titles and divides the height between bar charts and line charts.
 * paintBars() and paintLines() then turn values into positions inside the area they are given.
 * They draw through ChartPainter, which measures text with functions of the layout engine and
 * appends to the page's list. That list must stay where it is while the painter is in use.
 */
#include "platform/report/chartpage.h"

#include "platform/report/layoutengine.h"
#include "platform/report/report.h"
#include "platform/report/reporterror.h"
#include "platform/report/units.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kavlo::report {

namespace {

constexpr qreal TitleHeight = 7.0; // a chart's title line
constexpr qreal MaxBarPitch = 6.0; // one bar and the room to the next
constexpr qreal MinBarPitch = 3.2;
constexpr qreal LegendHeight = 7.0;
// Height reserved for each line chart when the bars' pitch is worked out; the maximum below caps
// what a chart gets of the room finally left.
constexpr qreal MinLineChartHeight = 80.0;
constexpr qreal MaxLineChartHeight = 140.0;
constexpr qreal AxisLabelsHeight = 5.0;
const QColor AxisColor(128, 128, 128);
const QColor GridColor(210, 210, 210);

// Round steps (1, 2 or 5 times a power of ten) covering [low, high] in about five.
QList<double> ticks(double low, double high)
{
    // One single value would give a step of zero, so the range is widened: 50 to 50 becomes 45 to
    // 55, and 0 to 0 becomes -1 to 1.
    if (high <= low) {
        const double pad = std::max(1.0, std::abs(high) * 0.1);
        low -= pad;
        high += pad;
    }
    const double raw = (high - low) / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    // Stands when even 5 times the magnitude is too small. From 0 to 87 the raw step is 17.4 and
    // the magnitude 10, so 20 is taken; from 0 to 400 the raw step is 80, more than 50, so the
    // step is 100.
    double step = magnitude * 10;
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (magnitude * factor >= raw) {
            step = magnitude * factor;
            break;
        }
    }
    QList<double> values;
    // Rounding outwards makes the scale enclose the data: 0 to 87 in steps of 20 runs from 0 to
    // 100. It holds at least two values, so its span is never zero. Multiplying whole numbers by
    // the step avoids adding up rounding errors.
    const auto first = qint64(std::floor(low / step));
    const auto last = qint64(std::ceil(high / step));
    for (qint64 n = first; n <= last; ++n)
        values << double(n) * step;
    return values;
}

} // namespace

// Text, boxes and lines of one chart page, placed in mm from the paper's corner.
class ChartPainter
{
public:
    // Keeps `out` by reference, so the list must outlive the painter. The page's object name is
    // stored as the band of the primitives.
    ChartPainter(QList<Primitive> &out, const ChartPage &page,
                 std::function<int(const FontStyle &)> font,
                 std::function<qreal(int, const QString &)> width,
                 std::function<qsizetype(int, const QString &, qreal)> fitting,
                 std::function<qreal(int)> ascent)
        : m_out(out), m_band(page.objectName()), m_font(std::move(font)), m_width(std::move(width)),
          m_fitting(std::move(fitting)), m_ascent(std::move(ascent))
    {}

    qreal textWidth(const FontStyle &style, const QString &text) const
    {
        return m_width(m_font(style), text);
    }

    // A line of text in the box from `x` `width` mm wide; cut at its end when it does not fit.
    void text(const QString &element, const FontStyle &style, const QString &content, qreal x,
              qreal top, qreal width, Qt::Alignment alignment, const QColor &color = Qt::black)
    {
        if (content.isEmpty())
            return;
        const int font = m_font(style);
        QString shown = content;
        qreal shownWidth = m_width(font, shown);
        if (shownWidth > width) {
            shown = content.left(m_fitting(font, content, width));
            // Measured again after the cut, because the alignment below uses the width of what is
            // really shown. With x 10, a box of 30 and a text of 12, right alignment starts at 28
            // and centring at 19.
            shownWidth = m_width(font, shown);
        }
        qreal at = x;
        if (alignment & Qt::AlignRight)
            at = x + width - shownWidth;
        else if (alignment & Qt::AlignHCenter)
            at = x + (width - shownWidth) / 2;
        Primitive p;
        p.kind = Primitive::Kind::Text;
        p.font = quint16(font);
        p.color = color.rgba();
        p.rect = QRectF(x, top, width, units::textLineHeight(style.pointSize));
        // The origin lies on the baseline, one ascent below the top, while the rectangle keeps the
        // whole box.
        p.origin = QPointF(at, top + m_ascent(font));
        p.text = shown;
        add(std::move(p), element);
    }

    void box(const QString &element, const QRectF &area, const QColor &color)
    {
        Primitive p;
        p.kind = Primitive::Kind::Rect;
        // A negative bar arrives with its right edge left of its left edge; this puts the corners
        // in order.
        p.rect = area.normalized();
        p.color = color.rgba();
        add(std::move(p), element);
    }

    void line(const QString &element, QPointF from, QPointF to, qreal weight, const QColor &color,
              bool dotted = false)
    {
        Primitive p;
        p.kind = Primitive::Kind::Line;
        // The rectangle carries the two end points, so a rising line has a negative height. It
        // must not be normalized, or the line would slope the other way.
        p.rect = QRectF(from, to);
        p.weight = weight;
        p.flag = dotted;
        p.color = color.rgba();
        add(std::move(p), element);
    }

private:
    void add(Primitive &&p, const QString &element)
    {
        p.element = element;
        p.band = m_band;
        m_out.append(std::move(p));
    }

    QList<Primitive> &m_out;
    QString m_band;
    std::function<int(const FontStyle &)> m_font;
    std::function<qreal(int, const QString &)> m_width;
    std::function<qsizetype(int, const QString &, qreal)> m_fitting;
    std::function<qreal(int)> m_ascent;
};

namespace {

const FontStyle TitleFont{QStringLiteral("Arial"), 12, true, false};
const FontStyle SubtitleFont{QStringLiteral("Arial"), 8, false, true};
const FontStyle ChartTitleFont{QStringLiteral("Arial"), 9, true, false};
const FontStyle ChartFont{QStringLiteral("Arial"), 7, false, false};

// Ten bars at a pitch of 6 take 7 + 60 + 2 = 69 mm. A chart without bars keeps the room of one.
// The pitch must be the one given to paintBars(), or the rows would not match the area.
qreal barChartHeight(const BarChart &chart, qreal pitch)
{
    return TitleHeight + qreal(std::max<qsizetype>(chart.bars.size(), 1)) * pitch + 2;
}

void paintBars(ChartPainter &painter, const BarChart &chart, const QRectF &area, qreal pitch,
               const DisplayFormat &format, const QLocale &locale)
{
    painter.text(chart.name, ChartTitleFont, chart.title, area.left(), area.top(), area.width(),
                 Qt::AlignLeft);
    QStringList amounts;
    qreal amountWidth = 0;
    // Both limits start at zero, so the scale includes it even when the values all lie on one
    // side, and bars can grow from x(0).
    double low = 0;
    double high = 0;
    for (const ChartBar &bar : chart.bars) {
        amounts << format.formatNumber(bar.value, locale);
        amountWidth = std::max(amountWidth, painter.textWidth(ChartFont, amounts.last()));
        low = std::min(low, bar.value.toDouble());
        high = std::max(high, bar.value.toDouble());
    }
    amountWidth += 2;
    // The labels take 35% of the width up to 60 mm: 35 mm of 100, but 60 mm of 180. The plot gets
    // what the labels and the widest amount leave, less 2 mm on either side.
    const qreal labelWidth = std::min(60.0, area.width() * 0.35);
    const qreal plotLeft = area.left() + labelWidth + 2;
    const qreal plotWidth = area.width() - labelWidth - amountWidth - 4;
    // With only zeros, or no bars, the span of 1 avoids a division by zero. For values -50 and 150
    // the span is 200 and x(0) lies a quarter of the way into the plot.
    const double span = high > low ? high - low : 1.0;
    const auto x = [&](double value) { return plotLeft + (value - low) / span * plotWidth; };
    const qreal first = area.top() + TitleHeight;
    const qreal textTop = (pitch - units::textLineHeight(ChartFont.pointSize)) / 2;
    for (qsizetype i = 0; i < chart.bars.size(); ++i) {
        const ChartBar &bar = chart.bars.at(i);
        const qreal top = first + qreal(i) * pitch;
        painter.text(chart.name, ChartFont, bar.label, area.left(), top + textTop, labelWidth,
                     Qt::AlignLeft);
        // At a pitch of 6 the bar is 4.2 mm high, with 0.9 mm free above and below it in its row.
        const qreal barHeight = pitch * 0.7;
        painter.box(chart.name,
                    QRectF(QPointF(x(0), top + (pitch - barHeight) / 2),
                           QPointF(x(bar.value.toDouble()), top + (pitch + barHeight) / 2)),
                    chart.color);
        painter.text(chart.name, ChartFont, amounts.at(i), area.right() - amountWidth,
                     top + textTop, amountWidth, Qt::AlignRight);
    }
    painter.line(chart.name, QPointF(x(0), first),
                 QPointF(x(0), first + qreal(chart.bars.size()) * pitch), 0.75, AxisColor);
}

void paintLines(ChartPainter &painter, const LineChart &chart, const QRectF &area,
                const DisplayFormat &format, const QLocale &locale)
{
    painter.text(chart.name, ChartTitleFont, chart.title, area.left(), area.top(), area.width(),
                 Qt::AlignLeft);
    double low = 0;
    double high = 0;
    // Lets the first value found set both limits. Unlike in the bar charts, zero is not forced
    // into the scale, so values from 900 to 950 are not flattened against its top.
    bool any = false;
    for (const ChartSeries &series : chart.series) {
        for (const std::optional<Decimal> &value : series.values) {
            if (!value)
                continue;
            const double v = value->toDouble();
            low = any ? std::min(low, v) : v;
            high = any ? std::max(high, v) : v;
            any = true;
        }
    }
    // Without any value both limits are still 0, and ticks() gives a scale from -1 to 1, so an
    // empty chart still gets its grid.
    const QList<double> scale = ticks(low, high);
    QStringList tickTexts;
    qreal tickWidth = 0;
    for (const double tick : scale) {
        tickTexts << format.formatNumber(tick, locale);
        tickWidth = std::max(tickWidth, painter.textWidth(ChartFont, tickTexts.last()));
    }
    // The tick texts are measured before this point because the widest one decides where the plot
    // begins.
    const qreal plotLeft = area.left() + tickWidth + 2;
    const qreal plotRight = area.right() - 2;
    const qreal plotTop = area.top() + TitleHeight + 2;
    // Leaves room for the category names and the legend. In an area 80 mm high the plot runs from
    // 9 to 68 mm below its top.
    const qreal plotBottom = area.bottom() - LegendHeight - AxisLabelsHeight;
    const double bottomValue = scale.constFirst();
    const double topValue = scale.constLast();
    // Positions in mm grow downwards, so larger values are subtracted from the bottom. On a scale
    // of 0 to 100 between plotTop 40 and plotBottom 100, the value 25 falls at 85.
    const auto y = [&](double value) {
        return plotBottom -
               (value - bottomValue) / (topValue - bottomValue) * (plotBottom - plotTop);
    };
    const qreal textHalf = units::textLineHeight(ChartFont.pointSize) / 2;
    for (qsizetype i = 0; i < scale.size(); ++i) {
        const qreal at = y(scale.at(i));
        painter.line(chart.name, QPointF(plotLeft, at), QPointF(plotRight, at), 0.5, GridColor);
        painter.text(chart.name, ChartFont, tickTexts.at(i), area.left(), at - textHalf, tickWidth,
                     Qt::AlignRight);
    }
    painter.line(chart.name, QPointF(plotLeft, plotTop), QPointF(plotLeft, plotBottom), 0.75,
                 AxisColor);
    // At least one slot, so the step below never divides by zero.
    const qsizetype count = std::max<qsizetype>(chart.categories.size(), 1);
    const qreal step = (plotRight - plotLeft) / qreal(count);
    // The middle of a category's slot: twelve categories across 180 mm get 15 mm each, and the
    // first point lies 7.5 mm into the plot. The values of a series pair with the categories by
    // index.
    const auto x = [&](qsizetype i) { return plotLeft + (qreal(i) + 0.5) * step; };
    for (qsizetype i = 0; i < chart.categories.size(); ++i)
        painter.text(chart.name, ChartFont, chart.categories.at(i), x(i) - step / 2, plotBottom + 1,
                     step, Qt::AlignHCenter);
    for (const ChartSeries &series : chart.series) {
        const qreal marker = 1.6;
        for (qsizetype i = 0; i < series.values.size(); ++i) {
            if (!series.values.at(i))
                continue;
            const QPointF point(x(i), y(series.values.at(i)->toDouble()));
            // Joins only neighbouring values that both exist, so a missing one leaves a gap. For
            // 5, none, 8, 9 there are three markers and a single segment, from 8 to 9; the marker
            // keeps the lone 5 visible.
            if (i > 0 && series.values.at(i - 1))
                painter.line(chart.name, QPointF(x(i - 1), y(series.values.at(i - 1)->toDouble())),
                             point, 1.5, series.color);
            painter.box(chart.name,
                        QRectF(point - QPointF(marker / 2, marker / 2), QSizeF(marker, marker)),
                        series.color);
        }
    }
    // The legend, centred under the plot.
    qreal legendWidth = 0;
    // Sums the same advance as the drawing loop below: 5 mm for the colour box and its gap, the
    // name, then 6 mm. Change both together or the legend is no longer centred.
    for (const ChartSeries &series : chart.series)
        legendWidth += 5 + painter.textWidth(ChartFont, series.name) + 6;
    qreal at = area.left() + (area.width() - legendWidth) / 2;
    const qreal legendTop = area.bottom() - LegendHeight + 2;
    for (const ChartSeries &series : chart.series) {
        painter.box(chart.name, QRectF(at, legendTop + 0.5, 4, 2), series.color);
        const qreal nameWidth = painter.textWidth(ChartFont, series.name);
        // The extra half millimetre keeps the name clear of the limit at which text() would cut
        // it.
        painter.text(chart.name, ChartFont, series.name, at + 5, legendTop, nameWidth + 0.5,
                     Qt::AlignLeft);
        at += 5 + nameWidth + 6;
    }
}

} // namespace

void LayoutEngine::layOutChartPage(const ChartPage &page)
{
    // Turns a pattern that cannot be parsed into an error naming the page. Both formats are parsed
    // before the page is appended, so a bad pattern leaves no half-made page in the document.
    const auto parsed = [&page](const QString &pattern) {
        QString why;
        const auto format = DisplayFormat::parse(pattern, &why);
        if (!format)
            throw ReportError(QStringLiteral("Página de gráficos \"%1\" do relatório: %2")
                                  .arg(page.objectName(), why));
        return *format;
    };
    const DisplayFormat format = parsed(page.displayFormat());
    const DisplayFormat scale = page.scaleFormat().isEmpty() ? format : parsed(page.scaleFormat());
    const PageSetup &setup = m_document.m_setup;
    m_document.m_pages.append(QList<Primitive>());
    // Page indexes count from 0 and the outline's titles from 1: the third page has index 2 and
    // reads "Página 3".
    const int pageIndex = m_document.pageCount() - 1;
    m_document.m_outline.append({0, QStringLiteral("Página %1").arg(pageIndex + 1), pageIndex, 0});
    const qreal left = setup.margins.left();
    const qreal width = setup.pageSize().width() - setup.margins.left() - setup.margins.right();
    qreal top = setup.margins.top();
    qreal bottom = setup.pageSize().height() - setup.margins.bottom();
    // A visible footer takes its height and 2 mm more from the bottom of the chart area.
    if (m_report.pageFooter()->isVisible())
        bottom -= m_report.pageFooter()->height() + 2;

    ChartPainter painter(
        m_document.m_pages.last(), page,
        [this](const FontStyle &style) { return fontIndex(style); },
        [this](int font, const QString &text) { return widthOf(font, text); },
        [this](int font, const QString &text, qreal room) {
            return fittingLength(font, text, room);
        },
        [this](int font) { return ascentOf(font); });

    painter.text(page.objectName(), TitleFont, page.title(), left, top, width, Qt::AlignHCenter);
    top += units::textLineHeight(TitleFont.pointSize) + 1;
    painter.text(page.objectName(), SubtitleFont, page.subtitle(), left, top, width,
                 Qt::AlignHCenter);
    top += units::textLineHeight(SubtitleFont.pointSize) + 4;

    // Bars take what the line charts leave of the page at their smallest; line charts share
    // what the bars leave.
    const qreal lineCharts = qreal(page.lineCharts.size());
    // With 240 mm left and one line chart, the bars are offered 160.
    const qreal barRoom = bottom - top - MinLineChartHeight * lineCharts;
    const bool sideBySide = setup.pageSize().width() > setup.pageSize().height();
    const qsizetype charts = page.barCharts.size();
    qsizetype barsInColumn = 0;
    for (const BarChart &chart : page.barCharts) {
        // On a landscape page the charts stand side by side and the longest decides; on a portrait
        // one they are stacked and their bars add up. Charts of 12 and 8 bars count as 12 or 20. A
        // stacked chart without bars counts as one, as in barChartHeight().
        barsInColumn = sideBySide ? std::max(barsInColumn, chart.bars.size())
                                  : barsInColumn + std::max<qsizetype>(chart.bars.size(), 1);
    }
    const qreal titles = (TitleHeight + 4) * qreal(sideBySide ? 1 : charts);
    // One pitch serves all the bar charts, so their bars are equally thick. Two stacked charts in
    // 160 mm give up 22 for titles: 40 bars get 3.45 mm each, while 20 would get 6.9 and are held
    // at 6.
    const qreal pitch = barsInColumn > 0 ? std::clamp((barRoom - titles) / qreal(barsInColumn),
                                                      MinBarPitch, MaxBarPitch)
                                         : MaxBarPitch;
    const qreal gap = 8;
    // Two charts across 260 mm get (260 - 8) / 2 = 126 mm each, and the second starts 134 mm from
    // the left margin.
    const qreal columnWidth =
        sideBySide && charts > 0 ? (width - gap * qreal(charts - 1)) / qreal(charts) : width;
    qreal barsBottom = top;
    for (qsizetype i = 0; i < charts; ++i) {
        const BarChart &chart = page.barCharts.at(i);
        const qreal height = barChartHeight(chart, pitch);
        const QRectF area =
            sideBySide ? QRectF(left + qreal(i) * (columnWidth + gap), top, columnWidth, height)
                       : QRectF(left, barsBottom, width, height);
        paintBars(painter, chart, area, pitch, format, m_locale);
        // Stacked charts move down one below the other, as the next area starts here. Side by
        // side, the maximum keeps the lowest end of the row: heights of 69 and 45 give 73 mm below
        // the top.
        barsBottom = std::max(barsBottom, area.bottom() + 4);
    }
    top = barsBottom;
    // The line charts share the rest equally, up to the maximum: with 200 mm left, one chart gets
    // 140 and two get 100 each.
    const qreal lineHeight =
        lineCharts > 0 ? std::min(MaxLineChartHeight, (bottom - top) / lineCharts) : 0;
    for (const LineChart &chart : page.lineCharts) {
        const qreal height = lineHeight;
        paintLines(painter, chart, QRectF(left, top, width, height), scale, m_locale);
        top += height;
    }

    finishPage();
}

} // namespace kavlo::report
