// The whole client driven by the scripts of tests/calls/drive against the
// fake back end: calls placed from a contact, the states the service pushes
// over the messenger's channel, and the binding a refused call leads to.
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"
#include "ProfileAndNotices.h"
#include "ServiceProcess.h"
#include "SignedInOwners.h"
#include "ui/UIImage.h"

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The caller of each log built in this file, registered as a user in SetUp. Its last two digits
// set it apart from the numbers ending in 92 and 93 that the binding scripts enter.
const QString kManager = QStringLiteral("13800000091");
const QString kPassword = QStringLiteral("Crm-Pass-9");
// Both the company the user is a member of and the qz_id that the minutes requests are expected to
// carry.
const QString kCompany = QStringLiteral("52");
// Has to be the number 张三 has in the sample contacts, because the tests look it up under the field
// phones[张三].
const QString kContact = QStringLiteral("13800000001");

// Holds the fake back end and the models that answer on it, so a test states its server data, runs
// one script and then reads the requests the client sent. Tests that need the demo service go
// through runOnDemoService, which leaves these models out of the run.
class CallsDrive : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        platform.addCompany(kCompany, QStringLiteral("远航商贸"));
        // addUser returns a reference, so the master flag is set on the user in place.
        platform.addUser(kManager, kPassword, QStringLiteral("钱经理")).isMaster = true;
        platform.addMembership(kManager, kCompany);
        platform.install(backend);
        crm.setContacts(CrmModel::sampleContacts());
        crm.install(backend);
        SignedInOwners::install(backend, crm, platform);
        profileAndNotices.install(backend);
        im.installWith(platform, backend);
    }
    // Blocks until the script has ended. Server data and onSignal handlers therefore have to be in
    // place before the call, and the returned run is what the assertions read afterwards. The name
    // is that of a script in the calls folder.
    DriveRun runScript(const char* name)
    {
        return runner.run(DriveRunner::scriptPath(QStringLiteral("calls"), QString::fromLatin1(name)));
    }
    // A script run against crm-demo-service, as a person trying the client does.
    static DriveRun runOnDemoService(const char* name)
    {
        // Declared before the service so that it is destroyed after it: the data folder outlives
        // the process that works in it.
        QTemporaryDir data;
        ServiceProcess service;
        if (!service.start(QStringLiteral(CRM_DEMO_SERVICE_PATH),
                           {QStringLiteral("--data"), data.path(), QStringLiteral("--push-delay"), QStringLiteral("60000")})) {
            // The function returns a value, so an ASSERT macro would not compile here. ADD_FAILURE
            // marks the test as failed whatever the empty run reports, and the service's error
            // text tells why the start failed.
            ADD_FAILURE() << qPrintable(service.errors());
            return {};
        }
        // A separate runner on the demo service's settings. The fixture's runner is bound to the
        // fake back end, and handlers registered on it do not apply here.
        DriveRunner demo(service.settings());
        return demo.run(DriveRunner::scriptPath(QStringLiteral("calls"), QString::fromLatin1(name)));
    }
    // The service's state of one participant, pushed over the channel.
    void pushState(const QString& mobile, int state)
    {
        // The state goes out as a JSON number here, while person() writes the same state as a
        // string in the log. A change to one form does not carry over to the other.
        const QJsonObject frame{{"type", "notice"},
                                {"data", QJsonObject{{"type_detail", "talk_state"}, {"mobile", mobile}, {"type", state}}}};
        // The client's channel is up and logged in first.
        backend.waitForSocketClient(1, 5000);
        // The login frame is sent by each call, just ahead of its notice. A test that pushes two
        // states in a row, as the directory colleague test does, sends two logins as well.
        backend.pushFrame(QStringLiteral(R"({"type":"login","success":1})"));
        backend.pushFrame(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    }
    static QJsonObject person(const QString& name, const QString& mobile, int state, int caller)
    {
        // The caller flag decides two fields at once: caller 1 gives is_caller 1 and linker_type
        // "member", caller 0 gives is_caller 0 and linker_type "phone".
        return {{"name", name},
                {"mobile", mobile},
                {"type", QString::number(state)},
                {"is_caller", caller},
                {"linker_type", caller ? "member" : "phone"}};
    }
    // The log of the first session as the service would give it.
    void logOf(int callerState, int contactState)
    {
        // Sets the log of session s1 anew with exactly two people, the manager as caller and 张三 as
        // the one called. The tests go from 0 before a join to 1 after it and 2 after hanging up,
        // so logOf(1, 2) is a caller still in the call whose contact has left.
        im.setTalkLog(QStringLiteral("s1"),
                      QJsonObject{{"talkStatus", 0},
                                  {"linker", QJsonArray{person(QStringLiteral("钱经理"), kManager, callerState, 1),
                                                        person(QStringLiteral("张三"), kContact, contactState, 0)}},
                                  {"record", QJsonArray()}});
    }

    FakeBackend backend;
    // The declaration order matters: platform is constructed before crm and profileAndNotices,
    // which take it in their initializers, just as backend comes before runner. Destruction runs
    // the other way round, so the users of an object go first.
    AccountPlatformModel platform;
    CrmModel crm{platform};
    ProfileAndNotices profileAndNotices{platform};
    ImModel im;
    DriveRunner runner{backend};
};

