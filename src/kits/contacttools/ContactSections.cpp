#include "kits/contacttools/ContactSections.h"

#include "kits/contacttools/CustomerNameFilter.h"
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

QCollator userCollator()
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Stable, so contacts of equal names keep the order the server sent. Each
// name is read once; comparing two names directly beats building sort keys
// for lists of this size.
void sortByName(QVariantList& contacts, const QCollator& collator)
{
    std::vector<std::pair<QString, QVariant>> named;
    named.reserve(size_t(contacts.size()));
    for (const QVariant& contact : contacts)
        named.emplace_back(nameOf(contact), contact);
    std::stable_sort(named.begin(), named.end(),
                     [&collator](const auto& a, const auto& b) { return collator.compare(a.first, b.first) < 0; });
    for (size_t i = 0; i < named.size(); ++i)
        contacts[qsizetype(i)] = named[i].second;
}

void orderTitles(QStringList& titles, const QCollator& collator)
{
    std::sort(titles.begin(), titles.end(), [&collator](const QString& a, const QString& b) {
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
    const QCollator collator = userCollator();
    QVariantList sorted = contacts;
    sortByName(sorted, collator);
    Grouped grouped;
    for (const QVariant& contact : std::as_const(sorted))
        grouped.dataSource[sectionKey(nameOf(contact))].append(contact);
    grouped.sectionTitles = grouped.dataSource.keys();
    orderTitles(grouped.sectionTitles, collator);
    return grouped;
}

void ContactSections::insert(Grouped& grouped, const QVariant& contact)
{
    const QString id = idOf(contact);
    if (!id.isEmpty()) {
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
    const QCollator collator = userCollator();
    const QString key = sectionKey(nameOf(contact));
    QVariantList& section = grouped.dataSource[key];
    section.append(contact);
    sortByName(section, collator);
    if (!grouped.sectionTitles.contains(key)) {
        grouped.sectionTitles.append(key);
        orderTitles(grouped.sectionTitles, collator);
    }
}

QVariantList ContactSections::filter(const QVariantList& rows, const QString& text)
{
    return CustomerNameFilter::filter(rows, text);
}
