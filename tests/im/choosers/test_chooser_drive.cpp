// The contacts list and the colleague chooser driven through the whole
// client (crm-drive) against the fake back end: sign in, the messages tab,
// "联系人", a local and a server search, and starting chats from it; the
// source bar's departments, teams, discussion and follow groups.
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DiscussionModel.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"
#include "ProfileAndNotices.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// The phone number is the account's key: addUser() creates it and addMembership() links the same
// number to the company below.
const QString kChooserPhone = QStringLiteral("13800000072");
const QString kChooserCompany = QStringLiteral("52");

// Each test sets up people here, runs one drive script and then reads the requests the back end
// recorded. The scripts do the clicking and carry their own checks, so a test adds what a script
// cannot see, such as how often a path was asked and with which fields.
class ChooserDrive : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        platform.addCompany(kChooserCompany, QStringLiteral("远航商贸"));
        platform.addUser(kChooserPhone, QStringLiteral("Crm-Pass-2"), QStringLiteral("李四"));
        // Comes after the company and the user, since it refers to both by the ids they were
        // given.
        platform.addMembership(kChooserPhone, kChooserCompany);
        im.installWith(platform, backend);
        crm.install(backend);
        profileAndNotices.install(backend);
        const struct {
            const char* id;
            const char* name;
            const char* pinyin;
            const char* email;
        } people[] = {{"31", "陈晓", "chenxiao", "cx@yuanhang.cn"}, {"32", "林涛", "lintao", "lt@yuanhang.cn"},
                      {"33", "马丽", "mali", "ml@yuanhang.cn"},     {"34", "王强", "wangqiang", "wq@yuanhang.cn"},
                      {"35", "吴敏", "wumin", "wm@yuanhang.cn"},   {"36", "张磊", "zhanglei", "zl@yuanhang.cn"}};
        // The short pinyin is the first letter and the mobile ends in the id, so 陈晓 gets "c" and
        // "13900000031". Distinct letters and endings let a search tell the six people apart.
        for (const auto& p : people)
            im.addColleague(kChooserCompany, {{"member_id", p.id}, {"name", QString::fromUtf8(p.name)},
                                              {"pinyin", p.pinyin}, {"short_pinyin", QString::fromLatin1(p.pinyin).left(1)},
                                              {"email", p.email}, {"mobile", QStringLiteral("139000000") + p.id},
                                              {"avatar", ""}, {"status", 1}});
    }
    // Departments two levels deep, a team, a discussion group and a follow group.
    void groups()
    {
        // A parentId of "0" puts a department at the top level, and 611 and 612 hang below 61.
        // Department 61 lists just 31 and 32 as its own, although its two children also hold 34,
        // 35 and 36.
        im.addDepartment({.id = "61", .name = "销售部", .memberIds = {"31", "32"}, .parentId = "0"});
        im.addDepartment({.id = "62", .name = "市场部", .memberIds = {"33"}, .parentId = "0"});
        im.addDepartment({.id = "611", .name = "北京组", .memberIds = {"31", "32", "36"}, .parentId = "61"});
        im.addDepartment({.id = "612", .name = "上海组", .memberIds = {"34", "35"}, .parentId = "61"});
        im.addTeam({.id = "301", .name = "华北一队", .memberIds = {"31", "33"}});
        im.addFollowGroup({.id = "81", .name = "重点同事", .memberIds = {"32", "34"}});
        discussions.addGroup({.id = "5", .name = "项目组", .members = {{.id = "31", .name = "陈晓"}, {.id = "36", .name = "张磊"}, {.id = "34", .name = "王强"}}});
        // Installed here and not in SetUp(), so a test whose script needs the discussion group has
        // to call groups() before runScript().
        discussions.install(backend);
    }
    // Takes the bare script name and resolves it under im/choosers. A failed script does not fail
    // the test by itself; the caller has to assert succeeded() and print the report.
    DriveRun runScript(const char* name)
    {
        return runner.run(DriveRunner::scriptPath(QStringLiteral("im/choosers"), QString::fromLatin1(name)));
    }

    // Members are built in the order they are declared. The back end has to precede the runner,
    // and the platform has to precede the two models constructed from it.
    FakeBackend backend;
    AccountPlatformModel platform;
    ImModel im;
    DiscussionModel discussions;
    CrmModel crm{platform};
    ProfileAndNotices profileAndNotices{platform};
    DriveRunner runner{backend};
};

