// The messenger's navigation containers and bar items.
#include "CentreScreenTest.h"

#include "shell/messenger/UIBarButtonItemNav.h"
#include "shell/messenger/UIMainNavigationViewController.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationItem.h"

#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Containers = CentreScreenTest;

// Runs the same checks on five kinds of container. They differ in the status bar style alone: 1
// for the group container and 0 for the other four.
TEST_F(Containers, EveryContainerHasTheHiddenRedDotAndItsStatusBarStyle)
{
    struct Case {
        const char* name;
        // A function and not a ready container, so that each one is built in its own turn of the
        // loop, under its own trace name, and is freed at the end of it.
        std::function<UIMainNavigationViewController*()> make;
        int statusBarStyle;
    };
    const QList<Case> cases{
        {"main", [] { return new UIMainNavigationViewController(new UIViewController); }, 0},
        {"pop", [] { return new UIPopNavigationViewController(new UIViewController); }, 0},
        {"tab", [] { return new UITabNavigationViewController(new UIViewController); }, 0},
        {"before login", [] { return new BeforLoginNavigationController(new UIViewController); }, 0},
        {"group", [] { return new UIGroupNavigationViewController(new UIViewController); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<UIMainNavigationViewController> container(c.make());
        // Asking for the view loads it, so the red dot is in place before it is looked up.
        container->view();
        UIAvatarImageView* dot = container->leftRedPoint();
        ASSERT_NE(dot, nullptr);
        // The dot must also be found by its tag, 3, and be the same object the accessor returns.
        EXPECT_EQ(container->view()->viewWithTag(3), dot);
        EXPECT_EQ(dot->frame(), QRectF(34, 25, 10, 10));
        EXPECT_TRUE(dot->isHidden());
        EXPECT_EQ(container->preferredStatusBarStyle(), c.statusBarStyle);
        EXPECT_EQ(container->navigationBar()->tintColor(), QColor(Qt::black));
        EXPECT_FALSE(container->navigationBar()->backIndicatorImage().isNull());
    }
}

TEST_F(Containers, ShownScreensBackItemBecomesTheArrowAlone)
{
    // The main container empties the title of the item the screen brought;
    // before login every shown screen gets a new arrow item instead.
    struct Case {
        const char* name;
        std::function<UIMainNavigationViewController*()> make;
        bool arrowImage;
    };
    const QList<Case> cases{
        {"main", [] { return new UIMainNavigationViewController(new UIViewController); }, false},
        {"before login", [] { return new BeforLoginNavigationController(new UIViewController); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<UIMainNavigationViewController> container(c.make());
        // The container is made its own navigation delegate before the push, so that its handling
        // of a shown screen runs for this one.
        container->setDelegate(container.get());
        container->view();
        auto* shown = new UIViewController;
        // The item starts with a title, so the empty title checked below has to be the container's
        // work.
        shown->navigationItem()->setBackBarButtonItem(
            new UIBarButtonItem(QStringLiteral("返回"), UIBarButtonItem::ItemStyle::Plain, nullptr, {}));
        container->pushViewController(shown, false);
        // Read again after the push, because the container for the time before login puts a new
        // item in place of this one.
        UIBarButtonItem* item = shown->navigationItem()->backBarButtonItem();
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->title().isEmpty());
        // Turns the image check into a yes or no and compares it with the case: the main
        // container's item stays without an image, the other one carries the arrow.
        EXPECT_EQ(!item->image().isNull(), c.arrowImage);
    }
}

// With two screens on the stack there is something to go back to, so a count that stays at 2 shows
// that back() itself does nothing here.
TEST_F(Containers, BeforeLoginBackDoesNothing)
{
    BeforLoginNavigationController container(new UIViewController);
    container.view();
    container.pushViewController(new UIViewController, false);
    container.back();
    EXPECT_EQ(container.viewControllers().size(), 2);
}

// Unlike the main container, this one leaves the title of the back item as it was, and its back()
// pops.
TEST_F(Containers, GroupContainerLeavesItemsAndBackPops)
{
    auto* first = new UIViewController;
    auto* item = new UIBarButtonItem(QStringLiteral("返回"), UIBarButtonItem::ItemStyle::Plain, nullptr, {});
    first->navigationItem()->setBackBarButtonItem(item);
    auto container = std::make_unique<UIGroupNavigationViewController>(first);
    // Set here as well, so the unchanged title is the result of the container's own handling and
    // not of a missing delegate.
    container->setDelegate(container.get());
    container->view();
    EXPECT_EQ(container->view()->backgroundColor(), Style::darkGrayColor());
    container->pushViewController(new UIViewController, false);
    EXPECT_EQ(first->navigationItem()->backBarButtonItem()->title(), QStringLiteral("返回"));
    container->back();
    // The pop is animated, so the count is read once the transition has ended.
    pumpUntil([&] { return !container->isTransitioning(); });
    EXPECT_EQ(container->viewControllers().size(), 1);
    // With the root screen alone on the stack, back() has nothing to pop and the count stays at 1.
    container->back();
    EXPECT_EQ(container->viewControllers().size(), 1);
}

TEST_F(Containers, AScreenPresentedInAPopContainerAndDismissed)
{
    auto* screen = new UIViewController;
    screen->setTitle(QStringLiteral("通话记录"));
    // A QPointer turns null when its object is deleted, which lets the test see the container go
    // without owning it.
    QPointer<UIPopNavigationViewController> pop = new UIPopNavigationViewController(screen);
    rootScreen->presentViewController(pop, false);
    ASSERT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("通话记录")) != nullptr; }));
    EXPECT_EQ(rootScreen->presentedViewController(), pop.data());
    ScreenDriver::screenshot(QStringLiteral("imcentre-pop-container.png"));
    // The dismissal is asked of the screen inside, not of the container, and must still take down
    // the whole presented container.
    screen->dismissViewController(false);
    // Waits for the container to be deleted, not just hidden; the test itself does not delete it.
    ASSERT_TRUE(pumpUntil([&] { return !pop; }));
    EXPECT_EQ(rootScreen->presentedViewController(), nullptr);
}

