/*
 * Puts the guide on screen, scrolls, taps and drags it, and checks its pages, dots, picture names
 * and the ways it ends. Tests that need the screen go through showGuide, whose type decides how
 * the guide is shown: as the window's root, where leaving posts "loginOrLogout", or presented over
 * another screen, where leaving dismisses it. Positions are given in page widths, so the same
 * helper reaches resting pages and points between two pages. A spy counts the posts, and guarded
 * pointers tell whether the guide still exists. The closing tests render the screen and measure or
 * save the picture.
 */
#include "../platform/ui/UiFixture.h"
#include "NotificationSpy.h"
#include "foundation/DebugLog.h"
#include "shell/UIButtonEnlargeEdge.h"
#include "shell/ZQNewFeatureViewController.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UIPageControl.h"
#include "ui/UIScrollView.h"

#include <QPointer>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kWidth = 320;
constexpr double kHeight = 568;

class GuidePages : public UiTest {
protected:
    // Type 0 is the window's root, as at start-up; any other type is
    // presented over a screen, as the settings do.
    ZQNewFeatureViewController* showGuide(qint64 type)
    {
        guide_ = new ZQNewFeatureViewController;
        // The type is given before the guide goes on screen, so that what depends on it, such as
        // the back button, is built from the final value.
        guide_->setNewFeatureType(type);
        if (type == 0) {
            show(guide_);
        } else {
            settings_ = new UIViewController;
            show(settings_);
            settings_->presentViewController(guide_, false);
            pump(0);
        }
        return guide_;
    }
    // Scrolls as a swipe does, to `pages` page widths.
    void scrollTo(double pages) { guide_->scrollView()->setContentOffset(QPointF(pages * kWidth, 0)); }
    // Asking turns the event loop: pending events run first, then deferred deletions, and only
    // after both does a null pointer mean that the guide was released.
    bool gone()
    {
        pump(0);
        flushDeletes();
        return guide_.isNull();
    }
    // A tap at the middle of the screen, on whichever page is shown.
    void tapMiddle() { driver_.tapAt(QPointF(kWidth / 2, kHeight / 2)); }

    QPointer<ZQNewFeatureViewController> guide_;
    QPointer<UIViewController> settings_;
    // Being a fixture member, the spy listens before any guide is built and starts from zero in
    // each test.
    NotificationSpy loginOrLogout_{QStringLiteral("loginOrLogout")};
};

TEST_F(GuidePages, FivePagesOfWhichFourHavePictures)
{
    showGuide(0);
    UIScrollView* scroll = guide_->scrollView();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->frame(), QRectF(0, 0, kWidth, kHeight));
    // Five pages of 320 make 1600 points of width; a height of 0 leaves nothing to scroll
    // vertically.
    EXPECT_EQ(scroll->contentSize(), QSizeF(5 * kWidth, 0));
    EXPECT_TRUE(scroll->isPagingEnabled());
    EXPECT_FALSE(scroll->bounces());
    EXPECT_FALSE(scroll->showsHorizontalScrollIndicator());
    EXPECT_EQ(scroll->backgroundColor(), Style::whiteColor());

    const QList<UIImageView*> pages = guide_->pageViews();
    ASSERT_EQ(pages.size(), 5);
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pages.at(i)->superview(), scroll);
        EXPECT_EQ(pages.at(i)->frame(), QRectF(i * kWidth, 0, kWidth, kHeight));
        EXPECT_EQ(pages.at(i)->backgroundColor(), QColor(245, 245, 245));
        if (i < 4) {
            // Pages count from 0 and picture names from 1, so page 0 shows guide_01 and page 3
            // shows guide_04.
            EXPECT_EQ(pages.at(i)->image().name(), QStringLiteral("guide_0%1").arg(i + 1));
            EXPECT_FALSE(pages.at(i)->image().isPlaceholder());
        } else {
            EXPECT_TRUE(pages.at(i)->image().isNull());
        }
        EXPECT_EQ(pages.at(i)->isUserInteractionEnabled(), i == 3);
    }
    EXPECT_EQ(guide_->backButton(), nullptr);
}

TEST_F(GuidePages, DotsStayCentredNearTheBottom)
{
    showGuide(0);
    UIPageControl* dots = guide_->pageControl();
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->superview(), guide_->view());
    // The blank fifth page has no dot of its own.
    EXPECT_EQ(dots->numberOfPages(), 4);
    EXPECT_EQ(dots->currentPage(), 0);
    EXPECT_DOUBLE_EQ(dots->frame().center().x(), kWidth / 2);
    EXPECT_DOUBLE_EQ(dots->frame().top(), kHeight - 40);
    EXPECT_EQ(dots->currentPageIndicatorTintColor(), QColor(0x29, 0xd3, 0xaa));
    EXPECT_EQ(dots->pageIndicatorTintColor(), QColor(189, 189, 189));
    scrollTo(2);
    EXPECT_EQ(dots->frame().top(), kHeight - 40);
    EXPECT_EQ(dots->currentPage(), 2);
}

