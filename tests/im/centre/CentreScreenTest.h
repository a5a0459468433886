/*
 * Puts a navigation stack with an empty, titled root screen on a shown window. A test hands its
 * screen to push() and can then look at it at once, as the wait for the transition is part of that
 * call.
 */
#pragma once

// Messenger screens in a shown window whose root is a navigation stack.
#include "CrmTest.h"
#include "ScreenDriver.h"
#include "foundation/DebugLog.h"
#include "ui/UINavigationController.h"
#include "ui/UIPresenter.h"
#include "ui/UIViewController.h"
#include "ui/UIWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <memory>

class CentreScreenTest : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        window = std::make_unique<UIWindow>();
        rootScreen = new UIViewController;
        rootScreen->setTitle(QStringLiteral("首页"));
        window->setRootViewController(new UINavigationController(rootScreen));
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    void TearDown() override
    {
        UIPresenter::sharePresenter().dismissAllForTesting();
        window.reset();
        // Objects handed to deleteLater() go when this event is delivered, so they are destroyed
        // before the base fixture ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CrmTest::TearDown();
    }
    UINavigationController* navigation() const
    {
        return qobject_cast<UINavigationController*>(window->rootViewController());
    }
    // Pushes the screen without animation and waits until it shows.
    template <typename Screen>
    Screen* push(Screen* screen)
    {
        navigation()->pushViewController(screen, false);
        // The result isn't checked: the screen is returned even if the wait runs out.
        pumpUntil([&] { return screen->isVisible() && !navigation()->isTransitioning(); });
        ScreenDriver::pump(20);
        return screen;
    }
    // Lines of the debug log that end with `text`.
    static int logCount(const QString& text)
    {
        int count = 0;
        // Only the end of a line is compared, so whatever the log puts in front doesn't matter.
        for (const QString& line : DebugLog::capturedLines())
            count += line.endsWith(text) ? 1 : 0;
        return count;
    }

    std::unique_ptr<UIWindow> window;
    UIViewController* rootScreen = nullptr;
    ScreenDriver driver;
};
