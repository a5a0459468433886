// The group chooser: its four lists, the rows they draw and where a tapped
// row leads, through the window against the fake IM model.
#include "GroupChooserTest.h"

#include "DiscussionModel.h"
#include "DiscussionTiles.h"
#include "im/chat/UIMessageDialogViewController.h"
#include "im/choosers/UIMyGroupViewController.h"
#include "im/store/MyCirclesModel.h"
#include "toolkit/views/UIGroupAvatarImageView.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationItem.h"

#include <QJsonArray>

namespace {

// Departments: the top level 10, 20 (mine, with two below it), 30, 40.
void departments(ImModel& im)
{
    im.addDepartment({.id = "10", .name = "华北销售部", .memberIds = {"11", "12"}, .parentId = "0"});
    im.addDepartment({.id = "30", .name = "市场部", .memberIds = {"13"}, .parentId = "0"});
    // The own department, with user 7 among its members, is added third, so a test can see it move
    // to the front.
    im.addDepartment({.id = "20", .name = "总经办", .memberIds = {"7", "14"}, .parentId = "0"});
    im.addDepartment({.id = "40", .name = "客户成功部", .memberIds = {"15"}, .parentId = "0"});
    // These two have 20 as their parent. They stay out of the top level and make 总经办 a row that
    // opens a further level.
    im.addDepartment({.id = "21", .name = "行政组", .memberIds = {"16"}, .parentId = "20"});
    im.addDepartment({.id = "22", .name = "财务组", .memberIds = {"12"}, .parentId = "20"});
}

} // namespace

// Teams come from one request for the first hundred, made with the id of the space and the user's
// token. The checks then cover the title, the row order, the height and the arrow.
TEST_F(GroupChooserTest, TeamsAskPageOneOfAHundredAndDrawTallRows)
{
    people();
    im.addTeam({.id = "301", .name = "华北一队", .memberIds = {"11", "12"}});
    im.addTeam({.id = "302", .name = "华东二队", .memberIds = {"13"}});
    ChooseGroupController* groups = openGroups(1, 0, [](ChooseGroupController* g) { g->showTitle = QStringLiteral("团队"); });
    const QList<RecordedRequest> asked = sent("user/getGroupListInQZ");
    // A second request would mean that opening the chooser loads twice.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(fieldOf(asked.first(), "qzid"), QStringLiteral("42"));
    EXPECT_EQ(fieldOf(asked.first(), "page"), QStringLiteral("1"));
    EXPECT_EQ(fieldOf(asked.first(), "count"), QStringLiteral("100"));
    EXPECT_EQ(fieldOf(asked.first(), "my"), QStringLiteral("1"));
    EXPECT_EQ(fieldOf(asked.first(), "access_token"), QString::fromLatin1(kToken));
    EXPECT_EQ(groups->navigationItem()->title(), QStringLiteral("团队"));
    EXPECT_EQ(rowTexts(groups->tableView()), (QStringList{"华北一队", "华东二队"}));
    EXPECT_EQ(groups->tableView()->rectForRowAtIndexPath(IndexPath{0, 0}).height(), 55);
    // The accessory is the arrow that marks a row as leading somewhere; a view-only chooser leaves
    // it out.
    EXPECT_NE(cellAt(groups->tableView(), 0)->accessoryView(), nullptr);
    ScreenDriver::screenshot(QStringLiteral("imchoose_groups_teams.png"));
}

// The model has no teams, so the chooser shows a toast and leaves by itself, which puts the root
// screen back on top.
TEST_F(GroupChooserTest, AnEmptyTeamListSaysSoAndGoesBack)
{
    openGroups(1);
    EXPECT_EQ(driver.toastText(), QStringLiteral("当前Corvane营销无团队"));
    EXPECT_EQ(top(), rootScreen);
}

