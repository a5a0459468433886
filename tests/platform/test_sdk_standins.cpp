#include "CrmTest.h"
#include "device/CLLocationManager.h"
#include "device/RemoteNotificationCenter.h"
#include "foundation/DebugLog.h"
#include "sdk/LocationService.h"
#include "sdk/MapManager.h"
#include "sdk/PerformanceAgent.h"
#include "sdk/QQApi.h"
#include "sdk/SpeechUtility.h"
#include "sdk/WeChatApi.h"
#include "sdk/WeiboApi.h"

#include <QVariant>
#include <cmath>
#include <functional>

namespace {

// Used as the callback scheme without a prefix, so it has to be a valid URL scheme by itself: a
// letter first, then letters and digits.
const QString kWeChatId = QStringLiteral("wx0123456789abcdef");
// Digits alone cannot begin a URL scheme; the callback address puts "tencent" in front.
const QString kQQId = QStringLiteral("1100000001");
// Not the configured defaults: the log's redaction of configured secrets must
// not be what keeps these out of the log.
const QString kWeiboKey = QStringLiteral("9988776655");
const QString kMapKey = QStringLiteral("Zt5Kq8Wm3Ya7Pd2Rn6Hc9Bx4");

class SdkStandInTest : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        resetStandIns();
        // Lets the tests supply the positions themselves through deliverToAll.
        CLLocationManager::setScripted(true);
    }
    // Resets again, so that registrations, queued answers and switches do not reach whichever test
    // runs next.
    void TearDown() override
    {
        resetStandIns();
        CLLocationManager::setScripted(false);
        CrmTest::TearDown();
    }
    static void resetStandIns()
    {
        WeChatApi::resetForTesting();
        QQApi::resetForTesting();
        WeiboApi::resetForTesting();
        SpeechUtility::resetForTesting();
        PerformanceAgent::resetForTesting();
        MapManager::resetForTesting();
        LocationService::resetForTesting();
        RemoteNotificationCenter::sharedCenter().resetForTesting();
    }
    // Registers each chat service once. Debug mode is switched on for Weibo alone, so a test can
    // see that the services keep separate records.
    static void registerAll()
    {
        WeChatApi::registerApp(kWeChatId);
        QQApi::registerApp(kQQId);
        WeiboApi::enableDebugMode(true);
        WeiboApi::registerApp(kWeiboKey);
    }
};

// Records what each chat service's receiver was handed.
struct Receiver final : WeChatApiDelegate, QQApiDelegate, WeiboApiDelegate {
    // One list for all three services, so the order of calls across them can be compared, not just
    // the order within one.
    QStringList calls;
    WeChatResponse weChat;
    QQResponse qq;
    WeiboResponse weibo;

    void onReq(const WeChatRequest& request) override { calls << QStringLiteral("wechat req %1").arg(request.type); }
    void onResp(const WeChatResponse& response) override
    {
        weChat = response;
        calls << QStringLiteral("wechat resp %1").arg(response.errCode);
    }
    void onReq(const QQRequest& request) override { calls << QStringLiteral("qq req %1").arg(request.type); }
    void onResp(const QQResponse& response) override
    {
        qq = response;
        // QQ carries its result as text, so it is joined as it stands; the other two have numeric
        // codes.
        calls << QStringLiteral("qq resp ") + response.result;
    }
    void didReceiveWeiboRequest(const WeiboRequest&) override { calls << QStringLiteral("weibo req"); }
    void didReceiveWeiboResponse(const WeiboResponse& response) override
    {
        weibo = response;
        calls << QStringLiteral("weibo resp %1").arg(response.statusCode);
    }
};

// --- Registration --------------------------------------------------------------

