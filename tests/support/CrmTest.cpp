/*
 * Gives each test a fresh process-wide state and adds helpers for waiting, reading test data and
 * placing artifacts. A reset is tied to the running gtest TestInfo: resetForCurrentTest() compares
 * it with the one recorded last, so SetUp() does nothing when that test was already reset, and
 * testEnded() drops the record. One function-local static holds the record and owns the data
 * folder. TearDown() lets held replies go and waits for the requests they answer.
 */
#include "CrmTest.h"

#include "device/Reachability.h"

#include "EventPump.h"
#include "FakeBackend.h"
#include "TestReset.h"
#include "composition/AppDelegate.h"
#include "device/RemoteNotificationCenter.h"
#include "foundation/AppConfig.h"
#include "foundation/AppFolders.h"
#include "foundation/DebugLog.h"
#include "foundation/Keychain.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "im/client/AccountDataManager.h"
#include "im/client/ImHttpClient.h"
#include "sdk/LocationService.h"
#include "sdk/MapManager.h"
#include "sdk/PerformanceAgent.h"
#include "sdk/QQApi.h"
#include "sdk/SpeechUtility.h"
#include "sdk/WeChatApi.h"
#include "sdk/WeiboApi.h"
#include "server/HttpExchange.h"
#include "server/TarnUserManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

namespace {

// Replacing dataFolder deletes the old directory from disk; resetFor is only compared, never
// dereferenced.
struct ResetState {
    std::unique_ptr<QTemporaryDir> dataFolder;
    const ::testing::TestInfo* resetFor = nullptr;
};

ResetState& state()
{
    static ResetState s;
    return s;
}

const ::testing::TestInfo* currentTest()
{
    return ::testing::UnitTest::GetInstance()->current_test_info();
}

} // namespace

void CrmTest::resetForCurrentTest()
{
    const auto* test = currentTest();
    // Outside a running test gtest gives null; that must not match the null left by testEnded(),
    // so such a call resets.
    if (test && state().resetFor == test)
        return;
    resetState();
}

void CrmTest::resetState()
{
    // Objects the previous test let go of die before anything is reset under them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The new folder exists before the old one is given up, so the data root moves straight from
    // one to the other.
    auto folder = std::make_unique<QTemporaryDir>(QDir::homePath() + "/test-data-XXXXXX");
    if (!folder->isValid())
        ADD_FAILURE() << "cannot create a test data folder: "
                      << folder->errorString().toStdString();
    AppFolders::setDataRoot(folder->path());

    AppConfig::shared().clearOverrides();
    NotificationCenter::defaultCenter().reset();
    UserDefaults::standard().reset();
    // The backend is switched first, so that reset() runs with the memory backend in place.
    Keychain::shared().useBackend(Keychain::Backend::Memory);
    Keychain::shared().reset();
    DebugLog::setSink({});
    DebugLog::clearCaptured();
    Reachability::setForcedReachable(std::nullopt);

    // The client's own singletons and the platform's stand-ins start afresh.
    RemoteNotificationCenter::sharedCenter().resetForTesting();
    WeChatApi::resetForTesting();
    QQApi::resetForTesting();
    WeiboApi::resetForTesting();
    SpeechUtility::resetForTesting();
    MapManager::resetForTesting();
    LocationService::resetForTesting();
    PerformanceAgent::resetForTesting();
    AccountDataManager::sharedManager().resetForTesting();
    TarnUserManager::shareUserManager().discardPendingLogin();
    AppDelegate::resetForTesting();

    TestReset::runAll();

    // The previous folder goes only now: hooks may still have closed files in it.
    state().dataFolder = std::move(folder);
    state().resetFor = currentTest();
}

void CrmTest::testEnded()
{
    // A repeated run has the same TestInfo pointer, so without this it would count as already
    // reset.
    state().resetFor = nullptr;
}

QString CrmTest::dataFolder()
{
    return state().dataFolder ? state().dataFolder->path() : QString();
}

void CrmTest::SetUp()
{
    resetForCurrentTest();
}

void CrmTest::TearDown()
{
    releaseHeldReplies();
}

bool CrmTest::releaseHeldReplies()
{
    // With no hold released there is nothing to wait for.
    if (!FakeBackend::releaseEveryHold())
        return true;
    return pumpUntil([] { return HttpExchange::inFlight() == 0 && ImHttpClient::inFlight() == 0; });
}

bool CrmTest::pumpUntil(const std::function<bool()>& condition, int ms)
{
    return EventPump::until(condition, ms);
}

void CrmTest::pump(int ms)
{
    EventPump::run(ms);
}

QByteArray CrmTest::dataFile(const QString& name)
{
    const QString root = qEnvironmentVariable("CRM_TEST_DATA");
    QFile file(QDir(root).filePath(name));
    // An empty root is refused before opening, since QDir would take it as the current directory.
    if (root.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "test data not readable: " << file.fileName().toStdString()
                      << " (CRM_TEST_DATA=" << root.toStdString() << ")";
        return {};
    }
    return file.readAll();
}

QString CrmTest::artifactPath(const QString& name)
{
    QString root = qEnvironmentVariable("CRM_ARTIFACTS");
    if (root.isEmpty())
        root = QDir::temp().filePath("crm-artifacts");
    const QString path = QDir(root).filePath(name);
    // The name may contain subfolders, so the file's parent is created; the file itself is left to
    // the caller.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}
