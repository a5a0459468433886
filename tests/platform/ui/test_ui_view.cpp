/*
 * Tests the view layer through its public calls: the subview tree, geometry, layout, touch
 * routing, animation and drawing. Each test hangs small views under the root view of a freshly
 * shown controller, then checks model values such as frame and subviews, or what reaches the
 * screen through snapshots, the presentation values and recorded touches. The helper views at the
 * top override touch, hit-test and layout hooks so the tests can see calls that leave no other
 * trace. Tests start in a mode where animations end at once; those that need real time switch it
 * off and back on. Deferred work needs the event loop pumped or the pending deletes flushed before
 * it can be checked.
 */
#include "UiFixture.h"

#include "ui/ScreenDisplay.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UIScreen.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UIView.h"
#include "ui/UIViewTransitionOverlay.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// A view that records the raw touches it gets.
class TouchView : public UIView {
public:
    using UIView::UIView;
    // Phase names in order of arrival, so a test can compare a whole gesture as one list; a plain
    // tap gives began, ended.
    QStringList touches;
    // Set by the began phase alone and in this view's own coordinates, so later moves leave it as
    // it was.
    QPointF lastLocation;
    void touchesBegan(const UITouch& t) override { touches << "began"; lastLocation = t.locationInView(this); }
    void touchesMoved(const UITouch&) override { touches << "moved"; }
    void touchesEnded(const UITouch&) override { touches << "ended"; }
    void touchesCancelled(const UITouch&) override { touches << "cancelled"; }
};

// A view whose touches land on a chosen view, wherever they hit it.
class RedirectView : public UIView {
public:
    using UIView::UIView;
    UIView* target = nullptr;
    UIView* hitTest(const QPointF& point) override
    {
        // The base class decides whether the point counts as a hit on this view, so hidden state
        // and bounds still apply. Its answer is used just as a yes or no: a hit on a subview also
        // turns into the target, and a miss stays null so that views behind can be tried.
        UIView* hit = UIView::hitTest(point);
        return hit ? target : nullptr;
    }
};

// A view with a layout count.
class LayoutView : public UIView {
public:
    using UIView::UIView;
    // Counts calls of the layout hook; the override does nothing else, so the number shows how
    // requests are merged.
    int layouts = 0;
    void layoutSubviews() override { ++layouts; }
};

// Shows a new controller for each test, so the tests begin with a root view that is on screen and
// share no views. Derived fixtures add parameters to the same set-up.
class UiViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        root_ = new UIViewController;
        show(root_);
    }
    UIView* rootView() { return root_->view(); }
    UIViewController* root_ = nullptr;
};

TEST_F(UiViewTest, TagsAreFoundDepthFirstIncludingTheViewItself)
{
    auto* outer = new UIView(QRectF(0, 0, 100, 100));
    outer->setTag(1);
    auto* first = new UIView(QRectF(0, 0, 10, 10));
    first->setTag(2);
    auto* deep = new UIView(QRectF(0, 0, 5, 5));
    deep->setTag(3);
    auto* second = new UIView(QRectF(20, 0, 10, 10));
    // Shares tag 3 with the nested view, so the lookup below has two candidates and the search
    // order decides between them.
    second->setTag(3);
    outer->addSubview(first);
    first->addSubview(deep);
    outer->addSubview(second);
    rootView()->addSubview(outer);

    EXPECT_EQ(outer->viewWithTag(1), outer);
    EXPECT_EQ(outer->viewWithTag(2), first);
    EXPECT_EQ(outer->viewWithTag(3), deep);   // depth first: inside the first subview before the second
    EXPECT_EQ(outer->viewWithTag(99), nullptr);
}

