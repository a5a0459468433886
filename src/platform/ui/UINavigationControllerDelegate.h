#pragma once

class UINavigationController;
class UIViewController;

// Told when a screen of a navigation stack is about to show and has shown.
class UINavigationControllerDelegate {
public:
    virtual ~UINavigationControllerDelegate() = default;
    virtual void willShowViewController(UINavigationController* navigationController,
                                        UIViewController* viewController, bool animated);
    virtual void didShowViewController(UINavigationController* navigationController,
                                       UIViewController* viewController, bool animated);
};
