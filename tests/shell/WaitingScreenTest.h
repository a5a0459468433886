#pragma once

// The waiting, change-company and demo screens against the account platform
// of the fake back end, over real HTTP, in a shown window whose root is a
// navigation stack.
#include "ShellFlow.h"
#include "foundation/Keychain.h"
#include "server/TarnUserManager.h"
#include "shell/ZQNavigationController.h"

#include "AccountPlatformModel.h"
#include "FakeBackend.h"
#include "NotificationSpy.h"
#include "ScreenDriver.h"
#include "device/Reachability.h"
#include "foundation/UserDefaults.h"
#include "records/CRMUser.h"
#include "server/HttpExchange.h"
#include "ui/UIAlertView.h"
#include "ui/UIApplication.h"
#include "ui/UIPresenter.h"
#include "ui/UIWindow.h"
#include <QCoreApplication>
#include <QEvent>
#include <QJsonObject>
#include <memory>

class WaitingScreenTest : public ShellFlow {
protected:
    static constexpr const char* kPhone = "13900000021";
    static constexpr const char* kPassword = "Waiting-Pass-5";
    static constexpr const char* kMuid = "5021";

    static QString phone() { return QString::fromLatin1(kPhone); }

    // The user of kPhone with an account on the platform (not logged in).
    Model::User& addAccount()
    {
        Model::User user;
        user.phone = phone();
        user.password = QString::fromLatin1(kPassword);
        user.name = QStringLiteral("周七");
        user.muid = QString::fromLatin1(kMuid);
        return platform.addUser(user);
    }

    // A session stored as a login in `qzId` leaves it: the typed phone and
    // password, the token, the login data and the company list.
    void storeSession(const QString& qzId)
    {
        manager().setUserInputPhone(phone());
        manager().setUserInputPassword(QString::fromLatin1(kPassword));
        const QString token = platform.issueToken(phone());
        Keychain::shared().setString(QString::fromLatin1(TarnUserManager::kTokenKeychainService),
                                     manager().tokenKey(), token);
        manager().storeLoginData(platform.loginData(phone(), qzId, token, false).toVariantMap());
        manager().storeCompanyList(platform.companyList(phone()).toVariantMap());
    }

};
