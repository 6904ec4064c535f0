#pragma once

#include "platform/report/band.h"
#include "platform/report/chartpage.h"
#include "platform/report/document.h"
#include "platform/report/pagesetup.h"
#include "platform/report/rowsource.h"

#include <QDateTime>
#include <QObject>

#include <functional>

namespace kavlo::report {

inline const QString ScreenDeviceType = QStringLiteral("Screen");
inline const QString PrinterDeviceType = QStringLiteral("Printer");

// A banded report: page header and footer on every page, a detail band per row, group
// headers and footers around rows that share a value, a summary after the last row.
// Elements are found by their object name.
class Report : public QObject
{
    Q_OBJECT
public:
    // Runs before every generation (preview, print, or a print started from the preview).
    using BeforePrint = std::function<void()>;

    explicit Report(QObject *parent = nullptr);

    PageSetup pageSetup() const { return m_pageSetup; }
    void setPageSetup(const PageSetup &setup) { m_pageSetup = setup; }

    Band *pageHeader() const { return m_pageHeader; }
    Band *detail() const { return m_detail; }
    Band *summary() const { return m_summary; }
    Band *pageFooter() const { return m_pageFooter; }

    // Adds a group inside the groups added before it.
    Group *addGroup(const QString &name, const QString &breakField);
    const QList<Group *> &groups() const { return m_groups; }

    // A page of charts after the summary, in the order added; the report owns it.
    ChartPage *addChartPage(const QString &name);
    const QList<ChartPage *> &chartPages() const { return m_chartPages; }

    // Not owned; the report moves through the rows but does not open or close them.
    RowSource *dataSource() const { return m_dataSource; }
    void setDataSource(RowSource *source) { m_dataSource = source; }

    void setBeforePrint(BeforePrint callback) { m_beforePrint = std::move(callback); }

    // "Screen" or "Printer"; anything else is refused.
    QString deviceType() const { return m_deviceType; }
    void setDeviceType(const QString &type);
    bool allowPrintToFile() const { return m_allowPrintToFile; }
    void setAllowPrintToFile(bool allow) { m_allowPrintToFile = allow; }
    QString documentName() const { return m_documentName; }
    void setDocumentName(const QString &name) { m_documentName = name; }
    // "Report.pdf" in the user's documents folder.
    static QString defaultFileName();

    // The time printed as the print date; when unset each generation takes the clock.
    QDateTime printDateTime() const { return m_printDateTime; }
    void setPrintDateTime(const QDateTime &when) { m_printDateTime = when; }

    // Runs the before-print callback, then lays out every row of the data source.
    // Throws ReportError, naming the element, for a layout that cannot print.
    Document generate();

    template <class T = Element> T *element(const QString &name) const
    {
        return findChild<T *>(name);
    }

private:
    PageSetup m_pageSetup;
    Band *m_pageHeader;
    Band *m_detail;
    Band *m_summary;
    Band *m_pageFooter;
    QList<Group *> m_groups;
    QList<ChartPage *> m_chartPages;
    RowSource *m_dataSource = nullptr;
    BeforePrint m_beforePrint;
    QString m_deviceType = ScreenDeviceType;
    bool m_allowPrintToFile = false;
    QString m_documentName = QStringLiteral("Report");
    QDateTime m_printDateTime;
};

} // namespace kavlo::report
