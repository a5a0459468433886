// The version query against the fake back end, and the update page.
#include "FakeHold.h"
#include "ServerTest.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/Dispatch.h"
#include "server/VersionQuery.h"
#include "server/ZQUtilities.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Compression = FakeBackend::Compression;

// Put in place before each test, with texts that differ from those of a reply. Afterwards the
// stored message shows whether a reply replaced it or was ignored.
const QVariantList kKeptMessage{"1.0.0", "旧标题", "旧说明", "https://update.example/old"};

QJsonObject versionJson(const QString& status, const QString& version)
{
    return QJsonObject{
        {"result", QJsonArray{status}},
        {"info", QJsonArray{version, "新版本", "修复问题", "https://update.example/app"}},
    };
}

// Must hold the same texts in the same order as "info" in versionJson, since the tests compare the
// stored list with this one as a whole.
QVariantList infoOf(const QString& version)
{
    return {version, "新版本", "修复问题", "https://update.example/app"};
}

// The service's reply: the compressed Base64 text of the JSON.
FakeReply versionReply(const QJsonValue& json, Compression compression = Compression::Gzip)
{
    // The order of the layers matters: JSON, then Base64, then compression. The reader has to
    // inflate first, decode second and parse last, and the table below leaves out a layer to see
    // the reply refused.
    const QByteArray base64 = FakeBackend::compactJson(json).toBase64();
    return FakeBackend::textReply(TestCompression::compress(base64, compression),
                                  "application/octet-stream");
}

struct Answer {
    int calls = 0;
    bool newer = false;
    bool onMainThread = false;
};

class VersionQueryTest : public ServerTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so that the running version and the message set here are put
        // on top of the state it leaves.
        ServerTest::SetUp();
        AppConfig::shared().setOverride("CRM_SHORT_VERSION", "2.1.0");
        appDelegate.setUpdateMessage(kKeptMessage);
    }

    std::function<void(bool)> into(Answer& answer)
    {
        // The closure keeps a reference, so the Answer must live until the last call that can
        // still arrive.
        return [&answer](bool newer) {
            ++answer.calls;
            answer.newer = newer;
            // The application object lives on the main thread, so its thread is the one to compare
            // with.
            answer.onMainThread =
                QThread::currentThread() == QCoreApplication::instance()->thread();
        };
    }

    Answer askAndWait()
    {
        Answer answer;
        ZQUtilities::needVersionUpdate(&appDelegate, into(answer));
        // The answer comes through the event loop, so the test has to keep it turning. The 10
        // seconds only bound a failing run, as the wait ends with the first call.
        EXPECT_TRUE(pumpUntil([&] { return answer.calls > 0; }, 10000));
        pump(50); // a second answer would show here
        EXPECT_EQ(answer.calls, 1);
        return answer;
    }

    static constexpr const char* kPath = VersionQuery::kPath;
};

TEST_F(VersionQueryTest, TheRequestIsGzipOfThePrettyJsonWithTheConfiguredKey)
{
    AppConfig::shared().setOverride("CRM_VERSION_APP_KEY", "TestKey0123456789ab");
    backend.onPost(kPath, versionReply(versionJson("E000", "2.1.0")));
    askAndWait();

    const auto request = backend.waitForRequest(kPath);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, QByteArray("POST"));
    ASSERT_TRUE(request->body.startsWith("\x1f\x8b")); // gzip, not zlib
    const QByteArray json = request->gunzippedBody();
    EXPECT_TRUE(json.contains('\n')); // pretty printed
    // The body is parsed before it is compared, so neither the order of the keys nor the spacing
    // matters, but an extra key would fail.
    EXPECT_EQ(QJsonDocument::fromJson(json).object(),
              (QJsonObject{{"appkey", "TestKey0123456789ab"}, {"client_type", "10"}}));
}

TEST_F(VersionQueryTest, TheDefaultKeyIsTheBuiltInSettingAndNeverLogged)
{
    backend.onPost(kPath, versionReply(versionJson("E000", "2.1.0")));
    askAndWait();
    const auto request = backend.waitForRequest(kPath);
    ASSERT_TRUE(request);
    const QString key = AppConfig::shared().versionAppKey();
    // Checks the length only, so the key itself is not written down in the test.
    EXPECT_EQ(key.size(), 19);
    EXPECT_EQ(QJsonDocument::fromJson(request->gunzippedBody()).object().value("appkey").toString(),
              key);
    for (const QString& line : DebugLog::capturedLines())
        EXPECT_FALSE(line.contains(key)) << line.toStdString();
}

