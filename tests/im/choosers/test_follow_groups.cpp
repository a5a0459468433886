// The follow-group list, one group's members and the name form.
#include "FollowGroupTest.h"

#include "toolkit/views/UIAvatarImageView.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIImageView.h"
#include "ui/UIScreen.h"

#include <QJsonArray>

namespace {

// The id is stored under both "member_id" and "mid", so a record made here can take the place of a
// loaded one when a test writes dataArray directly.
QVariantMap person(const QString& id, const QString& name)
{
    return {{"member_id", id}, {"mid", id}, {"name", name}, {"avatar", ""}};
}

} // namespace

// --- The list ----------------------------------------------------------------------------------

TEST_F(FollowGroupTest, TheListShowsNamesWithCountsAndItsAddItem)
{
    // The three rows send the count as text, as a number and as null, and the second has no name.
    // Text and number draw alike, null counts as 0, and the missing name becomes "未命名".
    listAnswers(QJsonArray{QJsonObject{{"id", "81"}, {"name", "A"}, {"userNum", "12"}},
                           QJsonObject{{"id", "82"}, {"userNum", 5}},
                           QJsonObject{{"id", "83"}, {"name", "B"}, {"userNum", QJsonValue::Null}}});
    UIMyGroupViewController* list = openList();
    EXPECT_EQ(title(), QStringLiteral("管理分组"));
    ASSERT_NE(list->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_EQ(list->navigationItem()->rightBarButtonItem()->image().name(), QStringLiteral("icon_add"));
    // Opening the screen loads the list once by itself, and getUserNum asks for the counts that
    // the row texts need.
    ASSERT_EQ(sent("user/getUserFollowGroup").size(), 1);
    EXPECT_EQ(fieldOf(sent("user/getUserFollowGroup").first(), "getUserNum"), QStringLiteral("1"));
    EXPECT_EQ(listTexts(list->tableView()), (QStringList{"A (12)", "未命名 (5)", "B (0)"}));
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath(IndexPath{0, 1}).height(), 44);
    auto* arrow = qobject_cast<UIImageView*>(cellAt(list->tableView(), 0)->accessoryView());
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->image().name(), QStringLiteral("icon_nav_back_right"));
    ScreenDriver::screenshot(QStringLiteral("imchoose_follow_groups.png"));
}

