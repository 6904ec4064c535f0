/*
 * Converts the paper and orientation to a Qt page layout in millimetres, without passing on the
 * setup's margins.
 */
#include "platform/report/pagesetup.h"

#include <QPageSize>

namespace kavlo::report {

QPageLayout PageSetup::pageLayout() const
{
    // A size within a small tolerance of a standard paper is matched to that paper.
    const QPageSize size(paperSize, QPageSize::Millimeter, paperName, QPageSize::FuzzyMatch);
    return QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace kavlo::report
