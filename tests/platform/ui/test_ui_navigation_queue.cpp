// Going back while a push is still moving in: the back is kept and shown
// once the push has ended, and the screens get their life cycle in order.
#include "UiFixture.h"

#include "ui/UIButton.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UIView.h"

#include <gtest/gtest.h>

namespace {

// Animations take their time for one test (the driver's at-once mode returns after).
struct AnimationsTakeTime {
    // From here a push stays in progress until the test ends it, which is what makes
    // isTransitioning() true right after the call.
    AnimationsTakeTime() { UIView::setAnimationsFinishImmediately(false); }
    // Being a destructor, this also runs when an ASSERT leaves the test early, so a failure here
    // does not change how later tests animate.
    ~AnimationsTakeTime() { UIView::setAnimationsFinishImmediately(true); }
};

class UiNavigationQueueTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        root_ = new RecordingController(QStringLiteral("root"), &log_);
        root_->setTitle(QStringLiteral("首页"));
        nav_ = new UINavigationController(root_);
        show(nav_);
        // Drops whatever showing the root has recorded, so a test compares only what its own
        // pushes and backs cause.
        log_.clear();
    }
    RecordingController* pushed(const QString& name)
    {
        auto* c = new RecordingController(name, &log_);
        c->setTitle(name);
        return c;
    }
    // Lets every running transition end, one after the other.
    void finishTransitions()
    {
        // Ending one transition can start the queued one, so a single call is not enough. The
        // limit of ten rounds keeps a transition that never ends from hanging the test; the
        // caller's checks then fail instead.
        for (int i = 0; i < 10 && nav_->isTransitioning(); ++i)
            UIView::finishAllAnimations();
        // Popped controllers are deleted late; without this the QPointer checks and the
        // "destroyed" entry would come too early.
        flushDeletes();
    }
    bool rootShows() const
    {
        UIView* v = root_->viewIfLoaded();
        return v && !v->isHidden() && v->superview() && ScreenDriver::isShown(v);
    }

    RecordingController* root_ = nullptr;
    UINavigationController* nav_ = nullptr;
};

TEST_F(UiNavigationQueueTest, ABackDuringAPushIsShownOnceThePushHasEnded)
{
    AnimationsTakeTime running;
    struct Case {
        const char* name;
        std::function<void(UINavigationController*)> back;
    };
    // The pop without animation is in the list because it too has to wait for the running push and
    // must leave the same life cycle log.
    const QList<Case> cases{
        {"pop", [](UINavigationController* n) { n->popViewController(true); }},
        {"pop to the root", [](UINavigationController* n) { n->popToRootViewController(true); }},
        {"pop without animation", [](UINavigationController* n) { n->popViewController(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        // Becomes null by itself when the controller is destroyed, so the check after the pop
        // touches no freed object.
        QPointer<RecordingController> chat = pushed(QStringLiteral("chat"));
        nav_->pushViewController(chat, true);
        ASSERT_TRUE(nav_->isTransitioning());
        c.back(nav_);
        // The stack answers at once.
        EXPECT_EQ(nav_->topViewController(), root_);
        EXPECT_TRUE(nav_->isTransitioning());
        finishTransitions();
        EXPECT_FALSE(nav_->isTransitioning());
        EXPECT_EQ(nav_->viewControllers().size(), 1);
        EXPECT_TRUE(chat.isNull());
        EXPECT_TRUE(rootShows());
        // The push runs through to "chat.didAppear" before "chat.willDisappear" starts the way
        // back; an interrupted push would mix the two halves.
        EXPECT_EQ(log_, (QStringList{"chat.viewDidLoad", "root.willDisappear", "chat.willAppear",
                                     "root.didDisappear", "chat.didAppear", "chat.willDisappear",
                                     "root.willAppear", "chat.didDisappear", "root.didAppear", "chat.destroyed"}));
    }
}

TEST_F(UiNavigationQueueTest, TheBarsBackButtonTappedDuringAPushGoesBack)
{
    QPointer<RecordingController> detail = pushed(QStringLiteral("详情"));
    {
        // The inner block ends the slow mode before the final checks.
        AnimationsTakeTime running;
        nav_->pushViewController(detail, true);
        ASSERT_TRUE(nav_->isTransitioning());
        UIButton* backButton = nav_->navigationBar()->backButton();
        ASSERT_NE(backButton, nullptr);
        backButton->sendActionsForControlEvents(UIControl::TouchUpInside);
        finishTransitions();
    }
    EXPECT_EQ(nav_->viewControllers().size(), 1);
    EXPECT_TRUE(detail.isNull());
    EXPECT_TRUE(rootShows());
    EXPECT_EQ(nav_->navigationBar()->backButton(), nullptr);
}

TEST_F(UiNavigationQueueTest, APushAfterAQueuedBackShowsInTurn)
{
    AnimationsTakeTime running;
    QPointer<RecordingController> first = pushed(QStringLiteral("first"));
    QPointer<RecordingController> second = pushed(QStringLiteral("second"));
    nav_->pushViewController(first, true);
    nav_->popViewController(true);
    nav_->pushViewController(second, true);
    // The stack follows each call at once, from root and first to root alone to root and second,
    // while the screen still shows the first push.
    EXPECT_EQ(nav_->viewControllers(), (QList<UIViewController*>{root_, second}));
    finishTransitions();
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_TRUE(ScreenDriver::isShown(second->view()));
    EXPECT_FALSE(rootShows());
    // The slide has run to its end and has not left the view at an offset.
    EXPECT_EQ(second->view()->frame().left(), 0);
}

} // namespace
