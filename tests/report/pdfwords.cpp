/*
 * Reads a PDF back through poppler into a flat list of words with their page and box, which tests
 * then search by page, phrase or column. load() fills the list once, page after page, and the
 * queries filter it without changing it. Results keep the order in which poppler delivered the
 * words, and find() depends on that order to recognise a phrase.
 */
#include "tests/report/pdfwords.h"

#include <poppler-qt6.h>

namespace {
// A point is 1/72 inch, so a page 792 points high measures 279.4 mm.
constexpr qreal MmPerPoint = 25.4 / 72.0;

QRectF toMm(const QRectF &points)
{
    return QRectF(points.x() * MmPerPoint, points.y() * MmPerPoint, points.width() * MmPerPoint,
                  points.height() * MmPerPoint);
}
} // namespace

PdfWords PdfWords::load(const QString &fileName, QString *error)
{
    PdfWords result;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(fileName);
    // A document that needs a password counts as unreadable, and the caller gets no words and a
    // page count of 0.
    if (!document || document->isLocked()) {
        if (error)
            *error = QStringLiteral("poppler cannot open %1").arg(fileName);
        return result;
    }
    result.m_pageCount = document->numPages();
    for (int page = 0; page < result.m_pageCount; ++page) {
        const std::unique_ptr<Poppler::Page> pdfPage = document->page(page);
        for (const auto &box : pdfPage->textList())
            result.m_words.append({page, box->text(), toMm(box->boundingBox())});
    }
    return result;
}

QList<PdfWord> PdfWords::onPage(int page) const
{
    QList<PdfWord> found;
    for (const PdfWord &word : m_words) {
        if (word.page == page)
            found.append(word);
    }
    return found;
}

QList<PdfWord> PdfWords::find(const QString &phrase) const
{
    const QStringList parts = phrase.split(u' ', Qt::SkipEmptyParts);
    QList<PdfWord> found;
    for (qsizetype i = 0; i + parts.size() <= m_words.size(); ++i) {
        bool match = true;
        for (qsizetype k = 0; k < parts.size() && match; ++k) {
            const PdfWord &word = m_words.at(i + k);
            // Neighbours in the list may sit on different lines or pages, so the page must agree
            // and the tops may differ by less than 0.5 mm from the first word's.
            match = word.text == parts.at(k) && word.page == m_words.at(i).page &&
                    qAbs(word.box.top() - m_words.at(i).box.top()) < 0.5;
        }
        if (match) {
            const PdfWord &first = m_words.at(i);
            const PdfWord &last = m_words.at(i + parts.size() - 1);
            found.append({first.page, phrase,
                          QRectF(QPointF(first.box.left(), first.box.top()),
                                 QPointF(last.box.right(), last.box.bottom()))});
        }
    }
    return found;
}

QList<PdfWord> PdfWords::inColumn(int page, qreal left, qreal right) const
{
    QList<PdfWord> found;
    for (const PdfWord &word : m_words) {
        // The whole box must fit between the edges; 0.01 mm absorbs rounding.
        if (word.page == page && word.box.left() >= left - 0.01 && word.box.right() <= right + 0.01)
            found.append(word);
    }
    return found;
}
