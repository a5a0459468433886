/*
 * Keeps a content view and two optional backgrounds stacked in one cell and decides which
 * background shows. Every change of the selected or highlighted flag, and every change of a
 * background, ends in updateBackgrounds(), which works out the visibility from the current state,
 * so the setters may be called in any order. Layout then gives all the views the full size of the
 * cell.
 */
#include "ui/UICollectionViewCell.h"

#include "ui/UICollectionView.h"

UICollectionViewCell::UICollectionViewCell(QWidget* parent) : UICollectionReusableView(parent)
{
    init();
}

UICollectionViewCell::UICollectionViewCell(const QRectF& frame, QWidget* parent)
    : UICollectionReusableView(frame, parent)
{
    init();
}

UICollectionViewCell::~UICollectionViewCell() = default;

void UICollectionViewCell::init()
{
    // Both constructors must come through here: layoutSubviews() uses contentView_ without a null
    // check, and replaceView() inserts the selected background relative to it.
    contentView_ = new UIView(bounds(), this);
    contentView_->setAutoresizingMask(UIView::FlexibleWidth | UIView::FlexibleHeight);
}

UIView* UICollectionViewCell::contentView() const
{
    return contentView_;
}

UIView* UICollectionViewCell::backgroundView() const
{
    return backgroundView_;
}

void UICollectionViewCell::setBackgroundView(UIView* view)
{
    replaceView(backgroundView_, view);
}

UIView* UICollectionViewCell::selectedBackgroundView() const
{
    return selectedBackgroundView_;
}

void UICollectionViewCell::setSelectedBackgroundView(UIView* view)
{
    replaceView(selectedBackgroundView_, view);
}

bool UICollectionViewCell::isSelected() const
{
    return selected_;
}

void UICollectionViewCell::setSelected(bool selected)
{
    selected_ = selected;
    updateBackgrounds();
}

bool UICollectionViewCell::isHighlighted() const
{
    return highlighted_;
}

void UICollectionViewCell::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    updateBackgrounds();
}

UICollectionView* UICollectionViewCell::collectionView() const
{
    return qobject_cast<UICollectionView*>(superview());
}

void UICollectionViewCell::prepareForReuse()
{
    UICollectionReusableView::prepareForReuse();
    // Goes through the virtual setter so that a subclass's override can clear its own marks too.
    // selected_ keeps its value.
    if (highlighted_) setHighlighted(false);
}

void UICollectionViewCell::layoutSubviews()
{
    UICollectionReusableView::layoutSubviews();
    const QRectF whole(QPointF(0, 0), bounds().size());
    contentView_->setFrame(whole);
    if (backgroundView_) backgroundView_->setFrame(whole);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(whole);
}

// slot must be the member itself, not a copy, because its address decides the stacking order. A
// null view just empties the slot.
void UICollectionViewCell::replaceView(QPointer<UIView>& slot, UIView* view)
{
    // Setting the same view again must stop here, or the next line would remove the view that is
    // to be kept.
    if (slot == view) return;
    if (slot) slot->removeFromSuperview();
    slot = view;
    if (view) {
        // Both backgrounds lie behind the content view, the selected one in front.
        if (&slot == &backgroundView_) insertSubview(view, 0);
        else insertSubviewBelow(view, contentView_);
        // Sized at once, so the view fits the cell before the next layout pass.
        view->setFrame(QRectF(QPointF(0, 0), bounds().size()));
    }
    updateBackgrounds();
}

void UICollectionViewCell::updateBackgrounds()
{
    // Without a selected background this is false even for a selected cell, so the plain
    // background stays visible instead of leaving the cell bare.
    const bool showSelected = (selected_ || highlighted_) && selectedBackgroundView_;
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!showSelected);
    if (backgroundView_) backgroundView_->setHidden(showSelected);
}
