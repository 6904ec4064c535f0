#pragma once

#include "platform/decimal/decimalvariant.h"

#include <QVariant>

namespace kavlo {

// Whether a value read from the database or a report row is a number (as opposed to a text
// or a date that may look like one).
inline bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return value.metaType() == QMetaType::fromType<Decimal>(); // amounts, exact
    }
}

} // namespace kavlo
