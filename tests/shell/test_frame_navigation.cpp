/*
 * Checks what the navigation controller adds to a push: a left item by type, a hidden tab bar,
 * forced animation and control of the swipe back. The fixture shows two navigation stacks in a tab
 * controller and works on the first. NotingScreen writes down, while it appears, whether it was
 * animated and whether the swipe was enabled. Tests push a screen, act through taps and drags, and
 * compare the stack depth. The swipe is off while a push runs, so tests wait for the transition to
 * end before they use it.
 */
#include "../platform/ui/UiFixture.h"
#include "shell/ZQBaseViewController.h"
#include "shell/ZQNavigationController.h"
#include "ui/NSAttributedString.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIGestureRecognizer.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationItem.h"
#include "ui/UITabBar.h"
#include "ui/UITabBarController.h"

#include <QPointer>

namespace {

// A base screen that notes how it was shown and, when asked, sets its own left item.
class NotingScreen final : public ZQBaseViewController {
public:
    // The type picks the left item a push gives: 0 the back image, 1 the cancel text, and 2 leaves
    // the item alone. Type and swipe setting are in place before the push, when the controller
    // needs them.
    explicit NotingScreen(const QString& title, quint64 backType = 0, bool noSwipe = false)
    {
        setTitle(title);
        setLeftBarButtonItemType(backType);
        setCanNotSlideToPop(noSwipe);
    }
    // Gets one entry for each appearance, so index 0 is the first showing and index 1 the return
    // after a pop.
    QList<bool> appearedAnimated;
    QList<bool> swipeEnabledWhileAppearing;
    bool ownLeftItem = false;

    void viewDidLoad() override
    {
        ZQBaseViewController::viewDidLoad();
        // Read while the view loads, so a test must set ownLeftItem before it pushes the screen.
        if (ownLeftItem)
            setleftBarItemWithTitle(QStringLiteral("关闭"), [this] { back(); });
    }
    void viewWillAppear(bool animated) override
    {
        ZQBaseViewController::viewWillAppear(animated);
        appearedAnimated.append(animated);
        // Outside a navigation stack there is no gesture to ask, and then this list gets no entry.
        if (navigationController())
            swipeEnabledWhileAppearing.append(navigationController()->interactivePopGestureRecognizer()->isEnabled());
    }
};

class FrameNavigation : public UiTest {
protected:
    // Builds the tree from the inside out and shows it last, so the root's first appearance is
    // already noted when a test begins.
    void SetUp() override
    {
        UiTest::SetUp();
        root_ = new NotingScreen(QStringLiteral("客户"));
        nav_ = new ZQNavigationController(root_);
        nav_->setTitle(QStringLiteral("客户"));
        tabs_ = new UITabBarController;
        auto* other = new ZQNavigationController(new NotingScreen(QStringLiteral("消息")));
        other->setTitle(QStringLiteral("消息"));
        tabs_->setViewControllers({nav_, other});
        show(tabs_);
    }

    UINavigationBar* bar() { return nav_->navigationBar(); }
    UIGestureRecognizer* swipe() { return nav_->interactivePopGestureRecognizer(); }
    // Starts 5 points from the left edge, where the pop gesture begins, and moves 245 points
    // across a 320 point screen, well past the middle, so the pop completes.
    void swipeBack() { driver_.drag(QPointF(5, 300), QPointF(250, 305)); }
    // Counts the root too, so 1 means that nothing is pushed.
    int depth() const { return int(nav_->viewControllers().size()); }