TEST_F(Containers, BarItemBuilders)
{
    int taps = 0;
    // The builder wraps a button as the item's custom view, so the size, images and title are
    // checked on that button and not on the item.
    std::unique_ptr<UIBarButtonItem> imageButton(
        UIBarButtonItemNav::initWithButtonImageName(QStringLiteral("icon_nav_back"), nullptr, [&] { ++taps; }));
    auto* button = qobject_cast<UIButton*>(imageButton->customView());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->frame().size(), QSizeF(34, 28));
    EXPECT_FALSE(button->imageForState(UIControl::StateNormal).isNull());
    EXPECT_FALSE(button->imageForState(UIControl::StateHighlighted).isNull());
    EXPECT_TRUE(button->titleForState(UIControl::StateNormal).isEmpty());
    EXPECT_EQ(imageButton->tintColor(), QColor(50, 150, 225));

    // An empty title and an unknown image name still give a button, one with neither title nor
    // image.
    std::unique_ptr<UIButton> untitled(
        UIBarButtonItemNav::title(QString(), QStringLiteral("no_such_image"), QRectF(0, 0, 60, 28), nullptr, {}));
    EXPECT_TRUE(untitled->imageForState(UIControl::StateNormal).isNull());
    EXPECT_TRUE(untitled->titleForState(UIControl::StateNormal).isEmpty());
    std::unique_ptr<UIButton> titled(
        UIBarButtonItemNav::title(QStringLiteral("完成"), QString(), QRectF(0, 0, 60, 28), nullptr, {}));
    EXPECT_EQ(titled->titleForState(UIControl::StateNormal), QStringLiteral("完成"));
    // Two lines are allowed, so a longer title can wrap inside the given frame.
    EXPECT_EQ(titled->titleLabel()->numberOfLines(), 2);
    EXPECT_EQ(titled->titleLabel()->font().pointSizeF(), Style::systemFont(15).pointSizeF());

    std::unique_ptr<UIBarButtonItem> text(UIBarButtonItemNav::initWithTitle(QStringLiteral("相册"), nullptr, {}));
    // This item has no custom view, so the new title goes to the item itself and no button is
    // created for it.
    UIBarButtonItemNav::setBarItemTitle(text.get(), QStringLiteral("图片"));
    EXPECT_EQ(text->title(), QStringLiteral("图片"));
    EXPECT_EQ(text->customView(), nullptr);
    // The same call on an item built around a button has to change the button's title, since the
    // button is what is shown.
    UIBarButtonItemNav::setBarItemTitle(imageButton.get(), QStringLiteral("返回"));
    EXPECT_EQ(button->titleForState(UIControl::StateNormal), QStringLiteral("返回"));
}

} // namespace
