/*
 * Keeps three long-lived items and hands them to the bar as its own delegate, in the order
 * comment, favourite, share. The constructor makes the items before it reloads, because
 * barItemAtIndex() returns whatever the slots hold at that moment. A setter does not reload the
 * bar, so a replacement is handed out at the next reloadData().
 */
#include "toolkit/bars/KRVToolbarShow.h"

#include "toolkit/bars/KRVToolbarItem.h"

namespace {

constexpr int kShowSlots = 3;
constexpr int kShowGap = 10;

} // namespace

KRVToolbarShow::KRVToolbarShow(const QRectF& frame, QWidget* parent) : KRVToolbar(frame, parent)
{
    // A width of 300 puts the items at x 0, 100 and 200.
    const double third = frame.width() / kShowSlots;
    setCommentItem(new KRVToolbarItem(QRectF(0, 0, third, frame.height()), this));
    setFavoriteItem(new KRVToolbarItem(QRectF(third, 0, third, frame.height()), this));
    setShareItem(new KRVToolbarItem(QRectF(2 * third, 0, third, frame.height()), this));
    setDelegate(this);
    reloadData();
}

// The old item is destroyed through the event loop, not at once, so it can be replaced from within
// its own tap handler. Setting the same item again must not delete it, hence the comparison. Null
// empties the slot.
void KRVToolbarShow::keep(QPointer<KRVToolbarItem>& slot, KRVToolbarItem* item)
{
    if (slot && slot != item)
        slot->deleteLater();
    slot = item;
    // The bar hands the same items back on every reload.
    if (item)
        item->setKeptByOwner(true);
}

KRVToolbarItem* KRVToolbarShow::commentItem() const
{
    return commentItem_;
}

void KRVToolbarShow::setCommentItem(KRVToolbarItem* item)
{
    keep(commentItem_, item);
}

KRVToolbarItem* KRVToolbarShow::favoriteItem() const
{
    return favoriteItem_;
}

void KRVToolbarShow::setFavoriteItem(KRVToolbarItem* item)
{
    keep(favoriteItem_, item);
}

KRVToolbarItem* KRVToolbarShow::shareItem() const
{
    return shareItem_;
}

void KRVToolbarShow::setShareItem(KRVToolbarItem* item)
{
    keep(shareItem_, item);
}

int KRVToolbarShow::numberOfItemsInKRVToolbar(KRVToolbar*)
{
    return kShowSlots;
}

int KRVToolbarShow::widthOfSeparatorsInKRVToolbar(KRVToolbar*)
{
    return kShowGap;
}

UIView* KRVToolbarShow::separatorViewAtIndex(KRVToolbar*, int)
{
    return new UIView(QRectF());
}

KRVToolbarItem* KRVToolbarShow::barItemAtIndex(KRVToolbar*, int index)
{
    switch (index) {
    case 0:
        return commentItem_;
    case 1:
        return favoriteItem_;
    case 2:
        return shareItem_;
    // An index beyond the three slots still gets a valid item, as large as the bar.
    default:
        return new KRVToolbarItem(QRectF(0, 0, frame().width(), frame().height()));
    }
}

int KRVToolbarShow::alignmentOfKRVToolbar(KRVToolbar*)
{
    return AlignmentFill;
}
