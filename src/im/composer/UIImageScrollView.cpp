/*
 * Pages through pictures on a black background, acting as both data source and delegate of its own
 * base scroll view. The base asks it for the number of pages and for each page, and the work of
 * building them goes to KRVUIScrollCellView. The page control and the current index are kept in
 * step in both directions: a click on the control moves the pager, and a page-change notification
 * updates the control.
 */
#include "im/composer/UIImageScrollView.h"

#include "foundation/NotificationCenter.h"
#include "im/composer/KRVUIScrollCellView.h"
#include "ui/UIImageView.h"
#include "ui/UIPageControl.h"
#include "ui/UITapGestureRecognizer.h"

UIImageScrollView::UIImageScrollView(const QRectF& frame, QWidget* parent) : KRVUIScrollView(frame, parent)
{
    setUp();
}

UIImageScrollView::~UIImageScrollView()
{
    // The pager is its own delegate, so it unhooks itself before the base class is torn down.
    setDelegate(nullptr);
    delete pageControl_;
}

void UIImageScrollView::setUp()
{
    imageKey_ = QStringLiteral("imageKey");
    setClipsToBounds(true);
    setBackgroundColor(Qt::black);
    setDataSource(this);
    setDelegate(this);
    setPagingEnabled(true);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    pageControl_ = new UIPageControl(QRectF(0, frame().height() - 40, frame().width(), 20));
    pageControl_->setUserInteractionEnabled(true);
    pageControl_->addTarget(this, [this](UIControl* sender) { pageControlClicked(sender); }, UIControl::TouchUpInside);
    NotificationCenter::defaultCenter().addObserver(this, QString::fromLatin1(kPageChange),
                                                    [this](const Notification&) { pageChange(); });
    // setItems() just stores its list, so this first load runs while the list is still empty. The
    // key, data source and page control must be set by now because the page callbacks use them.
    reloadData();
    auto* twice = new UITapGestureRecognizer(this, [this](UIGestureRecognizer* r) { doubleClick(r); });
    twice->setNumberOfTapsRequired(2);
    addGestureRecognizer(twice);
    auto* once = new UITapGestureRecognizer(this, [this](UIGestureRecognizer* r) { close(r); });
    // The single tap waits until the double tap has failed. Without this, the first tap of a
    // double tap would already remove the pager.
    once->requireGestureRecognizerToFail(twice);
    addGestureRecognizer(once);
}

int UIImageScrollView::scrollViewItems(KRVUIScrollView*)
{
    return KRVUIScrollCellView::pageCount(items_, pageControl_);
}

UIView* UIImageScrollView::scrollView(KRVUIScrollView*, int index, UIView* reusingView)
{
    return KRVUIScrollCellView::pageForItem(
        reusingView, bounds(), ContentMode::ScaleToFill, items_, index, imageKey_,
        [](KRVUIScrollCellView* page, const UIImage& loaded) {
            UIImageView* view = page->imageView();
            view->setFrame(KRVUIScrollCellView::fittedImageFrame(page->frame().size(), loaded.size()));
            // Pages are reused, so a zoom left over from an earlier picture is reset once the new
            // one is fitted.
            page->setZoomScale(1);
            view->setBorderWidth(2);
            view->setBorderColor(Qt::red);
            page->setBorderWidth(2);
            page->setBorderColor(QColor(255, 165, 0));
            page->setContentMode(ContentMode::ScaleAspectFill);
        });
}

void UIImageScrollView::close(UIGestureRecognizer*)
{
    removeFromSuperview();
}

void UIImageScrollView::doubleClick(UIGestureRecognizer*)
{
    const QList<UIView*> inside = currentItem()->subviews();
    auto* page = inside.isEmpty() ? nullptr : qobject_cast<KRVUIScrollCellView*>(inside.first());
    if (!page)
        return;
    // Any scale other than 1 goes back to 1, including one reached by pinching: 1.7 becomes 1, and
    // 1 becomes the maximum.
    page->setZoomScale(page->zoomScale() != 1 ? 1 : page->maximumZoomScale());
}

void UIImageScrollView::pageControlClicked(UIControl*)
{
    setCurrentIndex(pageControl_->currentPage());
    changeCurrentIndex(currentIndex());
}

void UIImageScrollView::pageChange()
{
    // The notification's content is ignored; the pager's own index is read instead, so a
    // notification caused by another pager leaves the right dot selected.
    pageControl_->setCurrentPage(currentIndex());
}

void UIImageScrollView::savePhoto() {}
