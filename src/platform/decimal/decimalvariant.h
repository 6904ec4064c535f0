#pragma once

#include "platform/decimal/decimal.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

Q_DECLARE_METATYPE(kavlo::Decimal)

namespace kavlo {

// Amounts travel in QVariants as Decimal, convertible to double and to its canonical text.
QVariant decimalVariant(const Decimal &value);
// The exact decimal a value holds: a Decimal, an integer, a double (the decimal it stands
// for) or a numeric text; nothing for null, other types and texts that are no number.
std::optional<Decimal> decimalOf(const QVariant &value);
// Canonical text of an exact decimal, e.g. "1234.5"; empty for null.
QString decimalText(const QVariant &value);

} // namespace kavlo
