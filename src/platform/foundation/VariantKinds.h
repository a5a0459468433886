#pragma once

#include <QMetaType>
#include <QVariant>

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