// A refused list (teams, departments, follow groups) keeps the rows it had,
// shows the refusal by its tip level and never says there are no teams.
TEST_F(GroupChooserTest, ARefusedListKeepsItsRows)
{
    im.addTeam({.id = "301", .name = "华北一队"});
    im.addDepartment({.id = "10", .name = "华北销售部", .parentId = "0"});
    im.addFollowGroup({.id = "81", .name = "同事组"});
    // Each row ties a chooser type to its command: 1 for teams, 3 for departments, 4 for follow
    // groups. Discussion groups, type 2, are not part of this table.
    const struct {
        int type;
        const char* command;
        const char* shown;
    } cases[] = {{1, "user/getGroupListInQZ", "华北一队"}, {3, "dept/getDeptList", "华北销售部"},
                 {4, "user/getUserFollowGroup", "同事组"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The first load must succeed, so that there is a row the refused reload could lose.
        ChooseGroupController* groups = openGroups(c.type);
        ASSERT_EQ(rowTexts(groups->tableView()), QStringList{QString::fromUtf8(c.shown)});
        // With tip level 2 the refusal's own text appears as a toast.
        im.setRefusal(QString::fromLatin1(c.command), QStringLiteral("没有权限"), 2);
        groups->loadData();
        settle();
        EXPECT_EQ(top(), groups);
        EXPECT_EQ(rowTexts(groups->tableView()), QStringList{QString::fromUtf8(c.shown)});
        EXPECT_EQ(driver.toastText(), QStringLiteral("没有权限"));
        // The old toast has to go before the chooser is opened again, or the check there would
        // read the message of the reload.
        toastGone();
        navigation()->popViewController(false);
        settle();
        // Refused from the start: no rows, and the chooser stays.
        groups = openGroups(c.type);
        // The refusal is still on for this opening. Unlike a team list that is really empty, a
        // refused one must not send the user back.
        EXPECT_EQ(top(), groups);
        EXPECT_EQ(groups->tableView()->numberOfRowsInSection(0), 0);
        EXPECT_NE(driver.toastText(), QStringLiteral("当前Corvane营销无团队"));
        toastGone();
        navigation()->popViewController(false);
        settle();
    }
}

TEST_F(GroupChooserTest, DiscussionGroupsComposeTheirMembersPictures)
{
    // Discussion groups have a model of their own, installed beside the messenger's, which also
    // serves the pictures of their members.
    DiscussionModel discussions;
    discussions.addGroup({.id = "5", .name = "项目组", .members = {{.id = "11", .name = "王芳", .tile = "wf"}, {.id = "12", .name = "张伟", .tile = "zw"}}});
    discussions.addGroup({.id = "6", .name = "周会", .members = {{.id = "13", .name = "陈晓", .tile = "cx"}}});
    discussions.setReplyDelay(0);
    discussions.install(backend);
    serveDiscussionTiles(backend, discussions);
    ChooseGroupController* groups = openGroups(2);
    ASSERT_EQ(sent("im/getDiscussionGroupList").size(), 1);
    EXPECT_EQ(fieldOf(sent("im/getDiscussionGroupList").first(), "qz_id"), QStringLiteral("42"));
    EXPECT_EQ(rowTexts(groups->tableView()), (QStringList{"项目组", "周会"}));
    // The row's picture is a group avatar found by tag 1. It is put together from the members'
    // tiles, so 项目组 with two members must hold two images.
    auto* avatar = qobject_cast<UIGroupAvatarImageView*>(cellAt(groups->tableView(), 0)->viewWithTag(1));
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->imageCount(), 2);
}

// The reply lists the departments in the order they were added. The chooser has to move the user's
// own one to the front, keep the others in order and show the marker on that row alone.
TEST_F(GroupChooserTest, DepartmentsPutTheOwnFirstWithItsMarker)
{
    people();
    departments(im);
    ChooseGroupController* groups = openGroups(3, 0, [](ChooseGroupController* g) { g->showTitle = QStringLiteral("部门"); });
    ASSERT_EQ(sent("dept/getDeptList").size(), 1);
    // The top level is asked for as the children of "0", and the chooser keeps that value in
    // deptid.
    EXPECT_EQ(fieldOf(sent("dept/getDeptList").first(), "parent_id"), QStringLiteral("0"));
    EXPECT_EQ(groups->deptid, QStringLiteral("0"));
    // The own department was third in the reply.
    EXPECT_EQ(rowTexts(groups->tableView()), (QStringList{"总经办", "华北销售部", "市场部", "客户成功部"}));
    // The marker is the view with tag 4. It exists in each row and is hidden where it does not
    // apply, so the test reads its visibility and not its presence.
    QList<bool> markers;
    for (int row = 0; row < 4; ++row)
        markers.append(!cellAt(groups->tableView(), row)->viewWithTag(4)->isHidden());
    EXPECT_EQ(markers, (QList<bool>{true, false, false, false}));
    EXPECT_EQ(groups->tableView()->rectForRowAtIndexPath(IndexPath{0, 0}).height(), 44);
    ScreenDriver::screenshot(QStringLiteral("imchoose_groups_departments.png"));
}

