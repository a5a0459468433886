/*
 * Checks how gesture recognisers decide on a touch and what the view under them is told about it.
 * SetUp puts one logging view, area_, on a fresh screen; a test attaches a recogniser to it, makes
 * a touch through driver_ or sendToScreen, and compares action counts, recogniser states and the
 * view's log. The log shows who got the touch: "cancelled" when a recogniser took it, "ended" when
 * the view kept it. Some outcomes depend on time, and those tests pump the event loop, since the
 * timers behind them cannot fire otherwise.
 */
#include "UiFixture.h"

#include "ui/ScreenDisplay.h"
#include "ui/UIButton.h"
#include "ui/UILongPressGestureRecognizer.h"
#include "ui/UIPanGestureRecognizer.h"
#include "ui/UIScreen.h"
#include "ui/UISwipeGestureRecognizer.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UIView.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

// Logs the touch calls a view receives, in order. Moves are not logged, so a whole drag leaves two
// entries, its start and its end.
class TouchView : public UIView {
public:
    using UIView::UIView;
    QStringList touches;
    void touchesBegan(const UITouch&) override { touches << "began"; }
    void touchesEnded(const UITouch&) override { touches << "ended"; }
    void touchesCancelled(const UITouch&) override { touches << "cancelled"; }
};

// Lets a recogniser see only touches in the upper half of its view.
class UpperHalfOnly : public UIGestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* r, const UITouch& touch) override
    {
        // The point is measured in the recogniser's own view. For a view 300 high the limit is
        // 150, and a touch exactly on it is refused.
        return touch.locationInView(r->view()).y() < r->view()->bounds().height() / 2;
    }
};

// A raw press, move or release on the screen, for holding a finger down.
void sendToScreen(QEvent::Type type, const QPointF& p, Qt::MouseButtons buttons)
{
    // The left button is named as the one that changed, while buttons lists those still down: the
    // left one for press and move, none for release.
    QMouseEvent event(type, p, p, Qt::LeftButton, buttons, Qt::NoModifier);
    // sendEvent delivers before it returns, so the event may live on the stack and callers can
    // check states straight away.
    QApplication::sendEvent(&UIScreen::mainScreen().display(), &event);
}

// Refuses at a later point than UpperHalfOnly: the recogniser gets the touch and is stopped when
// it would begin.
class NeverBegin : public UIGestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldBegin(UIGestureRecognizer*) override { return false; }
};

class UiGestureTest : public UiTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since show() and driver_ come from it.
        UiTest::SetUp();
        auto* root = new UIViewController;
        show(root);
        // The view starts at y 100, so a screen point (50, 150) is (50, 50) inside it. The tests
        // below give screen points.
        area_ = new TouchView(QRectF(0, 100, 320, 300));
        root->view()->addSubview(area_);
    }
    TouchView* area_ = nullptr;
};

TEST_F(UiGestureTest, TapRecognisedAndTouchCancelledForTheView)
{
    // Built with an action that does nothing; the one added below must run alongside it.
    auto* tap = new UITapGestureRecognizer(nullptr, [](UIGestureRecognizer*) {});
    int taps = 0;
    QPointF where;
    tap->addTarget(area_, [&](UIGestureRecognizer* r) {
        ++taps;
        where = r->locationInView(area_);
    });
    area_->addGestureRecognizer(tap);
    driver_.tapAt(QPointF(50, 150));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(where, QPointF(50, 50));
    // The view hears of the touch at once and loses it when the tap is recognised.
    EXPECT_EQ(area_->touches, (QStringList{"began", "cancelled"}));
    // The state is still readable after the gesture has finished.
    EXPECT_EQ(tap->state(), UIGestureRecognizer::Recognized);
}

TEST_F(UiGestureTest, DoubleTapNeedsTwoTaps)
{
    auto* tap = new UITapGestureRecognizer;
    tap->setNumberOfTapsRequired(2);
    int taps = 0;
    tap->addTarget(area_, [&](UIGestureRecognizer*) { ++taps; });
    area_->addGestureRecognizer(tap);
    driver_.tapAt(QPointF(50, 150));
    EXPECT_EQ(taps, 0);
    // A point or two away from the first tap still counts as the same place.
    driver_.tapAt(QPointF(52, 151));
    EXPECT_EQ(taps, 1);
    // A single tap that waits too long fails.
    driver_.tapAt(QPointF(50, 150));
    // The lone tap leaves the recogniser waiting for a second one. Pumping lets that wait run out,
    // after which it fails and the count stays at 1.
    EXPECT_TRUE(ScreenDriver::pumpUntil([&] { return tap->state() == UIGestureRecognizer::State::Failed; }));
    EXPECT_EQ(taps, 1);
}

