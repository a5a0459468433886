/*
 * Puts a UIScrollView of 320 by 400 points through offsets, drags, wheel events, paging, zooming
 * and scroll-to-top, and checks where its content ends up. The base fixture builds the view with a
 * recorder as its delegate, which turns notifications into strings so that their order and number
 * compare as a list. Input comes as touches from driver(), as simulateDrag() on the view or as Qt
 * wheel events. Animations finish inside the call that starts them unless a test switches that
 * off; such a test pumps the event loop until the expected string appears, then switches it back
 * on.
 */
#include "CaseName.h"
#include "UiScreenTest.h"

#include "ui/UIImageView.h"
#include "ui/UIScrollView.h"

#include <QApplication>
#include <QPointer>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace {

// Writes every call into `calls`: "scroll", "beginDrag", "endDrag 1", ...
class ScrollRecorder : public QObject, public UIScrollViewDelegate {
public:
    QStringList calls;
    // The answer to viewForZoomingInScrollView(). While it is null the scroll view has nothing to
    // zoom and its scale stays at 1.
    UIView* zoomView = nullptr;
    bool allowTop = true;
    // Runs after "zoom" is recorded, so a test can lay out the zoomed view as a real delegate
    // would. An empty function is skipped.
    std::function<void(UIScrollView*)> onZoom;

    // Runs inside the scroll notification. It may set the offset itself, which reports another
    // scroll and enters it again before the first call returns.
    std::function<void(UIScrollView*)> onScroll;
    void scrollViewDidScroll(UIScrollView* sv) override
    {
        calls << QStringLiteral("scroll");
        if (onScroll)
            onScroll(sv);
    }
    void scrollViewWillBeginDragging(UIScrollView*) override { calls << QStringLiteral("beginDrag"); }
    void scrollViewWillEndDragging(UIScrollView*, const QPointF&, QPointF*) override
    {
        // Nothing is written through the pointer argument, so the recorder never asks for another
        // place to stop.
        calls << QStringLiteral("willEndDrag");
    }
    void scrollViewDidEndDragging(UIScrollView*, bool decelerate) override
    {
        // The flag is written as a digit: "endDrag 1" when the content moves on by itself after
        // the lift, "endDrag 0" when it stays put.
        calls << QStringLiteral("endDrag %1").arg(int(decelerate));
    }
    void scrollViewWillBeginDecelerating(UIScrollView*) override { calls << QStringLiteral("beginDecelerate"); }
    void scrollViewDidEndDecelerating(UIScrollView*) override { calls << QStringLiteral("endDecelerate"); }
    void scrollViewDidEndScrollingAnimation(UIScrollView*) override { calls << QStringLiteral("endAnimation"); }
    UIView* viewForZoomingInScrollView(UIScrollView*) override { return zoomView; }
    void scrollViewDidZoom(UIScrollView* sv) override
    {
        calls << QStringLiteral("zoom");
        if (onZoom)
            onZoom(sv);
    }
    void scrollViewDidEndZooming(UIScrollView*, UIView*, double scale) override
    {
        // The number has no trailing zeros: a scale of 2.0 gives "endZoom 2", the exact text the
        // zoom tests look for.
        calls << QStringLiteral("endZoom %1").arg(scale);
    }
    bool scrollViewShouldScrollToTop(UIScrollView*) override { return allowTop; }
    void scrollViewDidScrollToTop(UIScrollView*) override { calls << QStringLiteral("didScrollToTop"); }

    // The calls other than "scroll", in order.
    QStringList events() const
    {
        // An animation or a fling reports as many scrolls as it has steps, a number that depends
        // on timing. Without them the rest can be compared as an exact list. The filter works on a
        // copy, so `calls` can still be used to count scrolls.
        QStringList e = calls;
        e.removeAll(QStringLiteral("scroll"));
        return e;
    }
};

