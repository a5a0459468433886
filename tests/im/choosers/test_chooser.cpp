// The colleague chooser: its cached list, modes, tray, taps, OK actions and
// source bar, driven through the window against the fake IM model.
#include "ChooserTest.h"

#include "DiscussionModel.h"

#include "foundation/AppConfig.h"
#include "im/chat/MessageSettingViewController.h"
#include "im/chat/UIMessageDialogViewController.h"
#include "im/choosers/ChooseGroupController.h"
#include "im/choosers/ChooserOutcomes.h"
#include "im/choosers/UIChooseMemberSearchController.h"
#include "im/choosers/UIMessageChooseToolBar.h"
#include "server/ZQUtilities.h"
#include "toolkit/bars/KRVToolbarItemBadge.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

namespace {

// The names of team() as the table groups them, by the first letter of the pinyin: A, C, L, W, Z.
// The order inside a section counts too.
const QList<QStringList> kTeamSections{{"a_b"}, {"陈晓"}, {"李雷", "刘洋"}, {"王芳"}, {"张伟", "赵磊"}};

QString buttonTitle(UIButton* button) { return button ? button->currentTitle() : QString(); }

} // namespace

// Counts requests to tell a cached list from a fetched one: the first open sends one, the second
// adds none, and the pull-down makes it two.
TEST_F(ChooserTest, TheListIsFetchedOnceThenReadFromTheDatabaseUntilAPullDown)
{
    team();
    EXPECT_EQ(ChooseMemberController::cacheKey(), AppConfig::shared().imRoot() + QStringLiteral("/allUserList/7/42"));
    auto* first = open(0);
    EXPECT_EQ(requestsTo("user/allUserList"), 1);
    EXPECT_EQ(lastField("user/allUserList", "qz_id"), QStringLiteral("42"));
    // The flag under the cache key is what marks the list as fetched; the time stored beside it
    // must be well above the 0 of an unset key.
    EXPECT_EQ(ZQUtilities::integerForKey(ChooseMemberController::cacheKey()), 1);
    EXPECT_GT(ZQUtilities::integerForKey(ChooseMemberController::uptimeKey()), 1700000000);
    EXPECT_EQ(shownNames(first), kTeamSections);
    EXPECT_EQ(first->arrayOfCharacters, (QStringList{"  A", "  C", "  L", "  W", "  Z"}));
    ScreenDriver::screenshot(QStringLiteral("imchoose_chooser.png"));

    navigation()->popViewController(false);
    settle();
    auto* second = open(0);
    // Still one request, so these rows came from the database.
    EXPECT_EQ(requestsTo("user/allUserList"), 1);
    EXPECT_EQ(shownNames(second), kTeamSections);

    // Added to the fake model only after the second open, so the new name can reach the table only
    // through another fetch.
    colleague("17", "孙丽", "sunli", "13900000017");
    ASSERT_TRUE(ScreenDriverTables::pullToRefresh(driver, second->tableView()));
    settle();
    EXPECT_EQ(requestsTo("user/allUserList"), 2);
    // The pinyin "sunli" opens a section S between L and W. The sections are then A, C, L, S, W,
    // Z, which puts it at index 3.
    EXPECT_EQ(shownNames(second).value(3), QStringList{"孙丽"});
}

// The database alone must not decide whether the list is complete: a search may have put a few
// people there. Here one stored hit and a flag of 0 still lead to a fetch.
TEST_F(ChooserTest, AFailedFetchLeavesNoFlagSoASearchedOnlyListIsFetchedAgain)
{
    team();
    im.setFailing(QStringLiteral("user/allUserList"), true);
    auto* chooser = open<UIChooseMemberSearchController>(0);
    EXPECT_EQ(requestsTo("user/allUserList"), 1);
    // A failed request counts as sent but must leave the flag at 0, or the next open would take
    // the empty list as fetched.
    EXPECT_EQ(ZQUtilities::integerForKey(ChooseMemberController::cacheKey()), 0);
    EXPECT_TRUE(shownNames(chooser).isEmpty());

    // A server search stores its hits: one colleague in the database.
    ASSERT_TRUE(driver.type(chooser->searchBar()->searchField(), QStringLiteral("wang")));
    ASSERT_TRUE(driver.pressReturn(chooser->searchBar()->searchField()));
    settle();
    EXPECT_EQ(DBUtil::sharedDB()->loadUsersByZoneId(QStringLiteral("42")).size(), 1);

    im.setFailing(QStringLiteral("user/allUserList"), false);
    navigation()->popViewController(false);
    settle();
    auto* again = open(0);
    // The failed attempt was the first request and this open sent the second. Without it the table
    // would show only the one search hit.
    EXPECT_EQ(requestsTo("user/allUserList"), 2);
    EXPECT_EQ(shownNames(again), kTeamSections);
}

