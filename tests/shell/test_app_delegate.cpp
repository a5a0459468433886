// The application delegate: start-up, the root screen on "loginOrLogout",
// the life cycle, the callback addresses and the version alerts.
#include "ManualTimerClock.h"
#include "NotificationSpy.h"
#include "TestCompression.h"
#include "WholeAppTest.h"
#include "composition/AppDelegate.h"
#include "device/Reachability.h"
#include "device/RemoteNotificationCenter.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/Keychain.h"
#include "foundation/UserDefaults.h"
#include "im/client/KPLWebSocketOperation.h"
#include "im/client/LoginService.h"
#include "im/store/UserModel.h"
#include "sdk/LocationService.h"
#include "sdk/MapManager.h"
#include "sdk/MapView.h"
#include "sdk/SpeechUtility.h"
#include "sdk/WeChatApi.h"
#include "sdk/WeiboApi.h"
#include "server/HttpExchange.h"
#include "server/TarnUserManager.h"
#include "server/VersionQuery.h"
#include "server/ZQHttpTool.h"
#include "server/ZQUtilities.h"
#include "shell/ZQJoinCompanyViewController.h"
#include "shell/ZQLoginOrRegisterViewController.h"
#include "shell/ZQNavigationController.h"
#include "ui/ImageCache.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIAlertView.h"
#include "ui/UIApplication.h"
#include "ui/UIPresenter.h"
#include "ui/UIWindow.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Counts the emissions of one signal of the delegate.
struct SignalCount {
    // Takes a signal with whatever arguments, because Qt lets a slot accept fewer than the signal
    // sends. The lambda holds `this`, so the counter must stay where it was built: a copy would
    // not be counted into, and its destructor would cut the original's connection.
    template <typename Signal>
    SignalCount(AppDelegate* sender, Signal signal)
    {
        connection = QObject::connect(sender, signal, [this] { ++value; });
    }
    // The connection has no receiver object that would end it, so without this call a later
    // emission would write into a counter that is gone.
    ~SignalCount() { QObject::disconnect(connection); }
    int count() const { return value; }
    int value = 0;
    QMetaObject::Connection connection;
};

constexpr const char* kPhone = "13800138000";
constexpr const char* kToken = "tok-SECRET-7f3a9";

// The whole application with the chosen stored state.
class AppTest : public WholeAppTest {
protected:
    // A stored session, as a login leaves it: the token and company list of
    // the session manager and the messenger's account.
    static void logIn(const char* companyList)
    {
        TarnUserManager& manager = TarnUserManager::shareUserManager();
        manager.setUserInputPhone(QString::fromLatin1(kPhone));
        Keychain::shared().setString(QString::fromLatin1(TarnUserManager::kTokenKeychainService), manager.tokenKey(),
                                     QString::fromLatin1(kToken));
        // Null leaves the stored list untouched, which differs from a list with two empty arrays:
        // the latter says that the person has no company.
        if (companyList)
            UserDefaults::standard().setObject("qz_list", QJsonDocument::fromJson(companyList).toVariant());
        storeMessengerAccount();
    }
    // Kept apart from logIn() so that a test can store the messenger's account without a session
    // token. The delegate can then run the messenger session while nobody is logged in to the
    // account platform.
    static void storeMessengerAccount()
    {
        LoginService::saveUserLogin(QString::fromLatin1(kPhone), QStringLiteral("pw-1"),
                                    {{"access_token", QString::fromLatin1(kToken)}, {"qz_id", "42"}});
    }
    template <typename T>
    T* rootScreen() const
    {
        // The result is null if the root is not a navigation stack, if the stack is empty, or if
        // its bottom screen has another type, so a null alone does not tell which of these holds.
        auto* navigation = qobject_cast<ZQNavigationController*>(root());
        return navigation ? qobject_cast<T*>(navigation->viewControllers().value(0)) : nullptr;
    }
};

// --- User defaults ---------------------------------------------------------------------------

