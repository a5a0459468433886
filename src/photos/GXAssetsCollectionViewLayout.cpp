/*
 * Builds a flow layout with fixed minimum gaps; layout() returns a new instance without a parent.
 */
#include "photos/GXAssetsCollectionViewLayout.h"

GXAssetsCollectionViewLayout::GXAssetsCollectionViewLayout(QObject* parent) : UICollectionViewFlowLayout(parent)
{
    setMinimumLineSpacing(2);
    setMinimumInteritemSpacing(2);
}

GXAssetsCollectionViewLayout* GXAssetsCollectionViewLayout::layout()
{
    return new GXAssetsCollectionViewLayout;
}