TEST_F(CallsDrive, calls_contact_meeting)
{
    // The state the call starts from: a log asked for before the first signal shows both people as
    // not yet joined.
    logOf(0, 0);
    // Each handler changes the log first and pushes the notice second. A client that answers the
    // notice by reading the log then finds the new state; in the opposite order it could still
    // read the old one.
    runner.onSignal(QStringLiteral("caller-joins"), [this] {
        logOf(1, 0);
        pushState(kManager, 1);
    });
    runner.onSignal(QStringLiteral("contact-joins"), [this] {
        logOf(1, 1);
        pushState(kContact, 1);
    });
    // The caller stays at 1 and the contact alone goes to 2, so the call is still open when the
    // contact leaves.
    runner.onSignal(QStringLiteral("contact-hung-up"), [this] {
        logOf(1, 2);
        pushState(kContact, 2);
    });
    const DriveRun run = runScript("calls_contact_meeting");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> starts = run.requestsTo(im.path("talk/talk"));
    // An ASSERT rather than an EXPECT, since first() on an empty list is undefined behaviour. The
    // same guard stands before the other uses of first() and last() on request lists.
    ASSERT_EQ(starts.size(), 1);
    // The person's name is part of the field name and the number is its value. value_or turns a
    // missing field into an empty string, which fails the comparison with a readable message
    // instead of reading an empty optional.
    EXPECT_EQ(starts.first().field(QStringLiteral("phones[张三]")).value_or(QString()), kContact);
    const QList<RecordedRequest> hangUps = run.requestsTo(im.path("talk/deleteTalkUsers"));
    ASSERT_EQ(hangUps.size(), 1);
    EXPECT_EQ(hangUps.first().field(QStringLiteral("tel[]")).value_or(QString()), kContact);
    // Removing the contact and ending the call are separate requests, and each is expected once.
    EXPECT_EQ(run.requestsTo(im.path("talk/closeTalk")).size(), 1);
}

TEST_F(CallsDrive, calls_binding_verify)
{
    // Makes the fake refuse the placed call with code 27002, which is what sends the client to the
    // binding. It has to be set before the run, because the script places the call itself.
    im.setTalkRefusal("talk/talk", 27002);
    const DriveRun run = runScript("calls_binding_verify");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> asks = run.requestsTo(im.path("user/requestVerifyCode"));
    ASSERT_EQ(asks.size(), 1);
    EXPECT_EQ(asks.first().field(QStringLiteral("phone")).value_or(QString()), kManager);
    EXPECT_EQ(asks.first().field(QStringLiteral("type")).value_or(QString()), QStringLiteral("2"));
    // Just the presence of the token is checked, as this test has no expected value for it.
    EXPECT_TRUE(asks.first().field(QStringLiteral("access_token")).has_value());
    // The refused attempt stays the one call request: asking for a code does not place the call
    // again.
    EXPECT_EQ(run.requestsTo(im.path("talk/talk")).size(), 1);
}

TEST_F(CallsDrive, calls_binding_country)
{
    im.setTalkRefusal("talk/talk", 27002);
    const DriveRun run = runScript("calls_binding_country");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The same refusal as in the verify test, but this script has to end without a code having
    // been requested.
    EXPECT_TRUE(run.requestsTo(im.path("user/requestVerifyCode")).isEmpty());
}

