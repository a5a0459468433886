#pragma once

#include "ui/UIViewController.h"

#include <QList>

class UIContainerView;
class UITabBar;
class UITabBarControllerDelegate;
class UITabBarItem;

// Tabs of screens with a tab bar at the bottom. The controller owns its tab
// screens; each tab's item is the screen's tabBarItem(). Only the selected
// screen's view is in the container.
class UITabBarController : public UIViewController {
    Q_OBJECT
public:
    explicit UITabBarController(QObject* parent = nullptr);
    ~UITabBarController() override;

    QList<UIViewController*> viewControllers() const;
    // Screens no longer in the list are destroyed.
    void setViewControllers(const QList<UIViewController*>& controllers, bool animated = false);
    UIViewController* selectedViewController() const;
    void setSelectedViewController(UIViewController* controller);
    int selectedIndex() const;               // -1 when there are no tabs
    // Selects from code: no shouldSelect, no didSelect (as on the phone).
    void setSelectedIndex(int index);

    UITabBar* tabBar();
    UITabBarControllerDelegate* delegate() const;
    void setDelegate(UITabBarControllerDelegate* delegate);

    // The tab bar shows unless the selected tab's navigation stack has a screen
    // on top that hides the bottom bar; navigation controllers call this.
    void updateTabBarVisibility();
    bool isTabBarShown() const;
    // How far the tab bar lies over the foot of a tab's first screen (the
    // bar shows whenever that screen does): its height when translucent, as
    // the screen then runs on under it, else 0. A list that runs under the
    // bar keeps that much room at its end.
    double tabBarOverlap() const;

    // Called when the user taps a tab (after the controller's delegate allowed
    // it). Subclasses acting as the bar's delegate override tabBarDidSelectItem.
    virtual void tabBarDidSelectItem(UITabBar* tabBar, UITabBarItem* item);

    QList<UIViewController*> visibleChildViewControllers() const override;
    void loadView() override;

private:
    void layoutContainer();
    void select(int index, bool fromUser);
    bool userMaySelect(UITabBarItem* item);
    void userDidSelect(UITabBarItem* item);
    int indexOfItem(UITabBarItem* item) const;

    QList<UIViewController*> tabs_;
    int selected_ = -1;
    UIContainerView* container_ = nullptr;
    UITabBar* tabBar_ = nullptr;
    UITabBarControllerDelegate* delegate_ = nullptr;
};