// The reverse of the failed fetch: the flag says 1 but the database holds nobody, so the flag must
// not stop the request.
TEST_F(ChooserTest, AFlaggedListTheDatabaseHoldsEmptyIsFetched)
{
    team();
    // Written by hand before the open, as if an earlier session had fetched the list.
    ZQUtilities::setInteger(1, ChooseMemberController::cacheKey());
    auto* chooser = open(0);
    EXPECT_EQ(requestsTo("user/allUserList"), 1);
    EXPECT_EQ(shownNames(chooser), kTeamSections);
}

// Nobody is tapped here. Member 7 is in the list and in the tray as soon as the rows arrive, in
// both modes.
TEST_F(ChooserTest, TheCallModesChooseTheOwnRowWhenTheListArrives)
{
    team();
    for (int mode : {7, 8}) {
        auto* chooser = open(mode);
        EXPECT_EQ(chosenIds(chooser), QStringList{"7"}) << mode;
        EXPECT_EQ(tray(chooser).size(), 1) << mode;
        // Popping gives the next mode a new chooser with its own list.
        navigation()->popViewController(false);
        settle();
    }
}

// Each row opens one chooser and checks it with nobody and then with three people chosen. Mode 42
// stands for a value without a case of its own and shows the same texts as mode 0.
TEST_F(ChooserTest, EachModeHasItsTitleOkLabelAndHeaders)
{
    team();
    RecordingDelegate nine;
    // A delegate with a limit changes the label: three chosen of at most nine reads "3/9 开始",
    // while the same mode without a delegate reads "3 开始".
    nine.most = 9;
    const struct {
        int mode;
        bool search;
        RecordingDelegate* receiver;
        QString title;
        QString none;
        QString three;
        double header;
    } cases[] = {
        {0, false, nullptr, "选择联系人", "完成", "3 完成", 20},
        {1, false, nullptr, "选择联系人", "完成", "3 完成", 20},
        {3, false, nullptr, "选择收件人", "完成", "3 完成", 20},
        {4, false, nullptr, "选择抄送人", "完成", "3 完成", 20},
        {5, true, nullptr, "选择收件人", "完成", "3 完成", 26},
        {6, true, nullptr, "选择抄送人", "完成", "3 完成", 26},
        {7, false, &nine, "联系人", "开始", "3/9 开始", 20},
        {7, true, nullptr, "联系人", "开始", "3 开始", 26},
        {8, false, nullptr, "手机通讯录", "开始", "3 开始", 20},
        {9, true, nullptr, "选择联系人", "完成", "3 完成", 26},
        {42, false, nullptr, "选择联系人", "完成", "3 完成", 20},
    };
    for (const auto& c : cases) {
        const auto init = [&c](ChooseMemberController* chooser) { chooser->chooseDelegate = c.receiver; };
        // The two branches open different classes, so the search chooser is cast to the base class
        // to give the conditional one type.
        ChooseMemberController* chooser =
            c.search ? static_cast<ChooseMemberController*>(open<UIChooseMemberSearchController>(c.mode, init))
                     : open<ChooseMemberController>(c.mode, init);
        EXPECT_EQ(chooser->navigationItem()->title(), c.title) << c.mode;
        // The header height follows the class, not the mode: 20 in the plain chooser and 26 in the
        // search one, as the two rows of mode 7 show.
        EXPECT_EQ(chooser->tableView()->delegate()->heightForHeaderInSection(chooser->tableView(), 0), c.header);
        // The call modes hold the own row already.
        chooser->members->clear();
        // Clearing the list does not redraw anything by itself, so the button and tray are rebuilt
        // here. With the own row left in, three taps would make the count 4 in modes 7 and 8.
        chooser->reloadMember();
        EXPECT_EQ(buttonTitle(chooser->okButton()), c.none) << c.mode;
        // These three have numbers the call modes accept; 陈晓 would be refused there and spoil the
        // count.
        for (const char* name : {"王芳", "张伟", "刘洋"})
            EXPECT_TRUE(tapName(QString::fromUtf8(name))) << name;
        EXPECT_EQ(buttonTitle(chooser->okButton()), c.three) << c.mode;
        const double okX = chooser->okButton()->frame().x();
        // The OK button starts 15 further left in the call modes.
        EXPECT_EQ(okX, (c.mode == 7 || c.mode == 8) ? 230 : 245) << c.mode;
        navigation()->popViewController(false);
        settle();
    }
}

