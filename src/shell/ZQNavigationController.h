#pragma once

#include "ui/UIGestureRecognizer.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationControllerDelegate.h"

// The navigation stack of every tab and of the screens before login. It
// sets the bar's look, gives each pushed base screen its back item and hides
// the tab bar under it, and keeps swipe-back off during a push and then as
// the shown screen's canNotSlideToPop says.
class ZQNavigationController final : public UINavigationController,
                                     public UIGestureRecognizerDelegate,
                                     public UINavigationControllerDelegate {
    Q_OBJECT
public:
    explicit ZQNavigationController(UIViewController* rootViewController = nullptr, QObject* parent = nullptr);
    ~ZQNavigationController() override;

    // Always animated, whatever `animated` says.
    void pushViewController(UIViewController* viewController, bool animated) override;
    void navigationBack();

    void viewDidLoad() override;
    void didShowViewController(UINavigationController* navigationController, UIViewController* viewController,
                               bool animated) override;

    // The application-wide title styles of bar button items (once per process).
    static void initialize();
};