TEST_F(GuidePages, PictureNamesFollowTheDisplayMode)
{
    // Only 640 by 960 selects the guide_9_ names. The same size turned (960 by 640) and its half
    // (320 by 480) are listed below to show that neither counts as a match.
    const QList<QSizeF> smallModes{{640, 960}};
    const QList<QSizeF> otherModes{{640, 1136}, {750, 1334}, {960, 640}, {1242, 2208}, {320, 480}};
    for (int number = 1; number <= 4; ++number) {
        for (const QSizeF& mode : smallModes) {
            const QString name = ZQNewFeatureViewController::guideImageName(number, mode);
            EXPECT_EQ(name, QStringLiteral("guide_9_0%1").arg(number));
            EXPECT_TRUE(UIImage::hasImageNamed(name)) << name.toStdString();
        }
        for (const QSizeF& mode : otherModes)
            EXPECT_EQ(ZQNewFeatureViewController::guideImageName(number, mode), QStringLiteral("guide_0%1").arg(number));
    }
}

TEST_F(GuidePages, CurrentDotFollowsTheNearestPageUntilTheThreshold)
{
    // Pairs of offset in pages and expected dot. Halves round up: 0.49 gives 0, 0.5 gives 1, 2.5
    // gives 3. At 3.5 rounding would give 4, which has no dot, so 3 is expected. The closing step
    // back to 1 shows that the dot also follows backwards.
    const QList<QPair<double, int>> cases{{0, 0},    {0.49, 0}, {0.5, 1}, {1.2, 1}, {2.49, 2},
                                          {2.5, 3},  {3.2, 3},  {3.5, 3}, {1, 1}};
    showGuide(0);
    for (const auto& [index, dot] : cases) {
        SCOPED_TRACE(index);
        scrollTo(index);
        EXPECT_EQ(guide_->pageControl()->currentPage(), dot);
    }
    EXPECT_EQ(loginOrLogout_.count(), 0);
}

TEST_F(GuidePages, PassingThreeAndAHalfPagesStartsOnce)
{
    showGuide(0);
    scrollTo(3.5);
    EXPECT_EQ(loginOrLogout_.count(), 0);
    // The limit itself does not count: 3.5 pages (1120 points) posts nothing, while 3.51 (1123.2
    // points) does.
    scrollTo(3.51);
    EXPECT_EQ(loginOrLogout_.count(), 1);
    EXPECT_TRUE(loginOrLogout_.last().userInfo.isEmpty());
    EXPECT_FALSE(loginOrLogout_.last().object.isValid());
    // The scroll goes on to the blank page: the guide has already ended.
    EXPECT_EQ(guide_->pageControl()->currentPage(), 3);
    // These offsets are past the limit too, so a guide that forgot it had started would post again
    // here.
    scrollTo(3.8);
    scrollTo(4);
    EXPECT_EQ(loginOrLogout_.count(), 1);
}

TEST_F(GuidePages, SwipingFromTheFourthPageStartsBeforeTheBlankPageSettles)
{
    showGuide(0);
    scrollTo(3);
    // The drag covers 280 points, 0.875 of a page, which is enough to carry the offset from 3 past
    // 3.5.
    driver_.drag(QPointF(300, 300), QPointF(20, 300));
    pump(50);
    EXPECT_EQ(loginOrLogout_.count(), 1);
}

TEST_F(GuidePages, TappingTheFourthPictureStartsOnce)
{
    showGuide(0);
    scrollTo(3);
    tapMiddle();
    EXPECT_EQ(loginOrLogout_.count(), 1);
    // Nothing in this test replaces the root on the post, so the guide is still there to receive a
    // second tap.
    tapMiddle();
    pump(400);
    EXPECT_EQ(loginOrLogout_.count(), 1);
}

TEST_F(GuidePages, TappingTheFirstThreePagesDoesNothing)
{
    showGuide(0);
    for (int page = 0; page < 3; ++page) {
        scrollTo(page);
        tapMiddle();
        pump(400);
    }
    EXPECT_EQ(loginOrLogout_.count(), 0);
    EXPECT_FALSE(gone());
}

TEST_F(GuidePages, FromTheSettingsABackButtonShows)
{
    showGuide(1);
    UIButton* back = guide_->backButton();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(ScreenDriver::isShown(back));
    EXPECT_EQ(back->superview(), guide_->view());
    const UIImage normal = UIImage::imageNamed(QStringLiteral("nav_img_1_n"));
    EXPECT_EQ(back->frame(), QRectF(QPointF(15, 32), normal.size()));
    EXPECT_EQ(back->imageForState(UIControl::StateNormal).name(), QStringLiteral("nav_img_1_n"));
    EXPECT_EQ(back->imageForState(UIControl::StateHighlighted).name(), QStringLiteral("nav_img_1_h"));
    // The touch area is in the button's own coordinates and reaches 20 points beyond its bounds on
    // all four sides.
    EXPECT_EQ(UIButtonEnlargeEdge::enlargedRect(back), back->bounds().marginsAdded(QMarginsF(20, 20, 20, 20)));
}