// An avatar slot is 40 wide and the first starts at 5, so the avatar at index n sits at 5 + 40n,
// with the default view in the slot after the last one.
TEST_F(ChooserTest, TheTrayScrollsToTheSixthAvatarAndClosesGaps)
{
    team();
    colleague("17", "孙丽", "sunli", "13900000017");
    auto* chooser = open(0);
    for (const char* name : {"王芳", "张伟", "刘洋", "赵磊", "孙丽"})
        ASSERT_TRUE(tapName(QString::fromUtf8(name)));
    // Five avatars and the default view take 6 x 40 = 240, which still fits without scrolling.
    EXPECT_EQ(chooser->scrollView()->contentOffset().x(), 0);
    ASSERT_TRUE(tapName(QStringLiteral("陈晓")));
    settle();
    // The sixth choice makes the content 7 x 40 = 280, so the tray moves by one slot of 40. The
    // default view then stands at 5 + 6 x 40 = 245.
    EXPECT_EQ(chooser->scrollView()->contentOffset().x(), 40);
    EXPECT_EQ(chooser->scrollView()->contentSize().width(), 280);
    EXPECT_EQ(chooser->defaultView()->frame().x(), 245);
    ScreenDriver::screenshot(QStringLiteral("imchoose_six_chosen.png"));

    navigation()->popViewController(false);
    settle();
    auto* second = open(0);
    for (const char* name : {"王芳", "张伟", "刘洋", "赵磊"})
        ASSERT_TRUE(tapName(QString::fromUtf8(name)));
    // A second tap takes 12 out of the middle. 14 moves from 85 to 45 and 16 from 125 to 85, and
    // the default view goes from 165 back to 125.
    ASSERT_TRUE(tapName(QStringLiteral("张伟")));
    settle();
    const QList<QPair<int, double>> expected{{11, 5}, {14, 45}, {16, 85}};
    EXPECT_EQ(tray(second), expected);
    EXPECT_EQ(second->defaultView()->frame().x(), 125);
    EXPECT_EQ(chosenIds(second), (QStringList{"11", "14", "16"}));
}

