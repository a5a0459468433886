// The contacts list and the colleague chooser driven through the whole
// client (crm-drive) against the fake back end: sign in, the messages tab,
// "联系人", a local and a server search, and starting chats from it.
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

const QString kChooserPhone = QStringLiteral("13800000072");
const QString kChooserCompany = QStringLiteral("52");

class ChooserDrive : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        platform.addCompany(kChooserCompany, QStringLiteral("远航商贸"));
        platform.addUser(kChooserPhone, QStringLiteral("Crm-Pass-2"), QStringLiteral("李四"));
        platform.addMembership(kChooserPhone, kChooserCompany);
        // Connects the messenger model with the platform model as well as the back end, so the
        // company and user are entered before it.
        im.installWith(platform, backend);
        crm.install(backend);
        // The ids count up from 31 and are what the tests expect in requests. Only "林涛" (lintao)
        // has a pinyin with "lin" in it, the keyword of the server search.
        const struct {
            const char* id;
            const char* name;
            const char* pinyin;
            const char* email;
        } people[] = {{"31", "陈晓", "chenxiao", "cx@yuanhang.cn"}, {"32", "林涛", "lintao", "lt@yuanhang.cn"},
                      {"33", "马丽", "mali", "ml@yuanhang.cn"},     {"34", "王强", "wangqiang", "wq@yuanhang.cn"},
                      {"35", "吴敏", "wumin", "wm@yuanhang.cn"},   {"36", "张磊", "zhanglei", "zl@yuanhang.cn"}};
        // The other fields are derived from the row: for id 31, short_pinyin is "c", the first
        // letter of "chenxiao", and the mobile is "139000000" + "31", an eleven-digit number.
        for (const auto& p : people)
            im.addColleague(kChooserCompany, {{"member_id", p.id}, {"name", QString::fromUtf8(p.name)},
                                              {"pinyin", p.pinyin}, {"short_pinyin", QString::fromLatin1(p.pinyin).left(1)},
                                              {"email", p.email}, {"mobile", QStringLiteral("139000000") + p.id},
                                              {"avatar", ""}, {"status", 1}});
    }
    DriveRun runScript(const char* name)
    {
        return runner.run(DriveRunner::scriptPath(QStringLiteral("imchoose"), QString::fromLatin1(name)));
    }

    // backend and platform come first because runner and crm are built from them.
    FakeBackend backend;
    AccountPlatformModel platform;
    ImModel im;
    CrmModel crm{platform};
    DriveRunner runner{backend};
};

TEST_F(ChooserDrive, contacts_tab)
{
    const DriveRun run = runScript("contacts_tab");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The whole list is fetched once and not again for a search.
    EXPECT_EQ(run.requestsTo(im.path("user/allUserList")).size(), 1) << qPrintable(run.report());
    const QList<RecordedRequest> searches = run.requestsTo(im.path("user/getUserListInQZ"));
    // The script searches both in the loaded list and on the server, yet only the server search
    // may send a request. The ASSERT also guards the first() calls below.
    ASSERT_EQ(searches.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(searches.first().field(QStringLiteral("keyword")).value_or(QString()), QStringLiteral("lin"));
    EXPECT_EQ(searches.first().field(QStringLiteral("qzid")).value_or(QString()), kChooserCompany);
}

TEST_F(ChooserDrive, contacts_one_to_one)
{
    const DriveRun run = runScript("contacts_one_to_one");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // A chat with one colleague must not create a discussion group on the server.
    EXPECT_TRUE(run.requestsTo(im.path("im/setDiscussionGroup")).isEmpty());
}

TEST_F(ChooserDrive, contacts_new_discussion)
{
    const DriveRun run = runScript("contacts_new_discussion");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> sent = run.requestsTo(im.path("im/setDiscussionGroup"));
    ASSERT_EQ(sent.size(), 1) << qPrintable(run.report());
    // The two chosen colleagues, "陈晓" and "张磊", go out as one field, their ids joined by a comma
    // in rising order; a change in the order would fail here.
    EXPECT_EQ(sent.first().field(QStringLiteral("memberIds")).value_or(QString()), QStringLiteral("31,36"));
    // The discussion is new, so the request carries "0" and not the id of an existing group.
    EXPECT_EQ(sent.first().field(QStringLiteral("groupId")).value_or(QString()), QStringLiteral("0"));
}

} // namespace
