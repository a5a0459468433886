// The scanner and the web page driven through the whole client, against the
// fake back end, with codes drawn into the runner's camera folder; and
// crm-drive's own steps for held presses, double taps and socket pushes.
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"
#include "LaidConversation.h"
#include "ProfileAndNotices.h"
#include "QrPictures.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The one account the fixture registers. Its company id, 52, is also the qzid in the join codes
// and the qz_id of the hand-written list reply.
const QString kPhone = QStringLiteral("13800000072");
const QString kPassword = QStringLiteral("Crm-Pass-2");
const QString kCompany = QStringLiteral("52");

// Each test prepares the fake back end, runs a script of the whole client and then judges the run
// by its result, and in most cases also by the requests recorded or the state left in the models.
class CentreDrive : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        platform.addCompany(kCompany, QStringLiteral("远航商贸"));
        platform.addUser(kPhone, kPassword, QStringLiteral("李四"));
        platform.addMembership(kPhone, kCompany);
        im.installWith(platform, backend);
        crm.install(backend);
        profileAndNotices.install(backend);
        // The scanner sees the pictures in this temporary folder. It belongs to the fixture, so a
        // code drawn for one test is not there for the next.
        runner.setCameraFolder(camera.path());
    }
    // The IM service's path of the join request on the fake.
    QString joinPath() const
    {
        // Takes the first setting that points at the fake and ends in "/rest/", and keeps only its
        // path, since the fake's replies are registered by path. A base whose path is /rest/ gives
        // /rest/User/qcJoinQz, the same as the fallback.
        for (const auto& [name, value] : backend.settingsPointingAtSelf())
            if (value.endsWith(QLatin1String("/rest/")))
                return QUrl(value).path() + QStringLiteral("User/qcJoinQz");
        return QStringLiteral("/rest/User/qcJoinQz");
    }
    // To be called before the script runs. The file name is fixed, so a second call replaces the
    // picture. A failed save ends this helper but not the test that called it, as a fatal
    // assertion only leaves its own function.
    void cameraShows(const QString& text)
    {
        // At 2 pixels a module with a margin of 4 modules, a code w modules wide takes 2w + 16
        // pixels. Drawn at x = 60 on a shot 320 wide it has 260 pixels, so up to 122 modules fit.
        ASSERT_TRUE(cameraShot({{text, QPointF(60, 134)}}).save(QDir(camera.path()).filePath(QStringLiteral("code.png"))));
    }
    // The signed-in account's conversations and call records, and the
    // colleagues a new chat chooses from.
    void serveMessenger()
    {
        // Ten minutes before the run, while the group below has a fixed time in the past, so the
        // two rows differ clearly in age.
        const QString recent = QString::number(QDateTime::currentSecsSinceEpoch() - 600);
        // The conversation that delete_conversation removes: its id 21 and obj_type 0 are the
        // values expected in that request.
        LaidConversation::lay(im, member(), kCompany,
                              {{"id", 21}, {"obj_type", 0}, {"name", "周一鸣"}, {"msg", "明天见客户"},
                               {"sendtime", recent}, {"newMsgCount", 3}, {"isNoRemindWin", "0"}});
        LaidConversation::lay(im, member(), kCompany,
                              {{"id", 7}, {"obj_type", 2}, {"name", "季度冲刺讨论组"}, {"msg", "方案已发"},
                               {"sendtime", "1700000000"}, {"newMsgCount", 2}, {"isNoRemindWin", "0"}});
        // The record ids 1 and 2 differ from the talk ids 301 and 302, so call_records can tell
        // which one a deletion sent. The two times lie 106800 seconds apart, 29 hours and 40
        // minutes, and so fall on different days.
        im.addTalkRecord({{"id", 1}, {"talk_id", 301}, {"created", 1797067800},
                          {"linker", QJsonArray{QJsonObject{{"name", "郑红"}}, QJsonObject{{"name", "王芳"}}}}});
        im.addTalkRecord({{"id", 2}, {"talk_id", 302}, {"created", 1797174600},
                          {"linker", QJsonArray{QJsonObject{{"name", "周一鸣"}}, QJsonObject{{"name", "吴海"}}}}});
        // Three colleagues, of whom new_discussion picks 31 and 32; the third shows that only the
        // chosen ones are sent.
        crm.setColleagues({{.id = QStringLiteral("31"), .name = QStringLiteral("陈晓"), .mobile = QStringLiteral("13900000031")},
                           {.id = QStringLiteral("32"), .name = QStringLiteral("林涛"), .mobile = QStringLiteral("13900000032")},
                           {.id = QStringLiteral("33"), .name = QStringLiteral("马丽"), .mobile = QStringLiteral("13900000033")}});
    }
    // The signed-in account's member id.
    QString member() { return platform.user(kPhone).muid; }
    QMap<QString, QString> runMessengerPath(const char* script, const char* command);
    DriveRun runScript(const char* name)
    {
        return runner.run(DriveRunner::scriptPath(QStringLiteral("im/centre"), QString::fromLatin1(name)));
    }

    // The order of these members matters: crm and profileAndNotices are built with the platform
    // and the runner with the back end, so those two have to be declared first. Destruction runs
    // the other way round.
    FakeBackend backend;
    AccountPlatformModel platform;
    ImModel im;
    CrmModel crm{platform};
    ProfileAndNotices profileAndNotices{platform};
    QTemporaryDir camera;
    DriveRunner runner{backend};
};