// In all the refusals the tap itself lands and tapName() succeeds; what must stay unchanged is the
// list, the tray or the button.
TEST_F(ChooserTest, TapsRefuseTheOwnRowBadNumbersAndVetoes)
{
    team();
    auto* call = open(7);
    ASSERT_TRUE(tapName(QStringLiteral("李雷")));
    EXPECT_EQ(driver.toastText(), QStringLiteral("不能取消自己"));
    EXPECT_EQ(chosenIds(call), QStringList{"7"});
    // Waits for the first toast to go, so that the next check cannot read the old text.
    ASSERT_TRUE(toastGone());
    ASSERT_TRUE(tapName(QStringLiteral("陈晓")));
    EXPECT_EQ(driver.toastText(), QStringLiteral("该用户没有一个有效的手机号！"));
    EXPECT_EQ(chosenIds(call), QStringList{"7"});
    ASSERT_TRUE(toastGone());
    ASSERT_TRUE(tapName(QStringLiteral("王芳")));
    ASSERT_TRUE(tapName(QStringLiteral("王芳")));
    // The second tap took 王芳 out again. The 1 that remains is the own row, which counts in the
    // label of the call modes.
    EXPECT_EQ(buttonTitle(call->okButton()), QStringLiteral("1 开始"));
    navigation()->popViewController(false);
    settle();

    RecordingDelegate veto;
    // The delegate turns down id 12, 张伟, and lets the others through, so 王芳 can be ticked and
    // unticked afterwards.
    veto.refused = QStringList{"12"};
    auto* chooser = open(0, [&veto](ChooseMemberController* c) { c->chooseDelegate = &veto; });
    ASSERT_TRUE(tapName(QStringLiteral("张伟")));
    EXPECT_TRUE(chooser->members->isEmpty());
    EXPECT_TRUE(tray(chooser).isEmpty());
    ASSERT_TRUE(tapName(QStringLiteral("王芳")));
    EXPECT_EQ(buttonTitle(chooser->okButton()), QStringLiteral("1 完成"));
    ASSERT_TRUE(tapName(QStringLiteral("王芳")));
    EXPECT_EQ(buttonTitle(chooser->okButton()), QStringLiteral("完成"));
    EXPECT_TRUE(tray(chooser).isEmpty());
    // `veto` ends with this test while the chooser is still on the stack, so the pointer is
    // cleared before it can dangle.
    chooser->chooseDelegate = nullptr;
}

// One chooser goes through the cases in turn: nobody, only oneself, one colleague, and several.
// The choice carries over from step to step, so the order of the taps matters.
TEST_F(ChooserTest, OkInModeZeroStartsAChatOrMakesADiscussionGroup)
{
    team();
    NotificationSpy updates(QStringLiteral("_notice_msg_update_"));
    auto* chooser = open(0);
    ASSERT_TRUE(driver.tap(chooser->okButton()));
    settle();
    // With nobody chosen OK sends nothing and the chooser stays on top.
    EXPECT_EQ(requestsTo("im/setDiscussionGroup"), 0);
    EXPECT_EQ(top(), chooser);

    ASSERT_TRUE(tapName(QStringLiteral("李雷")));
    ASSERT_TRUE(driver.tap(chooser->okButton()));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("操作提示"));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("不能和自己聊！"));
    ASSERT_TRUE(driver.answerAlert(0));
    // Takes the own row out again; left in, it would join 王芳 and the next OK would no longer be
    // about one person.
    ASSERT_TRUE(tapName(QStringLiteral("李雷")));

    ASSERT_TRUE(tapName(QStringLiteral("王芳")));
    ASSERT_TRUE(driver.tap(chooser->okButton()));
    settle();
    ASSERT_EQ(updates.count(), 1);
    // One colleague needs no group: the chat opens directly, after a single update notice with
    // count 0 and dialog id "0".
    EXPECT_EQ(updates.last().userInfo,
              (QVariantMap{{"type", "msg"}, {"count", 0}, {"dialogid", "0"}}));
    auto* chat = qobject_cast<UIMessageDialogViewController*>(top());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->navigationItem()->title(), QStringLiteral("王芳"));
    // Back on the same chooser, where 王芳 is still chosen. That is why two more taps give three
    // members, 11, 12 and 14.
    navigation()->popViewController(false);
    settle();

    // Fixes the id the fake model gives the next group, so the title "讨论组930" can be expected
    // below.
    im.setNextGroupId(930);
    ASSERT_TRUE(tapName(QStringLiteral("张伟")));
    ASSERT_TRUE(tapName(QStringLiteral("刘洋")));
    ASSERT_TRUE(driver.tap(chooser->okButton()));
    settle();
    ASSERT_EQ(requestsTo("im/setDiscussionGroup"), 1);
    // Group id 0 asks for a new group, and the name goes out empty.
    EXPECT_EQ(lastField("im/setDiscussionGroup", "groupId"), QStringLiteral("0"));
    EXPECT_EQ(lastField("im/setDiscussionGroup", "memberIds"), QStringLiteral("11,12,14"));
    EXPECT_EQ(lastField("im/setDiscussionGroup", "groupName"), QString());
    auto* group = qobject_cast<UIMessageDialogViewController*>(top());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->navigationItem()->title(), QStringLiteral("讨论组930"));
}

