/*
 * Shows a list of pictures as swiped pages and keeps the pager, the page control and the title on
 * the same page. The controller is the pager's data source: it hands out pages made by
 * KRVUIScrollCellView and fits each picture once it has arrived. A swipe comes back through the
 * pager's notification to pageChange, while a press on the page control moves the pager. The host
 * sets the items, the image key and the first index before the view loads.
 */
#include "im/composer/KRVUIImageScrollViewController.h"

#include "foundation/AppConfig.h"
#include "foundation/NotificationCenter.h"
#include "im/composer/KRVUIScrollCellView.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UILongPressGestureRecognizer.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIPageControl.h"
#include "ui/UITapGestureRecognizer.h"

KRVUIImageScrollViewController::KRVUIImageScrollViewController(QObject* parent) : UIViewController(parent)
{
    setUp();
}

KRVUIImageScrollViewController::~KRVUIImageScrollViewController()
{
    // Null when the view never loaded. Otherwise the pager is its own delegate, and clearing that
    // ends its reaction to offset changes.
    if (scrollView_)
        scrollView_->setDelegate(nullptr);
}

void KRVUIImageScrollViewController::setUp()
{
    imageKey_ = QStringLiteral("imageKey");
    prevRateY_ = 0;
}

void KRVUIImageScrollViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    if (navigationController())
        navigationController()->navigationBar()->setTranslucent(false);
    view()->setClipsToBounds(true);
    view()->setBackgroundColor(Qt::white);

    scrollView_ = new KRVUIScrollView(view()->bounds());
    scrollView_->setBackgroundColor(Qt::black);
    scrollView_->setClipsToBounds(true);
    scrollView_->setBounces(false);
    scrollView_->setBouncesZoom(false);
    scrollView_->setDataSource(this);
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(true);
    scrollView_->setShowsVerticalScrollIndicator(true);
    scrollView_->setDelegate(scrollView_);

    const QRectF pager = scrollView_->frame();
    // Has to exist before reloadData below, because counting the items also sets the control's
    // number of pages.
    pageControl_ = new UIPageControl(QRectF(0, pager.height() - 40, pager.width(), 20));
    pageControl_->setUserInteractionEnabled(true);
    pageControl_->addTarget(this, [this](UIControl* sender) { pageControlClicked(sender); }, UIControl::TouchUpInside);

    view()->addSubview(scrollView_);
    initTitle(QStringLiteral("1/%1").arg(items_.size()));
    view()->addSubview(pageControl_);

    NotificationCenter::defaultCenter().addObserver(this, QString::fromLatin1(KRVUIScrollView::kPageChange),
                                                    [this](const Notification&) { pageChange(); });
    scrollView_->reloadData();
    // reloadData leaves the pager on page 0, so a later first page is applied only now. The pager
    // posts nothing for a jump made in code, hence the control and title are set here: index 2 of
    // 5 items reads "3/5".
    if (currentIndex_ > 0) {
        pageControl_->setCurrentPage(currentIndex_);
        scrollView_->changeCurrentIndex(currentIndex_);
        setNavTitle(pageTitle());
    }

    auto* twice = new UITapGestureRecognizer(this, [this](UIGestureRecognizer* r) { doubleClick(r); });
    twice->setNumberOfTapsRequired(2);
    scrollView_->addGestureRecognizer(twice);
    auto* once = new UITapGestureRecognizer(this, [this](UIGestureRecognizer* r) { close(r); });
    // A double tap starts with a single one; without this wait its first tap would already close
    // the screen.
    once->requireGestureRecognizerToFail(twice);
    scrollView_->addGestureRecognizer(once);

    scrollView_->setAlpha(0.5);
    UIView::animate(0.5, [this] { scrollView_->setAlpha(1.0); });
}

QString KRVUIImageScrollViewController::pageTitle() const
{
    return QStringLiteral("%1/%2").arg(currentIndex_ + 1).arg(items_.size());
}

// Installs a label as the title view, unless there is one already and the system version is 7 or
// later. setNavTitle later finds the label through the navigation item, not through titleLabel_.
void KRVUIImageScrollViewController::initTitle(const QString& title)
{
    navigationItem()->setTitle(title);
    if (navigationItem()->titleView() && AppConfig::shared().systemVersion().toDouble() >= 7)
        return;
    titleLabel_ = new UILabel;
    titleLabel_->setText(title);
    titleLabel_->setTextColor(QColor(0, 0, 0, 204));
    titleLabel_->setFont(Style::boldSystemFont(20));
    titleLabel_->setBackgroundColor(Qt::transparent);
    titleLabel_->sizeToFit();
    navigationItem()->setTitleView(titleLabel_);
}

