#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The letter sections of people lists: records (dictionaries) sorted by their
// "pinyin" text without regard to case, digit runs compared by value, then
// cut wherever the letter changes. A record's letter is the first character
// of its pinyin raised to upper case when it is a to z, and "#" for anything
// else (an empty pinyin too); each section's title is the letter behind two
// blanks ("  B"), and the titles serve as the section index. The order is
// the code points after case folding, not a locale's collation, so a pinyin
// that starts with a sign after "z" ("~abc") closes the list in its own "#"
// section. Pure functions; any thread.
namespace PinyinSections {

struct Sections {
    QList<QVariantList> sections;
    QStringList titles;
};

// < 0, 0 or > 0 as `a` sorts before, with or after `b`.
int compare(const QString& a, const QString& b);
// Sorts the records by their "pinyin", stably.
void sortByPinyin(QVariantList& records);
// Sorts and cuts the records.
Sections sectioned(QVariantList records);
// The title of the letter a pinyin falls under ("  #" for an empty one).
QString titleOf(const QString& pinyin);
// The section whose title is `title`; the first section when none is.
int sectionForTitle(const QStringList& titles, const QString& title);

} // namespace PinyinSections