class ScrollViewTest : public UiScreenTest {
protected:
    void SetUp() override
    {
        UiScreenTest::SetUp();
        sv_ = new UIScrollView(QRectF(0, 64, 320, 400));
        // With 2000 points of content in a view of 400 the offset runs from 0 to 1600. The content
        // is exactly as wide as the view, so there is no sideways range until a test sets another
        // size.
        sv_->setContentSize(QSizeF(320, 2000));
        sv_->setDelegate(&recorder_);
        rootView()->addSubview(sv_);
    }
    // A view of `size` that the delegate names for zooming, as the content.
    UIImageView* addZoomable(const QSizeF& size, double maximumScale)
    {
        // The view sits at the content's origin and has the content's size at scale 1, so its
        // frame and contentSize() grow together.
        auto* image = new UIImageView(QRectF(QPointF(), size));
        sv_->addSubview(image);
        sv_->setContentSize(size);
        sv_->setMaximumZoomScale(maximumScale);
        recorder_.zoomView = image;
        return image;
    }
    // Drags on the scroll view from `from` by `by` (points of the scroll view's frame).
    void drag(const QPointF& from, const QPointF& by)
    {
        // The frame starts at y 64, so a `from` of (160, 350) presses at (160, 414).
        const QPointF start = sv_->frame().topLeft() + from;
        driver().drag(start, start + by);
    }

    ScrollRecorder recorder_;
    UIScrollView* sv_ = nullptr;
};

// `minimum` and `maximum` are the offsets expected for the fixture's view of 320 by 400. The inset
// is given as left, top, right, bottom.
struct LimitCase {
    const char* name;
    QSizeF content;
    QMarginsF inset;
    QPointF minimum;
    QPointF maximum;
};

class ScrollLimitTest : public ScrollViewTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ScrollLimitTest, OffsetLimitsFollowTheContentSizeAndInsets)
{
    sv_->setContentSize(GetParam().content);
    sv_->setContentInset(GetParam().inset);
    EXPECT_EQ(sv_->minimumContentOffset(), GetParam().minimum);
    EXPECT_EQ(sv_->maximumContentOffset(), GetParam().maximum);
}

// The minimum is the negated left and top inset. The maximum is content plus far inset minus view,
// but not below the minimum. WithBars: 1000 + 49 - 400 = 649. Shorter: 100 + 49 - 400 = -251,
// raised to -64. Wider: 960 + 10 - 320 = 650.
INSTANTIATE_TEST_SUITE_P(
    Limits, ScrollLimitTest,
    ::testing::Values(LimitCase{"Taller", QSizeF(320, 1000), QMarginsF(), QPointF(0, 0), QPointF(0, 600)},
                      LimitCase{"WithBars", QSizeF(320, 1000), QMarginsF(0, 64, 0, 49), QPointF(0, -64),
                                QPointF(0, 649)},
                      LimitCase{"Shorter", QSizeF(320, 100), QMarginsF(0, 64, 0, 49), QPointF(0, -64),
                                QPointF(0, -64)},
                      LimitCase{"Wider", QSizeF(960, 400), QMarginsF(10, 0, 10, 0), QPointF(-10, 0),
                                QPointF(650, 0)}),
    CaseName());

TEST_F(ScrollViewTest, TheOffsetMovesTheSubviews)
{
    auto* child = new UIView(QRectF(0, 500, 320, 50));
    sv_->addSubview(child);
    sv_->setContentOffset(QPointF(0, 450));
    // The offset is the origin of the bounds. The child keeps its frame, and only its widget
    // geometry moves: 500 - 450 = 50.
    EXPECT_EQ(sv_->bounds().topLeft(), QPointF(0, 450));
    EXPECT_EQ(child->frame().top(), 500);                 // content coordinates stay
    EXPECT_EQ(child->geometry().top(), 50);               // what shows moved up
    EXPECT_EQ(recorder_.calls, QStringList{"scroll"});
}

