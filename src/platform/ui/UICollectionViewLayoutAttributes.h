#pragma once

#include "foundation/IndexPath.h"

#include <QRectF>
#include <QString>

// Where a collection view shows one element: a cell (elementKind empty) or a
// supplementary view of a kind (a section header or footer).
struct UICollectionViewLayoutAttributes {
    enum class Category { Cell, SupplementaryView };

    IndexPath indexPath;
    QRectF frame;              // content coordinates
    Category category = Category::Cell;
    QString elementKind;       // empty for cells
    int zIndex = 0;
    double alpha = 1;
    bool hidden = false;

    bool isCell() const { return category == Category::Cell; }
    bool operator==(const UICollectionViewLayoutAttributes&) const = default;
};
