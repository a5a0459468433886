/*
 * Builds an item's image and caption as the virtual needImage() and needLabel() allow. The public
 * constructor builds them at once, so it gets this class's answers: a virtual call made during
 * base construction does not reach a subclass. A subclass with other answers takes the deferring
 * constructor and calls buildParts() itself.
 */
#include "toolkit/bars/KRVToolbarItem.h"

#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITapGestureRecognizer.h"

namespace {

constexpr double kImageTop = 5;
constexpr double kItemImageBottomSpace = 25;
constexpr double kLabelHeight = 20;

} // namespace

KRVToolbarItem::KRVToolbarItem(const QRectF& frame, QWidget* parent) : KRVToolbarItem(frame, DeferParts{}, parent)
{
    buildParts();
}

KRVToolbarItem::KRVToolbarItem(const QRectF& frame, DeferParts, QWidget* parent) : UIView(frame, parent)
{
    setUserInteractionEnabled(true);
    setClipsToBounds(true);
}

// The null tests make a second call harmless. At height 49 the image spans y 5 to 29 and the
// caption 29 to 49, so they meet without overlapping.
void KRVToolbarItem::buildParts()
{
    const double width = frame().width();
    const double height = frame().height();
    if (needImage() && !imageView_) {
        imageView_ = new UIImageView(QRectF(0, kImageTop, width, height - kItemImageBottomSpace));
        imageView_->setContentMode(ContentMode::ScaleAspectFit);
        addSubview(imageView_);
    }
    if (needLabel() && !labelView_) {
        labelView_ = new UILabel(QRectF(0, height - kLabelHeight, width, kLabelHeight));
        labelView_->setTextAlignment(NSTextAlignment::Center);
        addSubview(labelView_);
    }
}

UIImageView* KRVToolbarItem::imageView() const
{
    return imageView_;
}

UILabel* KRVToolbarItem::labelView() const
{
    return labelView_;
}

void KRVToolbarItem::addTapTarget(QObject* target, const UIGestureRecognizer::Action& action)
{
    addGestureRecognizer(new UITapGestureRecognizer(target, action));
}

bool KRVToolbarItem::needImage() const
{
    return true;
}

bool KRVToolbarItem::needLabel() const
{
    return true;
}
