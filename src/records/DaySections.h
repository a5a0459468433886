#pragma once

#include <QCollator>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <algorithm>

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

// One day's rows, newest first; rows with equal dates keep the order given.
template <typename Row, typename DateOf>
QList<Row> sortedByDate(QList<Row> rows, DateOf dateOf, const QCollator& collator)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        return collator.compare(dateOf(b), dateOf(a)) < 0;
    });
    return rows;
}

// Rebuilds `dataDict` (day key -> that day's rows, newest first) and
// `sections` (the keys, newest day first) from `rows`; `dateOf` gives a
// row's full date text. A day whose rows come apart (several pages) is one
// section.
template <typename Row, typename DateOf>
void group(const QList<Row>& rows, DateOf dateOf, QHash<QString, QList<Row>>& dataDict,
           QStringList& sections)
{
    dataDict.clear();
    const QCollator collator = dateCollator();
    for (const Row& row : rows)
        dataDict[dayKey(dateOf(row))].append(row);
    for (auto day = dataDict.begin(); day != dataDict.end(); ++day)
        *day = sortedByDate(std::move(*day), dateOf, collator);
    sections = sortedKeys(dataDict.keys(), collator);
}

} // namespace DaySections
