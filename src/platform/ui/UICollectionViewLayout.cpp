/*
 * Gives the base layout, which places nothing itself, and keeps the flag that says whether the
 * geometry is stale. The flag starts set, invalidateLayout() and attach() set it again, and
 * didPrepare() clears it.
 */
#include "ui/UICollectionViewLayout.h"

#include "ui/UICollectionView.h"

UICollectionViewLayout::UICollectionViewLayout(QObject* parent) : QObject(parent) {}

UICollectionViewLayout::~UICollectionViewLayout() = default;

UICollectionView* UICollectionViewLayout::collectionView() const
{
    return collectionView_;
}

void UICollectionViewLayout::prepareLayout() {}

QSizeF UICollectionViewLayout::collectionViewContentSize() const
{
    return {};
}

QList<UICollectionViewLayoutAttributes> UICollectionViewLayout::layoutAttributesForElementsInRect(const QRectF&) const
{
    return {};
}

std::optional<UICollectionViewLayoutAttributes> UICollectionViewLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath&) const
{
    return std::nullopt;
}

std::optional<UICollectionViewLayoutAttributes> UICollectionViewLayout::layoutAttributesForSupplementaryViewOfKind(
    const QString&, const IndexPath&) const
{
    return std::nullopt;
}

bool UICollectionViewLayout::shouldInvalidateLayoutForBoundsChange(const QRectF& newBounds) const
{
    // Only the size counts, so a change that merely moves the origin keeps the layout. Without a
    // collection view there is no size to compare, and the answer is true.
    return !collectionView_ || collectionView_->bounds().size() != newBounds.size();
}

void UICollectionViewLayout::invalidateLayout()
{
    invalid_ = true;
    if (collectionView_) collectionView_->setNeedsLayout();
}

bool UICollectionViewLayout::isInvalid() const
{
    return invalid_;
}

void UICollectionViewLayout::attach(UICollectionView* collectionView)
{
    collectionView_ = collectionView;
    // Geometry computed for an earlier collection view must not be used for this one.
    invalid_ = true;
}

void UICollectionViewLayout::didPrepare()
{
    invalid_ = false;
}
