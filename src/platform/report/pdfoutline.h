#pragma once

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>

namespace kavlo::report {

// An entry of a PDF's outline (its bookmarks): a title that opens `page` (0-based) scrolled to
// `y` mm from the top of the paper, with entries of its own below it.
struct PdfBookmark
{
    QString title;
    int page = 0;
    qreal y = 0;
    QList<PdfBookmark> children;
};

// Adds an outline to a PDF written by Qt (whose writer has none) and shows it when the file
// opens; sets the document's title. `paper` is the pages' size in mm. Throws ReportError when
// the PDF cannot be read or a bookmark names a page it does not have.
QByteArray addPdfOutline(const QByteArray &pdf, const QList<PdfBookmark> &bookmarks,
                         const QString &title, QSizeF paper);

} // namespace kavlo::report
