#pragma once

#include <QString>

namespace kavlo::db {

// SQLite's own +, - and * work on binary doubles, so 0.10 + 0.20 - 0.30 is not 0 there. This
// rewrites an arithmetic expression of amounts into the suite's exact decimal functions
// (kavlo__add, kavlo__sub, kavlo__mul), keeping operator precedence; operands that are
// function calls, CASE expressions, columns or literals are kept as written. Division and
// comparisons are refused: they have macros of their own (@DIV) or belong outside.
QString sqliteExactArithmetic(const QString &expression);

} // namespace kavlo::db
