#pragma once

#include "device/RemoteNotificationCenter.h"
#include "im/client/IMSessionContext.h"
#include "sdk/WeChatApi.h"
#include "ui/UIAlertView.h"
#include "ui/UIApplicationDelegate.h"

#include <QAtomicInt>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

class KPLWebSocketOperation;
struct Notification;
namespace Events {
struct SocketMessageReceived;
struct SocketStatusChanged;
}
class LocationService;
class MapManager;
class ProfileModel;
class UIWindow;
class UserModel;

// The application's delegate, one per process: the launch sequence, the
// life cycle, the root screen chosen on "loginOrLogout", the version alerts,
// the callback addresses of the chat services and the push token.
class AppDelegate final : public QObject,
                          public UIApplicationDelegate,
                          public UIAlertViewDelegate,
                          public WeChatApiDelegate,
                          public RemoteNotificationDelegate,
                          public IMSessionContext {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // --- User-defaults wrappers (any thread; each write synchronises).
    // The stored value, or the text "0" when nothing is stored. The IM
    // session's "sesscode" and "im_socket_code" are read from the keychain.
    static QVariant getValue(const QString& key);
    static bool boolForKey(const QString& key);
    static qint64 integerForKey(const QString& key);
    static void setInteger(qint64 value, const QString& key);
    static void setBool(bool value, const QString& key);
    // Key first, then the value.
    static void setHeadMessage(const QString& key, const QVariant& value);

    // --- Process-wide values.
    // The IM session's status (0 at process start).
    static int imStatus();
    static void setImStatus(int status);
    // The client's current version tag; an "update" frame may replace it.
    static QString currentVersionTag();
    static void setCurrentVersionTag(const QString& tag);
    // The process-wide values as at process start (tests).
    static void resetForTesting();

    // --- Fields.
    UIWindow* window() const override;
    LocationService* locationService() const override;
    MapManager* mapManager() const;
    bool isRun() const { return isRun_; }
    bool isBackground = false;
    bool bActive = false;
    bool hasNewVersion = false;
    qint64 netWorkStatus = 0;
    QVariantMap jumpData;
    QString jump_qz_id;
    QAtomicInt needJump;
    // Which chat service a share in progress went to (1/2 QQ, 3 Weibo, 4/5
    // WeChat, 0 none); it routes the next callback address.
    qint64 shareType() const { return shareType_; }
    void setShareType(qint64 type) override { shareType_ = type; }
    QString appUrl;

    // The version service's "info" list of the last successful version
    // query: [version, alert title, alert text, update page address]. Empty
    // until a query has answered.
    QVariantList updateMessage() const;
    void setUpdateMessage(const QVariantList& message) override;

    // The messenger's account record. Read lazily: when the field is empty
    // the getter builds the record from the stored login result (with the
    // token from the keychain), keeps it and returns it — never null; with
    // nothing stored the record has no token and no user id. The account
    // store sets it after a login and empties it after a space change or a
    // logout so that the next read rebuilds it.
    std::shared_ptr<UserModel> userModel() override;
    void setUserModel(std::shared_ptr<UserModel> model) override;
    QString qzId() override;
    // The own profile record, built the same way from the stored profile.
    std::shared_ptr<ProfileModel> profileModel() override;
    void setProfileModel(std::shared_ptr<ProfileModel> model) override;

    // --- Application callbacks.
    bool willFinishLaunchingWithOptions(UIApplication& application, const QVariantMap& options);
    bool didFinishLaunchingWithOptions(UIApplication& application, const QVariantMap& options) override;
    void applicationWillResignActive(UIApplication& application) override;
    void applicationDidEnterBackground(UIApplication& application) override;
    void applicationWillEnterForeground(UIApplication& application) override;
    void applicationDidBecomeActive(UIApplication& application) override;
    void applicationWillTerminate(UIApplication& application) override;
    void applicationDidReceiveMemoryWarning(UIApplication& application) override;
    // Callback addresses of the chat apps, routed by shareType() (a WeChat
    // authorisation answer always reaches the binding); always true.
    bool openURL(UIApplication& application, const QUrl& url, const QString& sourceApplication,
                 const QVariant& annotation) override;
    bool handleOpenURL(UIApplication& application, const QUrl& url);

    // --- Push registration and notifications.
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken) override;
    void didFailToRegisterForRemoteNotificationsWithError(const Error& error) override;
    // Pushed frames are handled with the messenger's session; until then a
    // notification only marks the application as no longer in the background.
    void didReceiveRemoteNotification(const QVariantMap& userInfo) override;

    // --- WeChat's answers: an authorisation answer (type 0) posts "wxBound".
    void onReq(const WeChatRequest& request) override;
    void onResp(const WeChatResponse& response) override;

    void mapAndLocationServiceInit();

    // --- The root screen.
    // "loginOrLogout": the login entry without a token, otherwise the
    // screen for the membership status.
    void loginOrLogout();
    void showLoginViewWithStatus(unsigned status);
    // At launch: the guide pages once per build, else "loginOrLogout" at once.
    void switchRootController();

    // --- The messenger's session: one logged-in connection to the push
    // socket. A failed, closed or refused connection restarts it after a
    // delay (1 s doubling to 60 s, 1 s again once a login is accepted).
    // Without a stored messenger account and token nothing starts.
    void imStart() override;
    void imStop() override;
    void imInit();
    void stopNotice();
    void logoutMsg();
    void loginMsg();
    void reloginMsg();
    // "<key>-<space id>-<user id>" of the current account.
    QString updateKeyString(const QString& key);
    KPLWebSocketOperation* websocket() const override;
    // The delay of the next scheduled restart, and whether one is pending.
    double restartDelay() const { return restartDelay_; }
    bool restartPending() const;

    // --- Pushed frames (the socket's and the push notifications' "data").
    void processMessagePushed(const QString& text);
    void dealMsg(const QVariantMap& frame);
    void dealNotice(const QVariantMap& frame);
    void dealUnread(const QVariantMap& frame);
    void dealIsChanged(const QVariantMap& frame);
    void offlineWithDic(const QVariantMap& frame);
    void processPush();
    void swichSpace(const QString& spaceId);
    // The "offline" alert while it is shown: the session stays stopped
    // until it is answered.
    UIAlertView* offlineAlert() const { return offlineAlert_.data(); }

    // --- Version alerts.
    // Runs the version query without blocking and, when a newer version is
    // published, shows the activation alert (one at a time).
    void checkForVersionUpdate();
    // Taps of the alerts this delegate shows or handles: the activation
    // alert's "马上更新" and the forced-update alert (tag 10010) open the
    // update page.
    void alertView(UIAlertView* alertView, int buttonIndex) override;

    // The version query: asks the version service without blocking the main
    // thread, stores its "info" with setUpdateMessage() and then calls
    // `done` on the main thread with whether a newer version is published.
    // `context` ends the query's interest when destroyed.
    using VersionQuery = std::function<void(QObject* context, std::function<void(bool newer)> done)>;
    // ZQUtilities::needVersionUpdate unless replaced.
    void setVersionQuery(VersionQuery query);

    // The activation alert while it is shown.
    UIAlertView* activationAlert() const { return activationAlert_.data(); }

    // The description of a version announced over the socket: the version
    // shown is the tag's middle part when it has three parts, else the whole
    // tag; without an argument the current version tag.
    void tipNewVersion();
    void tipNewVersion(const QString& tag);
    // Asks the IM service ("version/get") for the description and shows it
    // in the alert "发现新版本， <version>" ("立即更新", "以后再说"); a failure
    // shows the tip "加载失败". Nothing while a version alert is shown.
    void tipNewVersionAlert(const QString& version);
    // The description alert while it is shown.
    UIAlertView* versionAlert() const { return versionAlert_.data(); }

    static constexpr const char* kDeviceTokenKey = "devicetoken";
    static constexpr const char* kBuildNumberKey = "CFBundleVersion";
    static constexpr const char* kPushAlertTitle = "提示";
    static constexpr const char* kPushAlertMessage =
        "推送功能未开启，请在“设置－通知” 中允许Corvane营销发送推送通知给您。";

