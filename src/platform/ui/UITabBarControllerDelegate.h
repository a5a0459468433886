#pragma once

class UITabBarController;
class UIViewController;

// Asked before a tab is selected by the user, told after.
class UITabBarControllerDelegate {
public:
    virtual ~UITabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(UITabBarController* tabBarController, UIViewController* controller);
    virtual void didSelectViewController(UITabBarController* tabBarController, UIViewController* controller);
};
