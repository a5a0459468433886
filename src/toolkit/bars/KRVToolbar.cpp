/*
 * Lays out a bar of equal slots from what its delegate answers. reloadData() does all the
 * building: it clears the old content, computes the slot width, then places each item and its
 * separator and finally the top line. Setting a delegate does not rebuild the bar, so reloadData()
 * has to be called afterwards.
 */
#include "toolkit/bars/KRVToolbar.h"

#include "toolkit/bars/KRVToolbarItem.h"
#include "toolkit/views/UISeparatorView.h"
#include "ui/Style.h"
#include "ui/UIScreen.h"

KRVToolbar::KRVToolbar(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    // No delegate is set yet at this point, so this returns at once and the bar starts empty.
    reloadData();
}

KRVToolbarDelegate* KRVToolbar::delegate() const
{
    return delegate_;
}

void KRVToolbar::setDelegate(KRVToolbarDelegate* delegate)
{
    delegate_ = delegate;
}

QList<KRVToolbarItem*> KRVToolbar::items() const
{
    QList<KRVToolbarItem*> shown;
    // Entries line up with slot indexes and can be null, either because the delegate gave no item
    // or because the item has since been destroyed.
    for (const QPointer<KRVToolbarItem>& item : items_)
        shown << item.data();
    return shown;
}

UISeparatorView* KRVToolbar::lineView() const
{
    return lineView_;
}

void KRVToolbar::reloadData()
{
    if (!delegate_)
        return;
    for (UIView* subview : subviews())
        subview->removeFromSuperview();
    items_.clear();

    const int n = delegate_->numberOfItemsInKRVToolbar(this);
    const int s = delegate_->widthOfSeparatorsInKRVToolbar(this);
    const double width = frame().width();
    const double height = frame().height();
    // There is one gap more than there are slots: a width of 320 with 4 items and gaps of 4 gives
    // (320 - 20) / 4 = 75. Slot 1 then starts at 75 + 8 = 83, and the last one ends at 316,
    // leaving the final gap.
    const double slot = n > 0 ? (width - s * (n + 1.0)) / n : 0;
    const int alignment = delegate_->alignmentOfKRVToolbar(this);

    for (int i = 0; i < n; ++i) {
        const double x = slot * i + s * (i + 1.0);
        KRVToolbarItem* item = delegate_->barItemAtIndex(this, i);
        // A null item is stored too, so that later indexes still match their slots.
        items_ << item;
        if (item) {
            const QSizeF own = item->frame().size();
            switch (alignment) {
            case KRVToolbarDelegate::AlignmentTopLeft:
                item->setFrame(QRectF(QPointF(x, 0), own));
                break;
            case KRVToolbarDelegate::AlignmentRight:
                item->setFrame(QRectF(QPointF(x + slot - own.width(), (height - own.height()) / 2), own));
                break;
            default:
                item->setFrame(QRectF(x, 0, slot, height));
                break;
            }
            addSubview(item);
        }
        if (UIView* separator = delegate_->separatorViewAtIndex(this, i)) {
            // Over the first s points of the item, not in the gap before it.
            const QRectF own = separator->frame();
            // Follows the item's placed x, which for a right-aligned item lies further in than the
            // slot's. Being added after the item, the separator sits above it.
            separator->setFrame(QRectF(item ? item->frame().x() : x, own.y(), s, own.height()));
            separator->setTag(kSeparatorTagBase + i);
            addSubview(separator);
        }
    }

    if (lineView_)
        lineView_->removeFromSuperview();
    // As wide as the main screen, whatever the bar's own width.
    lineView_ = new UISeparatorView(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), 1));
    addSubview(lineView_);
    setBackgroundColor(Style::clearColor());
}

KRVToolbarItem* KRVToolbar::toolbarItemAtIndex(int index)
{
    if (index >= 0 && index < items_.size() && items_.at(index))
        return items_.at(index);
    // Also reached when the slot's item is null or destroyed. The index is passed on unchecked, so
    // the delegate has to cope with one out of range.
    return delegate_ ? delegate_->barItemAtIndex(this, index) : nullptr;
}