TEST_F(SdkStandInTest, ChatServicesRecordTheirRegistration)
{
    // The state before registration is checked first; otherwise a leftover from an earlier test
    // could make the checks below pass.
    EXPECT_FALSE(WeChatApi::record().isRegistered());
    EXPECT_FALSE(WeiboApi::record().debugMode());
    registerAll();

    EXPECT_EQ(WeChatApi::record().registeredAppId(), kWeChatId);
    EXPECT_EQ(QQApi::record().registeredAppId(), kQQId);
    EXPECT_EQ(WeiboApi::record().registeredAppId(), kWeiboKey);
    EXPECT_TRUE(WeiboApi::record().debugMode());
    EXPECT_FALSE(WeChatApi::record().debugMode());
    EXPECT_EQ(WeChatApi::record().registrationCount(), 1);

    // WeChat uses the bare id, QQ puts "tencent" before it and Weibo "wb". The callback tests
    // build their addresses on these forms.
    EXPECT_EQ(WeChatApi::callbackScheme(), kWeChatId);
    EXPECT_EQ(QQApi::callbackScheme(), QStringLiteral("tencent") + kQQId);
    EXPECT_EQ(WeiboApi::callbackScheme(), QStringLiteral("wb") + kWeiboKey);

    // An empty id registers nothing that could accept an address.
    EXPECT_FALSE(QQApi::registerApp(QString()));
    // With an empty id the scheme would shrink to the bare prefix, which is the very address tried
    // here.
    EXPECT_FALSE(QQApi::handleOpenURL(QUrl(QStringLiteral("tencent://x")), nullptr));
}

TEST_F(SdkStandInTest, SpeechAgentAndMapManagerKeepWhatTheyWereGiven)
{
    EXPECT_EQ(SpeechUtility::getUtility(), nullptr);
    // The id is passed inside a parameter string; parameters() gives back the whole string and
    // appId() the value after "appid=".
    SpeechUtility* speech = SpeechUtility::createUtility(QStringLiteral("appid=%1").arg(QStringLiteral("57318264")));
    ASSERT_NE(speech, nullptr);
    EXPECT_EQ(SpeechUtility::getUtility(), speech);
    EXPECT_EQ(speech->parameters(), QStringLiteral("appid=57318264"));
    EXPECT_EQ(speech->appId(), QStringLiteral("57318264"));
    // The id is found among several comma-separated pairs, not just at the start, and the blank
    // after the comma does not get in the way.
    EXPECT_EQ(SpeechUtility::createUtility(QStringLiteral("engine=x, appid=1"))->appId(), QStringLiteral("1"));

    EXPECT_FALSE(PerformanceAgent::isStarted());
    PerformanceAgent::start(QStringLiteral("c4e8a1f6b3d9027e5a8c1f4b7d2e6093"));
    EXPECT_TRUE(PerformanceAgent::isStarted());
    EXPECT_EQ(PerformanceAgent::appId(), QStringLiteral("c4e8a1f6b3d9027e5a8c1f4b7d2e6093"));

    MapManager manager;
    EXPECT_TRUE(manager.start(kMapKey));
    EXPECT_TRUE(manager.isStarted());
    EXPECT_EQ(manager.key(), kMapKey);

    MapManager refused;
    // A static switch, so it applies to managers made before it as well as after; the one started
    // above is not started again.
    MapManager::setRefusesStart(true);
    EXPECT_FALSE(refused.start(kMapKey));
    EXPECT_FALSE(refused.isStarted());
    // The key is kept although the start was refused, so key() says nothing about success;
    // isStarted() does.
    EXPECT_EQ(refused.key(), kMapKey);
    MapManager::setRefusesStart(false);
    // The switch is off again by now, so the empty key itself is the reason for this refusal.
    EXPECT_FALSE(refused.start(QString()));
}

// --- Callback addresses ------------------------------------------------------------