TEST_F(AppTest, UserDefaultsWrappersReadMissingKeysAsZeroAndTakeTheKeyFirst)
{
    // A missing key reads as the text "0", so a caller of getValue() cannot tell it from a stored
    // "0".
    EXPECT_EQ(AppDelegate::getValue("nothing-here"), QVariant(QStringLiteral("0")));
    EXPECT_EQ(AppDelegate::integerForKey("nothing-here"), 0);
    EXPECT_FALSE(AppDelegate::boolForKey("nothing-here"));

    // The order of arguments differs between the wrappers: setHeadMessage() takes the key first,
    // setInteger() and setBool() take the value first.
    AppDelegate::setHeadMessage("devicetoken", QStringLiteral("abc"));
    AppDelegate::setInteger(42, "count");
    AppDelegate::setBool(true, "flag");
    EXPECT_EQ(UserDefaults::standard().objectForKey("devicetoken").toString(), "abc");
    EXPECT_EQ(AppDelegate::getValue("devicetoken").toString(), "abc");
    EXPECT_EQ(AppDelegate::integerForKey("count"), 42);
    EXPECT_TRUE(AppDelegate::boolForKey("flag"));
}

// --- Launch ----------------------------------------------------------------------------------

TEST_F(AppTest, LaunchRegistersTheServicesAndStoresTheDeviceTokenWithoutLoggingIt)
{
    AppConfig& config = AppConfig::shared();
    // The overrides go in before launch(), because the launch is where the services are registered
    // with these values.
    config.setOverride("CRM_SPEECH_APP_ID", "12345678");
    config.setOverride("CRM_WECHAT_APP_ID", "wx0123456789abcdef");
    config.setOverride("CRM_WEIBO_APP_KEY", "1234567890");
    config.setOverride("CRM_MAP_SDK_KEY", "AbCdEfGhIjKlMnOpQrStUvWx");
    // Marks the current build as seen; otherwise the launch would show the guide in place of the
    // usual root screen.
    storeSeenBuild();
    launch();

    ASSERT_NE(SpeechUtility::getUtility(), nullptr);
    EXPECT_EQ(SpeechUtility::getUtility()->parameters(), "appid=12345678");
    EXPECT_TRUE(WeChatApi::record().isRegistered());
    EXPECT_EQ(WeChatApi::callbackScheme(), "wx0123456789abcdef");
    // The two callback schemes are formed differently: this one puts "wb" before the key, while
    // the WeChat scheme is the app id unchanged.
    EXPECT_EQ(WeiboApi::callbackScheme(), "wb1234567890");
    ASSERT_NE(delegate->mapManager(), nullptr);
    EXPECT_TRUE(delegate->mapManager()->isStarted());
    EXPECT_NE(delegate->locationService(), nullptr);
    EXPECT_DOUBLE_EQ(LocationService::distanceFilter(), 2.0);
    EXPECT_DOUBLE_EQ(LocationService::desiredAccuracy(), LocationService::kAccuracyBest);
    EXPECT_TRUE(delegate->isBackground);

    RemoteNotificationCenter& push = RemoteNotificationCenter::sharedCenter();
    EXPECT_EQ(push.requestedTypes(), 7);
    const QString token = QString::fromLatin1(RemoteNotificationCenter::deviceToken().toHex());
    // The token may arrive after launch() has returned, so the test waits for the stored value
    // before comparing it.
    ASSERT_TRUE(pumpUntil([] { return UserDefaults::standard().objectForKey("devicetoken").isValid(); }));
    EXPECT_EQ(AppDelegate::getValue("devicetoken").toString(), token);
    EXPECT_EQ(token, token.toLower());
    const QString log = DebugLog::capturedLines().join('\n');
    // This line must be found, or the checks for absent values below would also pass on an empty
    // log.
    EXPECT_TRUE(log.contains("tuisong token--"));
    EXPECT_FALSE(log.contains(token));
    EXPECT_FALSE(log.contains("AbCdEfGhIjKlMnOpQrStUvWx"));
    EXPECT_FALSE(log.contains("1234567890"));
    // The first permission check of a run raises no alert.
    EXPECT_EQ(driver.topAlert(), nullptr) << driver.alertTitle().toStdString() << " / "
                                          << driver.alertMessage().toStdString();
}

