/*
 * Builds the QFont for a style, the one place where its fields become Qt settings.
 */
#include "platform/report/elements.h"

namespace kavlo::report {

QFont FontStyle::toFont() const
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace kavlo::report
