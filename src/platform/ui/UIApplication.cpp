/*
 * Holds the application-wide state and turns desktop window changes into the phone's life-cycle
 * events. launch connects to the display and announces the start; from then on minimising,
 * restoring and quitting all pass through fire, which updates the state, calls the delegate and
 * posts a notification. launched_ and terminated_ bound the period in which display and quit
 * signals count. Addresses take a separate path, where openURL checks the address against the kind
 * the caller expects before it is recorded or given to the desktop.
 */
#include "ui/UIApplication.h"

#include "foundation/DebugLog.h"
#include "foundation/NotificationCenter.h"
#include "ui/ScreenDisplay.h"
#include "ui/Style.h"
#include "ui/UIApplicationDelegate.h"
#include "ui/UIPresenter.h"
#include "ui/UIScreen.h"
#include "ui/UIViewController.h"
#include "ui/UIWindow.h"

#include <QCoreApplication>
#include <QDesktopServices>

namespace {

// What an address is shown as in the log: without its query, which may carry secrets.
QString loggable(const QUrl& url)
{
    // The fragment and the user info, which can hold a name and password, are dropped as well.
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

// Visits a controller first, then its children, then whatever it presents, each with its own
// subtree. A null controller ends the recursion, so callers may pass a window's root unchecked.
void forEachController(UIViewController* controller, const std::function<void(UIViewController*)>& fn)
{
    if (!controller)
        return;
    fn(controller);
    for (UIViewController* child : controller->childViewControllers())
        forEachController(child, fn);
    forEachController(controller->presentedViewController(), fn);
}

} // namespace

UIApplication& UIApplication::sharedApplication()
{
    // Created on first use and not destroyed at exit, so no static destructor runs on it after Qt
    // has shut down.
    static UIApplication* application = new UIApplication;
    return *application;
}

// The quit signal is connected only if the QCoreApplication already exists, so the first call to
// sharedApplication should come after it is constructed.
UIApplication::UIApplication()
{
    if (QCoreApplication::instance())
        connect(qApp, &QCoreApplication::aboutToQuit, this, &UIApplication::onAboutToQuit);
}

UIApplicationDelegate* UIApplication::delegate() const { return delegate_; }
// Set the delegate before launch, or it misses didFinishLaunchingWithOptions.
void UIApplication::setDelegate(UIApplicationDelegate* delegate) { delegate_ = delegate; }

UIWindow* UIApplication::keyWindow() const { return UIScreen::mainScreen().display().keyWindow(); }
QList<UIWindow*> UIApplication::windows() const { return UIScreen::mainScreen().display().windows(); }

QList<UIWindow*> UIApplication::contentWindows() const
{
    QList<UIWindow*> list = windows();
    const UIPresenter& presenter = UIPresenter::sharePresenter();
    // Works on the returned copy, so the display's own window list is untouched.
    list.removeIf([&presenter](UIWindow* window) { return presenter.isAlertWindow(window); });
    return list;
}

UIWindow* UIApplication::lastContentWindow() const
{
    const QList<UIWindow*> list = contentWindows();
    return list.isEmpty() ? nullptr : list.last();
}

UIViewController* UIApplication::rootViewController() const
{
    UIWindow* window = keyWindow();
    return window ? window->rootViewController() : nullptr;
}

int UIApplication::applicationIconBadgeNumber() const { return badge_; }
// Negative counts are stored as 0.
void UIApplication::setApplicationIconBadgeNumber(int number) { badge_ = qMax(0, number); }
UIApplication::State UIApplication::applicationState() const { return state_; }

QRectF UIApplication::statusBarFrame() const
{
    // A hidden bar gives an empty rectangle, so code that subtracts its height needs no special
    // case.
    return statusBarHidden_ ? QRectF() : QRectF(0, 0, Style::kScreenWidth, Style::kStatusBarHeight);
}

bool UIApplication::isStatusBarHidden() const { return statusBarHidden_; }

void UIApplication::setStatusBarHidden(bool hidden, bool)
{
    // The second argument is ignored, so the change is immediate. The signal is sent even when the
    // value stays the same.
    statusBarHidden_ = hidden;
    Q_EMIT statusBarChanged();
}

UIApplication::StatusBarStyle UIApplication::statusBarStyle() const { return statusBarStyle_; }

void UIApplication::setStatusBarStyle(StatusBarStyle style, bool)
{
    statusBarStyle_ = style;
    Q_EMIT statusBarChanged();
}

bool UIApplication::isNetworkActivityIndicatorVisible() const { return networkActivity_; }

void UIApplication::setNetworkActivityIndicatorVisible(bool visible)
{
    networkActivity_ = visible;
    Q_EMIT statusBarChanged();
}

bool UIApplication::isIdleTimerDisabled() const { return idleTimerDisabled_; }
void UIApplication::setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }

