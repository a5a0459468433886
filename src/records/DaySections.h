#pragma once

#include <QCollator>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

// Rows of a dated list grouped into one section per day, newest day first,
// as the lists that show a server's dated rows under day headers do. The
// date texts begin with the day ("yyyy-MM-dd ..."), so text order is time
// order; texts are compared locale-aware, the greater first.
namespace DaySections {

// The day of a date text: its first ten characters. A shorter text is its
// own key; an absent one keys "", which sorts below every day.
inline QString dayKey(const QString& date)
{
    return date.isNull() ? QStringLiteral("") : date.left(10);
}

inline QCollator dateCollator()
{
    QCollator collator{QLocale()};
    collator.setNumericMode(false);
    return collator;
}

// The days, newest first.
inline QStringList sortedKeys(QStringList keys, const QCollator& collator)
{
    std::stable_sort(keys.begin(), keys.end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(b, a) < 0;
    });
    return keys;
}

// The date texts of rows with the rows' places, each text read once:
// reading a row's date (a nested record, a string copy) on every comparison
// cost more than the comparisons.
using DatedPlaces = std::vector<std::pair<QString, qsizetype>>;

template <typename Row, typename DateOf>
DatedPlaces datedPlaces(const QList<Row>& rows, DateOf dateOf)
{
    DatedPlaces dated;
    dated.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        dated.emplace_back(dateOf(rows.at(i)), i);
    return dated;
}

// Newest first; rows with equal dates keep the order given (their places
// break the tie, so an in-place sort does what a stable one would).
inline void sortNewestFirst(DatedPlaces& dated, const QCollator& collator)
{
    std::sort(dated.begin(), dated.end(), [&collator](const auto& a, const auto& b) {
        const int order = collator.compare(b.first, a.first);
        return order != 0 ? order < 0 : a.second < b.second;
    });
}

// One day's rows, newest first; rows with equal dates keep the order given.
template <typename Row, typename DateOf>
QList<Row> sortedByDate(QList<Row> rows, DateOf dateOf, const QCollator& collator)
{
    DatedPlaces dated = datedPlaces(rows, dateOf);
    sortNewestFirst(dated, collator);
    QList<Row> sorted;
    sorted.reserve(rows.size());
    for (const auto& entry : dated)
        sorted.append(std::move(rows[entry.second]));
    return sorted;
}

// Rebuilds `dataDict` (day key -> that day's rows, newest first) and
// `sections` (the keys, newest day first) from `rows`; `dateOf` gives a
// row's full date text. A day whose rows come apart (several pages) is one
// section.
template <typename Row, typename DateOf>
void group(const QList<Row>& rows, DateOf dateOf, QHash<QString, QList<Row>>& dataDict,
           QStringList& sections)
{
    const QCollator collator = dateCollator();
    DatedPlaces dated = datedPlaces(rows, dateOf);
    // One sort of all rows: a day's rows, taken in this order, are that day's
    // rows sorted alone (newest first, equal dates in the order given).
    sortNewestFirst(dated, collator);
    // Runs of one day in that order: at least as many as the days.
    qsizetype runs = 0;
    for (size_t i = 0; i < dated.size(); ++i)
        runs += i == 0 || QStringView(dated[i].first).left(10) != QStringView(dated[i - 1].first).left(10);
    dataDict.clear();
    dataDict.reserve(runs);
    QStringList keys;
    keys.reserve(runs);
    QList<Row>* day = nullptr;
    QString key;
    for (const auto& [date, place] : dated) {
        if (!day || QStringView(date).left(10) != key) {
            key = dayKey(date);
            const qsizetype known = dataDict.size();
            day = &dataDict[key];
            if (dataDict.size() != known)
                keys.append(key);
        }
        day->append(rows.at(place));
    }
    sections = sortedKeys(std::move(keys), collator);
}

} // namespace DaySections
