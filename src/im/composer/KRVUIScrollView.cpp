/*
 * Pages sideways through any number of items with only three containers. A scroll that reaches
 * another page updates currentIndex_, posts the change and requests a layout; the layout calls
 * loadViews, which refills the containers from the data source and moves them to their pages.
 * prevIndex_ tells loadViews whether the page shown is already loaded. Container and content sizes
 * are taken from the frame in reloadData, so it has to run again after a resize.
 */
#include "im/composer/KRVUIScrollView.h"

#include "foundation/NotificationCenter.h"

#include <cmath>

KRVUIScrollView::KRVUIScrollView(const QRectF& frame, QWidget* parent) : UIScrollView(frame, parent)
{
    initItems();
}

KRVUIScrollView::~KRVUIScrollView()
{
    // Offsets change while the view is torn down.
    if (delegate() == this)
        setDelegate(nullptr);
}

void KRVUIScrollView::initItems()
{
    const double w = frame().width();
    const double h = frame().height();
    currentIndex_ = 0;
    for (UIView* old : {prevItem_, nextItem_, currentItem_}) {
        if (old)
            delete old;
    }
    prevItem_ = new UIView(QRectF(-w, 0, w, h));
    nextItem_ = new UIView(QRectF(w, 0, w, h));
    currentItem_ = new UIView(QRectF(0, 0, w, h));
    addSubview(prevItem_);
    addSubview(nextItem_);
    addSubview(currentItem_);
    // Neither a page nor the -1 of an empty pager, so the next loadViews is sure to load.
    prevIndex_ = -2;
}

void KRVUIScrollView::reloadData()
{
    const QList<UIView*> views = subviews();
    for (UIView* view : views) {
        // The containers are left to initItems, which deletes and rebuilds them.
        if (view == prevItem_ || view == nextItem_ || view == currentItem_)
            continue;
        delete view;
    }
    initItems();
    itemCount_ = scrollViewItems(this);
    currentIndex_ = itemCount_ < 1 ? -1 : 0;
    setContentSize(QSizeF(frame().width() * qMax(0, itemCount_), frame().height()));
    changeCurrentIndex(currentIndex_);
    // Without items changeCurrentIndex returns early, so this call is what gets the empty pager
    // laid out.
    setNeedsLayout();
}

void KRVUIScrollView::changeCurrentIndex(int index)
{
    if (index < 0 || index >= itemCount_) {
        currentIndex_ = -1;
        return;
    }
    // Set before scrolling, so scrollViewDidScroll finds the index unchanged and posts nothing.
    currentIndex_ = index;
    const double w = frame().width();
    scrollRectToVisible(QRectF(index * w, 0, w, frame().height()), false);
    setNeedsLayout();
}

int KRVUIScrollView::scrollViewItems(KRVUIScrollView* scrollView)
{
    KRVUIScrollViewDataSource* source = dataSource_.get();
    // A pager that is its own source without overriding this would call itself endlessly, so it
    // counts as having no source.
    return source && source != this ? source->scrollViewItems(scrollView) : 0;
}

UIView* KRVUIScrollView::scrollView(KRVUIScrollView* scrollView, int index, UIView* reusingView)
{
    KRVUIScrollViewDataSource* source = dataSource_.get();
    return source && source != this ? source->scrollView(scrollView, index, reusingView) : reusingView;
}

void KRVUIScrollView::scrollViewDidScroll(UIScrollView*)
{
    const double w = frame().width();
    if (w <= 0)
        return;
    // Only whole pages count: at width 320 the offsets 500 and 639 are page 1, and 640 is page 2.
    const int index = int(std::abs(contentOffset().x()) / w);
    if (index == currentIndex_)
        return;
    prevIndex_ = currentIndex_;
    currentIndex_ = index;
    setNeedsLayout();
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kPageChange), index);
}

void KRVUIScrollView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    loadViews();
}

void KRVUIScrollView::loadViews()
{
    if (currentIndex_ == prevIndex_)
        return;
    // From here on this is the index last loaded, so further layouts of the same page do not ask
    // the source again.
    prevIndex_ = currentIndex_;
    prevItem_->setHidden(true);
    nextItem_->setHidden(true);
    if (currentIndex_ > 0) {
        loadItemAtIndex(currentIndex_ - 1, prevItem_);
        prevItem_->setHidden(false);
    }
    loadItemAtIndex(currentIndex_, currentItem_);
    if (currentIndex_ + 1 < itemCount_) {
        loadItemAtIndex(currentIndex_ + 1, nextItem_);
        nextItem_->setHidden(false);
    }
}

void KRVUIScrollView::loadItemAtIndex(int index, UIView* containerView)
{
    const QList<UIView*> inside = containerView->subviews();
    UIView* reusable = inside.isEmpty() ? nullptr : inside.last();
    UIView* view = scrollView(this, index, reusable);
    // A reused view is already in the container; only a new one is added.
    if (view && view != reusable)
        containerView->addSubview(view);
    const QSizeF size = containerView->frame().size();
    // Moves the container to its page: index 3 at width 320 lies at x 960.
    containerView->setFrame(QRectF(index * size.width(), 0, size.width(), size.height()));
}
