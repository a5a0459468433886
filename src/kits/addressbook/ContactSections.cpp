/*
 * Files contacts under index letters and keeps that filing current. Grouping sorts the whole list
 * once by name and then cuts it into sections as it walks along, so the sections come out sorted
 * without a sort of their own. Inserting works on an existing result: it removes the old entry,
 * adds the new one and sorts the one section touched. Both keep the title list and the hash in
 * step, with one title for each key.
 */
#include "kits/addressbook/ContactSections.h"

#include "foundation/LocaleCollator.h"
#include "kits/addressbook/CustomerNameFilter.h"
#include "records/ZQBaseModel.h"
#include "records/ZQRecord.h"
#include "server/PinyinFirstLetter.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QString kOtherKey = QStringLiteral("#");

// A row that is not a ZQPersonModel reads as an empty name and so ends up under "#".
QString nameOf(const QVariant& contact)
{
    const auto person = recordCast<ZQPersonModel>(contact);
    return person ? person->Name() : QString();
}

QString idOf(const QVariant& contact)
{
    const auto person = recordCast<ZQPersonModel>(contact);
    return person ? person->ID() : QString();
}

// The user's name order, ignoring case.
const QCollator& userCollator()
{
    return localeCollator(Qt::CaseInsensitive);
}

// Each contact's name beside its place in `contacts`, sorted by name;
// stable, so contacts of equal names keep the order the server sent.
ContactSections::Named<qsizetype> sortedPlaces(const QVariantList& contacts, const QCollator& collator)
{
    ContactSections::Named<qsizetype> named;
    named.reserve(size_t(contacts.size()));
    for (qsizetype i = 0; i < contacts.size(); ++i)
        named.emplace_back(nameOf(contacts.at(i)), i);
    ContactSections::sortByName(named, collator);
    return named;
}

void sortContacts(QVariantList& contacts, const QCollator& collator)
{
    const ContactSections::Named<qsizetype> named = sortedPlaces(contacts, collator);
    QVariantList sorted;
    sorted.reserve(contacts.size());
    for (const auto& entry : named)
        sorted.append(contacts.at(entry.second));
    contacts = std::move(sorted);
}

void orderTitles(QStringList& titles, const QCollator& collator)
{
    std::sort(titles.begin(), titles.end(), [&collator](const QString& a, const QString& b) {
        // "#" goes before any letter, and comparing it with itself gives false, as std::sort
        // requires. {"B", "#", "A"} becomes {"#", "A", "B"}.
        if (a == kOtherKey || b == kOtherKey)
            return a == kOtherKey && b != kOtherKey;
        return collator.compare(a, b) < 0;
    });
}

} // namespace

// The company directory files colleagues the same way.
QString ContactSections::sectionKey(const QString& name)
{
    if (name.isEmpty())
        return kOtherKey;
    // Only the first UTF-16 unit of the name decides the section.
    const char letter = pinyinFirstLetter(name.at(0).unicode());
    if ((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))
        return QString(QChar::fromLatin1(letter)).toUpper();
    return kOtherKey;
}

QString ContactSections::shownName(const QString& name)
{
    return name.isEmpty() ? QString(QChar(kEmptyNameSign)) : name;
}

ContactSections::Grouped ContactSections::group(const QVariantList& contacts)
{
    const QCollator& collator = userCollator();
    const Named<qsizetype> named = sortedPlaces(contacts, collator);
    Grouped grouped;
    QVariantList* section = nullptr;
    QString key;
    for (const auto& [name, place] : named) {
        const QString nameKey = sectionKey(name);
        // The collator's order need not match the index letters, so a key may come up again after
        // another one. Looking it up in the hash then continues the existing section. The pointer
        // is fetched anew after each possible insertion, since a growing QHash may move its
        // values.
        if (!section || nameKey != key) {
            key = nameKey;
            section = &grouped.dataSource[key];
        }
        section->append(contacts.at(place));
    }
    // QHash returns its keys in no particular order, hence the sort that follows.
    grouped.sectionTitles = grouped.dataSource.keys();
    orderTitles(grouped.sectionTitles, collator);
    return grouped;
}

void ContactSections::insert(Grouped& grouped, const QVariant& contact)
{
    const QString id = idOf(contact);
    // Without an ID nothing can be matched, so the contact is simply added.
    if (!id.isEmpty()) {
        // All sections are searched because a renamed contact may sit under its old letter: one
        // moving from "A" to "B" leaves "A", and the title "A" goes too if that was its last
        // contact.
        for (auto it = grouped.dataSource.begin(); it != grouped.dataSource.end();) {
            it->erase(std::remove_if(it->begin(), it->end(), [&id](const QVariant& row) { return idOf(row) == id; }),
                      it->end());
            if (it->isEmpty()) {
                grouped.sectionTitles.removeAll(it.key());
                it = grouped.dataSource.erase(it);
            } else {
                ++it;
            }
        }
    }
    const QCollator& collator = userCollator();
    const QString key = sectionKey(nameOf(contact));
    QVariantList& section = grouped.dataSource[key];
    section.append(contact);
    // The sort is stable and the contact was appended, so it lands after others of the same name.
    sortContacts(section, collator);
    if (!grouped.sectionTitles.contains(key)) {
        grouped.sectionTitles.append(key);
        orderTitles(grouped.sectionTitles, collator);
    }
}

QVariantList ContactSections::filter(const QVariantList& rows, const QString& text)
{
    return CustomerNameFilter::filter(rows, text);
}