// A good load sets up the rows first, then two kinds of failure hit the same screen, so rows that
// survive must be the ones loaded before.
TEST_F(FollowGroupTest, AnEmptyListShowsNoRowsAndFailuresKeepTheRows)
{
    listAnswers(QJsonArray{});
    UIMyGroupViewController* list = openList();
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(driver.findAllByText(QStringLiteral("暂无数据")).isEmpty());

    // The canned empty answer is still in place here. Installing the choosers again puts the
    // model's handlers back, so the reload below reads the groups just added.
    groups();
    im.installChoosers(backend);
    list->headerRefreshing();
    settle();
    ASSERT_EQ(listTexts(list->tableView()), (QStringList{"同事组 (3)", "空组 (0)"}));
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // The first case lets the model refuse the command, the second replaces the handler with an
    // HTTP 500. That replacement also means the refusal still switched on from the first case no
    // longer matters.
    const QList<Case> cases{
        {"refused", [this] { im.setFailing(QStringLiteral("user/getUserFollowGroup"), true); }},
        {"transport failure",
         [this] { backend.onPost(im.path("user/getUserFollowGroup"), FakeBackend::jsonReply(QJsonObject{}, 500)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        list->headerRefreshing();
        settle();
        EXPECT_EQ(listTexts(list->tableView()), (QStringList{"同事组 (3)", "空组 (0)"}));
        // This list fails silently, while the members screen shows a toast for the same kinds of
        // failure. loadingType must be back at 0 here just as after a good reload.
        EXPECT_EQ(driver.toastText(), QString());
        EXPECT_EQ(list->loadingType, 0);
    }
}

// The first reload is held open on purpose, because two calls in a row could otherwise run one
// after the other and prove nothing about overlapping loads.
TEST_F(FollowGroupTest, TwoReloadsInARowSendOneRequestAndTheFooterLoadsNothing)
{
    groups();
    UIMyGroupViewController* list = openList();
    // Opening the list has already sent a request, so the checks compare with this count and not
    // with zero.
    const qsizetype before = sent("user/getUserFollowGroup").size();
    FakeHold* reload = backend.hold(im.path("user/getUserFollowGroup"));
    list->headerRefreshing();
    // Waiting until the request is held makes sure the second headerRefreshing arrives while the
    // first load is still under way.
    ASSERT_TRUE(reload->waitHeld());
    list->headerRefreshing();
    reload->release();
    settle();
    EXPECT_EQ(sent("user/getUserFollowGroup").size(), before + 1);
    // The list has no further pages to ask for, so the footer must leave the request count alone
    // and still end with loadingType 0.
    list->footerRefreshing();
    settle();
    EXPECT_EQ(sent("user/getUserFollowGroup").size(), before + 1);
    EXPECT_EQ(list->loadingType, 0);
}

// A change announced while a group's members cover the list reloads it once,
// when it shows again; a row opens its group with the record and the flags.
TEST_F(FollowGroupTest, ARowOpensItsMembersAndACoveredListReloadsOnReturn)
{
    groups();
    // The canned list replaces the model's own. The group with id "81" gets all three editing
    // flags, and the one with the number 0 as its id gets none, which the second half checks.
    listAnswers(QJsonArray{QJsonObject{{"id", "81"}, {"name", "同事组"}, {"userNum", "3"}},
                           QJsonObject{{"id", 0}, {"name", "共享组"}, {"userNum", "2"}}});
    UIMyGroupViewController* list = openList();
    ASSERT_TRUE(tapRowOf(list->tableView(), QStringLiteral("同事组 (3)")));
    auto* members = qobject_cast<UIMyGroupMembersViewController*>(top());
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(title(), QStringLiteral("同事组"));
    EXPECT_EQ(members->dataDic.value("id").toString(), QStringLiteral("81"));
    EXPECT_TRUE(members->canAddMembers && members->canRemoveMembers && members->canEditGroupName);

    // Counted while the members cover the list. Two announcements must add nothing until the pop,
    // and then one request together, not two.
    const qsizetype before = sent("user/getUserFollowGroup").size();
    NotificationCenter::defaultCenter().post(QStringLiteral("_notice_follow_group_update_"));
    NotificationCenter::defaultCenter().post(QStringLiteral("_notice_follow_group_update_"));
    settle();
    EXPECT_EQ(sent("user/getUserFollowGroup").size(), before);
    // Showing the list again is what starts the postponed reload, so the count may rise only after
    // this pop.
    navigation()->popViewController(false);
    settle();
    EXPECT_EQ(sent("user/getUserFollowGroup").size(), before + 1);

    // On screen: at once.
    NotificationCenter::defaultCenter().post(QStringLiteral("_notice_follow_group_update_"));
    settle();
    EXPECT_EQ(sent("user/getUserFollowGroup").size(), before + 2);

    ASSERT_TRUE(tapRowOf(list->tableView(), QStringLiteral("共享组 (2)")));
    members = qobject_cast<UIMyGroupMembersViewController*>(top());
    ASSERT_NE(members, nullptr);
    // The negated "or" demands that all three flags are off. With "and" in its place, a single
    // flag left on would go unnoticed.
    EXPECT_FALSE(members->canAddMembers || members->canRemoveMembers || members->canEditGroupName);
    // Section 1 holds the rename row, which goes away together with canEditGroupName.
    EXPECT_EQ(members->tableView()->numberOfRowsInSection(1), 0);
}

// --- The members' tiles ------------------------------------------------------------------------

TEST_F(FollowGroupTest, TheTilesFollowTheFlagsAndTheMembers)
{
    im.addFollowGroup({.id = "81", .name = "同事组", .memberIds = {"11", "12", "13"}});
    im.addFollowGroup({.id = "82", .name = "空组"});
    im.addFollowGroup({.id = "0", .name = "共享组", .memberIds = {"11", "12"}});
    struct Case {
        const char* name;
        const char* id;
        bool own;
        QList<int> types;
        double height;
        bool renameRow;
    };
    // The types are the cellType of the tiles in order: 1 is the add tile, 2 the tile that
    // switches delete mode, 0 a member. Group 82 may remove members but has none, so its delete
    // tile is left out and {1} remains; group 81 has three members and gets {1, 2, 0, 0, 0}.
    const QList<Case> cases{
        {"both flags, no members", "82", true, {1}, 70, true},
        {"three members", "81", true, {1, 2, 0, 0, 0}, 70, true},
        {"read-only", "0", false, {0, 0}, 70, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIMyGroupMembersViewController* s = openMembers({{"id", c.id}, {"name", "组"}}, c.own);
        ASSERT_EQ(tiles(s), c.types.size());
        for (int i = 0; i < c.types.size(); ++i) {
            EXPECT_EQ(tile(s, i)->cellType, c.types.at(i)) << i;
            // Outside delete mode the grid lets the add and delete tiles be selected but not a
            // member's tile, whose avatar handles the tap instead.
            EXPECT_EQ(s->shouldSelectItemAtIndexPath(s->groupMembersCollectionView, IndexPath(0, i)), c.types.at(i) != 0) << i;
        }
        // Up to five tiles fit in one row, so one, two and five tiles all give the same height of
        // 70.
        EXPECT_EQ(s->tableView()->rectForRowAtIndexPath(IndexPath{0, 0}).height(), c.height);
        EXPECT_EQ(s->tableView()->numberOfRowsInSection(1), c.renameRow ? 1 : 0);
        EXPECT_EQ(driver.findByText(QStringLiteral("修改分组名")) != nullptr, c.renameRow);
        if (c.types.size() == 5) {
            // A tile's own tag is its place in the grid, while its remove button carries the index
            // in the member list. With the add and delete tiles in front, tile 3 is member 3 - 2 =
            // 1, the second one, 张伟.
            EXPECT_EQ(tile(s, 3)->tag(), 3);
            EXPECT_EQ(tile(s, 3)->removeButton->tag(), 1);
            EXPECT_EQ(tile(s, 3)->nameLabel->text(), QStringLiteral("张伟"));
            ScreenDriver::screenshot(QStringLiteral("imchoose_follow_members.png"));
        }
        // Goes back to the root before the next case, so the screens do not pile up and findByText
        // cannot meet the rename row of an earlier case.
        navigation()->popToRootViewController(false);
        settle();
    }
}

// gridHeight is read straight from the controller while the test changes the member list, the
// screen mode and the view's width, the three things the height depends on here.
TEST_F(FollowGroupTest, TheGridHeightCountsFiveColumnsAndIsCapped)
{
    struct Case {
        int members;
        QSizeF mode;
        double height;
    };
    // Both flags add two tiles: 7 members make 9 tiles, 29 make 31.
    const QList<Case> cases{
        {7, {}, 140},
        {29, {}, 304},
        {29, {640, 960}, 210},
        {0, {}, 70},
    };
    // This controller is not pushed and its view is not touched, so gridHeight has to work without
    // one. The empty list still shows the add tile, which makes one row of 70.
    auto* s = new UIMyGroupMembersViewController;
    s->canAddMembers = s->canRemoveMembers = true;
    // Measured before it has a view: the screen's width.
    s->dataArray = std::make_shared<QVariantList>();
    EXPECT_EQ(s->gridHeight(), 70);
    delete s;
    s = openMembers({{"id", "99"}});
    // The heights in the table hold for five columns, which is what a view 320 wide gives, so the
    // width is checked before they are used.
    ASSERT_EQ(s->view()->bounds().width(), 320);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        UIScreen::mainScreen().setCurrentModeSize(c.mode);
        // A fresh list for each case keeps the members of the case before from being counted
        // again.
        s->dataArray = std::make_shared<QVariantList>();
        for (int i = 0; i < c.members; ++i)
            s->dataArray->append(person(QString::number(100 + i), QStringLiteral("同事")));
        // The height is 70 for each row of five tiles. 9 tiles need 2 rows, 140. 31 tiles need 7
        // rows, 490, which is cut to 304, or to 210 with a mode of 640 by 960. Without members the
        // add tile alone makes one row, 70.
        EXPECT_EQ(s->gridHeight(), c.height);
    }
    // Returns to the empty mode whichever case ran last, so the checks below do not depend on the
    // order of the table.
    UIScreen::mainScreen().setCurrentModeSize({});
    EXPECT_EQ(s->sizeForItemAtIndexPath(nullptr, nullptr, IndexPath(0, 0)), QSizeF(50, 60));
    // A view without a width yet still counts one column: 3 tiles, 3 rows.
    s->dataArray = std::make_shared<QVariantList>(QVariantList{person("11", "王芳")});
    // The frame is kept to be put back after the check, since the screen is still the one on show.
    const QRectF frame = s->view()->frame();
    s->view()->setFrame(QRectF(0, 0, 0, frame.height()));
    // One tile to a row gives 3 x 70 = 210, which is still below the cap of 304, so the cap cannot
    // hide a wrong number of columns.
    EXPECT_EQ(s->gridHeight(), 210);
    s->view()->setFrame(frame);
}

// Outside delete mode only the avatar opens the profile; in it the avatar
// does nothing and a tap removes.
TEST_F(FollowGroupTest, DeleteModeRemovesTheTappedMemberAndTellsTheList)
{
    groups();
    UIMyGroupViewController* list = openList();
    ASSERT_TRUE(tapRowOf(list->tableView(), QStringLiteral("同事组 (3)")));
    auto* s = qobject_cast<UIMyGroupMembersViewController*>(top());
    ASSERT_NE(s, nullptr);
    // Opening the group loads its members once, with the group's id sent as "followid".
    ASSERT_EQ(sent("user/getUserFollowGroupMembers").size(), 1);
    EXPECT_EQ(fieldOf(sent("user/getUserFollowGroupMembers").first(), "followid"), QStringLiteral("81"));
    ASSERT_EQ(tileNames(s), (QStringList{"王芳", "张伟", "陈晓"}));

    // Tile 3 lies behind the add and delete tiles, so it is the second member, 张伟, with id 12.
    ASSERT_TRUE(driver.tap(tile(s, 3)->avatarImageView));
    settle();
    EXPECT_EQ(profileOnTop(), QStringLiteral("12"));
    navigation()->popViewController(false);
    settle();

    // Tile 1 is the delete tile. Tapping it turns delete mode on and stays on this screen.
    ASSERT_TRUE(tapTile(s, 1));
    EXPECT_TRUE(s->isDeleteing);
    // The remove buttons appear on the members' tiles. The add tile at 0 keeps its own hidden,
    // since there is nobody to remove there.
    EXPECT_FALSE(tile(s, 2)->removeButton->isHidden());
    EXPECT_TRUE(tile(s, 0)->removeButton->isHidden());
    ScreenDriver::screenshot(QStringLiteral("imchoose_follow_members_delete.png"));
    // The same tap that opened the profile before must now reach the tile below the avatar: the
    // screen stays on top, and one removal for member 12 is sent.
    ASSERT_TRUE(driver.tap(tile(s, 3)->avatarImageView));
    settle();
    EXPECT_EQ(top(), s);

    const qsizetype listLoads = sent("user/getUserFollowGroup").size();
    ASSERT_EQ(sent("user/removeFollowGroupMember").size(), 1);
    EXPECT_EQ(fieldOf(sent("user/removeFollowGroupMember").first(), "gid"), QStringLiteral("81"));
    EXPECT_EQ(fieldOf(sent("user/removeFollowGroupMember").first(), "mid"), QStringLiteral("12"));
    EXPECT_EQ(tileNames(s), (QStringList{"王芳", "陈晓"}));
    // Delete mode outlasts a removal, so several members can be taken out one after another.
    EXPECT_TRUE(s->isDeleteing);
    EXPECT_EQ(im.followGroup("81")->memberIds, (QStringList{"11", "13"}));
    EXPECT_EQ(sent("user/getUserFollowGroup").size(), listLoads);
    // Coming back to the list makes it load again, which brings the count in the row from 3 down
    // to 2.
    navigation()->popViewController(false);
    settle();
    EXPECT_EQ(listTexts(list->tableView()), (QStringList{"同事组 (2)", "空组 (0)"}));

    // The last ones: only the add tile, delete mode still on.
    ASSERT_TRUE(tapRowOf(list->tableView(), QStringLiteral("同事组 (2)")));
    s = qobject_cast<UIMyGroupMembersViewController*>(top());
    // Opening the row again makes a new members screen that starts outside delete mode, so the
    // delete tile has to be tapped once more.
    ASSERT_TRUE(tapTile(s, 1));
    // After a removal the next member moves up into tile 2, so tapping the same tile twice removes
    // both.
    ASSERT_TRUE(tapTile(s, 2));
    ASSERT_TRUE(tapTile(s, 2));
    // With no members left the delete tile disappears too, although delete mode itself stays on.
    EXPECT_EQ(tiles(s), 1);
    EXPECT_EQ(tile(s, 0)->cellType, UIUserCollectionViewCell::Add);
    EXPECT_TRUE(s->isDeleteing);
    EXPECT_TRUE(im.followGroup("81")->memberIds.isEmpty());
}

// Loading and removing are each tried with a refusal and with an HTTP 500. All four cases must end
// with the same toast and an unchanged grid, which lets one screen serve for the whole table.
TEST_F(FollowGroupTest, FailedLoadsAndRemovalsSayOperationFailedAndKeepTheGrid)
{
    groups();
    UIMyGroupMembersViewController* s = openMembers({{"id", "81"}, {"name", "同事组"}});
    ASSERT_EQ(tileNames(s), (QStringList{"王芳", "张伟", "陈晓"}));
    struct Case {
        const char* name;
        const char* command;
        bool transport;
    };
    const QList<Case> cases{
        {"load refused", "user/getUserFollowGroupMembers", false},
        {"load failed", "user/getUserFollowGroupMembers", true},
        {"removal refused", "user/removeFollowGroupMember", false},
        {"removal failed", "user/removeFollowGroupMember", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Installing again replaces the HTTP 500 handler that a transport case left behind, so
        // every case starts from the model's answers.
        im.installChoosers(backend);
        if (c.transport)
            backend.onPost(im.path(c.command), FakeBackend::jsonReply(QJsonObject{}, 500));
        else
            im.setFailing(QString::fromLatin1(c.command), true);
        if (QLatin1String(c.command) == QLatin1String("user/getUserFollowGroupMembers")) {
            s->headerRefreshing();
        } else {
            // Delete mode is set by hand and buttonAction is called directly. Its argument is the
            // index in the member list, not the tile's place, so 0 means 王芳.
            s->isDeleteing = true;
            s->buttonAction(0);
        }
        settle();
        EXPECT_EQ(driver.toastText(), QStringLiteral("操作失败"));
        EXPECT_EQ(tileNames(s), (QStringList{"王芳", "张伟", "陈晓"}));
        // Without this the refusal would still be on in the next case and could be what makes that
        // one fail.
        im.setFailing(QString::fromLatin1(c.command), false);
        // The four cases expect the same text, so an old toast still showing would let the next
        // case pass without a message of its own.
        ASSERT_TRUE(pumpUntil([this] { return driver.toastText().isEmpty(); }));
    }
    // An index outside the list sends nothing.
    const qsizetype removals = sent("user/removeFollowGroupMember").size();
    // The three members have the indexes 0 to 2, so 3 is the first one outside the list.
    s->buttonAction(3);
    settle();
    EXPECT_EQ(sent("user/removeFollowGroupMember").size(), removals);
}

// The answer removes the member tapped, even when a reload moved it; after
// the screen closed the list still hears of it.
TEST_F(FollowGroupTest, ARemovalAnswerFindsItsMemberByIdAndOutlivesTheScreen)
{
    groups();
    UIMyGroupViewController* list = openList();
    ASSERT_TRUE(tapRowOf(list->tableView(), QStringLiteral("同事组 (3)")));
    auto* s = qobject_cast<UIMyGroupMembersViewController*>(top());
    s->isDeleteing = true;
    // Holding the replies leaves time to change the list between the request and its answer.
    FakeHold* replies = im.holdReplies(backend);
    s->buttonAction(0); // 王芳
    ASSERT_TRUE(replies->waitHeld(1));
    // While the answer is held, 王芳 moves from index 0 to index 2. A removal that remembered the
    // index would take out 陈晓; one that looks for id 11 leaves 陈晓 and 张伟.
    s->dataArray = std::make_shared<QVariantList>(QVariantList{person("13", "陈晓"), person("12", "张伟"), person("11", "王芳")});
    replies->release();
    settle();
    EXPECT_EQ(tileNames(s), (QStringList{"陈晓", "张伟"}));

    // The release above let the replies through, so they must be held again before the second
    // removal is sent.
    replies->hold();
    s->buttonAction(0); // 陈晓
    ASSERT_TRUE(replies->waitHeld(1));
    // The QPointer turns null when the controller is destroyed. Waiting for that proves the answer
    // arrives after the screen is really gone, not merely off the top.
    QPointer<UIMyGroupMembersViewController> gone(s);
    navigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&gone] { return gone.isNull(); }));
    replies->release();
    settle();
    EXPECT_EQ(im.followGroup("81")->memberIds, QStringList{"12"});
    // The count of 1 includes the second removal, whose answer came when the list was already on
    // show and the members screen no longer existed.
    EXPECT_EQ(listTexts(list->tableView()), (QStringList{"同事组 (1)", "空组 (0)"}));
}

// The add tile ends delete mode and opens the group chooser on follow
// groups; the adder's OK brings back the chosen list, whose avatars open
// the right people.
TEST_F(FollowGroupTest, TheAddTileLeadsThroughTheChooserAndBack)
{
    groups();
    // This group supplies people who are not yet in group 81, so the added one can be told apart
    // in the grid.
    im.addFollowGroup({.id = "83", .name = "客户组", .memberIds = {"14", "15"}});
    UIMyGroupMembersViewController* s = openMembers({{"id", "81"}, {"name", "同事组"}});
    s->isDeleteing = true;
    ASSERT_TRUE(tapTile(s, 0));
    EXPECT_FALSE(s->isDeleteing);
    auto* chooser = qobject_cast<ChooseGroupController*>(top());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->type, 4);
    EXPECT_EQ(chooser->editType, 2);
    EXPECT_EQ(chooser->gid, QStringLiteral("81"));
    EXPECT_EQ(chooser->showTitle, QStringLiteral("关注分组"));
    // The contents are equal but the arrays are not shared. Choosing people therefore changes
    // neither the grid behind the chooser nor the list of members it started with.
    ASSERT_NE(chooser->members, chooser->membersOld);
    EXPECT_NE(chooser->members, s->dataArray);
    EXPECT_EQ(*chooser->members, *s->dataArray);
    EXPECT_EQ(*chooser->membersOld, *s->dataArray);

    // The spy must exist before OK is tapped, or the one announcement would be missed.
    NotificationSpy updated(QStringLiteral("_notice_follow_group_update_"));
    // The chooser puts two spaces before the count, where the list of groups puts one, so the row
    // texts of the two screens cannot be swapped.
    ASSERT_TRUE(tapRowOf(chooser->tableView(), QStringLiteral("客户组  (2)")));
    auto* adder = qobject_cast<AddMemberController*>(top());
    ASSERT_NE(adder, nullptr);
    ASSERT_TRUE(tapRowOf(adder->tableView(), QStringLiteral("刘洋")));
    ASSERT_TRUE(driver.tap(adder->okButton()));
    settle();
    // One OK leaves both the adder and the chooser and ends on the same members screen as before,
    // not on a new one.
    EXPECT_EQ(top(), s);
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(tileNames(s), (QStringList{"王芳", "张伟", "陈晓", "刘洋"}));
    ASSERT_TRUE(pumpUntil([this] { return driver.toastText().isEmpty(); }));
    // Tile 5 is member 5 - 2 = 3, the newly added 刘洋. Its record must carry the id as "muid",
    // because the tap below has to open that person's profile.
    ASSERT_TRUE(tile(s, 5)->data.has_value());
    EXPECT_EQ(tile(s, 5)->data->value("muid").toString(), QStringLiteral("14"));
    ASSERT_TRUE(driver.tap(tile(s, 5)->avatarImageView));
    settle();
    EXPECT_EQ(profileOnTop(), QStringLiteral("14"));
}

