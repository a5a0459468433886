#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

class UIApplicationDelegate;
class UIViewController;
class UIWindow;

// The running application: its windows, the status bar, the icon badge, the
// life cycle and the opening of addresses outside the client.
//
// Life cycle: "becoming active" and "resigning active" follow the window being
// restored or minimised and the application starting or quitting, never a
// mere change of keyboard focus. Each step calls the delegate and then posts
// the matching notification (names below) with the application as object.
class UIApplication final : public QObject {
    Q_OBJECT
public:
    enum class State { Active, Inactive, Background };
    enum class StatusBarStyle { Default, LightContent };
    // What the caller opens. Only web addresses from servers, QR codes or
    // messages may open outside; dialling and texting only numbers the client
    // built itself; the settings address only the settings.
    enum class URLKind { Web, Phone, Message, Settings };
    // The steps of the life cycle (the test entry fires each).
    enum class LifeCycleEvent {
        DidFinishLaunching, WillResignActive, DidEnterBackground, WillEnterForeground,
        DidBecomeActive, WillTerminate, DidReceiveMemoryWarning
    };

    static UIApplication& sharedApplication();

    static constexpr const char* kDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
    static constexpr const char* kWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
    static constexpr const char* kDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
    static constexpr const char* kWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
    static constexpr const char* kDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
    static constexpr const char* kWillTerminateNotification = "UIApplicationWillTerminateNotification";
    static constexpr const char* kDidReceiveMemoryWarningNotification = "UIApplicationDidReceiveMemoryWarningNotification";
    // The address that opens the client's own settings.
    static constexpr const char* kOpenSettingsURLString = "app-settings:";

    UIApplicationDelegate* delegate() const;
    void setDelegate(UIApplicationDelegate* delegate);

    // --- Windows.
    UIWindow* keyWindow() const;
    QList<UIWindow*> windows() const;        // back to front by level: last() is the front one
    // The windows the client's own views go on (overlays, tips, toasts,
    // sheets), back to front: every window but the alert presenter's, which
    // shows only while an alert or sheet is up. A view put there would be
    // hidden with it, or would keep it up, covering the screens, once the
    // alerts are gone.
    QList<UIWindow*> contentWindows() const;
    // The front one of them (what the screens call the application's last
    // window); null when there is none.
    UIWindow* lastContentWindow() const;
    UIViewController* rootViewController() const;   // the key window's

    // --- Status.
    int applicationIconBadgeNumber() const;
    void setApplicationIconBadgeNumber(int number);
    State applicationState() const;
    QRectF statusBarFrame() const;           // empty while the status bar is hidden
    bool isStatusBarHidden() const;
    void setStatusBarHidden(bool hidden, bool animated = false);
    StatusBarStyle statusBarStyle() const;
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    bool isNetworkActivityIndicatorVisible() const;
    void setNetworkActivityIndicatorVisible(bool visible);
    bool isIdleTimerDisabled() const;
    void setIdleTimerDisabled(bool disabled);

    // --- Addresses. `kind` says what the caller means to open; an address
    // whose scheme does not fit it is refused (false) and logged.
    bool canOpenURL(const QUrl& url, URLKind kind = URLKind::Web) const;
    bool openURL(const QUrl& url, URLKind kind = URLKind::Web);
    // Tests: opened addresses are recorded instead of launched.
    void setRecordsOpenedURLs(bool records);
    bool recordsOpenedURLs() const;
    QList<QUrl> openedURLs() const;
    void clearOpenedURLs();

    // --- Life cycle.
    // Starts the application: did-finish-launching (with `options`), then
    // did-become-active. Called once by the process entry after the delegate is set.
    bool launch(const QVariantMap& options = {});
    // Fires one life-cycle step as the platform would (tests), updating the state.
    void simulate(LifeCycleEvent event);
    // Hands an address from another application to the delegate.
    bool handleOpenURL(const QUrl& url, const QString& sourceApplication = {},
                       const QVariant& annotation = {});
    // Brings the application back to the state of a fresh start (tests).
    void resetForTesting();

    // Ends editing in the key window (the keyboard goes away).
    void endEditing();

Q_SIGNALS:
    void statusBarChanged();

private:
    UIApplication();
    void fire(LifeCycleEvent event);
    void onDisplayStateChanged(Qt::WindowStates states);
    void onAboutToQuit();

    UIApplicationDelegate* delegate_ = nullptr;
    int badge_ = 0;
    State state_ = State::Inactive;
    bool statusBarHidden_ = false;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool networkActivity_ = false;
    bool idleTimerDisabled_ = false;
    bool recordsURLs_ = false;
    bool launched_ = false;
    bool terminated_ = false;
    QList<QUrl> openedURLs_;
};
