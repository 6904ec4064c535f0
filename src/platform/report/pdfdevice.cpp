/*
 * Paints a laid-out document into a PDF in memory, adds bookmarks in a second pass over the
 * finished bytes, and saves the result when given a file name. The overload that takes a report
 * generates its pages and hands them to the one that takes a document. A painter that cannot start
 * and file errors both reach the caller as ReportError.
 */
#include "platform/report/pdfdevice.h"

#include "platform/files/outputfiles.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/report/reporterror.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace kavlo::report {

namespace {
// Dots per inch: one millimetre is about 47 device units.
constexpr int PdfResolution = 1200;
}

QByteArray PdfDevice::render(const Document &document, const QString &title,
                             const QList<PdfBookmark> &bookmarks)
{
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // Resolution and page layout must be set before the painter begins, because begin() opens
        // the first page with them.
        writer.setResolution(PdfResolution);
        writer.setPageLayout(document.pageSetup().pageLayout());
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Kavlo"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("Não foi possível iniciar o PDF \"%1\"").arg(title));
        // The first page is already open, so a document of three pages calls newPage() twice.
        for (int page = 0; page < document.pageCount(); ++page) {
            if (page > 0)
                writer.newPage();
            document.paintPage(page, painter);
        }
        // Ending the painter writes the closing part of the PDF; `pdf` is complete from here on
        // and can be read below.
        painter.end();
    }
    if (!bookmarks.isEmpty())
        pdf = addPdfOutline(pdf, bookmarks, title, document.pageSetup().pageSize());
    return pdf;
}

void PdfDevice::write(const Document &document, const QString &fileName, const QString &title,
                      const QList<PdfBookmark> &bookmarks)
{
    // Refused before the pages are painted: a link, a device or a write-protected file. The
    // device's callers catch its own error kind.
    try {
        files::checkTarget(fileName);
        files::writeBytes(fileName, render(document, title, bookmarks));
    } catch (const files::FileError &error) {
        throw ReportError(error.message());
    }
}

void PdfDevice::write(Report &report, const QString &fileName)
{
    write(report.generate(), fileName, report.documentName());
}

} // namespace kavlo::report