TEST_F(AppTest, RefusedMapStartOnlyLogsAndAFailedPushRegistrationStoresNothing)
{
    // Both refusals are set before the launch, which is when the map manager starts and the push
    // registration is made.
    MapManager::setRefusesStart(true);
    RemoteNotificationCenter::sharedCenter().setAnswer(RemoteNotificationCenter::Answer::Failed);
    storeSeenBuild();
    launch();
    // Gives a token time to arrive, so that its absence below means something.
    pump(50);
    EXPECT_TRUE(DebugLog::capturedLines().join('\n').contains("manager start failed!"));
    EXPECT_FALSE(UserDefaults::standard().objectForKey("devicetoken").isValid());
    EXPECT_EQ(AppDelegate::getValue("devicetoken").toString(), "0");
    EXPECT_NE(rootScreen<ZQLoginOrRegisterViewController>(), nullptr);
}

// --- The root screen -------------------------------------------------------------------------

TEST_F(AppTest, WithoutATokenTheEntryScreenIsTheRootWithSwipeBackOff)
{
    storeSeenBuild();
    // Created before the launch in order to catch the post made while the root is being chosen.
    NotificationSpy spy("loginOrLogout");
    launch();
    EXPECT_EQ(spy.count(), 1);
    auto* entry = rootScreen<ZQLoginOrRegisterViewController>();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->canNotSlideToPop());
    // Becoming active after the launch starts no session without a stored account.
    EXPECT_FALSE(delegate->isRun());
}

// One stored company list and the outcome expected from it. The list is JSON as the session
// manager keeps it, and `name` becomes the test's name.
struct RootRow {
    const char* name;
    const char* companyList;
    const char* rootClass;     // the screen at the root (inside its stack, when it has one)
    int joinStatu;             // for the waiting screen; -1 otherwise
    // Whether the launch alone must start the messenger session. Only the member with CRM access
    // expects this; the other rows store the same messenger account and must still not start it.
    bool imRuns;
};

class AppRootTest : public AppTest, public ::testing::WithParamInterface<RootRow> {};

TEST_P(AppRootTest, TheStoredMembershipChoosesTheRoot)
{
    const RootRow& row = GetParam();
    storeSeenBuild();
    logIn(row.companyList);
    SignalCount started(delegate.get(), &AppDelegate::imStarted);
    NotificationCenter::defaultCenter().removeObserver(delegate.get());
    // No activation yet: only the root switch may start the session.
    delegate->didFinishLaunchingWithOptions(UIApplication::sharedApplication(), {});
    UIViewController* shown = root();
    ASSERT_NE(shown, nullptr);
    // Some roots come inside a navigation stack and others stand alone, so one level is unwrapped
    // to compare the screen itself.
    if (auto* navigation = qobject_cast<ZQNavigationController*>(shown))
        shown = navigation->viewControllers().value(0);
    // An empty stack would give null here, and the next line reads through the pointer.
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown->metaObject()->className(), row.rootClass);
    // Rows with -1 skip this part; the cast to an unsigned type below would turn -1 into a huge
    // number.
    if (row.joinStatu >= 0) {
        auto* waiting = qobject_cast<ZQJoinCompanyViewController*>(shown);
        ASSERT_NE(waiting, nullptr);
        EXPECT_EQ(waiting->joinStatu(), quint64(row.joinStatu));
    }
    EXPECT_EQ(delegate->isRun(), row.imRuns);
    // Counts the starts as well as the end state, so a session started twice during the launch
    // would be noticed.
    EXPECT_EQ(started.count(), row.imRuns ? 1 : 0);
}

