/*
 * Checks small helpers that screens share: enlarged tap areas, hint and loading HUDs, the
 * empty-list picture, the custom tab bar, bar items made from images, and the avatar that opens a
 * profile. The tests build real views inside the fixture's root view or window, drive them by taps
 * or by sending the control event directly, and compare geometry and state with numbers worked out
 * by hand. Hints are found through the shared presenter and screens through the shared resource
 * registry, so a test waits for its hint to leave or removes the screen it registered before going
 * on.
 */
#include "../platform/ui/UiScreenTest.h"
#include "records/ZQCustomerModel.h"
#include "shell/UIBarButtonItemExtension.h"
#include "shell/UIButtonEnlargeEdge.h"
#include "shell/UIImageViewEx.h"
#include "shell/UIViewControllerHUD.h"
#include "shell/ZQNothingView.h"
#include "shell/ZQTabBar.h"
#include "shell/ZQTabBarButton.h"
#include "toolkit/bars/UIBarButtonItemBriefingExtension.h"
#include "ui/ProgressHUD.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationController.h"

namespace {

class ScreenCategoriesTest : public UiScreenTest {
protected:
    // A plain grey picture. With 1 as the second argument its pixels count as points: a side of 22
    // gives the 22 by 22 button expected further down.
    static UIImage square(double side)
    {
        QImage image{int(side), int(side), QImage::Format_ARGB32};
        image.fill(Qt::gray);
        return UIImage(image, 1);
    }
};

TEST_F(ScreenCategoriesTest, AnEnlargedButtonAnswersTapsOutsideItsBounds)
{
    int taps = 0;
    auto* plain = new UIButton(QRectF(100, 300, 40, 40), rootView());
    // The plain button adds ten and the enlarged one adds one, so the total tells which of them
    // answered a tap.
    plain->addTarget(nullptr, [&taps] { taps += 10; }, UIControl::TouchUpInside);
    auto* enlarged = new UIButton(QRectF(100, 100, 40, 40), rootView());
    enlarged->addTarget(nullptr, [&taps] { ++taps; }, UIControl::TouchUpInside);
    UIButtonEnlargeEdge::setEnlargeEdge(enlarged, 20);

    // The rectangle is in the button's own coordinates: 20 on every side moves the origin to -20
    // and makes the side 40 + 2 * 20 = 80. A button without a margin gets its plain bounds.
    EXPECT_EQ(UIButtonEnlargeEdge::enlargedRect(enlarged), QRectF(-20, -20, 80, 80));
    EXPECT_EQ(UIButtonEnlargeEdge::enlargedRect(plain), QRectF(0, 0, 40, 40));

    // Taps are given in window coordinates while the buttons are placed in the root view, so the
    // root view's origin is added to each point.
    const QPointF origin = rootView()->convertPointToView(QPointF(0, 0), nullptr);
    // x = 85 is 15 left of the button's edge at 100 and within the margin of 20. The next tap, at
    // x = 75, is 25 away and must miss.
    driver().tapAt(origin + QPointF(100 - 15, 100 + 20));   // 15 points left of the button
    EXPECT_EQ(taps, 1);
    driver().tapAt(origin + QPointF(100 - 25, 100 + 20));   // beyond the margin
    EXPECT_EQ(taps, 1);
    driver().tapAt(origin + QPointF(100 - 15, 300 + 20));   // the plain button keeps its bounds
    EXPECT_EQ(taps, 1);

    // The four margins run top, right, bottom, left. Left 4 and top 1 give the origin (-4, -1),
    // the width is 4 + 40 + 2 = 46 and the height 1 + 40 + 3 = 44.
    UIButtonEnlargeEdge::setEnlargeEdgeWithTop(enlarged, 1, 2, 3, 4);
    EXPECT_EQ(UIButtonEnlargeEdge::enlargedRect(enlarged), QRectF(-4, -1, 46, 44));
}

TEST_F(ScreenCategoriesTest, HintsSitBelowTheCentreAndLeaveAfterTwoSeconds)
{
    // A hint needs no screen: with null it is still presented, and the test fetches it from the
    // presenter as the topmost toast.
    UIViewControllerHUD::showHint(nullptr, QStringLiteral("已保存"));
    auto* hud = qobject_cast<ProgressHUD*>(UIPresenter::sharePresenter().top(UIPresentable::Kind::Toast)->presentedView());
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->labelText(), QStringLiteral("已保存"));
    EXPECT_EQ(hud->yOffset(), 200);
    EXPECT_EQ(hud->margin(), 10);
    EXPECT_FALSE(hud->isUserInteractionEnabled());
    // The HUD may be deleted when it leaves, so a guarded pointer is watched, and either a deleted
    // or a hidden HUD ends the wait. The first hint has to be gone before the second is shown, or
    // the presenter's top toast could be the wrong one.
    QPointer<ProgressHUD> guard(hud);
    ASSERT_TRUE(ScreenDriver::pumpUntil([&guard] { return guard.isNull() || !guard->isShowing(); }));

