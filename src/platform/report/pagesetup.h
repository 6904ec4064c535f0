#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace kavlo::report {

// Paper and margins, all in millimetres; the paper size is given portrait.
struct PageSetup
{
    QString paperName = QStringLiteral("A4");
    QSizeF paperSize{210.0, 297.0};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{6.35, 6.35, 6.35, 6.35};

    QSizeF pageSize() const
    {
        return orientation == QPageLayout::Portrait ? paperSize : paperSize.transposed();
    }
    QRectF printableRect() const { return QRectF(QPointF(0, 0), pageSize()) - margins; }
    QPageLayout pageLayout() const;
};

} // namespace kavlo::report
