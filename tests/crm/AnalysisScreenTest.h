#pragma once

// The analysis screens against the fake back end's CRM analyses: a signed-in
// session, a shown window whose root is a navigation stack over a plain
// home screen, and the screen under test pushed on it, as the CRM tab does.
#include "CrmAnalysesModel.h"
#include "CrmTest.h"
#include "FakeBackend.h"
#include "ScopeOrgChart.h"
#include "ScreenDriver.h"
#include "ScreenDriverTables.h"
#include "composition/AppDelegate.h"
#include "device/Reachability.h"
#include "foundation/Keychain.h"
#include "records/ZQRecord.h"
#include "server/HttpExchange.h"
#include "server/TarnUserManager.h"
#include "shell/ZQBaseViewController.h"
#include "shell/ZQNavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/UIApplication.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationItem.h"
#include "ui/UIPresenter.h"
#include "ui/UITableView.h"
#include "ui/UIWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QJsonObject>
#include <QPointer>
#include <memory>

class AnalysisScreenTest : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        backend.pointConfigAtSelf();
        Reachability::setForcedReachable(true);
        UIApplication& application = UIApplication::sharedApplication();
        application.resetForTesting();
        application.setDelegate(&appDelegate);
        TarnUserManager& manager = TarnUserManager::shareUserManager();
        manager.setUserInputPhone(QStringLiteral("13800138021"));
        Keychain::shared().setString(QString::fromLatin1(TarnUserManager::kTokenKeychainService), manager.tokenKey(),
                                     QStringLiteral("tok-analyses"));
        home = new ZQBaseViewController;
        navigation = new ZQNavigationController(home);
        window = std::make_unique<UIWindow>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        analyses.install(backend);
        // The scope picker's levels: the session here is none the CRM model knows.
        answerScopeOrgChartSignedOut(backend);
    }

    void TearDown() override
    {
        pumpUntil([] { return HttpExchange::inFlight() == 0; });
        UIPresenter::sharePresenter().dismissAllForTesting();
        window.reset();
        UIApplication::sharedApplication().resetForTesting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Reachability::setForcedReachable(std::nullopt);
        CrmTest::TearDown();
    }

    // Pushes `screen` over the home screen and waits until it shows.
    template <class T>
    T* push(T* screen)
    {
        navigation->pushViewController(screen, false);
        pumpUntil([&] { return navigation->topViewController() == screen && !navigation->isTransitioning(); });
        window->layoutIfNeeded();
        return screen;
    }
    // Waits for the count-th request to `path`; its "param" object.
    QJsonObject waitForParam(const char* path, int count = 1)
    {
        const std::optional<RecordedRequest> request = backend.waitForRequest(QString::fromLatin1(path), EventPump::kBoundMs, count);
        EXPECT_TRUE(request.has_value()) << path << " #" << count;
        return request ? CrmAnalysesModel::paramOf(*request) : QJsonObject();
    }
    int requestCount(const char* path) const { return static_cast<int>(backend.requestsTo(QString::fromLatin1(path)).size()); }
    static bool settle() { return pumpUntil([] { return HttpExchange::inFlight() == 0; }); }

    UINavigationBar* bar() const { return navigation->navigationBar(); }
    // The normal image of the bar's right button; "" when there is none.
    QString rightBarImage() const
    {
        const QList<UIView*> views = bar()->rightItemViews();
        auto* button = views.isEmpty() ? nullptr : qobject_cast<UIButton*>(views.first());
        return button ? button->backgroundImageForState(UIControl::StateNormal).name() : QString();
    }
    bool tapRightBarButton()
    {
        const QList<UIView*> views = bar()->rightItemViews();
        return !views.isEmpty() && driver.tap(views.first());
    }
    bool progressShowing() const
    {
        const ProgressHUD* hud = ProgressHUD::HUDForView(window.get());
        return hud && hud->isShowing();
    }
    UITableView* table() const { return ScreenDriverTables::frontTable(driver); }

    // The time until `screen` leaves the top of the stack (at most 3 s).
    qint64 msUntilClosed(UIViewController* screen)
    {
        QElapsedTimer clock;
        clock.start();
        pumpUntil([&] { return navigation->topViewController() != screen; }, 3000);
        return clock.elapsed();
    }

    FakeBackend backend;
    CrmAnalysesModel analyses;
    ScreenDriver driver;
    AppDelegate appDelegate;
    ZQBaseViewController* home = nullptr;
    ZQNavigationController* navigation = nullptr;
    std::unique_ptr<UIWindow> window;
};
