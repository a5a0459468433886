/*
 * Turns picker wheels and taps collection items and segments with touches sent through
 * ScreenDriver, then offers two of these actions as crm-drive steps. The overloads that take text
 * resolve it to a row, a cell or an index path. Picking by row and tapping by index path first
 * scroll the enclosing scroll views, because touches go to screen points. The steps repeat an
 * action under pumpUntil until it returns true, so a failed try must leave the next one possible.
 */
#include "ScreenDriverPickers.h"

#include "DriveSteps.h"
#include "ScreenDriver.h"
#include "ScreenDriverTables.h"
#include "ui/ScreenDisplay.h"
#include "ui/UICollectionView.h"
#include "ui/UIDatePicker.h"
#include "ui/UIPickerView.h"
#include "ui/UIScreen.h"
#include "ui/UISegmentedControl.h"
#include "ui/UIWindow.h"

namespace {

// `mapTo` counts from the view's top left corner, while `point` is in bounds coordinates, whose
// origin moves as a scroll view scrolls. With a bounds origin of (0, 300), the point (10, 320)
// lies (10, 20) from the corner.
QPointF onDisplay(UIView* view, const QPointF& point)
{
    return view->mapTo(&UIScreen::mainScreen().display(), point - view->bounds().topLeft());
}

// Scrolls every scroll view around `view` (a list whose header holds it) so that it shows.
void revealInEnclosingScrollViews(UIView* view)
{
    // Works from the innermost scroll view outwards, since each scroll moves `view` within the
    // ones further out.
    for (UIView* up = view->superview(); up; up = up->superview()) {
        if (auto* scrollView = qobject_cast<UIScrollView*>(up)) {
            // Adding the bounds origin turns a distance from the scroll view's corner into content
            // coordinates: 450 below the corner at an offset of 300 is content y 750.
            const QRectF inContent(view->mapTo(scrollView, QPointF(0, 0)) + scrollView->bounds().topLeft(),
                                   view->frame().size());
            scrollView->scrollRectToVisible(inContent, false);
            // Settles the layout now, so that the next scroll view out measures where this scroll
            // has put `view`.
            scrollView->layoutIfNeeded();
        }
    }
}

bool showsText(UIView* view, const QString& text)
{
    if (ScreenDriver::textOf(view) == text && ScreenDriver::isShown(view)) return true;
    const QList<UIView*> subviews = view->subviews();
    return std::any_of(subviews.cbegin(), subviews.cend(), [&](UIView* sub) { return showsText(sub, text); });
}

} // namespace

bool ScreenDriverPickers::pick(ScreenDriver& driver, UIPickerView* picker, int row, int component)
{
    if (!picker || !ScreenDriver::isShown(picker)) return false;
    if (UIWindow* window = picker->uiWindow()) window->layoutIfNeeded();
    revealInEnclosingScrollViews(picker);
    if (component < 0 || component >= picker->numberOfComponents()) return false;
    if (row < 0 || row >= picker->numberOfRowsInComponent(component)) return false;
    const int current = picker->selectedRowInComponent(component);
    if (row == current) return true;
    // Grab the wheel at its band and pull it by the rows between.
    const QRectF band = picker->rectForRow(current, component);
    const double rowHeight = picker->rowSizeForComponent(component).height();
    const QPointF from = onDisplay(picker, band.center());
    // A higher row comes up by pulling upwards, hence the minus: from row 2 to row 5 at 44 points
    // a row, the finger ends 132 points higher.
    const QPointF to = from - QPointF(0, (row - current) * rowHeight);
    driver.drag(from, to, 12);
    // The wheel may still be turning when the finger lifts, so events are pumped for up to two
    // seconds before the row is read for the answer.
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
            // The first wheel with the title decides: if turning it fails, later wheels are not
            // tried.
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
        // Looked up only when this wheel's turn comes, so the rows are read as they stand after
        // the earlier wheels have turned. A failure leaves those earlier wheels turned.
        const int row = rowWithTitle(wheels, component, titles[component]);
        if (row < 0 || !pick(driver, wheels, row, component)) return false;
    }
    return true;
}

// Compares whole titles; when several rows share one, the lowest row wins. `picker` must not be
// null.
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
    if (!cell) return false;
    revealInEnclosingScrollViews(cell);
    return driver.tap(cell);
}