    UIViewControllerHUD::showHint(nullptr, QStringLiteral("偏移"), 30);
    auto* moved = qobject_cast<ProgressHUD*>(UIPresenter::sharePresenter().top(UIPresentable::Kind::Toast)->presentedView());
    ASSERT_NE(moved, nullptr);
    // The given offset is added to the standard one: 200 + 30 = 230.
    EXPECT_EQ(moved->yOffset(), 230);
}

TEST_F(ScreenCategoriesTest, TheScreensHudIsReplacedAndHiddenInPlace)
{
    UIViewController screen;
    UIViewControllerHUD::showHudInView(&screen, rootView(), QStringLiteral("加载中"));
    ProgressHUD* first = UIViewControllerHUD::HUD(&screen);
    ASSERT_NE(first, nullptr);
    UIViewControllerHUD::showHudInView(&screen, rootView(), QStringLiteral("保存中"));
    ProgressHUD* second = UIViewControllerHUD::HUD(&screen);
    EXPECT_NE(second, first);
    // Showing again puts a new HUD on record for the screen but does not take the first one down.
    // The hide that follows works on the recorded HUD, the second.
    EXPECT_TRUE(first->isShowing());
    UIViewControllerHUD::hideHud(&screen);
    EXPECT_FALSE(second->isShowing());
    // Hiding neither removes the HUD from its view nor clears the screen's record of it, so the
    // same object is still found afterwards.
    EXPECT_EQ(second->superview(), rootView());
    EXPECT_EQ(UIViewControllerHUD::HUD(&screen), second);
}

// The picture keeps to the middle of whatever room a list gives it.
TEST_F(ScreenCategoriesTest, TheEmptyListPicture)
{
    ZQNothingView nothing(QRectF(0, 0, 320, 500));
    EXPECT_EQ(nothing.iMageView()->center(), QPointF(160, 250));
    EXPECT_EQ(nothing.iMageView()->frame().size(), nothing.iMageView()->image().size());
    // The centre is measured inside the view, so the 142 of its position does not count: 320 / 2 =
    // 160 and 260 / 2 = 130. The layout is asked for at once so that the new size has taken effect
    // when the centre is read.
    nothing.setFrame(QRectF(0, 142, 320, 260));
    nothing.layoutIfNeeded();
    EXPECT_EQ(nothing.iMageView()->center(), QPointF(160, 130));
}

// Keeps the tags of the reported buttons in order, so that a test sees both which button was
// reported and how often.
class RecordingTabBarDelegate final : public ZQTabBarDelegate {
public:
    QList<int> tapped;
    void tabBarDidClickBtn(ZQTabBar*, UIButton* button) override { tapped << button->tag(); }
};