TEST_F(ScrollViewTest, AnAnimatedOffsetChangeReportsTheEndOfTheAnimation)
{
    sv_->setContentOffset(QPointF(0, 300), true);          // at once while the driver runs
    EXPECT_EQ(sv_->contentOffset(), QPointF(0, 300));
    EXPECT_EQ(recorder_.events(), QStringList{"endAnimation"});

    // From here an animated change needs the event loop, so the offset read right after the call
    // is still the old 300.
    UIView::setAnimationsFinishImmediately(false);
    recorder_.calls.clear();
    sv_->setContentOffset(QPointF(0, 600), true);
    EXPECT_EQ(sv_->contentOffset(), QPointF(0, 300));
    ASSERT_TRUE(ScreenDriver::pumpUntil([&] { return recorder_.events().contains(QStringLiteral("endAnimation")); }));
    EXPECT_EQ(sv_->contentOffset(), QPointF(0, 600));
    // More than one scroll shows that the offset passed through values in between instead of
    // jumping to 600.
    EXPECT_GT(recorder_.calls.count(QStringLiteral("scroll")), 1);
    EXPECT_EQ(recorder_.events(), QStringList{"endAnimation"});
    // The switch belongs to the UIView class, not to one view, so it has to be put back for
    // whatever runs next.
    UIView::setAnimationsFinishImmediately(true);
}

TEST_F(ScrollViewTest, AnimatedScrollsThatReplaceEachOtherLeaveNothingBehind)
{
    UIView::setAnimationsFinishImmediately(false);
    // Animations are counted as direct children of the scroll view. One that was stopped but still
    // waited for a deferred delete would be counted too.
    const auto animations = [this] {
        return sv_->findChildren<QVariantAnimation*>(Qt::FindDirectChildrenOnly).size();
    };
    // Code that scrolls again and again before the event loop runs: each
    // scroll stops the one before it, and a stopped one is gone at once.
    for (int i = 1; i <= 12; ++i)
        sv_->setContentOffset(QPointF(0, 50 * i), true);
    EXPECT_EQ(animations(), 1);
    // An offset set without animation also stops the running one. Otherwise its next step would
    // carry the content away from 40.
    sv_->setContentOffset(QPointF(0, 40));
    EXPECT_EQ(animations(), 0);
    EXPECT_EQ(sv_->contentOffset(), QPointF(0, 40));
    // A replaced or stopped animation does not report "endAnimation"; that call is kept for a
    // scroll that arrives.
    EXPECT_EQ(recorder_.events(), QStringList{});

    // Stopped by the delegate while it delivers a value: the scroll stops
    // where the delegate put it and nothing breaks.
    bool stopped = false;
    // The pointer turns null when the animation is deleted, which lets the wait below tell a
    // deleted animation from one that is merely stopped.
    QPointer<QVariantAnimation> running;
    sv_->setContentOffset(QPointF(0, 900), true);
    running = sv_->findChild<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(running);
    recorder_.onScroll = [&](UIScrollView* sv) {
        // The scroll starts at 40, so the margin of half a point skips a first value that has not
        // moved yet. `stopped` is set before the offset because setting the offset calls this
        // function again.
        if (!stopped && sv->contentOffset().y() > 40.5) {
            stopped = true;
            sv->setContentOffset(QPointF(0, 120));
        }
    };
    ASSERT_TRUE(ScreenDriver::pumpUntil([&] { return stopped && !running; }));
    // The function refers to locals of this test, while the recorder belongs to the fixture and
    // outlives them.
    recorder_.onScroll = nullptr;
    EXPECT_EQ(sv_->contentOffset(), QPointF(0, 120));
    EXPECT_EQ(animations(), 0);

    // The last of several scrolls still arrives and reports its end once.
    recorder_.calls.clear();
    sv_->setContentOffset(QPointF(0, 700), true);
    sv_->setContentOffset(QPointF(0, 500), true);
    ASSERT_TRUE(ScreenDriver::pumpUntil([&] { return recorder_.events().contains(QStringLiteral("endAnimation")); }));
    EXPECT_EQ(sv_->contentOffset(), QPointF(0, 500));
    EXPECT_EQ(recorder_.events(), QStringList{"endAnimation"});
    UIView::setAnimationsFinishImmediately(true);
}

