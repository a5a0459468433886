/*
 * Starts the app, owns its window and location and map services, and answers the system's
 * callbacks. Launch subscribes to `SignedInOrOut` and then chooses the first screen: a new build
 * shows the feature screen, a known one posts that event, whose handler picks the root from the
 * sign-in state. Becoming active starts the messenger and the version query, and resigning stops
 * the messenger. Returning addresses are routed by the WeChat scheme first and by `shareType_`
 * after that. The alerts share one callback, which tells them apart by stored pointer or by tag.
 */
#include "composition/AppDelegate.h"

#include "composition/ZQMainViewController.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "im/client/AImService.h"
#include "im/client/LoginService.h"
#include "im/store/ProfileModel.h"
#include "im/store/UserModel.h"
#include "profile/ZQQQShareMgt.h"
#include "profile/ZQShareFacadeMgt.h"
#include "profile/ZQWeiboShareMgt.h"
#include "profile/ZQWeixinShareMgt.h"
#include "routes/Events.h"
#include "sdk/LocationService.h"
#include "sdk/MapManager.h"
#include "sdk/MapView.h"
#include "sdk/QQApi.h"
#include "sdk/SpeechUtility.h"
#include "sdk/WeiboApi.h"
#include "server/SessionEvents.h"
#include "server/TarnUserManager.h"
#include "server/ZQHttpTool.h"
#include "server/ZQUtilities.h"
#include "shell/ZQJoinCompanyViewController.h"
#include "shell/ZQLoginOrRegisterViewController.h"
#include "shell/ZQNavigationController.h"
#include "shell/ZQNewFeatureViewController.h"
#include "toolkit/sheets/UIViewTools.h"
#include "ui/ImageCache.h"
#include "ui/ImageDownloader.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIApplication.h"
#include "ui/UIScreen.h"
#include "ui/UIWindow.h"

#include <QAtomicInteger>
#include <QMutex>

namespace {

// `updateMessage_` is read by position: 1 is the alert's title, 2 its text and 3 the address of
// the update page.
constexpr int kUpdatePageIndex = 3;
// In the activation alert the cancel button "稍后更新" takes index 0, so "马上更新" is 1.
constexpr int kUpdateNowButtonIndex = 1;
// The description alert lists "立即更新" first.
constexpr int kUpdateNowButtonIndexOfDescription = 0;
// A bit mask, used by both ways of registering below.
constexpr int kPushTypes = RemoteNotificationCenter::Badge | RemoteNotificationCenter::Sound
                           | RemoteNotificationCenter::Alert;
constexpr double kDistanceFilterMetres = 2.0;

// A static inside a function is created on first use, so the value is ready even for a caller that
// runs during static initialisation.
QAtomicInteger<int>& imStatusValue()
{
    static QAtomicInteger<int> status(0);
    return status;
}

// `set` tells a tag that was never given from one given as empty. The mutex covers both fields, so
// a reader cannot see a new tag with the old flag.
struct VersionTag {
    QMutex mutex;
    QString tag;
    bool set = false;
};

VersionTag& versionTag()
{
    static VersionTag value;
    return value;
}

// The first check of push permission in a process only clears this flag.
bool& pushFirstCheck()
{
    // Belongs to the process, not to a delegate, so a second AppDelegate does not get another free
    // check. The reference lets callers change it.
    static bool first = true;
    return first;
}

// Only the start and end of a secret go to the log.
QString masked(const QString& secret)
{
    // Up to eight characters, the first four and the last four would together show the whole
    // secret, so nothing of it is kept. "abcdefghijkl" becomes "abcd****ijkl".
    if (secret.size() <= 8)
        return QStringLiteral("****");
    return secret.left(4) + QStringLiteral("****") + secret.right(4);
}

} // namespace

// The real query is the default; `setVersionQuery` can replace it, and an empty one switches the
// version check off.
AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent), versionQuery_(&ZQUtilities::needVersionUpdate)
{
}