// Each service accepts only its own callback scheme, and records every address
// it was handed with the receiver it was given.
TEST_F(SdkStandInTest, CallbackAddressIsHandledOnlyByItsOwnService)
{
    registerAll();
    Receiver receiver;
    const QUrl weChatUrl(kWeChatId + QStringLiteral("://oauth?code=abc&state=s"));
    const QUrl qqUrl(QStringLiteral("tencent") + kQQId + QStringLiteral("://response_from_qq?source=qq"));
    const QUrl weiboUrl(QStringLiteral("wb") + kWeiboKey + QStringLiteral("://response?id=1"));
    const QUrl strangerUrl(QStringLiteral("https://example.com/callback"));

    // Pairs a service with the one address it should accept. The loop below tries every service
    // with all four addresses, twelve calls in all, and expects three to be accepted.
    struct Case {
        const char* service;
        std::function<bool(const QUrl&)> handle;
        QUrl own;
    };
    const Case cases[] = {
        {"wechat", [&](const QUrl& url) { return WeChatApi::handleOpenURL(url, &receiver); }, weChatUrl},
        {"qq", [&](const QUrl& url) { return QQApi::handleOpenURL(url, &receiver); }, qqUrl},
        {"weibo", [&](const QUrl& url) { return WeiboApi::handleOpenURL(url, &receiver); }, weiboUrl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service);
        for (const QUrl& url : {weChatUrl, qqUrl, weiboUrl, strangerUrl})
            EXPECT_EQ(c.handle(url), url == c.own) << url.toString().toStdString();
    }
    EXPECT_TRUE(receiver.calls.isEmpty()) << "nothing was queued, so nothing is delivered";

    const auto handled = WeChatApi::record().handledURLs();
    // WeChat was handed four addresses in the order of the inner loop, its own first. Refused ones
    // are recorded as well, which is why entry 1, the QQ address, is there with accepted false.
    ASSERT_EQ(handled.size(), 4);
    EXPECT_EQ(handled.at(0).url, weChatUrl);
    EXPECT_TRUE(handled.at(0).accepted);
    // Receiver has three delegate bases at different addresses, so the cast picks the WeChat one,
    // the pointer that handleOpenURL was given.
    EXPECT_EQ(handled.at(0).receiver, static_cast<const WeChatApiDelegate*>(&receiver));
    EXPECT_FALSE(handled.at(1).accepted);

    // The scheme is compared without case, as addresses are.
    EXPECT_TRUE(WeChatApi::handleOpenURL(QUrl(kWeChatId.toUpper() + QStringLiteral("://pay")), nullptr));
}

