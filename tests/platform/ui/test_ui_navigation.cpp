/*
 * These tests check navigation bars, tab bars and their controllers on a 320 by 568 screen. The
 * fixtures build a controller tree and show it; the tests then change it through setters or
 * through taps and drags sent by driver_, and read back frames, titles, stacks, delegate logs and
 * pixels. Most checks read the result straight after the call, even when it was asked to animate,
 * so the controllers must have finished by the time they return. The bar appearance is state
 * shared by all bars, so tests that alter it run on UiBarLookTest, which resets it afterwards.
 */
#include "UiFixture.h"

#include "ui/ScreenDisplay.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIGestureRecognizer.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationControllerDelegate.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITabBar.h"
#include "ui/UITabBarButton.h"
#include "ui/UITabBarController.h"
#include "ui/UITabBarControllerDelegate.h"
#include "ui/UITabBarDelegate.h"
#include "ui/UITabBarItem.h"

#include <QPainter>
#include <memory>

namespace {

// The controller comes back with no owner. The tests hand it to a navigation controller, or hold
// it in a unique_ptr when no stack takes it.
UIViewController* titled(const QString& title)
{
    auto* c = new UIViewController;
    c->setTitle(title);
    return c;
}

// Both callbacks write to one list, so a test can check the order of will and did across several
// pushes and pops. The animated flag is not recorded.
class ShowLog : public UINavigationControllerDelegate {
public:
    QStringList shown;
    void willShowViewController(UINavigationController*, UIViewController* c, bool) override { shown << "will " + c->title(); }
    void didShowViewController(UINavigationController*, UIViewController* c, bool) override { shown << "did " + c->title(); }
};

// Starts each test with one root screen already shown, so the first push brings the stack to two.
class UiNavigationTest : public UiTest {
protected:
    void SetUp() override
    {
        // The base goes first: show() relies on what it sets up.
        UiTest::SetUp();
        nav_ = new UINavigationController(titled(QStringLiteral("首页")));
        show(nav_);
    }
    UINavigationBar* bar() { return nav_->navigationBar(); }
    UINavigationController* nav_ = nullptr;
};

TEST_F(UiNavigationTest, BarSitsUnderTheStatusBarAndShowsTheTitle)
{
    // The bar is 44 high and starts below the 20 of the status bar. Its background is 20 + 44 = 64
    // high and starts at 0, so it also fills the strip behind the status bar.
    EXPECT_EQ(bar()->frame(), QRectF(0, 20, 320, 44));
    EXPECT_EQ(bar()->backgroundView()->frame(), QRectF(0, 0, 320, 64));
    EXPECT_EQ(bar()->titleLabel()->text(), QStringLiteral("首页"));
    EXPECT_EQ(bar()->backButton(), nullptr);   // the root has no back button
    // The label holding the text is not enough; the driver must also find it on the screen.
    EXPECT_NE(driver_.findByText(QStringLiteral("首页")), nullptr);
}

TEST_F(UiNavigationTest, PushedScreenGetsABackButtonThatPops)
{
    ShowLog log;
    // Set after the root is already on screen, so the log starts with the push of the detail
    // screen.
    nav_->setDelegate(&log);
    UIViewController* detail = titled(QStringLiteral("详情"));
    nav_->pushViewController(detail, true);
    EXPECT_EQ(bar()->titleLabel()->text(), QStringLiteral("详情"));
    ASSERT_NE(bar()->backButton(), nullptr);
    // The button is an arrow without words, so its title is empty even though the screen below has
    // one.
    EXPECT_EQ(bar()->backButton()->currentTitle(), QString());
    EXPECT_TRUE(driver_.back());
    EXPECT_EQ(nav_->viewControllers().size(), 1);
    EXPECT_EQ(bar()->titleLabel()->text(), QStringLiteral("首页"));
    // The pop reports the screen that comes back, not the one that leaves, and each will comes
    // before its did.
    EXPECT_EQ(log.shown, (QStringList{"will 详情", "did 详情", "will 首页", "did 首页"}));
}

TEST_F(UiNavigationTest, BackItemAndHiddenBackButton)
{
    // The back item belongs to the screen below: it describes the button seen on whatever is
    // pushed above it.
    nav_->topViewController()->navigationItem()->setBackBarButtonItem(
        new UIBarButtonItem(QStringLiteral("返回"), UIBarButtonItem::ItemStyle::Plain, nullptr, {}));
    UIViewController* detail = titled(QStringLiteral("详情"));
    nav_->pushViewController(detail, false);
    ASSERT_NE(bar()->backButton(), nullptr);
    // The item's title does not reach the button; only the arrow is shown.
    EXPECT_EQ(bar()->backButton()->currentTitle(), QString());
    // This one is set on the pushed screen itself, and the bar must follow at once, with no new
    // push.
    detail->navigationItem()->setHidesBackButton(true);
    EXPECT_EQ(bar()->backButton(), nullptr);
}

TEST_F(UiNavigationTest, BackButtonsShowTheArrowAloneWhateverTheScreenBelowIsCalled)
{
    struct Case {
        const char* name;
        QString below;
        QString backItemTitle; // a back item of the screen below with this title; null: none
    };
    // A null backItemTitle means no back item is set, which is why the loop tests isNull() and not
    // isEmpty(). An empty below is a real case: a screen without a title.
    const QList<Case> cases{
        {"a person's name", QStringLiteral("周一鸣"), QString()},
        {"a long group name", QStringLiteral("Corporate Sales 华东区营销"), QString()},
        {"no title", QString(), QString()},
        {"a titled back item", QStringLiteral("沟通"), QStringLiteral("返回")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIViewController* below = titled(c.below);
        if (!c.backItemTitle.isNull())
            below->navigationItem()->setBackBarButtonItem(
                new UIBarButtonItem(c.backItemTitle, UIBarButtonItem::ItemStyle::Plain, nullptr, {}));
        // Replacing the whole stack gives every case the same start, whatever the one before left
        // behind. The second controller becomes the top, so a back button is due.
        nav_->setViewControllers({below, titled(QStringLiteral("改名"))});
        UIButton* back = bar()->backButton();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->currentTitle(), QString());
        EXPECT_FALSE(back->currentImage().isNull());
        // The arrow alone: nothing on the bar but its own title reads as text.
        EXPECT_LE(back->frame().width(), 30);
        EXPECT_EQ(bar()->titleLabel()->text(), QStringLiteral("改名"));
        // An empty title gives nothing to search for, so the untitled case skips this check.
        if (!c.below.isEmpty()) {
            EXPECT_EQ(driver_.findByText(c.below), nullptr);
        }
        if (!c.backItemTitle.isNull()) {
            EXPECT_EQ(driver_.findByText(c.backItemTitle), nullptr);
        }
        // Picks the long group name alone: it has 21 characters, while the other titles have 3, 0
        // and 2.
        if (c.below.size() > 10)
            ScreenDriver::screenshot(QStringLiteral("ui_back_arrow_alone.png"));
        EXPECT_TRUE(driver_.back());
        // The same object must be back on top, not just a screen with the same title.
        EXPECT_EQ(nav_->topViewController(), below);
    }
}

TEST_F(UiNavigationTest, BarButtonItemsRunTheirActionsAndReplaceTheBackButton)
{
    UIViewController* detail = titled(QStringLiteral("编辑"));
    int cancels = 0;
    int saves = 0;
    // The actions capture the counters by reference, so each tap that gets through shows up in the
    // locals.
    detail->navigationItem()->setLeftBarButtonItem(
        new UIBarButtonItem(QStringLiteral("取消"), UIBarButtonItem::ItemStyle::Plain, detail, [&] { ++cancels; }));
    auto* save = new UIBarButtonItem(QStringLiteral("保存"), UIBarButtonItem::ItemStyle::Done, detail, [&] { ++saves; });
    detail->navigationItem()->setRightBarButtonItem(save);
    nav_->pushViewController(detail, false);
    // There is a screen below, but the left item takes the back button's place.
    EXPECT_EQ(bar()->backButton(), nullptr);
    ASSERT_EQ(bar()->leftItemViews().size(), 1);
    ASSERT_EQ(bar()->rightItemViews().size(), 1);
    EXPECT_TRUE(driver_.tap(QStringLiteral("取消")));
    EXPECT_TRUE(driver_.tap(QStringLiteral("保存")));
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(saves, 1);
    // A disabled item's button takes no tap.
    save->setEnabled(false);
    // Either answer from tap() is accepted, as long as the action did not run. The next line then
    // checks the counter by itself.
    EXPECT_FALSE(driver_.tap(QStringLiteral("保存")) && saves == 2);
    EXPECT_EQ(saves, 1);
    // Items stay inside the bar, title centred between them.
    const QRectF left = bar()->leftItemViews().first()->frame();
    const QRectF right = bar()->rightItemViews().first()->frame();
    const QRectF title = bar()->titleLabel()->frame();
    // Both sides keep a margin of 16: the left item starts at 16 and the right one ends at 320 -
    // 16 = 304.
    EXPECT_DOUBLE_EQ(left.left(), 16);
    EXPECT_DOUBLE_EQ(right.right(), 304);
    // The title is centred on the bar, at 320 / 2 = 160, with a tolerance of 1.
    EXPECT_NEAR(title.center().x(), 160, 1);
    EXPECT_LT(left.right(), title.left());
    EXPECT_GT(right.left(), title.right());
}

TEST_F(UiNavigationTest, CustomViewItemsAndTitleViewShowAsGiven)
{
    auto* custom = new UIView(QRectF(0, 0, 30, 30));
    auto* titleView = new UIView(QRectF(0, 0, 100, 30));
    UIViewController* top = nav_->topViewController();
    top->navigationItem()->setRightBarButtonItem(new UIBarButtonItem(custom));
    top->navigationItem()->setTitleView(titleView);
    // The item's view does not sit on the bar directly: there is one holder view between them.
    EXPECT_EQ(custom->superview()->superview(), bar());
    // With the margin of 16, x is 320 - 16 - 30 = 274. The view is centred in the bar's height, so
    // y is (44 - 30) / 2 = 7.
    EXPECT_EQ(custom->frame(), QRectF(274, 7, 30, 30));
    // Centred across the bar: (320 - 100) / 2 = 110.
    EXPECT_EQ(titleView->frame(), QRectF(110, 7, 100, 30));
    // The label still exists under a title view; it is hidden, not removed.
    EXPECT_TRUE(bar()->titleLabel()->isHidden());
    // A view laid on the bar (a search field) lies above the bar's own views.
    auto* search = new UIView(QRectF(40, 7, 240, 30));
    bar()->addSubview(search);
    // The point is in window coordinates. The bar starts at y 20, so 42 is 22 inside it, which
    // falls within both the title view and the search view. The one added last must win.
    EXPECT_EQ(UIScreen::mainScreen().display().hitTest(QPointF(150, 42)), search);
}

TEST_F(UiNavigationTest, OpaqueBarPutsContentBelowIt)
{
    UIViewController* top = nav_->topViewController();
    EXPECT_EQ(top->view()->frame(), QRectF(0, 0, 320, 568));   // translucent: under the bar
    bar()->setTranslucent(false);
    // Runs the pending layout now, so the frames read next are the new ones.
    nav_->view()->layoutIfNeeded();
    // The content starts below the bar's background at 64 and loses that much height: 568 - 64 =
    // 504.
    EXPECT_EQ(top->view()->frame(), QRectF(0, 64, 320, 504));
    nav_->setNavigationBarHidden(true, true);
    EXPECT_TRUE(bar()->isHidden());
    // The background is checked separately because it has its own hidden state; left visible, it
    // would cover the top 64 of the content.
    EXPECT_TRUE(bar()->backgroundView()->isHidden());
    // A hidden bar takes no room even when opaque, and the frame is right without a layout call
    // here.
    EXPECT_EQ(top->view()->frame(), QRectF(0, 0, 320, 568));
    nav_->setNavigationBarHidden(false, false);
    EXPECT_EQ(top->view()->frame(), QRectF(0, 64, 320, 504));
}

TEST_F(UiNavigationTest, StackCanBeReplacedAndSearched)
{
    UIViewController* first = nav_->topViewController();
    // The QPointers turn null if the stack deletes a controller, so a wrong deletion shows up as a
    // failed comparison, not as a stale pointer.
    QPointer<UIViewController> a = titled(QStringLiteral("A"));
    QPointer<UIViewController> b = titled(QStringLiteral("B"));
    nav_->setViewControllers({a, b});
    EXPECT_EQ(nav_->topViewController(), b);
    EXPECT_EQ(bar()->backButton()->currentTitle(), QString());
    EXPECT_EQ(nav_->findViewController([](UIViewController* c) { return c->title() == "A"; }), a);
    // Searching by type looks at the screens on the stack, not at the navigation controller
    // itself, so nothing matches.
    EXPECT_EQ(nav_->findViewController<UINavigationController>(), nullptr);
    // Replacing the stack dropped the first screen, but its deletion is deferred. The QPointer has
    // to be made while the object still exists, before flushDeletes() runs.
    QPointer<UIViewController> gone = first;
    flushDeletes();
    EXPECT_TRUE(gone.isNull());
    // The return value lists the screens taken off, here just B, as A is the target and stays.
    EXPECT_EQ(nav_->popToViewController(a, false), QList<UIViewController*>{b.data()});
    // The stack does not take this controller, so the test owns it. Asking to pop to it must leave
    // the stack alone and return an empty list.
    const std::unique_ptr<UIViewController> stranger(titled("not on the stack"));
    EXPECT_TRUE(nav_->popToViewController(stranger.get(), false).isEmpty());
}

TEST_F(UiNavigationTest, SwipeFromTheLeftEdgePopsWhenEnabled)
{
    nav_->pushViewController(titled(QStringLiteral("详情")), false);
    nav_->interactivePopGestureRecognizer()->setEnabled(false);
    // Starts 5 from the left edge and moves 195 to the right. The same drag pops further down, so
    // here it is the disabled recogniser that stops it.
    driver_.drag(QPointF(5, 300), QPointF(200, 305));
    EXPECT_EQ(nav_->viewControllers().size(), 2);
    nav_->interactivePopGestureRecognizer()->setEnabled(true);
    // This drag travels 200, farther than the one from the edge, so only its starting point can
    // explain why nothing pops.
    driver_.drag(QPointF(100, 300), QPointF(300, 305));   // not from the edge
    EXPECT_EQ(nav_->viewControllers().size(), 2);
    driver_.drag(QPointF(5, 300), QPointF(200, 305));
    EXPECT_EQ(nav_->viewControllers().size(), 1);
}

class TabLog : public UITabBarControllerDelegate, public UITabBarDelegate {
public:
    QStringList events;
    // With -1 no tab is refused, since indexOf() gives 0 or more for every controller in the list.
    int vetoIndex = -1;
    bool shouldSelectViewController(UITabBarController* tabs, UIViewController* c) override
    {
        // Logged before the answer is given, so a refused tap still leaves its should entry.
        events << "should " + c->title();
        return tabs->viewControllers().indexOf(c) != vetoIndex;
    }
    void didSelectViewController(UITabBarController*, UIViewController* c) override { events << "did " + c->title(); }
};

class RecordingTabs : public UITabBarController {
public:
    // Must point at a list before the first tap, as the override writes through it without a
    // check.
    QStringList* events = nullptr;
    void tabBarDidSelectItem(UITabBar* bar, UITabBarItem* item) override
    {
        // The base runs first and the entry follows. As the expected log is should, item, did, the
        // controller's delegate hears did only after this method has returned.
        UITabBarController::tabBarDidSelectItem(bar, item);
        *events << "item " + item->title();
    }
};

class UiTabTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        tabs_ = new RecordingTabs;
        // Both recorders write to the same list, so the order between them can be checked.
        tabs_->events = &log_.events;
        for (const char* name : {"客户", "消息", "我"})
            navs_ << new UINavigationController(titled(QString::fromUtf8(name)));
        // The tabs hold navigation controllers, and the log prints the title of the controller it
        // is given. So each takes over the title of its first screen.
        for (auto* n : navs_)
            n->setTitle(n->topViewController()->title());
        // A list of derived pointers does not convert to a list of UIViewController pointers by
        // itself, so a new one is built from the range.
        tabs_->setViewControllers({navs_.begin(), navs_.end()});
        tabs_->setDelegate(&log_);
        show(tabs_);
    }
    RecordingTabs* tabs_ = nullptr;
    QList<UINavigationController*> navs_;
    TabLog log_;
};

