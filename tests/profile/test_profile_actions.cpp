// Where the profile leads: its menu rows, the header's call sheet and chat,
// and the bar items.
#include "ProfileAppTest.h"

#include "calls/UIAppTootlePhoneViewController.h"
#include "contacts/ZQContactListViewController.h"
#include "crm/ZQWebViewController.h"
#include "customers/ZQCustomerListViewController.h"
#include "deals/ZQBusinessListViewController.h"
#include "fieldwork/ZQTraceListViewController.h"
#include "im/chat/UIMessageDialogViewController.h"
#include "im/store/ProfileModel.h"
#include "im/store/TalkModel.h"
#include "pickers/ZQCompanyContactListController.h"
#include "profile/ZQBasicInformationViewController.h"
#include "profile/ZQMyNotificationViewController.h"
#include "profile/ZQPersonalDynamicRecordController.h"
#include "profile/ZQProfileViewController.h"
#include "profile/ZQTitleMyViewController.h"
#include "profile/ZQUserInforView.h"
#include "shell/messenger/UIMainNavigationViewController.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/UIApplication.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The payments list is opened by name; a stand-in keeps its inputs where
// the real screen is not in this build.
class PaymentsStandIn final : public UIViewController {};

// Fixture for the menu, call and chat tests. On top of ProfileAppTest it can open a menu row and
// hand back the pushed screen, give the messenger's own profile a chosen mobile, and find a
// modally presented screen.
class ProfileActions : public ProfileAppTest {
protected:
    void SetUp() override
    {
        ProfileAppTest::SetUp();
        // An entry already in the shared registry is kept, be it the real screen or one registered
        // by an earlier test.
        if (!ResourceRegistry::shared().hasScreen(QStringLiteral("ZQMyPaymentListViewController")))
            ResourceRegistry::shared().registerScreen(QStringLiteral("ZQMyPaymentListViewController"),
                                                      [] { return new PaymentsStandIn; });
    }
    // Taps the menu row and answers the screen it pushed (popped again by the caller).
    UIViewController* openRow(ZQProfileViewController* screen, int section, int row)
    {
        // A push is recognised by the top screen changing, whatever its class. The row handler is
        // called directly, so the row need not be scrolled into view. When nothing is pushed
        // before the wait ends the answer is null, and the checks in the row tables turn that into
        // a failed expectation instead of a crash.
        UIViewController* before = meTop();
        screen->didSelectRowAtIndexPath(screen->iTableView(), IndexPath(section, row));
        pumpUntil([&] { return meTop() != before; }, 2000);
        return meTop() != before ? meTop() : nullptr;
    }
    // Replaces the messenger's whole own profile, not just its mobile. The name and avatar set
    // here therefore also count: the caller entry of a call is expected to carry this avatar
    // address.
    void bindOwnMobile(const QString& mobile)
    {
        auto own = std::make_shared<ProfileModel>();
        own->setMuid(ownId());
        own->setUname(QStringLiteral("赵销售"));
        own->setAvatar(QVariantList{QStringLiteral("http://127.0.0.1/a.png")});
        own->setMobile(mobile);
        delegate->setProfileModel(own);
    }
    // A screen may be presented from the root or from the top of the me tab, so both are asked,
    // the root first. Null means neither presents anything, which is how a refused call is
    // recognised.
    UIViewController* presented() const
    {
        for (UIViewController* host : {root(), static_cast<UIViewController*>(meTop())})
            if (host && host->presentedViewController())
                return host->presentedViewController();
        return nullptr;
    }
};

// One menu row and what it must open. The check is also called with null when no screen was
// pushed, so it has to test the pointer before reading from it. The name only labels a failure.
struct RowCase {
    int section;
    int row;
    std::function<bool(UIViewController*)> check;
    const char* name;
};

