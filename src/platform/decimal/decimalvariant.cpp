/*
 * Carries Decimal into and out of QVariant. Wrapping a value first registers the conversions that
 * let the variant be read as a number or text. Unwrapping picks a route by the variant's stored
 * type, and the text form is built on that same unwrapping, so both accept the same inputs.
 */
#include "platform/decimal/decimalvariant.h"

namespace kavlo {

namespace {

void registerConversions()
{
    // A local static is initialized once, even when threads race to the first call, and QMetaType
    // accepts just one converter for a pair of types.
    static const bool registered = [] {
        QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
        // Whole numbers read as a double would: codes and counts that PostgreSQL types numeric.
        QMetaType::registerConverter<Decimal, qlonglong>(
            [](const Decimal &d) { return QVariant(d.toDouble()).toLongLong(); });
        QMetaType::registerConverter<Decimal, int>(
            [](const Decimal &d) { return QVariant(d.toDouble()).toInt(); });
        QMetaType::registerConverter<Decimal, QString>(
            [](const Decimal &d) { return QString::fromStdString(d.toString()); });
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace

QVariant decimalVariant(const Decimal &value)
{
    // Comes first so that the variant handed out can already be converted.
    registerConversions();
    return QVariant::fromValue(value);
}

std::optional<Decimal> decimalOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return Decimal(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
        const qulonglong u = value.toULongLong();
        // Decimal's constructor takes a signed 64-bit value, so larger ones go through text:
        // 18446744073709551615 keeps all its digits.
        return u > qulonglong(INT64_MAX) ? Decimal::parse(std::to_string(u))
                                         : std::optional<Decimal>(Decimal(qint64(u)));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return Decimal::fromDouble(value.toDouble());
    case QMetaType::QString:
        return Decimal::parse(value.toString().toStdString());
    case QMetaType::QByteArray:
        return Decimal::parse(value.toByteArray().toStdString());
    default:
        break;
    }
    // Decimal's type id is assigned at run time and cannot be a case label, so it is tested after
    // the switch.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    return std::nullopt;
}

QString decimalText(const QVariant &value)
{
    // Null and unreadable values both give an empty string, while zero gives "0".
    const auto d = decimalOf(value);
    return d ? QString::fromStdString(d->toString()) : QString();
}

} // namespace kavlo
