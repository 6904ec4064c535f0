#pragma once

#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"

#include <QList>
#include <QString>

// A report on a 100 x 100 mm page with 5 mm margins, a 10 mm header and a 5 mm footer:
// 75 mm of body, room for fifteen 5 mm detail rows. Rows have columns G (outer group),
// H (inner group), NAME and AMOUNT.
class SmallReport
{
public:
    static constexpr qreal BodyTop = 15;
    static constexpr qreal FooterTop = 90;

    SmallReport();

    kavlo::report::Report report;
    kavlo::report::MemoryRowSource rows;

    void addRow(const QString &g, const QVariant &h, const QString &name,
                const QVariant &amount = QVariant());
    // Groups with 5 mm headers and footers; the outer one shows G in its header.
    kavlo::report::Group *addOuterGroup();
    kavlo::report::Group *addInnerGroup();
};

// A line of Document::dump().
struct DumpLine
{
    int page = 0; // 1-based
    QString band;
    QString element;
    qreal x = 0;
    qreal y = 0;
    QString text;
};

QList<DumpLine> dumpLines(const kavlo::report::Document &document,
                          const QString &element = QString());
QStringList dumpTexts(const kavlo::report::Document &document, const QString &element);