TEST_F(UiViewTest, SubviewsKeepStackingOrder)
{
    auto* a = new UIView(QRectF(0, 0, 10, 10));
    auto* b = new UIView(QRectF(0, 0, 10, 10));
    auto* c = new UIView(QRectF(0, 0, 10, 10));
    UIView* v = rootView();
    v->addSubview(a);
    v->addSubview(b);
    // The list runs from back to front: below a means just before it, which gives c, a, b.
    v->insertSubviewBelow(c, a);
    EXPECT_EQ(v->subviews(), (QList<UIView*>{c, a, b}));
    v->bringSubviewToFront(c);
    EXPECT_EQ(v->subviews(), (QList<UIView*>{a, b, c}));
    v->sendSubviewToBack(b);
    EXPECT_EQ(v->subviews(), (QList<UIView*>{b, a, c}));
    // The view is already a subview, so this moves it and adds no second entry: b, a, c without c
    // is b, a, and c at index 1 gives b, c, a.
    v->insertSubview(c, 1);
    EXPECT_EQ(v->subviews(), (QList<UIView*>{b, c, a}));
    // Swaps the two ends of b, c, a and leaves the middle one alone, giving a, c, b.
    v->exchangeSubviews(0, 2);
    EXPECT_EQ(v->subviews(), (QList<UIView*>{a, c, b}));
    EXPECT_EQ(a->superview(), v);
}

// Added from anywhere, a view stands in front of its new siblings: a new
// view, one taken from another superview, one already there behind others
// or already in front, also with a gesture recogniser (no view) after it.
TEST_F(UiViewTest, AnAddedViewStandsInFrontWhereverItCameFrom)
{
    UIView* v = rootView();
    auto* other = new UIView(QRectF(0, 0, 40, 40));
    v->addSubview(other);
    auto* a = new UIView(QRectF(0, 0, 20, 20));
    auto* b = new UIView(QRectF(0, 0, 20, 20));
    auto* host = new UIView(QRectF(0, 0, 20, 20));
    v->addSubview(host);
    auto* moved = new UIView(QRectF(0, 0, 20, 20));
    other->addSubview(moved);
    // One addition to try; the name shows up in the failure trace, and the flag puts a gesture
    // recogniser on the superview just before the addition.
    struct Step {
        const char* name;
        UIView* view;
        bool recogniserAfter;
    };
    // The steps build on each other and their order matters. By the fourth, a lies behind b and
    // the moved view; the fifth adds it again while it is already in front; the sixth finds host
    // behind them all, and the seventh finds it in front.
    for (const Step& step : {Step{"new", a, false}, Step{"new", b, false}, Step{"from another superview", moved, false},
                             Step{"behind others", a, false}, Step{"in front", a, false},
                             Step{"behind, a recogniser last", host, true}, Step{"in front, a recogniser last", host, true}}) {
        SCOPED_TRACE(step.name);
        if (step.recogniserAfter)
            v->addGestureRecognizer(new UITapGestureRecognizer);
        // Read before the addition: taking the view out and appending it describes both cases, as
        // the removal does nothing for a view that is not there yet. A view added twice would show
        // up as an extra entry.
        QList<UIView*> expected = v->subviews();
        expected.removeAll(step.view);
        expected.append(step.view);
        // Green marks the view under test and the red below takes the mark away again, so a green
        // pixel at (10, 10), which all the 20 by 20 views cover, can come from this step's view
        // alone.
        step.view->setBackgroundColor(Qt::green);
        v->addSubview(step.view);
        EXPECT_EQ(v->subviews(), expected);
        // What is drawn agrees: the added view covers the others.
        EXPECT_EQ(v->snapshot(1.0).pixelColor(10, 10), QColor(Qt::green));
        step.view->setBackgroundColor(Qt::red);
    }
    // The view taken from here must have left its old superview's list as well as joined the new
    // one.
    EXPECT_TRUE(other->subviews().isEmpty());
}

TEST_F(UiViewTest, RemovedViewIsDestroyedUnlessItsOwnerKeepsIt)
{
    // QPointer turns null when its object is destroyed, which lets the test look at the views
    // after their removal without touching freed memory.
    QPointer<UIView> dropped = new UIView(QRectF(0, 0, 10, 10));
    QPointer<UIView> kept = new UIView(QRectF(0, 0, 10, 10));
    kept->setKeptByOwner(true);
    rootView()->addSubview(dropped);
    rootView()->addSubview(kept);
    dropped->removeFromSuperview();
    kept->removeFromSuperview();
    EXPECT_FALSE(rootView()->subviews().contains(kept.data()));
    // Destruction of a removed view is deferred, so the pending deletes have to run before the
    // pointers tell the two views apart.
    flushDeletes();
    EXPECT_TRUE(dropped.isNull());
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(kept->superview(), nullptr);
    // A kept view can come back.
    rootView()->addSubview(kept);
    EXPECT_EQ(kept->superview(), rootView());
    EXPECT_TRUE(ScreenDriver::isShown(kept));
}

