#pragma once

#include <QString>
#include <QVariantList>

// The country database of mobile dialling prefixes, "register.sqlite" with
// its table "country_mobile_prefix" ("country", "mobile_prefix"). The client
// carries the table as text and writes the database into the caches folder
// the first time it is needed; an existing copy is never replaced. Records
// are dictionaries of the row's columns plus "pinyin", the upper-case
// transcription of "country". Main thread.
namespace CountryPrefixes {

// <Caches>/register.sqlite.
QString databasePath();
// Writes the copy when there is none yet; false when no copy is there after.
bool ensureCopy();
// Every row of the copy in the table's order; empty without a copy.
QVariantList allRecords();
// The rows whose country contains `text` literally ("%" and "_" are plain
// characters); empty for an empty text, without a copy or on a failed query.
QVariantList search(const QString& text);
// The country's transcription in upper case, words apart ("XIANG GANG");
// null for an empty name.
QString pinyinOf(const QString& country);

} // namespace CountryPrefixes