AppDelegate::~AppDelegate()
{
    cancelRestart();
    // The screens go first: on their way out they hand back the location
    // service and the other services this object owns, which the members
    // would otherwise destroy before the window.
    window_.reset();
    NotificationCenter::defaultCenter().removeObserver(this);
    // These centres are shared by the process and outlive this object. The comparison leaves alone
    // a delegate that someone else has installed since.
    if (RemoteNotificationCenter::sharedCenter().delegate() == this)
        RemoteNotificationCenter::sharedCenter().setDelegate(nullptr);
    if (UIApplication::sharedApplication().delegate() == this)
        UIApplication::sharedApplication().setDelegate(nullptr);
}

// --- User defaults -------------------------------------------------------------------------

QVariant AppDelegate::getValue(const QString& key)
{
    return AImService::storedValue(key);
}

bool AppDelegate::boolForKey(const QString& key) { return UserDefaults::standard().boolForKey(key); }

qint64 AppDelegate::integerForKey(const QString& key) { return UserDefaults::standard().integerForKey(key); }

void AppDelegate::setInteger(qint64 value, const QString& key)
{
    // Written and synchronised in one step, as in the other setters here, so a value does not wait
    // for a later flush.
    UserDefaults::standard().setInteger(key, value);
    UserDefaults::standard().synchronize();
}

void AppDelegate::setBool(bool value, const QString& key)
{
    UserDefaults::standard().setBool(key, value);
    UserDefaults::standard().synchronize();
}

void AppDelegate::setHeadMessage(const QString& key, const QVariant& value)
{
    UserDefaults::standard().setObject(key, value);
    UserDefaults::standard().synchronize();
}

// --- Process-wide values ---------------------------------------------------------------------

int AppDelegate::imStatus() { return imStatusValue().loadAcquire(); }

// The release store pairs with the acquire load in `imStatus`, so the status can be set and read
// from different threads without a lock.
void AppDelegate::setImStatus(int status) { imStatusValue().storeRelease(status); }

QString AppDelegate::currentVersionTag()
{
    VersionTag& value = versionTag();
    QMutexLocker lock(&value.mutex);
    // The result is copied while the lock is still held. Before any call of the setter this gives
    // the configured tag; after setting an empty string it gives that empty string.
    return value.set ? value.tag : AppConfig::shared().versionTag();
}

void AppDelegate::setCurrentVersionTag(const QString& tag)
{
    VersionTag& value = versionTag();
    QMutexLocker lock(&value.mutex);
    value.tag = tag;
    value.set = true;
}

// Resets the process-wide values only; stored user defaults and the fields of a living delegate
// stay as they are.
void AppDelegate::resetForTesting()
{
    setImStatus(0);
    VersionTag& value = versionTag();
    {
        QMutexLocker lock(&value.mutex);
        value.tag.clear();
        // Cleared by hand because going through `setCurrentVersionTag` would leave the flag up and
        // hide the configured tag.
        value.set = false;
    }
    pushFirstCheck() = true;
}

// --- Fields ----------------------------------------------------------------------------------

UIWindow* AppDelegate::window() const { return window_.get(); }

// Null until `mapAndLocationServiceInit` has run. The object stays owned here, so callers must not
// delete it or keep the pointer beyond this delegate.
LocationService* AppDelegate::locationService() const { return locationService_.get(); }

MapManager* AppDelegate::mapManager() const { return mapManager_.get(); }

std::shared_ptr<UserModel> AppDelegate::userModel()
{
    // Loaded on first use and then kept. Setting a null model therefore does not leave the account
    // empty: the next read loads the stored one again.
    if (!userModel_)
        userModel_ = LoginService::storedUserModel();
    return userModel_;
}

void AppDelegate::setUserModel(std::shared_ptr<UserModel> model) { userModel_ = std::move(model); }

QString AppDelegate::qzId() { return userModel()->qz_id().toString(); }

std::shared_ptr<ProfileModel> AppDelegate::profileModel()
{
    // Cached like the user model, but built here from the stored profile's content; setting null
    // makes the next read build it anew.
    if (!profileModel_)
        profileModel_ = BaseModel::withContent<ProfileModel>(LoginService::getProfileInfo());
    return profileModel_;
}

