#pragma once

#include "ui/UITabBarController.h"

#include <QPointer>
#include <QSizeF>
#include <QString>

class UIButton;
class UIControl;
class ZQNavigationController;

// The root screen of a signed-in member whose company has the CRM opened:
// five tabs (home, messages, CRM, work, me), each in its own navigation
// stack. It keeps the message tab's unread badge, draws the tab bar's
// background from a picture that follows the selected tab and, for the demo
// account, floats two buttons to leave the demo or register.
class ZQMainViewController final : public UITabBarController {
    Q_OBJECT
public:
    // The storyboard scene it is registered as.
    static constexpr const char* kStoryboardName = "Main";
    static constexpr const char* kStoryboardIdentifier = "UIMainTabBarController";
    static constexpr int kMessageTabIndex = 1;
    static constexpr double kDemoButtonWidth = 44;
    static constexpr double kDemoButtonHeight = 39;
    static constexpr double kDemoButtonLift = 40;

    explicit ZQMainViewController(QObject* parent = nullptr);
    ~ZQMainViewController() override;

    // Once per process: no line is drawn above any tab bar.
    static void initialize();

    void viewDidLoad() override;

    // Configures the screen for a tab (swipe-back off, white view, title,
    // item pictures and title colours) and adds it.
    void addOneChlildVc(UIViewController* screen, const QString& title, const QString& imageName,
                        const QString& selectedImageName);
    // Adds the navigation stack as the next tab.
    void addStack(ZQNavigationController* navigation);

    // The user tapped a tab: the untitled CRM item takes the CRM column's
    // background picture, any other the titled column's.
    void tabBarDidSelectItem(UITabBar* tabBar, UITabBarItem* item) override;

    // Sets the badge of the tab at `index` (nothing for an index out of range).
    void updateBadge(qint64 count, qint64 index);
    void msgUpdate();
    void msgCount();
    void backToMessageVc();

    // Demo actions: leave the demo, or leave it and go to registration.
    void launchBtn(UIControl* sender);
    void registerBtn(UIControl* sender);

    // The demo buttons; null unless the demo flag was set at load.
    UIButton* launchButton() const;
    UIButton* registerButton() const;

    // The badge text of a count: below -100 "new", -100 to 0 none (""),
    // 1 to 99 the number, above 99 "...".
    static QString badgeText(qint64 count);
    // The tab bar's background picture for a display mode in pixels, with the
    // CRM tab selected or a titled one.
    static QString tabBarBackgroundImageName(const QSizeF& modeSize, bool crmSelected);

private:
    void setTabBarBackground(bool crmSelected);
    void addDemoButtons();
    UIButton* addDemoButton(double x, const QString& backgroundImage, const QString& title);
    // Leaves the demo; safe when the root switch destroys this screen meanwhile.
    static void logoutDemoAccount();

    QPointer<UIButton> launchButton_;
    QPointer<UIButton> registerButton_;
};