TEST_F(ScreenCategoriesTest, TheCustomTabBar)
{
    auto* bar = new ZQTabBar(QRectF(0, 519, 320, 49));
    window()->addSubview(bar);
    RecordingTabBarDelegate delegate;
    bar->setDelegate(&delegate);
    bar->layoutIfNeeded();
    EXPECT_FALSE(bar->isTranslucent());
    const QList<ZQTabBarButton*> buttons{bar->customerBtn(), bar->messageBtn(), bar->reportBtn(), bar->profileBtn()};
    // Four buttons share 320 points, 80 each, and the tag is the position. The third, i = 2, is
    // centred at 40 * 5 = 200, and half the bar's height of 49 gives 24.5.
    for (int i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons.at(i)->tag(), i);
        EXPECT_EQ(buttons.at(i)->center(), QPointF(40.0 * (2 * i + 1), 24.5));
    }
    EXPECT_EQ(bar->selectedBtn(), bar->customerBtn());
    EXPECT_TRUE(bar->customerBtn()->isSelected());

    // The customer button is selected from the start, and tapping the selected button again tells
    // the delegate nothing.
    ASSERT_TRUE(driver().tap(bar->customerBtn()));
    EXPECT_TRUE(delegate.tapped.isEmpty());
    ASSERT_TRUE(driver().tap(bar->reportBtn()));
    // The report button has tag 2. Selection moves with the tap, and the old button is deselected
    // so that two are not marked at once.
    EXPECT_EQ(delegate.tapped, QList<int>{2});
    EXPECT_EQ(bar->selectedBtn(), bar->reportBtn());
    EXPECT_FALSE(bar->customerBtn()->isSelected());

    ZQTabBarButton* button = bar->messageBtn();
    EXPECT_TRUE(button->badgeImageView()->isHidden());
    EXPECT_EQ(button->badgeImageView()->frame(), QRectF(38, 4, 8, 8));
    // Despite its name this is a setter: it shows or hides the badge, which starts hidden.
    button->isShowBadge(true);
    EXPECT_FALSE(button->badgeImageView()->isHidden());
    // The button drops the request, so a pressed tab does not change its look.
    button->setHighlighted(true);
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ScreenCategoriesTest, BarItemsOfImageButtons)
{
    int taps = 0;
    // The helpers return a bare item, and the test takes ownership because no navigation bar is
    // there to do so.
    std::unique_ptr<UIBarButtonItem> item(
        UIBarButtonItemBriefingExtension::customBarItemWithImage(square(22), rootView(), [&taps] { ++taps; }));
    UIView* container = item->customView();
    ASSERT_NE(container, nullptr);
    // The container is 5 points wider than the picture, 22 + 5 = 27, and the button sits at its
    // left, leaving the gap on the right.
    EXPECT_EQ(container->frame(), QRectF(0, 0, 27, 22));
    // An empty container yields a null entry here and the cast keeps it null, so the assertion
    // below catches a missing button as well as one of another class.
    auto* button = qobject_cast<UIButton*>(container->subviews().value(0));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->frame(), QRectF(0, 0, 22, 22));
    // The event is sent directly because the item is in no window where it could be tapped.
    button->sendActionsForControlEvents(UIControl::TouchUpInside);
    EXPECT_EQ(taps, 1);

    std::unique_ptr<UIBarButtonItem> space(UIBarButtonItemBriefingExtension::customBarSpaceItemWithWidth(12));
    EXPECT_EQ(space->systemItem(), UIBarButtonItem::SystemItem::FixedSpace);
    EXPECT_EQ(space->width(), 12);
    std::unique_ptr<UIBarButtonItem> flexible(UIBarButtonItemBriefingExtension::customBarFlexibleSpaceItem());
    EXPECT_EQ(flexible->systemItem(), UIBarButtonItem::SystemItem::FlexibleSpace);

    std::unique_ptr<UIBarButtonItem> named(UIBarButtonItemExtension::itemWithTarget(
        rootView(), [&taps] { taps += 10; }, QStringLiteral("nav_back"), QStringLiteral("nav_back_h")));
    auto* namedButton = qobject_cast<UIButton*>(named->customView());
    ASSERT_NE(namedButton, nullptr);
    EXPECT_EQ(namedButton->frame().size(), namedButton->currentBackgroundImage().size());
    namedButton->sendActionsForControlEvents(UIControl::TouchUpInside);
    // One from the first button plus ten from this one; any other sum means that a wrong or
    // repeated action ran.
    EXPECT_EQ(taps, 11);
}

TEST_F(ScreenCategoriesTest, AnAvatarOpensItsUsersProfile)
{
    // The avatar finds the profile screen by this name. A bare controller is enough, since the
    // test looks just at the user handed to it.
    ResourceRegistry::shared().registerScreen(QStringLiteral("ZQProfileViewController"),
                                              [] { return new UIViewController; });
    auto* list = new UIViewController;
    auto* navigation = new UINavigationController(list);
    show(navigation);
    auto* avatar = new UIImageViewEx(QRectF(10, 100, 40, 40));
    list->view()->addSubview(avatar);
    avatar->setUser_id(QStringLiteral("u42"));

    // Without a screen nothing opens.
    ASSERT_TRUE(driver().tap(avatar));
    EXPECT_EQ(navigation->viewControllers().size(), 1);

    avatar->setController(list);
    ASSERT_TRUE(driver().tap(avatar));
    ASSERT_EQ(navigation->viewControllers().size(), 2);
    // The user arrives as a property of the opened screen. If it were not set, the pointer would
    // be empty and the cast null, which the assertion reports.
    const RecordPtr user = navigation->topViewController()->property("user").value<RecordPtr>();
    auto* colleague = dynamic_cast<ZQCRMUserModel*>(user.get());
    ASSERT_NE(colleague, nullptr);
    EXPECT_EQ(colleague->ID(), QStringLiteral("u42"));
    // The registry is shared by the whole process, so the name is taken out again for the tests
    // that follow.
    ResourceRegistry::shared().unregister(QStringLiteral("ZQProfileViewController"));
}

} // namespace
