#include "platform/report/pdfdevice.h"

#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/report/reporterror.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace kavlo::report {

namespace {
constexpr int PdfResolution = 1200;
}

void PdfDevice::write(const Document &document, const QString &fileName, const QString &title,
                      const QList<PdfBookmark> &bookmarks)
{
    // The PDF goes to a file beside the target, renamed over it at the end: a device or a pipe
    // named as the target would be replaced by a plain file.
    const QFileInfo target(fileName);
    if (target.exists() && !target.isFile()) {
        throw ReportError(
            QStringLiteral("\"%1\" não é um arquivo comum: o relatório não é gravado nele")
                .arg(fileName));
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        throw ReportError(
            QStringLiteral("Não foi possível gravar \"%1\": %2").arg(fileName, file.errorString()));
    }
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(PdfResolution);
        writer.setPageLayout(document.pageSetup().pageLayout());
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Kavlo"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(
                QStringLiteral("Não foi possível iniciar o PDF \"%1\"").arg(fileName));
        for (int page = 0; page < document.pageCount(); ++page) {
            if (page > 0)
                writer.newPage();
            document.paintPage(page, painter);
        }
        painter.end();
    }
    if (!bookmarks.isEmpty())
        pdf = addPdfOutline(pdf, bookmarks, title, document.pageSetup().pageSize());
    if (file.write(pdf) != pdf.size() || !file.commit()) {
        throw ReportError(
            QStringLiteral("Não foi possível gravar \"%1\": %2").arg(fileName, file.errorString()));
    }
}

void PdfDevice::write(Report &report, const QString &fileName)
{
    write(report.generate(), fileName, report.documentName());
}

} // namespace kavlo::report