// Department ids are texts: an id that is no number, an id sent as a JSON
// number and a user without a department each find (or miss) the own row by
// its whole id, so no other row moves up or wears the marker.
TEST_F(GroupChooserTest, TheOwnDepartmentIsFoundByItsWholeId)
{
    // The ids are a text, missing, a JSON number and another text. Read as numbers, "dept-a",
    // "dept-b" and the missing one would all be 0 and could be taken for each other.
    const QJsonArray rows{QJsonObject{{"id", "dept-a"}, {"sub_name", "华北销售部"}, {"have_sub", "0"}},
                          QJsonObject{{"sub_name", "无编号部"}, {"have_sub", "0"}},
                          QJsonObject{{"id", 20}, {"sub_name", "总经办"}, {"have_sub", "0"}},
                          QJsonObject{{"id", "dept-b"}, {"sub_name", "市场部"}, {"have_sub", "0"}}};
    backend.onPost(im.path("dept/getDeptList"), FakeBackend::jsonReply(rows));
    // "dept-b" must pick the last row and not "dept-a". The text "20" must match the number 20.
    // "dept-c" matches nothing, and a user without a department must not be matched with the row
    // that has no id.
    const struct {
        QVariant own;
        QStringList shown;
        QList<bool> markers;
    } cases[] = {
        {QStringLiteral("dept-b"), {"市场部", "华北销售部", "无编号部", "总经办"}, {true, false, false, false}},
        {QStringLiteral("20"), {"总经办", "华北销售部", "无编号部", "市场部"}, {true, false, false, false}},
        {QStringLiteral("dept-c"), {"华北销售部", "无编号部", "总经办", "市场部"}, {false, false, false, false}},
        {QVariant(), {"华北销售部", "无编号部", "总经办", "市场部"}, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own.toString().toStdString());
        QVariantMap profile{{"muid", "7"}, {"uname", "李雷"}};
        // For the last case the key is left out altogether, which is a different thing from a
        // department with an empty id.
        if (c.own.isValid())
            profile.insert(QStringLiteral("dept_id"), c.own);
        // The profile is replaced before the chooser opens, because the own department is looked
        // up from it.
        delegate->setProfileModel(BaseModel::withContent<ProfileModel>(profile));
        ChooseGroupController* groups = openGroups(3);
        EXPECT_EQ(rowTexts(groups->tableView()), c.shown);
        QList<bool> markers;
        for (int row = 0; row < groups->tableView()->numberOfRowsInSection(0); ++row)
            markers.append(!cellAt(groups->tableView(), row)->viewWithTag(4)->isHidden());
        EXPECT_EQ(markers, c.markers);
        navigation()->popViewController(false);
        settle();
    }
}

// "have_sub" 2 opens one level deeper (asking for its children), back
// returns to the top; "have_sub" "0" opens the adder's search on it.
TEST_F(GroupChooserTest, ADepartmentWithSubDepartmentsOpensALevelDeeper)
{
    people();
    departments(im);
    // gid and editType are set on the first level so the test can follow them down to the adder.
    ChooseGroupController* top0 = openGroups(3, 0, [](ChooseGroupController* g) {
        g->editType = 0;
        g->gid = QStringLiteral("55");
    });
    ASSERT_TRUE(tapRowOf(top0->tableView(), QStringLiteral("总经办")));
    auto* deeper = qobject_cast<ChooseGroupController*>(top());
    ASSERT_NE(deeper, nullptr);
    EXPECT_NE(deeper, top0);
    EXPECT_EQ(deeper->deptid, QStringLiteral("20"));
    // The chosen people are one shared list, not a copy for each level, so a choice made further
    // down is seen by the screens above.
    EXPECT_EQ(deeper->members.get(), chosen.get());
    EXPECT_EQ(deeper->navigationItem()->title(), QStringLiteral("总经办"));
    EXPECT_EQ(fieldOf(sent("dept/getDeptList").last(), "parent_id"), QStringLiteral("20"));
    EXPECT_EQ(rowTexts(deeper->tableView()), (QStringList{"行政组", "财务组"}));

    ASSERT_TRUE(tapRowOf(deeper->tableView(), QStringLiteral("财务组")));
    auto* adder = qobject_cast<UIAddMemberSearchController*>(top());
    ASSERT_NE(adder, nullptr);
    EXPECT_EQ(adder->type, 3);
    EXPECT_EQ(adder->dataDic.value("id").toString(), QStringLiteral("22"));
    // deptid names the level the row was tapped on, 20, while the tapped department itself, 22, is
    // in dataDic. Mixing them up would search the parent.
    EXPECT_EQ(adder->deptid, QStringLiteral("20"));
    EXPECT_EQ(adder->gid, QStringLiteral("55"));
    EXPECT_EQ(adder->members.get(), chosen.get());
    EXPECT_EQ(adder->navigationItem()->title(), QStringLiteral("财务组"));

    // Two screens lie above the first level, the adder and the deeper chooser, so it takes two
    // pops to return.
    navigation()->popViewController(false);
    navigation()->popViewController(false);
    settle();
    EXPECT_EQ(top(), top0);
}

