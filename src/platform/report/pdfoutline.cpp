/*
 * Adds an outline and a title to a finished PDF through qpdf and returns the rewritten bytes. The
 * builder turns the bookmark tree into linked dictionaries, calling itself for the children and
 * returning how many entries it made, from which the counts are filled in. Positions come in as
 * millimetres from the top of the page and leave as points from the bottom, so the paper height
 * must be that of the painted pages. A bookmark to a page out of range stops the whole operation.
 */
#include "platform/report/pdfoutline.h"

#include "platform/report/reporterror.h"
#include "platform/report/units.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace kavlo::report {

namespace {

// A bookmark opens its line with this much of the page above it in view.
constexpr qreal AboveTheLine = 2.0;

// Keeps a reference to the PDF, which must outlive it, and a list of pages read once on
// construction. One height serves for all the pages.
class OutlineBuilder
{
public:
    OutlineBuilder(QPDF &pdf, qreal pageHeightPt)
        : m_pdf(pdf), m_pages(QPDFPageDocumentHelper(pdf).getAllPages()), m_pageHeight(pageHeightPt)
    {}

    // Links `bookmarks` below `parent`; returns how many entries show under it, all open.
    int add(QPDFObjectHandle parent, const QList<PdfBookmark> &bookmarks)
    {
        int shown = 0;
        QPDFObjectHandle previous;
        for (const PdfBookmark &bookmark : bookmarks) {
            // Pages count from zero here and from one in the message: in a report of three pages,
            // a bookmark to page 3 is refused as page 4.
            if (bookmark.page < 0 || bookmark.page >= int(m_pages.size())) {
                throw ReportError(QStringLiteral("O marcador \"%1\" aponta a página %2, que o "
                                                 "relatório não tem")
                                      .arg(bookmark.title)
                                      .arg(bookmark.page + 1));
            }
            // Entries point to their parent and neighbours, and those point back, so they must be
            // indirect objects: direct ones cannot form such cycles.
            QPDFObjectHandle item = m_pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(
                                          bookmark.title.toUtf8().toStdString()));
            item.replaceKey("/Parent", parent);
            // On A4, y = 52 leaves 50 mm above the view: 841.89 - 141.73 = 700.16 pt. With y = 1
            // the difference is negative and is held at 0, the top edge of the page.
            const qreal top =
                m_pageHeight - units::pointsFromMm(qMax<qreal>(0, bookmark.y - AboveTheLine));
            QPDFObjectHandle destination = QPDFObjectHandle::newArray();
            destination.appendItem(m_pages.at(std::size_t(bookmark.page)).getObjectHandle());
            destination.appendItem(QPDFObjectHandle::newName("/XYZ"));
            // The nulls for left and zoom leave the reader's current values as they are.
            destination.appendItem(QPDFObjectHandle::newNull());
            destination.appendItem(QPDFObjectHandle::newReal(top, 2));
            destination.appendItem(QPDFObjectHandle::newNull());
            item.replaceKey("/Dest", destination);
            // An uninitialized `previous` marks the first entry of this level. /Last is rewritten
            // on each pass and so ends at the final entry.
            if (previous.isInitialized()) {
                previous.replaceKey("/Next", item);
                item.replaceKey("/Prev", previous);
            } else {
                parent.replaceKey("/First", item);
            }
            parent.replaceKey("/Last", item);
            previous = item;
            // A positive /Count shows the entry open, and a leaf gets none. An entry with two
            // leaves below it has a count of 2 and adds 3 to `shown`.
            const int below = add(item, bookmark.children);
            if (below > 0)
                item.replaceKey("/Count", QPDFObjectHandle::newInteger(below));
            shown += 1 + below;
        }
        return shown;
    }

private:
    QPDF &m_pdf;
    std::vector<QPDFPageObjectHelper> m_pages;
    qreal m_pageHeight;
};

} // namespace

QByteArray addPdfOutline(const QByteArray &pdf, const QList<PdfBookmark> &bookmarks,
                         const QString &title, QSizeF paper)
{
    try {
        QPDF document;
        // qpdf reads from these bytes without copying them, so `pdf` must stay alive until the
        // writer is done. The name serves for qpdf's error messages.
        document.processMemoryFile("relatorio.pdf", pdf.constData(), std::size_t(pdf.size()));
        QPDFObjectHandle root = document.getRoot();
        if (!bookmarks.isEmpty()) {
            QPDFObjectHandle outlines =
                document.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
            OutlineBuilder builder(document, units::pointsFromMm(paper.height()));
            const int shown = builder.add(outlines, bookmarks);
            // With all entries open, the root's count is the whole tree, not just its top level.
            outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(shown));
            root.replaceKey("/Outlines", outlines);
            // Asks the reader to open the document with its outline panel showing.
            root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
        }
        QPDFObjectHandle trailer = document.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        // An existing information dictionary keeps its other entries; a new one is made when the
        // trailer has none.
        if (!info.isDictionary()) {
            info = document.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title.toUtf8().toStdString()));

        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.setStaticID(false);
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        // Copies the bytes, since the buffer is released on return.
        return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()),
                          qsizetype(buffer->getSize()));
    } catch (const ReportError &) {
        // Passed on as it is, so a bad bookmark keeps its own message instead of the general one
        // below.
        throw;
    } catch (const std::exception &error) {
        throw ReportError(QStringLiteral("Não foi possível montar os marcadores do PDF: %1")
                              .arg(QString::fromUtf8(error.what())));
    }
}

} // namespace kavlo::report