// --- Addresses ---------------------------------------------------------------

bool UIApplication::canOpenURL(const QUrl& url, URLKind kind) const
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    switch (kind) {
    case URLKind::Web:
        // A host is required, so a bare scheme or a path without a server is refused.
        return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
    case URLKind::Phone:
        // The number is the path ("tel:10086") or, written with two slashes, the host.
        return (scheme == QLatin1String("tel") || scheme == QLatin1String("telprompt")) &&
               (!url.path().isEmpty() || !url.host().isEmpty());
    case URLKind::Message:
        return scheme == QLatin1String("sms") && !url.path().isEmpty();
    case URLKind::Settings:
        // Matches the whole string, so an address that merely shares the settings scheme is
        // refused.
        return url.toString() == QLatin1String(kOpenSettingsURLString);
    }
    return false;
}

bool UIApplication::openURL(const QUrl& url, URLKind kind)
{
    // The check comes before recording, so openedURLs holds only addresses that passed for their
    // kind.
    if (!canOpenURL(url, kind)) {
        ZQLog(QStringLiteral("refused to open %1").arg(loggable(url)));
        return false;
    }
    // While recording, nothing reaches the desktop and the call reports success. This precedes the
    // settings case, so a settings address is recorded too, although it would otherwise return
    // false.
    if (recordsURLs_) {
        openedURLs_.append(url);
        return true;
    }
    if (kind == URLKind::Settings) {
        // The desktop has no settings page of the client to switch to.
        ZQLog(QStringLiteral("no settings application to open"));
        return false;
    }
    return QDesktopServices::openUrl(url);
}

void UIApplication::setRecordsOpenedURLs(bool records) { recordsURLs_ = records; }
bool UIApplication::recordsOpenedURLs() const { return recordsURLs_; }
QList<QUrl> UIApplication::openedURLs() const { return openedURLs_; }
void UIApplication::clearOpenedURLs() { openedURLs_.clear(); }

// --- Life cycle ----------------------------------------------------------------

bool UIApplication::launch(const QVariantMap& options)
{
    // A repeated launch reports success without calling the delegate or posting again.
    if (launched_)
        return true;
    // Set before the delegate runs, so a nested call to launch from its handler returns at the
    // check above.
    launched_ = true;
    terminated_ = false;
    ScreenDisplay& display = UIScreen::mainScreen().display();
    // launch can run again after simulate or resetForTesting. Without UniqueConnection each run
    // would add a connection, and one window change would be handled several times.
    connect(&display, &ScreenDisplay::windowStateChangedTo, this, &UIApplication::onDisplayStateChanged,
            Qt::UniqueConnection);
    state_ = State::Inactive;
    bool result = true;
    if (delegate_)
        result = delegate_->didFinishLaunchingWithOptions(*this, options);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kDidFinishLaunchingNotification),
                                             QVariant::fromValue<QObject*>(this), options);
    // Activation follows the launch notification, so observers see the launch first. A window that
    // starts minimised stays Inactive. The delegate's result is returned but does not stop either
    // step.
    if (!(display.windowState() & Qt::WindowMinimized))
        fire(LifeCycleEvent::DidBecomeActive);
    return result;
}

void UIApplication::simulate(LifeCycleEvent event)
{
    if (event == LifeCycleEvent::DidFinishLaunching) {
        // fire ignores this event, so it is routed through launch, which would return early if the
        // flag were still set.
        launched_ = false;
        launch();
        return;
    }
    fire(event);
}

