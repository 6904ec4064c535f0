#pragma once

#include "platform/report/pdfoutline.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kavlo::report {

class Document;
class Report;

// Writes pages to a PDF: zero device margins, fonts embedded as subsets, the bookmarks given as
// its outline. A file is written through files::writeBytes: whole or not at all, its target
// checked first.
class PdfDevice
{
public:
    static QByteArray render(const Document &document, const QString &title = QString(),
                             const QList<PdfBookmark> &bookmarks = {});
    static void write(const Document &document, const QString &fileName,
                      const QString &title = QString(), const QList<PdfBookmark> &bookmarks = {});
    // Generates the report first; nothing is written when generation fails.
    static void write(Report &report, const QString &fileName);
};

} // namespace kavlo::report