TEST_F(ScrollViewTest, DraggingScrollsAndReportsInThePhonesOrder)
{
    // The content follows the finger, so a drag upwards, with a negative y, raises the offset.
    drag(QPointF(160, 350), QPointF(0, -200));
    // A quick flick: it decelerates further after the finger is lifted.
    EXPECT_GT(sv_->contentOffset().y(), 150);
    EXPECT_EQ(recorder_.events(), (QStringList{"beginDrag", "willEndDrag", "endDrag 1", "beginDecelerate",
                                               "endDecelerate"}));
    EXPECT_FALSE(sv_->isDragging());
    EXPECT_FALSE(sv_->isDecelerating());

    // Lifted without speed: it stays where the finger left it.
    recorder_.calls.clear();
    sv_->setContentOffset(QPointF(0, 100));
    recorder_.calls.clear();
    // No velocity is passed, so the offset is just the start minus the movement: 100 - (-50) =
    // 150, with no deceleration to report.
    sv_->simulateDrag(QPointF(0, -50));
    EXPECT_EQ(sv_->contentOffset(), QPointF(0, 150));
    EXPECT_EQ(recorder_.events(), (QStringList{"beginDrag", "willEndDrag", "endDrag 0"}));
}

TEST_F(ScrollViewTest, AFingerThatRestsBeforeLiftingStopsTheList)
{
    // The finger slides 200 points up in eight frames, rests for a while by
    // the touches' own clock, then lifts. The drag starts once the finger
    // went 10 points: the content follows the 175 points after that.
    const struct {
        const char* name;
        int restMs;
        bool flings;
    } cases[] = {
        {"lifted while moving", 0, true},
        {"rested a moment", 40, true},
        {"held still 100 ms", 100, false},
        {"held still half a second", 500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the top again. The recorder is cleared afterwards so that this
        // jump is not among the calls checked.
        sv_->setContentOffset(QPointF());
        recorder_.calls.clear();
        const QPointF start = sv_->frame().topLeft() + QPointF(160, 350);
        driver().press(start);
        for (int i = 1; i <= 8; ++i)
            driver().moveTo(start - QPointF(0, 25.0 * i));
        driver().holdStill(c.restMs);
        // The release is at the place of the last move and adds no movement. Only the time rested
        // differs between the cases.
        driver().release(start - QPointF(0, 200));
        if (c.flings) {
            // The finger itself accounts for 175 points; what goes beyond that comes from the
            // fling.
            EXPECT_GT(sv_->contentOffset().y(), 300);
            EXPECT_TRUE(recorder_.events().contains(QStringLiteral("endDrag 1")));
        } else {
            // The first step of 25 points crosses the threshold and is used up in starting the
            // drag. The seven steps left give 7 * 25 = 175.
            EXPECT_EQ(sv_->contentOffset().y(), 175);
            EXPECT_EQ(recorder_.events(), (QStringList{"beginDrag", "willEndDrag", "endDrag 0"}));
        }
    }
}

TEST_F(ScrollViewTest, PulledPastTheEdgeTheContentBouncesBack)
{
    QList<double> seen;
    recorder_.onZoom = nullptr;
    // The pull and the return both happen inside simulateDrag(), so the overshoot can only be seen
    // by collecting the offsets as they are signalled.
    QObject::connect(sv_, &UIScrollView::contentOffsetChanged, sv_, [&](const QPointF& o) { seen << o.y(); });
    sv_->simulateDrag(QPointF(0, 100));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), -50);                         // half the pull: the rubber band
    EXPECT_EQ(sv_->contentOffset().y(), 0);
    // The way back to the edge counts as deceleration, even though the finger had no speed.
    EXPECT_TRUE(recorder_.events().contains(QStringLiteral("endDrag 1")));

    seen.clear();
    sv_->setBounces(false);
    sv_->simulateDrag(QPointF(0, 100));
    // Without bouncing the pull is held at 0. The offset does not change, so nothing is signalled
    // at all.
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(sv_->contentOffset().y(), 0);
}

