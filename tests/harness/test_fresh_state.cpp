// Every test starts from a fresh client state, and the process from a fixed,
// quiet environment. The tests of a suite run in the order written: the
// first of each pair leaves state behind, the second checks it is gone.
#include "CrmTest.h"
#include "NotificationSpy.h"
#include "TestReset.h"
#include "foundation/AppConfig.h"
#include "foundation/AppFolders.h"
#include "foundation/DebugLog.h"
#include "foundation/Keychain.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStandardPaths>
#include <QTimeZone>
#include <QtConcurrent>
#include <gtest/gtest.h>

namespace {

// Checks that the client state one test leaves behind is gone in the next, that the process runs
// in a fixed environment, and that a notification spy records what is posted. The first test of
// the FreshState pair dirties preferences, keychain, files, configuration, observers and log, and
// notes the data root and hook count in the variables here; the second compares against them. The
// pair therefore needs its written order and one process.
int hookRuns = 0;
// The comma expression registers the hook while the file's statics are set up, before a test runs,
// and leaves true as the value. The hook only counts its runs.
const bool hookRegistered = (TestReset::add([] { ++hookRuns; }), true);

// At file scope because gtest builds a new fixture object for each test, so a member would not
// carry over from the first to the second.
QString previousDataRoot;
int hookRunsBefore = 0;

class FreshState : public CrmTest {};

TEST_F(FreshState, A_LeavesStateBehind)
{
    ASSERT_TRUE(hookRegistered);
    previousDataRoot = AppFolders::dataRoot();
    hookRunsBefore = hookRuns;

    UserDefaults::standard().setObject("left.behind", "value");
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    ASSERT_TRUE(Keychain::shared().setString("svc", "acct", "secret"));
    QFile file(QDir(AppFolders::documents()).filePath("note.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    AppConfig::shared().setOverride("CRM_ROOT_CRM", "http://127.0.0.1:1");
    NotificationCenter::defaultCenter().addObserver("left.behind", [](const Notification&) {});
    ZQLog("a line of the first test");
    EXPECT_FALSE(DebugLog::capturedLines().isEmpty());
}

TEST_F(FreshState, B_FindsNothingOfIt)
{
    // Run alone, through a filter, this test has no earlier root to compare with and stops here.
    ASSERT_FALSE(previousDataRoot.isEmpty()) << "runs after A_LeavesStateBehind";
    EXPECT_NE(AppFolders::dataRoot(), previousDataRoot);
    EXPECT_FALSE(QFileInfo::exists(previousDataRoot));
    EXPECT_EQ(AppFolders::dataRoot(), dataFolder());
    EXPECT_TRUE(QDir(AppFolders::documents()).isEmpty());
    EXPECT_TRUE(AppFolders::isInside(UserDefaults::standard().filePath()));

    EXPECT_FALSE(UserDefaults::standard().contains("left.behind"));
    EXPECT_TRUE(UserDefaults::standard().allKeys().isEmpty());
    EXPECT_EQ(Keychain::shared().backend(), Keychain::Backend::Memory);
    EXPECT_FALSE(Keychain::shared().item("svc", "acct").has_value());
    EXPECT_NE(AppConfig::shared().crmRoot(), QStringLiteral("http://127.0.0.1:1"));
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(), 0);
    EXPECT_TRUE(DebugLog::capturedLines().isEmpty());
    // Exactly one more run: one reset lies between the two readings, and the hook stays registered
    // across it.
    EXPECT_EQ(hookRuns, hookRunsBefore + 1);
}

// A test outside the base fixture is reset all the same.
TEST(FreshStatePlain, DataFolderIsNewAndEmpty)
{
    EXPECT_EQ(AppFolders::dataRoot(), CrmTest::dataFolder());
    EXPECT_TRUE(UserDefaults::standard().allKeys().isEmpty());
}

TEST(TestEnvironment, ProcessIsQuietAndRepeatable)
{
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), QByteArray("Asia/Shanghai"));
    // Second 0 is midnight UTC, which is 8 o'clock in Shanghai (UTC+8). This shows that
    // conversions to local time use the zone, not just that its id is reported.
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(0).time().hour(), 8);
    EXPECT_TRUE(QStandardPaths::isTestModeEnabled());
    EXPECT_TRUE(QDir::homePath().startsWith(QDir::tempPath())) << QDir::homePath().toStdString();
    EXPECT_TRUE(CrmTest::dataFolder().startsWith(QDir::homePath()));
    EXPECT_EQ(qgetenv("CRM_KEYCHAIN_BACKEND"), "memory");
    EXPECT_TRUE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--disable-gpu"));
}

TEST(TestEnvironment, DataFilesAndArtifacts)
{
    const QJsonObject sample = QJsonDocument::fromJson(CrmTest::dataFile("sample.json")).object();
    EXPECT_EQ(sample.value("customer").toObject().value("name").toString(), QStringLiteral("张三"));
    const QString artifact = CrmTest::artifactPath("harness/probe.txt");
    // The file itself is not made here; what must exist is the folder that is to hold it.
    EXPECT_TRUE(QFileInfo(QFileInfo(artifact).absolutePath()).isDir());
}

class Spying : public CrmTest {
protected:
    // Constructed before SetUp: it must survive the per-test reset.
    NotificationSpy spy{"harness.ping"};
};

TEST_F(Spying, RecordsObjectUserInfoAndThread)
{
    NotificationCenter::defaultCenter().post("harness.ping", QStringLiteral("sender"), {{"k", 1}});
    NotificationCenter::defaultCenter().post("harness.other");
    // Written on the pool thread through a reference. It may be read only after waitForFinished(),
    // which also keeps this local alive for as long as the task can touch it.
    QThread* worker = nullptr;
    auto done = QtConcurrent::run([&worker] {
        worker = QThread::currentThread();
        NotificationCenter::defaultCenter().post("harness.ping", {}, {{"k", 2}});
    });
    ASSERT_TRUE(spy.wait(2));
    done.waitForFinished();

    // Three notifications were posted, but the one named "harness.other" is not among those the
    // spy listens for.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).object.toString(), QStringLiteral("sender"));
    EXPECT_EQ(spy.at(0).userInfo.value("k").toInt(), 1);
    EXPECT_TRUE(spy.at(0).onMainThread());
    EXPECT_EQ(spy.last().userInfo.value("k").toInt(), 2);
    EXPECT_EQ(spy.last().thread, worker);
    EXPECT_FALSE(spy.last().onMainThread());
    spy.clear();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(spy.wait(1, 20));
    // With nothing recorded, last() gives an entry with an empty name, so it can be called on a
    // cleared spy.
    EXPECT_EQ(spy.last().name, QString());
}

} // namespace
