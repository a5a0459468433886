#pragma once

#include <QPointer>
#include <QRectF>

class UIView;

// The edit menu over a view (copy). Making it visible posts
// kWillShowMenuNotification, hiding it kWillHideMenuNotification, both on
// the notification centre, before the change.
// Main thread.
class UIMenuController final {
public:
    static constexpr const char* kWillShowMenuNotification = "UIMenuControllerWillShowMenuNotification";
    static constexpr const char* kWillHideMenuNotification = "UIMenuControllerWillHideMenuNotification";

    static UIMenuController& sharedMenuController();

    void setTargetRect(const QRectF& rect, UIView* view);
    QRectF targetRect() const { return targetRect_; }
    UIView* targetView() const { return targetView_; }
    bool isMenuVisible() const { return visible_; }
    void setMenuVisible(bool visible, bool animated);

private:
    UIMenuController() = default;

    QRectF targetRect_;
    QPointer<UIView> targetView_;
    bool visible_ = false;
};