// For events that change the state, the new value is stored before the delegate is called and the
// notification posted, so both see it. The delegate always hears before the notification's
// observers.
void UIApplication::fire(LifeCycleEvent event)
{
    const char* name = nullptr;
    switch (event) {
    case LifeCycleEvent::DidFinishLaunching:
        // Returns instead of breaking, since name is still null and there is nothing to post.
        return;
    case LifeCycleEvent::WillResignActive:
        state_ = State::Inactive;
        if (delegate_)
            delegate_->applicationWillResignActive(*this);
        name = kWillResignActiveNotification;
        break;
    case LifeCycleEvent::DidEnterBackground:
        state_ = State::Background;
        if (delegate_)
            delegate_->applicationDidEnterBackground(*this);
        name = kDidEnterBackgroundNotification;
        break;
    case LifeCycleEvent::WillEnterForeground:
        state_ = State::Inactive;
        if (delegate_)
            delegate_->applicationWillEnterForeground(*this);
        name = kWillEnterForegroundNotification;
        break;
    case LifeCycleEvent::DidBecomeActive:
        state_ = State::Active;
        if (delegate_)
            delegate_->applicationDidBecomeActive(*this);
        name = kDidBecomeActiveNotification;
        break;
    case LifeCycleEvent::WillTerminate:
        // From here on onDisplayStateChanged and onAboutToQuit do nothing, so termination is not
        // announced a second time on quitting.
        terminated_ = true;
        if (delegate_)
            delegate_->applicationWillTerminate(*this);
        name = kWillTerminateNotification;
        break;
    case LifeCycleEvent::DidReceiveMemoryWarning:
        if (delegate_)
            delegate_->applicationDidReceiveMemoryWarning(*this);
        // Covers every window, alert windows included, and reaches child and presented controllers
        // as well as the roots. The notification goes out after they have all been called.
        for (UIWindow* window : windows())
            forEachController(window->rootViewController(),
                              [](UIViewController* c) { c->didReceiveMemoryWarning(); });
        name = kDidReceiveMemoryWarningNotification;
        break;
    }
    NotificationCenter::defaultCenter().post(QString::fromLatin1(name), QVariant::fromValue<QObject*>(this));
}

void UIApplication::onDisplayStateChanged(Qt::WindowStates states)
{
    if (!launched_ || terminated_)
        return;
    // An active application resigns first and then enters the background; an inactive one only
    // enters the background. Further changes while minimised are ignored because the state is
    // already Background.
    if ((states & Qt::WindowMinimized) && state_ != State::Background) {
        if (state_ == State::Active)
            fire(LifeCycleEvent::WillResignActive);
        fire(LifeCycleEvent::DidEnterBackground);
    } else if (!(states & Qt::WindowMinimized) && state_ == State::Background) {
        // Restoring passes through Inactive before Active, the reverse of minimising. Window
        // changes that do not involve minimising match neither branch.
        fire(LifeCycleEvent::WillEnterForeground);
        fire(LifeCycleEvent::DidBecomeActive);
    }
}

void UIApplication::onAboutToQuit()
{
    if (!launched_ || terminated_)
        return;
    // Supplies the steps still missing before termination: from Active all three events are fired,
    // from Inactive two, and from Background only WillTerminate. The state is read again after
    // each step because fire changes it.
    if (state_ == State::Active)
        fire(LifeCycleEvent::WillResignActive);
    if (state_ != State::Background)
        fire(LifeCycleEvent::DidEnterBackground);
    fire(LifeCycleEvent::WillTerminate);
}

bool UIApplication::handleOpenURL(const QUrl& url, const QString& sourceApplication, const QVariant& annotation)
{
    // Without a delegate the address counts as not handled.
    return delegate_ && delegate_->openURL(*this, url, sourceApplication, annotation);
}

void UIApplication::resetForTesting()
{
    delegate_ = nullptr;
    badge_ = 0;
    state_ = State::Inactive;
    statusBarHidden_ = false;
    statusBarStyle_ = StatusBarStyle::Default;
    networkActivity_ = false;
    idleTimerDisabled_ = false;
    // Lets the next launch run in full. The display connection made earlier remains, and
    // recordsURLs_ keeps its value; only the recorded list is emptied.
    launched_ = false;
    terminated_ = false;
    openedURLs_.clear();
    // The status bar fields were reset directly, not through their setters, so listeners are told
    // once here.
    Q_EMIT statusBarChanged();
}

void UIApplication::endEditing()
{
    // Does nothing when there is no key window.
    if (UIWindow* window = keyWindow())
        window->endEditing(true);
}