TEST_F(UiTabTest, TappingATabSelectsItAndTellsTheDelegates)
{
    EXPECT_EQ(tabs_->selectedIndex(), 0);
    // The bar stands at the bottom: 568 - 49 = 519.
    EXPECT_EQ(tabs_->tabBar()->frame(), QRectF(0, 519, 320, 49));
    ASSERT_TRUE(driver_.tap(QStringLiteral("消息")));
    EXPECT_EQ(tabs_->selectedIndex(), 1);
    EXPECT_EQ(tabs_->tabBar()->selectedItem(), navs_[1]->tabBarItem());
    EXPECT_EQ(log_.events, (QStringList{"should 消息", "item 消息", "did 消息"}));
    EXPECT_TRUE(ScreenDriver::isShown(navs_[1]->view()));
    EXPECT_FALSE(ScreenDriver::isShown(navs_[0]->view()));
}

TEST_F(UiTabTest, ShouldSelectVetoKeepsTheTab)
{
    log_.vetoIndex = 2;
    // The tap itself succeeds, because it lands on a working button; it is the selection that the
    // delegate refuses.
    ASSERT_TRUE(driver_.tap(QStringLiteral("我")));
    EXPECT_EQ(tabs_->selectedIndex(), 0);
    // After a refusal neither item nor did follows, so the question comes before the item is
    // reported.
    EXPECT_EQ(log_.events, QStringList{"should 我"});
    // The bar must not highlight the refused tab either, or it would disagree with the screen
    // shown.
    EXPECT_EQ(tabs_->tabBar()->selectedItem(), navs_[0]->tabBarItem());
    // Selecting from code asks no one.
    tabs_->setSelectedIndex(2);
    EXPECT_EQ(tabs_->selectedIndex(), 2);
    EXPECT_EQ(log_.events, QStringList{"should 我"});
}

