#pragma once

#include "platform/decimal/decimal.h"
#include "platform/export/table.h"

#include <QList>
#include <QString>

#include <optional>

namespace kavlo::exporting {

// The exact sum of each column marked `total`; nothing for the other columns.
QList<std::optional<Decimal>> columnTotals(const Table &table);

// "1234.50": the value rounded half away from zero to `decimals` digits, every digit written;
// a negative `decimals` writes the value as it is.
QString fixedDecimals(const Decimal &value, int decimals);

} // namespace kavlo::exporting
