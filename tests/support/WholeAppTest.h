#pragma once

// The whole client as the process entry starts it: its application delegate
// installed, the fake back end as every service (the messenger's model
// installed, since the messages tab asks for its conversations once built;
// the home tab's summary and unread count answered empty),
// the network reachable and opened addresses recorded. The delegate's version query stays off the
// network unless a test sets it.
#include "CrmModel.h"
#include "CrmTest.h"
#include "FakeBackend.h"
#include "ImModel.h"
#include "ImTestUser.h"
#include "ScreenDriver.h"
#include "composition/AppDelegate.h"
#include "device/Reachability.h"
#include "foundation/AppConfig.h"
#include "foundation/UserDefaults.h"
#include "im/client/ImHttpClient.h"
#include "server/HttpExchange.h"
#include "server/TarnUserManager.h"
#include "ui/UIApplication.h"
#include "ui/UIPresenter.h"
#include "ui/UIWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <memory>

class WholeAppTest : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        backend.pointConfigAtSelf();
        ImTestUser::knowEveryToken(im);
        im.install(backend);
        // The home tab asks for its summary and unread count once shown.
        CrmModel::answerHomeByDefault(backend);
        Reachability::setForcedReachable(true);
        UIApplication& application = UIApplication::sharedApplication();
        application.resetForTesting();
        application.setRecordsOpenedURLs(true);
        installDelegate();
    }
    void TearDown() override
    {
        // A request still on its way (to any service, the messenger's too)
        // would fail into the next test; a held one is let go first.
        releaseHeldReplies();
        pumpUntil([] { return HttpExchange::inFlight() == 0 && ImHttpClient::inFlight() == 0; });
        UIPresenter::sharePresenter().dismissAllForTesting();
        UIApplication::sharedApplication().resetForTesting();
        delegate.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Reachability::setForcedReachable(std::nullopt);
        CrmTest::TearDown();
    }

    // Pumps until no request to any service is on its way: each reply
    // (a released one too) has been handled. What a test then finds not
    // done was not done in answer to them.
    static bool waitIdle()
    {
        return pumpUntil([] { return HttpExchange::inFlight() == 0 && ImHttpClient::inFlight() == 0; });
    }

    // The build's guide pages count as seen.
    static void storeSeenBuild()
    {
        UserDefaults::standard().setObject("CFBundleVersion", AppConfig::shared().buildNumber());
    }
    void launch(const QVariantMap& options = {}) { UIApplication::sharedApplication().launch(options); }
    // A new process run: a new delegate launched with what is stored.
    void restart()
    {
        installDelegate();
        UIApplication::sharedApplication().simulate(UIApplication::LifeCycleEvent::DidFinishLaunching);
    }
    // What the client asked of the back end apart from the messenger, whose
    // first requests after a sign-in come whenever its session is up.
    QList<RecordedRequest> requestsBesideMessenger() const
    {
        QList<RecordedRequest> requests = backend.requests();
        requests.removeIf([this](const RecordedRequest& request) { return im.serves(request.path); });
        return requests;
    }
    UIViewController* root() const { return delegate->window() ? delegate->window()->rootViewController() : nullptr; }

    ImModel im; // before the backend, whose routes use it
    FakeBackend backend;
    ScreenDriver driver;
    std::unique_ptr<AppDelegate> delegate;

private:
    void installDelegate()
    {
        delegate = std::make_unique<AppDelegate>();
        delegate->setVersionQuery([](QObject*, std::function<void(bool)>) {});
        UIApplication::sharedApplication().setDelegate(delegate.get());
    }
};
