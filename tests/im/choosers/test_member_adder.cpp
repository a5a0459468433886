// The member adder: its requests by group, paging, presentation by origin,
// the OK label and what OK does in each mode, through the window against
// the fake IM model.
#include "GroupChooserTest.h"

#include "DiscussionModel.h"
#include "im/chat/MessageSettingViewController.h"
#include "im/chat/UIMessageDialogViewController.h"
#include "im/choosers/ChooserOutcomes.h"
#include "im/choosers/UIMyGroupMembersViewController.h"
#include "im/store/DissModel.h"
#include "im/store/MyCirclesModel.h"
#include "im/store/NSMutableArrayAddMember.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/UIImage.h"
#include "ui/UINavigationItem.h"
#include "ui/UITextField.h"

namespace {

// A missing OK button and a button without a title both read as an empty string here, so a test
// that must tell them apart has to look at okButton() itself.
QString okTitle(AddMemberController* adder) { return adder->okButton() ? adder->okButton()->currentTitle() : QString(); }

// Names the picture on a row's check button. "<no check>" covers both a row without a cell and a
// cell whose view with tag 3 is missing or is not a UIButton.
QString checkImage(UITableView* table, int row)
{
    // The row is brought into view first, so that the table has a cell for it to hand out on the
    // next line.
    ScreenDriverTables::scrollToRow(table, IndexPath{0, row});
    UITableViewCell* cell = table->cellForRowAtIndexPath(IndexPath{0, row});
    auto* check = cell ? qobject_cast<UIButton*>(cell->viewWithTag(3)) : nullptr;
    return check ? check->currentImage().name() : QStringLiteral("<no check>");
}

} // namespace

// Fixture for the adder opened on a team, a department or a follow group. The helpers open it with
// its source filled in, tap rows by name and press OK. The tests then read the requests that went
// out, the screen on top and the chosen list, which is shared with the adder and can be changed
// from either side.
class MemberAdderTest : public GroupChooserTest {
protected:
    void SetUp() override
    {
        GroupChooserTest::SetUp();
        people();
        // Ids 11 and 12 are in all three groups, 13 in the team and the department, 7 and 14 in
        // the department alone. The rows shown therefore tell which group was loaded, and a test
        // that needs the own row (id 7) has to open the department.
        im.addTeam({.id = "301", .name = "华北一队", .memberIds = {"11", "12", "13"}});
        im.addDepartment({.id = "20", .name = "总经办", .memberIds = {"7", "11", "12", "13", "14"}, .parentId = "0"});
        im.addFollowGroup({.id = "81", .name = "同事组", .memberIds = {"11", "12"}});
    }
    // The adder on team 301.
    AddMemberController* openTeam(int editType, int fromType = 0,
                                  const std::function<void(AddMemberController*)>& init = {})
    {
        // init is captured by value, so the lambda does not depend on the caller's function object
        // staying alive.
        return openAdder(1, editType, fromType, [init](AddMemberController* a) {
            a->groupModel = BaseModel::withContent<GroupModel>(QVariantMap{{"gid", "301"}, {"group_name", "华北一队"}});
            // The default init is an empty std::function, and calling one throws, hence the test.
            // It runs after groupModel is set, so a caller can replace the team as well as add to
            // it.
            if (init)
                init(a);
        });
    }
    // Source type 3 takes its department from dataDic, not from groupModel. The id is a parameter
    // so that the paging and scrolling tests can open a bigger department under the same title.
    UIAddMemberSearchController* openDepartment(int editType = 0, const QString& id = QStringLiteral("20"))
    {
        return openAdder(3, editType, 0, [id](AddMemberController* a) { a->dataDic = {{"id", id}, {"sub_name", "总经办"}}; });
    }
    bool tapName(AddMemberController* adder, const QString& name) { return tapRowOf(adder->tableView(), name); }
    // Reports whether the tap landed, not whether the action worked; the outcome has to be read
    // from requests, toast and top screen. It also settles, so tests that hold a reply back tap
    // okButton() directly instead.
    bool ok(AddMemberController* adder)
    {
        const bool tapped = driver.tap(adder->okButton());
        settle();
        return tapped;
    }
    // A chosen entry in the "member_id" shape. Rows from the colleague list use "mid" instead, as
    // the chat test below shows.
    static QVariantMap person(const char* id, const char* name) { return {{"member_id", id}, {"name", QString::fromUtf8(name)}}; }
};

