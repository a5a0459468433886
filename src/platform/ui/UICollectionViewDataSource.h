#pragma once

#include "foundation/IndexPath.h"

#include <QString>

class UICollectionReusableView;
class UICollectionView;
class UICollectionViewCell;

// What a collection view shows. Every operation has a default: one section,
// no items, no cell, no supplementary views.
//
// Naming as for tables: "collectionView:cellForItemAtIndexPath:" is
// cellForItemAtIndexPath(collectionView, indexPath).
class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource() = default;

    virtual int numberOfSectionsInCollectionView(UICollectionView* collectionView);
    virtual int numberOfItemsInSection(UICollectionView* collectionView, int section);
    // Usually collectionView->dequeueReusableCellWithReuseIdentifier(); a
    // cell without a superview becomes the collection view's; null leaves the
    // item empty (logged).
    virtual UICollectionViewCell* cellForItemAtIndexPath(UICollectionView* collectionView,
                                                         const IndexPath& indexPath);
    // A header or footer (kind UICollectionView::kElementKindSectionHeader or
    // ...Footer) where the layout places one; null shows nothing there.
    virtual UICollectionReusableView* viewForSupplementaryElementOfKind(UICollectionView* collectionView,
                                                                        const QString& kind,
                                                                        const IndexPath& indexPath);
};