TEST_F(CentreDrive, join_code)
{
    backend.onPost(joinPath(), FakeBackend::imReply(0, QStringLiteral("已加入公司"), QJsonObject{},
                                                    QJsonObject{{QStringLiteral("tip_level"), 2}}));
    // The qzid and memberid of the code have to come out as companyId and inviteMemberId. The
    // qzName is the percent-encoded UTF-8 of the company name registered in SetUp.
    cameraShows(QStringLiteral("https://kxn.example/j?qzid=52&velqtype=joinQz&memberid=8&qzName=%E8%BF%9C%E8%88%AA%E5%95%86%E8%B4%B8"));
    const DriveRun run = runScript("join_code");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> joins = run.requestsTo(joinPath());
    // The picture stays in the camera folder for the whole run, so exactly one request means that
    // the code was acted on once.
    ASSERT_EQ(joins.size(), 1) << qPrintable(run.report());
    // A field that was not sent becomes an empty string here and fails the comparison, instead of
    // an empty optional being read.
    EXPECT_EQ(joins.first().field(QStringLiteral("companyId")).value_or(QString()), QStringLiteral("52"));
    EXPECT_EQ(joins.first().field(QStringLiteral("inviteMemberId")).value_or(QString()), QStringLiteral("8"));
}

// A code without the join parameters is opened as a web page: the page is fetched once and no join
// request is made.
TEST_F(CentreDrive, page_code)
{
    backend.on("GET", QStringLiteral("/join-page.html"),
               FakeBackend::textReply("<html><body><h1>page</h1></body></html>", "text/html; charset=utf-8"));
    // A code without a scheme opens over https, which the plain fake does not
    // serve; the page's own scheme keeps this path on the fake.
    const QString address = backend.httpRoot() + QStringLiteral("/join-page.html");
    cameraShows(address);
    const DriveRun run = runScript("page_code");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(run.requestsTo(QStringLiteral("/join-page.html")).size(), 1) << qPrintable(run.report());
    EXPECT_TRUE(run.requestsTo(joinPath()).isEmpty());
}

TEST_F(CentreDrive, refused_camera)
{
    runner.setCameraPermission(2);
    // The code carries the same join parameters as a working one, so the missing request comes
    // from the refused camera and not from an unusable code.
    cameraShows(QStringLiteral("x?qzid=52&velqtype=joinQz&memberid=8"));
    const DriveRun run = runScript("refused_camera");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_TRUE(run.requestsTo(joinPath()).isEmpty());
}

TEST_F(CentreDrive, gestures)
{
    runner.setRoot(QStringLiteral("CrmDriveGestures"));
    // Starts at -1, so a push that did not happen can be told from one that reached no client,
    // which would give 0.
    int pushedTo = -1;
    // The script decides the moment by its signal. The handler first waits up to five seconds for
    // the client's socket, because a frame pushed before the connection would reach nobody;
    // pushFrame then gives the number of clients reached.
    runner.onSignal(QStringLiteral("push"), [&] {
        backend.waitForSocketClient(1, 5000);
        pushedTo = backend.pushFrame(QStringLiteral("{\"type\":\"ping\"}"));
    });
    const DriveRun run = runScript("gestures");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(runner.signalsSeen(), QStringList{QStringLiteral("push")});
    EXPECT_EQ(pushedTo, 1);
}