// Runs the same opening for the four source types and checks the command, the id field that names
// the group, and the rows that come back.
TEST_F(MemberAdderTest, EachGroupAsksForItsMembers)
{
    DiscussionModel discussions;
    discussions.addGroup({.id = "5", .name = "项目组", .members = {{.id = "11", .name = "王芳"}}});
    discussions.install(backend);
    // The department comes first and lists five people including the own row; the discussion group
    // has a single member, so no two cases show the same rows.
    const struct {
        int type;
        const char* command;
        const char* field;
        const char* value;
        QStringList shown;
    } cases[] = {
        {3, "user/userListInQZ", "deptid", "20", {"李雷", "王芳", "张伟", "陈晓", "刘洋"}},
        {1, "user/userBaseInfoListInGroup", "gid", "301", {"王芳", "张伟", "陈晓"}},
        {2, "im/getDiscussionGroupMember", "groupId", "5", {"王芳"}},
        {4, "user/userFollowGroupMembers", "followid", "81", {"王芳", "张伟"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The models for team 301 and discussion 5 are both set in every case, so the type alone
        // decides which of them is used. dataDic serves two types and gets the department id 20
        // for type 3, the follow group id 81 otherwise.
        AddMemberController* adder = openAdder(c.type, 0, 0, [&c](AddMemberController* a) {
            a->groupModel = BaseModel::withContent<GroupModel>(QVariantMap{{"gid", "301"}});
            a->dissModel = BaseModel::withContent<DissModel>(QVariantMap{{"id", "5"}});
            a->dataDic = {{"id", c.type == 3 ? "20" : "81"}};
        });
        // Exactly one request may go out on opening; a second load of the same list would fail
        // here.
        const QList<RecordedRequest> asked = sent(c.command);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(fieldOf(asked.first(), c.field), QString::fromLatin1(c.value));
        EXPECT_EQ(fieldOf(asked.first(), "qz_id"), QStringLiteral("42"));
        // Paging fields are checked for the department alone: it starts at page 1 with 100 people
        // a page.
        if (c.type == 3) {
            EXPECT_EQ(fieldOf(asked.first(), "page"), QStringLiteral("1"));
            EXPECT_EQ(fieldOf(asked.first(), "count"), QStringLiteral("100"));
            EXPECT_EQ(fieldOf(asked.first(), "keywords"), QStringLiteral("<none>"));
        }
        EXPECT_EQ(rowTexts(adder->tableView()), c.shown);
        EXPECT_EQ(adder->navigationItem()->title(), QStringLiteral("选择联系人"));
        navigation()->popViewController(false);
        settle();
        // Without this the requests of the four cases would still be in the log when the last
        // check expects none of these commands.
        backend.clearLog();
    }
    // Any other source asks nothing.
    openAdder(0, 0, 0);
    for (const char* command : {"user/userListInQZ", "user/userBaseInfoListInGroup", "im/getDiscussionGroupMember",
                                "user/userFollowGroupMembers"})
        EXPECT_TRUE(sent(command).isEmpty()) << command;
    EXPECT_EQ(driver.toastText(), QString());
}

// The department has 101 people and a page holds 100, so page 1 is full and page 2 brings a single
// row.
TEST_F(MemberAdderTest, ADepartmentOfMoreThanAHundredPagesByPullUp)
{
    QStringList ids;
    // Gives the ids 1000 to 1100, one more than fits on a page.
    for (int i = 0; i < 101; ++i) {
        const QString id = QString::number(1000 + i);
        colleague(id, QStringLiteral("同事%1").arg(i), QStringLiteral("tongshi%1").arg(i));
        ids.append(id);
    }
    im.addDepartment({.id = "90", .name = "大部门", .memberIds = ids, .parentId = "0"});
    UIAddMemberSearchController* adder = openDepartment(0, QStringLiteral("90"));
    EXPECT_EQ(adder->dataArray()->size(), 100);
    EXPECT_EQ(adder->currentPage, 1);

    // A failed second page leaves the counter.
    im.setFailing(QStringLiteral("user/userListInQZ"), true);
    ASSERT_TRUE(ScreenDriverTables::loadMore(driver, adder->tableView()));
    settle();
    // The page asked for is one past currentPage, and currentPage moves on only with a good reply.
    // After the failure it is still 1, so the next pull-up asks for page 2 again and no page is
    // skipped.
    EXPECT_EQ(fieldOf(sent("user/userListInQZ").last(), "page"), QStringLiteral("2"));
    EXPECT_EQ(adder->currentPage, 1);
    EXPECT_EQ(adder->dataArray()->size(), 100);
    // The flag has to be cleared on failure too: a load is ignored while it is set, as the second
    // half of this test shows, and the list could not grow any more.
    EXPECT_FALSE(adder->isLoading);
    toastGone();

    // A pull-up while a page is on its way sends nothing; the next asks page 2.
    im.setFailing(QStringLiteral("user/userListInQZ"), false);
    // Held only now, after the first page and the failed one, so that it catches the repeated
    // request for page 2.
    FakeHold* page = backend.hold(im.path("user/userListInQZ"));
    adder->loadMoreData();
    EXPECT_TRUE(adder->isLoading);
    ASSERT_TRUE(page->waitHeld());
    // Called while the first request is held, so isLoading is still set and this call must send
    // nothing.
    adder->loadMoreData();
    EXPECT_EQ(adder->currentPage, 1);
    page->release();
    settle();
    // Three in all: page 1 on opening, the failed page 2 and the repeated page 2. A fourth would
    // mean the second call above got through.
    EXPECT_EQ(sent("user/userListInQZ").size(), 3);
    EXPECT_EQ(fieldOf(sent("user/userListInQZ").last(), "page"), QStringLiteral("2"));
    EXPECT_EQ(adder->currentPage, 2);
    // The 100 rows of page 1 stay and the one of page 2 is added to them.
    EXPECT_EQ(adder->dataArray()->size(), 101);
}

// Opens the team in edit mode 0 from seven origins, so any difference in looks or taps comes from
// fromType alone.
TEST_F(MemberAdderTest, TheOriginDecidesBarRowsAndTaps)
{
    // Origin 0 is the one case with the placeholder and with rows 44 high; the others have 50.
    // Origin 8 shows neither bar nor check, yet a tap still chooses the person, while 1, 2 and 3
    // look the same and their taps choose nobody.
    const struct {
        int fromType;
        bool bar;
        bool placeholder;
        double height;
        bool check;
        bool tapTicks;
    } cases[] = {
        {0, true, true, 44, true, true},   {7, true, false, 50, true, true},  {5, true, false, 50, true, true},
        {1, false, false, 50, false, false}, {2, false, false, 50, false, false}, {3, false, false, 50, false, false},
        {8, false, false, 50, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fromType);
        // The list outlives each adder. If 11 were left in it from the case before, the tap on 王芳
        // would untick her and the list would read empty.
        chosen->clear();
        AddMemberController* adder = openTeam(0, c.fromType);
        EXPECT_EQ(adder->bottomToolbarView() != nullptr, c.bar);
        // A placeholder that exists but sits in no superview counts as absent.
        EXPECT_EQ(adder->defaultView() != nullptr && adder->defaultView()->superview() != nullptr, c.placeholder);
        EXPECT_EQ(adder->tableView()->rectForRowAtIndexPath(IndexPath{0, 0}).height(), c.height);
        EXPECT_EQ(checkImage(adder->tableView(), 0) != QStringLiteral("<no check>"), c.check);
        ASSERT_TRUE(tapName(adder, QStringLiteral("王芳")));
        EXPECT_EQ(chosenIds(), c.tapTicks ? QStringList{"11"} : QStringList());
        navigation()->popViewController(false);
        settle();
    }
}

// Ticks all three people of the team and unticks them again, following the label, the tray and the
// check pictures on the way.
TEST_F(MemberAdderTest, TicksFillTheTrayAndTheOkLabel)
{
    AddMemberController* adder = openTeam(0);
    // With nobody chosen the label carries no number, neither at the start nor after the last
    // untick.
    EXPECT_EQ(okTitle(adder), QStringLiteral("完成"));
    for (const char* name : {"王芳", "张伟", "陈晓"})
        ASSERT_TRUE(tapName(adder, QString::fromUtf8(name)));
    EXPECT_EQ(okTitle(adder), QStringLiteral("(3)完成"));
    // Each slot is 40 wide after a margin of 5, in the order of ticking: 5, 45, 85.
    EXPECT_EQ(tray(adder), (QList<QPair<int, double>>{{11, 5}, {12, 45}, {13, 85}}));
    // The picture without the suffix is the ticked one; the name ending in 1 is the unticked one,
    // as the check after the untick shows.
    EXPECT_EQ(checkImage(adder->tableView(), 1), QStringLiteral("选择联系人"));
    ScreenDriver::screenshot(QStringLiteral("imchoose_adder_tray.png"));
    ASSERT_TRUE(tapName(adder, QStringLiteral("张伟")));
    // 陈晓 moves from 85 to 45 into the gap that 张伟 left.
    EXPECT_EQ(tray(adder), (QList<QPair<int, double>>{{11, 5}, {13, 45}}));
    EXPECT_EQ(checkImage(adder->tableView(), 1), QStringLiteral("选择联系人1"));
    for (const char* name : {"王芳", "陈晓"})
        ASSERT_TRUE(tapName(adder, QString::fromUtf8(name)));
    EXPECT_EQ(okTitle(adder), QStringLiteral("完成"));
    EXPECT_TRUE(chosen->isEmpty());
}

// Unticking slot 2 of 4 slides the later slots and the placeholder one
// step left; coming back with the tray matching the list redraws nothing.
TEST_F(MemberAdderTest, TheTrayFollowsTheListAndIsKeptWhenItMatches)
{
    // The department is used because four people besides oneself are needed, and the team has
    // three.
    AddMemberController* adder = openDepartment();
    for (const char* name : {"王芳", "张伟", "陈晓", "刘洋"})
        ASSERT_TRUE(tapName(adder, QString::fromUtf8(name)));
    // The placeholder stands after the last slot: 5 + 4 * 40 = 165. With three people left it
    // moves to 125.
    EXPECT_EQ(adder->defaultView()->frame().x(), 165);
    ASSERT_TRUE(tapName(adder, QStringLiteral("张伟")));
    EXPECT_EQ(tray(adder), (QList<QPair<int, double>>{{11, 5}, {13, 45}, {14, 85}}));
    EXPECT_EQ(adder->defaultView()->frame().x(), 125);
    // Four steps of 40: the three chosen people and the placeholder behind them.
    EXPECT_EQ(adder->scrollView()->contentSize().width(), 160);

    // These are pointers, so equality afterwards means the very same views are still there in the
    // same order; a tray rebuilt with equal contents would fail.
    QList<UIView*> before = adder->scrollView()->subviews();
    auto* chat = new UIViewController;
    // Covering the adder and coming back makes it appear again, which is when it compares the tray
    // with the list.
    navigation()->pushViewController(chat, false);
    settle();
    navigation()->popViewController(false);
    settle();
    EXPECT_EQ(adder->scrollView()->subviews(), before);

    // Changed elsewhere (as a chooser further down does): drawn again.
    chosen->append(person("12", "张伟"));
    navigation()->pushViewController(new UIViewController, false);
    settle();
    navigation()->popViewController(false);
    settle();
    // 张伟 was appended to the list, so he now comes last, at 5 + 3 * 40 = 125, and not in his
    // former second slot.
    EXPECT_EQ(tray(adder), (QList<QPair<int, double>>{{11, 5}, {13, 45}, {14, 85}, {12, 125}}));
    EXPECT_EQ(okTitle(adder), QStringLiteral("(4)完成"));
    // Row 2 here, not row 1 as in the team, since the department lists 李雷 first.
    EXPECT_EQ(checkImage(adder->tableView(), 2), QStringLiteral("选择联系人"));
}

// The call modes: the first label counts the chosen; a cap shows as
// "n/cap 开始"; without one the count alone, also 0.
TEST_F(MemberAdderTest, TheCallModesLabelTheCountAndTheCap)
{
    // Two people are chosen before the adder opens, so its first label has something to count
    // without any tap.
    chosen->append(person("11", "王芳"));
    chosen->append(person("12", "张伟"));
    RecordingDelegate receiver;
    AddMemberController* adder = openTeam(7, 7, [&receiver](AddMemberController* a) { a->chooseDelegate = &receiver; });
    EXPECT_EQ(okTitle(adder), QStringLiteral("(2)完成"));
    // Setting the cap on the open adder redraws nothing by itself; the tap on 陈晓 is what asks for
    // the label again, now with three of nine.
    receiver.most = 9;
    ASSERT_TRUE(tapName(adder, QStringLiteral("陈晓")));
    EXPECT_EQ(okTitle(adder), QStringLiteral("3/9 开始"));
    // With no cap to report, the label falls back to the count. The three taps then untick
    // everybody, which leaves 0 and not the plain label of the other modes.
    receiver.most.reset();
    for (const char* name : {"王芳", "张伟", "陈晓"})
        ASSERT_TRUE(tapName(adder, QString::fromUtf8(name)));
    EXPECT_EQ(okTitle(adder), QStringLiteral("0 开始"));
    navigation()->popViewController(false);
    settle();

    chosen->clear();
    AddMemberController* empty = openTeam(8, 7, [&receiver](AddMemberController* a) { a->chooseDelegate = &receiver; });
    // Nobody is chosen and the team does not contain the own row, so the first label reads as
    // empty. The "0 开始" above comes up after an untick, not on opening.
    EXPECT_EQ(okTitle(empty), QString());
}

// In the call modes the own row is chosen as it is drawn and cannot be
// unticked; a refusing delegate keeps a row out silently.
TEST_F(MemberAdderTest, TheCallModesKeepTheOwnRowAndAskTheDelegate)
{
    RecordingDelegate receiver;
    receiver.refused = {"12"};
    // Opened on the department, since the team has no row for the own id 7.
    UIAddMemberSearchController* adder = openAdder(3, 8, 0, [&receiver](AddMemberController* a) {
        a->dataDic = {{"id", "20"}};
        a->chooseDelegate = &receiver;
    });
    // No tap has happened yet: drawing the rows was enough to put the own id in the list.
    EXPECT_EQ(chosenIds(), QStringList{"7"});
    EXPECT_EQ(okTitle(adder), QStringLiteral("(1)完成"));
    // Chosen as it is drawn; the tray shows it from the next appearance on.
    EXPECT_TRUE(tray(adder).isEmpty());
    // A tap on the own row is answered with a toast and leaves the list as it was, whereas the
    // refused row below gives no toast.
    ASSERT_TRUE(tapName(adder, QStringLiteral("李雷")));
    EXPECT_EQ(driver.toastText(), QStringLiteral("不能取消自己"));
    EXPECT_EQ(chosenIds(), QStringList{"7"});
    toastGone();
    ASSERT_TRUE(tapName(adder, QStringLiteral("张伟")));
    EXPECT_EQ(chosenIds(), QStringList{"7"});
    EXPECT_EQ(driver.toastText(), QString());
    EXPECT_EQ(okTitle(adder), QStringLiteral("(1)完成"));
}

// Every mode but the follow group's first tells the message centre; the
// modes without an action here say so.
TEST_F(MemberAdderTest, OkTellsTheMessageCentreAndRefusesUnhandledModes)
{
    // Mode 2 sends no notice, and modes 0 and 5 give no tip. Mode 1 is left to its own tests, as
    // it needs a discussion group to add to.
    const struct {
        int editType;
        int notices;
        const char* tip;
    } cases[] = {{0, 1, ""}, {3, 1, "暂未处理操作"}, {4, 1, "暂未处理操作"}, {9, 1, "暂未处理操作"},
                 {7, 1, "暂未处理操作"}, {5, 1, ""}, {2, 0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editType);
        // OK is pressed with nobody chosen, so not even the modes that have an action here get as
        // far as sending one.
        chosen->clear();
        // A new spy for each case, so its count starts from zero.
        NotificationSpy notices(QStringLiteral("_notice_msg_update_"));
        AddMemberController* adder = openTeam(c.editType);
        backend.clearLog();
        ASSERT_TRUE(ok(adder));
        EXPECT_EQ(notices.count(), c.notices);
        // Mode 2 has no notice, so there is no last one to read.
        if (c.notices) {
            // The notice names no particular conversation: the dialog id is "0" and the count 0.
            EXPECT_EQ(notices.last().userInfo, (QVariantMap{{"type", "msg"}, {"count", 0}, {"dialogid", "0"}}));
        }
        EXPECT_EQ(driver.toastText(), QString::fromUtf8(c.tip));
        EXPECT_EQ(top(), adder);
        for (const char* command : {"im/setDiscussionGroup", "im/addDiscussionGroupMember", "user/addFollowGroupMembers"})
            EXPECT_TRUE(sent(command).isEmpty()) << command;
        // A toast still showing would be read as the tip of the next case.
        toastGone();
        navigation()->popViewController(false);
        settle();
    }
}

// One adder is used for three presses of OK, with the list changed in between. What happens
// depends on who is in the list at the moment of the tap: oneself alone, one other person, or two.
TEST_F(MemberAdderTest, OkOfAChatOpensItOrMakesAGroup)
{
    // Oneself alone.
    chosen->append(person("7", "李雷"));
    AddMemberController* adder = openTeam(0);
    ASSERT_TRUE(ok(adder));
    EXPECT_EQ(driver.toastText(), QStringLiteral("不能和自己聊哦！"));
    EXPECT_EQ(top(), adder);
    toastGone();

    // A colleague-list row carries only "name": the chat is titled with it.
    chosen->clear();
    // Replaced directly in the shared list while the adder is open. The id is under "mid", so OK
    // must be able to read both shapes of entry.
    chosen->append(QVariantMap{{"mid", "13"}, {"name", "陈晓"}, {"pinyin", "chenxiao"}});
    ASSERT_TRUE(ok(adder));
    // The cast gives null when another kind of screen is on top, and the assertion stops the test
    // before it is used.
    auto* chat = qobject_cast<UIMessageDialogViewController*>(top());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->navigationItem()->title(), QStringLiteral("陈晓"));
    // Closes the chat and returns to the same adder, which the next step taps again.
    navigation()->popViewController(false);
    settle();

    // Two: a new discussion group, its chat opens.
    chosen->clear();
    ASSERT_TRUE(tapName(adder, QStringLiteral("王芳")));
    ASSERT_TRUE(tapName(adder, QStringLiteral("陈晓")));
    // Fixes the id the fake gives to the new group, so that its title can be predicted.
    im.setNextGroupId(905);
    ASSERT_TRUE(ok(adder));
    ASSERT_EQ(sent("im/setDiscussionGroup").size(), 1);
    // Ids go out joined by commas in the order of ticking. The group id "0" and the empty name
    // belong to a group that does not exist yet; the chat's title then carries the id 905 from the
    // reply.
    EXPECT_EQ(fieldOf(sent("im/setDiscussionGroup").first(), "memberIds"), QStringLiteral("11,13"));
    EXPECT_EQ(fieldOf(sent("im/setDiscussionGroup").first(), "groupId"), QStringLiteral("0"));
    EXPECT_EQ(fieldOf(sent("im/setDiscussionGroup").first(), "groupName"), QString());
    chat = qobject_cast<UIMessageDialogViewController*>(top());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->navigationItem()->title(), QStringLiteral("讨论组905"));
}

