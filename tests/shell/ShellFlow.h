#pragma once

#include "AccountPlatformModel.h"
#include "CrmTest.h"
#include "FakeBackend.h"
#include "ImModel.h"
#include "ManualTimerClock.h"
#include "NotificationSpy.h"
#include "RecordedRequest.h"
#include "ScreenDriver.h"
#include "ui/UIWindow.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class TarnUserManager;
class UIButton;
class UIViewController;
class ZQNavigationController;

// The screens before the main tab bar, driven as a person uses them against
// the account platform of the fake back end over real HTTP: a shown window
// without an application delegate (so no root switch runs), the network
// reachable, nobody logged in, and the "loginOrLogout" notifications noted.
class ShellFlow : public CrmTest {
protected:
    using Model = AccountPlatformModel;

    void SetUp() override;
    void TearDown() override;

    static TarnUserManager& manager();

    // Shows `screen` as the root of a new navigation stack in the window,
    // the platform's paths routed first.
    template <class Screen>
    Screen* show(Screen* screen)
    {
        installPlatform();
        showStack(screen);
        return screen;
    }
    // Routes the platform's paths once; a test may replace one after it.
    void installPlatform();

    // Makes `root` the root of a new navigation stack in the window, as the
    // root switch does for the screens before login (swipe-back off).
    ZQNavigationController* showInNavigation(UIViewController* root);
    ZQNavigationController* navigation() const;
    UIViewController* topScreen() const;
    // Pumps until the top screen is a T; null when it does not become one.
    template <typename T>
    T* waitForTop(int ms = EventPump::kBoundMs) const
    {
        ScreenDriver::pumpUntil([this] { return qobject_cast<T*>(topScreen()) != nullptr; }, ms);
        return qobject_cast<T*>(topScreen());
    }
    // Taps the left item of the shown navigation bar (the back arrow a
    // pushed screen gets).
    bool tapBackItem();
    // The shown button with that title that was added last (the one of the
    // pushed screen when a screen under it has one too); null when none.
    UIButton* frontButton(const QString& title) const;
    // Pumps until every request sent has been answered and judged.
    static bool settle();

    // --- What was sent.
    QList<RecordedRequest> requestsTo(const char* path) const;
    RecordedRequest lastRequestTo(const char* path) const;   // empty when none
    int requestCount(const char* path) const;
    // Every field of the request equals the expected text.
    static void expectFields(const RecordedRequest& request, const QList<QPair<const char*, QString>>& expected);

    // --- Toasts.
    // Whether a toast or progress panel showing `text` is up now.
    static bool toastShowing(const QString& text);
    // Pumps until a toast showing `text` appears (toasts leave after a second,
    // so it is caught as it comes rather than after the requests).
    static bool waitForToast(const QString& text);

    // The bytes of the user-defaults file once the store has been written.
    static QByteArray userDefaultsFile();
    // Whether `bytes` hold `text` as UTF-8 or UTF-16 of either byte order.
    static bool holdsText(const QByteArray& bytes, const QString& text);
    // The account platform limits codes by time: on the screens' clock, a
    // resend the countdown offers is one the platform takes.
    void codesFollow(const ManualTimerClock& clock)
    {
        platform.setClock([&clock] { return qint64(1'700'000'000) + qint64(clock.now()); });
    }

    AccountPlatformModel platform;
    ImModel im; // installed with the platform
    FakeBackend backend;
    ScreenDriver driver;
    std::unique_ptr<UIWindow> window;
    NotificationSpy loginOrLogout{QStringLiteral("loginOrLogout")};

private:
    void showStack(UIViewController* root);
    bool installed_ = false;
};