struct ReplyRow {
    const char* name;
    // A function instead of a finished reply, so each body is built when its own test runs. This
    // matters for the row whose text is over 32 MiB.
    std::function<FakeReply()> reply;
    const char* running;
    bool newer;
    QVariantList message; // the update message afterwards
};

void PrintTo(const ReplyRow& row, std::ostream* os)
{
    *os << row.name;
}

class VersionReplyTable : public VersionQueryTest,
                          public ::testing::WithParamInterface<ReplyRow> {};

TEST_P(VersionReplyTable, AnswersAndStoresTheInfo)
{
    const ReplyRow& row = GetParam();
    // Replaces the 2.1.0 from the set-up and has to come before the question is asked, because the
    // answer depends on the running version.
    AppConfig::shared().setOverride("CRM_SHORT_VERSION", row.running);
    backend.onPost(kPath, row.reply());
    const Answer answer = askAndWait();
    EXPECT_EQ(answer.newer, row.newer);
    EXPECT_TRUE(answer.onMainThread);
    // Checked whatever the answer was: a valid reply is stored even when its version is equal or
    // older.
    EXPECT_EQ(appDelegate.updateMessage(), row.message);
}

// The length is 33554436, a multiple of four, and "A" belongs to the Base64 alphabet, so the text
// is well-formed Base64. One repeated letter also compresses to a small body, so little has to be
// sent.
FakeReply overTheInflateCap()
{
    // Base64 text that inflates past 32 MiB.
    const QByteArray text((32 << 20) + 4, 'A');
    return FakeBackend::textReply(TestCompression::gzip(text), "application/octet-stream");
}