TEST_F(UiViewTest, MovedViewStaysShownAndHiddenStaysHidden)
{
    auto* first = new UIView(QRectF(0, 0, 100, 100));
    auto* second = new UIView(QRectF(100, 0, 100, 100));
    auto* moving = new UIView(QRectF(0, 0, 10, 10));
    auto* hidden = new UIView(QRectF(0, 0, 10, 10));
    // Hidden before it has a superview, so the flag has to survive both the first addition and the
    // later move.
    hidden->setHidden(true);
    rootView()->addSubview(first);
    rootView()->addSubview(second);
    first->addSubview(moving);
    first->addSubview(hidden);
    EXPECT_TRUE(ScreenDriver::isShown(moving));
    // Qt hides a widget when its parent changes, so a move has to show the view again, yet must
    // not do so for one that was hidden on purpose.
    second->addSubview(moving);
    second->addSubview(hidden);
    EXPECT_EQ(moving->superview(), second);
    EXPECT_TRUE(ScreenDriver::isShown(moving));
    EXPECT_FALSE(moving->isHidden());
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_FALSE(hidden->isVisible());
    // A view made with its superview shows at once, and a view made alone is no desktop window.
    auto* child = new UIView(QRectF(0, 0, 5, 5), second);
    EXPECT_TRUE(child->isVisible());
    // Lives on the stack without a superview: its own hidden flag is off, but it is not visible,
    // since showing a parentless widget would open a window.
    UIView alone(QRectF(0, 0, 5, 5));
    alone.setHidden(false);
    EXPECT_FALSE(alone.isVisible());
    EXPECT_FALSE(alone.isHidden());
}

TEST_F(UiViewTest, FrameBoundsAndCentreAgree)
{
    auto* v = new UIView(QRectF(10, 20, 100, 50));
    rootView()->addSubview(v);
    EXPECT_EQ(v->bounds(), QRectF(0, 0, 100, 50));
    // Half the size added to the origin: 10 + 50 and 20 + 25.
    EXPECT_EQ(v->center(), QPointF(60, 45));
    // Moving the centre keeps the size, so the origin becomes 160 - 50 = 110 and 284 - 25 = 259.
    v->setCenter(QPointF(160, 284));
    EXPECT_EQ(v->frame(), QRectF(110, 259, 100, 50));
    // Resizing through the bounds keeps the centre at (160, 284): the new origin is 160 - 20 = 140
    // and 284 - 5 = 279.
    v->setBounds(QRectF(0, 0, 40, 10));
    EXPECT_EQ(v->frame(), QRectF(140, 279, 40, 10));
    EXPECT_EQ(v->geometry(), QRect(140, 279, 40, 10));
    // Coordinates convert through the hierarchy.
    auto* inner = new UIView(QRectF(5, 5, 10, 10));
    v->addSubview(inner);
    // A null view means the outermost coordinates. The offsets add up on the way: 1 + 5 + 140 =
    // 146 and 1 + 5 + 279 = 285.
    EXPECT_EQ(inner->convertPointToView(QPointF(1, 1), nullptr), QPointF(146, 285));
    EXPECT_EQ(inner->convertPointFromView(QPointF(146, 285), nullptr), QPointF(1, 1));
    EXPECT_EQ(inner->convertPointToView(QPointF(0, 0), v), QPointF(5, 5));
}

TEST_F(UiViewTest, AutoresizingFollowsTheSuperview)
{
    auto* box = new UIView(QRectF(0, 0, 100, 100));
    auto* stretch = new UIView(QRectF(10, 10, 80, 20));
    stretch->setAutoresizingMask(UIView::FlexibleWidth);
    auto* pinned = new UIView(QRectF(70, 70, 20, 20));
    pinned->setAutoresizingMask(UIView::FlexibleLeftMargin | UIView::FlexibleTopMargin);
    box->addSubview(stretch);
    box->addSubview(pinned);
    rootView()->addSubview(box);
    // The box grows by 100 across and 50 down. The flexible width takes all of the 100, 80 to 180,
    // while height and margins stay. The pinned view keeps its size and its distance to the right
    // and bottom edges, so its origin goes from 70 to 170 and from 70 to 120.
    box->setFrame(QRectF(0, 0, 200, 150));
    EXPECT_EQ(stretch->frame(), QRectF(10, 10, 180, 20));
    EXPECT_EQ(pinned->frame(), QRectF(170, 120, 20, 20));
}