bool ScreenDriverPickers::tapItem(ScreenDriver& driver, const QString& text)
{
    for (UIView* view : driver.findAllByText(text)) {
        // Climbs from the view showing the text, which may be a label inside a cell, to the cell
        // around it. Matches outside a collection view's cell are passed over.
        for (UIView* up = view; up; up = up->superview()) {
            if (auto* cell = qobject_cast<UICollectionViewCell*>(up)) {
                if (cell->collectionView()) return driver.tap(cell);
            }
        }
    }
    // Not in view: look through the items of the shown collection views.
    const QList<UIView*> collections =
        driver.findAll([](UIView* view) { return qobject_cast<UICollectionView*>(view) != nullptr; });
    for (UIView* view : collections) {
        auto* collectionView = static_cast<UICollectionView*>(view);
        if (const auto path = findItemShowing(collectionView, text)) return tapItem(driver, collectionView, *path);
    }
    return false;
}

std::optional<IndexPath> ScreenDriverPickers::findItemShowing(UICollectionView* collectionView, const QString& text)
{
    if (!collectionView) return std::nullopt;
    const QPointF start = collectionView->contentOffset();
    for (int section = 0; section < collectionView->numberOfSections(); ++section) {
        for (int item = 0; item < collectionView->numberOfItemsInSection(section); ++item) {
            const IndexPath path(section, item);
            UICollectionViewCell* cell = collectionView->cellForItemAtIndexPath(path);
            // Only an item without a cell is scrolled to, so searching items that already have one
            // does not move the list.
            if (!cell) {
                collectionView->scrollToItemAtIndexPath(path, UICollectionView::ScrollPositionNone, false);
                cell = collectionView->cellForItemAtIndexPath(path);
            }
            // On a hit the list stays where the search scrolled it, so the caller finds the item's
            // cell in place.
            if (cell && showsText(cell, text)) return path;
        }
    }
    collectionView->setContentOffset(start);
    return std::nullopt;
}

bool ScreenDriverPickers::tapSegment(ScreenDriver& driver, UISegmentedControl* control, int index)
{
    if (!control || !ScreenDriver::isShown(control) || index < 0 || index >= control->numberOfSegments())
        return false;
    // True means that the tap was sent; whether the selection changed is not checked.
    driver.tapAt(onDisplay(control, control->rectForSegmentAtIndex(index).center()));
    return true;
}

// --- crm-drive steps ------------------------------------------------------------

namespace {

// pick "TITLE": turn the wheel of the first shown picker that has a row TITLE to it
const DriveSteps::Registration kPick(
    QStringLiteral("pick"), [](ScreenDriver& driver, const QStringList& words, QString* error) {
        if (words.size() != 2) {
            *error = QStringLiteral("\"pick\" takes the title of a row");
            return false;
        }
        // A try that fails turns nothing: try until the picker shows the row.
        if (ScreenDriver::pumpUntil([&] { return ScreenDriverPickers::pick(driver, words[1]); }, DriveSteps::kWaitMs))
            return true;
        *error = QStringLiteral("no shown picker turns to \"%1\"").arg(words[1]);
        return false;
    });

// tap item ITEM: tap an item ("text", R or S,R) of the front collection view
const DriveSteps::Registration kTapItem(
    QStringLiteral("tap item"), [](ScreenDriver& driver, const QStringList& words, QString* error) {
        // The step's name fills two words, which puts the item at `words[2]`.
        if (words.size() != 3) {
            *error = QStringLiteral("\"tap item\" takes an item (\"text\", R or S,R)");
            return false;
        }
        // A try that finds no item taps nothing: try until the item shows (a
        // page of items may be on its way).
        const auto tapped = [&] {
            // Numbers win over text: 3 is item 3 of section 0 and 2,4 is item 4 of section 2, even
            // if a cell shows that text. The collection view is found anew on each try, so one
            // that appears late is still used.
            if (const auto path = ScreenDriverTables::parseIndexPath(words[2]))
                return ScreenDriverPickers::tapItem(driver, driver.find<UICollectionView>(), *path);
            return ScreenDriverPickers::tapItem(driver, words[2]);
        };
        if (ScreenDriver::pumpUntil(tapped, DriveSteps::kWaitMs)) return true;
        *error = QStringLiteral("cannot tap the item %1").arg(words[2]);
        return false;
    });

} // namespace
