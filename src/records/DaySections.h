#pragma once

#include "foundation/LocaleCollator.h"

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

// The collator of the user's locale, kept per thread.
inline const QCollator& dateCollator()
{
    return localeCollator(Qt::CaseSensitive);
}

// Sorts stably by `before`. A server sends its dated rows newest first with
// a few out of place, and days taken from sorted rows come in order: each
// element is moved back past the few it belongs before, about one comparison
// an element then. Past a budget of moves in proportion to the length the
// rest is left to a sort, so an unordered list costs about what a sort does.
template <typename It, typename Before>
void sortMostlyOrdered(It first, It last, Before before)
{
    const auto length = last - first;
    auto budget = 4 * length + 16;
    for (It i = first + (first != last); i < last; ++i) {
        if (!before(*i, *(i - 1)))
            continue;
        auto moving = std::move(*i);
        It j = i;
        do {
            *j = std::move(*(j - 1));
            --j;
            --budget;
        } while (j != first && before(moving, *(j - 1)));
        *j = std::move(moving);
        if (budget < 0) {
            std::stable_sort(first, last, before);
            return;
        }
    }
}

// The days, newest first.
inline QStringList sortedKeys(QStringList keys, const QCollator& collator)
{
    sortMostlyOrdered(keys.begin(), keys.end(),
                      [&collator](const QString& a, const QString& b) { return collator.compare(b, a) < 0; });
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

// Newest first; rows with equal dates keep the order given.
inline void sortNewestFirst(DatedPlaces& dated, const QCollator& collator)
{
    sortMostlyOrdered(dated.begin(), dated.end(), [&collator](const auto& a, const auto& b) {
        return collator.compare(b.first, a.first) < 0;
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
    const QCollator& collator = dateCollator();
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
