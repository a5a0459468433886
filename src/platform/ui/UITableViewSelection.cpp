// The table's selection: selected rows, taps and the pressed look of a row
// under a touch.
#include "ui/UITableView.h"

#include "ui/UITableViewDelegate.h"

#include <QLineF>
#include <QPointer>

namespace {

constexpr double kRowTapSlop = 10;

} // namespace

// --- Selection ------------------------------------------------------------------------------------------

bool UITableView::allowsSelection() const { return allowsSelection_; }
void UITableView::setAllowsSelection(bool allows) { allowsSelection_ = allows; }
bool UITableView::allowsMultipleSelection() const { return allowsMultipleSelection_; }

void UITableView::setAllowsMultipleSelection(bool allows)
{
    // Switching this off leaves rows that are already selected as they are.
    allowsMultipleSelection_ = allows;
    if (allows)
        allowsSelection_ = true;
}

std::optional<IndexPath> UITableView::indexPathForSelectedRow() const
{
    if (selected_.isEmpty())
        return std::nullopt;
    // selected_ is in order of selection, so the smallest path is searched for: after selecting
    // row 5 and then row 2 the answer is row 2.
    return *std::min_element(selected_.cbegin(), selected_.cend());
}

QList<IndexPath> UITableView::indexPathsForSelectedRows() const
{
    QList<IndexPath> sorted = selected_;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// Keeps selected_ free of duplicates and updates the cell if the row has one on screen; otherwise
// only the list changes. It does not notify the delegate, which is left to selectByUser.
void UITableView::setRowSelected(const IndexPath& indexPath, bool selected, bool animated)
{
    if (selected) {
        if (!selected_.contains(indexPath))
            selected_.append(indexPath);
    } else {
        selected_.removeAll(indexPath);
    }
    const auto it = visible_.constFind(indexPath);
    if (it != visible_.cend() && it.value().cell)
        it.value().cell->setSelected(selected, animated);
}

void UITableView::selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                                       ScrollPosition position)
{
    // Comes first because the check against geometry_ needs loaded data.
    ensureData();
    // No path, or one outside the table, clears the selection.
    if (!indexPath || !geometry_.contains(*indexPath)) {
        const QList<IndexPath> old = selected_;
        for (const IndexPath& p : old)
            setRowSelected(p, false, animated);
        return;
    }
    if (!allowsMultipleSelection_) {
        // Iterates over a copy because setRowSelected removes entries from selected_.
        const QList<IndexPath> old = selected_;
        for (const IndexPath& p : old) {
            if (p != *indexPath)
                setRowSelected(p, false, animated);
        }
    }
    setRowSelected(*indexPath, true, animated);
    if (position != ScrollPosition::None)
        scrollToRowAtIndexPath(*indexPath, position, animated);
}

void UITableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated)
{
    setRowSelected(indexPath, false, animated);
}

// Selection by a tap, with the delegate consulted before and told after each change. A delegate
// call may destroy the table, hence the checks of self before members are used again, and may
// replace the delegate, which is why it is fetched anew.
void UITableView::selectByUser(const IndexPath& indexPath)
{
    QPointer<UITableView> self = this;
    UITableViewDelegate* d = delegate_.get();
    // With multiple selection a tap on a selected row toggles it off.
    if (allowsMultipleSelection_ && selected_.contains(indexPath)) {
        const std::optional<IndexPath> target = d ? d->willDeselectRowAtIndexPath(this, indexPath) : indexPath;
        if (!self || !target)
            return;
        setRowSelected(*target, false, false);
        if (auto* dd = delegate_.get())
            dd->didDeselectRowAtIndexPath(this, *target);
        return;
    }
    const std::optional<IndexPath> target = d ? d->willSelectRowAtIndexPath(this, indexPath) : indexPath;
    // The delegate may have redirected to another row or changed the data, so the target is
    // checked against the current rows.
    if (!self || !target || !geometry_.contains(*target))
        return;
    if (!allowsMultipleSelection_) {
        const QList<IndexPath> old = selected_;
        for (const IndexPath& p : old) {
            if (p == *target)
                continue;
            const std::optional<IndexPath> leaving = delegate_ ? delegate_->willDeselectRowAtIndexPath(this, p) : p;
            if (!self)
                return;
            // A refusal keeps that row selected, so it stays in the list beside the new one.
            if (!leaving)
                continue;
            setRowSelected(*leaving, false, false);
            if (auto* dd = delegate_.get())
                dd->didDeselectRowAtIndexPath(this, *leaving);
            if (!self)
                return;
        }
    }
    // In single selection, tapping the selected row again adds no second entry but still reports
    // didSelectRowAtIndexPath.
    setRowSelected(*target, true, false);
    if (auto* dd = delegate_.get())
        dd->didSelectRowAtIndexPath(this, *target);
}