// Adding to a discussion group sends every chosen id and announces the
// first newcomer in the group's conversation, with or without the
// settings screen on the stack.
TEST_F(MemberAdderTest, AddingToADiscussionGroupAnnouncesTheFirst)
{
    // The last check on the announcement reads it from the socket, so the client has to be
    // connected before anything is sent.
    delegate->imInit();
    ASSERT_TRUE(backend.waitForSocketClient());
    im.addDiscussion({.id = "66", .name = "项目组", .creator = "7", .members = {"7", "14"}});
    // Both rounds add the same three people to the same group. The member list at the end holds
    // them once, so adding people again must not double them.
    for (bool withSettings : {true, false}) {
        SCOPED_TRACE(withSettings);
        // Without this the announcement of the first round would end the wait for the second one
        // at once.
        backend.clearLog();
        chosen->clear();
        auto* settings = new MessageSettingViewController;
        settings->Id = QStringLiteral("66");
        settings->type = 2;
        if (withSettings) {
            navigation()->pushViewController(settings, false);
            settle();
        } else {
            // Not pushed, so no navigation stack takes care of it and the test has to delete it
            // itself.
            delete settings;
            settings = nullptr;
        }
        // Team 301 supplies the people to pick from; gid names the discussion group that receives
        // them.
        AddMemberController* adder = openTeam(1, 0, [](AddMemberController* a) { a->gid = QStringLiteral("66"); });
        for (const char* name : {"张伟", "王芳", "陈晓"})
            ASSERT_TRUE(tapName(adder, QString::fromUtf8(name)));
        ASSERT_TRUE(ok(adder));
        // The order is that of the taps, 12, 11, 13, and not the order of the rows. It also
        // settles who is announced, namely 张伟.
        EXPECT_EQ(fieldOf(sent("im/addDiscussionGroupMember").last(), "memberIds"), QStringLiteral("12,11,13"));
        EXPECT_EQ(fieldOf(sent("im/addDiscussionGroupMember").last(), "groupId"), QStringLiteral("66"));
        // The announcement is a second request, sent after the addition, so it is waited for and
        // not just looked up.
        ASSERT_TRUE(pumpUntil([this] { return !sent("im/sendmsg").isEmpty(); }));
        const RecordedRequest announce = sent("im/sendmsg").last();
        // The conversation id of a discussion group is its group id with "tg_" in front.
        EXPECT_EQ(fieldOf(announce, "fid"), QStringLiteral("tg_66"));
        EXPECT_TRUE(fieldOf(announce, "v").contains(QStringLiteral("tlz_joinMember")));
        EXPECT_TRUE(fieldOf(announce, "v").contains(QStringLiteral("[张伟]加入了")));
        EXPECT_FALSE(fieldOf(announce, "v").contains(QStringLiteral("王芳")));
        // The text on the socket is worded differently from the one in the request, so both are
        // checked.
        EXPECT_TRUE(backend.waitForSocketMessage(QStringLiteral("新人[张伟]加入")).has_value());
        if (withSettings) {
            EXPECT_EQ(top(), settings);
            // The settings keep each member as the messenger reads one.
            const auto shown = [](const QVariantList& members) {
                QStringList out;
                for (const QVariant& member : members)
                    out.append(NSMutableArrayAddMember::getMemberId(member.toMap()) + QLatin1Char(' ')
                               + NSMutableArrayAddMember::getMemberName(member.toMap()) + QLatin1Char(' ')
                               + NSMutableArrayAddMember::getMemberAvatar(member.toMap()));
                return out;
            };
            // Both sides are read through the same accessors for id, name and avatar, so the maps
            // may differ in their keys as long as they describe the same people in the same order.
            EXPECT_EQ(shown(settings->membersArray), shown(*chosen));
            // Keeps two empty lists from passing as equal.
            EXPECT_EQ(settings->membersArray.size(), 3);
        } else {
            // With no settings screen to return to, closing the adder leads back to the root.
            EXPECT_EQ(top(), rootScreen);
        }
        navigation()->popToRootViewController(false);
        settle();
    }
    // The two old members come first, then the newcomers in the order they were sent.
    EXPECT_EQ(im.discussion("66")->members, (QStringList{"7", "14", "12", "11", "13"}));
}