TEST_F(UiTabTest, BadgesAndTitleColoursPerState)
{
    UITabBarItem* item = navs_[1]->tabBarItem();
    item->setTitleTextAttributes({{kForegroundColorAttributeName, Style::tabUnselectedColor()}}, UIControl::StateNormal);
    item->setTitleTextAttributes({{kForegroundColorAttributeName, Style::themeColor()}}, UIControl::StateSelected);
    item->setBadgeValue(QStringLiteral("3"));
    EXPECT_NE(driver_.findByText(QStringLiteral("3")), nullptr);
    // The label is kept across the change of tab, so this label itself must be recoloured; putting
    // a new one in its place would fail the test.
    auto* title = qobject_cast<UILabel*>(driver_.findByText(QStringLiteral("消息")));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textColor(), Style::tabUnselectedColor());
    tabs_->setSelectedIndex(1);
    EXPECT_EQ(title->textColor(), Style::themeColor());
    // An empty value removes the badge, and its text must no longer be found.
    item->setBadgeValue({});
    EXPECT_EQ(driver_.findByText(QStringLiteral("3")), nullptr);
}

TEST_F(UiTabTest, PushedScreenThatHidesTheBottomBar)
{
    UIViewController* detail = titled(QStringLiteral("详情"));
    // Set before the push, as the push is what hides the tab bar.
    detail->setHidesBottomBarWhenPushed(true);
    navs_[0]->pushViewController(detail, true);
    EXPECT_TRUE(tabs_->tabBar()->isHidden());
    driver_.back();
    EXPECT_FALSE(tabs_->tabBar()->isHidden());
    // An opaque tab bar takes its height from the content.
    tabs_->tabBar()->setTranslucent(false);
    tabs_->view()->layoutIfNeeded();
    // The content now ends where the bar begins: 568 - 49 = 519.
    EXPECT_EQ(navs_[0]->view()->frame(), QRectF(0, 0, 320, 519));
}

