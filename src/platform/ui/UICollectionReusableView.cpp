/*
 * Keeps the identifier that ties a view to its reuse queue, and gives both reuse hooks empty
 * bodies so a subclass overrides just the ones it needs.
 */
#include "ui/UICollectionReusableView.h"

UICollectionReusableView::UICollectionReusableView(QWidget* parent) : UIView(parent) {}

UICollectionReusableView::UICollectionReusableView(const QRectF& frame, QWidget* parent) : UIView(frame, parent) {}

UICollectionReusableView::~UICollectionReusableView() = default;

QString UICollectionReusableView::reuseIdentifier() const
{
    return reuseIdentifier_;
}

void UICollectionReusableView::setReuseIdentifier(const QString& identifier)
{
    reuseIdentifier_ = identifier;
}

// Does nothing here, so an override loses nothing by not calling it.
void UICollectionReusableView::prepareForReuse() {}

void UICollectionReusableView::applyLayoutAttributes(const UICollectionViewLayoutAttributes&) {}
