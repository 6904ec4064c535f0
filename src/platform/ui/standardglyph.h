#pragma once

#include <QIcon>
#include <QStyle>

class QWidget;

namespace kavlo::ui {

// The style's standard icon for `widget`. Qt's styles read and decode the icon's image files on
// every request, and windows opened on each click ask for several: kept for the style that drew
// them.
QIcon standardGlyph(const QWidget *widget, QStyle::StandardPixmap glyph);

} // namespace kavlo::ui