TEST_F(UiTabTest, SecondTapOnTheShownTabGoesBackToItsFirstScreen)
{
    navs_[0]->pushViewController(titled(QStringLiteral("详情")), false);
    // The first tab is already selected, so this tap changes no tab and pops the pushed screen
    // instead.
    ASSERT_TRUE(driver_.tap(QStringLiteral("客户")));
    EXPECT_EQ(navs_[0]->viewControllers().size(), 1);
}

// A screen's view that counts its layouts and places one child.
class CountingView : public UIView {
public:
    CountingView() { child = new UIView(this); }
    void layoutSubviews() override
    {
        ++layouts;
        // The child's width is tied to the view's own, so a child laid out at an old width gives
        // itself away: at 320 it must be 300.
        child->setFrame(QRectF(10, 10, bounds().width() - 20, 30));
    }
    int layouts = 0;
    UIView* child = nullptr;
};

// A tab not chosen waits with its layout while the loop turns; chosen, it
// is laid out at once, before anything draws it, and through every level
// that was put back (its navigation screen, then the tab).
TEST_F(UiTabTest, ATabNotChosenIsLaidOutWhenChosenAndShowsLaidOut)
{
    auto* screen = titled(QStringLiteral("名片"));
    auto* view = new CountingView;
    screen->setView(view);
    auto* nav = new UINavigationController(screen);
    nav->setTitle(screen->title());
    // The result is dropped; the call is made so that the view has been asked for before the tabs
    // receive the controller.
    nav->view();
    tabs_->setViewControllers({navs_[0], navs_[1], navs_[2], nav});
    view->setNeedsLayout();
    // Delivers the events waiting in the queue. A layout that was merely posted would run here, so
    // a count of 0 shows it is being held back.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view->layouts, 0);

    tabs_->setSelectedIndex(3);
    // No events were delivered since the selection, so the layout ran inside setSelectedIndex(),
    // and exactly once.
    EXPECT_EQ(view->layouts, 1);
    // Holds only if the layout ran with the view's final width.
    EXPECT_EQ(view->child->frame().width(), view->bounds().width() - 20);
    EXPECT_TRUE(ScreenDriver::isShown(view->child));
    // On screen, a layout asked for runs on the next turn as ever.
    view->setNeedsLayout();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view->layouts, 2);
}

