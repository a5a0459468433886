#pragma once

// The company screens against the account platform of the fake back end,
// over real HTTP, in a shown window whose root is a navigation stack.
#include "AccountPlatformModel.h"
#include "CrmTest.h"
#include "FakeBackend.h"
#include "NotificationSpy.h"
#include "ScreenDriver.h"
#include "ScreenDriverTables.h"
#include "device/Reachability.h"
#include "foundation/Keychain.h"
#include "foundation/UserDefaults.h"
#include "records/CRMUser.h"
#include "server/HttpExchange.h"
#include "server/TarnUserManager.h"
#include "shell/ZQNavigationController.h"
#include "ui/UIAlertView.h"
#include "ui/UIApplication.h"
#include "ui/UINavigationController.h"
#include "ui/UIPresenter.h"
#include "ui/UITableView.h"
#include "ui/UIWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <memory>

class CompanyScreenTest : public CrmTest {
protected:
    using Model = AccountPlatformModel;

    static constexpr const char* kPhone = "13900000007";
    static constexpr const char* kPassword = "Typed-Secret-91";
    static constexpr const char* kName = "王五";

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
        // Requests still on their way are answered while the back end lives,
        // so none fails into the next test.
        settle();
        UIPresenter::sharePresenter().dismissAllForTesting();
        window.reset();
        manager().discardPendingLogin();
        UIApplication::sharedApplication().resetForTesting();
        Reachability::setForcedReachable(std::nullopt);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CrmTest::TearDown();
    }

    static TarnUserManager& manager() { return TarnUserManager::shareUserManager(); }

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

    RecordedRequest lastRequestTo(const char* path) const
    {
        const QList<RecordedRequest> sent = backend.requestsTo(QString::fromLatin1(path));
        return sent.isEmpty() ? RecordedRequest{} : sent.last();
    }
    int requestCount(const char* path) const
    {
        return static_cast<int>(backend.requestsTo(QString::fromLatin1(path)).size());
    }

    // Every field of the request equals the expected text.
    static void expectFields(const RecordedRequest& request,
                             const QList<QPair<const char*, QString>>& expected)
    {
        for (const auto& [name, value] : expected)
            EXPECT_EQ(request.field(QString::fromLatin1(name)), std::optional<QString>(value)) << name;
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

    FakeBackend backend;
    Model platform;
    ScreenDriver driver;
    std::unique_ptr<UIWindow> window;
    ZQNavigationController* navigation = nullptr;
    // The token of startLoggedIn()'s session.
    QString sessionToken;
    NotificationSpy loginOrLogout{QStringLiteral("loginOrLogout")};

private:
    bool installed_ = false;
};
