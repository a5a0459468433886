/*
 * Adds a round red dot to the image and caption that the base constructor has already built, so
 * the dot is added after them.
 */
#include "toolkit/bars/KRVToolbarItemBadge.h"

#include "ui/Style.h"
#include "ui/UILabel.h"

namespace {

constexpr double kDotSize = 6;
constexpr double kDotRightInset = 16;
constexpr double kDotTop = 10;

} // namespace

KRVToolbarItemBadge::KRVToolbarItemBadge(const QRectF& frame, QWidget* parent) : KRVToolbarItem(frame, parent)
{
    // For a width of 80 the dot starts at x 64 and ends at 70.
    auto* dot = new UILabel(QRectF(frame.width() - kDotRightInset, kDotTop, kDotSize, kDotSize));
    dot->setBackgroundColor(Style::redColor());
    dot->setCornerRadius(kDotSize / 2);
    dot->setClipsToBounds(true);
    setBadgeLabel(dot);
}

UILabel* KRVToolbarItemBadge::badgeLabel() const
{
    return badgeLabel_;
}

// Null leaves the item without a badge.
void KRVToolbarItemBadge::setBadgeLabel(UILabel* label)
{
    if (label == badgeLabel_)
        return;
    if (badgeLabel_)
        badgeLabel_->removeFromSuperview();
    badgeLabel_ = label;
    if (badgeLabel_)
        addSubview(badgeLabel_);
}
