#pragma once

#include "platform/report/pdfoutline.h"

#include <QList>
#include <QString>

namespace kavlo::report {

class Document;
class Report;

// Writes pages to a PDF file: zero device margins, fonts embedded as subsets, the bookmarks
// given as its outline. The file only appears, or replaces an older one, once every page was
// written.
class PdfDevice
{
public:
    static void write(const Document &document, const QString &fileName,
                      const QString &title = QString(), const QList<PdfBookmark> &bookmarks = {});
    // Generates the report first; nothing is written when generation fails.
    static void write(Report &report, const QString &fileName);
};

} // namespace kavlo::report