// A plain picture of one colour, for bar backgrounds and indicators.
UIImage filled(const QSizeF& size, const QColor& colour)
{
    // The size is in points: a picture made as 12 by 20 reports 12 by 20 from size(), while the 2
    // is the scale it is drawn at.
    return UIImage::render(size, 2, [&](QPainter& p) { p.fillRect(QRectF(QPointF(), size), colour); });
}

// The application's bar look, put back after each test.
class UiBarLookTest : public UiNavigationTest {
protected:
    void TearDown() override
    {
        // The appearance outlives the bars of a single test, so it goes back to an empty one here,
        // or the next test would start with these colours.
        UINavigationBar::appearance() = {};
        // Assigning to the appearance tells no one; this call makes the bars take it up.
        UINavigationBar::appearanceChanged();
        UIBarButtonItem::resetAppearance();
        UITabBar::appearance() = {};
        UITabBar::appearanceChanged();
        UiNavigationTest::TearDown();
    }
};

QColor pixelAt(UIView* view, const QPointF& point)
{
    // The snapshot has two pixels to the point, so the point (300, 40) is read at pixel (600, 80).
    const QImage picture = view->snapshot(2);
    return picture.pixelColor((point * 2).toPoint());
}

TEST_F(UiBarLookTest, AppearanceGivesEveryBarItsLookAndABarsOwnSettingWins)
{
    const QColor title = Style::titleColor();
    UINavigationBar::appearance().titleTextAttributes = UINavigationBar::Attributes{
        {kForegroundColorAttributeName, title}, {kFontAttributeName, Style::systemFont(18)}};
    UINavigationBar::appearance().tintColor = Style::blackColor();
    UINavigationBar::appearance().backIndicatorImage = filled(QSizeF(12, 20), Qt::magenta);
    // The bar is already on screen and the fields above were plain assignments, so it is told once
    // after all of them are set.
    UINavigationBar::appearanceChanged();
    EXPECT_EQ(bar()->titleLabel()->textColor(), title);
    EXPECT_EQ(bar()->titleLabel()->font().pixelSize(), 18);

    nav_->pushViewController(titled(QStringLiteral("详情")), false);
    UIButton* back = bar()->backButton();
    ASSERT_NE(back, nullptr);
    // A bar button made after the change must use the picture of the appearance too, not just the
    // title that was there before.
    EXPECT_EQ(back->currentImage().size(), QSizeF(12, 20));
    EXPECT_EQ(back->currentTitleColor(), Style::blackColor());

    // What one bar sets wins over the appearance.
    bar()->setTitleTextAttributes({{kForegroundColorAttributeName, Style::whiteColor()}});
    bar()->setTintColor(Style::themeColor());
    bar()->setBackIndicatorImage(filled(QSizeF(10, 18), Qt::cyan));
    EXPECT_EQ(bar()->titleLabel()->textColor(), Style::whiteColor());
    ASSERT_NE(bar()->backButton(), nullptr);
    // The button is asked for again, so the check holds whether the bar updates its old button or
    // makes a new one.
    EXPECT_EQ(bar()->backButton()->currentImage().size(), QSizeF(10, 18));
    EXPECT_EQ(bar()->buttonTintColor(), Style::themeColor());
}

