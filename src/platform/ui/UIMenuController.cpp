#include "ui/UIMenuController.h"

#include "foundation/NotificationCenter.h"
#include "ui/UIView.h"

UIMenuController& UIMenuController::sharedMenuController()
{
    static UIMenuController controller;
    return controller;
}

void UIMenuController::setTargetRect(const QRectF& rect, UIView* view)
{
    targetRect_ = rect;
    targetView_ = view;
}

void UIMenuController::setMenuVisible(bool visible, bool)
{
    if (visible == visible_)
        return;
    const char* notice = visible ? kWillShowMenuNotification : kWillHideMenuNotification;
    NotificationCenter::defaultCenter().post(QString::fromLatin1(notice));
    visible_ = visible;
}