// The same follow groups are opened twice, first as a chooser and then as from the contacts tab,
// where the extra last row leads to the user's own list of groups.
TEST_F(GroupChooserTest, FollowGroupsShowTheirCountAndFromTheContactsTabTheManageRow)
{
    people();
    im.addFollowGroup({.id = "81", .name = "同事组", .memberIds = {"11", "12", "13", "14", "15"}});
    im.addFollowGroup({.id = "82", .name = "空组"});
    ChooseGroupController* chooser = openGroups(4);
    EXPECT_EQ(fieldOf(sent("user/getUserFollowGroup").first(), "getUserNum"), QStringLiteral("1"));
    // A group without members shows its name alone, not a count of 0.
    EXPECT_EQ(rowTexts(chooser->tableView()), (QStringList{"同事组  (5)", "空组"}));
    navigation()->popViewController(false);
    settle();

    // The second argument 1 opens the chooser as the contacts tab does, which is what adds the
    // management row.
    ChooseGroupController* browse = openGroups(4, 1);
    EXPECT_EQ(rowTexts(browse->tableView()), (QStringList{"同事组  (5)", "空组", "管理我的分组"}));
    ASSERT_TRUE(tapRowOf(browse->tableView(), QStringLiteral("管理我的分组")));
    auto* mine = qobject_cast<UIMyGroupViewController*>(top());
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->navigationItem()->title(), QStringLiteral("管理分组"));
}

// Rows drawn from replies the fake does not make: names missing or counts absent.
TEST_F(GroupChooserTest, RowTextsFallBackWhenFieldsAreMissing)
{
    // Departments and follow groups share the text for a missing name. A count of 0 adds nothing
    // to the name, and a count sent as text is drawn after two spaces.
    const struct {
        int type;
        QVariantMap row;
        const char* shown;
    } cases[] = {
        {3, {{"id", "9"}}, "未命名"},
        {4, {{"id", "9"}}, "未命名"},
        {4, {{"id", "9"}, {"name", "老友"}, {"userNum", 0}}, "老友"},
        {4, {{"id", "9"}, {"name", "老友"}, {"userNum", "3"}}, "老友  (3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        ChooseGroupController* groups = openGroups(c.type);
        // The row is put in after opening, in place of whatever the request brought, and
        // reloadData is needed to draw it.
        groups->setDataArray(std::make_shared<QVariantList>(QVariantList{c.row}));
        groups->tableView()->reloadData();
        EXPECT_EQ(rowTexts(groups->tableView()), QStringList{QString::fromUtf8(c.shown)});
        navigation()->popViewController(false);
        settle();
    }
}

// From the contacts tab a team or discussion group opens its chat; from a
// chooser the adder's search on that group.
TEST_F(GroupChooserTest, FromTheContactsTabAGroupOpensItsChat)
{
    people();
    im.addTeam({.id = "301", .name = "华北一队", .memberIds = {"11", "12"}});
    // Two models answer here: this one gives the list of discussion groups, the messenger's gives
    // the chat that a tap opens. Both use the id 5.
    DiscussionModel discussions;
    discussions.addGroup({.id = "5", .name = "项目组", .members = {{.id = "11", .name = "王芳"}}});
    discussions.install(backend);
    serveDiscussionTiles(backend, discussions);
    // The messenger's chat of the group is its members': the user and 王芳.
    im.addDiscussion({.id = "5", .name = "项目组", .creator = "11", .members = {"7", "11"}});

    ChooseGroupController* teams = openGroups(1, 1);
    ASSERT_TRUE(tapRowOf(teams->tableView(), QStringLiteral("华北一队")));
    auto* chat = qobject_cast<UIMessageDialogViewController*>(top());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->navigationItem()->title(), QStringLiteral("华北一队"));
    // The prefix of the dialog id tells the two kinds of chat apart, "g_" for a team and "tg_" for
    // a discussion group. Without it a team and a discussion group with the same number would
    // share a chat.
    EXPECT_EQ(chat->dialogId(), QStringLiteral("g_301"));
    navigation()->popToRootViewController(false);
    settle();

    ChooseGroupController* groups = openGroups(2, 1);
    ASSERT_TRUE(tapRowOf(groups->tableView(), QStringLiteral("项目组")));
    chat = qobject_cast<UIMessageDialogViewController*>(top());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->navigationItem()->title(), QStringLiteral("项目组"));
    EXPECT_EQ(chat->dialogId(), QStringLiteral("tg_5"));
    navigation()->popToRootViewController(false);
    settle();

    // The same team row is tapped again, now with the second argument 0, so it leads to the adder
    // and not to a chat.
    ChooseGroupController* choosing = openGroups(1, 0, [](ChooseGroupController* g) {
        g->editType = 1;
        g->gid = QStringLiteral("66");
    });
    ASSERT_TRUE(tapRowOf(choosing->tableView(), QStringLiteral("华北一队")));
    auto* adder = qobject_cast<UIAddMemberSearchController*>(top());
    ASSERT_NE(adder, nullptr);
    EXPECT_EQ(adder->type, 1);
    // A team is handed on as groupModel, where a department goes in dataDic. gid stays 66 as set
    // on the chooser and must not be replaced by the tapped team's 301.
    ASSERT_NE(adder->groupModel, nullptr);
    EXPECT_EQ(adder->groupModel->gid().toString(), QStringLiteral("301"));
    EXPECT_EQ(adder->gid, QStringLiteral("66"));
    EXPECT_EQ(adder->editType, 1);
    EXPECT_EQ(adder->searchBar(), nullptr);
    // The people to choose from are loaded for the tapped team, 301, and not for the group named
    // by gid.
    EXPECT_EQ(fieldOf(sent("user/userBaseInfoListInGroup").last(), "gid"), QStringLiteral("301"));
}

