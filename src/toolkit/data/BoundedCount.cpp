/*
 * Picks a reading by the variant's stored type and brings each result into the allowed range;
 * types not listed count as 0.
 */
#include "toolkit/data/BoundedCount.h"

#include "toolkit/data/NSDictionaryGetValue.h"

#include <QJsonValue>
#include <cmath>

namespace BoundedCount {

qint64 read(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Tested before the cast, as converting NaN or a double beyond the 64-bit range is
        // undefined.
        if (std::isnan(number) || number <= 0)
            return 0;
        return number >= double(kMax) ? kMax : qint64(number);
    }
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UInt:
        // Compared unsigned first: a value above the signed 64-bit range would turn negative in
        // the cast and come out as 0 instead of kMax.
        return value.toULongLong() >= quint64(kMax) ? kMax : bounded(qint64(value.toULongLong()));
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return bounded(value.toLongLong());
    case QMetaType::QString:
        return bounded(NSDictionaryGetValue::leadingInteger(value.toString()));
    case QMetaType::QJsonValue:
        return read(value.toJsonValue().toVariant());
    default:
        return 0;
    }
}

} // namespace BoundedCount
