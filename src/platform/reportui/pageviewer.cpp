/*
 * Shows a laid-out Document one page at a time, with zoom, row selection, text search and
 * scrolling. Changes of page, zoom or colour go through render(), which fixes the resolution and
 * hands the canvas a size; the canvas calls back drawPage() when the image is first needed. Clicks
 * travel the other way, from canvas pixels through m_pixelsPerMm to millimetres on the page, where
 * the document looks up the row. The selection and the found text are kept in document terms and
 * turned into pixels again after each render.
 */
#include "platform/reportui/pageviewer.h"

#include "platform/report/report.h"
#include "platform/report/units.h"
#include "platform/reportui/printerdevice.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <climits>
#include <cmath>

namespace kavlo::report {

// The current page, centred in the dead space. It is drawn when it is first painted or asked
// for after a page change or zoom: a window that resizes several times while it opens draws
// its page once.
class PageCanvas : public QWidget
{
public:
    // The canvas paints every pixel of itself, its margins as the viewport paints the dead
    // space: the viewport need not fill the area under the page first, on every paint.
    PageCanvas(PageViewer *viewer) : QWidget(viewer), m_viewer(viewer)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // The page at `dpi`, `size` pixels; an empty size for no page.
    void setPage(const QSize &size, int dpi, int margin)
    {
        // Only drops the old image and marks the page stale; image() draws the new one. An empty
        // size is never stale, so the image stays null.
        m_image = QImage();
        m_size = size;
        m_dpi = dpi;
        m_stale = !size.isEmpty();
        m_margin = margin;
        resize(size + QSize(2 * margin, 2 * margin));
        update();
    }
    // Const for its callers, yet it fills the mutable cache on the first call after setPage().
    QImage image() const
    {
        if (m_stale) {
            m_image = m_viewer->drawPage(m_size, m_dpi);
            m_stale = false;
        }
        return m_image;
    }
    int margin() const { return m_margin; }
    // The selected row's area, in the image's pixels; empty for none.
    void setHighlight(const QRect &area)
    {
        m_highlight = area;
        update();
    }
    void setFound(const QRect &area)
    {
        m_found = area;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const QImage page = image();
        QPainter painter(this);
        const QRect pageArea(QPoint(m_margin, m_margin), page.size());
        const QWidget *deadSpace = m_viewer->viewport();
        // A page that is not opaque shows the dead space through it.
        const QRegion bare = page.hasAlphaChannel() ? QRegion(event->rect())
                                                    : QRegion(event->rect()).subtracted(pageArea);
        for (const QRect &area : bare)
            painter.fillRect(area, deadSpace->palette().brush(deadSpace->backgroundRole()));
        if (page.isNull())
            return;
        painter.drawImage(pageArea.topLeft(), page);
        // Both marks are painted over the window and not into the cached image, so moving them
        // needs no new page drawing and pageImage() comes without them. The low alpha keeps the
        // text beneath readable.
        if (!m_highlight.isEmpty()) {
            const QColor mark = palette().color(QPalette::Highlight);
            painter.fillRect(m_highlight.translated(m_margin, m_margin),
                             QColor(mark.red(), mark.green(), mark.blue(), 60));
        }
        if (!m_found.isEmpty()) {
            const QRect found = m_found.translated(m_margin, m_margin).adjusted(-2, -1, 2, 1);
            painter.fillRect(found, QColor(255, 200, 0, 110));
            painter.setPen(QPen(QColor(230, 120, 0), 2));
            painter.drawRect(found);
        }
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Taking off the margin turns widget coordinates into pixels of the page image, which is
        // what the viewer's lookups expect.
        if (event->button() == Qt::LeftButton)
            m_viewer->selectRowAt(event->position().toPoint() - QPoint(m_margin, m_margin));
        QWidget::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        const QPoint pixel = event->position().toPoint() - QPoint(m_margin, m_margin);
        if (event->button() == Qt::LeftButton) {
            // The row is looked up again at this position. Text is tried only where no row was
            // hit, so a double click sends at most one of the two signals.
            if (m_viewer->selectRowAt(pixel))
                m_viewer->activateSelectedRow();
            else
                m_viewer->activateTextAt(pixel);
        }
        QWidget::mouseDoubleClickEvent(event);
    }

private:
    PageViewer *m_viewer;
    // The cached drawing of the current page, valid while m_stale is false.
    mutable QImage m_image;
    mutable bool m_stale = false;
    QSize m_size;
    int m_dpi = 0;
    int m_margin = 0;
    // Kept without the margin, which paintEvent() adds.
    QRect m_highlight;
    QRect m_found;
};

PageViewer::PageViewer(QWidget *parent) : QScrollArea(parent), m_canvas(new PageCanvas(this))
{
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWidgetResizable(false);
    setWidget(m_canvas);
}

void PageViewer::setReport(Report *report)
{
    // Only stores the report; the pages shown stay until generate() or setDocument() is called.
    m_report = report;
}

void PageViewer::generate()
{
    if (!m_report)
        return;
    setStatus(tr("Gerando páginas..."));
    // If the layout throws, setDocument() is not reached and the document held before is kept.
    setDocument(m_report->generate());
}

void PageViewer::setDocument(const Document &document)
{
    m_document = document;
    // The selection and the match belong to the old document. A match left over would index into
    // the new one's primitives, so both go before any page is rendered.
    m_selection.reset();
    clearFound();
    // No page has this number, so gotoPage(1) cannot take the first page for the one already shown
    // and return early.
    m_page = -1;
    gotoPage(1);
    if (m_document.pageCount() == 0)
        updateStatus();
}

bool PageViewer::print()
{
    // Printing starts from the report and not from the document on screen, so without a report
    // there is nothing to print.
    if (!m_report)
        return false;
    return PrinterDevice(*m_report).exec(this);
}

void PageViewer::gotoPage(int pageNo)
{
    if (m_document.pageCount() == 0)
        return;
    // `pageNo` counts from 1 and m_page from 0. A number out of range goes to the nearest page: 12
    // in a document of 5 pages gives index 4.
    const int page = qBound(1, pageNo, m_document.pageCount()) - 1;
    // Staying on the same page keeps the selection and sends no signal.
    if (page == m_page)
        return;
    m_page = page;
    m_selection.reset();
    // Only the mark goes. m_found itself stays, so the mark returns with its page and the next
    // search goes on from there.
    if (m_found.page != page)
        m_canvas->setFound({});
    render();
    updateStatus();
    Q_EMIT pageChanged(absolutePageNo());
}

void PageViewer::setZoomSetting(ZoomSetting setting)
{
    m_zoomSetting = setting;
    render();
}

void PageViewer::setZoomPercentage(int percent)
{
    // Zero and negative values become 1 %, and the setting leaves the fitted modes.
    m_zoomPercentage = qMax(1, percent);
    m_zoomSetting = ZoomSetting::Percentage;
    render();
}

qreal PageViewer::zoomFactor() const
{
    // The viewer's outer size is used below and not the viewport's, which shrinks when a scroll
    // bar appears and would make the fit depend on its own result.
    const QSizeF page =
        m_document.pageCount() > 0 ? m_document.pageSetup().pageSize() : QSizeF(215.9, 279.4);
    const qreal pxPerMm = units::pixelsPerMm(logicalDpiX());
    const qreal frame = 2 * frameWidth();
    switch (m_zoomSetting) {
    case ZoomSetting::PageWidth: {
        // A page at full width is usually taller than the view: leave room for the vertical
        // scroll bar when it will show and takes space.
        qreal available = width() - frame - 2 * m_deadSpace;
        // A first try without the bar, to learn whether the page would be too tall. At 96 dpi a
        // 210 mm page is 793.7 px wide; with 792 px available the zoom is 0.998, and if a 16 px
        // bar is needed, 776 px give 0.978.
        const qreal zoom = available / (page.width() * pxPerMm);
        const bool barTakesSpace =
            !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this);
        if (barTakesSpace && page.height() * pxPerMm * zoom + 2 * m_deadSpace > height() - frame)
            available -= verticalScrollBar()->sizeHint().width();
        return qMax(0.01, available / (page.width() * pxPerMm));
    }
    case ZoomSetting::WholePage: {
        const qreal w = (width() - frame - 2 * m_deadSpace) / (page.width() * pxPerMm);
        const qreal h = (height() - frame - 2 * m_deadSpace) / (page.height() * pxPerMm);
        // The smaller factor lets both sides fit; the floor of 0.01 keeps a tiny window from
        // giving a zero or negative zoom.
        return qMax(0.01, qMin(w, h));
    }
    case ZoomSetting::Percentage:
        break;
    }
    return m_zoomPercentage / 100.0;
}