TEST_F(SdkStandInTest, InjectedAnswersReachTheReceiverOfTheNextAcceptedAddress)
{
    registerAll();
    Receiver receiver;
    WeChatResponse auth;
    auth.type = 0;
    auth.errCode = 0;
    auth.code = QStringLiteral("auth-code-1");
    WeChatApi::injectResponse(auth);
    // Joins the same queue as the response above, behind it; the two come out in that order.
    WeChatApi::injectRequest(WeChatRequest{3, QStringLiteral("open-id")});
    QQApi::injectResponse(QQResponse{0, QStringLiteral("-4"), {}});
    WeiboApi::injectResponse(WeiboResponse{-1, {}});
    // Counts WeChat's own queue; the QQ and Weibo answers injected above are not in it.
    EXPECT_EQ(WeChatApi::record().pendingCount(), 2);

    // A refused address uses nothing up.
    EXPECT_FALSE(WeChatApi::handleOpenURL(QUrl(QStringLiteral("wb1://x")), &receiver));
    EXPECT_TRUE(receiver.calls.isEmpty());

    // One accepted address hands over one queued item. The first WeChat address brings the
    // response, the second the request, and the third finds the queue empty but is still accepted,
    // so five addresses make four calls.
    EXPECT_TRUE(WeChatApi::handleOpenURL(QUrl(kWeChatId + QStringLiteral("://oauth")), &receiver));
    EXPECT_TRUE(QQApi::handleOpenURL(QUrl(QQApi::callbackScheme() + QStringLiteral("://r")), &receiver));
    EXPECT_TRUE(WeiboApi::handleOpenURL(QUrl(WeiboApi::callbackScheme() + QStringLiteral("://r")), &receiver));
    EXPECT_TRUE(WeChatApi::handleOpenURL(QUrl(kWeChatId + QStringLiteral("://oauth")), &receiver));
    EXPECT_TRUE(WeChatApi::handleOpenURL(QUrl(kWeChatId + QStringLiteral("://oauth")), &receiver));

    EXPECT_EQ(receiver.calls, QStringList({QStringLiteral("wechat resp 0"), QStringLiteral("qq resp -4"),
                                           QStringLiteral("weibo resp -1"), QStringLiteral("wechat req 3")}));
    EXPECT_EQ(receiver.weChat.code, QStringLiteral("auth-code-1"));
    EXPECT_EQ(WeChatApi::record().pendingCount(), 0);

    // The response travels in a notification's user info.
    const QVariant carried = QVariant::fromValue(receiver.weChat);
    ASSERT_TRUE(carried.canConvert<WeChatResponse>());
    EXPECT_EQ(carried.value<WeChatResponse>().code, QStringLiteral("auth-code-1"));

    // Without a receiver the answer is read and gone.
    WeChatApi::injectResponse(auth);
    // A null receiver is allowed: the address is accepted and the queued response is used up, so
    // it does not turn up at a later receiver. The count of four calls below shows that the
    // earlier one got nothing.
    EXPECT_TRUE(WeChatApi::handleOpenURL(QUrl(kWeChatId + QStringLiteral("://oauth")), nullptr));
    EXPECT_EQ(WeChatApi::record().pendingCount(), 0);
    EXPECT_EQ(receiver.calls.size(), 4);
}

// --- Push -------------------------------------------------------------------------

struct PushReceiver final : RemoteNotificationDelegate {
    QList<QByteArray> tokens;
    QList<Error> errors;
    QList<QVariantMap> payloads;
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& token) override { tokens << token; }
    void didFailToRegisterForRemoteNotificationsWithError(const Error& error) override { errors << error; }
    void didReceiveRemoteNotification(const QVariantMap& userInfo) override { payloads << userInfo; }
};

TEST_F(SdkStandInTest, GrantedRegistrationHandsOverTheSameTokenEveryRun)
{
    RemoteNotificationCenter& center = RemoteNotificationCenter::sharedCenter();
    PushReceiver receiver;
    center.setDelegate(&receiver);
    const int types = RemoteNotificationCenter::Badge | RemoteNotificationCenter::Sound | RemoteNotificationCenter::Alert;
    // The three kinds are separate bits that add up to 7; other tests here pass the plain 7 for
    // the same set.
    EXPECT_EQ(types, 7);

    // The newer way takes two calls: the settings name the kinds, and the second call asks for the
    // token.
    center.registerUserNotificationSettings(types);
    center.registerForRemoteNotifications();
    // The registered state and the enabled kinds are there at once, while the token still has to
    // wait for the event loop.
    EXPECT_TRUE(center.isRegisteredForRemoteNotifications());
    EXPECT_EQ(center.enabledRemoteNotificationTypes(), 7);
    EXPECT_EQ(center.requestedTypes(), 7);
    EXPECT_TRUE(receiver.tokens.isEmpty()) << "the token comes after the call has returned";

    ASSERT_TRUE(pumpUntil([&] { return !receiver.tokens.isEmpty(); }));
    // Compared with a fixed text of 64 hex digits, 32 bytes. A comparison within one run could not
    // show that the token stays the same from run to run.
    EXPECT_EQ(receiver.tokens.first().toHex(),
              QByteArray("9a3ff71405a04d874af5c39a32c3ef818cebaf01aa2d6cc6d3fdef9168060ed9"));
    EXPECT_EQ(receiver.tokens.first(), RemoteNotificationCenter::deviceToken());
    EXPECT_TRUE(receiver.errors.isEmpty());

    // Earlier systems register in one call; the token is the same.
    center.registerForRemoteNotificationTypes(types);
    ASSERT_TRUE(pumpUntil([&] { return receiver.tokens.size() == 2; }));
    EXPECT_EQ(receiver.tokens.at(1), receiver.tokens.at(0));
    // Two registrations: the pair of calls above counts as one, and the single older call as the
    // other.
    EXPECT_EQ(center.registrationCount(), 2);
}

