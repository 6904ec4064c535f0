#pragma once

#include "platform/decimal/decimal.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace kavlo::report {

// One bar: its caption and its amount.
struct ChartBar
{
    QString label;
    Decimal value;
};

// Horizontal bars from a common zero, each with its amount printed beside it.
struct BarChart
{
    QString name; // the element name of what it draws
    QString title;
    QColor color;
    QList<ChartBar> bars;
};

// A line over the categories of its chart; a category without a value breaks the line.
struct ChartSeries
{
    QString name;
    QColor color;
    QList<std::optional<Decimal>> values;
};

// Lines over categories read left to right, with a legend below.
struct LineChart
{
    QString name;
    QString title;
    QStringList categories;
    QList<ChartSeries> series;
};

// A page of charts the report prints after its summary, between the page header's place and
// the page footer, drawn as lines, boxes and text like any band so every device paints it alike.
// Amounts print in `displayFormat`; scales are drawn from the decimals without deciding any.
class ChartPage : public QObject
{
    Q_OBJECT
public:
    explicit ChartPage(QObject *parent = nullptr) : QObject(parent) {}

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString &subtitle) { m_subtitle = subtitle; }
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }
    // The steps of a line chart's scale, round numbers that need no cents; empty: displayFormat.
    QString scaleFormat() const { return m_scaleFormat; }
    void setScaleFormat(const QString &format) { m_scaleFormat = format; }

    // Bar charts side by side on a landscape page, one under the other otherwise; line charts
    // below them across the page.
    QList<BarChart> barCharts;
    QList<LineChart> lineCharts;

private:
    QString m_title;
    QString m_subtitle;
    QString m_displayFormat;
    QString m_scaleFormat;
};

} // namespace kavlo::report
