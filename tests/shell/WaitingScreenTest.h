#pragma once

// The waiting, change-company and demo screens against the account platform
// of the fake back end, over real HTTP, in a shown window whose root is a
// navigation stack.
#include "AccountPlatformModel.h"
#include "CrmTest.h"
#include "FakeBackend.h"
#include "NotificationSpy.h"
#include "ScreenDriver.h"
#include "device/Reachability.h"
#include "foundation/Keychain.h"
#include "foundation/UserDefaults.h"
#include "records/CRMUser.h"
#include "server/HttpExchange.h"
#include "server/TarnUserManager.h"
#include "shell/ZQNavigationController.h"
#include "ui/UIAlertView.h"
#include "ui/UIApplication.h"
#include "ui/UIPresenter.h"
#include "ui/UIWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonObject>
#include <memory>

class WaitingScreenTest : public CrmTest {
protected:
    using Model = AccountPlatformModel;

    static constexpr const char* kPhone = "13900000021";
    static constexpr const char* kPassword = "Waiting-Pass-5";
    static constexpr const char* kMuid = "5021";

    void SetUp() override
    {
        CrmTest::SetUp();
        backend.pointConfigAtSelf();
        Reachability::setForcedReachable(true);
        UIApplication& application = UIApplication::sharedApplication();
        application.resetForTesting();
        application.setRecordsOpenedURLs(true);
        manager().discardPendingLogin();
        manager().clientDevice()->setNeedVerifyCode(false);
        window = std::make_unique<UIWindow>();
    }

    void TearDown() override
    {
        UIPresenter::sharePresenter().dismissAllForTesting();
        window.reset();
        manager().discardPendingLogin();
        UIApplication::sharedApplication().resetForTesting();
        Reachability::setForcedReachable(std::nullopt);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CrmTest::TearDown();
    }

    static TarnUserManager& manager() { return TarnUserManager::shareUserManager(); }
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

    // Shows `screen` as the root of a navigation stack in the window.
    template <class Screen>
    Screen* show(Screen* screen)
    {
        installPlatform();
        navigation = new ZQNavigationController(screen);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        return screen;
    }

    // Routes the platform's paths once; a test may replace one after it.
    void installPlatform()
    {
        if (installed_)
            return;
        platform.install(backend);
        installed_ = true;
    }

    // Pumps until every request sent has been answered and judged.
    static bool settle() { return pumpUntil([] { return HttpExchange::inFlight() == 0; }); }

    QList<RecordedRequest> requestsTo(const char* path) const
    {
        return backend.requestsTo(QString::fromLatin1(path));
    }
    RecordedRequest lastRequestTo(const char* path) const
    {
        const QList<RecordedRequest> sent = requestsTo(path);
        return sent.isEmpty() ? RecordedRequest{} : sent.last();
    }

    // Every field of the request equals the expected text.
    static void expectFields(const RecordedRequest& request, const QList<QPair<const char*, QString>>& expected)
    {
        for (const auto& [name, value] : expected)
            EXPECT_EQ(request.field(QString::fromLatin1(name)), std::optional<QString>(value)) << name;
    }

    // Whether a toast or progress panel showing `text` is up now.
    static bool toastShowing(const QString& text)
    {
        UIPresenter& presenter = UIPresenter::sharePresenter();
        for (auto kind : {UIPresentable::Kind::Toast, UIPresentable::Kind::HUD}) {
            for (UIPresentable* item : presenter.shown(kind)) {
                if (item->presentedTitle() == text || item->presentedMessage() == text)
                    return true;
            }
        }
        return false;
    }
    // Pumps until a toast showing `text` appears (toasts leave after a second,
    // so it is caught as it comes rather than after the requests).
    static bool waitForToast(const QString& text) { return pumpUntil([&text] { return toastShowing(text); }); }

    FakeBackend backend;
    Model platform;
    ScreenDriver driver;
    std::unique_ptr<UIWindow> window;
    UINavigationController* navigation = nullptr;
    NotificationSpy loginOrLogout{QStringLiteral("loginOrLogout")};

private:
    bool installed_ = false;
};