// Storing and answering are separate steps. Status "E000" with a list as "info" stores that list;
// the version in it then decides the answer. Every other reply keeps the old message and answers
// false. Many refused rows offer 9.0.0, so accepting one by mistake would show up as a newer
// version.
INSTANTIATE_TEST_SUITE_P(
    Replies, VersionReplyTable,
    ::testing::Values(
        ReplyRow{"GzipNewer", [] { return versionReply(versionJson("E000", "2.1.1")); }, "2.1.0",
                 true, infoOf("2.1.1")},
        ReplyRow{"ZlibNewer",
                 [] { return versionReply(versionJson("E000", "3.0.0"), Compression::Zlib); },
                 "2.1.0", true, infoOf("3.0.0")},
        ReplyRow{"EqualStillStored", [] { return versionReply(versionJson("E000", "2.1.0")); },
                 "2.1.0", false, infoOf("2.1.0")},
        ReplyRow{"Older",
                 [] { return versionReply(versionJson("E000", "2.0.9"), Compression::Zlib); },
                 "2.1.0", false, infoOf("2.0.9")},
        ReplyRow{"DiffersAfterTheFifthCharacter",
                 [] { return versionReply(versionJson("E000", "2.1.0.5")); }, "2.1.0", true,
                 infoOf("2.1.0.5")},
        ReplyRow{"NumericallyHigherPart",
                 [] { return versionReply(versionJson("E000", "2.10.0")); }, "2.9.0", true,
                 infoOf("2.10.0")},
        ReplyRow{"NumericallyLowerPart", [] { return versionReply(versionJson("E000", "2.9.9")); },
                 "2.10.0", false, infoOf("2.9.9")},
        ReplyRow{"VersionNotText",
                 [] {
                     // The list is stored as it is, but its first entry is the number 3 and not
                     // text, so it does not count as a newer version.
                     return versionReply(
                         QJsonObject{{"result", QJsonArray{"E000"}}, {"info", QJsonArray{3, "t"}}});
                 },
                 "2.1.0", false, QVariantList{3, "t"}},
        ReplyRow{"OtherStatus", [] { return versionReply(versionJson("E001", "9.0.0")); }, "2.1.0",
                 false, kKeptMessage},
        ReplyRow{"EmptyResult",
                 [] {
                     return versionReply(
                         QJsonObject{{"result", QJsonArray{}}, {"info", QJsonArray{"9.0.0"}}});
                 },
                 "2.1.0", false, kKeptMessage},
        ReplyRow{"MissingResult",
                 [] {
                     return versionReply(QJsonObject{{"info", QJsonArray{"9.0.0"}}});
                 },
                 "2.1.0", false, kKeptMessage},
        ReplyRow{
            "InfoNotAList",
            [] {
                // "info" is a bare text here. Even with the right status it must be a list before
                // anything is stored.
                return versionReply(QJsonObject{{"result", QJsonArray{"E000"}}, {"info", "9.0.0"}});
            },
            "2.1.0", false, kKeptMessage},
        ReplyRow{"NotAnObject", [] { return versionReply(QJsonArray{"E000"}); }, "2.1.0", false,
                 kKeptMessage},
        ReplyRow{"PlainJson", [] { return FakeBackend::jsonReply(versionJson("E000", "9.0.0")); },
                 "2.1.0", false, kKeptMessage},
        ReplyRow{"Base64NotCompressed",
                 [] { return versionReply(versionJson("E000", "9.0.0"), Compression::None); },
                 "2.1.0", false, kKeptMessage},
        ReplyRow{"CompressedNotBase64",
                 [] {
                     // Leaves out the Base64 layer: the body inflates properly, but what comes out
                     // is the JSON itself, which is no Base64 text.
                     return FakeBackend::textReply(TestCompression::gzip(
                         FakeBackend::compactJson(versionJson("E000", "9.0.0"))));
                 },
                 "2.1.0", false, kKeptMessage},
        ReplyRow{"EmptyBody", [] { return FakeBackend::textReply(QByteArray()); }, "2.1.0", false,
                 kKeptMessage},
        ReplyRow{"ServerErrorWithoutBody",
                 [] { return FakeBackend::textReply(QByteArray(), "text/plain", 500); }, "2.1.0",
                 false, kKeptMessage},
        ReplyRow{"OverTheInflateCap", overTheInflateCap, "2.1.0", false, kKeptMessage}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VersionQueryTest, ATimeOutAnswersFalseAndKeepsTheMessage)
{
    // The setting is text and counts milliseconds. 300 keeps the test short, and the offered 9.0.0
    // would be newer, so a false answer can only come from the time-out.
    AppConfig::shared().setOverride(VersionQuery::kTimeoutSetting, "300");
    backend.onPost(kPath, versionReply(versionJson("E000", "9.0.0")));
    // Held until the tear-down: however slow the machine, the time-out comes first.
    backend.hold(kPath);
    const Answer answer = askAndWait();
    EXPECT_FALSE(answer.newer);
    EXPECT_EQ(appDelegate.updateMessage(), kKeptMessage);
}

TEST_F(VersionQueryTest, TheLimitIsFifteenSecondsUnlessConfigured)
{
    EXPECT_EQ(VersionQuery::timeoutMs(), 15000);
    AppConfig::shared().setOverride(VersionQuery::kTimeoutSetting, "2500");
    EXPECT_EQ(VersionQuery::timeoutMs(), 2500);
    // Text that is not a number brings back the default of 15000 instead of giving a limit of
    // zero.
    AppConfig::shared().setOverride(VersionQuery::kTimeoutSetting, "soon");
    EXPECT_EQ(VersionQuery::timeoutMs(), 15000);
}

TEST_F(VersionQueryTest, WithoutNetworkTheAnswerIsFalse)
{
    // Port 1 on the local machine normally has no listener, so the connection is refused at once
    // and no request leaves the machine.
    AppConfig::shared().setOverride("CRM_ROOT_VERSION", "http://127.0.0.1:1");
    const Answer answer = askAndWait();
    EXPECT_FALSE(answer.newer);
    EXPECT_EQ(appDelegate.updateMessage(), kKeptMessage);
}

TEST_F(VersionQueryTest, ADestroyedContextHearsNothingButTheInfoIsStored)
{
    backend.onPost(kPath, versionReply(versionJson("E000", "2.2.0")));
    // The hold has to be set before the question is asked. Otherwise the reply could arrive while
    // the context still exists.
    FakeHold* info = backend.hold(kPath);
    Answer answer;
    auto context = std::make_unique<QObject>();
    ZQUtilities::needVersionUpdate(context.get(), into(answer));
    ASSERT_TRUE(info->waitHeld());
    context.reset();
    info->release();
    // The stored info proves that the reply was worked through after the context was gone. Only
    // then does a count of zero calls mean something.
    EXPECT_TRUE(pumpUntil([&] { return appDelegate.updateMessage() == infoOf("2.2.0"); }));
    pump(50);
    EXPECT_EQ(answer.calls, 0);
}

TEST_F(VersionQueryTest, AskedFromAnotherThreadItAnswersOnTheMainThread)
{
    backend.onPost(kPath, versionReply(versionJson("E000", "2.2.0")));
    Answer answer;
    // Atomic because the background thread writes it while the main thread reads it in the wait
    // below.
    std::atomic<bool> asked{false};
    Dispatch::background([&] {
        ZQUtilities::needVersionUpdate(&appDelegate, into(answer));
        asked = true;
    });
    // Waiting for the answer alone would not do. The background closure refers to locals of this
    // test, so the test may not return until that closure has set its flag, the last thing it
    // does.
    ASSERT_TRUE(pumpUntil([&] { return asked.load() && answer.calls > 0; }));
    EXPECT_TRUE(answer.newer);
    EXPECT_TRUE(answer.onMainThread);
}

UIAlertView* forcedUpdateAlert()
{
    auto* alert = new UIAlertView(QStringLiteral("提示"), QStringLiteral("请升级"), nullptr,
                                  QStringLiteral("知道了"), {});
    // 10010 is also the code with which the CRM envelope asks for a forced update.
    alert->setTag(10010);
    // Deletion waits for the event loop, so the pointer stays valid for the alertView call that
    // follows directly, and no test has to free the alert.
    alert->deleteLater();
    return alert;
}

TEST_F(VersionQueryTest, TheForcedUpdateTapAsksTheServiceAndOpensItsPage)
{
    // With no stored message the page address can only come from the service's reply, so the tap
    // has to ask first.
    appDelegate.setUpdateMessage({});
    backend.onPost(kPath, versionReply(versionJson("E000", "2.2.0")));
    appDelegate.alertView(forcedUpdateAlert(), 0);
    EXPECT_TRUE(
        pumpUntil([] { return !UIApplication::sharedApplication().openedURLs().isEmpty(); }));
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(),
              QList<QUrl>{QUrl("https://update.example/app")});
    // One tap must lead to exactly one question to the service.
    EXPECT_EQ(backend.requestsTo(kPath).size(), 1);
}

