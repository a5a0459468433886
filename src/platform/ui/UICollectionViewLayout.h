#pragma once

#include "ui/UICollectionViewLayoutAttributes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <optional>

class UICollectionView;

// Where a collection view's cells and supplementary views go. The collection
// view calls prepareLayout() after its data or size changed (or after
// invalidateLayout()), then asks for the content size and for the elements
// in the rectangle it shows. Subclasses compute the geometry.
class UICollectionViewLayout : public QObject {
    Q_OBJECT
public:
    explicit UICollectionViewLayout(QObject* parent = nullptr);
    ~UICollectionViewLayout() override;

    // The collection view using the layout, or null.
    UICollectionView* collectionView() const;

    virtual void prepareLayout();
    virtual QSizeF collectionViewContentSize() const;
    virtual QList<UICollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const QRectF& rect) const;
    virtual std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const;
    virtual std::optional<UICollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const QString& kind, const IndexPath& indexPath) const;
    // True when a change of the bounds to `newBounds` needs a new layout
    // (the default: when the size changes).
    virtual bool shouldInvalidateLayoutForBoundsChange(const QRectF& newBounds) const;

    // Asks for prepareLayout() before the next use.
    void invalidateLayout();
    bool isInvalid() const;

private:
    friend class UICollectionView;
    void attach(UICollectionView* collectionView);
    void didPrepare();

    QPointer<UICollectionView> collectionView_;
    bool invalid_ = true;
};
