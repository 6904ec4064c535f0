#pragma once

#include <QList>
#include <QRectF>
#include <QString>

// The words of a PDF as poppler reads them back, boxes in millimetres from the page's
// top-left corner.
struct PdfWord
{
    int page = 0; // 0-based
    QString text;
    QRectF box;
};

class PdfWords
{
public:
    // Empty, with `error` set, when the file cannot be read.
    static PdfWords load(const QString &fileName, QString *error = nullptr);

    int pageCount() const { return m_pageCount; }
    const QList<PdfWord> &words() const { return m_words; }
    QList<PdfWord> onPage(int page) const;

    // Every place where the words of `phrase` follow each other on one line; the box spans
    // the first to the last word.
    QList<PdfWord> find(const QString &phrase) const;
    // Words whose box lies between the two x positions.
    QList<PdfWord> inColumn(int page, qreal left, qreal right) const;

private:
    int m_pageCount = 0;
    QList<PdfWord> m_words;
};