// The addition and its announcement go on when the adder has closed before
// the reply.
TEST_F(MemberAdderTest, TheNewcomerIsAnnouncedAfterTheAdderClosed)
{
    im.addDiscussion({.id = "66", .name = "项目组", .creator = "7", .members = {"7"}});
    AddMemberController* adder = openTeam(1, 0, [](AddMemberController* a) { a->gid = QStringLiteral("66"); });
    ASSERT_TRUE(tapName(adder, QStringLiteral("陈晓")));
    // Holds the replies after the member list has loaded and the row is ticked, so what gets
    // caught is the addition.
    FakeHold* replies = im.holdReplies(backend);
    ASSERT_TRUE(driver.tap(adder->okButton()));
    ASSERT_TRUE(replies->waitHeld());
    // Turns null when the adder is destroyed. The reply is released only after that, otherwise the
    // test could pass with the adder still alive.
    QPointer<AddMemberController> gone(adder);
    navigation()->popViewController(false);
    EXPECT_TRUE(pumpUntil([&gone] { return gone.isNull(); }));
    replies->release();
    ASSERT_TRUE(pumpUntil([this] { return !sent("im/sendmsg").isEmpty(); }));
    EXPECT_EQ(fieldOf(sent("im/sendmsg").last(), "fid"), QStringLiteral("tg_66"));
    EXPECT_TRUE(fieldOf(sent("im/sendmsg").last(), "v").contains(QStringLiteral("[陈晓]加入了")));
    // The addition reached the group although the screen that asked for it is gone, and the late
    // reply opens no screen of its own.
    EXPECT_EQ(im.discussion("66")->members, (QStringList{"7", "13"}));
    EXPECT_EQ(top(), rootScreen);
}

