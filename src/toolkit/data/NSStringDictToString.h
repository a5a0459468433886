#pragma once

#include <QString>
#include <QVariantMap>

namespace NSStringDictToString {

// The dictionary as indented JSON text (one member a line). A value without
// a JSON form is written as null.
QString dictionaryToJson(const QVariantMap& dictionary);

} // namespace NSStringDictToString