TEST_F(UiViewTest, LayoutRunsOnceOnTheNextTurnOrWhenAsked)
{
    auto* v = new LayoutView(QRectF(0, 0, 10, 10));
    rootView()->addSubview(v);
    // Runs the layout still pending from creation and addition, so that the counts below start
    // from a known value.
    v->layoutIfNeeded();
    const int initial = v->layouts;
    EXPECT_EQ(initial, 1);
    v->setFrame(QRectF(0, 0, 20, 20));
    // The new size and this request fall together: neither lays out by itself here, and the next
    // call does the work for both in one go.
    v->setNeedsLayout();
    EXPECT_EQ(v->layouts, initial);
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, initial + 1);
    v->setNeedsLayout();
    // Nobody asks for the layout this time; the event loop has to deliver it.
    ScreenDriver::pumpUntil([&] { return v->layouts == initial + 2; }, 1000);
    EXPECT_EQ(v->layouts, initial + 2);
    v->setFrame(QRectF(5, 5, 20, 20));   // a move alone needs no layout
    ScreenDriver::pump(20);
    EXPECT_EQ(v->layouts, initial + 2);
}

// One way to change the front view, and whether that view should still get a tap inside its
// original area.
struct HitCase {
    const char* name;
    std::function<void(UIView* front)> change;
    bool frontHit;
};

class UiHitTest : public UiViewTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(UiHitTest, TouchesGoToTheFrontInteractiveView)
{
    auto* back = new TouchView(QRectF(0, 100, 320, 200));
    auto* front = new TouchView(QRectF(0, 100, 320, 200));
    rootView()->addSubview(back);
    rootView()->addSubview(front);
    // Applied after both views are in place, so the front view covers the back one exactly until
    // the change.
    GetParam().change(front);
    driver_.tapAt(QPointF(160, 200));
    if (GetParam().frontHit) {
        EXPECT_EQ(front->touches, (QStringList{"began", "ended"}));
        EXPECT_TRUE(back->touches.isEmpty());
        // The location is in the view's own coordinates: the tap at y 200 less the view's top at
        // 100 gives 100.
        EXPECT_EQ(front->lastLocation, QPointF(160, 100));
    } else {
        EXPECT_TRUE(front->touches.isEmpty());
        EXPECT_EQ(back->touches, (QStringList{"began", "ended"}));
    }
}

