/*
 * Builds a report's bands, groups and chart pages and turns the whole into a Document. Each part
 * is created as a child of the report, which owns it, and gets the object name that element()
 * later finds it by. The layout itself is LayoutEngine's work: generate() hands it the report as
 * it stands at that moment, so the groups and the data source have to be set before the call.
 */
#include "platform/report/report.h"

#include "platform/report/layoutengine.h"
#include "platform/report/reporterror.h"

#include <QDir>
#include <QStandardPaths>

namespace kavlo::report {

Report::Report(QObject *parent)
    : QObject(parent), m_pageHeader(new Band(Band::Kind::PageHeader, this)),
      m_detail(new Band(Band::Kind::Detail, this)), m_summary(new Band(Band::Kind::Summary, this)),
      m_pageFooter(new Band(Band::Kind::PageFooter, this))
{
    m_pageHeader->setObjectName(QStringLiteral("Header"));
    m_detail->setObjectName(QStringLiteral("Detail"));
    m_summary->setObjectName(QStringLiteral("Summary"));
    m_pageFooter->setObjectName(QStringLiteral("Footer"));
}

Group *Report::addGroup(const QString &name, const QString &breakField)
{
    auto *group = new Group(breakField, this);
    group->setObjectName(name);
    group->header()->setObjectName(QStringLiteral("GroupHeader[%1]").arg(name));
    group->footer()->setObjectName(QStringLiteral("GroupFooter[%1]").arg(name));
    m_groups.append(group);
    return group;
}

ChartPage *Report::addChartPage(const QString &name)
{
    auto *page = new ChartPage(this);
    page->setObjectName(name);
    m_chartPages.append(page);
    return page;
}

void Report::setDeviceType(const QString &type)
{
    // The comparison is case-sensitive: "screen" throws, and the type set before stays.
    if (type != ScreenDeviceType && type != PrinterDeviceType)
        throw ReportError(QStringLiteral("Tipo de dispositivo desconhecido: \"%1\"").arg(type));
    m_deviceType = type;
}

QString Report::defaultFileName()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("Report.pdf"));
}

Document Report::generate()
{
    if (m_beforePrint)
        m_beforePrint();
    // Read after the callback, which may still set the print time. One moment serves the whole
    // run, so no two pages can differ in it.
    const QDateTime when =
        m_printDateTime.isValid() ? m_printDateTime : QDateTime::currentDateTime();
    return LayoutEngine(*this).run(when);
}

} // namespace kavlo::report