void UITableView::tapRowAtIndexPath(const IndexPath& indexPath)
{
    ensureData();
    if (!allowsSelection_ || !geometry_.contains(indexPath))
        return;
    QPointer<UITableView> self = this;
    if (auto* d = delegate_.get(); d && !d->shouldHighlightRowAtIndexPath(this, indexPath))
        return;
    // Pressing and releasing gives the delegate the same highlight and unhighlight calls as a real
    // touch, before the selection.
    setPressed(indexPath);
    if (!self)
        return;
    setPressed(std::nullopt);
    if (self)
        selectByUser(indexPath);
}

// Keeps at most one row pressed. Moving from row 3 to row 5 clears row 3 and reports it, then
// highlights row 5 and reports that; the same path again does nothing.
void UITableView::setPressed(const std::optional<IndexPath>& indexPath)
{
    if (pressed_ == indexPath)
        return;
    QPointer<UITableView> self = this;
    if (pressed_) {
        const IndexPath old = *pressed_;
        // Cleared before the delegate is called, so a nested call does not release the same row
        // twice.
        pressed_.reset();
        const auto it = visible_.constFind(old);
        if (it != visible_.cend() && it.value().cell)
            it.value().cell->setHighlighted(false);
        if (auto* d = delegate_.get())
            d->didUnhighlightRowAtIndexPath(this, old);
        if (!self)
            return;
    }
    if (indexPath) {
        pressed_ = indexPath;
        const auto it = visible_.constFind(*indexPath);
        if (it != visible_.cend() && it.value().cell)
            it.value().cell->setHighlighted(true);
        if (auto* d = delegate_.get())
            d->didHighlightRowAtIndexPath(this, *indexPath);
    }
}

UITableViewCell* UITableView::cellForTouch(const UITouch& touch) const
{
    UIView* v = touch.view;
    // Climbs from the touched view to the direct child of the table, so a label inside a cell
    // leads to its cell.
    while (v && v->superview() != this)
        v = v->superview();
    auto* cell = qobject_cast<UITableViewCell*>(v);
    if (!cell)
        return nullptr;
    // A cell that is still a subview but no longer stands for a visible row does not count.
    for (const VisibleCell& visible : visible_) {
        if (visible.cell == cell)
            return cell;
    }
    return nullptr;
}

void UITableView::touchesBegan(const UITouch& touch)
{
    UIScrollView::touchesBegan(touch);
    touchConsumed_ = false;
    if (swipePhase_ != SwipePhase::None) {
        // A touch anywhere else first closes the delete button.
        hideDeleteConfirmation(true);
        // Marks the touch as used up, so lifting the finger does not also select a row.
        touchConsumed_ = true;
        return;
    }
    if (!allowsSelection_)
        return;
    const auto path = indexPathForCell(cellForTouch(touch));
    if (!path)
        return;
    if (auto* d = delegate_.get(); d && !d->shouldHighlightRowAtIndexPath(this, *path))
        return;
    // Movement is measured from this point, not from the last move: two moves of 6 in one
    // direction make 12 and end the press.
    pressLocation_ = touch.windowLocation;
    setPressed(path);
}

void UITableView::touchesMoved(const UITouch& touch)
{
    UIScrollView::touchesMoved(touch);
    // A finger that wanders off its place is no tap, even when nothing scrolls.
    if (pressed_ && QLineF(touch.windowLocation, pressLocation_).length() > kRowTapSlop) {
        setPressed(std::nullopt);
        // Returning to the row does not revive the tap.
        touchConsumed_ = true;
    }
}

void UITableView::touchesEnded(const UITouch& touch)
{
    UIScrollView::touchesEnded(touch);
    if (touchConsumed_) {
        touchConsumed_ = false;
        return;
    }
    if (!pressed_)
        return;
    // Copied first, because setPressed empties pressed_.
    const IndexPath path = *pressed_;
    QPointer<UITableView> self = this;
    setPressed(std::nullopt);
    // The finger must lift inside the row, measured with the geometry as it is after the
    // delegate's unhighlight call.
    if (self && geometry_.rowRect(path, bounds().width()).contains(touch.locationInView(this)))
        selectByUser(path);
}

void UITableView::touchesCancelled(const UITouch& touch)
{
    UIScrollView::touchesCancelled(touch);
    touchConsumed_ = false;
    // A cancelled touch removes the highlight without selecting.
    setPressed(std::nullopt);
}
