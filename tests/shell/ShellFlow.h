#pragma once

#include "AccountPlatformModel.h"
#include "CrmTest.h"
#include "FakeBackend.h"
#include "NotificationSpy.h"
#include "ScreenDriver.h"
#include "ui/UIWindow.h"

#include <QByteArray>
#include <QString>
#include <memory>

class UIButton;
class UIViewController;
class ZQNavigationController;

// The screens before the main tab bar, driven as a person uses them against
// the account platform of the fake back end over real HTTP: a shown window
// without an application delegate (so no root switch runs), the network
// reachable, nobody logged in, and the "loginOrLogout" notifications noted.
class ShellFlow : public CrmTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes `root` the root of a new navigation stack in the window, as the
    // root switch does for the screens before login (swipe-back off).
    ZQNavigationController* showInNavigation(UIViewController* root);
    ZQNavigationController* navigation() const;
    UIViewController* topScreen() const;
    // Pumps until the top screen is a T; null when it does not become one.
    template <typename T>
    T* waitForTop(int ms = 5000) const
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

    // The bytes of the user-defaults file once the store has been written.
    static QByteArray userDefaultsFile();
    // Whether `bytes` hold `text` as UTF-8 or UTF-16 of either byte order.
    static bool holdsText(const QByteArray& bytes, const QString& text);

    AccountPlatformModel platform;
    FakeBackend backend;
    ScreenDriver driver;
    std::unique_ptr<UIWindow> window;
    NotificationSpy loginOrLogout{QStringLiteral("loginOrLogout")};
};