// A follow group gets only its new members; its members screen then shows
// the whole chosen list.
TEST_F(MemberAdderTest, AddingToAFollowGroupSendsOnlyTheNewcomers)
{
    auto* membersScreen = new UIMyGroupMembersViewController;
    navigation()->pushViewController(membersScreen, false);
    settle();
    // The old members are 11 and 12, the chosen ones 12 and 13. What is sent is the difference,
    // 13. Person 11 is missing from the chosen list but is not removed from the group, as the last
    // check shows.
    auto old = std::make_shared<QVariantList>(QVariantList{person("11", "王芳"), person("12", "张伟")});
    chosen->append(person("12", "张伟"));
    chosen->append(person("13", "陈晓"));
    // Both spies start before OK is pressed, so neither notice can slip past them.
    NotificationSpy updated(QStringLiteral("_notice_follow_group_update_"));
    NotificationSpy notices(QStringLiteral("_notice_msg_update_"));
    AddMemberController* adder = openAdder(4, 2, 0, [old](AddMemberController* a) {
        a->dataDic = {{"id", "81"}, {"name", "同事组"}};
        a->gid = QStringLiteral("81");
        a->membersOld = old;
    });
    ASSERT_TRUE(ok(adder));
    ASSERT_EQ(sent("user/addFollowGroupMembers").size(), 1);
    EXPECT_EQ(fieldOf(sent("user/addFollowGroupMembers").first(), "gid"), QStringLiteral("81"));
    EXPECT_EQ(fieldOf(sent("user/addFollowGroupMembers").first(), "mids"), QStringLiteral("13"));
    EXPECT_EQ(driver.toastText(), QStringLiteral("修改成功！"));
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(notices.count(), 0);
    EXPECT_EQ(top(), membersScreen);
    // The list is held by pointer, so it is checked before the comparison reads through it.
    ASSERT_NE(membersScreen->dataArray, nullptr);
    // The screen takes over the chosen list, 12 and 13, while the group itself then holds 11, 12
    // and 13.
    EXPECT_EQ(*membersScreen->dataArray, *chosen);
    EXPECT_EQ(im.followGroup("81")->memberIds, (QStringList{"11", "12", "13"}));
}

