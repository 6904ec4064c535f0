#pragma once

#include <QtGlobal>

// The report works in millimetres; devices count pixels and fonts count points. Every
// conversion between them is here, once.
namespace kavlo::report::units {

constexpr qreal MmPerInch = 25.4;
constexpr qreal PointsPerInch = 72.0;

constexpr qreal mmFromPoints(qreal points)
{
    return points * MmPerInch / PointsPerInch;
}

constexpr qreal pointsFromMm(qreal mm)
{
    return mm * PointsPerInch / MmPerInch;
}

constexpr qreal pixelsPerMm(qreal dpi)
{
    return dpi / MmPerInch;
}

constexpr qreal mmFromPixels(qreal pixels, qreal dpi)
{
    return pixels * MmPerInch / dpi;
}

constexpr qreal pixelsFromMm(qreal mm, qreal dpi)
{
    return mm / MmPerInch * dpi;
}

constexpr qreal pixelsFromPoints(qreal points, qreal dpi)
{
    return points / PointsPerInch * dpi;
}

inline int dotsPerMeter(qreal dpi)
{
    return qRound(dpi / MmPerInch * 1000.0);
}

// The height the report layouts give a line of text in a font of `pointSize`: the size plus
// 30 % of leading, as the original layouts sized their boxes.
constexpr qreal textLineHeight(qreal pointSize)
{
    return mmFromPoints(pointSize) * 1.3;
}

} // namespace kavlo::report::units
