#pragma once

#include <QCollator>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <algorithm>
#include <utility>
#include <vector>

// Contacts filed under index letters: the upper-cased first Latin letter of
// the name, the pinyin initial of a Chinese first character, or "#" for
// anything else and for an empty name. Names sort by the user's locale-aware
// comparison; "#" is the first section. Records are never changed: an empty
// name is shown as "＃" by the row, never written into the record, which
// the cache may hold too. Any thread; no shared state.
namespace ContactSections {

// The full-width sign an empty name is shown as.
inline constexpr char16_t kEmptyNameSign = u'\uFF03';

struct Grouped {
    // Section key -> its contacts in name order; only non-empty sections.
    QHash<QString, QVariantList> dataSource;
    // The keys in display order ("#" first), also the index titles.
    QStringList sectionTitles;

    bool operator==(const Grouped&) const = default;
};

// "A" to "Z" or "#".
QString sectionKey(const QString& name);
// The name as a row shows it: "＃" for an empty one.
QString shownName(const QString& name);
// Names beside what they name, for sorting: each name is read once, as a
// record's name read on every comparison costs more than the comparisons.
template <typename Entry>
using Named = std::vector<std::pair<QString, Entry>>;

// Sorts by name with one collator; equal names keep the order given (the
// server's order).
template <typename Entry>
void sortByName(Named<Entry>& named, const QCollator& collator)
{
    std::stable_sort(named.begin(), named.end(),
                     [&collator](const auto& a, const auto& b) { return collator.compare(a.first, b.first) < 0; });
}

// `contacts` (ZQPersonModel records) sorted by name and filed by key.
Grouped group(const QVariantList& contacts);
// Files `contact` into its section in name order; a contact of the same ID
// already filed is taken out first (an emptied section goes).
void insert(Grouped& grouped, const QVariant& contact);
// The contacts whose name contains `text`, ignoring case and diacritics, in
// the order of `rows`; an empty text matches nothing.
QVariantList filter(const QVariantList& rows, const QString& text);

} // namespace ContactSections
