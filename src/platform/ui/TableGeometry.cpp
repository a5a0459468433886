/*
 * Turns heights into running offsets once, so that later questions about positions need no
 * summing. build() must run again after a height changes, because the queries read just the stored
 * tops. Sections hold absolute tops, while row offsets count from their section's first row. The
 * lookups by y go through sectionAt() and then search the rows of the section it names.
 */
#include "ui/TableGeometry.h"

#include <algorithm>

void TableGeometry::build(double tableHeader, const QList<Section>& sections, double tableFooter)
{
    // Negative heights count as 0 here and below. Tops therefore never decrease, which the binary
    // searches rely on.
    tableHeader_ = qMax(0.0, tableHeader);
    tableFooter_ = qMax(0.0, tableFooter);
    sections_.clear();
    sections_.reserve(sections.size());
    double y = tableHeader_;
    for (const Section& s : sections) {
        Placed p;
        p.top = y;
        p.header = qMax(0.0, s.header);
        p.footer = qMax(0.0, s.footer);
        // One entry more than there are rows: heights 10, 0, 20 give 0, 10, 10, 30. The last entry
        // is the height of all rows, and a row's height is the difference to its successor.
        p.rowTops.resize(s.rows.size() + 1);
        double r = 0;
        for (size_t i = 0; i < s.rows.size(); ++i) {
            p.rowTops[i] = r;
            r += qMax(0.0, s.rows[i]);
        }
        p.rowTops[s.rows.size()] = r;
        // height() reads the last row offset, so this must follow the line that sets it and
        // precede the move.
        y += p.height();
        sections_.append(std::move(p));
    }
}

void TableGeometry::clear() { build(0, {}, 0); }

int TableGeometry::numberOfSections() const { return int(sections_.size()); }

int TableGeometry::numberOfRows(int section) const
{
    if (section < 0 || section >= sections_.size())
        return 0;
    // An empty section still holds the single offset 0, which makes 1 - 1 = 0 rows.
    return int(sections_[section].rowTops.size()) - 1;
}

QList<int> TableGeometry::rowCounts() const
{
    QList<int> counts;
    for (int s = 0; s < sections_.size(); ++s)
        counts.append(numberOfRows(s));
    return counts;
}

bool TableGeometry::contains(const IndexPath& indexPath) const
{
    // An invalid section has 0 rows, so this one test also rejects a bad section.
    return indexPath.row >= 0 && indexPath.row < numberOfRows(indexPath.section);
}

double TableGeometry::tableHeaderHeight() const { return tableHeader_; }

double TableGeometry::tableFooterTop() const
{
    if (sections_.isEmpty())
        return tableHeader_;
    const Placed& last = sections_.last();
    return last.top + last.height();
}

double TableGeometry::contentHeight() const { return tableFooterTop() + tableFooter_; }

QRectF TableGeometry::rowRect(const IndexPath& indexPath, double width) const
{
    if (!contains(indexPath))
        return {};
    const Placed& p = sections_[indexPath.section];
    const double top = p.top + p.header + p.rowTops[size_t(indexPath.row)];
    return QRectF(0, top, width, p.rowTops[size_t(indexPath.row) + 1] - p.rowTops[size_t(indexPath.row)]);
}

QRectF TableGeometry::headerRect(int section, double width) const
{
    if (section < 0 || section >= sections_.size())
        return {};
    const Placed& p = sections_[section];
    return QRectF(0, p.top, width, p.header);
}

QRectF TableGeometry::footerRect(int section, double width) const
{
    if (section < 0 || section >= sections_.size())
        return {};
    const Placed& p = sections_[section];
    return QRectF(0, p.top + p.header + p.rowsHeight(), width, p.footer);
}

QRectF TableGeometry::sectionRect(int section, double width) const
{
    if (section < 0 || section >= sections_.size())
        return {};
    const Placed& p = sections_[section];
    return QRectF(0, p.top, width, p.height());
}

// Gives -1 when y lies above the first section or there are none. A y past the last section still
// gives that section, so callers must check its extent. With tops 40 and 100, y = 39 gives -1 and
// y = 500 gives 1.
int TableGeometry::sectionAt(double y) const
{
    // The last section starting at or above y.
    auto it = std::upper_bound(sections_.cbegin(), sections_.cend(), y,
                               [](double value, const Placed& p) { return value < p.top; });
    return int(it - sections_.cbegin()) - 1;
}

std::optional<IndexPath> TableGeometry::rowAt(double y) const
{
    const int s = sectionAt(y);
    if (s < 0)
        return std::nullopt;
    const Placed& p = sections_[s];
    const double local = y - p.top - p.header;
    // Below 0 is the section header; from rowsHeight() on comes the footer or what follows it.
    if (local < 0 || local >= p.rowsHeight())
        return std::nullopt;
    // Finds the first offset beyond local and steps back one. With offsets 0, 10, 10, 30, local 10
    // finds index 3 and so row 2, passing over the row of no height.
    auto it = std::upper_bound(p.rowTops.cbegin(), p.rowTops.cend(), local);
    return IndexPath(s, int(it - p.rowTops.cbegin()) - 1);
}

QList<IndexPath> TableGeometry::rowsIn(double top, double bottom) const
{
    QList<IndexPath> result;
    if (bottom <= top)
        return result;
    for (int s = qMax(0, sectionAt(top)); s < sections_.size(); ++s) {
        const Placed& p = sections_[s];
        if (p.top >= bottom)
            break;
        const double rowsTop = p.top + p.header;
        const double localTop = top - rowsTop;
        const double localBottom = bottom - rowsTop;
        if (localBottom <= 0 || localTop >= p.rowsHeight())
            continue;
        auto first = std::upper_bound(p.rowTops.cbegin(), p.rowTops.cend(), localTop);
        // In a section that starts below top, localTop is negative and the search gives -1, hence
        // the clamp to row 0.
        int row = qMax(0, int(first - p.rowTops.cbegin()) - 1);
        const int rows = int(p.rowTops.size()) - 1;
        for (; row < rows && p.rowTops[size_t(row)] < localBottom; ++row) {
            if (p.rowTops[size_t(row) + 1] > p.rowTops[size_t(row)] && p.rowTops[size_t(row) + 1] > localTop)
                result.append(IndexPath(s, row));
        }
    }
    return result;
}

QList<int> TableGeometry::sectionsIn(double top, double bottom) const
{
    QList<int> result;
    for (int s = qMax(0, sectionAt(top)); s < sections_.size(); ++s) {
        const Placed& p = sections_[s];
        if (p.top >= bottom)
            break;
        if (p.top + p.height() > top || (p.height() == 0 && p.top >= top))
            result.append(s);
    }
    return result;
}
