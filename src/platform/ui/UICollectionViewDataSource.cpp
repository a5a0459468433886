/*
 * Gives every data-source operation a body, so an adopter overrides only what it needs. One that
 * raises the item count should also override cellForItemAtIndexPath(), since the null answered
 * here leaves items empty.
 */
#include "ui/UICollectionViewDataSource.h"

int UICollectionViewDataSource::numberOfSectionsInCollectionView(UICollectionView*) { return 1; }
int UICollectionViewDataSource::numberOfItemsInSection(UICollectionView*, int) { return 0; }

UICollectionViewCell* UICollectionViewDataSource::cellForItemAtIndexPath(UICollectionView*, const IndexPath&)
{
    return nullptr;
}

UICollectionReusableView* UICollectionViewDataSource::viewForSupplementaryElementOfKind(UICollectionView*,
                                                                                        const QString&,
                                                                                        const IndexPath&)
{
    return nullptr;
}
