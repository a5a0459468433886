#pragma once

#include "foundation/IndexPath.h"

#include <QDateTime>
#include <QString>
#include <optional>

class ScreenDriver;
class UICollectionView;
class UIDatePicker;
class UIPickerView;
class UISegmentedControl;

// The screen driver's steps for pickers, collection views and segmented
// controls, done as a person does them: a wheel is dragged by the rows
// between, an item or a segment is tapped at its centre (through hit
// testing, so a covered or hidden one is not reached).
class ScreenDriverPickers final {
public:
    // Turns the wheel of `component` to `row`; false when the picker is not
    // shown or has no such row. The picker reports the row once the wheel rests.
    static bool pick(ScreenDriver& driver, UIPickerView* picker, int row, int component);
    // Turns the wheel holding a row titled `title` (first shown picker, first
    // wheel with such a row) to that row.
    static bool pick(ScreenDriver& driver, const QString& title);
    // Turns the wheels of a date picker to the rows showing `date` (the parts
    // its mode shows), one wheel after the other.
    static bool pickDate(ScreenDriver& driver, UIDatePicker* picker, const QDateTime& date);
    // The row of a wheel whose title is `title`, or -1.
    static int rowWithTitle(UIPickerView* picker, int component, const QString& title);

    // Scrolls the item into view and taps it; false when it cannot be shown.
    static bool tapItem(ScreenDriver& driver, UICollectionView* collectionView, const IndexPath& indexPath);
    // Taps the collection-view cell that shows `text`: a shown one, else the
    // first item of a shown collection view whose cell shows it once scrolled
    // into view.
    static bool tapItem(ScreenDriver& driver, const QString& text);
    // The item whose cell shows `text`, scrolling the items into view one
    // after the other; none when no item does (the offset is then restored).
    static std::optional<IndexPath> findItemShowing(UICollectionView* collectionView, const QString& text);

    static bool tapSegment(ScreenDriver& driver, UISegmentedControl* control, int index);

    ScreenDriverPickers() = delete;
};