// The notice goes out without the members screen, and after the adder has
// gone; all chosen already members: nothing is sent or said.
TEST_F(MemberAdderTest, TheFollowGroupNoticeDoesNotNeedTheScreen)
{
    auto old = std::make_shared<QVariantList>(QVariantList{person("11", "王芳")});
    // Shared by both openings of interest to this test: the captured pointer keeps the old list
    // alive for as long as the lambda exists.
    const auto init = [old](AddMemberController* a) {
        a->dataDic = {{"id", "81"}};
        a->gid = QStringLiteral("81");
        a->membersOld = old;
    };
    // The one chosen person is already a member, so the difference is empty and OK leaves the
    // adder open without a request.
    chosen->append(person("11", "王芳"));
    AddMemberController* adder = openAdder(4, 2, 0, init);
    ASSERT_TRUE(ok(adder));
    EXPECT_TRUE(sent("user/addFollowGroupMembers").isEmpty());
    EXPECT_EQ(driver.toastText(), QString());
    EXPECT_EQ(top(), adder);

    NotificationSpy updated(QStringLiteral("_notice_follow_group_update_"));
    // Now there is a newcomer, 14, and the same open adder sends a request.
    chosen->append(person("14", "刘洋"));
    FakeHold* replies = im.holdReplies(backend);
    ASSERT_TRUE(driver.tap(adder->okButton()));
    ASSERT_TRUE(replies->waitHeld());
    QPointer<AddMemberController> gone(adder);
    navigation()->popViewController(false);
    // As in the discussion group test, the adder has to be destroyed before the reply arrives.
    EXPECT_TRUE(pumpUntil([&gone] { return gone.isNull(); }));
    replies->release();
    settle();
    // The notice comes from handling the reply, not from the screen, so it must still go out.
    ASSERT_TRUE(updated.wait());
    EXPECT_EQ(im.followGroup("81")->memberIds, (QStringList{"11", "12", "14"}));
    EXPECT_EQ(top(), rootScreen);
}