// The reply has to arrive after the chooser is gone. It is held, the chooser is popped, and only
// then is it released.
TEST_F(ChooserTest, AGroupMadeAfterTheChooserClosedOpensNoChat)
{
    team();
    auto* chooser = open(0);
    ASSERT_TRUE(tapName(QStringLiteral("张伟")));
    ASSERT_TRUE(tapName(QStringLiteral("刘洋")));
    ASSERT_EQ(chosenIds(chooser), (QStringList{"12", "14"}));
    FakeHold* replies = im.holdReplies(backend);
    ASSERT_TRUE(driver.tap(chooser->okButton()));
    // Without this wait the pop could come before the request had reached the backend, and the
    // test would check something else.
    ASSERT_TRUE(replies->waitHeld());
    navigation()->popViewController(false);
    replies->release();
    settle();
    // The group request was still sent once; only the step to the chat must not follow when its
    // chooser has closed.
    EXPECT_EQ(requestsTo("im/setDiscussionGroup"), 1);
    EXPECT_EQ(top(), rootScreen);
}

// The chooser looks for the settings screen below it on the stack, so that screen is pushed first
// and the chooser on top of it.
TEST_F(ChooserTest, OkInModeOneAddsToTheGroupAndReturnsToItsSettings)
{
    team();
    // The group starts with member 7 alone, so 11 and 12 are both new to it.
    im.addDiscussion({.id = QStringLiteral("77"), .name = QStringLiteral("周会"), .creator = QStringLiteral("7"),
                      .members = {QStringLiteral("7")}});
    auto* settings = ResourceRegistry::shared().make<MessageSettingViewController>(
        QStringLiteral("Main"), QStringLiteral("MessageSettingViewController"));
    ASSERT_NE(settings, nullptr);
    navigation()->pushViewController(settings, false);
    settle();
    auto* chooser = open(1, [](ChooseMemberController* c) { c->gid = QStringLiteral("77"); });
    ASSERT_TRUE(driver.tap(chooser->okButton()));
    settle();
    // OK with nobody chosen must not send an empty member list.
    EXPECT_EQ(requestsTo("im/addDiscussionGroupMember"), 0);
    ASSERT_TRUE(tapName(QStringLiteral("王芳")));
    ASSERT_TRUE(tapName(QStringLiteral("张伟")));
    ASSERT_TRUE(driver.tap(chooser->okButton()));
    settle();
    ASSERT_EQ(requestsTo("im/addDiscussionGroupMember"), 1);
    EXPECT_EQ(lastField("im/addDiscussionGroupMember", "groupId"), QStringLiteral("77"));
    EXPECT_EQ(lastField("im/addDiscussionGroupMember", "memberIds"), QStringLiteral("11,12"));
    // The same settings object is on top again, not a new one, and its member array has been
    // filled by then.
    EXPECT_EQ(top(), settings);
    EXPECT_EQ(settings->membersArray.size(), 2);

    // Without the settings screen on the stack the chooser goes back to the root.
    navigation()->popToRootViewController(false);
    settle();
    auto* alone = open(1, [](ChooseMemberController* c) { c->gid = QStringLiteral("77"); });
    ASSERT_TRUE(tapName(QStringLiteral("王芳")));
    ASSERT_TRUE(driver.tap(alone->okButton()));
    settle();
    EXPECT_EQ(top(), rootScreen);
}

