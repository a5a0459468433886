#pragma once

#include "ui/UIView.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QRectF>

class QObject;
class UIMenuTarget;
class UIMenuView;
class UIView;

// The edit menu over a view: a dark bubble with the actions its target can
// perform ("复制"), drawn on the target's window above the target rectangle
// (below it when there is no room above). Making it visible posts
// kWillShowMenuNotification, hiding it kWillHideMenuNotification, both on
// the notification centre, before the change. A tap on an item hides the
// menu, then performs the action on the target; a tap anywhere else only
// hides it. A target that can perform none of the actions gets no menu.
// Main thread.
class UIMenuController final {
public:
    static constexpr const char* kWillShowMenuNotification = "UIMenuControllerWillShowMenuNotification";
    static constexpr const char* kWillHideMenuNotification = "UIMenuControllerWillHideMenuNotification";

    // The standard edit actions, in the order the menu shows them.
    enum class Action { Copy };
    static QList<Action> standardActions() { return {Action::Copy}; }
    // The item title of an action ("复制").
    static QString titleForAction(Action action);

    static UIMenuController& sharedMenuController();

    // `rect` is in `view`'s coordinates. The actions are asked of `actions`,
    // else of `view` when it is a UIMenuTarget; `actions` must live as long
    // as `view` does.
    void setTargetRect(const QRectF& rect, UIView* view, UIMenuTarget* actions = nullptr);
    QRectF targetRect() const { return targetRect_; }
    UIView* targetView() const { return targetView_; }
    bool isMenuVisible() const { return visible_; }
    void setMenuVisible(bool visible, bool animated);
    // The actions the current target offers now, in menu order.
    QList<Action> menuActions() const;
    // The bubble's frame in its window's coordinates (empty while hidden or
    // while the target is in no window).
    QRectF menuFrame() const;

private:
    UIMenuController() = default;
    UIMenuTarget* actionTarget() const;
    void perform(Action action);

    QRectF targetRect_;
    QPointer<UIView> targetView_;
    UIMenuTarget* actions_ = nullptr;
    QPointer<UIMenuView> menuView_;
    QMetaObject::Connection targetGone_;
    bool visible_ = false;
};

// What answers the edit menu: whether an action is offered, and doing it.
class UIMenuTarget {
public:
    virtual ~UIMenuTarget() = default;
    // Offers nothing by default.
    virtual bool canPerformAction(UIMenuController::Action action, QObject* sender) const;
    virtual void copy();
};
