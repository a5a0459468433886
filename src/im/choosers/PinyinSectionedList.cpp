/*
 * Answers a table's questions about sections, rows, headers and the side index from two lists that
 * run in parallel: the data array and arrayOfCharacters. Code that replaces one must replace the
 * other to match.
 */
#include "im/choosers/PinyinSectionedList.h"

#include "toolkit/text/PinyinSections.h"

PinyinSectionedList::PinyinSectionedList(QObject* parent) : UIMainViewController(parent) {}

QVariantMap PinyinSectionedList::recordAt(const IndexPath& indexPath) const
{
    // The cast is there because dataArray() is not const; nothing is changed. value() yields an
    // empty value for an index out of range, so a missing row gives an empty map.
    const auto rows = const_cast<PinyinSectionedList*>(this)->dataArray();
    return rows ? rows->value(indexPath.section).toList().value(indexPath.row).toMap() : QVariantMap();
}

int PinyinSectionedList::numberOfSectionsInTableView(UITableView*)
{
    return dataArray() ? static_cast<int>(dataArray()->size()) : 0;
}

int PinyinSectionedList::numberOfRowsInSection(UITableView*, int section)
{
    return dataArray() ? static_cast<int>(dataArray()->value(section).toList().size()) : 0;
}

QString PinyinSectionedList::titleForHeaderInSection(UITableView*, int section)
{
    return arrayOfCharacters.value(section);
}

QStringList PinyinSectionedList::sectionIndexTitlesForTableView(UITableView*) { return arrayOfCharacters; }

int PinyinSectionedList::sectionForSectionIndexTitle(UITableView*, const QString& title, int)
{
    return PinyinSections::sectionForTitle(arrayOfCharacters, title);
}