// With both lists empty the person is asked to pick a company. An entry in applyList alone leads
// to the waiting screen with status 0. An entry in inList leads to the main screen if its inTarn
// is "1", and to the waiting screen with status 2 if it is "0".
INSTANTIATE_TEST_SUITE_P(
    Statuses, AppRootTest,
    ::testing::Values(
        RootRow{"NoCompany", R"({"inList":[],"applyList":[]})", "ZQAddToCompanyViewController", -1, false},
        RootRow{"Pending", R"({"inList":[],"applyList":[{"qz_id":"7"}]})", "ZQJoinCompanyViewController", 0, false},
        RootRow{"Member", R"({"inList":[{"qz_id":"42","inTarn":"1"}],"applyList":[]})", "ZQMainViewController", -1,
                true},
        RootRow{"MemberWithoutCrm", R"({"inList":[{"qz_id":"42","inTarn":"0"}],"applyList":[]})",
                "ZQJoinCompanyViewController", 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, LoginOrLogoutSwitchesTheRootAndReleasesTheOldOne)
{
    storeSeenBuild();
    logIn(R"({"inList":[{"qz_id":"42","inTarn":"1"}],"applyList":[]})");
    launch();
    // A QPointer turns null when its object is destroyed, which is what the last check relies on.
    QPointer<UIViewController> main = root();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(delegate->isRun());

    // A second switch while still a member builds a new main screen and
    // restarts the session.
    SignalCount stopped(delegate.get(), &AppDelegate::imStopped);
    NotificationCenter::defaultCenter().post("loginOrLogout");
    EXPECT_NE(root(), main.data());
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_TRUE(delegate->isRun());
    // Follows the second main screen from here on, so the release checked at the end is the one
    // caused by the logout.
    main = root();

    TarnUserManager::shareUserManager().logoutAccount();
    EXPECT_NE(rootScreen<ZQLoginOrRegisterViewController>(), nullptr);
    EXPECT_FALSE(delegate->isRun());
    // Objects given to deleteLater() go only when this event is delivered. The test does not
    // return to the event loop, so it delivers the event itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.isNull());
}

TEST_F(AppTest, TheGuideShowsOncePerBuild)
{
    // storeSeenBuild() is left out here on purpose, because a build not yet seen is what brings up
    // the guide.
    AppConfig::shared().setOverride("CRM_BUILD_NUMBER", "100");
    launch();
    ASSERT_NE(root(), nullptr);
    EXPECT_STREQ(root()->metaObject()->className(), "ZQNewFeatureViewController");
    // The build is stored as soon as the guide shows, not when the person finishes it, so the
    // restart below goes past the guide.
    EXPECT_EQ(UserDefaults::standard().objectForKey("CFBundleVersion").toString(), "100");

    // The same build again: straight to the entry screen.
    restart();
    EXPECT_NE(rootScreen<ZQLoginOrRegisterViewController>(), nullptr);

    // A new build shows the guide once more.
    AppConfig::shared().setOverride("CRM_BUILD_NUMBER", "101");
    NotificationSpy spy("loginOrLogout");
    delegate->switchRootController();
    // While the guide is up the switch announces nothing; on a build already seen the launch posts
    // this notification once.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_STREQ(root()->metaObject()->className(), "ZQNewFeatureViewController");
    EXPECT_EQ(UserDefaults::standard().objectForKey("CFBundleVersion").toString(), "101");
}

// --- Life cycle ------------------------------------------------------------------------------

TEST_F(AppTest, ResigningAndTerminatingSendTheLogoutFrameAndStopTheSession)
{
    storeSeenBuild();
    SignalCount started(delegate.get(), &AppDelegate::imStarted);
    launch();
    // Without a stored messenger account becoming active starts nothing.
    EXPECT_FALSE(delegate->isRun());
    EXPECT_EQ(started.count(), 0);
    // Stored only after the launch, so the first activation found no account and the ones
    // simulated below find it.
    storeMessengerAccount();
    // Each round becomes active again first, since the event before it stopped the session. The
    // counters are made inside the loop and so start from zero each time.
    for (auto event : {UIApplication::LifeCycleEvent::WillResignActive, UIApplication::LifeCycleEvent::WillTerminate}) {
        SignalCount frames(delegate.get(), &AppDelegate::logoutFrameSent);
        SignalCount stopped(delegate.get(), &AppDelegate::imStopped);
        UIApplication::sharedApplication().simulate(UIApplication::LifeCycleEvent::DidBecomeActive);
        EXPECT_TRUE(delegate->isRun());
        UIApplication::sharedApplication().simulate(event);
        EXPECT_EQ(frames.count(), 1);
        // The logout frame must go out exactly once, whereas stopping may be signalled more than
        // once.
        EXPECT_GE(stopped.count(), 1);
        EXPECT_FALSE(delegate->isRun());
        if (event == UIApplication::LifeCycleEvent::WillResignActive) {
            EXPECT_TRUE(MapView::isPaused());
        }
    }
}

TEST_F(AppTest, BecomingActiveChecksTheVersionResetsTheBadgeAndResumesMaps)
{
    int queries = 0;
    delegate->setVersionQuery([&queries](QObject*, std::function<void(bool)>) { ++queries; });
    storeSeenBuild();
    storeMessengerAccount();
    launch();
    // The first query waits for the first frame (it sets up TLS), then goes once.
    EXPECT_EQ(queries, 0);
    ASSERT_TRUE(pumpUntil([&queries] { return queries == 1; }));
    // Runs the loop a little longer to show that the first frame causes one query and not several.
    pump(50);
    EXPECT_EQ(queries, 1);
    UIApplication& application = UIApplication::sharedApplication();
    // A badge other than zero is set first; otherwise the check for zero below would pass without
    // a reset.
    application.setApplicationIconBadgeNumber(5);
    application.simulate(UIApplication::LifeCycleEvent::WillResignActive);
    EXPECT_TRUE(MapView::isPaused());
    application.simulate(UIApplication::LifeCycleEvent::DidBecomeActive);
    // From the second activation on nothing waits for a frame: the count is 2 as soon as
    // simulate() returns.
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
    EXPECT_FALSE(MapView::isPaused());
    EXPECT_TRUE(delegate->isRun());
}

// The messenger's socket (it sets up TLS) opens right after the first frame:
// the session runs from the launch, its socket waits, and the work the
// window holds for its first frame finds it opened. A test's own work held
// after the launch runs after the delegate's.
TEST_F(AppTest, TheMessengerSocketOpensRightAfterTheFirstFrame)
{
    storeSeenBuild();
    storeMessengerAccount();
    launch();
    ASSERT_TRUE(delegate->isRun());
    QPointer<KPLWebSocketOperation> socket = delegate->websocket();
    ASSERT_TRUE(socket);
    // The session already counts as running and has its socket object, but the socket has not been
    // started.
    EXPECT_FALSE(socket->isExecuting());

    bool afterFrame = false;
    bool openedByThen = false;
    delegate->window()->afterFirstFrame([&] {
        afterFrame = true;
        // The QPointer is tested first, because the socket could have been destroyed before this
        // callback runs.
        openedByThen = socket && socket->isExecuting();
    });
    ASSERT_TRUE(pumpUntil([&afterFrame] { return afterFrame; }));
    EXPECT_TRUE(openedByThen);
    // It must be the very socket made at the launch, opened late and not replaced by a new one.
    EXPECT_EQ(delegate->websocket(), socket.data());
    // isExecuting() tells only that the operation has started; this shows that a client has
    // reached the back end.
    EXPECT_TRUE(backend.waitForSocketClient());
}

// A window that draws no frame (kept off screen) holds the socket back for
// a second at most.
TEST_F(AppTest, TheMessengerSocketOpensWithinASecondWithoutAFrame)
{
    // Created before the launch, so that the delay begun there runs on this clock and the test
    // decides when time passes.
    ManualTimerClock clock;
    storeSeenBuild();
    storeMessengerAccount();
    launch();
    QPointer<KPLWebSocketOperation> socket = delegate->websocket();
    ASSERT_TRUE(socket);
    // The socket must still wait at 0.9 seconds and open when the next 0.1 completes the full
    // second.
    clock.advance(0.9);
    EXPECT_FALSE(socket->isExecuting());
    clock.advance(0.1);
    EXPECT_TRUE(socket->isExecuting());
    EXPECT_TRUE(backend.waitForSocketClient());
}

struct BeforeTheFrameRow {
    const char* name;
    // Sessions started at the launch and by this row's steps.
    int sessions;
    // A plain function pointer, so the lambdas in the table may capture nothing and get the
    // delegate as their argument.
    void (*steps)(AppDelegate&);
};

// Google Test finds this function through the namespace of its argument and uses it to print the
// row; without it the row would be printed as raw bytes.
void PrintTo(const BeforeTheFrameRow& row, std::ostream* os) { *os << row.name; }

class SocketBeforeTheFrame : public AppTest, public ::testing::WithParamInterface<BeforeTheFrameRow> {};

// A session stopped or started again before the first frame: a stopped
// socket never opens, a replaced one never opens, only the newest does.
TEST_P(SocketBeforeTheFrame, OnlyTheSocketOfTheRunningSessionOpens)
{
    const BeforeTheFrameRow& row = GetParam();
    storeSeenBuild();
    storeMessengerAccount();
    launch();
    QPointer<KPLWebSocketOperation> first = delegate->websocket();
    ASSERT_TRUE(first);
    // Runs right after the launch with no pumping in between, so the step comes while the first
    // socket is still waiting.
    row.steps(*delegate);
    QPointer<KPLWebSocketOperation> last = delegate->websocket();

    bool afterFrame = false;
    // Starts as true, the opposite of what is expected, so that only the callback can make the
    // check below pass.
    bool firstOpened = true;
    bool lastOpened = false;
    delegate->window()->afterFirstFrame([&] {
        afterFrame = true;
        firstOpened = first && first->isExecuting();
        lastOpened = last && last->isExecuting();
    });
    ASSERT_TRUE(pumpUntil([&afterFrame] { return afterFrame; }));
    EXPECT_FALSE(firstOpened);
    EXPECT_EQ(lastOpened, delegate->isRun());
    // One session means that the row's step stopped it, so nothing runs; two mean that the step
    // started another, which still runs.
    EXPECT_EQ(delegate->isRun(), row.sessions > 1);
    if (delegate->isRun()) {
        EXPECT_TRUE(backend.waitForSocketClient());
    }
    // For "StartedAgain" two sockets were made but only one client may have connected, which shows
    // that the first did not reach the back end.
    EXPECT_EQ(backend.socketClientCount(), delegate->isRun() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, SocketBeforeTheFrame,
    ::testing::Values(BeforeTheFrameRow{"Stopped", 1, [](AppDelegate& d) { d.imStop(); }},
                      BeforeTheFrameRow{"StartedAgain", 2, [](AppDelegate& d) { d.imStart(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, EnteringTheForegroundRefreshesTheCompanyListOnlyWhenLoggedIn)
{
    // The reply has both lists but no entries, which is enough here: the test looks only at
    // whether the request is sent.
    backend.onPost("/rest/qz/getQzListByType", FakeBackend::accountReply(0, "", QJsonObject{{"inList", QJsonArray{}}, {"applyList", QJsonArray{}}}));
    storeSeenBuild();
    launch();
    UIApplication::sharedApplication().simulate(UIApplication::LifeCycleEvent::WillEnterForeground);
    pump(100);
    // Covers the launch as well as the return to the foreground: without a login neither sends a
    // request.
    EXPECT_TRUE(backend.requests().isEmpty());

    // Null stores the token but no company list, so the list must be asked for on the strength of
    // the token alone.
    logIn(nullptr);
    UIApplication::sharedApplication().simulate(UIApplication::LifeCycleEvent::WillEnterForeground);
    EXPECT_TRUE(backend.waitForRequest("/rest/qz/getQzListByType").has_value());
}

TEST_F(AppTest, AMemoryWarningClearsTheImageMemoryCache)
{
    storeSeenBuild();
    launch();
    ImageCache::sharedImageCache().storeImage(UIImage::imageNamed("face_smile"), "https://img.example/a.png");
    // Confirms that the image did get into the cache; otherwise the last line would pass with
    // nothing cleared.
    ASSERT_FALSE(ImageCache::sharedImageCache().imageFromMemoryCacheForKey("https://img.example/a.png").isNull());
    UIApplication::sharedApplication().simulate(UIApplication::LifeCycleEvent::DidReceiveMemoryWarning);
    EXPECT_TRUE(ImageCache::sharedImageCache().imageFromMemoryCacheForKey("https://img.example/a.png").isNull());
}

// --- Callback addresses ----------------------------------------------------------------------

TEST_F(AppTest, AWeChatAnswerOfTypeZeroPostsWxBound)
{
    // The app id is also the scheme of the callback address, so it must match the addresses opened
    // below.
    AppConfig::shared().setOverride("CRM_WECHAT_APP_ID", "wx0123456789abcdef");
    storeSeenBuild();
    launch();
    NotificationSpy spy("wxBound");
    WeChatResponse answer;
    answer.type = 0;
    answer.code = "auth-code";
    // The address alone does not carry the answer in this test: the response is placed here first
    // and handed over when the address is opened.
    WeChatApi::injectResponse(answer);
    EXPECT_TRUE(UIApplication::sharedApplication().handleOpenURL(QUrl("wx0123456789abcdef://oauth?code=auth-code")));
    ASSERT_EQ(spy.count(), 1);
    // The whole response travels in the notification under "resp", so an observer can read the
    // code from it.
    EXPECT_EQ(spy.last().userInfo.value("resp").value<WeChatResponse>().code, "auth-code");

    WeChatResponse other;
    other.type = 1;
    WeChatApi::injectResponse(other);
    UIApplication::sharedApplication().handleOpenURL(QUrl("wx0123456789abcdef://pay"));
    // The count stays at 1, as an answer of type 1 is not announced.
    EXPECT_EQ(spy.count(), 1);
    // An address of another scheme is still accepted.
    EXPECT_TRUE(UIApplication::sharedApplication().handleOpenURL(QUrl("other://x")));
}

TEST_F(AppTest, AShareAnswerGoesToItsShareManagerAndEndsTheShare)
{
    AppConfig::shared().setOverride("CRM_WECHAT_APP_ID", "wx0123456789abcdef");
    storeSeenBuild();
    launch();
    NotificationSpy spy("wxBound");
    // A share type other than zero marks a share as under way, which sends the next answer to the
    // share manager and not to the "wxBound" observers.
    delegate->setShareType(4);
    WeChatResponse answer;
    answer.errCode = -2;
    WeChatApi::injectResponse(answer);
    UIApplication::sharedApplication().handleOpenURL(QUrl("wx0123456789abcdef://platformId=wechat"));
    EXPECT_EQ(spy.count(), 0);
    // Back at zero, so that a later answer is not taken for one to this share.
    EXPECT_EQ(delegate->shareType(), 0);
    EXPECT_EQ(driver.toastText(), "分享取消");
}

// --- Version alerts --------------------------------------------------------------------------

QJsonObject versionJson(const QString& version)
{
    // The entries of "info" are read by position: version, title, message and update page. The
    // first three fill the alert and the fourth is the page it opens.
    return QJsonObject{{"result", QJsonArray{"E000"}},
                       {"info", QJsonArray{version, "发现新版本", "修复了一些问题", "https://update.example/app"}}};
}

FakeReply versionReply(const QJsonObject& json)
{
    // The layers are compact JSON, then Base64, then gzip, so the reader has to unpack gzip first
    // and decode the Base64 after it.
    const QByteArray base64 = FakeBackend::compactJson(json).toBase64();
    return FakeBackend::textReply(TestCompression::compress(base64, FakeBackend::Compression::Gzip),
                                  "application/octet-stream");
}

FakeReply versionReply(const QString& version)
{
    // Only the version varies; the title, message and page are the same for each reply, and the
    // tests compare with those texts.
    return versionReply(versionJson(version));
}

class AppVersionTest : public AppTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the lines below need the delegate it prepares.
        AppTest::SetUp();
        // The installed version that the replies are measured against: 2.2.0 counts as newer,
        // 2.1.0 as the same.
        AppConfig::shared().setOverride("CRM_SHORT_VERSION", "2.1.0");
        // Puts the real query in place, so an activation goes over HTTP to the fake back end.
        delegate->setVersionQuery(&ZQUtilities::needVersionUpdate);
        storeSeenBuild();
    }
};

TEST_F(AppVersionTest, ANewerVersionOnActivationOffersTheUpdatePage)
{
    // Set before the launch, because the first query goes out by itself after the first frame.
    backend.onPost(VersionQuery::kPath, versionReply("2.2.0"));
    launch();
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }, 10000));
    EXPECT_EQ(driver.alertTitle(), "发现新版本");
    EXPECT_EQ(driver.alertMessage(), "修复了一些问题");
    EXPECT_EQ(driver.alertButtons(), QStringList({"稍后更新", "马上更新"}));

    // Another activation while the alert is up shows no second one.
    UIApplication::sharedApplication().simulate(UIApplication::LifeCycleEvent::DidBecomeActive);
    // Waits for the second query to reach the back end and then lets its reply be handled;
    // counting the alerts earlier would prove nothing.
    ASSERT_TRUE(pumpUntil([&] { return backend.requests().size() >= 2; }, 10000));
    pump(100);
    EXPECT_EQ(UIPresenter::sharePresenter().shown(UIPresentable::Kind::Alert).size(), 1);

    ASSERT_TRUE(driver.answerAlert("马上更新"));
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), QList<QUrl>({QUrl("https://update.example/app")}));
}

