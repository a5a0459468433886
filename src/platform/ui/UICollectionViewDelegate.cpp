/*
 * Holds the default answers of both delegate interfaces. Questions about highlighting and
 * selection are answered yes, and notifications do nothing. The flow-layout defaults read the
 * matching property of the layout passed in, so a delegate that overrides one of them leaves the
 * others to the layout. UICollectionViewFlowLayout::prepareLayout() asks them in place of its own
 * properties when the view's delegate adopts the interface.
 */
#include "ui/UICollectionViewDelegate.h"

#include "ui/UICollectionViewFlowLayout.h"

namespace {

// Null for a null layout or one of another class; the methods below then answer an invalid size,
// empty margins or 0.
const UICollectionViewFlowLayout* flow(UICollectionViewLayout* layout)
{
    return qobject_cast<UICollectionViewFlowLayout*>(layout);
}

} // namespace

bool UICollectionViewDelegate::shouldHighlightItemAtIndexPath(UICollectionView*, const IndexPath&) { return true; }
void UICollectionViewDelegate::didHighlightItemAtIndexPath(UICollectionView*, const IndexPath&) {}
void UICollectionViewDelegate::didUnhighlightItemAtIndexPath(UICollectionView*, const IndexPath&) {}
bool UICollectionViewDelegate::shouldSelectItemAtIndexPath(UICollectionView*, const IndexPath&) { return true; }
bool UICollectionViewDelegate::shouldDeselectItemAtIndexPath(UICollectionView*, const IndexPath&) { return true; }
void UICollectionViewDelegate::didSelectItemAtIndexPath(UICollectionView*, const IndexPath&) {}
void UICollectionViewDelegate::didDeselectItemAtIndexPath(UICollectionView*, const IndexPath&) {}
void UICollectionViewDelegate::willDisplayCell(UICollectionView*, UICollectionViewCell*, const IndexPath&) {}
void UICollectionViewDelegate::didEndDisplayingCell(UICollectionView*, UICollectionViewCell*, const IndexPath&) {}

// Called while prepareLayout() is still computing, so an override must not ask the layout for the
// frames of this section: they are not stored yet.
QSizeF UICollectionViewDelegateFlowLayout::sizeForItemAtIndexPath(UICollectionView*, UICollectionViewLayout* layout,
                                                                  const IndexPath&)
{
    return flow(layout) ? flow(layout)->itemSize() : QSizeF();
}

QMarginsF UICollectionViewDelegateFlowLayout::insetForSectionAtIndex(UICollectionView*, UICollectionViewLayout* layout,
                                                                     int)
{
    // Given as real left, top, right and bottom in either scroll direction; prepareLayout()
    // exchanges the axes itself.
    return flow(layout) ? flow(layout)->sectionInset() : QMarginsF();
}

double UICollectionViewDelegateFlowLayout::minimumLineSpacingForSectionAtIndex(UICollectionView*,
                                                                               UICollectionViewLayout* layout, int)
{
    return flow(layout) ? flow(layout)->minimumLineSpacing() : 0;
}

double UICollectionViewDelegateFlowLayout::minimumInteritemSpacingForSectionAtIndex(UICollectionView*,
                                                                                    UICollectionViewLayout* layout,
                                                                                    int)
{
    // A lower bound: the room left over in a full line is added to its gaps.
    return flow(layout) ? flow(layout)->minimumInteritemSpacing() : 0;
}

QSizeF UICollectionViewDelegateFlowLayout::referenceSizeForHeaderInSection(UICollectionView*,
                                                                           UICollectionViewLayout* layout, int)
{
    // The fallback QSizeF() has height -1, which fails the flow layout's test for a height above
    // 0, so no header is placed.
    return flow(layout) ? flow(layout)->headerReferenceSize() : QSizeF();
}

QSizeF UICollectionViewDelegateFlowLayout::referenceSizeForFooterInSection(UICollectionView*,
                                                                           UICollectionViewLayout* layout, int)
{
    return flow(layout) ? flow(layout)->footerReferenceSize() : QSizeF();
}
