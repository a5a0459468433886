#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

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
// `contacts` (ZQPersonModel records) sorted by name and filed by key.
Grouped group(const QVariantList& contacts);
// Files `contact` into its section in name order; a contact of the same ID
// already filed is taken out first (an emptied section goes).
void insert(Grouped& grouped, const QVariant& contact);
// The contacts whose name contains `text`, ignoring case and diacritics, in
// the order of `rows`; an empty text matches nothing.
QVariantList filter(const QVariantList& rows, const QString& text);

} // namespace ContactSections