void AppDelegate::setProfileModel(std::shared_ptr<ProfileModel> model) { profileModel_ = std::move(model); }

QVariantList AppDelegate::updateMessage() const { return updateMessage_; }

void AppDelegate::setUpdateMessage(const QVariantList& message) { updateMessage_ = message; }

void AppDelegate::setVersionQuery(VersionQuery query) { versionQuery_ = std::move(query); }

// --- Launch ----------------------------------------------------------------------------------

bool AppDelegate::willFinishLaunchingWithOptions(UIApplication&, const QVariantMap&) { return true; }

bool AppDelegate::didFinishLaunchingWithOptions(UIApplication& application, const QVariantMap& options)
{
    const AppConfig& config = AppConfig::shared();
    SpeechUtility::createUtility(QStringLiteral("appid=%1").arg(config.speechAppId()));
    WeChatApi::registerApp(config.wechatAppId());
    mapAndLocationServiceInit();
    WeiboApi::enableDebugMode(true);
    WeiboApi::registerApp(config.weiboAppKey());

    window_ = std::make_unique<UIWindow>(UIScreen::mainScreen().bounds());
    // Shown before it has a root screen; `switchRootController` supplies one at the end of launch.
    window_->makeKeyAndVisible();

    // The guard keeps a repeated launch call from subscribing twice, which would choose the root
    // twice for each event. The subscription has to come before `switchRootController`, which may
    // post this very event; without an observer the window would stay without a root.
    if (!loginObserved_) {
        loginObserved_ = true;
        Events::observe<Events::SignedInOrOut>(this, [this](const Events::SignedInOrOut&) { loginOrLogout(); });
    }

    registerForPushNotifications();

    const QVariant pushed = options.value(QString::fromLatin1(RemoteNotificationCenter::kLaunchOptionsRemoteNotificationKey));
    // Raised before the launch notification is passed on, so its handler already finds the flag
    // set.
    isBackground = true;
    if (pushed.isValid()) {
        ZQLog(QStringLiteral("%1,%2").arg(QString::fromLatin1(Q_FUNC_INFO), DebugLog::describe(pushed)));
        didReceiveRemoteNotification(pushed.toMap());
    }

    Q_UNUSED(application);
    switchRootController();
    return true;
}

void AppDelegate::mapAndLocationServiceInit()
{
    mapManager_ = std::make_unique<MapManager>();
    // A failed start is only logged: the manager object stays and launch goes on.
    if (!mapManager_->start(AppConfig::shared().mapSdkKey()))
        ZQLog(QStringLiteral("manager start failed!"));
    locationService_ = std::make_unique<LocationService>();
    LocationService::setDistanceFilter(kDistanceFilterMetres);
    LocationService::setDesiredAccuracy(LocationService::kAccuracyBest);
}

