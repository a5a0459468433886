#pragma once

#include <QByteArray>
#include <QVariant>

// XML property lists: dictionaries (QVariantMap), arrays (QVariantList,
// QStringList), texts, integers, reals, flags, dates (QDateTime, QDate) and
// data (QByteArray). Stateless; any thread.
namespace PropertyList {

// The value as an XML property list; null bytes when it holds anything
// else (an invalid value, a JSON null, an object), however deep.
QByteArray xmlData(const QVariant& value);

// The value of an XML property list; invalid when the bytes are not one.
QVariant fromXmlData(const QByteArray& bytes);

} // namespace PropertyList
