/*
 * Checks the order in which screens load, appear, disappear and are destroyed when they are
 * pushed, popped, presented, dismissed, nested or replaced. Recording controllers write
 * "name.event" entries into a log, which most cases clear just before the step they examine.
 * Screens that leave the hierarchy are deleted later and not on the spot, so flushDeletes() has to
 * run before a test looks for a "destroyed" entry or a null QPointer. A controller that never
 * joined the hierarchy, or was removed from its parent by the caller, is deleted by hand.
 */
#include "UiFixture.h"

#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UIView.h"

#include <QTimer>

namespace {

class UiControllerTest : public UiTest {
protected:
    // Each case starts with A already on screen as the root of the navigation controller. Clearing
    // the log last removes A's own loading and appearing from later comparisons.
    void SetUp() override
    {
        UiTest::SetUp();
        a_ = new RecordingController(QStringLiteral("A"), &log_);
        nav_ = new UINavigationController(a_);
        show(nav_);
        log_.clear();
    }
    RecordingController* make(const QString& name) { return new RecordingController(name, &log_); }

    // Plain pointers for access only. The window's hierarchy decides how long both objects live,
    // and replacing the window's root destroys them.
    RecordingController* a_ = nullptr;
    UINavigationController* nav_ = nullptr;
};

TEST_F(UiControllerTest, RootAppearsWhenTheWindowShows)
{
    // Uses its own log and window, because the fixture's window is already showing and its first
    // appearance has passed.
    QStringList log;
    UIWindow window;
    window.setRootViewController(new RecordingController(QStringLiteral("R"), &log));
    EXPECT_EQ(log, QStringList{"R.viewDidLoad"});   // the window holds the root's view at once
    window.makeKeyAndVisible();
    EXPECT_EQ(log, (QStringList{"R.viewDidLoad", "R.willAppear", "R.didAppear"}));
}

TEST_F(UiControllerTest, ViewLoadsOnFirstAccessOnly)
{
    auto* c = make(QStringLiteral("C"));
    EXPECT_FALSE(c->isViewLoaded());
    UIView* v = c->view();
    // The second access must return the same view and add no second "viewDidLoad" to the log.
    EXPECT_EQ(c->view(), v);
    EXPECT_EQ(log_, QStringList{"C.viewDidLoad"});
    EXPECT_EQ(v->viewController(), c);
    EXPECT_EQ(v->frame(), QRectF(0, 0, 320, 568));
    // This controller was never pushed or presented, so nothing else will delete it.
    delete c;
}

// The two screens interleave: both "will" entries come before both "did" entries, with the leaving
// screen first in each pair. The log is compared without pumping, so the callbacks have all run by
// the time the call returns, even with animation asked for.
TEST_F(UiControllerTest, PushAndPopInThePhonesOrder)
{
    auto* b = make(QStringLiteral("B"));
    nav_->pushViewController(b, true);
    EXPECT_EQ(log_, (QStringList{"B.viewDidLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(nav_->topViewController(), b);
    EXPECT_EQ(b->navigationController(), nav_);
    EXPECT_EQ(b->parentViewController(), nav_);

    log_.clear();
    // The popped controller is still alive when it is returned; its "destroyed" entry appears only
    // after flushDeletes().
    EXPECT_EQ(nav_->popViewController(true), b);
    EXPECT_EQ(log_, (QStringList{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
    flushDeletes();
    EXPECT_EQ(log_.last(), "B.destroyed");
    EXPECT_EQ(nav_->viewControllers(), QList<UIViewController*>{a_});
}

TEST_F(UiControllerTest, PopToRootDestroysEveryPoppedScreen)
{
    auto* b = make(QStringLiteral("B"));
    auto* c = make(QStringLiteral("C"));
    nav_->pushViewController(b, false);
    nav_->pushViewController(c, false);
    log_.clear();
    // The popped screens are returned from the bottom up, B before C. B was covered, so it gets no
    // appearance callbacks, yet it is destroyed along with C. With only the root left, the same
    // call returns an empty list.
    const auto popped = nav_->popToRootViewController(true);
    EXPECT_EQ(popped, (QList<UIViewController*>{b, c}));
    // Only the shown screen takes part in the transition.
    EXPECT_EQ(log_, (QStringList{"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}));
    flushDeletes();
    EXPECT_TRUE(log_.contains("B.destroyed"));
    EXPECT_TRUE(log_.contains("C.destroyed"));
    EXPECT_TRUE(nav_->popToRootViewController(true).isEmpty());
    EXPECT_EQ(nav_->popViewController(true), nullptr);
}

TEST_F(UiControllerTest, PresentAndDismissInThePhonesOrder)
{
    auto* b = make(QStringLiteral("B"));
    nav_->pushViewController(b, false);
    log_.clear();
    auto* modal = make(QStringLiteral("M"));
    b->presentViewController(modal, true, [&] { log_ << "presented"; });
    // Unlike a push, the arriving screen finishes first: "M.didAppear" precedes "B.didDisappear".
    // Dismissal mirrors this with "B.didAppear" before "M.didDisappear", and the completion block
    // runs last both times.
    EXPECT_EQ(log_, (QStringList{"M.viewDidLoad", "B.willDisappear", "M.willAppear", "M.didAppear", "B.didDisappear",
                                 "presented"}));
    // The outermost screen presents; its children see the presentation.
    EXPECT_EQ(modal->presentingViewController(), nav_);
    EXPECT_EQ(b->presentedViewController(), modal);
    EXPECT_EQ(window_->topViewController(), modal);
    EXPECT_TRUE(ScreenDriver::isShown(modal->view()));
    EXPECT_FALSE(ScreenDriver::isShown(b->view()));

    log_.clear();
    modal->dismissViewController(true, [&] { log_ << "dismissed"; });
    EXPECT_EQ(log_, (QStringList{"M.willDisappear", "B.willAppear", "B.didAppear", "M.didDisappear", "dismissed"}));
    flushDeletes();
    EXPECT_EQ(log_.last(), "M.destroyed");
    EXPECT_EQ(nav_->presentedViewController(), nullptr);
    EXPECT_TRUE(ScreenDriver::isShown(b->view()));
}

TEST_F(UiControllerTest, DismissFromThePresenterTakesTheWholeChain)
{
    auto* m1 = make(QStringLiteral("M1"));
    auto* m2 = make(QStringLiteral("M2"));
    a_->presentViewController(m1, false);
    m1->presentViewController(m2, false);
    EXPECT_EQ(window_->topViewController(), m2);
    // A screen that already presents one cannot present a second at once.
    auto* refused = make(QStringLiteral("X"));
    nav_->presentViewController(refused, false);
    EXPECT_EQ(nav_->presentedViewController(), m1);
    // The refused controller was never taken over by the presenter, so it still belongs to the
    // test.
    delete refused;

    log_.clear();
    bool done = false;
    nav_->dismissViewController(false, [&] { done = true; });
    EXPECT_TRUE(done);
    // The topmost screen leaves first. M1 lies between M2 and A and must not appear briefly on the
    // way back.
    EXPECT_EQ(log_.first(), "M2.willDisappear");
    EXPECT_TRUE(log_.contains("A.didAppear"));
    EXPECT_FALSE(log_.contains("M1.willAppear"));
    flushDeletes();
    EXPECT_TRUE(log_.contains("M1.destroyed"));
    EXPECT_TRUE(log_.contains("M2.destroyed"));
}

// Ties four kinds of work to B: a repeating dispatch timer, a child QTimer, a delayed call and a
// notification observer. All of it must end when B is destroyed, but not merely because B is
// covered.
TEST_F(UiControllerTest, PoppedScreenDropsItsTimersAndObservers)
{
    auto* b = make(QStringLiteral("B"));
    int ticks = 0;
    int notices = 0;
    QPointer<QTimer> dispatchTimer = Dispatch::timer(b, 5, true, [&] { ++ticks; });
    QPointer<QTimer> childTimer = new QTimer(b);
    QObject::connect(childTimer, &QTimer::timeout, b, [&] { ++ticks; });
    childTimer->start(5);
    // This call may fire before or after the pop. Either way the final check holds, since the tick
    // count is taken again once B is gone.
    Dispatch::after(30, b, [&] { ++ticks; });
    NotificationCenter::defaultCenter().addObserver(b, QStringLiteral("ui.test.notice"),
                                                    [&](const Notification&) { ++notices; });
    nav_->pushViewController(b, false);
    ASSERT_TRUE(ScreenDriver::pumpUntil([&] { return ticks > 0; }));

    // Covered by another screen it keeps running.
    auto* c = make(QStringLiteral("C"));
    nav_->pushViewController(c, false);
    const int before = ticks;
    ASSERT_TRUE(ScreenDriver::pumpUntil([&] { return ticks > before; }));
    nav_->popToRootViewController(false);
    flushDeletes();
    EXPECT_TRUE(log_.contains("B.destroyed"));
    EXPECT_TRUE(dispatchTimer.isNull());
    EXPECT_TRUE(childTimer.isNull());
    const int after = ticks;
    NotificationCenter::defaultCenter().post(QStringLiteral("ui.test.notice"));
    // Pumps for longer than the timer intervals and the delay above, so anything that survived B
    // would have had time to raise the count.
    ScreenDriver::pump(60);
    EXPECT_EQ(ticks, after);
    // The notice is posted only after B is gone, so a count of 0 means that its observer went with
    // it.
    EXPECT_EQ(notices, 0);
}

TEST_F(UiControllerTest, ChildControllersFollowTheirParent)
{
    auto* parent = make(QStringLiteral("P"));
    auto* child = make(QStringLiteral("K"));
    nav_->pushViewController(parent, false);
    log_.clear();
    parent->addChildViewController(child);
    // The parent is already on screen, so the child loads and appears during these steps without a
    // transition of its own.
    parent->view()->addSubview(child->view());
    child->didMoveToParentViewController(parent);
    EXPECT_EQ(log_, (QStringList{"K.viewDidLoad", "K.willAppear", "K.didAppear"}));
    EXPECT_EQ(child->parentViewController(), parent);
    EXPECT_EQ(child->navigationController(), nav_);

    log_.clear();
    nav_->popViewController(false);
    // The parent's callback comes just before the child's in both phases, and the child's
    // "willDisappear" still precedes "A.willAppear".
    EXPECT_EQ(log_, (QStringList{"P.willDisappear", "K.willDisappear", "A.willAppear", "P.didDisappear",
                                 "K.didDisappear", "A.didAppear"}));
    flushDeletes();
    EXPECT_TRUE(log_.contains("K.destroyed"));
    EXPECT_TRUE(log_.contains("P.destroyed"));
}

TEST_F(UiControllerTest, RemovedChildIsTheCallersToKeep)
{
    auto* child = make(QStringLiteral("K"));
    a_->addChildViewController(child);
    a_->view()->addSubview(child->view());
    log_.clear();
    child->view()->removeFromSuperview();
    child->removeFromParentViewController();
    // Removing the view and then the controller yields one pair of callbacks, not one pair per
    // step.
    EXPECT_EQ(log_, (QStringList{"K.willDisappear", "K.didDisappear"}));
    EXPECT_EQ(child->parentViewController(), nullptr);
    EXPECT_FALSE(a_->childViewControllers().contains(child));
    // Unlike a popped screen, a removed child has no deletion waiting, so it survives this call
    // and the test deletes it.
    flushDeletes();
    EXPECT_FALSE(log_.contains("K.destroyed"));
    delete child;
}

TEST_F(UiControllerTest, ReplacedRootIsDestroyed)
{
    auto* other = make(QStringLiteral("R2"));
    // The guarded pointer turns null when the navigation controller dies, while nav_ would be left
    // dangling.
    QPointer<UINavigationController> old = nav_;
    window_->setRootViewController(other);
    EXPECT_TRUE(log_.contains("A.didDisappear"));
    // Only the last three entries are compared, because the log also holds the callbacks of A
    // leaving.
    EXPECT_EQ(log_.mid(log_.size() - 3), (QStringList{"R2.viewDidLoad", "R2.willAppear", "R2.didAppear"}));
    flushDeletes();
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(log_.contains("A.destroyed"));
    // The new root is what the shown window draws.
    ASSERT_TRUE(other->view()->isVisible());
    other->view()->setBackgroundColor(QColor(255, 0, 0));
    const QImage shot = UIScreen::mainScreen().snapshot();
    // Row 600 lies beyond the 568 points of the screen's height, so the position is in device
    // pixels: at scale 2 it is the point (100, 300), well inside the view.
    EXPECT_EQ(shot.pixelColor(200, 600), QColor(255, 0, 0));
}

} // namespace
