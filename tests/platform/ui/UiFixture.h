#pragma once

#include "CrmTest.h"
#include "ScreenDriver.h"
#include "ui/UIApplication.h"
#include "ui/UIViewController.h"
#include "ui/UIWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <memory>

// A screen that writes its life cycle into a shared log as "<name>.<step>".
class RecordingController : public UIViewController {
public:
    RecordingController(const QString& name, QStringList* log) : name_(name), log_(log) {}
    ~RecordingController() override { note(QStringLiteral("destroyed")); }

    void viewDidLoad() override { note(QStringLiteral("viewDidLoad")); }
    void viewWillAppear(bool) override { note(QStringLiteral("willAppear")); }
    void viewDidAppear(bool) override { note(QStringLiteral("didAppear")); }
    void viewWillDisappear(bool) override { note(QStringLiteral("willDisappear")); }
    void viewDidDisappear(bool) override { note(QStringLiteral("didDisappear")); }

    void note(const QString& step)
    {
        if (log_)
            log_->append(name_ + u'.' + step);
    }

private:
    QString name_;
    QStringList* log_;
};

// A window on the screen display for one test, with a driver; the window
// (and so every screen in it) goes when the test ends.
class UiTest : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        UIApplication::sharedApplication().resetForTesting();
        window_ = std::make_unique<UIWindow>();
    }
    void TearDown() override
    {
        window_.reset();
        flushDeletes();
        CrmTest::TearDown();
    }

    // Shows `root` as the window's root screen.
    void show(UIViewController* root)
    {
        window_->setRootViewController(root);
        window_->makeKeyAndVisible();
        window_->layoutIfNeeded();
    }
    // Runs the deferred deletions (screens that left for good).
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    ScreenDriver driver_;
    std::unique_ptr<UIWindow> window_;
    QStringList log_;
};