    // These plain pointers refer to objects held by the shown screen tree, so the fixture does not
    // delete them.
    NotingScreen* root_ = nullptr;
    ZQNavigationController* nav_ = nullptr;
    UITabBarController* tabs_ = nullptr;
};

TEST_F(FrameNavigation, BarLook)
{
    EXPECT_FALSE(bar()->isTranslucent());
    const NSAttributedString::Attributes title = bar()->titleTextAttributes();
    // Attributes are looked up by name. A missing one gives an invalid colour, which fails the
    // comparison.
    EXPECT_EQ(title.value(QString::fromLatin1(kForegroundColorAttributeName)).value<QColor>(), QColor("#231815"));
    EXPECT_EQ(title.value(QString::fromLatin1(kFontAttributeName)).value<QFont>().pointSizeF(),
              Style::systemFont(18).pointSizeF());
    EXPECT_EQ(bar()->backIndicatorImage().name(), QStringLiteral("nav_img_1_n"));
    EXPECT_EQ(bar()->backIndicatorTransitionMaskImage().name(), QStringLiteral("nav_img_1_n"));
    EXPECT_EQ(bar()->tintColor(), Style::blackColor());

    struct Case {
        UIControl::State state;
        QColor colour;
    };
    for (const Case& c : {Case{UIControl::StateNormal, Style::blackColor()},
                          Case{UIControl::StateDisabled, Style::lightGrayColor()}}) {
        // Read from the appearance shared by bar items, not from one item, so no item has to exist
        // for this check.
        const NSAttributedString::Attributes item = UIBarButtonItem::appearanceTitleTextAttributes(c.state);
        EXPECT_EQ(item.value(QString::fromLatin1(kForegroundColorAttributeName)).value<QColor>(), c.colour);
        EXPECT_EQ(item.value(QString::fromLatin1(kFontAttributeName)).value<QFont>().pointSizeF(),
                  Style::systemFont(13).pointSizeF());
    }
    // The root is shown as it is: no back item from the stack, tab bar shown.
    EXPECT_EQ(root_->navigationItem()->leftBarButtonItem(), nullptr);
    EXPECT_FALSE(tabs_->tabBar()->isHidden());
    EXPECT_TRUE(swipe()->isEnabled());
}

TEST_F(FrameNavigation, ImageBackItemPopsAndTheTabBarHidesUnderThePushedScreen)
{
    auto* detail = new NotingScreen(QStringLiteral("客户详情"));
    nav_->pushViewController(detail, true);
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    EXPECT_TRUE(tabs_->tabBar()->isHidden());
    UIBarButtonItem* item = detail->navigationItem()->leftBarButtonItem();
    ASSERT_NE(item, nullptr);
    // The image item wraps a button as its custom view, and the tap further down has to hit that
    // button.
    auto* button = qobject_cast<UIButton*>(item->customView());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->backgroundImageForState(UIControl::StateNormal).name(), QStringLiteral("nav_img_1_n"));
    EXPECT_EQ(button->backgroundImageForState(UIControl::StateHighlighted).name(), QStringLiteral("nav_img_1_h"));
    EXPECT_EQ(button->frame().size(), QSizeF(12, 21));
    EXPECT_EQ(bar()->backButton(), nullptr);   // the item replaces the platform's back button
    ScreenDriver::screenshot(QStringLiteral("shell-nav-pushed.png"));

    ASSERT_TRUE(driver_.tap(button));
    EXPECT_EQ(depth(), 1);
    EXPECT_FALSE(tabs_->tabBar()->isHidden());
    // Index 0 is the showing in SetUp and index 1 the return. The default of false makes the check
    // fail if the root did not appear again.
    EXPECT_EQ(root_->appearedAnimated.value(1, false), true);   // popped with animation
}

TEST_F(FrameNavigation, CancelTextItemPops)
{
    // Type 1 gives a text item instead of the image, so the tap can find it by its title.
    auto* form = new NotingScreen(QStringLiteral("新建客户"), 1);
    nav_->pushViewController(form, true);
    UIBarButtonItem* item = form->navigationItem()->leftBarButtonItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->title(), QStringLiteral("取消"));
    EXPECT_EQ(item->style(), UIBarButtonItem::ItemStyle::Plain);
    ASSERT_TRUE(driver_.tap(QStringLiteral("取消")));
    EXPECT_EQ(depth(), 1);
}

TEST_F(FrameNavigation, OtherTypesAndTheScreensOwnItemKeepTheirLeftItem)
{
    auto* own = new NotingScreen(QStringLiteral("自定义"), 2);
    auto* mine = new UIBarButtonItem(QStringLiteral("关闭"), UIBarButtonItem::ItemStyle::Plain, nullptr, {});
    // Set before the push, so the push finds an item in place. Type 2 must leave it there.
    own->navigationItem()->setLeftBarButtonItem(mine);
    nav_->pushViewController(own, true);
    EXPECT_EQ(own->navigationItem()->leftBarButtonItem(), mine);
    EXPECT_TRUE(tabs_->tabBar()->isHidden());   // still a base screen

    // A type-0 screen that sets its item while loading wins over the back item.
    auto* loading = new NotingScreen(QStringLiteral("加载"));
    loading->ownLeftItem = true;
    nav_->pushViewController(loading, true);
    ASSERT_NE(driver_.findByText(QStringLiteral("关闭")), nullptr);
    ASSERT_TRUE(driver_.tap(QStringLiteral("关闭")));
    // The stack held root, own and loading, which is 3; closing the last one leaves 2.
    EXPECT_EQ(depth(), 2);
}

