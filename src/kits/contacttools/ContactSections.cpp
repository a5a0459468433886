/*
 * Files contacts into lettered sections and keeps them in name order. group sorts the whole list
 * once and then deals it out, so each section is already in order; insert changes an existing
 * grouping and sorts only the section it adds to. Both take the section from sectionKey and the
 * comparison from the thread's collator, and both order the titles separately, because the hash of
 * sections has no order of its own.
 */
#include "kits/contacttools/ContactSections.h"

#include "kits/contacttools/CustomerNameFilter.h"
#include "records/ZQBaseModel.h"
#include "records/ZQRecord.h"
#include "server/PinyinFirstLetter.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString kOtherKey = QStringLiteral("#");

QString nameOf(const QVariant& contact)
{
    // An element that is no person gets an empty name, so it is filed under "#" rather than
    // dropped.
    const auto person = recordCast<ZQPersonModel>(contact);
    return person ? person->Name() : QString();
}

QString idOf(const QVariant& contact)
{
    const auto person = recordCast<ZQPersonModel>(contact);
    return person ? person->ID() : QString();
}

// The user's name order, ignoring case. Opening a collator costs as much as
// sorting a few thousand names, so each thread keeps one for the locale it
// was made for.
const QCollator& userCollator()
{
    thread_local std::optional<QCollator> collator;
    const QLocale locale;
    // A default-constructed QLocale is the application's current default, so a changed locale
    // takes effect at the next call.
    if (!collator || collator->locale() != locale) {
        collator.emplace(locale);
        collator->setCaseSensitivity(Qt::CaseInsensitive);
    }
    return *collator;
}

// Stable, so contacts of equal names keep the order the server sent.
void sortContacts(QVariantList& contacts, const QCollator& collator)
{
    // Sorts names paired with positions, so each name is read from its record once and not at
    // every comparison.
    ContactSections::Named<qsizetype> named;
    named.reserve(size_t(contacts.size()));
    for (qsizetype i = 0; i < contacts.size(); ++i)
        named.emplace_back(nameOf(contacts.at(i)), i);
    ContactSections::sortByName(named, collator);
    QVariantList sorted;
    sorted.reserve(contacts.size());
    for (const auto& entry : named)
        sorted.append(contacts.at(entry.second));
    contacts = std::move(sorted);
}

void orderTitles(QStringList& titles, const QCollator& collator)
{
    std::sort(titles.begin(), titles.end(), [&collator](const QString& a, const QString& b) {
        // Puts "#" before the letters. Two "#" must compare as not less, since std::sort needs a
        // strict ordering.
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
    // Only the first UTF-16 unit decides. Upper-casing files "anna" and "Anna" both under "A".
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
    Named<qsizetype> named;
    named.reserve(size_t(contacts.size()));
    for (qsizetype i = 0; i < contacts.size(); ++i)
        named.emplace_back(nameOf(contacts.at(i)), i);
    sortByName(named, collator);
    Grouped grouped;
    QVariantList* section = nullptr;
    QString key;
    for (const auto& [name, place] : named) {
        const QString nameKey = sectionKey(name);
        // The hash is searched only when the key changes. An insertion may move the hash's values,
        // so the pointer is taken again at just that point. A key that comes back later finds its
        // existing section and appends to it.
        if (!section || nameKey != key) {
            key = nameKey;
            section = &grouped.dataSource[key];
        }
        section->append(contacts.at(place));
    }
    grouped.sectionTitles = grouped.dataSource.keys();
    orderTitles(grouped.sectionTitles, collator);
    return grouped;
}

void ContactSections::insert(Grouped& grouped, const QVariant& contact)
{
    const QString id = idOf(contact);
    // Without this test, contacts that have no ID would count as the same one and remove each
    // other.
    if (!id.isEmpty()) {
        // Searches all sections, since the name may have changed: a contact renamed from "Anna" to
        // "Bella" leaves "A" and is filed under "B".
        for (auto it = grouped.dataSource.begin(); it != grouped.dataSource.end();) {
            it->erase(std::remove_if(it->begin(), it->end(), [&id](const QVariant& row) { return idOf(row) == id; }),
                      it->end());
            if (it->isEmpty()) {
                // The title goes first, while the iterator still gives the key; erase then returns
                // the next section, so only the other branch advances.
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
    // The sort is stable and the contact was appended, so it lands after those of equal name.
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