TEST_F(CallsDrive, calls_records_restore)
{
    // The record names its two people without numbers; the numbers come with the session log set
    // below.
    im.addTalkRecord({{"id", 1}, {"talk_id", 301}, {"created", 1797067800},
                      {"linker", QJsonArray{QJsonObject{{"name", "郑红"}}, QJsonObject{{"name", "王芳"}}}}});
    // Mixed states on purpose: the caller and 郑红 are at 1 and 王芳 at 0, so the restored call has
    // both a joined and a waiting person to show.
    im.setTalkLog(QStringLiteral("s1"),
                  QJsonObject{{"talkStatus", 0},
                              {"linker", QJsonArray{person(QStringLiteral("钱经理"), kManager, 1, 1),
                                                    person(QStringLiteral("郑红"), QStringLiteral("13700000001"), 1, 0),
                                                    person(QStringLiteral("王芳"), QStringLiteral("13700000002"), 0, 0)}},
                              {"record", QJsonArray()}});
    // Log requests get no answer until the script gives the signal log-back, which puts the client
    // through a lost log in the middle of a call.
    im.setTalkDropped("talk/getTalkLog", true);
    runner.onSignal(QStringLiteral("log-back"), [this] { im.setTalkDropped("talk/getTalkLog", false); });
    const DriveRun run = runScript("calls_records_restore");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> redials = run.requestsTo(im.path("talk/reDial"));
    ASSERT_EQ(redials.size(), 1);
    // The lost log kept the session, and the restore asked for its log again.
    const QList<RecordedRequest> logs = run.requestsTo(im.path("talk/getTalkLog"));
    // A lower bound, since the client may ask for the log more often than the lost request and the
    // one after the restore. The last request is the one that shows which session was kept.
    ASSERT_GE(logs.size(), 2);
    EXPECT_EQ(logs.last().field(QStringLiteral("session_id")).value_or(QString()), QStringLiteral("s1"));
    // The call from the records goes through talk/reDial, so no new call may be started through
    // talk/talk.
    EXPECT_TRUE(run.requestsTo(im.path("talk/talk")).isEmpty());
}

// The demo service answers a placed call with the joins of its people.
TEST_F(CallsDrive, calls_demo_meeting)
{
    // The steps of the script carry the whole verdict: no request is examined afterwards, because
    // the run talks to the demo service and not to the fake back end.
    const DriveRun run = runOnDemoService("calls_demo_meeting");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(CallsDrive, calls_chooser_directory)
{
    // The fourth value is the picture's address, left empty here, and the fifth is the number that
    // has to turn up in the call request.
    crm.setColleagues({{QStringLiteral("u21"), QStringLiteral("同事01"), {}, {}, QStringLiteral("13700001001")},
                       {QStringLiteral("u22"), QStringLiteral("同事02"), {}, {}, QStringLiteral("13700001002")},
                       {QStringLiteral("u23"), QStringLiteral("同事03"), {}, {}, QStringLiteral("13700001003")}});
    const DriveRun run = runScript("calls_chooser_directory");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> starts = run.requestsTo(im.path("talk/talk"));
    // One request carries all the chosen people, each in a field of their own, so two colleagues
    // still make a single start.
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts.first().field(QStringLiteral("phones[同事01]")).value_or(QString()), QStringLiteral("13700001001"));
    EXPECT_EQ(starts.first().field(QStringLiteral("phones[同事02]")).value_or(QString()), QStringLiteral("13700001002"));
}

