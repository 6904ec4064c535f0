/*
 * Supplies the paper setups, fonts and ready-made elements that layouts built in code are put
 * together from. The text builders share one template, which adds the element to the band, sizes
 * its box from the font and sets font and alignment; the builder then sets what its own type needs
 * and returns the element for further changes. Positions and sizes are in millimetres, while font
 * sizes and line weights are in points.
 */
#include "platform/report/layoutkit.h"

#include "platform/report/units.h"

#include <cmath>

namespace kavlo::report {

namespace {

constexpr qreal LineWeight = 0.75;         // points
// 0.75 pt is 0.75 * 25.4 / 72 = 0.2646 mm, rounded up so that the stroke fits its box. A change to
// the weight needs a new height here.
constexpr qreal LineBoxHeight = 0.265;     // mm: the line's own weight
constexpr QSizeF A4Size{210.0, 297.0};     // mm, portrait
constexpr QSizeF LetterSize{215.9, 279.4}; // mm, portrait

// The size is given upright together with Portrait. For landscape, change the orientation of the
// result and leave the size alone: pageSize() swaps the sides itself, so swapping both would
// cancel out.
PageSetup page(const QString &name, const QSizeF &size, const QMarginsF &margins)
{
    PageSetup setup;
    setup.paperName = name;
    setup.paperSize = size;
    setup.orientation = QPageLayout::Portrait;
    setup.margins = margins;
    return setup;
}

// The box height comes from the font size alone, so two fields of the same size line up whatever
// their type. `T` needs setFont() and setAlignment().
template <class T>
T *textElement(Band *band, const QString &name, qreal left, qreal top, qreal width,
               const FontStyle &font, Qt::Alignment alignment)
{
    auto *item = band->add<T>(name, QRectF(left, top, width, textHeight(font.pointSize)));
    item->setFont(font);
    item->setAlignment(alignment);
    return item;
}

} // namespace

PageSetup a4Page(const QMarginsF &margins)
{
    return page(QStringLiteral("A4"), A4Size, margins);
}

PageSetup letterPage(const QMarginsF &margins)
{
    return page(QStringLiteral("Letter"), LetterSize, margins);
}

// Starts from pageSize(), so orientation counts: A4 with the default margins gives 210 - 12.7 =
// 197.3 upright and 297 - 12.7 = 284.3 in landscape.
qreal printableWidth(const PageSetup &setup)
{
    const qreal width = setup.pageSize().width() - (setup.margins.left() + setup.margins.right());
    // Kept to the micrometre, so 215.9 - 12.7 is the same number as 203.2 written by hand.
    return std::round(width * 1000.0) / 1000.0;
}

FontStyle arial(qreal pointSize, bool bold, bool italic)
{
    return FontStyle{QStringLiteral("Arial"), pointSize, bold, italic};
}

qreal textHeight(qreal pointSize)
{
    return units::textLineHeight(pointSize);
}

Label *label(Band *band, const QString &name, qreal left, qreal top, qreal width,
             const QString &text, const FontStyle &font, Qt::Alignment alignment)
{
    auto *item = textElement<Label>(band, name, left, top, width, font, alignment);
    item->setText(text);
    return item;
}

DataText *field(Band *band, const QString &name, const QString &fieldName, qreal left, qreal top,
                qreal width, const FontStyle &font, Qt::Alignment alignment, const QString &format)
{
    auto *item = textElement<DataText>(band, name, left, top, width, font, alignment);
    item->setFieldName(fieldName);
    item->setDisplayFormat(format);
    return item;
}

Memo *memo(Band *band, const QString &name, const QString &fieldName, qreal left, qreal top,
           qreal width, const FontStyle &font)
{
    auto *item = textElement<Memo>(band, name, left, top, width, font, Qt::AlignLeft);
    item->setFieldName(fieldName);
    // The box starts one line tall; stretching is what lets longer text take more lines.
    item->setStretch(true);
    return item;
}

SumVariable *sum(Band *band, const QString &name, const QString &fieldName, Group *reset,
                 qreal left, qreal top, qreal width, const FontStyle &font)
{
    auto *item = textElement<SumVariable>(band, name, left, top, width, font, Qt::AlignRight);
    item->setFieldName(fieldName);
    item->setResetGroup(reset);
    // The two decimals of this format are also stated by AmountDecimals, so the two constants must
    // change together.
    item->setDisplayFormat(AmountFormat);
    return item;
}

SystemVariable *systemVariable(Band *band, const QString &name, SystemVariable::Variable variable,
                               qreal left, qreal top, qreal width, const FontStyle &font,
                               Qt::Alignment alignment, const QString &format)
{
    auto *item = textElement<SystemVariable>(band, name, left, top, width, font, alignment);
    item->setVariable(variable);
    item->setDisplayFormat(format);
    return item;
}

Line *line(Band *band, const QString &name, qreal left, qreal top, qreal width)
{
    // Added to the band directly, since a line has no font to take its height from.
    auto *item = band->add<Line>(name, QRectF(left, top, width, LineBoxHeight));
    item->setWeight(LineWeight);
    return item;
}

} // namespace kavlo::report
