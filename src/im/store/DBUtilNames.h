#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <initializer_list>

// The table names of the messenger's database file.
namespace DBUtilNames {

// The phone-contacts cache, the one table stored under its base name.
inline constexpr const char* kLocalContacts = "table_localcontacts_list";

// The base names of the 22 tables of a file at the current version.
const QStringList& currentTables();
// The base names a rebuild drops: every table the file has ever had, in order.
const QStringList& everyTable();

// "<base>_<userId>_<qzId>"; the phone-contacts cache keeps its base name.
QString storedName(const QString& base, const QString& userId, const QString& qzId);
// Whether `name` is one of the 22 stored names of that account's file.
bool isStoredName(const QString& name, const QString& userId, const QString& qzId);
// A field map that stores each member under the column of its own name.
QVariantMap sameNames(std::initializer_list<const char*> names);
// The name as an SQL identifier, in double quotes.
QString quoted(const QString& name);
// A search text as the literal part of a LIKE pattern that names
// ESCAPE '\\': a backslash, "%" and "_" each get a backslash before them, so
// a typed "%" or "_" matches only itself.
QString likeLiteral(const QString& text);

} // namespace DBUtilNames
