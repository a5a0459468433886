#pragma once

// The company screens against the account platform of the fake back end,
// over real HTTP, in a shown window whose root is a navigation stack.
#include "ShellFlow.h"
#include "foundation/Keychain.h"
#include "server/TarnUserManager.h"
#include "shell/ZQNavigationController.h"

#include "AccountPlatformModel.h"
#include "FakeBackend.h"
#include "NotificationSpy.h"
#include "ScreenDriver.h"
#include "ScreenDriverTables.h"
#include "device/Reachability.h"
#include "foundation/UserDefaults.h"
#include "records/CRMUser.h"
#include "server/HttpExchange.h"
#include "ui/UIAlertView.h"
#include "ui/UIApplication.h"
#include "ui/UINavigationController.h"
#include "ui/UIPresenter.h"
#include "ui/UITableView.h"
#include "ui/UIWindow.h"
#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <functional>
#include <memory>

class CompanyScreenTest : public ShellFlow {
protected:
    static constexpr const char* kPhone = "13900000007";
    static constexpr const char* kPassword = "Typed-Secret-91";
    static constexpr const char* kName = "王五";

    // A user with an account and a stored session (the root switch's case).
    void startLoggedIn()
    {
        platform.addUser(QString::fromLatin1(kPhone), QString::fromLatin1(kPassword), QString::fromUtf8(kName));
        sessionToken = platform.issueToken(QString::fromLatin1(kPhone));
        manager().setUserInputPhone(QString::fromLatin1(kPhone));
        Keychain::shared().setString(QString::fromLatin1(TarnUserManager::kTokenKeychainService),
                                     manager().tokenKey(), sessionToken);
    }

    // A registration on its last step: a checked number, the typed name and
    // password, no account and no session yet.
    void startRegistering()
    {
        platform.markVerified(QString::fromLatin1(kPhone), Model::Register);
        manager().setUserInputPhone(QString::fromLatin1(kPhone));
        manager().setUserInputPassword(QString::fromLatin1(kPassword));
        manager().setUserInputName(QString::fromUtf8(kName));
    }

    // Answers `path` once by creating the typed account with device
    // protection on, so that the sign-in after it needs the SMS check.
    void registerWithProtection(const char* path, const std::function<void()>& effect = {})
    {
        backend.onPost(QString::fromLatin1(path), [this, effect](const RecordedRequest&) {
            platform.addUser(QString::fromLatin1(kPhone), QString::fromLatin1(kPassword), QString::fromUtf8(kName));
            platform.setNewDeviceCheck(QString::fromLatin1(kPhone), true);
            if (effect)
                effect();
            return FakeBackend::accountReply(0, QString());
        });
    }

    // After a sign-in whose reply asks for the new-device check: the login
    // waits in memory, no company is chosen and nothing is posted.
    void expectHeldForDeviceCheck()
    {
        ASSERT_TRUE(backend.waitForRequest(QString::fromLatin1(Model::kLoginWithDevicePath)));
        ASSERT_TRUE(settle());
        pump(100);
        EXPECT_TRUE(manager().hasPendingLogin());
        EXPECT_FALSE(manager().isLogin());
        EXPECT_EQ(requestCount(Model::kSwitchSpacePath), 0);
        EXPECT_EQ(loginOrLogout.count(), 0);
    }

    // The front alert's title, message and buttons.
    struct AlertShown {
        QString title;
        QString message;
        QStringList buttons;
    };
    AlertShown frontAlert() const
    {
        return {driver.alertTitle(), driver.alertMessage(), driver.alertButtons()};
    }

    // The token of startLoggedIn()'s session.
    QString sessionToken;
};