TEST_F(UiGestureTest, TapFailsWhenTheFingerMoves)
{
    int taps = 0;
    area_->addGestureRecognizer(new UITapGestureRecognizer(area_, [&](UIGestureRecognizer*) { ++taps; }));
    // A slide of 70 points between press and release is too far for a tap.
    driver_.drag(QPointF(50, 150), QPointF(120, 150));
    EXPECT_EQ(taps, 0);
}

TEST_F(UiGestureTest, ShouldReceiveTouchFiltersTouches)
{
    UpperHalfOnly upper;
    int taps = 0;
    auto* tap = new UITapGestureRecognizer(area_, [&](UIGestureRecognizer*) { ++taps; });
    tap->setDelegate(&upper);
    area_->addGestureRecognizer(tap);
    // Screen y 350 is 250 inside the view, below its middle at 150; y 120 further down is 20 and
    // passes.
    driver_.tapAt(QPointF(50, 350));   // lower half
    EXPECT_EQ(taps, 0);
    // A touch the delegate filters out belongs to the view from start to finish.
    EXPECT_EQ(area_->touches, (QStringList{"began", "ended"}));
    driver_.tapAt(QPointF(50, 120));   // upper half
    EXPECT_EQ(taps, 1);
}

TEST_F(UiGestureTest, ShouldBeginVetoFailsTheGesture)
{
    NeverBegin never;
    int taps = 0;
    auto* tap = new UITapGestureRecognizer(area_, [&](UIGestureRecognizer*) { ++taps; });
    tap->setDelegate(&never);
    area_->addGestureRecognizer(tap);
    driver_.tapAt(QPointF(50, 150));
    EXPECT_EQ(taps, 0);
    // The veto ends the gesture as failed, not merely without a call.
    EXPECT_EQ(tap->state(), UIGestureRecognizer::State::Failed);
}

TEST_F(UiGestureTest, ControlsKeepTheirTapsFromSuperviewRecognisers)
{
    int backgroundTaps = 0;
    int buttonTaps = 0;
    area_->addGestureRecognizer(new UITapGestureRecognizer(area_, [&](UIGestureRecognizer*) { ++backgroundTaps; }));
    // The button lies inside the view that has the recogniser, so a tap on it could go to either
    // of them.
    auto* button = new UIButton(QRectF(10, 10, 100, 40));
    button->setTitle(QStringLiteral("按钮"));
    button->addTarget(nullptr, [&] { ++buttonTaps; }, UIControl::TouchUpInside);
    area_->addSubview(button);
    ASSERT_TRUE(driver_.tap(QStringLiteral("按钮")));
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_EQ(backgroundTaps, 0);
    // The button covers x 10 to 110 and y 110 to 150 on the screen, so this tap hits the bare
    // view.
    driver_.tapAt(QPointF(200, 300));
    EXPECT_EQ(backgroundTaps, 1);
}

TEST_F(UiGestureTest, ActionTiedToATargetIsDroppedWithIt)
{
    int taps = 0;
    // Deleted by hand before the tap. The recogniser stays attached and loses its action alone.
    auto* target = new QObject;
    area_->addGestureRecognizer(new UITapGestureRecognizer(target, [&](UIGestureRecognizer*) { ++taps; }));
    delete target;
    driver_.tapAt(QPointF(50, 150));
    EXPECT_EQ(taps, 0);
}

TEST_F(UiGestureTest, LongPressBeginsAfterTheMinimumDuration)
{
    auto* press = new UILongPressGestureRecognizer;
    // A short hold of 50 ms keeps the test quick.
    press->setMinimumPressDuration(0.05);
    QList<UIGestureRecognizer::State> states;
    press->addTarget(area_, [&](UIGestureRecognizer* r) { states << r->state(); });
    area_->addGestureRecognizer(press);
    const QPointF p(100, 200);
    sendToScreen(QEvent::MouseButtonPress, p, Qt::LeftButton);
    // The finger stays down while events are pumped, so the gesture has to begin by time alone,
    // without a release.
    EXPECT_TRUE(ScreenDriver::pumpUntil([&] { return !states.isEmpty(); }));
    // The touch is taken from the view as soon as the press begins, with the finger still down.
    EXPECT_EQ(area_->touches, (QStringList{"began", "cancelled"}));
    sendToScreen(QEvent::MouseButtonRelease, p, Qt::NoButton);
    EXPECT_EQ(states, (QList{UIGestureRecognizer::State::Began, UIGestureRecognizer::State::Ended}));
}

