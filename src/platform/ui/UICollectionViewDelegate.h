#pragma once

#include "foundation/IndexPath.h"
#include "ui/UIScrollView.h"

#include <QMarginsF>
#include <QSizeF>

class UICollectionReusableView;
class UICollectionView;
class UICollectionViewCell;
class UICollectionViewLayout;

// What a collection view tells about the user's actions. It is also the
// collection view's scroll-view delegate (derived virtually, so one object
// may adopt the flow-layout delegate as well). By default every item may be
// highlighted, selected and deselected.
class UICollectionViewDelegate : public virtual UIScrollViewDelegate {
public:
    ~UICollectionViewDelegate() override = default;

    virtual bool shouldHighlightItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath);
    virtual void didHighlightItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath);
    virtual void didUnhighlightItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath);
    virtual bool shouldSelectItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath);
    virtual bool shouldDeselectItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath);
    virtual void didSelectItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath);
    virtual void didDeselectItemAtIndexPath(UICollectionView* collectionView, const IndexPath& indexPath);

    // Called after the cell got its frame, before it shows; and when it has left the screen.
    virtual void willDisplayCell(UICollectionView* collectionView, UICollectionViewCell* cell,
                                 const IndexPath& indexPath);
    virtual void didEndDisplayingCell(UICollectionView* collectionView, UICollectionViewCell* cell,
                                      const IndexPath& indexPath);
};

// The per-section and per-item values of a flow layout. The defaults answer
// the flow layout's own properties.
class UICollectionViewDelegateFlowLayout : public virtual UICollectionViewDelegate {
public:
    ~UICollectionViewDelegateFlowLayout() override = default;

    virtual QSizeF sizeForItemAtIndexPath(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                          const IndexPath& indexPath);
    // (left, top, right, bottom)
    virtual QMarginsF insetForSectionAtIndex(UICollectionView* collectionView, UICollectionViewLayout* layout,
                                             int section);
    virtual double minimumLineSpacingForSectionAtIndex(UICollectionView* collectionView,
                                                       UICollectionViewLayout* layout, int section);
    virtual double minimumInteritemSpacingForSectionAtIndex(UICollectionView* collectionView,
                                                            UICollectionViewLayout* layout, int section);
    virtual QSizeF referenceSizeForHeaderInSection(UICollectionView* collectionView,
                                                   UICollectionViewLayout* layout, int section);
    virtual QSizeF referenceSizeForFooterInSection(UICollectionView* collectionView,
                                                   UICollectionViewLayout* layout, int section);
};