TEST_F(ScrollViewTest, ScrollingSwitchedOffIgnoresDragsAndTheWheel)
{
    sv_->setScrollEnabled(false);
    drag(QPointF(160, 350), QPointF(0, -200));
    // An angle delta of -120 is one wheel notch downwards. The pixel delta is empty, as with a
    // plain mouse wheel.
    QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(sv_, &wheel);
    EXPECT_EQ(sv_->contentOffset(), QPointF(0, 0));
    EXPECT_TRUE(recorder_.calls.isEmpty());
}

TEST_F(ScrollViewTest, TheWheelScrollsWithinTheContent)
{
    // Positive notches scroll down. The result tells whether the view accepted the event.
    const auto wheel = [this](int notches) {
        QWheelEvent event(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(sv_, &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(wheel(2));
    // One notch is worth 40 points, so two give 80.
    EXPECT_EQ(sv_->contentOffset().y(), 80);
    // Ten notches back would be 400 points, but the offset stops at 0. The event is still accepted
    // because the content moved.
    EXPECT_TRUE(wheel(-10));
    EXPECT_EQ(sv_->contentOffset().y(), 0);
    EXPECT_FALSE(wheel(-1));                               // at the top: left to an outer view
}

// `drag` and `velocity` are those of the finger, so negative values lead to later pages.
// `expected` is the offset at rest.
struct PageCase {
    const char* name;
    double drag;
    double velocity;
    double expected;
};

class ScrollPagingTest : public ScrollViewTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(ScrollPagingTest, PagingSnapsToWholePages)
{
    sv_->setContentSize(QSizeF(960, 400));
    sv_->setPagingEnabled(true);
    // Starting on the middle of three pages, at 0, 320 and 640, leaves room to turn both ways.
    sv_->setContentOffset(QPointF(320, 0));
    sv_->simulateDrag(QPointF(GetParam().drag, 0), QPointF(GetParam().velocity, 0));
    EXPECT_EQ(sv_->contentOffset(), QPointF(GetParam().expected, 0));
}

// Without speed the nearest page wins: -100 leads to 420, nearer to 320, and -200 to 520, nearer
// to 640. A flick turns the page even after a short way: -60 reaches only 380 yet ends at 640. A
// drag of -700 would reach 1020 and still ends at 640.
INSTANTIATE_TEST_SUITE_P(Pages, ScrollPagingTest,
                         ::testing::Values(PageCase{"ShortDragReturns", -100, 0, 320},
                                           PageCase{"PastHalfTurns", -200, 0, 640},
                                           PageCase{"FlickTurns", -60, -1000, 640},
                                           PageCase{"FlickBack", 60, 1000, 0},
                                           PageCase{"OnePageAtATime", -700, -2000, 640},
                                           PageCase{"NotBeyondTheLast", -700, 0, 640}),
                         CaseName());

TEST_F(ScrollViewTest, PagingByRealDragsTurnsOnePage)
{
    sv_->setContentSize(QSizeF(960, 400));
    sv_->setPagingEnabled(true);
    drag(QPointF(250, 200), QPointF(-200, 0));
    EXPECT_EQ(sv_->contentOffset(), QPointF(320, 0));
    // The move to the page boundary after the lift is reported as a deceleration.
    EXPECT_TRUE(recorder_.events().contains(QStringLiteral("endDecelerate")));
}

TEST_F(ScrollViewTest, ZoomingScalesTheDelegatesViewWithinItsLimits)
{
    auto* image = new UIImageView(QRectF(0, 0, 100, 50));
    sv_->addSubview(image);
    sv_->setContentSize(QSizeF(100, 50));
    sv_->setMinimumZoomScale(0.5);
    sv_->setMaximumZoomScale(3);
    // The limits already allow 2 here, so only the missing view keeps the scale at 1.
    sv_->setZoomScale(2);
    EXPECT_EQ(sv_->zoomScale(), 1);                       // no view to zoom yet
    recorder_.zoomView = image;

    sv_->setZoomScale(2);
    EXPECT_EQ(sv_->zoomScale(), 2);
    EXPECT_EQ(image->frame().size(), QSizeF(200, 100));
    // The content size is scaled along with the view, so the offset limits match what is shown.
    EXPECT_EQ(sv_->contentSize(), QSizeF(200, 100));
    EXPECT_TRUE(recorder_.calls.contains(QStringLiteral("zoom")));
    // A scale outside the limits is brought to the nearest one: 10 becomes 3 and 0.1 becomes 0.5.
    // The frame is worked out from the unscaled 100 by 50 each time, not from the last size.
    sv_->setZoomScale(10);
    EXPECT_EQ(sv_->zoomScale(), 3);
    EXPECT_EQ(image->frame().size(), QSizeF(300, 150));
    sv_->setZoomScale(0.1);
    EXPECT_EQ(sv_->zoomScale(), 0.5);
    EXPECT_EQ(image->frame().size(), QSizeF(50, 25));

    // Zooming onto a rectangle of the unscaled view centres it.
    sv_->setZoomScale(1);
    auto* big = new UIImageView(QRectF(0, 0, 640, 800));
    sv_->addSubview(big);
    recorder_.zoomView = big;
    sv_->setContentSize(QSizeF(640, 800));
    sv_->setMinimumZoomScale(0.5);
    // The scale is what makes the rectangle fill the view: 320 / 160 = 400 / 200 = 2. Its centre
    // (400, 500) then lies at (800, 1000), and half the view is taken off to get the offset (640,
    // 800).
    sv_->zoomToRect(QRectF(320, 400, 160, 200), true);
    EXPECT_EQ(sv_->zoomScale(), 2);
    EXPECT_EQ(sv_->contentOffset(), QPointF(800 - 160, 1000 - 200));
    EXPECT_TRUE(recorder_.calls.contains(QStringLiteral("endZoom 2")));
}

TEST_F(ScrollViewTest, TheDelegateCanKeepASmallZoomedViewCentred)
{
    // What a photo page does: a picture smaller than the page stays in its middle.
    UIImageView* image = addZoomable(QSizeF(160, 100), 5);
    recorder_.onZoom = [image](UIScrollView* sv) {
        const QSizeF content = sv->contentSize();
        // Half of the free space on each axis, or 0 once the content fills the view. At 1.5 the
        // content is 240 by 150, which gives 40 and 125, the frame's origin below.
        const double dx = qMax(0.0, (sv->bounds().width() - content.width()) / 2);
        const double dy = qMax(0.0, (sv->bounds().height() - content.height()) / 2);
        image->setCenter(QPointF(content.width() / 2 + dx, content.height() / 2 + dy));
    };
    sv_->setZoomScale(1.5);
    EXPECT_EQ(image->frame(), QRectF(40, 125, 240, 150));
    sv_->setZoomScale(3);
    EXPECT_EQ(image->frame().size(), QSizeF(480, 300));
    // At 3 the width of 480 exceeds the view, so nothing is added sideways: 480 / 2 = 240. The
    // height still leaves 100 free: 300 / 2 + 50 = 200.
    EXPECT_EQ(image->center(), QPointF(240, 200));
}

TEST_F(ScrollViewTest, AnimatedZoomReportsItsEndOnce)
{
    UIImageView* image = addZoomable(QSizeF(320, 400), 4);
    UIView::setAnimationsFinishImmediately(false);
    sv_->setZoomScale(2, true);
    ASSERT_TRUE(ScreenDriver::pumpUntil([&] { return recorder_.calls.contains(QStringLiteral("endZoom 2")); }));
    EXPECT_EQ(recorder_.calls.count(QStringLiteral("endZoom 2")), 1);
    // Each step of the animation reports a zoom, while its end is reported a single time.
    EXPECT_GT(recorder_.calls.count(QStringLiteral("zoom")), 1);
    EXPECT_EQ(image->frame().size(), QSizeF(640, 800));
    UIView::setAnimationsFinishImmediately(true);
}

TEST_F(ScrollViewTest, ScrollToTopAsksTheDelegateFirst)
{
    sv_->setContentInset(QMarginsF(0, 64, 0, 0));
    sv_->setContentOffset(QPointF(0, 700));
    recorder_.allowTop = false;
    // A refusal by the delegate leaves the offset alone and makes the call return false.
    EXPECT_FALSE(sv_->scrollToTop());
    EXPECT_EQ(sv_->contentOffset().y(), 700);
    recorder_.allowTop = true;
    EXPECT_TRUE(sv_->scrollToTop());
    // The top is the minimum offset, which lies at -64 because of the inset, not at 0.
    EXPECT_EQ(sv_->contentOffset().y(), -64);
    EXPECT_TRUE(recorder_.calls.contains(QStringLiteral("didScrollToTop")));
    // The delegate still allows it here, so the view's own switch alone is enough to refuse.
    sv_->setScrollsToTop(false);
    sv_->setContentOffset(QPointF(0, 700));
    EXPECT_FALSE(sv_->scrollToTop());
}

TEST_F(ScrollViewTest, IndicatorsShowWhileScrollingAndFadeAfterwards)
{
    EXPECT_FALSE(sv_->isShowingScrollIndicators());
    bool shownWhileDragging = false;
    QObject::connect(sv_, &UIScrollView::contentOffsetChanged, sv_,
                     [&] { shownWhileDragging = shownWhileDragging || sv_->isShowingScrollIndicators(); });
    sv_->simulateDrag(QPointF(0, -100));
    EXPECT_TRUE(shownWhileDragging);
    EXPECT_TRUE(ScreenDriver::pumpUntil([&] { return !sv_->isShowingScrollIndicators(); }));
    // Not shown at all when switched off.
    sv_->setShowsVerticalScrollIndicator(false);
    sv_->flashScrollIndicators();
    EXPECT_FALSE(sv_->isShowingScrollIndicators());
}

TEST_F(ScrollViewTest, ANestedHorizontalStripTakesSidewaysDragsAndLeavesTheOthers)
{
    auto* strip = new UIScrollView(QRectF(0, 0, 320, 150));
    strip->setContentSize(QSizeF(960, 150));
    strip->setPagingEnabled(true);
    sv_->addSubview(strip);
    // The outer content is no wider than its view, so only the strip can follow a sideways drag.
    // It turns one page, to 320.
    drag(QPointF(250, 75), QPointF(-200, 0));
    EXPECT_EQ(strip->contentOffset(), QPointF(320, 0));
    EXPECT_EQ(sv_->contentOffset(), QPointF(0, 0));
    // This drag also starts on the strip, whose content is exactly as high as its frame. The
    // vertical movement therefore goes to the outer view.
    drag(QPointF(160, 120), QPointF(0, -100));
    EXPECT_GT(sv_->contentOffset().y(), 0);
    EXPECT_EQ(strip->contentOffset(), QPointF(320, 0));
}

TEST_F(ScrollViewTest, AStatusBarTapScrollsTheOnlyScrollViewThatWantsIt)
{
    // It lies below the first view, which ends at 464, and both are scrolled away from their top
    // so that a wrong scroll would show.
    auto* other = new UIScrollView(QRectF(0, 470, 320, 90));
    other->setContentSize(QSizeF(320, 400));
    rootView()->addSubview(other);
    sv_->setContentOffset(QPointF(0, 500));
    other->setContentOffset(QPointF(0, 100));
    // Two candidates: the phone scrolls neither.
    EXPECT_FALSE(UIScrollView::scrollToTopInView(window()));
    EXPECT_EQ(sv_->contentOffset().y(), 500);
    // With the second view out of the running a single candidate is left, and the same call now
    // scrolls it.
    other->setScrollsToTop(false);
    EXPECT_TRUE(UIScrollView::scrollToTopInView(window()));
    EXPECT_EQ(sv_->contentOffset().y(), 0);
    EXPECT_EQ(other->contentOffset().y(), 100);
    EXPECT_TRUE(recorder_.calls.contains(QStringLiteral("didScrollToTop")));
}

} // namespace
