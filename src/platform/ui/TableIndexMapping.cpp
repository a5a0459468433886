/*
 * Matches old positions to new ones by order alone: what is left of the old list after the
 * deletions pairs one to one with what is left of the new list after the insertions. build() does
 * this for sections first and then for the rows of each section that keeps its rows. The lookups
 * afterwards just read the finished tables. Sections and rows to be asked for again are kept
 * apart, by their new positions.
 */
#include "ui/TableIndexMapping.h"

#include <algorithm>

namespace {

// Positions 0..count-1 without `taken`, in order.
std::vector<int> remaining(int count, const QSet<int>& taken)
{
    std::vector<int> result;
    result.reserve(size_t(count));
    // Skips a hash lookup for each index.
    if (taken.isEmpty()) {
        // The common case of a long section that only gains rows elsewhere.
        for (int i = 0; i < count; ++i)
            result.push_back(i);
        return result;
    }
    for (int i = 0; i < count; ++i) {
        if (!taken.contains(i))
            result.push_back(i);
    }
    return result;
}

bool outside(const QList<int>& list, int count)
{
    // An empty list has nothing outside, while with a count of 0 any entry is.
    return std::any_of(list.cbegin(), list.cend(), [count](int v) { return v < 0 || v >= count; });
}

} // namespace

bool TableIndexMapping::Batch::isEmpty() const
{
    return deletedSections.isEmpty() && insertedSections.isEmpty() && reloadedSections.isEmpty()
           && deletedRows.isEmpty() && insertedRows.isEmpty() && reloadedRows.isEmpty();
}

std::optional<TableIndexMapping> TableIndexMapping::build(const QList<int>& before, const QList<int>& after,
                                                          const Batch& batch, QString* error)
{
    // The caller may pass no error string. On success the string is left untouched.
    const auto fail = [error](const QString& text) -> std::optional<TableIndexMapping> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    const int oldCount = int(before.size());
    const int newCount = int(after.size());
    // Must come before the tables are filled, since reloaded sections index them below without a
    // further check.
    if (outside(batch.deletedSections, oldCount) || outside(batch.reloadedSections, oldCount))
        return fail(QStringLiteral("a deleted or reloaded section does not exist"));
    if (outside(batch.insertedSections, newCount))
        return fail(QStringLiteral("an inserted section lies beyond the new sections"));

    // As sets, positions listed twice count once, here and for the rows below.
    const QSet<int> deleted(batch.deletedSections.cbegin(), batch.deletedSections.cend());
    const QSet<int> inserted(batch.insertedSections.cbegin(), batch.insertedSections.cend());
    const std::vector<int> survivors = remaining(oldCount, deleted);
    const std::vector<int> slots = remaining(newCount, inserted);
    if (survivors.size() != slots.size())
        return fail(QStringLiteral("%1 sections before, %2 after, %3 deleted and %4 inserted")
                        .arg(oldCount).arg(newCount).arg(deleted.size()).arg(inserted.size()));

    TableIndexMapping m;
    m.sections_.assign(size_t(oldCount), -1);
    // With 4 sections before and after, 1 deleted and 0 inserted, the survivors 0, 2, 3 take the
    // slots 1, 2, 3. Section 1 keeps its -1.
    for (size_t i = 0; i < survivors.size(); ++i)
        m.sections_[size_t(survivors[i])] = slots[i];
    for (int s : inserted)
        m.freshSections_.insert(s);
    for (int s : batch.reloadedSections) {
        // A section both deleted and reloaded counts as deleted. Otherwise the old position is
        // noted as replaced and the new one as fresh.
        if (m.sections_[size_t(s)] >= 0) {
            m.replacedSections_.insert(s);
            m.freshSections_.insert(m.sections_[size_t(s)]);
        }
    }

    QHash<int, QSet<int>> deletedRows;
    QHash<int, QSet<int>> insertedRows;
    for (const IndexPath& p : batch.deletedRows) {
        // The section is tested first because the last comparison indexes `before` with it.
        if (p.section < 0 || p.section >= oldCount || p.row < 0 || p.row >= before[p.section])
            return fail(QStringLiteral("deleted row %1 of section %2 does not exist").arg(p.row).arg(p.section));
        deletedRows[p.section].insert(p.row);
    }
    for (const IndexPath& p : batch.reloadedRows) {
        if (p.section < 0 || p.section >= oldCount || p.row < 0 || p.row >= before[p.section])
            return fail(QStringLiteral("reloaded row %1 of section %2 does not exist").arg(p.row).arg(p.section));
    }
    for (const IndexPath& p : batch.insertedRows) {
        if (p.section < 0 || p.section >= newCount || p.row < 0 || p.row >= after[p.section])
            return fail(QStringLiteral("inserted row %1 of section %2 lies beyond the new rows").arg(p.row).arg(p.section));
        insertedRows[p.section].insert(p.row);
    }

    for (int s = 0; s < oldCount; ++s) {
        const int t = m.sections_[size_t(s)];
        // Rows of deleted or reloaded sections are not paired, so their counts may differ freely.
        // Row changes listed for them are still checked for range above but have no further
        // effect.
        if (t < 0 || m.replacedSections_.contains(s))
            continue;
        const std::vector<int> rowSurvivors = remaining(before[s], deletedRows.value(s));
        const std::vector<int> rowSlots = remaining(after[t], insertedRows.value(t));
        // The check keeps the pairing below within both lists. The message names the section by
        // its new position.
        if (rowSurvivors.size() != rowSlots.size())
            return fail(QStringLiteral("section %1: %2 rows before, %3 after, %4 deleted and %5 inserted")
                            .arg(t).arg(before[s]).arg(after[t]).arg(deletedRows.value(s).size())
                            .arg(insertedRows.value(t).size()));
        // With 3 rows before and after, row 0 deleted and row 2 inserted, the survivors 1, 2 take
        // the slots 0, 1: the map is -1, 0, 1 and row 2 is fresh.
        std::vector<int> map(size_t(before[s]), -1);
        for (size_t i = 0; i < rowSurvivors.size(); ++i)
            map[size_t(rowSurvivors[i])] = rowSlots[i];
        m.rows_.insert(s, std::move(map));
        for (int row : insertedRows.value(t))
            m.fresh_.insert(IndexPath(t, row));
    }
    // Runs after the loop because newIndexPath() needs the row maps. A reloaded row that was also
    // deleted, or whose section was deleted or reloaded, has no new path and adds nothing.
    for (const IndexPath& p : batch.reloadedRows) {
        if (const auto moved = m.newIndexPath(p))
            m.fresh_.insert(*moved);
    }
    return m;
}