TEST_F(AppVersionTest, UpdateNowWithoutAKnownPageAsksTheQueryAndOpensItsPage)
{
    // The fourth entry, the page, is missing. The alert can still be shown, but its button has
    // nothing to open yet.
    const QJsonObject withoutPage{{"result", QJsonArray{"E000"}},
                                  {"info", QJsonArray{"2.2.0", "发现新版本", "修复了一些问题"}}};
    // The first reply serves the query made by the activation, the second the one that the button
    // causes.
    backend.onSequence("POST", VersionQuery::kPath, {versionReply(withoutPage), versionReply("2.2.0")});
    // Counts by path, so that requests of other kinds do not disturb the number.
    const auto queries = [this] {
        const QList<RecordedRequest> all = backend.requests();
        return std::count_if(all.begin(), all.end(), [](const RecordedRequest& request) {
            return request.path == QString::fromLatin1(VersionQuery::kPath);
        });
    };
    launch();
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }, 10000));
    // Checked before the button is tapped, so that the second query can be put down to the tap.
    ASSERT_EQ(queries(), 1);
    ASSERT_TRUE(driver.answerAlert("马上更新"));
    ASSERT_TRUE(pumpUntil([] { return !UIApplication::sharedApplication().openedURLs().isEmpty(); }, 10000));
    EXPECT_EQ(queries(), 2);
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), QList<QUrl>({QUrl("https://update.example/app")}));
}