// A refused or failed addition shows its tip level, else "操作失败", and
// nothing more.
TEST_F(MemberAdderTest, AFailedFollowGroupAdditionSaysSoAndStays)
{
    const struct {
        const char* label;
        int level; // -9: a transport failure, -8: a refusal without tip level
        const char* tip;
    } cases[] = {{"tip", 2, "分组已满"}, {"no level", -8, "操作失败"}, {"transport", -9, "操作失败"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        chosen->clear();
        chosen->append(person("14", "刘洋"));
        // An HTML page in place of the expected answer cannot be read as a reply and so counts as
        // a failed transport.
        if (c.level == -9)
            backend.onPost(im.path("user/addFollowGroupMembers"), FakeBackend::textReply("<html>", "text/html"));
        else if (c.level == -8)
            im.setFailing(QStringLiteral("user/addFollowGroupMembers"), true);
        else
            im.setRefusal(QStringLiteral("user/addFollowGroupMembers"), QStringLiteral("分组已满"), c.level);
        NotificationSpy updated(QStringLiteral("_notice_follow_group_update_"));
        AddMemberController* adder = openAdder(4, 2, 0, [](AddMemberController* a) {
            a->dataDic = {{"id", "81"}};
            a->gid = QStringLiteral("81");
            // With an empty list of old members, 14 is a newcomer and the request really goes out.
            a->membersOld = std::make_shared<QVariantList>();
        });
        ASSERT_TRUE(ok(adder));
        EXPECT_EQ(driver.toastText(), QString::fromUtf8(c.tip));
        // After a failure no update is announced and the adder stays on top, so the person can try
        // again.
        EXPECT_EQ(updated.count(), 0);
        EXPECT_EQ(top(), adder);
        toastGone();
        navigation()->popViewController(false);
        settle();
    }
}

// Runs both call modes in an adder shown modally, since the outcome to check is its dismissal and
// what the delegate gets.
TEST_F(MemberAdderTest, TheCallModesHandTheListToTheDelegateOnceDismissed)
{
    for (const auto& [mode, choice] : {std::pair{7, MemberChoice::CallColleagues}, std::pair{8, MemberChoice::CallPhoneBook}}) {
        SCOPED_TRACE(mode);
        chosen->clear();
        RecordingDelegate receiver;
        // Built by hand because the other tests' helper puts the adder on the navigation stack.
        // Source, mode, list and delegate are set before it is presented, as the members are asked
        // for on opening.
        auto* adder = new UIAddMemberSearchController;
        adder->type = 1;
        adder->groupModel = BaseModel::withContent<GroupModel>(QVariantMap{{"gid", "301"}});
        adder->editType = mode;
        adder->members = chosen;
        adder->chooseDelegate = &receiver;
        rootScreen->presentViewController(new UINavigationController(adder), false);
        settle();
        ASSERT_TRUE(tapRowOf(adder->tableView(), QStringLiteral("王芳")));
        ASSERT_TRUE(ok(adder));
        // The adder is gone from the root by the time the delegate's call is examined.
        EXPECT_EQ(rootScreen->presentedViewController(), nullptr);
        // Exactly one call, holding the chosen people as member references together with a choice
        // that tells the two modes apart: 7 for colleagues, 8 for the phone book.
        ASSERT_EQ(receiver.calls.size(), 1);
        EXPECT_EQ(receiver.calls.first().second, choice);
        EXPECT_EQ(receiver.calls.first().first, ChooserOutcomes::memberRefs(*chosen));
    }
}

// The department search: a tinted bar, the server's matches page by page,
// and the cancel key back to the browsed rows.
class AdderSearchTest : public MemberAdderTest {
protected:
    UITextField* field(UIAddMemberSearchController* adder) const { return adder->searchBar()->searchField(); }
    // Types the text and presses Return. The result says whether the keys arrived, not whether the
    // search found anybody.
    bool searchFor(UIAddMemberSearchController* adder, const QString& text)
    {
        if (!text.isEmpty() && !driver.type(field(adder), text))
            return false;
        // With no text nothing is typed, so the bar is told directly that editing has begun, and
        // Return then starts a search without keywords.
        if (text.isEmpty())
            adder->searchBarTextDidBeginEditing(adder->searchBar());
        const bool pressed = driver.pressReturn(field(adder));
        settle();
        return pressed;
    }
    bool cancel(UIAddMemberSearchController* adder)
    {
        const bool tapped = driver.tap(adder->searchBar()->cancelButton());
        settle();
        return tapped;
    }
};

TEST_F(AdderSearchTest, OnlyADepartmentHasTheBar)
{
    // The bar depends on the source type: the adder of a team has none.
    EXPECT_EQ(openTeam(0)->topToolbarView(), nullptr);
    navigation()->popViewController(false);
    settle();
    UIAddMemberSearchController* adder = openDepartment();
    ASSERT_NE(adder->searchBar(), nullptr);
    EXPECT_EQ(adder->topToolbarView(), adder->searchBar());
    EXPECT_EQ(adder->searchBar()->tintColor(), QColor(0x1c, 0xbf, 0x9b));
    // The table begins below the bar, which takes the top 44.
    EXPECT_EQ(adder->tableView()->frame().top(), 44);
}

TEST_F(AdderSearchTest, ASearchAsksTheServerAndCancelBringsTheDepartmentBack)
{
    UIAddMemberSearchController* adder = openDepartment();
    const QStringList department{"李雷", "王芳", "张伟", "陈晓", "刘洋"};
    ASSERT_TRUE(searchFor(adder, QStringLiteral("zhang")));
    // The last request is the search; the one before it loaded the department on opening.
    const RecordedRequest asked = sent("user/userListInQZ").last();
    EXPECT_EQ(fieldOf(asked, "keywords"), QStringLiteral("zhang"));
    EXPECT_EQ(fieldOf(asked, "page"), QStringLiteral("1"));
    EXPECT_EQ(fieldOf(asked, "deptid"), QStringLiteral("20"));
    EXPECT_EQ(rowTexts(adder->tableView()), QStringList{"张伟"});
    // Searching counts its pages in searchPage, apart from currentPage, which is why currentPage
    // still reads 1 after the cancel.
    EXPECT_EQ(adder->searchPage, 1);
    ScreenDriver::screenshot(QStringLiteral("imchoose_adder_search.png"));

    // A tick in the results shows in the browsed list after cancel.
    ASSERT_TRUE(tapName(adder, QStringLiteral("张伟")));
    ASSERT_TRUE(cancel(adder));
    EXPECT_FALSE(adder->isSearching);
    EXPECT_EQ(rowTexts(adder->tableView()), department);
    // Row 2 of the department is 张伟, who was row 0 in the results. The tick is kept with the
    // person in the chosen list, not with the row.
    EXPECT_EQ(checkImage(adder->tableView(), 2), QStringLiteral("选择联系人"));
    EXPECT_EQ(adder->currentPage, 1);
    EXPECT_EQ(adder->searchBar()->text(), QString());
    EXPECT_EQ(chosenIds(), QStringList{"12"});
}

TEST_F(AdderSearchTest, AnEmptyBarSearchesWithoutKeywordsAndEmptyPagesKeepTheRows)
{
    UIAddMemberSearchController* adder = openDepartment();
    // A search without keywords matches the whole department, hence the same five rows.
    ASSERT_TRUE(searchFor(adder, QString()));
    EXPECT_EQ(fieldOf(sent("user/userListInQZ").last(), "keywords"), QStringLiteral("<none>"));
    EXPECT_EQ(fieldOf(sent("user/userListInQZ").last(), "page"), QStringLiteral("1"));
    EXPECT_EQ(adder->dataArray()->size(), 5);

    // An empty later page: the counter stays, the rows stay.
    adder->loadMoreData();
    settle();
    EXPECT_EQ(fieldOf(sent("user/userListInQZ").last(), "page"), QStringLiteral("2"));
    // Page 2 was asked for, but an empty page does not move the counter.
    EXPECT_EQ(adder->searchPage, 1);
    EXPECT_EQ(adder->dataArray()->size(), 5);

    // An empty first page: no rows.
    driver.type(field(adder), QStringLiteral("nobody"));
    driver.pressReturn(field(adder));
    settle();
    // An empty first page replaces the five rows before it, unlike the empty second page above.
    EXPECT_EQ(adder->tableView()->numberOfRowsInSection(0), 0);
}

// A search asked while one runs is ignored; a reply reaching the screen
// after the cancel key changes nothing.
TEST_F(AdderSearchTest, ARunningSearchIgnoresAnotherAndCancelDropsIt)
{
    UIAddMemberSearchController* adder = openDepartment();
    // Held until the second search has been asked while the first is out.
    FakeHold* search = backend.hold(im.path("user/userListInQZ"));
    ASSERT_TRUE(driver.type(field(adder), QStringLiteral("wang")));
    ASSERT_TRUE(driver.pressReturn(field(adder)));
    ASSERT_TRUE(search->waitHeld());
    // Goes round the keyboard and asks for a second search directly while isLoading is set.
    adder->searchText = QStringLiteral("chen");
    adder->loadData();
    search->release();
    settle();
    // The department and "wang" make two; "chen" was not sent, nor is it sent later when the first
    // search ends.
    ASSERT_EQ(sent("user/userListInQZ").size(), 2);
    EXPECT_EQ(rowTexts(adder->tableView()), QStringList{"王芳"});

    // The same hold is closed again to catch the third request.
    search->hold();
    ASSERT_TRUE(driver.type(field(adder), QStringLiteral("liu")));
    ASSERT_TRUE(driver.pressReturn(field(adder)));
    ASSERT_TRUE(search->waitHeld());
    adder->searchBarCancelButtonClicked(adder->searchBar());
    search->release();
    settle();
    // The third is "liu". Cancelling asks for nothing, so the department comes back from the rows
    // already loaded.
    EXPECT_EQ(sent("user/userListInQZ").size(), 3);
    EXPECT_EQ(rowTexts(adder->tableView()), (QStringList{"李雷", "王芳", "张伟", "陈晓", "刘洋"}));
    EXPECT_FALSE(adder->isLoading);
}

// While a search waits, its overlay leaves the bar free: the cancel key,
// tapped as a person would, drops the search and brings the department back.
TEST_F(AdderSearchTest, TheCancelKeyWorksWhileASearchWaits)
{
    UIAddMemberSearchController* adder = openDepartment();
    // Held until the cancel key has been tapped; the late answer then comes.
    FakeHold* search = backend.hold(im.path("user/userListInQZ"));
    ASSERT_TRUE(driver.type(field(adder), QStringLiteral("liu")));
    ASSERT_TRUE(driver.pressReturn(field(adder)));
    ASSERT_TRUE(search->waitHeld());
    ASSERT_TRUE(adder->isLoading);
    ASSERT_TRUE(WaitViewUtil::sharedWaitView()->isShowing());
    ScreenDriver::screenshot(QStringLiteral("imchoose_adder_search_waiting.png"));
    // A real tap and not a call of the handler, so it would miss if the waiting overlay covered
    // the key.
    ASSERT_TRUE(driver.tap(adder->searchBar()->cancelButton()));
    // Both flags fall with the tap itself, while the answer is still held back.
    EXPECT_FALSE(adder->isSearching);
    EXPECT_FALSE(adder->isLoading);
    search->release();
    settle();
    EXPECT_EQ(rowTexts(adder->tableView()), (QStringList{"李雷", "王芳", "张伟", "陈晓", "刘洋"}));
    // The next wait, of any screen, covers the whole window again.
    WaitViewUtil* wait = WaitViewUtil::sharedWaitView();
    // The wait view is one shared object, so a frame made smaller for this search would otherwise
    // stay that way for the next screen that uses it.
    EXPECT_EQ(wait->frame(), wait->superview()->bounds());
}

// Cancelling a search shows the department's people again where the person
// left them, not at the offset the results had.
TEST_F(MemberAdderTest, ACancelledSearchShowsTheDepartmentWhereItStood)
{
    QStringList ids;
    // Forty people, numbered 10 to 49, fit on one page, so no paging disturbs the offset.
    // "tongshi12" matches exactly one of them.
    for (int i = 10; i < 50; ++i) {
        const QString id = QString::number(1000 + i);
        colleague(id, QStringLiteral("同事%1").arg(i), QStringLiteral("tongshi%1").arg(i));
        ids.append(id);
    }
    im.addDepartment({.id = "90", .name = "大部门", .memberIds = ids, .parentId = "0"});
    UIAddMemberSearchController* adder = openDepartment(0, QStringLiteral("90"));
    ASSERT_EQ(adder->dataArray()->size(), 40);
    UITableView* table = adder->tableView();
    // Scrolls down and remembers the offset and the visible rows.
    const ListPlace before = readDown(table);
    // Makes sure the list really stands far down. The single result row cannot keep such an
    // offset, so the cancel has to bring it back.
    ASSERT_GT(before.offset.y(), 300);

    ASSERT_TRUE(driver.type(adder->searchBar()->searchField(), QStringLiteral("tongshi12")));
    ASSERT_TRUE(driver.pressReturn(adder->searchBar()->searchField()));
    settle();
    ASSERT_EQ(rowTexts(table), QStringList{QStringLiteral("同事12")});
    ASSERT_TRUE(driver.tap(adder->searchBar()->cancelButton()));
    settle();

    ASSERT_EQ(adder->dataArray()->size(), 40);
    EXPECT_EQ(table->contentOffset(), before.offset);
    // The visible rows are compared as well as the offset, so the table must also have laid out
    // the right cells there.
    EXPECT_EQ(table->indexPathsForVisibleRows(), before.rows);
    ScreenDriver::screenshot(QStringLiteral("imchoose-adder-search-cancelled.png"));
}
