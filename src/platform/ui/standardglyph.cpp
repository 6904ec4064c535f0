#include "platform/ui/standardglyph.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace kavlo::ui {

QIcon standardGlyph(const QWidget *widget, QStyle::StandardPixmap glyph)
{
    static QPointer<QStyle> drawnBy;
    static QHash<int, QIcon> glyphs;
    QStyle *style = widget->style();
    // Told apart by a guarded pointer, not a connection: a host may unload the module before
    // its application (and the style) goes, and a slot of ours would then be called from
    // unloaded code.
    if (style != drawnBy) {
        glyphs.clear();
        drawnBy = style;
    }
    auto it = glyphs.constFind(glyph);
    if (it == glyphs.cend())
        it = glyphs.insert(glyph, style->standardIcon(glyph));
    return *it;
}

} // namespace kavlo::ui
