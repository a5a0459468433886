#pragma once

#include "records/ZQRecord.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Test-side views of records as JSON, so fixtures can state what a record
// holds and how a screen fills one.
namespace RecordJson {

// The record's fields that hold a value, as read through the properties,
// with "$kind" naming the record kind at every level; bytes as {"$bytes": text}.
QJsonObject describe(const ZQRecord& record);
QJsonValue describeValue(const QVariant& value);

// Sets the fields named in `fields` through the record's setters, as a screen
// does: texts as texts (null: no value), numbers, flags, nested records (of
// their declared kind or "$kind") and lists (objects with "$kind" become
// records, {"$bytes": text} binary data, anything else a plain value).
// Returns the names it could not set.
QStringList fill(ZQRecord& record, const QJsonObject& fields);

// "" when `actual` holds at least what `expected` states: objects by the
// members named (plus "$absent": fields that must hold no value), arrays
// element by element with the same length, scalars exactly (type included).
QString subsetMismatch(const QJsonValue& expected, const QJsonValue& actual,
                       const QString& path = QStringLiteral("$"));

// The cases of a JSON fixture file of tests/records/data (an array of objects).
QJsonArray loadCases(const QString& fileName);
// A gtest-friendly name for a case.
std::string caseName(const QJsonObject& testCase, int index);

} // namespace RecordJson
