// The whole client driven by the scripts of tests/pickers/drive against the
// fake back end's account platform, colleagues and discussion groups.
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DiscussionModel.h"
#include "DiscussionTiles.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"
#include "ProfileAndNotices.h"

#include <gtest/gtest.h>

namespace {

// The manager's account, and the company it is made a member of in SetUp.
const QString kCompany = QStringLiteral("52");
const QString kManager = QStringLiteral("13800000091");
const QString kPassword = QStringLiteral("Crm-Pass-9");

class PickersDrive : public CrmTest {
protected:
    // Fills the models and installs them on the fake back end before a script runs, so the client
    // finds the account, its company and the groups from its first request.
    void SetUp() override
    {
        CrmTest::SetUp();
        platform.addCompany(kCompany, QStringLiteral("远航商贸"));
        // addUser returns the stored user, so the flag is set directly on the platform's own
        // entry.
        platform.addUser(kManager, kPassword, QStringLiteral("钱经理")).isMaster = true;
        platform.addMembership(kManager, kCompany);
        im.installWith(platform, backend);
        crm.install(backend);
        profileAndNotices.install(backend);
        using Member = DiscussionModel::Member;
        discussions.addGroup({.id = QStringLiteral("5"),
                              .name = QStringLiteral("项目一组"),
                              .members = {Member{.id = "c1", .name = "李一", .dept = "销售一部", .tile = "a"},
                                          Member{.id = "c2", .name = "李二", .dept = "销售二部", .tile = "b"}}});
        discussions.addGroup({.id = QStringLiteral("6"),
                              .name = QStringLiteral("市场讨论"),
                              .members = {Member{.id = "m1", .name = "成员1", .dept = "市场部", .tile = "c"}}});
        discussions.install(backend);
        serveDiscussionTiles(backend, discussions);
    }
    // Finds the script by name in the pickers folder and runs it to its end. The returned run
    // holds the requests made and a report for failure messages.
    DriveRun runScript(const char* name)
    {
        return runner.run(DriveRunner::scriptPath(QStringLiteral("pickers"), QString::fromLatin1(name)));
    }

    // The order of these fields matters, since members are built in the order they are declared:
    // crm and profileAndNotices take platform, and runner takes backend, so those two must come
    // first.
    FakeBackend backend;
    AccountPlatformModel platform;
    ImModel im;
    CrmModel crm{platform};
    ProfileAndNotices profileAndNotices{platform};
    DiscussionModel discussions;
    DriveRunner runner{backend};
};

TEST_F(PickersDrive, discussion_group_chat)
{
    const DriveRun run = runScript("discussion_group_chat");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // Exactly one request: opening the list must not load it twice.
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(DiscussionModel::kListPath)).size(), 1) << qPrintable(run.report());
    // Browsing never asks for a group's members.
    EXPECT_TRUE(run.requestsTo(QString::fromLatin1(DiscussionModel::kMembersPath)).isEmpty());
    // A request for c1's tile shows that the list went on to fetch the pictures for its avatars.
    EXPECT_FALSE(run.requestsTo(QStringLiteral("/tiles/a")).isEmpty());
}

TEST_F(PickersDrive, directory_header_after_scroll)
{
    QList<CrmModel::Colleague> colleagues;
    // Twenty people with ids u21 to u40. Names and numbers are padded to two digits, so the first
    // is 同事01 with 13700001001 and the last 同事20 with 13700001020.
    for (int i = 1; i <= 20; ++i)
        colleagues.append(
            CrmModel::Colleague{QStringLiteral("u%1").arg(20 + i),
                                QStringLiteral("同事%1").arg(i, 2, 10, QLatin1Char('0')),
                                {},
                                {},
                                QStringLiteral("137000010%1").arg(i, 2, 10, QLatin1Char('0'))});
    crm.setColleagues(colleagues);
    const DriveRun run = runScript("directory_header_after_scroll");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

} // namespace