// Runs a script of the messenger's paths; the fields of the one request it
// sent to `command` (none when it sent none or several).
QMap<QString, QString> CentreDrive::runMessengerPath(const char* script, const char* command)
{
    // The models are filled before the client starts, so its first requests already find the
    // conversations, records and colleagues.
    serveMessenger();
    const DriveRun run = runScript(script);
    // Non-fatal checks, because the fatal ones return without a value and cannot be used in a
    // function that returns a map.
    EXPECT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> sent = run.requestsTo(im.path(command));
    EXPECT_EQ(sent.size(), 1) << command;
    QMap<QString, QString> fields;
    // Guards first() against an empty list. With no request or several, the caller gets an empty
    // map and its own comparisons fail too.
    if (sent.size() == 1)
        for (const char* name : {"recentObjId", "objType", "id", "groupId", "memberIds", "groupName"})
            if (const auto value = sent.first().field(QString::fromLatin1(name)))
                fields.insert(QString::fromLatin1(name), *value);
    return fields;
}

TEST_F(CentreDrive, messages_tab)
{
    serveMessenger();
    const DriveRun run = runScript("messages_tab");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The tab asks for its conversations once built, and again after a chat
    // that read some of them.
    EXPECT_GE(run.requestsTo(im.path("im/im_init")).size(), 1);
}

TEST_F(CentreDrive, unread_past_any_count)
{
    const QString recent = QString::number(QDateTime::currentSecsSinceEpoch() - 600);
    // 9223372036854775807, the top of the signed 64-bit range: adding even one more unread message
    // to it would overflow.
    const qint64 largest = std::numeric_limits<qint64>::max();
    // The second count has twenty digits and exceeds even the unsigned 64-bit range, whose top is
    // 18446744073709551615, so it is sent as a string. The list has to cope with both forms.
    const QJsonArray rows{QJsonObject{{"id", 21},
                                      {"obj_type", 0},
                                      {"name", "周一鸣"},
                                      {"msg", "明天见客户"},
                                      {"sendtime", recent},
                                      {"newMsgCount", largest},
                                      {"isNoRemindWin", "0"}},
                          QJsonObject{{"id", 7},
                                      {"obj_type", 2},
                                      {"name", "季度冲刺讨论组"},
                                      {"msg", "方案已发"},
                                      {"sendtime", "1700000000"},
                                      {"newMsgCount", "99999999999999999999"},
                                      {"isNoRemindWin", "0"}}};
    // The whole reply is written by hand instead of laid in the model, so that the counts reach
    // the client exactly as given here.
    backend.onPost(im.path("im/im_init"), FakeBackend::imReply(0, QString(),
                                                               QJsonObject{{"recentlyList", rows},
                                                                           {"allMsgCount", largest},
                                                                           {"qz_id", kCompany}}));
    const DriveRun run = runScript("unread_past_any_count");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(CentreDrive, delete_conversation)
{
    const QMap<QString, QString> sent = runMessengerPath("delete_conversation", "im/delRecently");
    EXPECT_EQ(sent.value("recentObjId"), QStringLiteral("21"));
    EXPECT_EQ(sent.value("objType"), QStringLiteral("0"));
    // Two conversations were laid, so one row left shows that the service carried out the deletion
    // as well as receiving it.
    EXPECT_EQ(im.recentRows(member(), kCompany).size(), 1);
}

TEST_F(CentreDrive, call_records)
{
    // The call's id goes out, not the record's.
    EXPECT_EQ(runMessengerPath("call_records", "talk/deleteTalkRecord").value("id"), QStringLiteral("301"));
    // One of the two records is left once the service has deleted call 301.
    EXPECT_EQ(im.talkRecords().size(), 1);
}

TEST_F(CentreDrive, new_discussion)
{
    const QMap<QString, QString> sent = runMessengerPath("new_discussion", "im/setDiscussionGroup");
    // No group exists yet, so the request for a new discussion carries the id 0.
    EXPECT_EQ(sent.value("groupId"), QStringLiteral("0"));
    EXPECT_EQ(sent.value("memberIds"), QStringLiteral("31,32"));
    // Needed before the next check: value() gives an empty string for a missing key as well, so
    // isEmpty() alone would pass if the field had not been sent.
    ASSERT_TRUE(sent.contains("groupName"));
    EXPECT_TRUE(sent.value("groupName").isEmpty());
}

} // namespace
