#pragma once

#include <QMetaType>
#include <QVariant>
#include <cmath>
#include <limits>

// What kind of number a variant holds, for code that writes numbers out
// (property lists, JSON, SQL) and must tell integers from reals.
inline bool isIntegerMetaType(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

inline bool isRealMetaType(int type) { return type == QMetaType::Double || type == QMetaType::Float; }

// Integers and reals; a bool is not a number here.
inline bool isNumberVariant(const QVariant& value)
{
    const int type = value.metaType().id();
    return isIntegerMetaType(type) || isRealMetaType(type);
}

// A real's whole part as a 64-bit integer: beyond the integer's range it
// stays at the nearest limit and NaN is 0 (a plain cast is undefined there).
inline qint64 wholeNumberOf(double real)
{
    if (std::isnan(real))
        return 0;
    if (real >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (real < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(real);
}
