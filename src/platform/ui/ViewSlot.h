#pragma once

#include <QPointer>

// A place in a view for one subview of a role (a background view, an
// accessory view, a table header): replacing it removes the previous view from
// its superview, which destroys it unless its owner keeps it
// (UIView::setKeptByOwner), and places the new one with `place`.
// Returns false when `view` is already the one held.
namespace ViewSlot {

template <typename T, typename Place>
bool replace(QPointer<T>& slot, T* view, Place place)
{
    if (slot == view)
        return false;
    if (slot)
        slot->removeFromSuperview();
    slot = view;
    if (view)
        place(view);
    return true;
}

} // namespace ViewSlot
