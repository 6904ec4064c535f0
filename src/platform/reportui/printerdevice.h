#pragma once

#include <QString>

class QPrinter;

class QWidget;

namespace kavlo::report {

class Document;
class Report;

// Sends a report to a printer; the print dialog offers a page range and, when the report
// allows it, printing to a file.
class PrinterDevice
{
public:
    explicit PrinterDevice(Report &report) : m_report(report) {}

    // Asks through the print dialog, then generates and prints. False when cancelled. Printing
    // to a file proposes `suggestedName` in the last output folder and writes the file as every
    // output is written (a temporary renamed over the target; links and devices refused).
    bool exec(QWidget *parent = nullptr, const QString &suggestedName = {});
    // Generates and prints pages fromPage..toPage (1-based, 0 for the whole report).
    void print(QPrinter &printer, int fromPage = 0, int toPage = 0);

    static void print(const Document &document, QPrinter &printer, int fromPage = 0,
                      int toPage = 0);

private:
    void setUp(QPrinter &printer) const;

    Report &m_report;
};

} // namespace kavlo::report
