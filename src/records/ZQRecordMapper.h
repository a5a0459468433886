#pragma once

#include "records/ZQRecord.h"

#include <QJsonValue>
#include <QVariantList>
#include <QVariantMap>

class QJsonArray;
class QJsonObject;

// The one mapping between records and key/values (QVariantMap, as JSON
// decodes), in both directions, for every record kind derived from ZQRecord.
//
// Filling walk (record from key/values), per field:
//  - an absent key or a null value keeps the field's current value;
//  - a text field takes a string; a number or boolean is stored as whole-number
//    text (halves round to even, true is "1");
//  - a number field takes a number, or a string that holds one (else no value);
//  - flags, single-precision, 64- and 32-bit fields take the value's truth or number;
//  - a nested record is filled as its declared kind from an object; any other
//    value leaves it without a value;
//  - a list with an element-table entry becomes records of that kind made from
//    its object elements (other elements are skipped); a list without an entry
//    is stored as it is; a value that is no array leaves the list without a value.
// Conversion walk (key/values of a record): every field that holds a value,
// under its name, read through its read accessor; flags and fixed-size numbers
// always; nested records and record lists converted in turn. Never a null.
class ZQRecordMapper final {
public:
    ZQRecordMapper() = delete;

    // A new record of `kind` filled from `keyValues`; null when the value is no
    // object (QVariantMap, QVariantHash or QJsonObject) or the kind is unknown.
    static RecordPtr recordFromKeyValues(const QString& kind, const QVariant& keyValues);
    static RecordPtr recordFromKeyValues(const QMetaObject& kind, const QVariant& keyValues);
    template <class T>
    static std::shared_ptr<T> recordFromKeyValues(const QVariant& keyValues)
    {
        return recordCast<T>(recordFromKeyValues(T::staticMetaObject, keyValues));
    }

    // A new list with one record per object element, in order; null when
    // `list` is no array.
    static ListPtr recordsFromList(const QString& kind, const QVariant& list);

    // The same from parsed JSON, read in place (no key/values in between);
    // the records equal those made from the object's or array's key/values.
    // Null for an unknown kind.
    static RecordPtr recordFromJson(const QString& kind, const QJsonObject& object);
    static ListPtr recordsFromJson(const QString& kind, const QJsonArray& array);

    // The filling walk onto an existing record (its initialiser's values stay
    // where the key/values have nothing), from key/values or from JSON.
    static void fill(ZQRecord& record, const QVariantMap& keyValues);
    static void fill(ZQRecord& record, const QJsonObject& object);

    // The key/values of a record; an empty map for no record.
    static QVariantMap keyValues(const ZQRecord& record);
    static QVariantMap keyValues(const RecordPtr& record);

    // The key/values of the elements when the last element is a record of
    // `kind` (or derived from it); otherwise the list unchanged.
    static QVariantList keyValuesOfList(const QString& kind, const QVariantList& list);

    // The table of list field to element kind of the record (possibly empty).
    static const ZQElementTable& elementTable(const ZQRecord& record);

    // Key/values as JSON (records and shared lists inside plain lists are
    // written as their key/values and arrays).
    static QJsonValue jsonValue(const QVariant& value);
    static QByteArray toJson(const ZQRecord& record, bool indented = false);
    // The record of `kind` from JSON text; null when the text is no JSON object.
    // The same record as from the parsed document, read straight from the text.
    static RecordPtr recordFromJson(const QString& kind, const QByteArray& json);

    // The dictionary or array a value holds (QVariantMap, QVariantHash,
    // QJsonObject / QVariantList, QStringList, QJsonArray, a shared list);
    // false when it holds none.
    static bool dictionaryOf(const QVariant& value, QVariantMap& out);
    static bool arrayOf(const QVariant& value, QVariantList& out);

    // Two records are equal for the mapping when they are of the same kind and
    // their key/values are equal (what a JSON round trip keeps).
    static bool sameKeyValues(const RecordPtr& a, const RecordPtr& b);
};