TEST_F(SdkStandInTest, RefusedOrFailedRegistrationHandsOverNoToken)
{
    RemoteNotificationCenter& center = RemoteNotificationCenter::sharedCenter();
    PushReceiver receiver;
    center.setDelegate(&receiver);

    // Refusal shows in the state straight after the call: not registered, and no kinds enabled. No
    // error is expected from it, as the total at the end confirms.
    center.setAnswer(RemoteNotificationCenter::Answer::Refused);
    center.registerForRemoteNotificationTypes(7);
    EXPECT_FALSE(center.isRegisteredForRemoteNotifications());
    EXPECT_EQ(center.enabledRemoteNotificationTypes(), RemoteNotificationCenter::None);

    center.setAnswer(RemoteNotificationCenter::Answer::Failed);
    center.registerUserNotificationSettings(7);
    center.registerForRemoteNotifications();
    // A failure, unlike a refusal, is reported to the delegate, and it comes later, so the test
    // has to pump for it.
    ASSERT_TRUE(pumpUntil([&] { return !receiver.errors.isEmpty(); }));
    EXPECT_FALSE(center.isRegisteredForRemoteNotifications());
    EXPECT_FALSE(receiver.errors.first().localizedDescription().isEmpty());
    // Gives a late token or a second error time to show up. The single error then belongs to the
    // Failed answer, none to the Refused one.
    pump(50);
    EXPECT_TRUE(receiver.tokens.isEmpty());
    EXPECT_EQ(receiver.errors.size(), 1);
}

TEST_F(SdkStandInTest, PushedPayloadsReachTheDelegateInOrder)
{
    RemoteNotificationCenter& center = RemoteNotificationCenter::sharedCenter();
    const QVariantMap first{{QStringLiteral("aps"), QVariantMap{{QStringLiteral("alert"), QStringLiteral("新消息")}}},
                            {QStringLiteral("qz_id"), QStringLiteral("12")}};
    const QVariantMap second{{QStringLiteral("aps"), QVariantMap{{QStringLiteral("badge"), 3}}}};

    center.deliverRemoteNotification(first);   // no delegate yet: recorded only
    PushReceiver receiver;
    center.setDelegate(&receiver);
    center.deliverRemoteNotification(second);
    center.deliverRemoteNotification(first);

    // The delegate sees what was delivered after it was set, second then first. The centre's own
    // list has all three, and the early payload is not replayed to the new delegate.
    EXPECT_EQ(receiver.payloads, QList<QVariantMap>({second, first}));
    EXPECT_EQ(center.deliveredNotifications(), QList<QVariantMap>({first, second, first}));
}

// --- Location service --------------------------------------------------------------

struct LocationReceiver final : LocationServiceDelegate {
    QList<CLLocation> fixes;
    QList<Error> errors;
    void didUpdateUserLocation(LocationService*, const CLLocation& location) override { fixes << location; }
    void didFailToLocateUserWithError(LocationService*, const Error& error) override { errors << error; }
};

// A point `metres` north of the start.
CLLocation northOf(const CLLocation& start, double metres)
{
    const double degrees = metres / (CLLocation::kEarthRadius * M_PI / 180.0);
    return CLLocation(start.latitude() + degrees, start.longitude());
}

