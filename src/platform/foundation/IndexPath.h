#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <compare>

// A (section, row) position in a table or collection view; `item` reads the row.
struct IndexPath {
    int section = 0;
    int row = 0;

    constexpr IndexPath() = default;
    constexpr IndexPath(int section, int row) : section(section), row(row) {}
    static constexpr IndexPath forRow(int row, int section) { return {section, row}; }
    static constexpr IndexPath forItem(int item, int section) { return {section, item}; }
    constexpr int item() const { return row; }

    constexpr auto operator<=>(const IndexPath&) const = default;
};

inline size_t qHash(const IndexPath& p, size_t seed = 0) noexcept
{
    return qHashMulti(seed, p.section, p.row);
}

Q_DECLARE_METATYPE(IndexPath)
