#include "ScreenDriverPickers.h"

#include "ScreenDriver.h"
#include "ui/ScreenDisplay.h"
#include "ui/UICollectionView.h"
#include "ui/UIDatePicker.h"
#include "ui/UIPickerView.h"
#include "ui/UIScreen.h"
#include "ui/UISegmentedControl.h"
#include "ui/UIWindow.h"

namespace {

QPointF onDisplay(UIView* view, const QPointF& point)
{
    return view->mapTo(&UIScreen::mainScreen().display(), point - view->bounds().topLeft());
}

} // namespace

bool ScreenDriverPickers::pick(ScreenDriver& driver, UIPickerView* picker, int row, int component)
{
    if (!picker || !ScreenDriver::isShown(picker)) return false;
    if (UIWindow* window = picker->uiWindow()) window->layoutIfNeeded();
    if (component < 0 || component >= picker->numberOfComponents()) return false;
    if (row < 0 || row >= picker->numberOfRowsInComponent(component)) return false;
    const int current = picker->selectedRowInComponent(component);
    if (row == current) return true;
    // Grab the wheel at its band and pull it by the rows between.
    const QRectF band = picker->rectForRow(current, component);
    const double rowHeight = picker->rowSizeForComponent(component).height();
    const QPointF from = onDisplay(picker, band.center());
    const QPointF to = from - QPointF(0, (row - current) * rowHeight);
    driver.drag(from, to, 12);
    ScreenDriver::pumpUntil([&] { return picker->selectedRowInComponent(component) == row; }, 2000);
    return picker->selectedRowInComponent(component) == row;
}

bool ScreenDriverPickers::pick(ScreenDriver& driver, const QString& title)
{
    const QList<UIView*> pickers =
        driver.findAll([](UIView* view) { return qobject_cast<UIPickerView*>(view) != nullptr; });
    for (UIView* view : pickers) {
        auto* picker = static_cast<UIPickerView*>(view);
        for (int component = 0; component < picker->numberOfComponents(); ++component) {
            const int row = rowWithTitle(picker, component, title);
            if (row >= 0) return pick(driver, picker, row, component);
        }
    }
    return false;
}

bool ScreenDriverPickers::pickDate(ScreenDriver& driver, UIDatePicker* picker, const QDateTime& date)
{
    if (!picker) return false;
    const QStringList titles = picker->titlesForDate(date);
    UIPickerView* wheels = picker->wheels();
    for (int component = 0; component < titles.size(); ++component) {
        const int row = rowWithTitle(wheels, component, titles[component]);
        if (row < 0 || !pick(driver, wheels, row, component)) return false;
    }
    return true;
}

int ScreenDriverPickers::rowWithTitle(UIPickerView* picker, int component, const QString& title)
{
    const int rows = picker->numberOfRowsInComponent(component);
    for (int row = 0; row < rows; ++row) {
        if (picker->titleForRow(row, component) == title) return row;
    }
    return -1;
}

bool ScreenDriverPickers::tapItem(ScreenDriver& driver, UICollectionView* collectionView, const IndexPath& indexPath)
{
    if (!collectionView || !ScreenDriver::isShown(collectionView)) return false;
    collectionView->scrollToItemAtIndexPath(indexPath, UICollectionView::ScrollPositionNone, false);
    UICollectionViewCell* cell = collectionView->cellForItemAtIndexPath(indexPath);
    return cell && driver.tap(cell);
}

bool ScreenDriverPickers::tapItem(ScreenDriver& driver, const QString& text)
{
    for (UIView* view : driver.findAllByText(text)) {
        for (UIView* up = view; up; up = up->superview()) {
            if (auto* cell = qobject_cast<UICollectionViewCell*>(up)) {
                if (cell->collectionView()) return driver.tap(cell);
            }
        }
    }
    return false;
}

bool ScreenDriverPickers::tapSegment(ScreenDriver& driver, UISegmentedControl* control, int index)
{
    if (!control || !ScreenDriver::isShown(control) || index < 0 || index >= control->numberOfSegments())
        return false;
    driver.tapAt(onDisplay(control, control->rectForSegmentAtIndex(index).center()));
    return true;
}
