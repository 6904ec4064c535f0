#pragma once

#include "platform/report/document.h"
#include "platform/report/report.h"

#include <QPointer>
#include <QScrollArea>

namespace kavlo::report {

class PageCanvas;

// Shows one page of a generated report at a time. Pages are laid out once by generate();
// moving between pages or zooming repaints one page and never lays the report out again.
class PageViewer : public QScrollArea
{
    Q_OBJECT
public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    explicit PageViewer(QWidget *parent = nullptr);

    Report *report() const { return m_report; }
    void setReport(Report *report);
    // Generates the bound report's pages and shows the first page.
    void generate();
    void setDocument(const Document &document);
    const Document &document() const { return m_document; }
    // Prints the bound report through the print dialog, the same way as any other print.
    bool print();

    int pageCount() const { return m_document.pageCount(); }
    // 1-based; 0 while nothing was generated.
    int absolutePageNo() const { return m_page + 1; }
    void firstPage() { gotoPage(1); }
    void priorPage() { gotoPage(absolutePageNo() - 1); }
    void nextPage() { gotoPage(absolutePageNo() + 1); }
    void lastPage() { gotoPage(pageCount()); }
    // Pages outside the report show the nearest one.
    void gotoPage(int absolutePageNo);

    ZoomSetting zoomSetting() const { return m_zoomSetting; }
    void setZoomSetting(ZoomSetting setting);
    int zoomPercentage() const { return m_zoomPercentage; }
    // Also switches the zoom setting to a percentage.
    void setZoomPercentage(int percent);
    // Scale of the page on screen; 1.0 is the paper's real size.
    qreal zoomFactor() const;

    int deadSpace() const { return m_deadSpace; }
    void setDeadSpace(int pixels);
    QColor pageColor() const { return m_pageColor; }
    void setPageColor(const QColor &color);

    // The data row under a point of the viewer (its own coordinates), as the current page
    // laid it out. A click selects that row, a double click or Enter activates it.
    std::optional<RowHit> rowAt(const QPoint &position) const;
    std::optional<RowHit> selectedRow() const { return m_selection; }

    // Looks for the text (case ignored) in the pages' texts, after (or before) the match shown,
    // going round the report; shows the match's page, marks it and scrolls it into view.
    // False when no text of the report holds it.
    bool find(const QString &text, bool backwards = false);
    // The match shown: page (0-based) and its box in mm; page -1 for none.
    int foundPage() const { return m_found.page; }
    QRectF foundArea() const;
    void clearFound();

    QString status() const { return m_status; }
    QImage pageImage() const;

    // Scroll position in pixels, as a scroll box sees it: the range is the whole content,
    // the largest position is the range minus the client size.
    int verticalPosition() const;
    void setVerticalPosition(int position);
    int verticalRange() const;
    int verticalIncrement() const;
    int horizontalPosition() const;
    void setHorizontalPosition(int position);
    int horizontalRange() const;
    int horizontalIncrement() const;
    int clientHeight() const;
    int clientWidth() const;

Q_SIGNALS:
    void pageChanged(int absolutePageNo);
    void statusChanged(const QString &status);
    void rowActivated(const kavlo::report::RowHit &hit);
    // A double click on printed text that belongs to no data row (a total, a summary).
    void textActivatedWithoutRow(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class PageCanvas;
    std::optional<RowHit> rowAtPagePixel(const QPoint &pixel) const;
    bool selectRowAt(const QPoint &pagePixel);
    void activateSelectedRow();
    void activateTextAt(const QPoint &pagePixel);
    void showSelection();

    // Sizes the page for the page, zoom and view; the canvas draws it when it is shown.
    void render();
    QImage drawPage(const QSize &size, int dpi) const;
    void setStatus(const QString &status);
    void updateStatus();

    QPointer<Report> m_report;
    Document m_document;
    PageCanvas *m_canvas;
    int m_page = -1;
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_zoomPercentage = 100;
    int m_deadSpace = 30;
    QColor m_pageColor = Qt::white;
    QString m_status;
    qreal m_pixelsPerMm = 0;
    std::optional<RowHit> m_selection;
    struct Match
    {
        int page = -1;
        int primitive = -1;
    } m_found;
    void showFound(bool scroll);
};

} // namespace kavlo::report
