#pragma once

#include "platform/report/band.h"
#include "platform/report/elements.h"
#include "platform/report/pagesetup.h"

#include <QMarginsF>
#include <QString>

// What the layouts built in code share: fonts, paper, the amount format and the builders of
// their elements, written once so every listing prints alike.
namespace kavlo::report {

// Negative amounts in parentheses, thousands grouped, always two decimals.
inline const QString AmountFormat = QStringLiteral("#,0.00;(#,0.00)");
// The decimals AmountFormat prints: what a sum of printed amounts adds.
inline constexpr int AmountDecimals = 2;
inline const QString DateFormat = QStringLiteral("dd/mm/yyyy");

// A quarter of an inch all round, as the suite's listings print.
inline constexpr QMarginsF DefaultMargins{6.35, 6.35, 6.35, 6.35};

PageSetup a4Page(const QMarginsF &margins = DefaultMargins);
PageSetup letterPage(const QMarginsF &margins = DefaultMargins);
// The width between the left and right margins, in mm.
qreal printableWidth(const PageSetup &setup);

FontStyle arial(qreal pointSize, bool bold = false, bool italic = false);
// The height of a text box for a font of `pointSize`, as the layouts size them.
qreal textHeight(qreal pointSize);

// Builders of the common elements. Each box is as tall as a line of its font; positions and
// widths are in mm, from the left margin and the top of the band.
Label *label(Band *band, const QString &name, qreal left, qreal top, qreal width,
             const QString &text, const FontStyle &font, Qt::Alignment alignment = Qt::AlignLeft);
DataText *field(Band *band, const QString &name, const QString &fieldName, qreal left, qreal top,
                qreal width, const FontStyle &font, Qt::Alignment alignment = Qt::AlignLeft,
                const QString &format = QString());
// A word-wrapped field that makes its band grow.
Memo *memo(Band *band, const QString &name, const QString &fieldName, qreal left, qreal top,
           qreal width, const FontStyle &font);
// An amount summed over `fieldName` since `reset` last broke (never, without one), right
// aligned in the amount format.
SumVariable *sum(Band *band, const QString &name, const QString &fieldName, Group *reset,
                 qreal left, qreal top, qreal width, const FontStyle &font);
SystemVariable *systemVariable(Band *band, const QString &name, SystemVariable::Variable variable,
                               qreal left, qreal top, qreal width, const FontStyle &font,
                               Qt::Alignment alignment = Qt::AlignLeft,
                               const QString &format = QString());
// A solid line of 0.75 pt along the top of its box.
Line *line(Band *band, const QString &name, qreal left, qreal top, qreal width);

} // namespace kavlo::report
