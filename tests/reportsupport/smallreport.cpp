#include "tests/reportsupport/smallreport.h"

using namespace kavlo::report;

SmallReport::SmallReport()
    : rows({QStringLiteral("G"), QStringLiteral("H"), QStringLiteral("NAME"),
            QStringLiteral("AMOUNT")})
{
    PageSetup setup;
    setup.paperName = QStringLiteral("Small");
    setup.paperSize = QSizeF(100, 100);
    setup.margins = QMarginsF(5, 5, 5, 5);
    report.setPageSetup(setup);
    report.setDataSource(&rows);
    report.setPrintDateTime(QDateTime(QDate(2026, 1, 5), QTime(14, 7)));

    report.pageHeader()->setHeight(10);
    report.pageHeader()
        ->add<Label>(QStringLiteral("title"), QRectF(0, 0, 50, 5))
        ->setText(QStringLiteral("Small report"));
    report.pageFooter()->setHeight(5);
    auto *page =
        report.pageFooter()->add<SystemVariable>(QStringLiteral("page"), QRectF(80, 0, 10, 4));
    page->setVariable(SystemVariable::Variable::PageNumber);
    page->setFont(FontStyle{QStringLiteral("Arial"), 8, false, false});

    Band *detail = report.detail();
    detail->setHeight(5);
    auto *name = detail->add<DataText>(QStringLiteral("name"), QRectF(0, 0, 40, 4));
    name->setFieldName(QStringLiteral("NAME"));
    name->setFont(FontStyle{QStringLiteral("Arial"), 8, false, false});
    auto *amount = detail->add<DataText>(QStringLiteral("amount"), QRectF(40, 0, 30, 4));
    amount->setFieldName(QStringLiteral("AMOUNT"));
    amount->setAlignment(Qt::AlignRight);
    amount->setDisplayFormat(QStringLiteral("#,0.00;(#,0.00)"));
    amount->setFont(FontStyle{QStringLiteral("Arial"), 8, false, false});
}

void SmallReport::addRow(const QString &g, const QVariant &h, const QString &name,
                         const QVariant &amount)
{
    rows.appendRow({g, h, name, amount});
}

Group *SmallReport::addOuterGroup()
{
    Group *group = report.addGroup(QStringLiteral("outer"), QStringLiteral("G"));
    group->header()->setHeight(5);
    group->header()
        ->add<DataText>(QStringLiteral("outerValue"), QRectF(0, 0, 40, 4))
        ->setFieldName(QStringLiteral("G"));
    group->footer()->setHeight(5);
    return group;
}

Group *SmallReport::addInnerGroup()
{
    Group *group = report.addGroup(QStringLiteral("inner"), QStringLiteral("H"));
    group->header()->setHeight(5);
    group->header()
        ->add<DataText>(QStringLiteral("innerValue"), QRectF(0, 0, 40, 4))
        ->setFieldName(QStringLiteral("H"));
    group->footer()->setHeight(5);
    return group;
}

QList<DumpLine> dumpLines(const Document &document, const QString &element)
{
    QList<DumpLine> lines;
    const QStringList rows = document.dump().split(u'\n', Qt::SkipEmptyParts);
    for (const QString &row : rows) {
        const QStringList f = row.split(u'\t');
        DumpLine line{f.value(0).toInt(),    f.value(1),          f.value(2), f.value(3).toDouble(),
                      f.value(4).toDouble(), f.mid(5).join(u'\t')};
        if (element.isEmpty() || line.element == element)
            lines.append(line);
    }
    return lines;
}

QStringList dumpTexts(const Document &document, const QString &element)
{
    QStringList texts;
    for (const DumpLine &line : dumpLines(document, element))
        texts.append(line.text);
    return texts;
}