// Modes 3, 4 and 9 are pushed and leave by a pop, while 7 and 8 are presented and leave by being
// dismissed. In both groups the delegate gets exactly one call, with the choice value that belongs
// to the mode.
TEST_F(ChooserTest, DelegateModesHandTheListOver)
{
    team();
    const struct {
        int mode;
        MemberChoice choice;
    } handing[] = {{3, MemberChoice::MailReceivers}, {4, MemberChoice::MailCopies}, {9, MemberChoice::TeamMembers}};
    for (const auto& [mode, choice] : handing) {
        // A new receiver for each mode, so calls.size() counts the calls of this mode alone.
        RecordingDelegate receiver;
        auto* chooser = open(mode, [&receiver](ChooseMemberController* c) { c->chooseDelegate = &receiver; });
        ASSERT_TRUE(tapName(QStringLiteral("王芳")));
        ASSERT_TRUE(driver.tap(chooser->okButton()));
        settle();
        ASSERT_EQ(receiver.calls.size(), 1) << mode;
        EXPECT_EQ(receiver.calls.first().second, choice);
        ASSERT_EQ(receiver.calls.first().first.size(), 1);
        EXPECT_EQ(receiver.calls.first().first.first().name, QStringLiteral("王芳"));
        EXPECT_EQ(top(), rootScreen) << mode;
    }
    for (const auto& [mode, choice] : {std::pair{7, MemberChoice::CallColleagues}, std::pair{8, MemberChoice::CallPhoneBook}}) {
        RecordingDelegate receiver;
        // Built by hand because open() pushes its chooser, and the call modes are to be dismissed
        // here. Mode and delegate are set before it is presented, so they are in place when the
        // list arrives.
        auto* nav = new UINavigationController(new ChooseMemberController);
        auto* chooser = qobject_cast<ChooseMemberController*>(nav->topViewController());
        chooser->editType = mode;
        chooser->chooseDelegate = &receiver;
        rootScreen->presentViewController(nav, false);
        settle();
        // This chooser did not come from open(), so the fixture's `current` is pointed at it
        // before the tap helper is used.
        current = chooser;
        ASSERT_TRUE(tapName(QStringLiteral("王芳")));
        // Keeps the list alive: the chooser may be destroyed once it is dismissed, and the list is
        // compared after that.
        const std::shared_ptr<QVariantList> chosen = chooser->members;
        ASSERT_TRUE(driver.tap(chooser->okButton()));
        settle();
        ASSERT_EQ(receiver.calls.size(), 1) << mode;
        EXPECT_EQ(receiver.calls.first().second, choice);
        EXPECT_EQ(receiver.calls.first().first, ChooserOutcomes::memberRefs(*chosen));
        // Two entries for one tap, the own row and 王芳; both are handed over.
        EXPECT_EQ(chosen->size(), 2);
        EXPECT_EQ(rootScreen->presentedViewController(), nullptr) << mode;
    }
    // Without a delegate nothing happens.
    auto* lone = open(7);
    // The own row is already chosen at this point, so the missing delegate is what keeps OK from
    // closing the chooser.
    ASSERT_TRUE(driver.tap(lone->okButton()));
    settle();
    EXPECT_EQ(top(), lone);
}

