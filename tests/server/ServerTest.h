#pragma once

#include "CrmTest.h"
#include "FakeBackend.h"
#include "NotificationSpy.h"
#include "ScreenDriver.h"
#include "composition/AppDelegate.h"
#include "device/Reachability.h"
#include "foundation/Error.h"
#include "foundation/Keychain.h"
#include "server/HttpExchange.h"
#include "server/TarnUserManager.h"
#include "toolkit/sheets/CustomAlertView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ProgressHUD.h"
#include "ui/UIAlertView.h"
#include "ui/UIApplication.h"
#include "ui/UIPresenter.h"
#include "ui/UIViewController.h"
#include "ui/UIWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonDocument>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <memory>
#include <optional>

// A screen that is also an alert delegate and notes the taps it receives.
class AlertRecordingScreen : public UIViewController, public UIAlertViewDelegate {
public:
    void alertView(UIAlertView*, int buttonIndex) override { taps.append(buttonIndex); }
    QList<int> taps;
};

// What a request's callbacks received.
struct Outcome {
    int successes = 0;
    int failures = 0;
    QVariant value;
    std::optional<Error> error;
    bool failedBeforeReturn = false;

    bool ended() const { return successes + failures > 0; }
};

// The request paths against the fake back end over real HTTP: a logged-in
// session (typed phone and token), a shown window whose root screen is an
// alert delegate, the application delegate installed, the network reachable
// and opened addresses recorded.
class ServerTest : public CrmTest {
protected:
    static constexpr const char* kPhone = "13800138000";
    static constexpr const char* kToken = "tok-SECRET-7f3a9";

    void SetUp() override
    {
        CrmTest::SetUp();
        backend.pointConfigAtSelf();
        Reachability::setForcedReachable(true);
        UIApplication& application = UIApplication::sharedApplication();
        application.resetForTesting();
        application.setRecordsOpenedURLs(true);
        application.setDelegate(&appDelegate);
        screen = new AlertRecordingScreen;
        window = std::make_unique<UIWindow>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        logIn();
    }

    void TearDown() override
    {
        UIPresenter::sharePresenter().dismissAllForTesting();
        window.reset();
        UIApplication::sharedApplication().resetForTesting();
        Reachability::setForcedReachable(std::nullopt);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CrmTest::TearDown();
    }

    void logIn()
    {
        TarnUserManager& manager = TarnUserManager::shareUserManager();
        manager.setUserInputPhone(QString::fromLatin1(kPhone));
        Keychain::shared().setString(QString::fromLatin1(TarnUserManager::kTokenKeychainService),
                                     manager.tokenKey(), QString::fromLatin1(kToken));
    }
    static bool loggedIn() { return !TarnUserManager::shareUserManager().loginUserToken().isNull(); }

    // Callbacks that note into `outcome`; `returned` tells whether the
    // operation had returned when the failure arrived.
    template <class SuccessT = std::function<void(const QVariant&)>>
    SuccessT successInto(Outcome& outcome)
    {
        return [&outcome](const QVariant& value) {
            ++outcome.successes;
            outcome.value = value;
        };
    }
    std::function<void(const std::optional<Error>&)> failureInto(Outcome& outcome, const bool* returned = nullptr)
    {
        return [&outcome, returned](const std::optional<Error>& error) {
            ++outcome.failures;
            outcome.error = error;
            outcome.failedBeforeReturn = returned && !*returned;
        };
    }

    // Pumps until every exchange sent has been answered and judged.
    static bool settle() { return pumpUntil([] { return HttpExchange::inFlight() == 0; }); }

    // A progress panel on the last window, as screens show one before a request.
    void showProgress() { HudToast::showMessage(QStringLiteral("加载中")); }
    bool progressShowing() const
    {
        const ProgressHUD* hud = ProgressHUD::HUDForView(window.get());
        return hud && hud->isShowing();
    }

    // Alerts shown, oldest first.
    static QList<UIAlertView*> alerts()
    {
        QList<UIAlertView*> out;
        for (UIPresentable* item : UIPresenter::sharePresenter().shown(UIPresentable::Kind::Alert)) {
            if (auto* alert = dynamic_cast<UIAlertView*>(item))
                out.append(alert);
        }
        return out;
    }
    static UIAlertView* lastAlert()
    {
        const auto shown = alerts();
        return shown.isEmpty() ? nullptr : shown.last();
    }

    // The one alert is the transport-failure notice of `error` (without
    // callbacks there is none to read: only the path is checked).
    static void expectTransportNotice(const std::optional<Error>& error, const QString& shownPath)
    {
        const QList<UIAlertView*> shown = alerts();
        ASSERT_EQ(shown.size(), 1);
        auto* notice = dynamic_cast<CustomAlertView*>(shown.first());
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->title().isEmpty());
        if (error) {
            EXPECT_EQ(notice->message(), QStringLiteral("%1:%2:%3")
                                             .arg(error->localizedDescription())
                                             .arg(error->code)
                                             .arg(shownPath));
        } else {
            EXPECT_TRUE(notice->message().endsWith(u':' + shownPath)) << notice->message().toStdString();
        }
        EXPECT_FALSE(notice->message().contains(QString::fromLatin1(kToken)));
    }

    // The one alert is the forced-update alert: "版本更新", the server's text,
    // one button "马上更新", tag 10010, the application delegate answering it.
    void expectForcedUpdateAlert(const QString& message)
    {
        const QList<UIAlertView*> shown = alerts();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first()->title(), QStringLiteral("版本更新"));
        EXPECT_EQ(shown.first()->message(), message);
        EXPECT_EQ(shown.first()->presentedButtonTitles(), QStringList{QStringLiteral("马上更新")});
        EXPECT_EQ(shown.first()->tag(), 10010);
        EXPECT_EQ(shown.first()->delegate(), static_cast<UIAlertViewDelegate*>(&appDelegate));
    }

    // After a reply: the progress panel hidden or left, the session ended or kept.
    void expectAfterReply(bool hudHidden, bool logsOut) const
    {
        EXPECT_EQ(progressShowing(), !hudHidden);
        EXPECT_EQ(loginOrLogout.count(), logsOut ? 1 : 0);
        EXPECT_EQ(loggedIn(), !logsOut);
    }

    FakeBackend backend;
    ScreenDriver driver;
    AppDelegate appDelegate;
    AlertRecordingScreen* screen = nullptr;
    std::unique_ptr<UIWindow> window;
    NotificationSpy loginOrLogout{QStringLiteral("loginOrLogout")};
};