// The label is resized because the text can grow, as from "9/10" to "10/10". A title view that is
// no label is left alone.
void KRVUIImageScrollViewController::setNavTitle(const QString& title)
{
    setTitle(title);
    if (auto* label = qobject_cast<UILabel*>(navigationItem()->titleView())) {
        label->setText(title);
        label->sizeToFit();
    }
}

int KRVUIImageScrollViewController::scrollViewItems(KRVUIScrollView*)
{
    return KRVUIScrollCellView::pageCount(items_, pageControl_);
}

UIView* KRVUIImageScrollViewController::scrollView(KRVUIScrollView*, int index, UIView* reusingView)
{
    // A picture can arrive after this controller is gone; the guarded pointer then drops it.
    QPointer<KRVUIImageScrollViewController> self(this);
    return KRVUIScrollCellView::pageForItem(reusingView, view()->bounds(), UIView::ContentMode::ScaleAspectFit, items_,
                                            index, imageKey_, [self](KRVUIScrollCellView* page, const UIImage& loaded) {
                                                if (self)
                                                    self->imageArrived(page, loaded);
                                            });
}

// Gives the image view the frame fitted to the screen and returns the page to zoom 1, so a reused
// page does not keep its last layout.
void KRVUIImageScrollViewController::imageArrived(KRVUIScrollCellView* page, const UIImage& image)
{
    UIImageView* view = page->imageView();
    view->setFrame(KRVUIScrollCellView::fittedImageFrame(page->frame().size(), image.size()));
    page->setZoomScale(1);
    page->setBouncesZoom(false);
    page->setContentMode(UIView::ContentMode::ScaleAspectFill);
    // A failed load leaves the page black.
    view->setImage(image);
    view->setUserInteractionEnabled(true);
    // Image views are reused with their pages, so the recognizer is added once; a second would
    // report the same press twice.
    if (view->gestureRecognizers().isEmpty())
        view->addGestureRecognizer(new UILongPressGestureRecognizer(this, [this](UIGestureRecognizer* r) { longClick(r); }));
}

KRVUIScrollCellView* KRVUIImageScrollViewController::currentPage() const
{
    if (!scrollView_)
        return nullptr;
    const QList<UIView*> inside = scrollView_->currentItem()->subviews();
    return inside.isEmpty() ? nullptr : qobject_cast<KRVUIScrollCellView*>(inside.first());
}

void KRVUIImageScrollViewController::pageChange()
{
    pageControl_->setCurrentPage(scrollView_->currentIndex());
    currentIndex_ = scrollView_->currentIndex();
    setNavTitle(pageTitle());
}

// changeCurrentIndex posts no page change, so pageChange does not run and the title is updated
// here.
void KRVUIImageScrollViewController::pageControlClicked(UIControl*)
{
    currentIndex_ = pageControl_->currentPage();
    scrollView_->changeCurrentIndex(currentIndex_);
    setNavTitle(pageTitle());
}

void KRVUIImageScrollViewController::doubleClick(UIGestureRecognizer* recognizer)
{
    KRVUIScrollCellView* page = currentPage();
    if (!page)
        return;
    const QPointF at = recognizer->locationInView(page->imageView());
    // Any zoom other than 1, a partial pinch included, goes back to 1 rather than up to the
    // maximum.
    if (page->zoomScale() != 1) {
        page->setZoomScale(1);
        return;
    }
    // From zoom 1 to 5 d is 4, so a tap at (100, 50) asks for the rectangle at (400, 200). The
    // zoom is set before scrolling because that rectangle lies in the enlarged content. A tap left
    // of or above the picture gives negative coordinates, which become 0.
    const double d = page->maximumZoomScale() - page->zoomScale();
    page->setZoomScale(page->maximumZoomScale());
    page->scrollRectToVisible(QRectF(qMax(at.x() * d, 0.0), qMax(at.y() * d, 0.0), 200, 20), false);
}

void KRVUIImageScrollViewController::close(UIGestureRecognizer*)
{
    UIApplication::sharedApplication().setStatusBarHidden(false, false);
    dismissViewController(true);
}

// Does nothing here; a subclass overrides it to answer a long press on a picture.
void KRVUIImageScrollViewController::longClick(UIGestureRecognizer*) {}

void KRVUIImageScrollViewController::backClick()
{
    if (navigationController())
        navigationController()->popViewController(true);
}