TEST_F(FrameNavigation, PushesAlwaysAnimate)
{
    auto* detail = new NotingScreen(QStringLiteral("详情"));
    nav_->pushViewController(detail, false);
    // The push asked for no animation, yet the screen must be told that it appears with one.
    EXPECT_EQ(detail->appearedAnimated, QList<bool>{true});
}

TEST_F(FrameNavigation, SwipeBackIsOffDuringAPushAndFollowsTheShownScreen)
{
    auto* locked = new NotingScreen(QStringLiteral("签到"), 0, true);
    nav_->pushViewController(locked, true);
    // Noted inside viewWillAppear, in the middle of the push, when the swipe must be off.
    EXPECT_EQ(locked->swipeEnabledWhileAppearing, QList<bool>{false});
    ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return !nav_->isTransitioning(); }));
    EXPECT_FALSE(swipe()->isEnabled());
    // With the gesture disabled the drag has no effect, so the depth stays at 2.
    swipeBack();
    EXPECT_EQ(depth(), 2);

    auto* free = new NotingScreen(QStringLiteral("详情"));
    nav_->pushViewController(free, true);
    ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return !nav_->isTransitioning(); }));
    EXPECT_TRUE(swipe()->isEnabled());
    // The swipe takes the depth from 3 to 2 and uncovers the locked screen, so its ban must come
    // back with it.
    swipeBack();
    ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return depth() == 2 && !nav_->isTransitioning(); }));
    EXPECT_FALSE(swipe()->isEnabled());   // the locked screen's setting applies again

    // The locked screen refuses the swipe, so its back item is the way out.
    ASSERT_TRUE(driver_.tap(locked->navigationItem()->leftBarButtonItem()->customView()));
    ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return depth() == 1 && !nav_->isTransitioning(); }));
    EXPECT_TRUE(swipe()->isEnabled());   // the root allows it
}

TEST_F(FrameNavigation, ScreensOfOtherClassesKeepThePlatformDefaults)
{
    // Not a ZQBaseViewController, so the push must add neither a left item nor the hiding of the
    // tab bar.
    auto* page = new UIViewController;
    page->setTitle(QStringLiteral("网页"));
    nav_->pushViewController(page, false);
    EXPECT_EQ(page->navigationItem()->leftBarButtonItem(), nullptr);
    EXPECT_FALSE(page->hidesBottomBarWhenPushed());
    EXPECT_FALSE(tabs_->tabBar()->isHidden());
    ASSERT_NE(bar()->backButton(), nullptr);   // the platform's own back button
    ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return !nav_->isTransitioning(); }));
    EXPECT_TRUE(swipe()->isEnabled());
    swipeBack();
    EXPECT_EQ(depth(), 1);

    nav_->pushViewController(nullptr, true);   // ignored
    EXPECT_EQ(depth(), 1);
}

TEST_F(FrameNavigation, PushingAScreenAlreadyShownLeavesSwipeBackAsItWas)
{
    auto* detail = new NotingScreen(QStringLiteral("详情"));
    nav_->pushViewController(detail, true);
    ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return !nav_->isTransitioning(); }));
    // A push turns the swipe off and the end of its transition turns it on again. This repeated
    // push starts no transition, so turning the swipe off here would leave it off.
    nav_->pushViewController(detail, true);   // a second tap on the same row
    EXPECT_EQ(depth(), 2);
    EXPECT_TRUE(swipe()->isEnabled());
    swipeBack();
    EXPECT_EQ(depth(), 1);
}

TEST_F(FrameNavigation, ARootPushedOntoAnEmptyStackGetsNoBackItem)
{
    // This stack is not shown in the window, so the test deletes it itself.
    auto* empty = new ZQNavigationController;
    auto* first = new NotingScreen(QStringLiteral("登录"));
    empty->pushViewController(first, false);
    EXPECT_EQ(first->navigationItem()->leftBarButtonItem(), nullptr);
    // A first screen has nothing to go back to, so it gets no back item and the tab bar stays.
    EXPECT_FALSE(first->hidesBottomBarWhenPushed());
    delete empty;
}

} // namespace