// On the own profile the rows pass no user ID: dynamics, traces and titles get an empty one, and
// the customer, deal and contact lists are told by type 1 that they show the user's own entries. A
// colleague's rows use type 2 together with an ID.
TEST_F(ProfileActions, OwnMenuRowsOpenTheirScreens)
{
    signInProfile();
    ZQProfileViewController* me = openMeTab();
    ASSERT_NE(me, nullptr);
    ASSERT_TRUE(waitForSummaries(2));
    // Payments are checked through property() and the invite screen through its class name, so
    // neither needs its header here. The other checks cast to the concrete class first, and a
    // wrong screen then fails just like a missing one.
    const QList<RowCase> cases{
        {0, 0, [](UIViewController* s) { auto* f = qobject_cast<ZQPersonalDynamicRecordController*>(s); return f && f->dataType == 1 && f->showTitle == "我的动态" && f->user.isEmpty(); }, "dynamics"},
        {0, 1, [](UIViewController* s) { auto* f = qobject_cast<ZQPersonalDynamicRecordController*>(s); return f && f->dataType == 0 && f->showTitle == "我的记录"; }, "records"},
        {0, 2, [](UIViewController* s) { auto* t = qobject_cast<ZQTraceListViewController*>(s); return t && t->userID.isEmpty() && t->title() == "我的轨迹"; }, "traces"},
        {1, 0, [](UIViewController* s) { auto* c = qobject_cast<ZQCustomerListViewController*>(s); return c && c->iCustomerType == 1 && c->title() == "我的客户"; }, "customers"},
        {1, 1, [](UIViewController* s) { auto* d = qobject_cast<ZQBusinessListViewController*>(s); return d && d->iBusinessType == 1 && d->title() == "我的生意"; }, "deals"},
        {1, 2, [](UIViewController* s) { return s && s->property("paymentList").toInt() == 0 && s->title() == "我的回款"; }, "payments"},
        {1, 3, [](UIViewController* s) { auto* c = qobject_cast<ZQContactListViewController*>(s); return c && c->iContactType == 1 && c->title() == "我的联系人"; }, "contacts"},
        {2, 0, [](UIViewController* s) { auto* w = qobject_cast<ZQWebViewController*>(s); return w && w->showTitle() == "我的微名片"; }, "card"},
        {2, 1, [](UIViewController* s) { auto* b = qobject_cast<ZQCompanyContactListController*>(s); return b && !b->isForSelect() && b->hidesBottomBarWhenPushed(); }, "book"},
        {3, 0, [](UIViewController* s) { auto* t = qobject_cast<ZQTitleMyViewController*>(s); return t && t->ID.isEmpty() && t->iSelectIndex == 0; }, "titles"},
        {3, 1, [](UIViewController* s) { return s && QString::fromLatin1(s->metaObject()->className()) == "ZQInviteMainViewController"; }, "invite"},
    };
    for (const RowCase& c : cases) {
        UIViewController* screen = openRow(me, c.section, c.row);
        EXPECT_TRUE(c.check(screen)) << c.name;
        // Back to the profile before the next row, so that openRow again compares against the
        // profile as the top screen.
        meNavigation()->popToRootViewController(false);
        pump(50);
    }
}

// The same menu on a colleague's profile. Each row must hand on the colleague's ID or name, for
// example row 0/0 opens dynamics titled 李四的动态 for user 9001. Payments get their title through the
// titleStr property here, and the card row also carries the colleague's card address.
TEST_F(ProfileActions, AColleaguesMenuRowsCarryTheColleague)
{
    signInProfile();
    ASSERT_NE(openMeTab(), nullptr);
    ZQProfileViewController* other = pushProfile(kColleague);
    ASSERT_EQ(other->iLookType(), 2u);
    const QList<RowCase> cases{
        {0, 0, [](UIViewController* s) { auto* f = qobject_cast<ZQPersonalDynamicRecordController*>(s); return f && f->dataType == 1 && f->showTitle == "李四的动态" && f->user == "9001"; }, "dynamics"},
        {0, 1, [](UIViewController* s) { auto* f = qobject_cast<ZQPersonalDynamicRecordController*>(s); return f && f->dataType == 0 && f->showTitle == "李四的记录" && f->user == "9001"; }, "records"},
        {0, 2, [](UIViewController* s) { auto* t = qobject_cast<ZQTraceListViewController*>(s); return t && t->userID == "9001" && t->title() == "李四的轨迹"; }, "traces"},
        {1, 0, [](UIViewController* s) { auto* c = qobject_cast<ZQCustomerListViewController*>(s); return c && c->iCustomerType == 2 && c->ID == "9001" && c->title() == "李四的客户"; }, "customers"},
        {1, 1, [](UIViewController* s) { auto* d = qobject_cast<ZQBusinessListViewController*>(s); return d && d->iBusinessType == 2 && d->ID == "9001" && d->title() == "李四的生意"; }, "deals"},
        {1, 2, [](UIViewController* s) { return s && s->property("paymentList").toInt() == 1 && s->property("titleStr").toString() == "李四的回款" && s->property("user").toString() == "9001"; }, "payments"},
        {1, 3, [](UIViewController* s) { auto* c = qobject_cast<ZQContactListViewController*>(s); return c && c->iContactType == 2 && c->ID == "9001" && c->title() == "李四的联系人"; }, "contacts"},
        {2, 0, [](UIViewController* s) { auto* w = qobject_cast<ZQWebViewController*>(s); return w && w->showTitle() == "TA的微名片" && w->showURL() == "https://card.example/9001"; }, "card"},
        {3, 0, [](UIViewController* s) { auto* t = qobject_cast<ZQTitleMyViewController*>(s); return t && t->ID == "9001" && t->title() == "李四的称号"; }, "titles"},
    };
    for (const RowCase& c : cases) {
        UIViewController* screen = openRow(other, c.section, c.row);
        EXPECT_TRUE(c.check(screen)) << c.name;
        // Pops to the colleague's profile and not to the root, because the next row is opened on
        // that same screen and it has to stay on the stack.
        meNavigation()->popToViewController(other, false);
        pump(50);
    }
}