// View only: team rows have no arrow and taps do nothing, but the
// follow-group management row (or one without "id") still opens its list.
TEST_F(GroupChooserTest, ViewOnlyRowsAreInertButTheManageRow)
{
    im.addTeam({.id = "301", .name = "华北一队"});
    // The second argument 4 opens the chooser for viewing, which removes the arrow and turns off
    // the taps on teams.
    ChooseGroupController* teams = openGroups(1, 4);
    EXPECT_EQ(cellAt(teams->tableView(), 0)->accessoryView(), nullptr);
    // The helper reports that the row was found and tapped, so the next check shows that the tap
    // itself had no effect.
    ASSERT_TRUE(tapRowOf(teams->tableView(), QStringLiteral("华北一队")));
    EXPECT_EQ(top(), teams);
    navigation()->popViewController(false);
    settle();

    ChooseGroupController* follow = openGroups(4, 4);
    // A row without "id" is treated like the management row, so even in a view-only chooser it
    // opens the user's own groups.
    follow->setDataArray(std::make_shared<QVariantList>(QVariantList{QVariantMap{{"name", "无编号"}}}));
    follow->tableView()->reloadData();
    ASSERT_TRUE(tapRowOf(follow->tableView(), QStringLiteral("无编号")));
    EXPECT_NE(qobject_cast<UIMyGroupViewController*>(top()), nullptr);
}

// A reply that is no list and no refusal: departments and follow groups
// show none (the contacts tab's management row stays), teams say there are none.
TEST_F(GroupChooserTest, AReplyWithoutAListShowsNoGroups)
{
    // The model does have a department, so a row would appear if its own handler were still
    // answering.
    im.addDepartment({.id = "10", .name = "华北销售部", .parentId = "0"});
    // Code 0 means no refusal, yet the reply holds no list either. All three commands get the same
    // answer, so the differences below come from the type of the chooser.
    for (const char* command : {"dept/getDeptList", "user/getUserFollowGroup", "user/getGroupListInQZ"})
        backend.onPost(im.path(command), FakeBackend::imReply(0, QString()));
    ChooseGroupController* departments = openGroups(3);
    EXPECT_EQ(departments->tableView()->numberOfRowsInSection(0), 0);
    navigation()->popViewController(false);
    settle();
    ChooseGroupController* follow = openGroups(4, 1);
    // The management row is added by the chooser and does not come from the reply, so it stays
    // when no group does.
    EXPECT_EQ(rowTexts(follow->tableView()), QStringList{"管理我的分组"});
    navigation()->popViewController(false);
    settle();
    // For teams a reply without a list counts as an empty one: the toast appears and the chooser
    // closes, which a refusal does not cause.
    openGroups(1);
    EXPECT_EQ(driver.toastText(), QStringLiteral("当前Corvane营销无团队"));
    EXPECT_EQ(top(), rootScreen);
}
