/*
 * Shows a paged guide that ends by a swipe past the last picture, a tap on that picture or, for a
 * non-zero type, the back button. viewDidLoad builds the scroller, its pages and the dots, and
 * scrollViewDidScroll turns the offset into a page position that drives both the dots and the
 * exit. All the ways out meet in startBtnClick, where started_ lets only the first one through.
 * The type has to be set before the view loads, because viewDidLoad reads it to decide on the back
 * button.
 */
#include "shell/ZQNewFeatureViewController.h"

#include "foundation/DebugLog.h"
#include "foundation/NotificationCenter.h"
#include "server/SessionEvents.h"
#include "shell/UIButtonEnlargeEdge.h"
#include "toolkit/look/UIColorExtension.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UIPageControl.h"
#include "ui/UIScreen.h"
#include "ui/UITapGestureRecognizer.h"

namespace {

constexpr double kPageGrey = 245;
constexpr double kDotGrey = 189;
constexpr double kDotsAboveBottom = 40;
constexpr double kBackButtonX = 15;
constexpr double kBackButtonY = 32;
constexpr float kBackButtonTouchMargin = 20;
// Counted from zero, so this is the fourth and last picture; the blank page after it takes no tap.
constexpr int kTappablePage = 3;
const QSizeF kSmallMode(640, 960);

} // namespace

ZQNewFeatureViewController::ZQNewFeatureViewController(QObject* parent) : UIViewController(parent) {}

ZQNewFeatureViewController::~ZQNewFeatureViewController()
{
    ZQLog(QStringLiteral("引导页--dealloc"));
}

QString ZQNewFeatureViewController::guideImageName(int number, const QSizeF& modeSize)
{
    // A 640 x 960 mode turns number 2 into "guide_9_02"; any other size gives "guide_02".
    return (modeSize == kSmallMode ? QStringLiteral("guide_9_0%1") : QStringLiteral("guide_0%1")).arg(number);
}

UIPageControl* ZQNewFeatureViewController::pageControl() const { return pageControl_.data(); }

UIScrollView* ZQNewFeatureViewController::scrollView() const { return scrollView_.data(); }

UIButton* ZQNewFeatureViewController::backButton() const { return backButton_.data(); }

QList<UIImageView*> ZQNewFeatureViewController::pageViews() const
{
    QList<UIImageView*> views;
    // The entries are weak pointers, so a page view that has been destroyed reads as null and is
    // left out of the result.
    for (const QPointer<UIImageView>& page : pageViews_) {
        if (page)
            views.append(page.data());
    }
    return views;
}

void ZQNewFeatureViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();

    auto* scroll = new UIScrollView(view()->bounds());
    scroll->setDelegate(this);
    scroll->setBackgroundColor(Style::whiteColor());
    view()->addSubview(scroll);
    scrollView_ = scroll;
    const double width = scroll->frame().width();
    const double height = scroll->frame().height();
    // The width includes the blank fifth page, which gives the last picture something to be swiped
    // towards. A content height of 0 leaves nothing to scroll vertically.
    scroll->setContentSize(QSizeF(kPageCount * width, 0));
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setBounces(false);
    scroll->setPagingEnabled(true);

    const QColor pageBackground = UIColorExtension::colorWith255Red(kPageGrey, kPageGrey, kPageGrey, 1);
    const QSizeF mode = UIScreen::mainScreen().currentModeSize();
    for (int i = 0; i < kPageCount; ++i) {
        auto* page = new UIImageView(QRectF(width * i, 0, width, height));
        page->setBackgroundColor(pageBackground);
        // Index 4 gets no picture and shows just the grey background.
        if (i < kPictureCount)
            page->setImage(UIImage::imageNamed(guideImageName(i + 1, mode)));
        scroll->addSubview(page);
        pageViews_.append(page);
        if (i == kTappablePage)
            setupImageView(page);
    }

    auto* dots = new UIPageControl;
    dots->setNumberOfPages(kPictureCount);
    dots->sizeToFit();
    const QRectF scrollFrame = scroll->frame();
    const QSizeF dotsSize = dots->frame().size();
    dots->setFrame(QRectF((scrollFrame.width() - dotsSize.width()) / 2, scrollFrame.bottom() - kDotsAboveBottom,
                          dotsSize.width(), dotsSize.height()));
    dots->setCurrentPageIndicatorTintColor(
        UIColorExtension::colorWithHexString(QStringLiteral("29d3aa")).value_or(Style::themeColor()));
    dots->setPageIndicatorTintColor(UIColorExtension::colorWith255Red(kDotGrey, kDotGrey, kDotGrey, 1));
    // The dots are added to the screen's view and not to the scroller, so they stay still while
    // the pages move under them.
    view()->addSubview(dots);
    pageControl_ = dots;

    if (newFeatureType_ != 0)
        addBackButton();
}

void ZQNewFeatureViewController::addBackButton()
{
    auto* back = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    const UIImage normal = UIImage::imageNamed(QStringLiteral("nav_img_1_n"));
    back->setImage(normal, UIControl::StateNormal);
    back->setImage(UIImage::imageNamed(QStringLiteral("nav_img_1_h")), UIControl::StateHighlighted);
    back->setFrame(QRectF(QPointF(kBackButtonX, kBackButtonY), normal.size()));
    UIButtonEnlargeEdge::setEnlargeEdge(back, kBackButtonTouchMargin);
    back->addTarget(this, [this] { startBtnClick(); }, UIControl::TouchUpInside);
    view()->addSubview(back);
    backButton_ = back;
}

void ZQNewFeatureViewController::setupImageView(UIImageView* imageView)
{
    if (!imageView)
        return;
    // UIKit image views ignore touches by default, and the tap recogniser needs them.
    imageView->setUserInteractionEnabled(true);
    imageView->addGestureRecognizer(new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { startBtnClick(); }));
}

void ZQNewFeatureViewController::scrollViewDidScroll(UIScrollView* scrollView)
{
    // The width is a divisor below, so a view without a size is turned away here.
    const double width = view()->frame().width();
    if (!scrollView || width <= 0)
        return;
    // The position is in pages and may be fractional. At a width of 375, an offset of 1350 gives
    // 3.6, which is past 3.5 and ends the guide, while 1300 gives 3.47 and stays on the last dot.
    // Adding 0.5 before the cast rounds to the nearest page: 1.4 gives dot 1 and 1.6 gives dot 2.
    const double index = scrollView->contentOffset().x() / width;
    if (index > kLeaveIndex) {
        startBtnClick();
        return;
    }
    if (pageControl_)
        pageControl_->setCurrentPage(static_cast<int>(index + 0.5));
}

void ZQNewFeatureViewController::startBtnClick()
{
    // A swipe past the threshold keeps reporting scrolls: the guide ends once.
    if (started_)
        return;
    // Set before the exit runs, so a scroll reported during it already stops at the check above.
    started_ = true;
    // Type 0 only posts the event and does not dismiss the guide itself.
    if (newFeatureType_ == 0)
        Events::post(Events::SignedInOrOut{});
    else
        dismissViewController(true);
}