TEST_F(UiBarLookTest, BarButtonTitlesFollowTheAppearancePerState)
{
    UIBarButtonItem::setAppearanceTitleTextAttributes(
        {{kForegroundColorAttributeName, Style::blackColor()}, {kFontAttributeName, Style::systemFont(13)}},
        UIControl::StateNormal);
    UIBarButtonItem::setAppearanceTitleTextAttributes(
        {{kForegroundColorAttributeName, Style::lightGrayColor()}, {kFontAttributeName, Style::systemFont(13)}},
        UIControl::StateDisabled);
    auto* save = new UIBarButtonItem(QStringLiteral("保存"), UIBarButtonItem::ItemStyle::Plain, nullptr, [] {});
    // Disabled before it goes on the bar, so the button has to pick up the state when it is made.
    save->setEnabled(false);
    nav_->topViewController()->navigationItem()->setRightBarButtonItem(save);
    auto* button = qobject_cast<UIButton*>(driver_.findControlByText(QStringLiteral("保存")));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->titleLabel()->font().pixelSize(), 13);
    EXPECT_EQ(button->titleColorForState(UIControl::StateNormal), Style::blackColor());
    // The normal colour is still stored, but the disabled one is in use.
    EXPECT_EQ(button->currentTitleColor(), Style::lightGrayColor());
    // An item's own attributes override the appearance member by member.
    save->setTitleTextAttributes({{kForegroundColorAttributeName, Style::themeColor()}});
    // The item's attributes read back merged: the colour is its own, while the font, which it did
    // not set, still comes from the appearance.
    EXPECT_EQ(save->titleTextAttributes().value(QLatin1String(kForegroundColorAttributeName)).value<QColor>(),
              Style::themeColor());
    EXPECT_TRUE(save->titleTextAttributes().contains(QLatin1String(kFontAttributeName)));
}

TEST_F(UiBarLookTest, BackgroundImageOpacityAndTranslucencyShowBehindTheBar)
{
    UIView* content = nav_->topViewController()->view();
    content->setBackgroundColor(Qt::red);
    // The bar's background covers y 0 to 64, so 40 lies within it, and x 300 is clear of the
    // centred title. What is read there is the background or the content beneath it.
    const QPointF middleOfBar(300, 40);   // right of the title, in the window

    // Translucent by default: the content lies under the bar.
    EXPECT_EQ(content->frame().top(), 0);
    UINavigationBar::appearance().backgroundImage = filled(QSizeF(320, 64), Qt::blue);
    UINavigationBar::appearance().translucent = false;
    UINavigationBar::appearanceChanged();
    // layoutIfNeeded() acts on a layout that is due, so the view is marked first.
    nav_->view()->setNeedsLayout();
    nav_->view()->layoutIfNeeded();
    EXPECT_FALSE(bar()->isTranslucent());
    EXPECT_EQ(content->frame().top(), 64);
    // The content is red and now starts at 64, so blue here can only be the background picture.
    EXPECT_EQ(pixelAt(window_.get(), middleOfBar), QColor(Qt::blue));

    // A screen whose bar fades lowers the opacity of the bar's background;
    // made translucent again, the content shows through.
    bar()->setTranslucent(true);
    nav_->view()->layoutIfNeeded();
    bar()->backgroundView()->setAlpha(0);
    EXPECT_EQ(pixelAt(window_.get(), middleOfBar), QColor(Qt::red));
    // Opaque again, so that the next red pixel is due to the empty picture and not to the alpha.
    bar()->backgroundView()->setAlpha(1);
    // An empty picture set on the bar draws no background at all.
    bar()->setBackgroundImage(UIImage());
    EXPECT_EQ(pixelAt(window_.get(), middleOfBar), QColor(Qt::red));
}

