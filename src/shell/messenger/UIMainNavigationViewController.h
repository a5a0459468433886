#pragma once

#include "toolkit/views/UIAvatarImageView.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationControllerDelegate.h"

#include <QPointer>
#include <QVariantMap>

class UIAvatarImageView;

// The messenger's navigation containers. The base gives the bar its look
// (black tint, bold black 20-point titles, the back arrow "icon_nav_back"),
// keeps a hidden red dot for the bar's left side, and, while it is its own
// delegate, shows the next screen's back button as the arrow alone.
class UIMainNavigationViewController : public UINavigationController, public UINavigationControllerDelegate {
    Q_OBJECT
public:
    static constexpr int kRedPointTag = 3;
    static constexpr const char* kBackImage = "icon_nav_back";

    explicit UIMainNavigationViewController(UIViewController* rootViewController = nullptr, QObject* parent = nullptr);
    ~UIMainNavigationViewController() override;

    QVariantMap dataDic;
    UIAvatarImageView* leftRedPoint() const { return leftRedPoint_; }

    void viewDidLoad() override;
    virtual bool needLeftRedPoint() { return true; }
    // Pops the top screen of the last child's stack, animated.
    virtual void back();
    // 0 dark content (the default), 1 light content.
    virtual int preferredStatusBarStyle() const { return 0; }

    void willShowViewController(UINavigationController* navigationController, UIViewController* viewController,
                                bool animated) override;

protected:
    void setBackIndicator();

private:
    QPointer<UIAvatarImageView> leftRedPoint_;
};

// The container in which other areas present a messenger screen modally.
class UIPopNavigationViewController : public UIMainNavigationViewController {
    Q_OBJECT
public:
    using UIMainNavigationViewController::UIMainNavigationViewController;
    void viewDidLoad() override;
};

// The base's behaviour under its own name, for the tab stacks.
class UITabNavigationViewController : public UIMainNavigationViewController {
    Q_OBJECT
public:
    using UIMainNavigationViewController::UIMainNavigationViewController;
};

// Before login: every shown screen gets the arrow as its back item; `back` does nothing.
class BeforLoginNavigationController : public UIMainNavigationViewController {
    Q_OBJECT
public:
    using UIMainNavigationViewController::UIMainNavigationViewController;
    void back() override {}
    void willShowViewController(UINavigationController* navigationController, UIViewController* viewController,
                                bool animated) override;
};

// The group screens' container: dark grey behind the screens, light status bar.
class UIGroupNavigationViewController : public UIMainNavigationViewController {
    Q_OBJECT
public:
    using UIMainNavigationViewController::UIMainNavigationViewController;
    void viewDidLoad() override;
    int preferredStatusBarStyle() const override { return 1; }
    void willShowViewController(UINavigationController*, UIViewController*, bool) override {}
};