TEST_F(CallsDrive, calls_directory_colleague_joins)
{
    // A plain square of one colour that differs from the picture-less people, encoded as PNG and
    // served by the fake itself, so the picture's address below leads back to this back end.
    QImage pixels(QSize(40, 40), QImage::Format_ARGB32);
    pixels.fill(QColor(0x2e, 0x8b, 0x57));
    backend.on("GET", "/pic/u21.png",
               FakeBackend::textReply(UIImage(pixels).pngData(), "image/png"));
    crm.setColleagues({{QStringLiteral("u21"),
                        QStringLiteral("同事01"),
                        {},
                        backend.httpRoot() + QStringLiteral("/pic/u21.png"),
                        QStringLiteral("13700001001")}});
    // The log, as the service gives it, names its people without pictures.
    const auto logWith = [this](int state) {
        // Both people share one state, so logWith(0) is a call nobody has joined and logWith(1)
        // one that both have.
        im.setTalkLog(
            QStringLiteral("s1"),
            QJsonObject{{"talkStatus", 0},
                        {"linker", QJsonArray{person(QStringLiteral("钱经理"), kManager, state, 1),
                                              person(QStringLiteral("同事01"),
                                                     QStringLiteral("13700001001"), state, 0)}},
                        {"record", QJsonArray()}});
    };
    logWith(0);
    // The log shows both as joined before either notice goes out, so a log read between the two
    // pushes is already complete. logWith is captured by copy and keeps its own captured this.
    runner.onSignal(QStringLiteral("both-join"), [this, logWith] {
        logWith(1);
        pushState(kManager, 1);
        pushState(QStringLiteral("13700001001"), 1);
    });
    const DriveRun run = runScript("calls_directory_colleague_joins");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> starts = run.requestsTo(im.path("talk/talk"));
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts.first().field(QStringLiteral("phones[同事01]")).value_or(QString()),
              QStringLiteral("13700001001"));
}

TEST_F(CallsDrive, calls_chooser_contacts)
{
    const DriveRun run = runScript("calls_chooser_contacts");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> starts = run.requestsTo(im.path("talk/talk"));
    ASSERT_EQ(starts.size(), 1);
    // 张三 comes from the sample contacts that SetUp put into crm.
    EXPECT_EQ(starts.first().field(QStringLiteral("phones[张三]")).value_or(QString()), kContact);
}

TEST_F(CallsDrive, calls_chooser_phone_book)
{
    const DriveRun run = runScript("calls_chooser_phone_book");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> starts = run.requestsTo(im.path("talk/talk"));
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts.first().field(QStringLiteral("phones[李四]")).value_or(QString()), QStringLiteral("13900000001"));
    EXPECT_EQ(starts.first().field(QStringLiteral("phones[王五]")).value_or(QString()), QStringLiteral("13700000003"));
}

} // namespace

namespace {

TEST_F(CallsDrive, calls_binding_code)
{
    im.setTalkRefusal("talk/talk", 27002);
    // The number binding is the account platform's: the script types the code it sends.
    platform.setFixedSmsCode(QStringLiteral("4321"));
    // The code has to be fixed before the run, because the script types 4321 as literal text and a
    // code chosen during the run would not match it.
    const DriveRun run = runScript("calls_binding_code");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> asks = run.requestsTo(im.path("user/requestVerifyCode"));
    ASSERT_EQ(asks.size(), 1);
    // The number ends in 92 while the signed-in user's ends in 91: the code is requested for the
    // number typed in the script, not for the account's own.
    EXPECT_EQ(asks.first().field(QStringLiteral("phone")).value_or(QString()), QStringLiteral("13800000092"));
    const QList<RecordedRequest> checks = run.requestsTo(im.path("user/verifyCode"));
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks.first().field(QStringLiteral("code")).value_or(QString()), QStringLiteral("4321"));
    // The check has to name the same number the code was requested for.
    EXPECT_EQ(checks.first().field(QStringLiteral("phone")).value_or(QString()), QStringLiteral("13800000092"));
    // Entering the code does not repeat the refused call by itself.
    EXPECT_EQ(run.requestsTo(im.path("talk/talk")).size(), 1);
}

