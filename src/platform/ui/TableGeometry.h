#pragma once

#include "foundation/IndexPath.h"

#include <QList>
#include <QRectF>
#include <optional>
#include <vector>

// Where the parts of a table lie along its height: the table header, then per
// section its header, its rows and its footer, then the table footer. Rows are
// found by binary search, so long lists cost little per scroll.
class TableGeometry final {
public:
    struct Section {
        double header = 0;
        double footer = 0;
        std::vector<double> rows;     // heights
    };

    // Rebuilds the positions from the heights.
    void build(double tableHeader, const QList<Section>& sections, double tableFooter);
    void clear();

    int numberOfSections() const;
    int numberOfRows(int section) const;
    QList<int> rowCounts() const;
    bool contains(const IndexPath& indexPath) const;

    double tableHeaderHeight() const;
    double tableFooterTop() const;
    double contentHeight() const;

    // Vertical extents (top, height).
    QRectF rowRect(const IndexPath& indexPath, double width) const;
    QRectF headerRect(int section, double width) const;
    QRectF footerRect(int section, double width) const;
    QRectF sectionRect(int section, double width) const;

    // The row whose extent holds `y`, if any.
    std::optional<IndexPath> rowAt(double y) const;
    // The rows intersecting [top, bottom), in order (rows of zero height left out).
    QList<IndexPath> rowsIn(double top, double bottom) const;
    // The sections intersecting [top, bottom).
    QList<int> sectionsIn(double top, double bottom) const;

private:
    struct Placed {
        double top = 0;               // of the section header
        double header = 0;
        double footer = 0;
        std::vector<double> rowTops;  // size rows + 1, relative to the first row's top
        double rowsHeight() const { return rowTops.empty() ? 0 : rowTops.back(); }
        double height() const { return header + rowsHeight() + footer; }
    };
    int sectionAt(double y) const;

    double tableHeader_ = 0;
    double tableFooter_ = 0;
    QList<Placed> sections_;
};