void AppDelegate::registerForPushNotifications()
{
    RemoteNotificationCenter& center = RemoteNotificationCenter::sharedCenter();
    // Installed before registering, so that the answer to the registration has a receiver.
    center.setDelegate(this);
    if (AppConfig::shared().systemVersion().toDouble() >= 8.0) {
        center.registerUserNotificationSettings(kPushTypes);
        center.registerForRemoteNotifications();
        if (!center.isRegisteredForRemoteNotifications()) {
            // The first check of a process only notes that it happened: a
            // registration still on its way must not raise the alert.
            if (pushFirstCheck())
                pushFirstCheck() = false;
            else
                UIViewTools::showAlart(QString::fromUtf8(kPushAlertTitle), QString::fromUtf8(kPushAlertMessage));
        }
    } else {
        // This way has no free first check: if no type is enabled, the alert comes up on the first
        // call too.
        center.registerForRemoteNotificationTypes(kPushTypes);
        if (center.enabledRemoteNotificationTypes() == RemoteNotificationCenter::None)
            UIViewTools::showAlart(QString::fromUtf8(kPushAlertTitle), QString::fromUtf8(kPushAlertMessage));
    }
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken)
{
    // Two hex digits per byte, so the bytes 0A FF become "0aff". The whole token is stored, while
    // the log gets the masked form.
    const QString token = QString::fromLatin1(deviceToken.toHex());
    ZQLog(QStringLiteral("tuisong token--%1").arg(masked(token)));
    setHeadMessage(QString::fromLatin1(kDeviceTokenKey), token);
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(const Error& error)
{
    // Nothing stored is touched, so a token saved by an earlier registration stays in the
    // defaults.
    ZQLog(QStringLiteral("Error: %1").arg(error.localizedDescription()));
}

// --- Life cycle ------------------------------------------------------------------------------

void AppDelegate::applicationWillResignActive(UIApplication&)
{
    MapView::willBackGround();
    // The messenger stops as soon as the app is no longer active, not only in the background;
    // `applicationDidBecomeActive` starts it again. Termination runs the same two calls in the
    // same order.
    logoutMsg();
    imStop();
}

void AppDelegate::applicationDidEnterBackground(UIApplication&) {}

void AppDelegate::applicationWillEnterForeground(UIApplication&)
{
    TarnUserManager& manager = TarnUserManager::shareUserManager();
    // Asked only with someone signed in. Neither the list nor an error is handled here, hence the
    // empty completions.
    if (manager.isLogin())
        manager.getCompanyListSucceed([](const QVariant&) {}, [](const std::optional<Error>&) {}, this);
}

void AppDelegate::applicationDidBecomeActive(UIApplication& application)
{
    // The query sets up TLS, a good share of a cold start: it goes out right
    // after the first frame, not before it.
    if (window_)
        window_->afterFirstFrame([self = QPointer<AppDelegate>(this)] {
            // The callback can come after this object has gone, so it holds it weakly.
            if (self)
                self->checkForVersionUpdate();
        });
    else
        checkForVersionUpdate();
    // The counterpart of `willBackGround` in `applicationWillResignActive`; the two have to stay
    // paired.
    MapView::didForeGround();
    application.setApplicationIconBadgeNumber(0);
    // The badge is cleared in any case, but the messenger starts only if the application really
    // reports itself active.
    if (application.applicationState() == UIApplication::State::Active)
        imStart();
}

void AppDelegate::applicationWillTerminate(UIApplication&)
{
    logoutMsg();
    imStop();
}

void AppDelegate::applicationDidReceiveMemoryWarning(UIApplication&)
{
    // Downloads are cancelled first, since one that finished after the clearing could fill the
    // cache again.
    ImageDownloader::sharedDownloader().cancelAll();
    ImageCache::sharedImageCache().clearMemory();
}

// --- Callback addresses ----------------------------------------------------------------------

bool AppDelegate::openURL(UIApplication& application, const QUrl& url, const QString&, const QVariant&)
{
    // The calling application and the annotation play no part; both entry points end in the same
    // routing.
    return handleOpenURL(application, url);
}

namespace {

// The WeChat app answers both a share and the binding's authorisation with
// the same callback scheme. An answer carrying an authorisation code is the
// binding's whatever share type is left from a share nobody answered; the
// rest goes to the WeChat share when one is under way, else to the binding.
class WeChatAnswerRouter final : public WeChatApiDelegate {
public:
    // Neither delegate is owned. `share` may be null, which means no WeChat share is under way;
    // `binding` is used without a check and must be given.
    WeChatAnswerRouter(WeChatApiDelegate* binding, WeChatApiDelegate* share) : binding_(binding), share_(share) {}
    void onReq(const WeChatRequest& request) override { binding_->onReq(request); }
    void onResp(const WeChatResponse& response) override
    {
        // With a share under way, an answer without a code goes to the share and one with a code
        // to the binding. With no share, both go to the binding.
        if (share_ && response.code.isEmpty())
            share_->onResp(response);
        else
            binding_->onResp(response);
    }

private:
    WeChatApiDelegate* binding_;
    WeChatApiDelegate* share_;
};

} // namespace

bool AppDelegate::handleOpenURL(UIApplication&, const QUrl& url)
{
    ZQShareFacadeMgt& facade = ZQShareFacadeMgt::shareInstance();
    const QString weChatScheme = WeChatApi::callbackScheme();
    // The scheme is checked before the share type, so a leftover type 1 cannot send a WeChat
    // answer to QQ. Schemes are compared without regard to case.
    if (!weChatScheme.isEmpty() && url.scheme().compare(weChatScheme, Qt::CaseInsensitive) == 0) {
        // The router lives on the stack, so it is valid only until `handleOpenURL` returns.
        WeChatAnswerRouter router(this, shareType_ == 4 || shareType_ == 5 ? facade.WeixinShareMgt() : nullptr);
        WeChatApi::handleOpenURL(url, &router);
        return true;
    }
    // Here only the share type can tell whose address it is: 1 and 2 go to QQ, 3 to Weibo, 4 and 5
    // to the WeChat share, and other values to this object as the binding's receiver.
    switch (shareType_) {
    case 1:
    case 2:
        QQApi::handleOpenURL(url, facade.QQShareMgt());
        break;
    case 3:
        WeiboApi::handleOpenURL(url, facade.WeiboShareMgt());
        break;
    case 4:
    case 5:
        WeChatApi::handleOpenURL(url, facade.WeixinShareMgt());
        break;
    default:
        WeChatApi::handleOpenURL(url, this);
        break;
    }
    // The address is reported as handled whichever branch took it and whatever came of it.
    return true;
}

void AppDelegate::onReq(const WeChatRequest&) {}

void AppDelegate::onResp(const WeChatResponse& response)
{
    if (response.type != 0)
        return;
    // Sent as an event, so this object needs no pointer to the screen that waits for the answer.
    Events::post(Events::WeChatAnswered{response});
}

// --- Root screen -----------------------------------------------------------------------------

void AppDelegate::showRoot(UIViewController* root)
{
    // A root can be asked for before launch has made the window, so it is created here in the same
    // way.
    if (!window_) {
        window_ = std::make_unique<UIWindow>(UIScreen::mainScreen().bounds());
        window_->makeKeyAndVisible();
    }
    window_->setRootViewController(root);
}

void AppDelegate::switchRootController()
{
    const QString build = AppConfig::shared().buildNumber();
    const QString key = QString::fromLatin1(kBuildNumberKey);
    const QVariant stored = UserDefaults::standard().objectForKey(key);
    // A missing value counts as a new build. With "41" stored and "42" running the feature screen
    // appears; the next start finds "42" and goes straight to the sign-in check.
    if (stored.isValid() && stored.toString() == build) {
        Events::post(Events::SignedInOrOut{});
        return;
    }
    showRoot(new ZQNewFeatureViewController);
    // Stored when the screen is shown, not when the user has finished with it, so quitting halfway
    // does not bring it back at the next start.
    UserDefaults::standard().setObject(key, build);
    UserDefaults::standard().synchronize();
}

void AppDelegate::loginOrLogout()
{
    TarnUserManager& manager = TarnUserManager::shareUserManager();
    if (!manager.isLogin()) {
        // The messenger is stopped before the entry screen is made, so it ends even if that screen
        // cannot be built.
        imStop();
        auto* entry = ResourceRegistry::shared().make<ZQLoginOrRegisterViewController>();
        if (!entry)
            return;
        // The entry screen is the bottom of its stack, with nothing to slide back to.
        entry->setCanNotSlideToPop(true);
        showRoot(new ZQNavigationController(entry));
        return;
    }
    showLoginViewWithStatus(manager.getLoginStatusShow());
}

void AppDelegate::showLoginViewWithStatus(unsigned status)
{
    // Statuses 1 and 3 share this screen and differ only in the value passed on: 1 gives 0 and 3
    // gives 2. A screen that cannot be made yields null.
    auto waiting = [](quint64 joinStatu) -> UIViewController* {
        auto* screen = ResourceRegistry::shared().make<ZQJoinCompanyViewController>();
        if (!screen)
            return nullptr;
        screen->setJoinStatu(joinStatu);
        return new ZQNavigationController(screen);
    };
    // Stays null when a screen cannot be made, and the check at the end then keeps the root that
    // is showing.
    UIViewController* root = nullptr;
    switch (status) {
    case 0:
        if (UIViewController* add =
                ResourceRegistry::shared().instantiateScreen(QStringLiteral("ZQAddToCompanyViewController")))
            root = new ZQNavigationController(add);
        break;
    case 1:
        root = waiting(0);
        break;
    case 3:
        root = waiting(2);
        break;
    case 2:
        // Only status 2 starts the messenger and loads the profile here; unlisted values get the
        // same main screen without either.
        imStart();
        // A sign-in that stayed in its space, or a restart, has not asked
        // for the own profile that the messenger tells own messages by.
        LoginService::loadOwnProfile();
        root = new ZQMainViewController;
        break;
    default:
        root = new ZQMainViewController;
        break;
    }
    if (root)
        showRoot(root);
}

// --- Version alerts --------------------------------------------------------------------------

void AppDelegate::checkForVersionUpdate()
{
    if (!versionQuery_)
        return;
    versionQuery_(this, [self = QPointer<AppDelegate>(this)](bool newer) {
        // The answer comes later, so everything is checked again: the delegate may have gone, and
        // a version alert may have come up meanwhile, on which no second one is stacked.
        if (!self || !newer || self->versionAlertShown())
            return;
        // Read when the answer arrives, not when the query is sent, so it includes what the query
        // has stored by then. `value()` gives an empty text for a missing entry where `at()` would
        // run past the end.
        const QVariantList message = self->updateMessage_;
        auto* alert = new UIAlertView(message.value(1).toString(), message.value(2).toString(), self.data(),
                                      QStringLiteral("稍后更新"), {QStringLiteral("马上更新")});
        // Remembered so that `alertView` can recognise this alert by its pointer.
        self->activationAlert_ = alert;
        alert->show();
    });
}

void AppDelegate::alertView(UIAlertView* alertView, int buttonIndex)
{
    // Signed in elsewhere: "确认" ends the session here too.
    if (alertView && alertView == offlineAlert_.data()) {
        // Released before the logout, so whatever the logout sets off no longer meets the hold.
        // The button index is not consulted.
        offlineHold_ = false;
        TarnUserManager::shareUserManager().logoutAccount();
        return;
    }
    if (alertView && alertView == versionAlert_.data()) {
        if (buttonIndex == kUpdateNowButtonIndexOfDescription)
            openDescribedVersionPage();
        return;
    }
    // Recognised by its tag, as no pointer to it is kept here. Any of its buttons leads to the
    // update page.
    if (alertView && alertView->tag() == ZQHttpTool::kForcedUpdateAlertTag) {
        openUpdatePage();
        return;
    }
    // Without a known page (a reply without its link) the query is asked
    // first, as for the forced update, so the button never does nothing.
    if (alertView && alertView == activationAlert_.data() && buttonIndex == kUpdateNowButtonIndex)
        openUpdatePage();
}

QString AppDelegate::updatePageAddress() const
{
    // A list of three entries ends at index 2 and so has no address, which gives an empty string.
    if (updateMessage_.size() <= kUpdatePageIndex)
        return {};
    const QVariant address = updateMessage_.at(kUpdatePageIndex);
    // The type is checked because `toString` would also turn a number into text that looks like an
    // address.
    return address.typeId() == QMetaType::QString ? address.toString() : QString();
}

void AppDelegate::openUpdatePage()
{
    const QString address = updatePageAddress();
    // A known address opens at once, without another query.
    if (!address.isEmpty()) {
        ZQUtilities::gotoUpdateAppPage(address);
        return;
    }
    if (!versionQuery_)
        return;
    versionQuery_(this, [self = QPointer<AppDelegate>(this)](bool newer) {
        if (!self || !newer)
            return;
        // Read again because the query may have filled in the message since. If there is still no
        // address it ends here, so one tap asks at most once.
        const QString fresh = self->updatePageAddress();
        if (!fresh.isEmpty())
            ZQUtilities::gotoUpdateAppPage(fresh);
    });
}