TEST_F(UiGestureTest, QuickTapIsNoLongPress)
{
    int calls = 0;
    area_->addGestureRecognizer(new UILongPressGestureRecognizer(area_, [&](UIGestureRecognizer*) { ++calls; }));
    driver_.tapAt(QPointF(100, 200));
    // Waits after the release: a timer left running by the tap would have the chance to fire and
    // be counted.
    ScreenDriver::pump(600);
    EXPECT_EQ(calls, 0);
}

struct SwipeCase {
    const char* name;
    // Directions are flags, so a case may allow several joined with a bitwise or.
    int direction;
    QPointF from, to;
    bool recognised;
};

class UiSwipeTest : public UiGestureTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(UiSwipeTest, SwipeInThePermittedDirection)
{
    auto* swipe = new UISwipeGestureRecognizer;
    swipe->setDirection(GetParam().direction);
    int swipes = 0;
    swipe->addTarget(area_, [&](UIGestureRecognizer*) { ++swipes; });
    area_->addGestureRecognizer(swipe);
    driver_.drag(GetParam().from, GetParam().to);
    // Exactly one call for a whole swipe, not one per move.
    EXPECT_EQ(swipes, GetParam().recognised ? 1 : 0);
}

// The two "left" cases make the same drag and differ in the permitted directions alone. "right"
// strays 5 points over 200 and passes; "diagonal" goes 150 both ways and "tooShort" just 20, and
// both are refused.
INSTANTIATE_TEST_SUITE_P(Cases, UiSwipeTest, ::testing::Values(
    SwipeCase{"right", UISwipeGestureRecognizer::Right, {50, 200}, {250, 205}, true},
    SwipeCase{"leftNotAllowed", UISwipeGestureRecognizer::Right, {250, 200}, {50, 205}, false},
    SwipeCase{"leftAllowed", UISwipeGestureRecognizer::Left | UISwipeGestureRecognizer::Right, {250, 200}, {50, 205}, true},
    SwipeCase{"up", UISwipeGestureRecognizer::Up, {100, 380}, {105, 150}, true},
    SwipeCase{"tooShort", UISwipeGestureRecognizer::Right, {50, 200}, {70, 200}, false},
    SwipeCase{"diagonal", UISwipeGestureRecognizer::Right, {50, 150}, {200, 300}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiGestureTest, PanReportsTranslation)
{
    auto* pan = new UIPanGestureRecognizer;
    QList<UIGestureRecognizer::State> states;
    QPointF translation;
    pan->addTarget(area_, [&](UIGestureRecognizer* r) {
        states << r->state();
        // The cast holds because this action is added to the pan recogniser and to nothing else.
        // Each call overwrites the value, so the last one remains for the check.
        translation = static_cast<UIPanGestureRecognizer*>(r)->translationInView(area_);
    });
    area_->addGestureRecognizer(pan);
    driver_.drag(QPointF(50, 200), QPointF(130, 260), 4);
    // Guards first() and last(), which must not be called on an empty list. How many changes come
    // in between is left open.
    ASSERT_GE(states.size(), 2);
    EXPECT_EQ(states.first(), UIGestureRecognizer::State::Began);
    EXPECT_EQ(states.last(), UIGestureRecognizer::State::Ended);
    // From (50, 200) to (130, 260) is 80 across and 60 down, measured from the press itself.
    EXPECT_EQ(translation, QPointF(80, 60));
    EXPECT_EQ(area_->touches, (QStringList{"began", "cancelled"}));
}

// How many taps the recogniser asks for, how many are given and how often the action must run: two
// taps for a single-tap recogniser count twice, two for a triple-tap one not at all.
struct TapCountCase {
    const char* name;
    int required;
    int given;
    int recognised;
};

class UiTapCountTest : public UiGestureTest, public ::testing::WithParamInterface<TapCountCase> {};

TEST_P(UiTapCountTest, TapsInQuickSuccessionCountTowardTheRequiredNumber)
{
    auto* tap = new UITapGestureRecognizer;
    tap->setNumberOfTapsRequired(GetParam().required);
    int recognised = 0;
    tap->addTarget(area_, [&](UIGestureRecognizer*) { ++recognised; });
    area_->addGestureRecognizer(tap);
    // Each tap lands one point to the right of the last, close enough to belong to the same
    // series.
    for (int i = 0; i < GetParam().given; ++i)
        driver_.tapAt(QPointF(60 + i, 200));
    EXPECT_EQ(recognised, GetParam().recognised);
    // Taps short of the number give up once the pause is over.
    if (GetParam().given % GetParam().required != 0) {
        // With 3 required and 2 given the remainder is 2, so a series is left open and must time
        // out. With 2 and 2 nothing is left and there is no failure to wait for.
        EXPECT_TRUE(ScreenDriver::pumpUntil([&] { return tap->state() == UIGestureRecognizer::State::Failed; }));
    }
    // Counted again because the time-out must not run the action late.
    EXPECT_EQ(recognised, GetParam().recognised);
}

INSTANTIATE_TEST_SUITE_P(Cases, UiTapCountTest, ::testing::Values(
    TapCountCase{"singleOnce", 1, 1, 1},
    TapCountCase{"singleTwice", 1, 2, 2},
    TapCountCase{"doubleOnce", 2, 1, 0},
    TapCountCase{"doubleTwice", 2, 2, 1},
    TapCountCase{"tripleTwice", 3, 2, 0},
    TapCountCase{"tripleThrice", 3, 3, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiGestureTest, LongPressThatMovesAwayFails)
{
    auto* press = new UILongPressGestureRecognizer;
    press->setMinimumPressDuration(0.05);
    int calls = 0;
    press->addTarget(area_, [&](UIGestureRecognizer*) { ++calls; });
    area_->addGestureRecognizer(press);
    sendToScreen(QEvent::MouseButtonPress, QPointF(100, 200), Qt::LeftButton);
    // A move of 30 points fails the press at once, well before its 50 ms are over.
    sendToScreen(QEvent::MouseMove, QPointF(130, 200), Qt::LeftButton);
    EXPECT_EQ(press->state(), UIGestureRecognizer::State::Failed);
    // Twice the minimum duration, with the finger still down, so a timer that outlived the failure
    // would show up in calls.
    ScreenDriver::pump(100);
    sendToScreen(QEvent::MouseButtonRelease, QPointF(130, 200), Qt::NoButton);
    EXPECT_EQ(calls, 0);
    // The view keeps its touches when no gesture took them.
    EXPECT_EQ(area_->touches, (QStringList{"began", "ended"}));
}

// The settings of a tap recogniser, with the number of actions and the second entry of the view's
// log expected from them.
struct TouchShareCase {
    const char* name;
    bool enabled;
    bool cancelsTouches;
    int taps;
    const char* lastTouch;
};

class UiTouchShareTest : public UiGestureTest, public ::testing::WithParamInterface<TouchShareCase> {};

// Whether the view under a tap recogniser finishes its touch or has it cancelled.
TEST_P(UiTouchShareTest, ViewGetsItsTouchUnlessTheRecogniserTakesIt)
{
    int taps = 0;
    auto* tap = new UITapGestureRecognizer(area_, [&](UIGestureRecognizer*) { ++taps; });
    tap->setCancelsTouchesInView(GetParam().cancelsTouches);
    area_->addGestureRecognizer(tap);
    // Switched off after being attached, so a disabled recogniser is skipped even though the view
    // still holds it.
    tap->setEnabled(GetParam().enabled);
    driver_.tapAt(QPointF(50, 150));
    EXPECT_EQ(taps, GetParam().taps);
    EXPECT_EQ(area_->touches, (QStringList{"began", QString::fromLatin1(GetParam().lastTouch)}));
}

// The touch is cancelled when the tap is recognised and set to take it. In the last row the action
// still runs while the view keeps its touch, so both get the same tap.
INSTANTIATE_TEST_SUITE_P(Cases, UiTouchShareTest, ::testing::Values(
    TouchShareCase{"recognised", true, true, 1, "cancelled"},
    TouchShareCase{"disabledSeesNothing", false, true, 0, "ended"},
    TouchShareCase{"leavesTouchesAlone", true, false, 1, "ended"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiGestureTest, DriverLongPressHoldsTheFingerLongEnough)
{
    QList<UIGestureRecognizer::State> states;
    // No minimum duration is set, so the driver has to hold for the recogniser's default time.
    area_->addGestureRecognizer(new UILongPressGestureRecognizer(area_, [&](UIGestureRecognizer* r) {
        states << r->state();
    }));
    ASSERT_TRUE(driver_.longPress(area_));
    EXPECT_EQ(states, (QList{UIGestureRecognizer::State::Began, UIGestureRecognizer::State::Ended}));
    // A hidden view cannot be touched, and the driver reports this instead of pressing where it
    // used to be.
    area_->setHidden(true);
    EXPECT_FALSE(driver_.longPress(area_));
}

} // namespace