TEST_F(UiTabTest, ItemImagesInTheirOwnColoursOrTheBarsAndTheBarsPictures)
{
    UITabBarItem* item = navs_[1]->tabBarItem();
    // No rendering is named, so the picture is a template: its shape is used and its black is
    // replaced by the bar's tint.
    item->setImage(filled(QSizeF(25, 25), Qt::black));
    item->setSelectedImage(filled(QSizeF(25, 25), Qt::red), UITabBarItem::Rendering::Original);
    auto* button = qobject_cast<UITabBarButton*>(tabs_->tabBar()->itemViews().at(1));
    ASSERT_NE(button, nullptr);
    // Fetches the displayed picture anew on each call and reads its centre, so it follows changes
    // of state and of image.
    const auto shownColour = [&] {
        const QImage& pixels = button->imageView()->displayedImage().image();
        return pixels.pixelColor(pixels.width() / 2, pixels.height() / 2);
    };
    // Unselected: drawn as a template in the grey of unselected tabs.
    EXPECT_EQ(shownColour().rgb(), tabs_->tabBar()->unselectedItemTintColor().rgb());
    // With Original rendering the red must come through as it is, untouched by the selected tint.
    tabs_->setSelectedIndex(1);
    EXPECT_EQ(shownColour(), QColor(Qt::red));
    // A template selected image takes the selected tint.
    item->setSelectedImage(filled(QSizeF(25, 25), Qt::black));
    EXPECT_EQ(shownColour().rgb(), tabs_->tabBar()->selectedTintColor().rgb());

    // The bar's background picture, with no line above when the shadow is empty.
    UITabBar* bar = tabs_->tabBar();
    bar->setBackgroundImage(filled(QSizeF(320, 49), Qt::blue));
    bar->setShadowImage(UIImage());
    const QImage picture = bar->snapshot(2);
    // The top row is where the line above the bar would be. Blue there means that the empty shadow
    // picture draws none.
    EXPECT_EQ(picture.pixelColor(2, 0), QColor(Qt::blue));
    // Pixel row 90 is 45 points down in a bar of 49, so the picture reaches near the bottom as
    // well.
    EXPECT_EQ(picture.pixelColor(2, 90), QColor(Qt::blue));
    // Resetting is not the same as setting an empty picture: the default line returns and covers
    // the blue of the top row.
    bar->resetShadowImage();
    EXPECT_NE(bar->snapshot(2).pixelColor(2, 0), QColor(Qt::blue));
}

// The items of the bar's buttons, back to front as they stand.
QList<UITabBarItem*> standingItems(UITabBar* bar)
{
    QList<UITabBarItem*> items;
    const QList<UIView*> buttons = bar->itemViews();
    // Without a button there is no parent to start from, so an empty bar gives an empty list.
    if (buttons.isEmpty())
        return items;
    // Qt keeps child widgets in stacking order, the last on top. This order can differ from that
    // of itemViews(), which is why the two are read separately.
    for (QObject* child : buttons.first()->parentWidget()->children()) {
        if (auto* button = qobject_cast<UITabBarButton*>(child))
            items << button->item();
    }
    return items;
}

// Gives the items in the order of itemViews(), to be set against standingItems(). The views must
// all be tab bar buttons, as the cast is used directly.
QList<UITabBarItem*> buttonItems(UITabBar* bar)
{
    QList<UITabBarItem*> items;
    for (UIView* view : bar->itemViews())
        items << qobject_cast<UITabBarButton*>(view)->item();
    return items;
}

// Gives the tab its pictures, title colours and badge, as the main screen does.
void dress(UITabBarItem* item, const QColor& colour, const QString& badge)
{
    item->setImage(filled(QSizeF(25, 25), colour), UITabBarItem::Rendering::Template);
    // A darker shade than the unselected picture, so that the snapshots differ if the wrong tab is
    // drawn as selected.
    item->setSelectedImage(filled(QSizeF(25, 25), colour.darker()), UITabBarItem::Rendering::Original);
    item->setTitleTextAttributes({{kForegroundColorAttributeName, Style::tabUnselectedColor()}}, UIControl::StateNormal);
    item->setTitleTextAttributes({{kForegroundColorAttributeName, Style::themeColor()}}, UIControl::StateSelected);
    item->setBadgeValue(badge);
}