// --- The name form -----------------------------------------------------------------------------

TEST_F(FollowGroupTest, TheFormChecksTheDisplayLength)
{
    struct Case {
        QString name;
        bool valid;
    };
    // A Chinese character counts as two and a Latin letter as one, with 1 to 12 allowed. Ten
    // letters and one character make 12 and pass, eleven and one make 13 and fail; six characters
    // make 12, seven make 14. Three blanks count as 3 and pass, while an empty name fails.
    const QList<Case> cases{
        {QStringLiteral("abcdefghijkl"), true},
        {QStringLiteral("abcdefghijklm"), false},
        {QStringLiteral("一二三四五六"), true},
        {QStringLiteral("一二三四五六七"), false},
        {QStringLiteral("abcdefghij一"), true},
        {QStringLiteral("abcdefghijk一"), false},
        {QStringLiteral("   "), true},
        {QString(), false},
    };
    UIMyGroupAddViewController* form = openForm();
    EXPECT_EQ(title(), QStringLiteral("新建分组"));
    EXPECT_NE(driver.findByText(QStringLiteral("请输入1-12个字符（1-6个汉字）")), nullptr);
    ASSERT_NE(form->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_EQ(form->navigationItem()->rightBarButtonItem()->title(), QStringLiteral("完成"));
    ASSERT_NE(form->groupNameTextView, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(UIMyGroupAddViewController::isValidName(c.name), c.valid);
    }
    // Through the field: refused names send nothing; blanks are sent as typed.
    for (const QString& name : {QStringLiteral("abcdefghijklm"), QString()}) {
        // Clears what the round before typed, so the name under test stands in the field alone.
        form->groupNameTextView->setText(QString());
        driver.type(form->groupNameTextView, name);
        form->addGroup();
        settle();
        EXPECT_EQ(driver.toastText(), QStringLiteral("请输入合法的名称"));
        EXPECT_TRUE(sent("user/addFollowGroup").isEmpty());
        EXPECT_EQ(top(), form);
        // Both refused names give the same toast, so the first must be gone before the second is
        // judged.
        ASSERT_TRUE(pumpUntil([this] { return driver.toastText().isEmpty(); }));
    }
    form->groupNameTextView->setText(QString());
    driver.type(form->groupNameTextView, QStringLiteral("   "));
    form->addGroup();
    settle();
    // The refused names sent nothing, so this single request is the one for the blanks, and they
    // arrive untrimmed.
    ASSERT_EQ(sent("user/addFollowGroup").size(), 1);
    EXPECT_EQ(fieldOf(sent("user/addFollowGroup").first(), "name"), QStringLiteral("   "));
}

// Follows a creation through the bar button, from the empty list to the form and back to the list
// with its first row.
TEST_F(FollowGroupTest, CreatingReturnsToTheReloadedList)
{
    UIMyGroupViewController* list = openList();
    list->addGroup();
    settle();
    auto* form = qobject_cast<UIMyGroupAddViewController*>(top());
    ASSERT_NE(form, nullptr);
    driver.type(form->groupNameTextView, QStringLiteral("大客户组"));
    ScreenDriver::screenshot(QStringLiteral("imchoose_follow_form.png"));
    ASSERT_TRUE(driver.tap(QStringLiteral("完成")));
    settle();
    EXPECT_EQ(driver.toastText(), QStringLiteral("创建成功！"));
    EXPECT_EQ(top(), list);
    // The list had no rows when it opened, so this row comes from a load after the creation. A new
    // group has no members and shows 0.
    EXPECT_EQ(listTexts(list->tableView()), QStringList{"大客户组 (0)"});
}

// One rename has to reach three places: the server, the members screen that opened the form, and
// the list below it.
TEST_F(FollowGroupTest, RenamingRetitlesTheMembersAndTheList)
{
    groups();
    UIMyGroupViewController* list = openList();
    ASSERT_TRUE(tapRowOf(list->tableView(), QStringLiteral("同事组 (3)")));
    auto* s = qobject_cast<UIMyGroupMembersViewController*>(top());
    ASSERT_TRUE(driver.tap(QStringLiteral("修改分组名")));
    settle();
    auto* form = qobject_cast<UIMyGroupAddViewController*>(top());
    ASSERT_NE(form, nullptr);
    // The same form class serves for creating and for renaming. With an existing group it has
    // another title and starts with the current name.
    EXPECT_EQ(title(), QStringLiteral("编辑分组"));
    EXPECT_EQ(form->groupNameTextView->text(), QStringLiteral("同事组"));
    NotificationSpy renamed(QStringLiteral("_group_name_changed"));
    // The field already holds the old name, and typing without clearing it first would not leave
    // the new name alone.
    form->groupNameTextView->setText(QString());
    driver.type(form->groupNameTextView, QStringLiteral("重点客户"));
    ASSERT_TRUE(driver.tap(QStringLiteral("完成")));
    settle();
    ASSERT_EQ(sent("user/editFollowGroup").size(), 1);
    EXPECT_EQ(fieldOf(sent("user/editFollowGroup").first(), "gid"), QStringLiteral("81"));
    EXPECT_EQ(fieldOf(sent("user/editFollowGroup").first(), "name"), QStringLiteral("重点客户"));
    ASSERT_EQ(renamed.count(), 1);
    // The announcement carries the id as a 64-bit number, while the request field above reads as
    // the text "81". A listener that compares ids has to allow for that.
    EXPECT_EQ(renamed.at(0).userInfo.value("gid"), QVariant(qint64(81)));
    EXPECT_EQ(renamed.at(0).userInfo.value("name"), QStringLiteral("重点客户"));
    EXPECT_EQ(driver.toastText(), QStringLiteral("修改成功！"));
    EXPECT_EQ(top(), s);
    // The members screen takes the new title without being opened again.
    EXPECT_EQ(title(), QStringLiteral("重点客户"));
    navigation()->popViewController(false);
    settle();
    EXPECT_EQ(listTexts(list->tableView()), (QStringList{"重点客户 (3)", "空组 (0)"}));
}

// A refusal or a failure alerts with the description; the form stays with its text.
TEST_F(FollowGroupTest, FailedRequestsAlertAndTheFormStays)
{
    struct Case {
        const char* name;
        qint64 id;
        const char* command;
        bool transport;
        const char* title;
    };
    // An id of 0 makes the form create a group and 81 makes it edit that group, which decides both
    // the command sent and the title of the alert.
    const QList<Case> cases{
        {"create refused", 0, "user/addFollowGroup", false, "创建失败"},
        {"create failed", 0, "user/addFollowGroup", true, "创建失败"},
        {"edit refused", 81, "user/editFollowGroup", false, "修改失败"},
        {"edit failed", 81, "user/editFollowGroup", true, "修改失败"},
    };
    groups();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings back the model's handlers after a case that put an HTTP 500 in their place.
        im.installChoosers(backend);
        if (c.transport)
            backend.onPost(im.path(c.command), FakeBackend::jsonReply(QJsonObject{}, 500));
        else
            im.setRefusal(QString::fromLatin1(c.command), QStringLiteral("名称已存在"), 0);
        UIMyGroupAddViewController* form = openForm(c.id, QStringLiteral("旧名"));
        form->groupNameTextView->setText(QString());
        driver.type(form->groupNameTextView, QStringLiteral("新名"));
        form->addGroup();
        settle();
        EXPECT_EQ(driver.alertTitle(), QString::fromUtf8(c.title));
        // A refusal has a text of its own that must reach the user unchanged. For the transport
        // failure the test fixes just the title.
        if (!c.transport) {
            EXPECT_EQ(driver.alertMessage(), QStringLiteral("名称已存在"));
        }
        EXPECT_NE(driver.toastText(), QStringLiteral("创建成功！"));
        EXPECT_NE(driver.toastText(), QStringLiteral("修改成功！"));
        // The alert has to be answered before the form underneath can be checked and left.
        driver.answerAlert(QStringLiteral("确定"));
        settle();
        EXPECT_EQ(top(), form);
        // The text typed must survive, so the user can correct the name and send it again.
        EXPECT_EQ(form->groupNameTextView->text(), QStringLiteral("新名"));
        im.clearRefusal(QString::fromLatin1(c.command));
        navigation()->popToRootViewController(false);
        settle();
    }
}