TEST_F(ChooserDrive, contacts_tab)
{
    const DriveRun run = runScript("contacts_tab");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // One fetch of the full list serves the whole script, so the local search must work on what is
    // already loaded.
    EXPECT_EQ(run.requestsTo(im.path("user/allUserList")).size(), 1) << qPrintable(run.report());
    const QList<RecordedRequest> searches = run.requestsTo(im.path("user/getUserListInQZ"));
    // ASSERT and not EXPECT, because first() below must not be called on an empty list.
    ASSERT_EQ(searches.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(searches.first().field(QStringLiteral("keyword")).value_or(QString()), QStringLiteral("lin"));
    EXPECT_EQ(searches.first().field(QStringLiteral("qzid")).value_or(QString()), kChooserCompany);
}

TEST_F(ChooserDrive, contacts_one_to_one)
{
    const DriveRun run = runScript("contacts_one_to_one");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // A chat with one person must not create a discussion group, so the group call has to be
    // absent altogether.
    EXPECT_TRUE(run.requestsTo(im.path("im/setDiscussionGroup")).isEmpty());
}

TEST_F(ChooserDrive, contacts_new_discussion)
{
    const DriveRun run = runScript("contacts_new_discussion");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> sent = run.requestsTo(im.path("im/setDiscussionGroup"));
    ASSERT_EQ(sent.size(), 1) << qPrintable(run.report());
    // The ids travel as one comma-separated string, so the comparison also fixes their order. The
    // group id "0" goes with a group that does not exist yet.
    EXPECT_EQ(sent.first().field(QStringLiteral("memberIds")).value_or(QString()), QStringLiteral("31,36"));
    EXPECT_EQ(sent.first().field(QStringLiteral("groupId")).value_or(QString()), QStringLiteral("0"));
}

TEST_F(ChooserDrive, groups_departments)
{
    groups();
    const DriveRun run = runScript("groups_departments");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    QStringList parents;
    for (const RecordedRequest& request : run.requestsTo(im.path("dept/getDeptList")))
        parents.append(request.field(QStringLiteral("parent_id")).value_or(QString()));
    // The levels are fetched one at a time: first the children of "0", then those of 61 once it is
    // opened. A repeated fetch would add a third entry and fail here.
    EXPECT_EQ(parents, (QStringList{"0", "61"})) << qPrintable(run.report());
    const QList<RecordedRequest> pages = run.requestsTo(im.path("user/userListInQZ"));
    ASSERT_EQ(pages.size(), 2) << qPrintable(run.report());
    EXPECT_EQ(pages.at(0).field(QStringLiteral("deptid")).value_or(QString()), QStringLiteral("611"));
    // has_value() tells a field that was not sent from one sent empty; opening a department must
    // leave the keyword out entirely.
    EXPECT_FALSE(pages.at(0).field(QStringLiteral("keywords")).has_value());
    EXPECT_EQ(pages.at(1).field(QStringLiteral("keywords")).value_or(QString()), QStringLiteral("lin"));
}

TEST_F(ChooserDrive, groups_team_chat)
{
    groups();
    const DriveRun run = runScript("groups_team_chat");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(run.requestsTo(im.path("user/getGroupListInQZ")).size(), 1);
}

TEST_F(ChooserDrive, groups_discussion_chat)
{
    groups();
    const DriveRun run = runScript("groups_discussion_chat");
    // Nothing is checked on the requests here; the outcome rests on the script's own checks.
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(ChooserDrive, groups_manage_follow)
{
    groups();
    const DriveRun run = runScript("groups_manage_follow");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(ChooserDrive, follow_groups_manage)
{
    groups();
    const DriveRun run = runScript("follow_groups_manage");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> created = run.requestsTo(im.path("user/addFollowGroup"));
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created.first().field(QStringLiteral("name")).value_or(QString()), QStringLiteral("大客户组"));
    const QList<RecordedRequest> removed = run.requestsTo(im.path("user/removeFollowGroupMember"));
    ASSERT_EQ(removed.size(), 1);
    // Person 32 is one of the two members that groups() puts into follow group 81.
    EXPECT_EQ(removed.first().field(QStringLiteral("mid")).value_or(QString()), QStringLiteral("32"));
    const QList<RecordedRequest> renamed = run.requestsTo(im.path("user/editFollowGroup"));
    ASSERT_EQ(renamed.size(), 1);
    EXPECT_EQ(renamed.first().field(QStringLiteral("name")).value_or(QString()), QStringLiteral("重点客户"));
}

TEST_F(ChooserDrive, groups_new_discussion)
{
    groups();
    const DriveRun run = runScript("groups_new_discussion");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> sent = run.requestsTo(im.path("im/setDiscussionGroup"));
    ASSERT_EQ(sent.size(), 1) << qPrintable(run.report());
    // The same member string as in contacts_new_discussion, this time reached with the groups in
    // place.
    EXPECT_EQ(sent.first().field(QStringLiteral("memberIds")).value_or(QString()), QStringLiteral("31,36"));
}

TEST_F(ChooserDrive, department_search_back)
{
    groups();
    const DriveRun run = runScript("department_search_back");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> pages = run.requestsTo(im.path("user/userListInQZ"));
    // Three member requests in order: the second carries the search word and the third asks for
    // department 612, so leaving a search must not block the next department.
    ASSERT_EQ(pages.size(), 3) << qPrintable(run.report());
    EXPECT_EQ(pages.at(1).field(QStringLiteral("keywords")).value_or(QString()), QStringLiteral("lin"));
    EXPECT_EQ(pages.at(2).field(QStringLiteral("deptid")).value_or(QString()), QStringLiteral("612"));
}

TEST_F(ChooserDrive, contacts_search_waiting)
{
    const DriveRun run = runScript("contacts_search_waiting");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // Both searches have to reach the server; one dropped or merged with the other would leave a
    // count of 1.
    EXPECT_EQ(run.requestsTo(im.path("user/getUserListInQZ")).size(), 2) << qPrintable(run.report());
}

} // namespace