TEST_F(AppVersionTest, LaterOnlyClosesAndTheSameVersionShowsNothing)
{
    // The first activation hears of a newer version and the second of the installed one, so one
    // test covers both outcomes.
    backend.onSequence("POST", VersionQuery::kPath, {versionReply("2.2.0"), versionReply("2.1.0")});
    launch();
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }, 10000));
    ASSERT_TRUE(driver.answerAlert("稍后更新"));
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().isEmpty());

    UIApplication::sharedApplication().simulate(UIApplication::LifeCycleEvent::DidBecomeActive);
    ASSERT_TRUE(pumpUntil([&] { return backend.requests().size() >= 2; }, 10000));
    // Leaves time for the second reply to be handled; without it a missing alert could just mean
    // that the reply was still on its way.
    pump(100);
    EXPECT_EQ(driver.topAlert(), nullptr);
}

TEST_F(AppVersionTest, TheForcedUpdateAlertOpensTheKnownPageOrAsksFirst)
{
    launch();
    // Known page.
    delegate->setUpdateMessage({"2.2.0", "t", "m", "https://update.example/known"});
    // Built by hand with the application delegate as its own delegate. The tag is what lets the
    // delegate recognise the answer as one to the forced update.
    auto* forced = new UIAlertView("版本更新", "请升级", delegate.get(), "马上更新");
    forced->setTag(ZQHttpTool::kForcedUpdateAlertTag);
    forced->show();
    ASSERT_TRUE(driver.answerAlert("马上更新"));
    // Checked without waiting: a known page is opened while the answer is being handled.
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), QList<QUrl>({QUrl("https://update.example/known")}));

    // No page known: the query runs first, without blocking, then opens its page.
    UIApplication::sharedApplication().clearOpenedURLs();
    // An empty message means that no page is known, so the same button now has to ask the back end
    // first.
    delegate->setUpdateMessage({});
    backend.onPost(VersionQuery::kPath, versionReply("2.2.0"));
    forced = new UIAlertView("版本更新", "请升级", delegate.get(), "马上更新");
    forced->setTag(ZQHttpTool::kForcedUpdateAlertTag);
    forced->show();
    ASSERT_TRUE(driver.answerAlert("马上更新"));
    // This time the page comes with a reply, so the test waits for it. The list of opened
    // addresses was cleared above, or the first page would end the wait at once.
    ASSERT_TRUE(pumpUntil([] { return !UIApplication::sharedApplication().openedURLs().isEmpty(); }, 10000));
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), QList<QUrl>({QUrl("https://update.example/app")}));
}

} // namespace
