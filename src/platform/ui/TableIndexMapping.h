#pragma once

#include "foundation/IndexPath.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

// Where the rows of a table go in one batch of updates. Deleted and reloaded
// rows and sections are given in the positions before the batch, inserted
// ones in the positions after it, whatever the order of the calls (as between
// beginUpdates and endUpdates). build() checks the batch against the row
// counts before and after and says what does not add up.
class TableIndexMapping final {
public:
    struct Batch {
        QList<int> deletedSections;
        QList<int> insertedSections;
        QList<int> reloadedSections;
        QList<IndexPath> deletedRows;
        QList<IndexPath> insertedRows;
        QList<IndexPath> reloadedRows;
        bool isEmpty() const;
    };

    // Null with `error` set when the batch does not lead from `before` to `after`.
    static std::optional<TableIndexMapping> build(const QList<int>& before, const QList<int>& after,
                                                  const Batch& batch, QString* error);

    // The section's position after the batch; -1 when it was deleted.
    int newSection(int oldSection) const;
    // The row's position after the batch; none when it was deleted or its
    // section was deleted or reloaded. A reloaded row keeps a position, but is fresh.
    std::optional<IndexPath> newIndexPath(const IndexPath& oldPath) const;
    // Rows whose cell must be asked for again (by their new position).
    bool isFresh(const IndexPath& newPath) const;
    // The new row of every old row of the section (-1 when deleted); null
    // when the section was deleted or reloaded. Lets a table carry what it
    // knows of each row along in one pass instead of a lookup per row.
    const std::vector<int>* rowMap(int oldSection) const;
    // The inserted and reloaded rows outside fresh sections, by new position.
    const QSet<IndexPath>& freshRows() const;
    bool isFreshSection(int newSection) const;

private:
    std::vector<int> sections_;                // old section -> new section or -1
    QHash<int, std::vector<int>> rows_;        // old section -> (old row -> new row or -1)
    QSet<int> replacedSections_;               // old sections whose rows are all replaced
    QSet<IndexPath> fresh_;                    // new paths to ask for again
    QSet<int> freshSections_;                  // new sections whose rows are all new
};
