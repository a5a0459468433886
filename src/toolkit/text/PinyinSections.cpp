/*
 * Orders records by pinyin and cuts the sorted list into titled sections. sectioned() sorts its
 * own copy first, because it opens a new section whenever the title differs from the previous
 * record's. Sorting and compare() share the same folded code point keys, so both give the same
 * order.
 */
#include "toolkit/text/PinyinSections.h"

#include <QVariantMap>
#include <algorithm>

namespace {

const QString kPinyinKey = QStringLiteral("pinyin");

bool isDigitPoint(char32_t c) { return c >= U'0' && c <= U'9'; }

// A digit run's value as a text without leading zeros, so runs of any length compare.
int compareRuns(const QList<uint>& a, qsizetype& i, const QList<uint>& b, qsizetype& j)
{
    // Both indices must stand on a digit. Without leading zeros the longer run is the larger
    // number, so 2 sorts before 10; runs of equal length are compared digit by digit. The last
    // digit is always kept, so "000" becomes "0". Both indices end behind their runs.
    qsizetype endA = i;
    while (endA < a.size() && isDigitPoint(a.at(endA)))
        ++endA;
    qsizetype endB = j;
    while (endB < b.size() && isDigitPoint(b.at(endB)))
        ++endB;
    qsizetype startA = i;
    while (startA + 1 < endA && a.at(startA) == U'0')
        ++startA;
    qsizetype startB = j;
    while (startB + 1 < endB && b.at(startB) == U'0')
        ++startB;
    int result = 0;
    if (endA - startA != endB - startB) {
        result = endA - startA < endB - startB ? -1 : 1;
    } else {
        for (qsizetype k = 0; k < endA - startA && result == 0; ++k)
            if (a.at(startA + k) != b.at(startB + k))
                result = a.at(startA + k) < b.at(startB + k) ? -1 : 1;
    }
    i = endA;
    j = endB;
    return result;
}

int compareFolded(const QList<uint>& a, const QList<uint>& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigitPoint(a.at(i)) && isDigitPoint(b.at(j))) {
            if (const int runs = compareRuns(a, i, b, j))
                return runs;
            // compareRuns() has already moved both indices on. Equal values such as "07" and "7"
            // continue with the text behind them, so "a07" and "a7" compare as equal.
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    // One text is a prefix of the other, and the shorter sorts first; an empty pinyin therefore
    // leads the list.
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

QList<uint> foldedKey(const QString& text) { return text.toCaseFolded().toUcs4(); }

// A record that is no map, or has no pinyin, gives an empty text.
QString pinyinOf(const QVariant& record) { return record.toMap().value(kPinyinKey).toString(); }

} // namespace

namespace PinyinSections {

int compare(const QString& a, const QString& b) { return compareFolded(foldedKey(a), foldedKey(b)); }

void sortByPinyin(QVariantList& records)
{
    // Each key is folded once, not once per comparison.
    QList<std::pair<QList<uint>, qsizetype>> keys;
    keys.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        keys.append({foldedKey(pinyinOf(records.at(i))), i});
    // Only the keys are compared, not the stored positions; stability keeps records with equal
    // keys in their given order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& l, const auto& r) { return compareFolded(l.first, r.first) < 0; });
    QVariantList sorted;
    sorted.reserve(records.size());
    for (const auto& key : keys)
        sorted.append(records.at(key.second));
    records = std::move(sorted);
}

QString titleOf(const QString& pinyin)
{
    QChar letter = pinyin.isEmpty() ? QChar(u'#') : pinyin.at(0);
    // Only a to z is raised, so an accented letter such as "é" stays outside A to Z and falls
    // under "#".
    if (letter >= u'a' && letter <= u'z')
        letter = letter.toUpper();
    if (letter < u'A' || letter > u'Z')
        letter = u'#';
    return QStringLiteral("  ") + letter;
}

Sections sectioned(QVariantList records)
{
    sortByPinyin(records);
    Sections out;
    QString current;
    for (const QVariant& record : records) {
        const QString title = titleOf(pinyinOf(record));
        // The same title can occur twice: "1x", "bob" and "~a" give "  #", "  B" and "  #", as
        // digits sort before the letters and "~" after them.
        if (out.sections.isEmpty() || title != current) {
            out.sections.append(QVariantList());
            out.titles.append(title);
            current = title;
        }
        out.sections.last().append(record);
    }
    return out;
}

int sectionForTitle(const QStringList& titles, const QString& title)
{
    // Finds the first match, so "  #" leads to the earlier of two such sections. The fallback 0 is
    // also returned for an empty list, so check for sections before using it as an index.
    const qsizetype index = titles.indexOf(title);
    return index < 0 ? 0 : static_cast<int>(index);
}

} // namespace PinyinSections