int TableIndexMapping::newSection(int oldSection) const
{
    if (oldSection < 0 || size_t(oldSection) >= sections_.size())
        return -1;
    return sections_[size_t(oldSection)];
}

std::optional<IndexPath> TableIndexMapping::newIndexPath(const IndexPath& oldPath) const
{
    const int t = newSection(oldPath.section);
    // A reloaded section does have a new position, so the -1 test alone would not stop its rows.
    if (t < 0 || replacedSections_.contains(oldPath.section))
        return std::nullopt;
    const auto it = rows_.constFind(oldPath.section);
    if (it == rows_.cend() || oldPath.row < 0 || size_t(oldPath.row) >= it->size())
        return std::nullopt;
    const int row = (*it)[size_t(oldPath.row)];
    if (row < 0)
        return std::nullopt;
    return IndexPath(t, row);
}

bool TableIndexMapping::isFresh(const IndexPath& newPath) const
{
    // In a fresh section any row number counts as fresh, without a check that the row exists.
    return fresh_.contains(newPath) || freshSections_.contains(newPath.section);
}

const std::vector<int>* TableIndexMapping::rowMap(int oldSection) const
{
    if (newSection(oldSection) < 0 || replacedSections_.contains(oldSection))
        return nullptr;
    const auto it = rows_.constFind(oldSection);
    // Points into this mapping, so it must not be used after the mapping is gone.
    return it == rows_.cend() ? nullptr : &*it;
}

const QSet<IndexPath>& TableIndexMapping::freshRows() const { return fresh_; }

bool TableIndexMapping::isFreshSection(int newSection) const { return freshSections_.contains(newSection); }