TEST_F(VersionQueryTest, AnUpdatePageThatIsNoWebAddressIsNotOpened)
{
    appDelegate.setUpdateMessage({});
    backend.onPost(kPath, versionReply(QJsonObject{{"result", QJsonArray{"E000"}},
                                                   {"info", QJsonArray{"2.2.0", "新版本", "说明",
                                                                       "file:///etc/passwd"}}}));
    appDelegate.alertView(forcedUpdateAlert(), 0);
    // Four entries mean that the reply was stored, so the address has been received. The short
    // pump after it gives a page the time to open before the test claims that none did.
    ASSERT_TRUE(pumpUntil([&] { return appDelegate.updateMessage().size() == 4; }));
    pump(50);
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().isEmpty());
}

TEST(VersionOrder, ComparesTheWholeVersionNumerically)
{
    struct Row {
        const char* published;
        const char* running;
        bool newer;
    };
    const Row rows[] = {
        {"2.1.1", "2.1.0", true},       {"3.0.0", "2.1.0", true},
        {"2.10.0", "2.1.0", true},      {"2.1.0", "2.1.0", false},
        {"2.1.0.5", "2.1.0", true},     {"2.1.01", "2.1.0", true},
        {"2.10.0", "2.9.0", true},      {"2.9.9", "2.10.0", false},
        {"2.1.0", "2.1", false},        {"2.1", "2.1.0", false},
        {"2.0.9", "2.1.0", false},      {"", "2.1.0", false},
        {"10", "9.9.9", true},          {"02.1.0", "2.1.0", false},
        {" 2.2 ", "2.1.0", true},       {"99999999999999999999.0", "2.1.0", true},
        {"2.1.0-beta", "2.1.0", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(VersionQuery::isNewer(row.published, row.running), row.newer)
            << row.published << " / " << row.running;
}

TEST_F(VersionQueryTest, OnlyWebAddressesOpenAsTheUpdatePage)
{
    // Only http and https addresses may open. The others name a local file, a script and a phone
    // number, and the last is empty.
    for (const char* address : {"https://update.example/a", "http://update.example/b",
                                "file:///etc/passwd", "javascript:alert(1)", "tel:10086", ""})
        ZQUtilities::gotoUpdateAppPage(QString::fromLatin1(address));
    // Comparing the whole list shows that the two web addresses opened once each and in order, and
    // that nothing else was opened.
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(),
              (QList<QUrl>{QUrl("https://update.example/a"), QUrl("http://update.example/b")}));
}

} // namespace