// The last argument turns the case name into the test name, so names must be unique and hold
// letters, digits or underscores. In movedAway the view spans y 400 to 450, and the tap at 200
// misses it.
INSTANTIATE_TEST_SUITE_P(Cases, UiHitTest, ::testing::Values(
    HitCase{"plain", [](UIView*) {}, true},
    HitCase{"hidden", [](UIView* v) { v->setHidden(true); }, false},
    HitCase{"noInteraction", [](UIView* v) { v->setUserInteractionEnabled(false); }, false},
    HitCase{"transparent", [](UIView* v) { v->setAlpha(0); }, false},
    HitCase{"halfTransparent", [](UIView* v) { v->setAlpha(0.5); }, true},
    HitCase{"movedAway", [](UIView* v) { v->setFrame(QRectF(0, 400, 320, 50)); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiViewTest, InteractionOffAlsoShieldsSubviews)
{
    auto* back = new TouchView(QRectF(0, 0, 320, 568));
    auto* container = new UIView(QRectF(0, 100, 320, 200));
    auto* child = new TouchView(QRectF(0, 0, 320, 200));
    rootView()->addSubview(back);
    rootView()->addSubview(container);
    container->addSubview(child);
    container->setUserInteractionEnabled(false);
    // The point is inside the child, at (100, 50) in its coordinates, yet the container's switch
    // rules out the whole subtree and the touch falls through to the view behind.
    driver_.tapAt(QPointF(100, 150));
    EXPECT_TRUE(child->touches.isEmpty());
    EXPECT_EQ(back->touches, (QStringList{"began", "ended"}));
}

TEST_F(UiViewTest, OverriddenHitTestRedirectsTouches)
{
    auto* target = new TouchView(QRectF(0, 400, 50, 50));
    auto* redirect = new RedirectView(QRectF(0, 100, 320, 100));
    redirect->target = target;
    rootView()->addSubview(target);
    rootView()->addSubview(redirect);
    EXPECT_EQ(UIScreen::mainScreen().display().hitTest(QPointF(10, 150)), target);
    // The target spans y 400 to 450, far from the tap; it gets the touches because the whole
    // gesture follows the hit-test result and not the position.
    driver_.tapAt(QPointF(10, 150));
    EXPECT_EQ(target->touches, (QStringList{"began", "ended"}));
    // Outside the redirecting view nothing changes.
    EXPECT_EQ(UIScreen::mainScreen().display().hitTest(QPointF(10, 300)), rootView());
}

TEST_F(UiViewTest, UntouchedTouchesTravelToTheSuperview)
{
    auto* outer = new TouchView(QRectF(0, 100, 320, 200));
    auto* inner = new UIView(QRectF(10, 10, 50, 50));
    outer->addSubview(inner);
    rootView()->addSubview(outer);
    // Both ends lie in the inner view, at (10, 10) and (20, 20) of its own coordinates. It handles
    // no touches, so they pass on to the outer one. The checks leave the number of moves open.
    driver_.drag(QPointF(20, 120), QPointF(30, 130), 2);
    ASSERT_FALSE(outer->touches.isEmpty());
    EXPECT_EQ(outer->touches.first(), "began");
    EXPECT_TRUE(outer->touches.contains("moved"));
    EXPECT_EQ(outer->touches.last(), "ended");
}

TEST_F(UiViewTest, AnimationsFinishAtOnceWhenTestsAsk)
{
    auto* v = new UIView(QRectF(0, 0, 10, 10));
    rootView()->addSubview(v);
    bool finished = false;
    // In the at-once mode the changes and the completion have both run before this call returns,
    // so the checks need no pumping.
    UIView::animate(0.5, [&] {
        v->setFrame(QRectF(100, 100, 50, 50));
        v->setAlpha(0.2);
    }, [&](bool done) { finished = done; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(v->presentationFrame(), QRectF(100, 100, 50, 50));
    EXPECT_DOUBLE_EQ(v->presentationAlpha(), 0.2);
}

TEST_F(UiViewTest, RunningAnimationShowsTheModelValueAndEndsAtIt)
{
    UIView::setAnimationsFinishImmediately(false);
    auto* v = new UIView(QRectF(0, 0, 10, 10));
    rootView()->addSubview(v);
    bool finished = false;
    UIView::animateWithSpring(0.2, 0, 0.7, 10, UIView::AnimationNone, [&] {
        v->setFrame(QRectF(100, 0, 10, 10));
    }, [&](bool done) { finished = done; });
    // The model value is the end value at once; the screen gets there.
    EXPECT_EQ(v->frame(), QRectF(100, 0, 10, 10));
    // Read before the event loop has turned, so the screen value is still the start while the
    // frame is already the end.
    EXPECT_EQ(v->presentationFrame(), QRectF(0, 0, 10, 10));
    EXPECT_TRUE(ScreenDriver::pumpUntil([&] { return finished; }));
    EXPECT_EQ(v->presentationFrame(), QRectF(100, 0, 10, 10));

    // A running animation jumps to its end when asked.
    finished = false;
    // The duration is far longer than the test, so the completion can come from the explicit
    // finish alone.
    UIView::animate(30, [&] { v->setAlpha(0); }, [&](bool done) { finished = done; });
    EXPECT_FALSE(finished);
    UIView::finishAllAnimations();
    EXPECT_TRUE(finished);
    EXPECT_DOUBLE_EQ(v->presentationAlpha(), 0);
    // The mode belongs to the class and not to one view, so it is put back for whatever runs next.
    UIView::setAnimationsFinishImmediately(true);
}

TEST_F(UiViewTest, TransitionsRunTheirChangesAndCompletion)
{
    auto* box = new UIView(QRectF(0, 100, 100, 100));
    auto* from = new UIView(QRectF(0, 0, 100, 100));
    QPointer<UIView> to = new UIView(QRectF(0, 0, 100, 100));
    box->addSubview(from);
    rootView()->addSubview(box);
    int completions = 0;
    UIView::transition(box, 0.3, UIView::TransitionFlipFromLeft, [&] { box->setBackgroundColor(Qt::red); },
                       [&](bool) { ++completions; });
    EXPECT_EQ(box->backgroundColor(), QColor(Qt::red));
    // The new view has no superview yet; the transition puts it where the old one was and takes
    // the old one out, which leaves it as the box's single subview.
    UIView::transitionFromView(from, to, 0.3, UIView::TransitionPushFromRight, [&](bool) { ++completions; });
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(box->subviews(), (QList<UIView*>{to.data()}));
}

TEST_F(UiViewTest, RoundedClippedViewDrawsInsideItsCorners)
{
    auto* v = new UIView(QRectF(0, 0, 40, 40));
    v->setBackgroundColor(Qt::red);
    // Half the side of 40, so the rounded square becomes a full circle about (20, 20).
    v->setCornerRadius(20);
    v->setClipsToBounds(true);
    v->setBorderWidth(2);
    v->setBorderColor(Qt::blue);
    rootView()->addSubview(v);
    // Two pixels a point make 80 by 80. Pixel (2, 2) is about point (1, 1), some 27 from the
    // centre and so beyond the radius of 20; pixel (40, 1) lies within the top border, which is 4
    // pixels deep.
    const QImage picture = v->snapshot(2);
    ASSERT_EQ(picture.size(), QSize(80, 80));
    EXPECT_EQ(picture.pixelColor(2, 2).alpha(), 0);          // outside the circle
    EXPECT_EQ(picture.pixelColor(40, 40), QColor(Qt::red));    // the middle
    EXPECT_EQ(picture.pixelColor(40, 1).blue(), 255);          // the border at the top
}

// Lets animations run in time for one test; the driver's at-once mode returns after.
struct RunningAnimations {
    RunningAnimations() { UIView::setAnimationsFinishImmediately(false); }
    // Runs on each way out of the test, also when an ASSERT returns early, so the mode cannot leak
    // into another test.
    ~RunningAnimations() { UIView::setAnimationsFinishImmediately(true); }
};

UIImage solid(const QColor& colour)
{
    return UIImage::render(QSizeF(4, 4), 2, [&](QPainter& p) { p.fillRect(QRectF(0, 0, 4, 4), colour); });
}

// A null image gives an invalid colour, which equals none of the solid ones, so a missing picture
// shows up as a mismatch.
QColor colourOf(const UIImage& image) { return image.isNull() ? QColor() : image.image().pixelColor(1, 1); }

struct HairlineCase {
    const char* name;
    double y;
};

class UiHairlineTest : public UiViewTest, public ::testing::WithParamInterface<HairlineCase> {};

// Separators of half a point, wherever they fall, show as one screen pixel.
TEST_P(UiHairlineTest, HalfPointLineShowsAsOnePixel)
{
    const double y = GetParam().y;
    auto* line = new UIView(QRectF(10, y, 100, 0.5));
    line->setBackgroundColor(Qt::black);
    rootView()->addSubview(line);
    const QImage picture = rootView()->snapshot(2);
    int dark = 0;
    // Looks four rows to either side of the expected one, to catch a line that is doubled, shifted
    // or lost. At scale 2, y 44 gives rows 84 to 92; y 0.5 would start at -3 and is held at 0.
    // Column 40 is point 20, inside the line's 10 to 110.
    for (int row = qMax(0, int(y * 2) - 4); row <= int(y * 2) + 4; ++row)
        dark += qGray(picture.pixel(40, row)) < 128 ? 1 : 0;
    EXPECT_EQ(dark, 1);
    // Fitting the line to the pixels is a matter of drawing; the frame keeps the exact half point
    // values.
    EXPECT_EQ(line->frame(), QRectF(10, y, 100, 0.5));
}

INSTANTIATE_TEST_SUITE_P(Cases, UiHairlineTest, ::testing::Values(
    HairlineCase{"wholePoint", 44}, HairlineCase{"halfPoint", 44.5}, HairlineCase{"nearTop", 0.5},
    HairlineCase{"lowerHalfPoint", 88.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiViewTest, DelayedAnimationWaitsForItsDelayUnlessFinished)
{
    RunningAnimations running;
    auto* v = new UIView(QRectF(0, 0, 10, 10));
    rootView()->addSubview(v);
    bool finished = false;
    // The second number is the delay. The model value changes at once all the same; the screen
    // value stays at 1 while the delay runs, and finishing skips what is left of it.
    UIView::animate(0.2, 30, UIView::CurveLinear, [&] { v->setAlpha(0.5); }, [&](bool done) { finished = done; });
    EXPECT_DOUBLE_EQ(v->alpha(), 0.5);
    ScreenDriver::pump(50);
    EXPECT_DOUBLE_EQ(v->presentationAlpha(), 1);
    EXPECT_FALSE(finished);
    UIView::finishAllAnimations();
    EXPECT_TRUE(finished);
    EXPECT_DOUBLE_EQ(v->presentationAlpha(), 0.5);

    // A short delay passes by itself.
    finished = false;
    UIView::animate(0.05, 0.05, UIView::AnimationNone, [&] { v->setFrame(QRectF(50, 50, 10, 10)); },
                    [&](bool done) { finished = done; });
    EXPECT_TRUE(ScreenDriver::pumpUntil([&] { return finished; }));
    EXPECT_EQ(v->presentationFrame(), QRectF(50, 50, 10, 10));
}

struct TransitionCase {
    const char* name;
    UIView::AnimationOption option;
};

class UiTransitionTest : public UiViewTest, public ::testing::WithParamInterface<TransitionCase> {};

// A running transition shows over the view, and ends (completion included)
// when a test finishes every animation.
TEST_P(UiTransitionTest, RunningTransitionEndsWhenAnimationsFinish)
{
    RunningAnimations running;
    auto* box = new UIView(QRectF(0, 100, 100, 100));
    box->setBackgroundColor(Qt::white);
    rootView()->addSubview(box);
    int completions = 0;
    // Long enough that the overlay is still there for the checks below. The counter goes up just
    // for completions that report true, so a cancelled transition would not pass as finished.
    UIView::transition(box, 30, GetParam().option, [&] { box->setBackgroundColor(Qt::red); },
                       [&](bool finished) { completions += finished ? 1 : 0; });
    EXPECT_EQ(box->backgroundColor(), QColor(Qt::red));
    EXPECT_EQ(rootView()->findChildren<UIViewTransitionOverlay*>().size(), 1);
    EXPECT_EQ(completions, 0);
    UIView::finishAllAnimations();
    EXPECT_EQ(completions, 1);
    // The overlay is removed by a deferred delete, so it can still be found among the children
    // until this runs.
    flushDeletes();
    EXPECT_TRUE(rootView()->findChildren<UIViewTransitionOverlay*>().isEmpty());
    // A second finish must find nothing left to end, or the completion would run twice.
    UIView::finishAllAnimations();
    EXPECT_EQ(completions, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UiTransitionTest, ::testing::Values(
    TransitionCase{"flipFromLeft", UIView::TransitionFlipFromLeft},
    TransitionCase{"flipFromTop", UIView::TransitionFlipFromTop},
    TransitionCase{"pushFromRight", UIView::TransitionPushFromRight},
    TransitionCase{"pushFromBottom", UIView::TransitionPushFromBottom},
    TransitionCase{"crossDissolve", UIView::TransitionCrossDissolve}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiViewTest, ImageFramesPlayInTurnThenTheStillImageReturns)
{
    RunningAnimations running;
    auto* view = new UIImageView(QRectF(0, 0, 40, 40));
    rootView()->addSubview(view);
    view->setImage(solid(Qt::black));
    view->setAnimationImages({solid(Qt::red), solid(Qt::green), solid(Qt::blue)});
    view->setAnimationDuration(0.6);
    view->setAnimationRepeatCount(1);
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());
    // Starts with the frame on show right after the start, red, which also gives the comparison
    // below a last element to read.
    QList<QColor> seen{colourOf(view->displayedImage())};
    EXPECT_TRUE(ScreenDriver::pumpUntil([&] {
        const QColor now = colourOf(view->displayedImage());
        // Polling sees the same frame many times, so a colour is noted just when it changes. This
        // comes before the check for the end, so the poll that finds the animation over has
        // already noted the black still image.
        if (now != seen.last())
            seen << now;
        return !view->isAnimating();
    }));
    EXPECT_EQ(seen, (QList<QColor>{Qt::red, Qt::green, Qt::blue, Qt::black}));
    EXPECT_EQ(colourOf(view->displayedImage()), QColor(Qt::black));

    // An endless animation runs until stopped, also when tests finish animations.
    view->setAnimationRepeatCount(0);
    view->startAnimating();
    UIView::finishAllAnimations();
    EXPECT_TRUE(view->isAnimating());
    view->stopAnimating();
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(colourOf(view->displayedImage()), QColor(Qt::black));

    // A counted one jumps to its end.
    view->setAnimationRepeatCount(2);
    view->setAnimationDuration(30);
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());
    UIView::finishAllAnimations();
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(colourOf(view->displayedImage()), QColor(Qt::black));
}

TEST_F(UiViewTest, CountedImageFramesEndAtOnceWhenTestsAsk)
{
    auto* view = new UIImageView(QRectF(0, 0, 40, 40));
    rootView()->addSubview(view);
    view->setImage(solid(Qt::black));
    view->setAnimationImages({solid(Qt::red), solid(Qt::green)});
    view->setAnimationRepeatCount(3);
    // With a repeat count the animation is over before this call returns and the still image is on
    // show; the endless one further down does start, even in the at-once mode.
    view->startAnimating();
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(colourOf(view->displayedImage()), QColor(Qt::black));
    view->setAnimationRepeatCount(0);
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());
    view->stopAnimating();
}

// A transform turns what the view draws about its centre; the frame stays.
TEST_F(UiViewTest, TransformTurnsTheDrawingAboutTheCentre)
{
    const UIImage halves = UIImage::render(QSizeF(40, 20), 2, [](QPainter& p) {
        p.fillRect(QRectF(0, 0, 20, 20), Qt::red);
        p.fillRect(QRectF(20, 0, 20, 20), Qt::blue);
    });
    auto* arrow = new UIImageView(halves);
    // The same 40 by 20 as the picture, so it is drawn unscaled and the colours meet at the view's
    // centre.
    arrow->setFrame(QRectF(100, 100, 40, 20));
    rootView()->addSubview(arrow);
    // Pixel (10, 20) at scale 2 is point (5, 10), in the left half at mid height. Half a turn
    // about the centre (20, 10) brings the content of (35, 10) there, which is blue.
    const auto leftColour = [&] { return arrow->snapshot(2).pixelColor(10, 20); };
    EXPECT_EQ(leftColour(), QColor(Qt::red));
    arrow->setTransform(QTransform().rotate(180));
    EXPECT_EQ(leftColour(), QColor(Qt::blue));
    EXPECT_EQ(arrow->frame(), QRectF(100, 100, 40, 20));
    arrow->setTransform(QTransform());
    EXPECT_EQ(leftColour(), QColor(Qt::red));
}

// A moving transform places the view's widget away from its frame; the move
// the widget reports when it is shown later is no new frame.
TEST_F(UiViewTest, AMovingTransformStaysOutOfTheFrame)
{
    auto* bar = new UIView(QRectF(0, 500, 320, 44));
    // Hidden while the transform is set, so the widget is placed first and shown afterwards, which
    // is when the late move report can arrive.
    bar->setHidden(true);
    rootView()->addSubview(bar);
    bar->setTransform(QTransform::fromTranslate(0, -216));
    bar->setHidden(false);
    // Gives the events from showing the widget time to arrive; a frame overwritten by them would
    // read 284 and not 500.
    ScreenDriver::pump(20);
    EXPECT_EQ(bar->frame(), QRectF(0, 500, 320, 44));
    // The widget sits where the transform puts it: 500 - 216 = 284.
    EXPECT_EQ(bar->geometry().y(), 284);
    bar->setTransform(QTransform());
    ScreenDriver::pump(20);
    EXPECT_EQ(bar->frame(), QRectF(0, 500, 320, 44));
    EXPECT_EQ(bar->geometry().y(), 500);
}

} // namespace