// Three rounds on one chooser: success, an error reply and a timeout. The mail notice must go out
// on the first alone, so its count stays at 1 to the end.
TEST_F(ChooserTest, MailModesAddTheReceiversOnTheServer)
{
    team();
    NotificationSpy mail(QStringLiteral("_noticefy_mail_data_update_"));
    const auto init = [](ChooseMemberController* c) {
        // These entries travel with the request next to memberIds and the access token.
        c->parametersDictionary = {{"mailId", "m-9"}, {"type", "cc"}};
    };
    auto* chooser = open<UIChooseMemberSearchController>(6, init);
    ASSERT_TRUE(tapName(QStringLiteral("王芳")));
    ASSERT_TRUE(tapName(QStringLiteral("张伟")));
    ASSERT_TRUE(driver.tap(chooser->okButton()));
    settle();
    ASSERT_EQ(requestsTo("message/addJoinUsers"), 1);
    EXPECT_EQ(lastField("message/addJoinUsers", "memberIds"), QStringLiteral("11,12"));
    EXPECT_EQ(lastField("message/addJoinUsers", "mailId"), QStringLiteral("m-9"));
    EXPECT_EQ(lastField("message/addJoinUsers", "type"), QStringLiteral("cc"));
    EXPECT_EQ(lastField("message/addJoinUsers", "access_token"), QString::fromLatin1(kToken));
    EXPECT_EQ(driver.toastText(), QStringLiteral("添加成功"));
    EXPECT_EQ(mail.count(), 1);
    // Success does not close the chooser, which lets the later rounds press OK again with 11 and
    // 12 still chosen.
    EXPECT_EQ(top(), chooser);

    im.setFailing(QStringLiteral("message/addJoinUsers"), true);
    // The success toast has to be gone first, or the check that no such toast follows the failure
    // would see the old one.
    ASSERT_TRUE(pumpUntil([this] { return driver.toastText().isEmpty(); }));
    ASSERT_TRUE(driver.tap(chooser->okButton()));
    settle();
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("操作提示"));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("失败"));
    EXPECT_NE(driver.toastText(), QStringLiteral("添加成功"));
    EXPECT_EQ(mail.count(), 1);
    ASSERT_TRUE(driver.answerAlert(0));

    im.setFailing(QStringLiteral("message/addJoinUsers"), false);
    // Held past the client's time limit, until the alert has been answered.
    FakeHold* join = backend.hold(im.path("message/addJoinUsers"));
    // Shortened to 200 ms so that the test need not sit through the normal limit. It is cleared
    // right after the timeout, or later requests would run under it too.
    AppConfig::shared().setOverride(QStringLiteral("CRM_REQUEST_TIMEOUT_MS"), QStringLiteral("200"));
    ASSERT_TRUE(driver.tap(chooser->okButton()));
    ASSERT_TRUE(join->waitHeld());
    settle();
    AppConfig::shared().clearOverride(QStringLiteral("CRM_REQUEST_TIMEOUT_MS"));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("操作提示"));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("请求超时。"));
    EXPECT_EQ(mail.count(), 1);
    ASSERT_TRUE(driver.answerAlert(0));
    // Released only after the checks, so a late answer cannot take the place of the timeout
    // message.
    join->release();
    settle();
}

TEST_F(ChooserTest, CancelDismissesAPresentedSearchChooserAndPopsAPushedOne)
{
    team();
    // The QPointer turns null when the object is destroyed, which shows that cancelling frees the
    // chooser and does not just hide it. Deletion may wait for the event loop, hence the
    // pumpUntil() below.
    QPointer<UIChooseMemberSearchController> pushed(open<UIChooseMemberSearchController>(0));
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    settle();
    EXPECT_EQ(top(), rootScreen);
    EXPECT_TRUE(pumpUntil([&pushed] { return pushed.isNull(); }));

    // Here the chooser is the root of a presented controller, so there is nothing to pop to and
    // cancel has to dismiss the whole controller.
    auto* nav = new UINavigationController(new UIChooseMemberSearchController);
    rootScreen->presentViewController(nav, false);
    settle();
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    settle();
    EXPECT_EQ(rootScreen->presentedViewController(), nullptr);
}

