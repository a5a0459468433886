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

// Rows with their date texts, each text read once: reading a row's date
// (a nested record, a string copy) on every comparison cost more than the
// comparisons.
template <typename Row>
using DatedRows = std::vector<std::pair<QString, Row>>;

// Newest first; rows with equal dates keep the order given.
template <typename Row>
void sortDatedRows(DatedRows<Row>& rows, const QCollator& collator)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [&collator](const auto& a, const auto& b) { return collator.compare(b.first, a.first) < 0; });
}

// One day's rows, newest first; rows with equal dates keep the order given.
template <typename Row, typename DateOf>
QList<Row> sortedByDate(QList<Row> rows, DateOf dateOf, const QCollator& collator)
{
    DatedRows<Row> dated;
    dated.reserve(size_t(rows.size()));
    for (Row& row : rows) {
        QString date = dateOf(row);
        dated.emplace_back(std::move(date), std::move(row));
    }
    sortDatedRows(dated, collator);
    for (size_t i = 0; i < dated.size(); ++i)
        rows[qsizetype(i)] = std::move(dated[i].second);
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
    const QCollator collator = dateCollator();
    DatedRows<Row> dated;
    dated.reserve(size_t(rows.size()));
    for (const Row& row : rows)
        dated.emplace_back(dateOf(row), row);
    // One sort of all rows: a day's rows, taken in this order, are that day's
    // rows sorted alone (newest first, equal dates in the order given).
    sortDatedRows(dated, collator);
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
    for (auto& [date, row] : dated) {
        if (!day || QStringView(date).left(10) != key) {
            key = dayKey(date);
            const qsizetype known = dataDict.size();
            day = &dataDict[key];
            if (dataDict.size() != known)
                keys.append(key);
        }
        day->append(std::move(row));
    }
    sections = sortedKeys(std::move(keys), collator);
}

} // namespace DaySections
