#pragma once

#include <QString>
#include <QVariantMap>
#include <QtGlobal>

// Typed readers of server dictionaries. A missing entry and a JSON null give
// the default; any other entry is read from its "%@" text form (a text stays
// itself, a number gives its decimal form, a flag 1 or 0, a dictionary or a
// list its printed description). Stateless; any thread.
namespace NSDictionaryGetValue {

// The text form read as a C-style leading decimal integer: leading blanks
// skipped, an optional sign, digits up to the first other character ("1.5"
// gives 1, "12abc" gives 12); no leading number gives 0 (not the default);
// values beyond the range give the largest or smallest 32-bit value.
int intValue(const QVariantMap& dict, int defaultValue, const QString& key);
// The same into a 64-bit integer with the 64-bit limits.
qint64 integerValue(const QVariantMap& dict, qint64 defaultValue, const QString& key);
// A text read the same way as integerValue reads an entry's text form.
qint64 leadingInteger(const QString& text);
// The text form itself.
QString stringValueDefault(const QVariantMap& dict, const QString& defaultValue, const QString& key);

} // namespace NSDictionaryGetValue