TEST_F(CallsDrive, calls_record_history)
{
    // Built from local date and time, so a client that shows local time gives the same day and
    // hour in whatever zone the test runs.
    const qint64 dayA = QDateTime(QDate(2016, 3, 5), QTime(9, 5)).toSecsSinceEpoch();
    const qint64 dayB = QDateTime(QDate(2016, 3, 7), QTime(14, 30)).toSecsSinceEpoch();
    // talk_id and tel_val of this record are the two values the client has to send back when it
    // asks for the history.
    im.addTalkRecord({{"id", 1}, {"talk_id", 301}, {"tel_val", "13700000001"}, {"created", dayB},
                      {"linker", QJsonArray{QJsonObject{{"name", "郑红"}}, QJsonObject{{"name", "王芳"}}}}});
    // The three entries are out of time order and span two days: 5 March at 09:05, 7 March at
    // 14:30, then 5 March at 10:05, as dayA + 3600 is one hour later. The last has no is_caller
    // field, which covers a missing direction, and 125 seconds covers a length above two minutes.
    im.setTalkData("talk/getTalkRecordInfo",
                   QJsonObject{{"linker", QJsonArray{QJsonObject{{"name", "郑红"}, {"avatar", ""}},
                                                     QJsonObject{{"name", "王芳"}, {"avatar", ""}}}},
                               {"log", QJsonArray{QJsonObject{{"created", dayA}, {"is_caller", 1}, {"total_time", 60}},
                                                  QJsonObject{{"created", dayB}, {"is_caller", 0}, {"total_time", 125}},
                                                  QJsonObject{{"created", dayA + 3600}, {"total_time", 5}}}}});
    const DriveRun run = runScript("calls_record_history");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> asks = run.requestsTo(im.path("talk/getTalkRecordInfo"));
    ASSERT_GE(asks.size(), 1);
    EXPECT_EQ(asks.first().field(QStringLiteral("talk_id")).value_or(QString()), QStringLiteral("301"));
    EXPECT_EQ(asks.first().field(QStringLiteral("tel_val")).value_or(QString()), QStringLiteral("13700000001"));
}

} // namespace

namespace {

TEST_F(CallsDrive, calls_minutes)
{
    // The account starts with 150 left of 600. The handler swaps in 0 left while the script is
    // running, so the client sees the change the next time it asks.
    im.setTalkData("talk/getAccountInfo", QJsonObject{{"total_time", 600}, {"rest_time", 150}});
    runner.onSignal(QStringLiteral("minutes-used"), [this] {
        im.setTalkData("talk/getAccountInfo", QJsonObject{{"total_time", 600}, {"rest_time", 0}});
    });
    const DriveRun run = runScript("calls_minutes");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> asks = run.requestsTo(im.path("talk/getAccountInfo"));
    // An exact count: a client that asked once would keep the old figure, and one that asked a
    // third time would fail here too.
    ASSERT_EQ(asks.size(), 2);
    for (const RecordedRequest& ask : asks)
        EXPECT_EQ(ask.field(QStringLiteral("qz_id")).value_or(QString()), kCompany);
}

// The demo data gives every call record its history and the company its minutes.
TEST_F(CallsDrive, calls_demo_history_minutes)
{
    // As with the other demo runs, the script's own steps decide and no request is examined.
    const DriveRun run = runOnDemoService("calls_demo_history_minutes");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

// The demo's second account has no bound number: her call is refused, and
// the client leads her to the binding.
TEST_F(CallsDrive, calls_demo_unbound_caller)
{
    const DriveRun run = runOnDemoService("calls_demo_unbound_caller");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(CallsDrive, calls_binding_change)
{
    im.setTalkRefusal("talk/talk", 27002);
    // The number binding is the account platform's: the script types the code it sends.
    platform.setFixedSmsCode(QStringLiteral("4321"));
    // Follows the same path as the code test with another number, ending in 93, and also checks
    // the type field.
    const DriveRun run = runScript("calls_binding_change");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> asks = run.requestsTo(im.path("user/requestVerifyCode"));
    ASSERT_EQ(asks.size(), 1);
    EXPECT_EQ(asks.first().field(QStringLiteral("phone")).value_or(QString()), QStringLiteral("13800000093"));
    EXPECT_EQ(asks.first().field(QStringLiteral("type")).value_or(QString()), QStringLiteral("2"));
    const QList<RecordedRequest> checks = run.requestsTo(im.path("user/verifyCode"));
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks.first().field(QStringLiteral("phone")).value_or(QString()), QStringLiteral("13800000093"));
    EXPECT_EQ(checks.first().field(QStringLiteral("code")).value_or(QString()), QStringLiteral("4321"));
    // The request for the code and its check both carry type 2.
    EXPECT_EQ(checks.first().field(QStringLiteral("type")).value_or(QString()), QStringLiteral("2"));
}

} // namespace
