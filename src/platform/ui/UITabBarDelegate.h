#pragma once

class UITabBar;
class UITabBarItem;

// Told when the user selected an item of a tab bar.
class UITabBarDelegate {
public:
    virtual ~UITabBarDelegate() = default;
    virtual void didSelectItem(UITabBar* tabBar, UITabBarItem* item);
};