// Settings and notices are opened by calling their handlers, the avatar by a real tap. Only the
// tap depends on nothing lying over the header, hence the waits before it.
TEST_F(ProfileActions, BarItemsAndTheAvatarOpenTheirScreens)
{
    signInProfile();
    ZQProfileViewController* me = openMeTab();
    ASSERT_NE(me, nullptr);
    ASSERT_TRUE(waitForSummaries(2));
    // This is the profile screen's own method, not the fixture's SetUp: it pushes the settings
    // screen.
    me->setUp();
    ASSERT_NE(meTopIs<UIViewController>(), me);
    EXPECT_EQ(QString::fromLatin1(meTop()->metaObject()->className()), QStringLiteral("ZQSettingViewController"));
    EXPECT_EQ(meTop()->title(), QStringLiteral("设置"));
    meNavigation()->popToRootViewController(false);
    me->notificationList();
    auto* notices = meTopIs<ZQMyNotificationViewController>();
    ASSERT_NE(notices, nullptr);
    EXPECT_EQ(notices->notiType, 3);
    meNavigation()->popToRootViewController(false);
    // The notices' wait panel, which takes the touches, has gone with their answer.
    ASSERT_TRUE(waitIdle());
    // A toast still showing would take the tap meant for the avatar.
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));
    ASSERT_TRUE(driver.tap(me->userInforView()->iHeadBtn()));
    auto* basic = meTopIs<ZQBasicInformationViewController>();
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(basic->ID, ownId());
    EXPECT_EQ(basic->title(), QStringLiteral("我的基本信息"));
}

// The sheet lists the dialer entries first, mobile before phone, then the call service, which is
// offered for the mobile only, and 取消 last. Without any number there is no sheet but a toast.
TEST_F(ProfileActions, TheCallSheetListsTheNumbersItHas)
{
    struct Case {
        QString mobile;
        QString phone;
        QStringList entries; // without "取消"
    };
    // With mobile 13900000001 and phone 021-5555 the sheet has four buttons: two for the dialer,
    // one for Tootle with the mobile, and 取消. With the phone alone just the dialer entry and 取消
    // remain.
    const QList<Case> cases{
        {"13900000001", "", {"自带拨号拨打:13900000001", "Tootle拨打:13900000001"}},
        {"", "021-5555", {"自带拨号拨打:021-5555"}},
        {"13900000001", "021-5555", {"自带拨号拨打:13900000001", "自带拨号拨打:021-5555", "Tootle拨打:13900000001"}},
        {"", "", {}},
    };
    signInProfile();
    ASSERT_NE(openMeTab(), nullptr);
    for (const Case& c : cases) {
        // The record is set before the profile is pushed, so that the new screen is filled with
        // the numbers of this case.
        profile.setUser({{"ID", kColleague}, {"Mobile", c.mobile}, {"Phone", c.phone}});
        ZQProfileViewController* other = pushProfile(kColleague);
        ASSERT_TRUE(driver.tap(other->userInforView()->iPhoneBtn()));
        if (c.entries.isEmpty()) {
            // The toast is awaited first. It shows that the tap has been handled, so the missing
            // sheet checked next is a result and not merely a sheet that is still to come.
            EXPECT_TRUE(pumpUntil([&] { return driver.toastText().contains(QStringLiteral("没有可拨打的电话")); }));
            EXPECT_EQ(driver.topAlert(), nullptr);
        } else {
            ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; })) << qPrintable(c.mobile + c.phone);
            EXPECT_EQ(driver.alertButtons(), c.entries + QStringList{QStringLiteral("取消")});
            ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
        }
        meNavigation()->popToRootViewController(false);
        pump(300);
    }
}