TEST_F(GuidePages, FromTheSettingsEveryWayOutDismissesAndNeverPosts)
{
    // The lambdas read guide_ when they are called, so each acts on the guide just shown by the
    // loop and not on one already dismissed.
    const QList<QPair<QString, std::function<void()>>> ways{
        {QStringLiteral("back button"), [this] { ASSERT_TRUE(driver_.tap(guide_->backButton())); }},
        {QStringLiteral("back button's margin"),
         [this] {
             const QRectF frame = guide_->backButton()->frame();
             // A point 15 beyond the lower right corner misses the button's frame but lies within
             // its 20-point margin.
             driver_.tapAt(QPointF(frame.right() + 15, frame.bottom() + 15));
         }},
        {QStringLiteral("fourth picture"),
         [this] {
             scrollTo(3);
             tapMiddle();
         }},
        {QStringLiteral("swipe"),
         [this] {
             scrollTo(3);
             driver_.drag(QPointF(300, 300), QPointF(20, 300));
         }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name.toStdString());
        showGuide(1);
        // Without this check the null expected after leaving would also pass if the guide had not
        // been presented at all.
        ASSERT_EQ(settings_->presentedViewController(), guide_);
        leave();
        EXPECT_TRUE(gone());
        EXPECT_EQ(settings_->presentedViewController(), nullptr);
    }
    EXPECT_EQ(loginOrLogout_.count(), 0);
}

TEST_F(GuidePages, ReleaseIsLogged)
{
    showGuide(0);
    // Cleared after the guide is built, so the captured lines date from its release.
    DebugLog::clearCaptured();
    window_->setRootViewController(new UIViewController);
    ASSERT_TRUE(gone());
    const QStringList lines = DebugLog::capturedLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.contains(QStringLiteral("[Line ")) && line.endsWith(QStringLiteral("引导页--dealloc"));
    })) << lines.join(u'\n').toStdString();
}

// The contrast of two colours as people see it (1 for equal colours, 21 for
// black on white).
double contrast(const QColor& a, const QColor& b)
{
    // Undoes the sRGB curve per channel, then weighs the channels; the weights add up to 1, so
    // black gives 0 and white gives 1.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger over the smaller makes the argument order irrelevant. White on black gives
    // 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(GuidePages, TheCurrentDotStandsOutOnTheFirstPage)
{
    showGuide(0);
    pump(50);
    const QString path = ScreenDriver::screenshot(QStringLiteral("shell-guide-first-page.png"));
    ASSERT_FALSE(path.isEmpty());
    const QImage picture(path);
    UIPageControl* dots = guide_->pageControl();
    ASSERT_NE(dots, nullptr);
    const QRectF frame = dots->convertRectToView(dots->bounds(), nullptr);
    // The picture is read at two pixels per point, hence the factor 2. The scan below runs along
    // this single row, through the middle of the dots.
    const int row = qRound(frame.center().y() * 2);
    // Eight pixels outside the control, so that the first sample is plain page and can serve as
    // the reference colour.
    const int left = qRound(frame.left() * 2) - 8;
    const int right = qRound(frame.right() * 2) + 8;
    // The page beside the control, left of the dots.
    const QColor page = picture.pixelColor(left, row);
    // The first dot from the left is the current one; its middle pixel.
    int start = -1;
    int end = -1;
    for (int x = left; x <= right; ++x) {
        const QColor c = picture.pixelColor(x, row);
        const int distance = std::abs(c.red() - page.red()) + std::abs(c.green() - page.green())
                             + std::abs(c.blue() - page.blue());
        // The first pixel that differs by more than 12 over the three channels opens the dot, and
        // the next one close to the page colour closes it. Smaller differences count as page.
        if (distance > 12 && start < 0)
            start = x;
        else if (distance <= 12 && start >= 0) {
            end = x;
            break;
        }
    }
    ASSERT_GE(start, 0) << "no dot drawn";
    // A dot that has no closing pixel before the right end leaves end at -1 and fails here.
    ASSERT_GT(end, start);
    // The midpoint keeps clear of the blended pixels at the dot's rim: a run from 100 to 114 is
    // sampled at 107.
    const QColor dot = picture.pixelColor((start + end) / 2, row);
    EXPECT_GE(contrast(dot, page), 3.0) << qPrintable(dot.name()) << " on " << qPrintable(page.name());
}

TEST_F(GuidePages, Screenshot)
{
    showGuide(1);
    scrollTo(1);
    pump(50);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("shell-guide-page.png")).isEmpty());
}

} // namespace
