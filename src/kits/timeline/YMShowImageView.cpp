/*
 * Shows a list of pictures full size, one to a page, in a strip that scrolls sideways. Each page
 * is itself a scroll view that zooms its picture, and the viewer is the delegate of the strip and
 * the pages alike. Pages and pictures are found again by tag, with page_ naming the current one. A
 * double tap switches the zoom, while a single tap closes the viewer through the block given to
 * show() or setRemoveImg().
 */
#include "kits/timeline/YMShowImageView.h"

#include "toolkit/views/UIImageViewLoading.h"
#include "ui/ImageDownloader.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIImageView.h"
#include "ui/UIPageControl.h"
#include "ui/UITapGestureRecognizer.h"

namespace {

constexpr double kFadeInSeconds = 0.4;
constexpr double kMaximumZoom = 4;
constexpr double kMinimumZoom = 1;

// The single and the double tap share every touch; the single tap only acts
// once the double tap has failed (see the viewer's constructor).
class SharedTaps final : public UIGestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldRecognizeSimultaneously(UIGestureRecognizer*, UIGestureRecognizer*) override
    {
        return true;
    }
};

SharedTaps& sharedTaps()
{
    // Holds no state, so one instance serves all viewers, and being static it outlives their
    // recognizers.
    static SharedTaps taps;
    return taps;
}

// Accepts a record or a plain map. A null record falls through to the map branch, and an element
// without the path yields an empty string.
QString imagePath(const QVariant& element)
{
    if (const auto record = element.value<RecordPtr>())
        return record->property("ImgPath").toString();
    return element.toMap().value(QStringLiteral("ImgPath")).toString();
}

} // namespace

YMShowImageView::YMShowImageView(const QRectF& frame, int click, const ListPtr& pictures, QWidget* parent)
    : UIView(frame, parent), selfFrame_(frame)
{
    // Starts invisible for show() to fade in. The status bar is hidden from here on, and
    // disappear() brings it back.
    setAlpha(0);
    UIApplication::sharedApplication().setStatusBarHidden(true);
    configScrollViewWith(click, pictures);

    // The single tap comes first in the list, so on the second tap of a
    // double tap it is noted before the double tap clears it.
    auto* single = new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { singleTapPending_ = true; });
    auto* twice = new UITapGestureRecognizer(this, [this](UIGestureRecognizer* r) {
        singleTapPending_ = false;
        changeBig(r);
    });
    twice->setNumberOfTapsRequired(2);
    single->setDelegate(&sharedTaps());
    twice->setDelegate(&sharedTaps());
    // A lone tap sets singleTapPending_ and closes the viewer once the double tap fails. A
    // completed double tap clears the flag and zooms instead.
    connect(twice, &UIGestureRecognizer::stateChanged, this, [this](UIGestureRecognizer::State state) {
        if (state == UIGestureRecognizer::State::Failed)
            doubleTapFailed();
    });
    doubleTap_ = twice;
    addGestureRecognizer(single);
    addGestureRecognizer(twice);
}

YMShowImageView::~YMShowImageView() = default;

void YMShowImageView::configScrollViewWith(int click, const ListPtr& pictures)
{
    const double w = selfFrame_.width();
    const double h = selfFrame_.height();
    const int n = pictures ? int(pictures->size()) : 0;

    auto* strip = new UIScrollView(selfFrame_);
    strip->setBackgroundColor(Style::whiteColor());
    strip->setPagingEnabled(true);
    strip->setDelegate(this);
    // Zero height leaves the strip nothing to scroll vertically.
    strip->setContentSize(QSizeF(w * n, 0));
    addSubview(strip);
    scrollView_ = strip;

    auto* dots = new UIPageControl(QRectF(0, h - 50, w, 20));
    dots->setBackgroundColor(Style::clearColor());
    dots->setNumberOfPages(n);
    addSubview(dots);
    pageControl_ = dots;

    for (int i = 0; i < n; ++i) {
        auto* page = new UIScrollView(QRectF(w * i, 0, w, h));
        page->setBackgroundColor(Style::blackColor());
        page->setContentSize(QSizeF(w, h));
        page->setDelegate(this);
        page->setMaximumZoomScale(kMaximumZoom);
        page->setMinimumZoomScale(kMinimumZoom);
        auto* image = new UIImageView(QRectF(0, 0, w, h));
        image->setContentMode(UIView::ContentMode::ScaleAspectFit);
        UIImageViewLoading::loadImageWithURL(image, ImageDownloader::urlFromString(imagePath(pictures->at(i))));
        page->addSubview(image);
        strip->addSubview(page);
        // Tags tie a page to its picture: changeBig() finds the page by its tag, and
        // viewForZoomingInScrollView() derives the picture's tag from it.
        page->setTag(kPageTagBase + i);
        image->setTag(kImageTagBase + i);
    }

    // A click value outside the list starts on the nearest picture.
    const int first = n > 0 ? qBound(0, click - kFirstClickValue, n - 1) : 0;
    strip->setContentOffset(QPointF(w * first, 0), true);
    page_ = first;
    dots->setCurrentPage(page_);
}