// A creation answered after its form closed still reloads the list; a
// members screen opened without a title calls itself "成员管理".
TEST_F(FollowGroupTest, ALateCreationStillReloadsTheListAndTheDefaultTitle)
{
    UIMyGroupViewController* list = openList();
    list->addGroup();
    settle();
    auto* form = qobject_cast<UIMyGroupAddViewController*>(top());
    ASSERT_NE(form, nullptr);
    driver.type(form->groupNameTextView, QStringLiteral("晚到组"));
    // Held before addGroup, so the answer cannot come in while the form is still open.
    FakeHold* replies = im.holdReplies(backend);
    form->addGroup();
    ASSERT_TRUE(replies->waitHeld());
    QPointer<UIMyGroupAddViewController> gone(form);
    navigation()->popViewController(false);
    // Waits for the form to be destroyed, so the success that follows cannot depend on it.
    ASSERT_TRUE(pumpUntil([&gone] { return gone.isNull(); }));
    replies->release();
    settle();
    EXPECT_EQ(top(), list);
    EXPECT_EQ(listTexts(list->tableView()), QStringList{"晚到组 (0)"});

    // The screen is made directly from its resource without a group record, so its title has to
    // come from the screen itself.
    auto* members = ResourceRegistry::shared().make<UIMyGroupMembersViewController>(
        QStringLiteral("IOS8"), QStringLiteral("UIMyGroupMembersViewController"));
    navigation()->pushViewController(members, false);
    settle();
    EXPECT_EQ(title(), QStringLiteral("成员管理"));
}