TEST_F(SdkStandInTest, LocationServiceReportsOnlyMovesOfTheDistanceFilter)
{
    // Filter and accuracy are static settings, shared by all services, and are set here before a
    // service exists.
    LocationService::setDistanceFilter(2.0);
    LocationService::setDesiredAccuracy(LocationService::kAccuracyBest);
    EXPECT_DOUBLE_EQ(LocationService::distanceFilter(), 2.0);
    EXPECT_DOUBLE_EQ(LocationService::desiredAccuracy(), LocationService::kAccuracyBest);

    LocationService service;
    LocationReceiver receiver;
    service.setDelegate(&receiver);
    CLLocationManager plainManager;   // the same position source
    // Unfiltered, so it serves as the comparison: it shows that a fix was delivered even when the
    // service held it back.
    plainManager.startUpdatingLocation();
    service.startUserLocationService();
    EXPECT_TRUE(service.isRunning());

    const CLLocation start(31.2304, 121.4737);
    struct Step {
        double metresNorth;
        bool reported;
    };
    // Distances count from the last reported fix.
    const Step steps[] = {{0, true}, {1.0, false}, {1.9, false}, {2.5, true}, {4.0, false}, {4.6, true}};
    int expected = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.metresNorth);
        CLLocationManager::deliverToAll(northOf(start, step.metresNorth));
        expected += step.reported ? 1 : 0;
        // Checked after every step and fatal, so a wrong step is named by its trace and does not
        // upset the counts of the later ones.
        ASSERT_EQ(receiver.fixes.size(), expected);
    }
    EXPECT_NEAR(service.userLocation().distanceFromLocation(start), 4.6, 0.01);
    EXPECT_NEAR(plainManager.location().distanceFromLocation(start), 4.6, 0.01)
        << "the plain manager gets every fix";

    // Stopped: nothing arrives; started again: the first fix is reported even in place.
    service.stopUserLocationService();
    // 30 metres is far beyond the filter, so it is the stopped state that holds this fix back.
    CLLocationManager::deliverToAll(northOf(start, 30));
    service.deliverFailure(Error(QStringLiteral("location"), 1));
    EXPECT_EQ(receiver.fixes.size(), expected);
    EXPECT_TRUE(receiver.errors.isEmpty());
    service.startUserLocationService();
    // The same spot as the last reported fix, a distance of 0. It passes because a restart forgets
    // the old reference point.
    CLLocationManager::deliverToAll(northOf(start, 4.6));
    EXPECT_EQ(receiver.fixes.size(), expected + 1);

    service.deliverFailure(Error(QStringLiteral("location"), 1));
    // One error, not two: the failure delivered while the service was stopped was dropped, not
    // kept for later.
    ASSERT_EQ(receiver.errors.size(), 1);
    EXPECT_EQ(receiver.errors.first().code, 1);
}

TEST_F(SdkStandInTest, LocationServiceWithoutFilterReportsEveryFix)
{
    // No filter is set here. As the setting is static, the test depends on the reset in SetUp to
    // be free of another test's 2.0.
    LocationService service;
    LocationReceiver receiver;
    service.setDelegate(&receiver);
    service.startUserLocationService();
    const CLLocation start(39.9042, 116.4074);
    // The same point three times: with no filter, a move of 0 metres is reported as well.
    for (int i = 0; i < 3; ++i)
        CLLocationManager::deliverToAll(start);
    EXPECT_EQ(receiver.fixes.size(), 3);
}

// --- The log -----------------------------------------------------------------------