// A tab screen that adds its tabs one at a time keeps the buttons of the tabs
// it already has, and its bar looks as one given every tab at once.
TEST_F(UiTabTest, TabsAddedOneAtATimeKeepTheirButtonsAndLookAsIfSetAtOnce)
{
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    const QStringList badges{QString(), QStringLiteral("5"), QStringLiteral("new")};
    for (int i = 0; i < navs_.size(); ++i)
        dress(navs_[i]->tabBarItem(), colours[i], badges[i]);
    tabs_->setSelectedIndex(1);
    // Taken while the first tab screen is still shown; it is what the growing bar must match.
    const QImage atOnce = tabs_->tabBar()->snapshot(2);

    auto* growing = new UITabBarController;
    QList<UIViewController*> added;
    QList<UIView*> buttons;
    for (int i = 0; i < navs_.size(); ++i) {
        auto* nav = new UINavigationController(titled(navs_[i]->title()));
        nav->setTitle(navs_[i]->title());
        added << nav;
        // Called with one, two and then three tabs, each time with the whole list so far.
        growing->setViewControllers(added);
        // Dressed after it joined: its button follows each setting.
        dress(nav->tabBarItem(), colours[i], badges[i]);
        const QList<UIView*> now = growing->tabBar()->itemViews();
        ASSERT_EQ(now.size(), i + 1);
        // Compares pointers, so the earlier buttons must be the very same objects. For the first
        // tab both lists are empty.
        EXPECT_EQ(now.mid(0, i), buttons) << "tab " << i;
        buttons = now;
    }
    // The same tab as in the first picture, or the highlighted button alone would make the two
    // differ.
    growing->setSelectedIndex(1);
    show(growing);
    flushDeletes();
    // An exact comparison, pixel by pixel, with no tolerance.
    EXPECT_EQ(growing->tabBar()->snapshot(2), atOnce);
}

// Items set anew: each item shown has one button, the buttons stand and lie
// in the items' order, a dropped item's button goes, and a tab the user taps
// selects that tab.
TEST_F(UiTabTest, ItemsSetAnewGiveOneButtonPerItemInTheirOrder)
{
    UITabBar* bar = tabs_->tabBar();
    QList<UITabBarItem*> items;
    for (UINavigationController* nav : navs_)
        items << nav->tabBarItem();
    auto* extra = new UITabBarItem(QStringLiteral("工作"), filled(QSizeF(25, 25), Qt::black));
    // No controller stands behind this item, so the tab controller becomes its parent and deletes
    // it with itself.
    extra->setParent(tabs_);
    const struct {
        const char* name;
        QList<UITabBarItem*> items;
    } cases[] = {
        {"reversed", {items[2], items[1], items[0]}},
        {"one dropped", {items[0], items[2]}},
        {"one added in the middle", {items[0], extra, items[2]}},
        {"the same item twice", {items[1], items[1]}},
        {"none", {}},
        {"all again", {items[0], items[1], items[2]}},
    };
    // The cases run on one bar in turn, each starting from what the last one left. So "one
    // dropped" begins with the reversed items, and "all again" begins with an empty bar.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept from before the change, to find out afterwards which buttons were dropped.
        const QList<UIView*> before = bar->itemViews();
        bar->setItems(c.items);
        // The item given twice must yield two buttons, since the list compared has two entries.
        EXPECT_EQ(buttonItems(bar), c.items);
        EXPECT_EQ(standingItems(bar), c.items);
        for (UIView* button : before) {
            if (!bar->itemViews().contains(button)) {
                // A dropped button must have left the bar already, without waiting for its
                // deferred deletion. Buttons still in use are passed over.
                EXPECT_EQ(button->superview(), nullptr);
            }
        }
        // Side by side in the items' order.
        const QList<UIView*> now = bar->itemViews();
        // Strictly increasing, so even the two buttons of a repeated item may not lie on top of
        // each other.
        for (int i = 1; i < now.size(); ++i)
            EXPECT_LT(now[i - 1]->frame().left(), now[i]->frame().left());
    }
    // The items were set on the bar behind the controller's back. Giving it its tabs again brings
    // both into step before the tap is tested.
    tabs_->setViewControllers({navs_.begin(), navs_.end()});
    ASSERT_TRUE(driver_.tap(QStringLiteral("我")));
    EXPECT_EQ(tabs_->selectedIndex(), 2);
    EXPECT_EQ(bar->selectedItem(), items[2]);
}

// Refuses the swipe back while a screen asks for it, as screens with their own drags do.
class SwipeBackSwitch : public UIGestureRecognizerDelegate {
public:
    bool allowed = true;
    int asked = 0;
    bool gestureRecognizerShouldBegin(UIGestureRecognizer*) override
    {
        // Counts the question even when the answer is no, so a test can tell a refusal from a
        // gesture that never asked.
        ++asked;
        return allowed;
    }
};

TEST_F(UiNavigationTest, PopGestureAsksItsDelegate)
{
    SwipeBackSwitch gate;
    nav_->interactivePopGestureRecognizer()->setDelegate(&gate);
    nav_->pushViewController(titled(QStringLiteral("详情")), false);
    gate.allowed = false;
    driver_.drag(QPointF(5, 300), QPointF(200, 305));
    EXPECT_EQ(nav_->viewControllers().size(), 2);
    // At least once, not exactly once: how often a single drag asks is left open.
    EXPECT_GE(gate.asked, 1);
    gate.allowed = true;
    // The same drag as before, so the delegate's answer is the only thing that has changed.
    driver_.drag(QPointF(5, 300), QPointF(200, 305));
    EXPECT_EQ(nav_->viewControllers().size(), 1);
    // The delegate is a local of this test, while nav_ lives on into the teardown, so the
    // recogniser must let go of it first.
    nav_->interactivePopGestureRecognizer()->setDelegate(nullptr);
}

} // namespace
