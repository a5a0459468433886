/*
 * Builds a collection view of screen size that has the controller as data source and delegate, and
 * drops the selection when the screen appears again. The layout given to the constructor goes into
 * the view in loadView(); from then on the view is asked for its layout.
 */
#include "ui/UICollectionViewController.h"

#include "ui/Style.h"

UICollectionViewController::UICollectionViewController(UICollectionViewLayout* layout, QObject* parent)
    : UIViewController(parent), layout_(layout)
{
}

UICollectionViewController::~UICollectionViewController() = default;

UICollectionView* UICollectionViewController::collectionView()
{
    return qobject_cast<UICollectionView*>(view());
}

UICollectionViewLayout* UICollectionViewController::collectionViewLayout()
{
    UICollectionView* view = collectionView();
    // layout_ answers only when the view is not a UICollectionView, as when a subclass loads
    // another kind of view.
    return view ? view->collectionViewLayout() : layout_.data();
}

bool UICollectionViewController::clearsSelectionOnViewWillAppear() const
{
    return clearsSelection_;
}

void UICollectionViewController::setClearsSelectionOnViewWillAppear(bool clears)
{
    clearsSelection_ = clears;
}

void UICollectionViewController::loadView()
{
    auto* view = new UICollectionView(QRectF(0, 0, Style::kScreenWidth, Style::kScreenHeight), layout_);
    view->setAutoresizingMask(UIView::FlexibleWidth | UIView::FlexibleHeight);
    view->setDataSource(this);
    view->setDelegate(this);
    setView(view);
}

void UICollectionViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    UICollectionView* view = collectionView();
    // appeared_ is set after this test, so the first appearance skips the loop.
    if (appeared_ && clearsSelection_ && view) {
        // A list of its own, so deselecting does not change what the loop walks over.
        const QList<IndexPath> selected = view->indexPathsForSelectedItems();
        for (const IndexPath& indexPath : selected) view->deselectItemAtIndexPath(indexPath, animated);
    }
    appeared_ = true;
}
