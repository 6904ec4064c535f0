/*
 * Prints a report through the print dialog or straight to a printer the caller has ready. exec()
 * prepares the printer, shows the dialog and then sends the pages either to the device or, for a
 * PDF with a file name, to a temporary that becomes the target. Both ways end in the static
 * print(), which opens the painter and paints the chosen pages of a generated document.
 */
#include "platform/reportui/printerdevice.h"

#include "platform/files/outputfiles.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/report/reporterror.h"
#include "platform/reportui/exportdialog.h"
#include "platform/ui/focusreturn.h"

#include <QDir>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace kavlo::report {

void PrinterDevice::setUp(QPrinter &printer) const
{
    printer.setPageLayout(m_report.pageSetup().pageLayout());
    // Comes after the layout, which carries a page mode of its own and would replace this one.
    printer.setFullPage(true);
    printer.setDocName(m_report.documentName());
}

bool PrinterDevice::exec(QWidget *parent, const QString &suggestedName)
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer);
    if (m_report.allowPrintToFile() && !suggestedName.isEmpty()) {
        // A name ending in .pdf makes QPrinter switch to PDF output by itself.
        printer.setOutputFileName(
            QDir(exporting::lastOutputFolder()).filePath(suggestedName + QStringLiteral(".pdf")));
        // A name proposed for the file must not turn the printer away.
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            printer.setOutputFormat(QPrinter::NativeFormat);
    }
    QPrintDialog dialog(&printer, parent);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintPageRange;
    if (m_report.allowPrintToFile())
        options |= QAbstractPrintDialog::PrintToFile;
    dialog.setOptions(options);
    // The report is generated only after the dialog, so its page count is not known here; print()
    // cuts the range to the real one.
    dialog.setMinMax(1, 9999);
    {
        const ui::FocusReturn back;
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    const QString target = printer.outputFileName();
    if (printer.outputFormat() != QPrinter::PdfFormat || target.isEmpty()) {
        print(printer, printer.fromPage(), printer.toPage());
        return true;
    }
    // The printer must be pointed at the temporary before print() begins painting, as the painter
    // opens the output file.
    files::writeFile(target, [&](const QString &temporary) {
        printer.setOutputFileName(temporary);
        print(printer, printer.fromPage(), printer.toPage());
    });
    exporting::rememberOutputFolder(target);
    exporting::showWrittenFile(parent, target);
    return true;
}

void PrinterDevice::print(QPrinter &printer, int fromPage, int toPage)
{
    // Applied again after the dialog, so the report's page layout replaces one chosen there.
    setUp(printer);
    print(m_report.generate(), printer, fromPage, toPage);
}

void PrinterDevice::print(const Document &document, QPrinter &printer, int fromPage, int toPage)
{
    // Turns the 1-based range into 0-based indexes: 3 to 9 of a 4-page document gives 2 and 3, and
    // 0 to 0 gives 0 and 3.
    const int first = fromPage > 0 ? fromPage - 1 : 0;
    const int last = toPage > 0 ? qMin(toPage, document.pageCount()) - 1 : document.pageCount() - 1;
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("A impressora \"%1\" não pôde iniciar a impressão")
                              .arg(printer.printerName()));
    for (int page = first; page <= last; ++page) {
        // Beginning the painter already opens the first sheet, so a new page is asked for only
        // between pages.
        if (page > first)
            printer.newPage();
        document.paintPage(page, painter);
    }
    painter.end();
}

} // namespace kavlo::report