TEST_F(ProfileActions, ADialOpensTheDialerWithTheDialableNumberOnly)
{
    signInProfile();
    ASSERT_NE(openMeTab(), nullptr);
    struct Case {
        QString mobile;
        QStringList opened;
    };
    const QList<Case> cases{{"139 0000-0001", {"tel://13900000001"}}, {"abc", {}}};
    for (const Case& c : cases) {
        // The opened addresses are kept by the shared application. Without clearing them the abc
        // case would still find the number dialled by the case before.
        UIApplication::sharedApplication().clearOpenedURLs();
        profile.setUser({{"ID", kColleague}, {"Mobile", c.mobile}, {"Phone", ""}});
        ZQProfileViewController* other = pushProfile(kColleague);
        ASSERT_TRUE(driver.tap(other->userInforView()->iPhoneBtn()));
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("自带拨号拨打:") + c.mobile));
        // A fixed wait, since the abc case expects nothing to happen and so offers no condition to
        // wait for.
        pump(200);
        QStringList opened;
        for (const QUrl& url : UIApplication::sharedApplication().openedURLs())
            opened.append(url.toString());
        EXPECT_EQ(opened, c.opened) << qPrintable(c.mobile);
        meNavigation()->popToRootViewController(false);
        pump(300);
    }
}

// The same profile screen is used for both halves and the own mobile is changed between the taps,
// so the screen must look up the mobile when the call is chosen, not when it opens.
TEST_F(ProfileActions, TheCallServiceNeedsTheUsersOwnMobile)
{
    signInProfile();
    ASSERT_NE(openMeTab(), nullptr);
    ZQProfileViewController* other = pushProfile(kColleague);
    bindOwnMobile(QString());
    ASSERT_TRUE(driver.tap(other->userInforView()->iPhoneBtn()));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("Tootle拨打:13900000001")));
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText().contains(QStringLiteral("您未绑定手机")); }));
    EXPECT_EQ(presented(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); })); // the toast holds the touches

    // The caller's number is reduced to its digits: the plus sign, space and dashes go and the
    // country code stays, giving 8613800000082.
    bindOwnMobile(QStringLiteral("+86 138-0000-0082"));
    ASSERT_TRUE(driver.tap(other->userInforView()->iPhoneBtn()));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("Tootle拨打:13900000001")));
    UIAppTootlePhoneViewController* call = nullptr;
    // What is presented is a navigation container with the call screen on top of it, so the
    // container is cast first. The found screen is kept for the checks that follow.
    ASSERT_TRUE(pumpUntil([&] {
        auto* container = qobject_cast<UIPopNavigationViewController*>(presented());
        call = container ? qobject_cast<UIAppTootlePhoneViewController*>(container->topViewController()) : nullptr;
        return call != nullptr;
    }));
    EXPECT_EQ(call->openType, 0);
    // The order matters: the caller is first, a member known by ID, and the called person second,
    // known by phone number and name. The size is asserted before either entry is read.
    ASSERT_EQ(call->linker().size(), 2);
    const auto& caller = call->linker().at(0);
    EXPECT_EQ(caller->member_id().toString(), ownId());
    EXPECT_EQ(caller->linker_type().toString(), QStringLiteral("member"));
    EXPECT_EQ(caller->is_caller().toInt(), 1);
    EXPECT_EQ(caller->mobile().toString(), QStringLiteral("8613800000082"));
    EXPECT_EQ(caller->avatar().toString(), QStringLiteral("http://127.0.0.1/a.png"));
    const auto& callee = call->linker().at(1);
    EXPECT_EQ(callee->linker_type().toString(), QStringLiteral("phone"));
    EXPECT_EQ(callee->is_caller().toInt(), 0);
    EXPECT_EQ(callee->getUname(), QStringLiteral("李四"));
    EXPECT_EQ(callee->mobile().toString(), QStringLiteral("13900000001"));
}

TEST_F(ProfileActions, ChatIsRefusedWithOneselfAndOpensWithAColleague)
{
    signInProfile();
    ASSERT_NE(openMeTab(), nullptr);
    // The own profile pushed, relation forced to another look so the chat button shows.
    ZQProfileViewController* own = pushProfile(ownId());
    // The chat action is called directly, so this proves that the handler itself refuses, whether
    // or not the button can be tapped.
    own->makeBackSelectNum(ZQUserInforView::kChat);
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText().contains(QStringLiteral("不能和自己对话")); }));
    EXPECT_EQ(meTop(), own);
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); })); // the toast holds the touches
    ZQProfileViewController* other = pushProfile(kColleague);
    ASSERT_TRUE(driver.tap(other->userInforView()->iMessageBtn()));
    auto* chat = meTopIs<UIMessageDialogViewController>();
    ASSERT_NE(chat, nullptr);
    // The dialog is keyed by the user's ID, while its title is the name from the profile.
    EXPECT_EQ(chat->dialogId(), kColleague);
    EXPECT_EQ(chat->dialogTitle(), QStringLiteral("李四"));
}

} // namespace

