/*
 * Goes through QJsonObject, so members come out sorted by key and an empty dictionary gives an
 * empty object.
 */
#include "toolkit/data/NSStringDictToString.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace NSStringDictToString {

QString dictionaryToJson(const QVariantMap& dictionary)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(dictionary)).toJson(QJsonDocument::Indented));
}

} // namespace NSStringDictToString