void PageViewer::setDeadSpace(int pixels)
{
    m_deadSpace = qMax(0, pixels);
    render();
}

void PageViewer::setPageColor(const QColor &color)
{
    m_pageColor = color;
    render();
}

QImage PageViewer::pageImage() const
{
    return m_canvas->image();
}

void PageViewer::render()
{
    if (m_page < 0 || m_page >= m_document.pageCount()) {
        // No page leaves an empty canvas without margins.
        m_canvas->setPage(QSize(), 0, 0);
        return;
    }
    // Fonts and positions both follow the image's resolution, so the page is drawn at the
    // zoom without scaling the painter.
    // Fonts follow the device's whole-number resolution; a fitted page rounds down so it
    // never overflows the view.
    const qreal exactDpi = logicalDpiX() * zoomFactor();
    // At 96 dpi a fitted zoom of 0.978 gives 93.9 and so 93, while a set 150 % gives 144. The tiny
    // addition keeps a product that lands a hair under a whole number from losing a dot.
    const int dpi =
        qMax(1, m_zoomSetting == ZoomSetting::Percentage ? qRound(exactDpi)
                                                         : int(std::floor(exactDpi + 1e-9)));
    const QSizeF pageMm = m_document.pageSetup().pageSize();
    // Taken from the rounded resolution and not from the zoom, so clicks and marks match the image
    // as it is drawn. It must be set before the marks below are placed.
    m_pixelsPerMm = units::pixelsFromMm(1, dpi);
    m_canvas->setPage(QSize(qRound(units::pixelsFromMm(pageMm.width(), dpi)),
                            qRound(units::pixelsFromMm(pageMm.height(), dpi))),
                      dpi, m_deadSpace);
    showSelection();
    showFound(false);
}

