#pragma once

#include "platform/report/pagesetup.h"
#include "platform/report/rowsource.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QString>

#include <optional>

class QPainter;

namespace kavlo::report {

// One thing drawn on a laid-out page. Coordinates are millimetres from the page's top-left
// corner; every device converts them to its own units at paint time.
struct Primitive
{
    enum class Kind : quint8 { Text, Line, Rect, Image, CheckBox };

    Kind kind = Kind::Text;
    bool flag = false; // line: dotted; check box: checked
    quint16 font = 0;
    QRgb color = 0xff000000;
    qreal weight = 0; // line width in points
    QRectF rect;      // text: its box; line: from topLeft to bottomRight; others: the area
    QPointF origin;   // text: start of the baseline
    int image = -1;
    QString text;
    QString element;
    QString band;
    int row = -1; // the data row (0-based, as delivered) whose band drew it; -1: none
};

// What lies under a point of a laid-out page: the data row whose band is there, that band,
// the element drawn at the point (empty between elements) and the row's values.
struct RowHit
{
    int row = -1;
    QString band;
    QString element;
    QRectF area; // mm: what the row's band drew on that page
    Row data;
};

// A node of the report's outline: one per page (level 0) and one per group value
// (level 1 for the outermost group).
struct OutlineNode
{
    int level = 0;
    QString title;
    int page = 0; // 0-based
    qreal y = 0;  // mm from the top of the page
};

// The pages of one generation of a report, laid out once and painted on demand.
class Document
{
public:
    PageSetup pageSetup() const { return m_setup; }
    int pageCount() const { return int(m_pages.size()); }
    const QList<Primitive> &primitives(int page) const { return m_pages.at(page); }
    const QList<OutlineNode> &outline() const { return m_outline; }
    // When the report was run, as its header prints it.
    QDateTime printDateTime() const { return m_printDateTime; }
    QFont font(int index) const { return m_fonts.at(index); }
    QImage image(int index) const { return m_images.at(index); }

    // Paints a page (0-based) at the resolution of the painter's device, the paper's top-left
    // corner at the device origin. The same code serves the viewer, the printer and PDF.
    void paintPage(int page, QPainter &painter) const;

    // The rows the report printed, in delivered order, as its bands saw them.
    const QList<Row> &rows() const { return m_rows; }
    // The row printed at `point` (mm from the page's top-left corner) of a page (0-based):
    // what a click on the page means to the data. Nothing over page headers, footers,
    // summaries and blank paper.
    std::optional<RowHit> rowAt(int page, const QPointF &point) const;

    // One line per primitive: page, band, element, left and top in mm, then the text.
    QString dump() const;

private:
    friend class LayoutEngine;

    PageSetup m_setup;
    QList<QList<Primitive>> m_pages;
    QList<QFont> m_fonts;
    QList<QImage> m_images;
    QList<OutlineNode> m_outline;
    QDateTime m_printDateTime;
    QList<Row> m_rows;
};

} // namespace kavlo::report