// Visits the four sources in turn from one chooser and checks what is handed to the group chooser,
// above all that both work on one list.
TEST_F(ChooserTest, TheSourceBarOpensTheGroupChooserOnTheSameList)
{
    team();
    // A team, so the teams chooser stays (an empty list goes back by itself).
    im.addTeam({.id = "301", .name = "华北一队"});
    DiscussionModel discussions;
    discussions.install(backend);
    auto* chooser = open(0, [](ChooseMemberController* c) { c->gid = QStringLiteral("55"); });
    UIMessageChooseToolBar* bar = chooser->chooseBar();
    ASSERT_NE(bar, nullptr);
    const QList<KRVToolbarItem*> items = bar->items();
    ASSERT_EQ(items.size(), 4);
    const QStringList titles{"部门", "团队", "讨论组", "关注"};
    for (int i = 0; i < 4; ++i) {
        // The tag equals the position in the bar, but the group type does not: see `types` below.
        EXPECT_EQ(items.at(i)->tag(), i);
        EXPECT_EQ(items.at(i)->labelView()->text(), titles.at(i));
        EXPECT_FALSE(items.at(i)->labelView()->isHidden());
        EXPECT_EQ(items.at(i)->frame().width(), 80);
        auto* badge = qobject_cast<KRVToolbarItemBadge*>(items.at(i));
        ASSERT_NE(badge, nullptr);
        EXPECT_TRUE(badge->badgeLabel()->isHidden());
    }
    // Group type by bar position: 部门 is 3, 团队 is 1, 讨论组 is 2 and 关注 is 4.
    const int types[] = {3, 1, 2, 4};
    for (int i = 0; i < 4; ++i) {
        // Read before each visit and compared after the return, so opening a source must not leave
        // the image of item 2 changed.
        const QString imageBefore = items.at(2)->imageView()->image().name();
        ASSERT_TRUE(driver.tap(items.at(i)));
        settle();
        auto* groups = qobject_cast<ChooseGroupController*>(top());
        ASSERT_NE(groups, nullptr) << i;
        EXPECT_EQ(groups->type, types[i]);
        // Compares the pointers, not the contents: a copy with equal members would pass an
        // ordinary comparison but lose choices made in the group chooser.
        EXPECT_EQ(groups->members.get(), chooser->members.get());
        // The group id goes along to teams, discussion groups and follow groups, but the
        // department chooser gets none.
        EXPECT_EQ(groups->gid, i == 0 ? QString() : QStringLiteral("55"));
        EXPECT_EQ(groups->navigationItem()->title(), titles.at(i));
        // Done on the third visit only, so exactly one member is in the list at the end.
        if (i == 2) {
            // A choice made there shows on return.
            groups->members->append(QVariantMap{{"mid", "12"}, {"name", "张伟"}, {"pinyin", "zhangwei"}});
        }
        navigation()->popViewController(false);
        settle();
        EXPECT_EQ(items.at(2)->imageView()->image().name(), imageBefore);
    }
    // 张伟 was put straight into the shared list, without a tap in this chooser. He still takes the
    // first tray slot at 5 and counts as 1 in the label.
    EXPECT_EQ(tray(chooser), (QList<QPair<int, double>>{{12, 5}}));
    EXPECT_EQ(buttonTitle(chooser->okButton()), QStringLiteral("1 完成"));
}

// The call modes over a list without the own row: nothing is chosen at
// first, OK with nobody says so, and a row ticked twice leaves "开始".
TEST_F(ChooserTest, TheCallModesOverAListWithoutTheOwnRow)
{
    // Two colleagues are added in place of team(), so member 7 has no row that could be chosen
    // when the list arrives.
    colleague("11", "王芳", "wangfang", "13900000011");
    colleague("12", "张伟", "zhangwei", "13900000012");
    for (int mode : {7, 8}) {
        SCOPED_TRACE(mode);
        RecordingDelegate receiver;
        auto* chooser = open(mode, [&receiver](ChooseMemberController* c) { c->chooseDelegate = &receiver; });
        EXPECT_TRUE(chosenIds(chooser).isEmpty());
        ASSERT_TRUE(driver.tap(chooser->okButton()));
        settle();
        EXPECT_EQ(driver.alertTitle(), QStringLiteral("操作提示"));
        // The same text appears in mode 0 when only oneself is chosen; here it answers an empty
        // list, and the receiver must not be called.
        EXPECT_EQ(driver.alertMessage(), QStringLiteral("不能和自己聊！"));
        ASSERT_TRUE(driver.answerAlert(0));
        settle();
        EXPECT_TRUE(receiver.calls.isEmpty());
        ASSERT_TRUE(tapName(QStringLiteral("王芳")));
        ASSERT_TRUE(tapName(QStringLiteral("王芳")));
        // No number is left, unlike "1 开始" after the same two taps when the own row is in the
        // list.
        EXPECT_EQ(buttonTitle(chooser->okButton()), QStringLiteral("开始"));
        EXPECT_TRUE(tray(chooser).isEmpty());
        // The receiver lives for one pass of the loop, so the chooser lets go of it before the
        // pass ends.
        chooser->chooseDelegate = nullptr;
        navigation()->popViewController(false);
        settle();
    }
}
