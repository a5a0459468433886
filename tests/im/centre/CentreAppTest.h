/*
 * Starts the whole client and puts an empty, titled screen at the bottom of a navigation stack, on
 * which a test pushes the screen it is about. The order of the teardown matters: requests end
 * first, then presented views and the window go, and deferred deletions run before the client
 * itself comes down.
 */
#pragma once

// Messenger screens in the whole client's setting (its application
// delegate, the fake back end as every service) on a navigation stack of a
// shown window.
#include "WholeAppTest.h"

#include "ui/UINavigationController.h"
#include "ui/UIViewController.h"

class CentreAppTest : public WholeAppTest {
protected:
    void SetUp() override
    {
        WholeAppTest::SetUp();
        window = std::make_unique<UIWindow>();
        rootScreen = new UIViewController;
        rootScreen->setTitle(QStringLiteral("沟通"));
        window->setRootViewController(new UINavigationController(rootScreen));
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    void TearDown() override
    {
        // A reply still on its way could otherwise arrive for a screen that is already gone.
        pumpUntil([] { return HttpExchange::inFlight() == 0; });
        UIPresenter::sharePresenter().dismissAllForTesting();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WholeAppTest::TearDown();
    }
    UINavigationController* navigation() const
    {
        return qobject_cast<UINavigationController*>(window->rootViewController());
    }
    UIViewController* top() const { return navigation()->topViewController(); }
    bool settled() const { return !navigation()->isTransitioning(); }
    QString url(const QString& path) const { return backend.httpRoot() + path; }

    std::unique_ptr<UIWindow> window;
    UIViewController* rootScreen = nullptr;
};