QImage PageViewer::drawPage(const QSize &size, int dpi) const
{
    if (m_page < 0 || m_page >= m_document.pageCount())
        return {};
    // An opaque page is copied to the window as it is; one with alpha is blended, line by line,
    // on every paint.
    QImage image(size, m_pageColor.alpha() == 255 ? QImage::Format_RGB32
                                                  : QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, because text sized in points takes its pixel size from the
    // image's resolution.
    image.setDotsPerMeterX(units::dotsPerMeter(dpi));
    image.setDotsPerMeterY(units::dotsPerMeter(dpi));
    image.fill(m_pageColor);
    QPainter painter(&image);
    m_document.paintPage(m_page, painter);
    return image;
}

std::optional<RowHit> PageViewer::rowAt(const QPoint &position) const
{
    // `position` is in the viewer's own coordinates; mapping it to the canvas also accounts for
    // scrolling.
    return rowAtPagePixel(m_canvas->mapFrom(this, position) -
                          QPoint(m_canvas->margin(), m_canvas->margin()));
}

std::optional<RowHit> PageViewer::rowAtPagePixel(const QPoint &pixel) const
{
    // Until a page has been rendered there is no scale to divide by.
    if (m_page < 0 || m_pixelsPerMm <= 0)
        return std::nullopt;
    return m_document.rowAt(m_page, QPointF(pixel) / m_pixelsPerMm);
}

bool PageViewer::selectRowAt(const QPoint &pagePixel)
{
    // A click beside the rows stores an empty result and so clears the selection.
    m_selection = rowAtPagePixel(pagePixel);
    setFocus(Qt::MouseFocusReason); // Enter then opens what was chosen
    showSelection();
    return m_selection.has_value();
}

void PageViewer::activateSelectedRow()
{
    if (m_selection)
        Q_EMIT rowActivated(*m_selection);
}

void PageViewer::activateTextAt(const QPoint &pagePixel)
{
    if (m_page < 0 || m_pixelsPerMm <= 0)
        return;
    const QPointF mm = QPointF(pagePixel) / m_pixelsPerMm;
    // Anywhere across the printed line, as a click on a data row is.
    for (const Primitive &item : m_document.primitives(m_page)) {
        // Only the height is compared, edges included. Where lines touch or overlap, the first one
        // in the document's order wins, and blank texts are passed over.
        if (item.kind == Primitive::Kind::Text && !item.text.trimmed().isEmpty() &&
            mm.y() >= item.rect.top() && mm.y() <= item.rect.bottom()) {
            Q_EMIT textActivatedWithoutRow(item.text);
            return;
        }
    }
}

void PageViewer::showSelection()
{
    if (!m_selection) {
        m_canvas->setHighlight({});
        return;
    }
    // Across the printable width, so the whole line reads as chosen.
    const QSizeF page = m_document.pageSetup().pageSize();
    // Only the top and height come from the row; its left edge and width are ignored. At 96 dpi a
    // row from 50 to 55 mm covers 188.98 to 207.87 px, widened to whole pixels 188 to 208.
    const QRectF area(0, m_selection->area.top(), page.width(), m_selection->area.height());
    const QRectF pixels(area.topLeft() * m_pixelsPerMm, area.size() * m_pixelsPerMm);
    m_canvas->setHighlight(pixels.toAlignedRect());
}

bool PageViewer::find(const QString &text, bool backwards)
{
    if (text.isEmpty() || m_document.pageCount() == 0)
        return false;
    // Collected by page and then by position on it, so the list is already in the order that
    // `before` defines and the searches below need no sorting.
    QList<Match> matches;
    for (int page = 0; page < m_document.pageCount(); ++page) {
        const QList<Primitive> &items = m_document.primitives(page);
        for (int i = 0; i < items.size(); ++i) {
            if (items[i].kind == Primitive::Kind::Text &&
                items[i].text.contains(text, Qt::CaseInsensitive))
                matches.append({page, i});
        }
    }
    if (matches.isEmpty()) {
        // Forgetting the old match makes the next search start from the page shown.
        clearFound();
        return false;
    }
    const auto before = [](const Match &a, const Match &b) {
        return a.page != b.page ? a.page < b.page : a.primitive < b.primitive;
    };
    // The first search starts on the page shown.
    Match from = m_found.page >= 0 ? m_found : Match{m_page, backwards ? INT_MAX : -1};
    if (backwards) {
        auto it = std::find_if(matches.rbegin(), matches.rend(),
                               [&](const Match &m) { return before(m, from); });
        m_found = it != matches.rend() ? *it : matches.last();
    } else {
        auto it = std::find_if(matches.begin(), matches.end(),
                               [&](const Match &m) { return before(from, m); });
        // Wraps around at the end. With matches (0,3), (2,1) and (2,5) and the third page shown,
        // searching forward gives (2,1), (2,5) and then (0,3).
        m_found = it != matches.end() ? *it : matches.first();
    }
    // m_found is already set here, so a change of page draws the mark in render(). On the same
    // page gotoPage() does nothing, and showFound() places the mark and scrolls.
    gotoPage(m_found.page + 1);
    showFound(true);
    return true;
}

QRectF PageViewer::foundArea() const
{
    if (m_found.page < 0)
        return {};
    // Valid only while m_found comes from the current document, which setDocument() ensures by
    // clearing it.
    return m_document.primitives(m_found.page).at(m_found.primitive).rect;
}

void PageViewer::clearFound()
{
    m_found = {};
    m_canvas->setFound({});
}

void PageViewer::showFound(bool scroll)
{
    const QRectF area = foundArea();
    if (area.isEmpty() || m_found.page != m_page) {
        m_canvas->setFound({});
        return;
    }
    const QRect pixels =
        QRectF(area.topLeft() * m_pixelsPerMm, area.size() * m_pixelsPerMm).toAlignedRect();
    m_canvas->setFound(pixels);
    if (!scroll)
        return;
    const QPoint centre = pixels.center() + QPoint(m_canvas->margin(), m_canvas->margin());
    // The margins are half the found box plus some room around it: a box of 100 by 20 px asks for
    // 90 px to each side and 70 px above and below its centre.
    ensureVisible(centre.x(), centre.y(), pixels.width() / 2 + 40, pixels.height() / 2 + 60);
}

void PageViewer::keyPressEvent(QKeyEvent *event)
{
    // Enter is taken only while a row is selected; otherwise it goes on to the scroll area like
    // other keys.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_selection) {
        activateSelectedRow();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

void PageViewer::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // A fixed percentage does not depend on the window's size, so its image is kept.
    if (m_zoomSetting != ZoomSetting::Percentage)
        render();
}

void PageViewer::setStatus(const QString &status)
{
    // Listeners hear only real changes of the text.
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged(m_status);
}

void PageViewer::updateStatus()
{
    if (m_document.pageCount() == 0)
        setStatus(tr("Nenhuma página"));
    else
        setStatus(tr("Página %1 de %2").arg(absolutePageNo()).arg(pageCount()));
}

int PageViewer::verticalPosition() const
{
    return verticalScrollBar()->value();
}

void PageViewer::setVerticalPosition(int position)
{
    // The scroll bar limits the value to its own range.
    verticalScrollBar()->setValue(position);
}

int PageViewer::verticalRange() const
{
    // The full height of the canvas, dead space included. The scroll bar's maximum is smaller, by
    // the height of the viewport.
    return m_canvas->height();
}

int PageViewer::verticalIncrement() const
{
    return verticalScrollBar()->singleStep();
}

int PageViewer::horizontalPosition() const
{
    return horizontalScrollBar()->value();
}

void PageViewer::setHorizontalPosition(int position)
{
    horizontalScrollBar()->setValue(position);
}

int PageViewer::horizontalRange() const
{
    return m_canvas->width();
}

int PageViewer::horizontalIncrement() const
{
    return horizontalScrollBar()->singleStep();
}

int PageViewer::clientHeight() const
{
    // The visible part only, without the frame and any scroll bar that takes space.
    return viewport()->height();
}

int PageViewer::clientWidth() const
{
    return viewport()->width();
}

} // namespace kavlo::report