// Replaces a block set earlier with setRemoveImg(). With a null view the viewer is not added
// anywhere, but the block is still stored and the fade still runs.
void YMShowImageView::show(UIView* view, Block didFinish)
{
    if (view)
        view->addSubview(this);
    removeImg_ = std::move(didFinish);
    UIView::animate(kFadeInSeconds, [this] { setAlpha(1); });
}

// Does not take the viewer out of its superview; that is left to the block. The block runs last,
// so it may do so without later code here touching the viewer.
void YMShowImageView::disappear()
{
    UIApplication::sharedApplication().setStatusBarHidden(false);
    if (removeImg_)
        removeImg_();
}

void YMShowImageView::doubleTapFailed()
{
    // The double tap can fail with no tap noted, and the viewer must then stay open.
    if (!singleTapPending_)
        return;
    singleTapPending_ = false;
    disappear();
}

void YMShowImageView::changeBig(UIGestureRecognizer* recognizer)
{
    // Finds nothing when the list was empty, so a double tap then has no effect.
    auto* page = qobject_cast<UIScrollView*>(viewWithTag(page_ + kPageTagBase));
    if (!page)
        return;
    const QPointF centre = recognizer ? recognizer->locationInView(this) : bounds().center();
    const QRectF rect = zoomRectForScale(kDoubleTapScale, centre, page);
    page->zoomToRect(doubleClick_ ? rect : page->frame(), true);
    doubleClick_ = !doubleClick_;
}

// Gives the part of the page that fills it at `scale`, centred on the point. For a 375 x 667 page,
// scale 2 and centre (100, 200) it is 187.5 x 333.5 at (6.25, 33.25). A null view or a scale of
// zero or less gives an empty rectangle.
QRectF YMShowImageView::zoomRectForScale(double scale, const QPointF& center, UIScrollView* scrollView) const
{
    if (!scrollView || scale <= 0)
        return {};
    const double width = scrollView->frame().width() / scale;
    const double height = scrollView->frame().height() / scale;
    return QRectF(center.x() - width / 2, center.y() - height / 2, width, height);
}

UIView* YMShowImageView::viewForZoomingInScrollView(UIScrollView* scrollView)
{
    // A page (100 + i) zooms its image view (1000 + i); the strip (tag 0)
    // finds nothing and does not zoom.
    if (!scrollView || scrollView->tag() < kPageTagBase)
        return nullptr;
    return scrollView->viewWithTag(scrollView->tag() + kImageTagBase - kPageTagBase);
}

void YMShowImageView::scrollViewDidEndDecelerating(UIScrollView*)
{
    if (!scrollView_ || width() <= 0)
        return;
    // Pages report here too, for example after a pan in a zoomed picture, so the position is read
    // from the strip and not from the argument. An offset of 750 at width 375 is page 2.
    page_ = int(scrollView_->contentOffset().x() / frame().width());
    if (pageControl_)
        pageControl_->setCurrentPage(page_);
    // Puts the pages on both sides back to scale 1, so a picture left zoomed is whole again on
    // return. At either end of the list one of the tags has no page, and the cast gives null.
    for (const int tag : {page_ + kPageTagBase + 1, page_ + kPageTagBase - 1}) {
        auto* neighbour = qobject_cast<UIScrollView*>(viewWithTag(tag));
        if (neighbour && neighbour != scrollView_ && neighbour->zoomScale() != 1)
            neighbour->setZoomScale(1, false);
    }
}

void YMShowImageView::scrollViewDidZoom(UIScrollView*) {}

YMShowImageView::Block YMShowImageView::removeImg() const { return removeImg_; }
void YMShowImageView::setRemoveImg(Block block) { removeImg_ = std::move(block); }
UIPageControl* YMShowImageView::pageControl() const { return pageControl_; }
// Only changes which control is updated after scrolling; the new one is not added to the viewer.
// Null is allowed and stops the updates.
void YMShowImageView::setPageControl(UIPageControl* pageControl) { pageControl_ = pageControl; }
UIScrollView* YMShowImageView::scrollView() const { return scrollView_; }
int YMShowImageView::page() const { return page_; }
bool YMShowImageView::doubleClick() const { return doubleClick_; }
