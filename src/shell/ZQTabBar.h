#pragma once

#include "ui/UITabBar.h"
#include "ui/UITabBarDelegate.h"

#include <QPointer>

class UIButton;
class ZQTabBar;
class ZQTabBarButton;

// A tab bar delegate that also hears about the custom buttons.
class ZQTabBarDelegate : public UITabBarDelegate {
public:
    // A button other than the selected one was tapped; its tag is the tab (0-3).
    virtual void tabBarDidClickBtn(ZQTabBar* tabBar, UIButton* button);
};

// A tab bar of four custom image buttons (customer, messages, report,
// profile; tags 0-3) spread evenly, with a badge dot each. Tapping another
// button selects it and tells a ZQTabBarDelegate; the platform's own item
// buttons stay out of sight.
class ZQTabBar final : public UITabBar {
    Q_OBJECT
public:
    explicit ZQTabBar(const QRectF& frame, QWidget* parent = nullptr);

    ZQTabBarButton* customerBtn() const;
    ZQTabBarButton* messageBtn() const;
    ZQTabBarButton* reportBtn() const;
    ZQTabBarButton* profileBtn() const;
    ZQTabBarButton* selectedBtn() const;

    void configButtons();
    ZQTabBarButton* getButtonWithNormalImage(const QString& normalImage, const QString& selectedImage);
    void btnClick(ZQTabBarButton* button);
    // The bar's own handler does nothing.
    void tabBarDidClickBtn(UIButton* button);

    void layoutSubviews() override;

private:
    QPointer<ZQTabBarButton> customerBtn_;
    QPointer<ZQTabBarButton> messageBtn_;
    QPointer<ZQTabBarButton> reportBtn_;
    QPointer<ZQTabBarButton> profileBtn_;
    QPointer<ZQTabBarButton> selectedBtn_;
};
