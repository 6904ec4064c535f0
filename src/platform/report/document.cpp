/*
 * Replays a finished layout. Painting, text dumping and row lookup all walk the same per-page
 * primitive lists, held in millimetres, and leave them unchanged. A primitive refers to its font,
 * image and data row by index into lists the document keeps beside the pages, so those lists have
 * to stay in step with the pages. Painting scales each coordinate to the device, while the dump
 * and the row lookup work in millimetres throughout.
 */
#include "platform/report/document.h"

#include "platform/report/units.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextStream>

namespace kavlo::report {

namespace {

// Three fixed decimals, so 12.5 gives 12.500 and equal positions always dump as the same text.
QString mm(qreal value)
{
    return QString::number(value, 'f', 3);
}

} // namespace

// The page index must be in range, since nothing here checks it, and the painter must already be
// active on a device. The painter's state is saved first and restored at the end, so callers keep
// their own pen, font and hints.
void Document::paintPage(int page, QPainter &painter) const
{
    const QPaintDevice *device = painter.device();
    // Each axis has its own scale because a device may have a different resolution across and
    // down.
    const qreal sx = units::pixelsPerMm(device->logicalDpiX());
    const qreal sy = units::pixelsPerMm(device->logicalDpiY());
    auto point = [sx, sy](QPointF p) { return QPointF(p.x() * sx, p.y() * sy); };
    auto rect = [sx, sy](const QRectF &r) {
        return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    int currentFont = -1;
    QRgb currentTextColor = 0;
    // A separate flag is needed because 0 is itself a valid colour, fully transparent black, and
    // so cannot mean that no pen is set.
    bool textPenSet = false;
    for (const Primitive &p : m_pages.at(page)) {
        switch (p.kind) {
        case Primitive::Kind::Text:
            // Font and pen changes are costly in PDF output; keep them to real changes.
            if (p.font != currentFont) {
                painter.setFont(m_fonts.at(p.font));
                currentFont = p.font;
            }
            if (!textPenSet || p.color != currentTextColor) {
                painter.setPen(QColor::fromRgba(p.color));
                currentTextColor = p.color;
                textPenSet = true;
            }
            painter.drawText(point(p.origin), p.text);
            break;
        case Primitive::Kind::Line: {
            QPen pen(QColor::fromRgba(p.color),
                     units::pixelsFromPoints(p.weight, device->logicalDpiY()));
            pen.setStyle(p.flag ? Qt::DotLine : Qt::SolidLine);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(point(p.rect.topLeft()), point(p.rect.bottomRight()));
            // The line's pen replaced the text pen, so the next text must set its own again even
            // if its colour is unchanged. Rectangles and images leave the pen alone and need no
            // such reset.
            textPenSet = false;
            break;
        }
        case Primitive::Kind::Rect:
            painter.fillRect(rect(p.rect), QColor::fromRgba(p.color));
            break;
        case Primitive::Kind::Image:
            painter.drawImage(rect(p.rect), m_images.at(p.image));
            break;
        case Primitive::Kind::CheckBox: {
            // A square box at the left of the element, ticked when checked.
            const qreal side = qMin(p.rect.width(), p.rect.height()) * 0.8;
            const QRectF box(p.rect.left(), p.rect.center().y() - side / 2, side, side);
            QPen pen(QColor::fromRgba(p.color),
                     units::pixelsFromPoints(0.75, device->logicalDpiY()));
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect(box));
            if (p.flag) {
                const QRectF inner = box.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2);
                const QPointF tick[] = {point({inner.left(), inner.center().y()}),
                                        point({inner.left() + inner.width() * 0.4, inner.bottom()}),
                                        point(inner.topRight())};
                pen.setWidthF(pen.widthF() * 2);
                painter.setPen(pen);
                painter.drawPolyline(tick, 3);
            }
            textPenSet = false;
            break;
        }
        }
    }
    painter.restore();
}

QString Document::dump() const
{
    QString text;
    QTextStream out(&text);
    for (int page = 0; page < m_pages.size(); ++page) {
        for (const Primitive &p : m_pages.at(page)) {
            out << page + 1 << '\t' << p.band << '\t' << p.element << '\t';
            // Text reports the start of its baseline, so right-aligned or centred text shows where
            // it really begins, not where its box does.
            if (p.kind == Primitive::Kind::Text)
                out << mm(p.origin.x()) << '\t' << mm(p.rect.top()) << '\t' << p.text;
            else
                out << mm(p.rect.left()) << '\t' << mm(p.rect.top());
            out << '\n';
        }
    }
    return text;
}

std::optional<RowHit> Document::rowAt(int page, const QPointF &point) const
{
    if (page < 0 || page >= pageCount())
        return std::nullopt;
    // Lines have no height: a row is the vertical span of what its band drew.
    const auto span = [](const Primitive &p) { return p.rect.normalized(); };
    const Primitive *hit = nullptr;
    for (const Primitive &p : m_pages.at(page)) {
        if (p.row < 0)
            continue;
        const QRectF area = span(p);
        if (point.y() < area.top() || point.y() > area.bottom())
            continue;
        const bool onElement = point.x() >= area.left() && point.x() <= area.right();
        // The first primitive at this height is kept as a fallback, and one that also lies under
        // the point horizontally replaces it and ends the search. A click between two elements
        // therefore still finds the row, only without an element name.
        if (!hit || onElement) {
            hit = &p;
            if (onElement)
                break;
        }
    }
    if (!hit)
        return std::nullopt;
    RowHit result;
    result.row = hit->row;
    result.band = hit->band;
    const QRectF area = span(*hit);
    if (point.x() >= area.left() && point.x() <= area.right())
        result.element = hit->element;
    // The area covers this page only, so a band split over two pages reports just the part that
    // was clicked.
    for (const Primitive &p : m_pages.at(page)) {
        if (p.row == hit->row && p.band == hit->band)
            result.area = result.area.isNull() ? span(p) : result.area.united(span(p));
    }
    result.data = m_rows.value(hit->row);
    return result;
}

} // namespace kavlo::report