TEST_F(SdkStandInTest, NoKeyOrTokenReachesTheLog)
{
    PerformanceAgent::start(QStringLiteral("c4e8a1f6b3d9027e5a8c1f4b7d2e6093"));
    SpeechUtility::createUtility(QStringLiteral("appid=57318264"));
    registerAll();
    MapManager manager;
    manager.start(kMapKey);
    // The refused start is a path of its own and may log differently, so the key goes through it
    // as well.
    MapManager::setRefusesStart(true);
    MapManager().start(kMapKey);
    // Queued so that the address below leads to a real delivery; the address itself contains the
    // key in its scheme.
    WeiboApi::injectResponse(WeiboResponse{0, {}});
    Receiver receiver;
    WeiboApi::handleOpenURL(QUrl(WeiboApi::callbackScheme() + QStringLiteral("://response")), &receiver);

    RemoteNotificationCenter& center = RemoteNotificationCenter::sharedCenter();
    PushReceiver push;
    center.setDelegate(&push);
    center.registerForRemoteNotificationTypes(7);
    // The token is handed over after the call, so the lines are read only once it has arrived.
    ASSERT_TRUE(pumpUntil([&] { return !push.tokens.isEmpty(); }));

    const QStringList lines = DebugLog::capturedLines();
    // An empty log would pass the search below without proving anything.
    EXPECT_FALSE(lines.isEmpty()) << "the stand-ins say what they did";
    const QString token = QString::fromLatin1(RemoteNotificationCenter::deviceToken().toHex());
    for (const QString& line : lines) {
        // Looks for the token whole and also for its first eight hex digits, so a shortened form
        // is caught too. Ignoring case covers a key or token written in other letters.
        for (const QString& secret : {kMapKey, kWeiboKey, token, token.toUpper(), token.left(8)})
            EXPECT_FALSE(line.contains(secret, Qt::CaseInsensitive)) << line.toStdString();
    }
}

} // namespace

namespace {

// The share sends: recorded whether the app is there or not, QQ answering
// the code a test set, Weibo refusing when told; no id or key is logged.
TEST_F(SdkStandInTest, ChatServicesRecordTheirShareSends)
{
    // Drops the lines captured so far, so the search at the end covers this test's own sends.
    DebugLog::clearCaptured();
    // Constructing the object is enough to register the id; registerApp is not called for QQ here.
    const QQOAuth auth(kQQId, nullptr);
    EXPECT_EQ(QQApi::record().registeredAppId(), kQQId);
    EXPECT_FALSE(QQApi::isQQInstalled());
    // Sent while QQ counts as not installed, and still answered with 0 and recorded.
    EXPECT_EQ(QQApi::sendToQQ({QStringLiteral("https://a.example/r"), QStringLiteral("t"), QStringLiteral("d"), QString()}), 0);
    QQApi::setQQInstalled(true);
    // From here the send calls answer 4. The message is recorded all the same, so the list holds
    // what was tried, not what succeeded.
    QQApi::setSendCode(4);
    EXPECT_EQ(QQApi::sendToQZone({}), 4);
    ASSERT_EQ(QQApi::sentMessages().size(), 2);
    EXPECT_EQ(QQApi::sentMessages().at(0).target, QQTarget::QQ);
    EXPECT_EQ(QQApi::sentMessages().at(0).message.url, QStringLiteral("https://a.example/r"));
    EXPECT_EQ(QQApi::sentMessages().at(1).target, QQTarget::QZone);

    WeiboApi::registerApp(kWeiboKey);
    // Three requests for three states: not installed gives false, installed gives true, and
    // refusing gives false although the app is there. All three are in the record.
    EXPECT_FALSE(WeiboApi::sendRequest({}));
    WeiboApi::setWeiboAppInstalled(true);
    EXPECT_TRUE(WeiboApi::sendRequest({}));
    WeiboApi::setRefusesRequests(true);
    EXPECT_FALSE(WeiboApi::sendRequest({}));
    EXPECT_EQ(WeiboApi::sentRequests().size(), 3);

    // Both ids passed through registration and sends above, so either could have slipped into a
    // line.
    for (const QString& line : DebugLog::capturedLines()) {
        EXPECT_FALSE(line.contains(kQQId)) << line.toStdString();
        EXPECT_FALSE(line.contains(kWeiboKey)) << line.toStdString();
    }
}

} // namespace