Q_SIGNALS:
    // The messenger's session entry points were called (tests and the
    // messenger listen).
    void imStarted();
    void imStopped();
    void logoutFrameSent();

private:
    void registerForPushNotifications();
    void showRoot(UIViewController* root);
    // Opens the stored update page; without one asks the version query first.
    void openUpdatePage();
    // The address of the update page in updateMessage(); empty when none.
    QString updatePageAddress() const;
    // "立即更新" of the description alert: the update page, else the
    // description's link; only an http or https address is opened.
    void openDescribedVersionPage();
    bool versionAlertShown() const { return activationAlert_ || versionAlert_; }

    void serverStatusChange(const Events::SocketStatusChanged& changed);
    void messagePushed(const Events::SocketMessageReceived& received);
    void processMessagePushedInner(const QString& text);
    void loginReply(const QVariantMap& frame);
    // The user id and session codes the login frame would carry, one text;
    // empty while the session codes are not stored.
    static QString storedLoginCodes();
    void sessionCodesStored();
    void sendFrame(const QString& text);
    void sendPong();
    void sendCoffline();
    void scheduleRestart();
    void cancelRestart();

    std::unique_ptr<UIWindow> window_;
    QPointer<KPLWebSocketOperation> websocket_;
    QPointer<UIAlertView> offlineAlert_;
    quint64 restartTimer_ = 0;
    double restartDelay_ = 1;
    bool offlineHold_ = false;
    QString loginCodes_; // what the connection's last login frame carried

    std::unique_ptr<MapManager> mapManager_;
    std::unique_ptr<LocationService> locationService_;
    QVariantList updateMessage_;
    std::shared_ptr<UserModel> userModel_;
    std::shared_ptr<ProfileModel> profileModel_;
    VersionQuery versionQuery_;
    QPointer<UIAlertView> activationAlert_;
    QPointer<UIAlertView> versionAlert_;
    bool isRun_ = false;
    qint64 shareType_ = 0;
    bool loginObserved_ = false;
};
