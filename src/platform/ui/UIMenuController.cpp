/*
 * Runs the one shared edit menu: setTargetRect() records the place and the target,
 * setMenuVisible() asks that target what it offers and builds or removes the UIMenuView, and a
 * tapped item comes back through perform(). The target has to be set before showing, since setting
 * it does not move a menu already on screen.
 */
#include "ui/UIMenuController.h"

#include "foundation/NotificationCenter.h"
#include "ui/UIMenuView.h"
#include "ui/UIView.h"
#include "ui/UIWindow.h"

bool UIMenuTarget::canPerformAction(UIMenuController::Action, QObject*) const { return false; }
void UIMenuTarget::copy() {}

QString UIMenuController::titleForAction(Action action)
{
    switch (action) {
    case Action::Copy:
        return QStringLiteral("复制");
    }
    return {};
}

UIMenuController& UIMenuController::sharedMenuController()
{
    static UIMenuController controller;
    return controller;
}

void UIMenuController::setTargetRect(const QRectF& rect, UIView* view, UIMenuTarget* actions)
{
    targetRect_ = rect;
    targetView_ = view;
    actions_ = actions;
}

UIMenuTarget* UIMenuController::actionTarget() const
{
    // Checked first because actions_ is a plain pointer that is only good for as long as the view
    // lives.
    if (!targetView_)
        return nullptr;
    return actions_ ? actions_ : dynamic_cast<UIMenuTarget*>(targetView_.data());
}

QList<UIMenuController::Action> UIMenuController::menuActions() const
{
    QList<Action> offered;
    UIMenuTarget* target = actionTarget();
    if (!target)
        return offered;
    for (Action action : standardActions()) {
        if (target->canPerformAction(action, nullptr))
            offered.append(action);
    }
    return offered;
}

QRectF UIMenuController::menuFrame() const
{
    return menuView_ && visible_ ? menuView_->bubbleFrame() : QRectF();
}

void UIMenuController::setMenuVisible(bool visible, bool)
{
    if (visible == visible_)
        return;
    // Asked before the notice is posted, so a target with nothing to offer causes no notification.
    const QList<Action> actions = visible ? menuActions() : QList<Action>();
    if (visible && actions.isEmpty())
        return;
    const char* notice = visible ? kWillShowMenuNotification : kWillHideMenuNotification;
    NotificationCenter::defaultCenter().post(QString::fromLatin1(notice));
    visible_ = visible;
    // Drops the link to the previous target, whose destruction must not hide a later menu.
    QObject::disconnect(targetGone_);
    if (menuView_) {
        menuView_->setHidden(true);
        menuView_->removeFromSuperview();
        menuView_.clear();
    }
    if (!visible_ || !targetView_)
        return;
    // A menu does not outlive the view it points at.
    targetGone_ = QObject::connect(targetView_.data(), &QObject::destroyed, [this] { setMenuVisible(false, true); });
    UIWindow* window = targetView_->uiWindow();
    // The menu counts as visible even without a window; menuFrame() is then empty.
    if (!window)
        return;
    QStringList titles;
    for (Action action : actions)
        titles.append(titleForAction(action));
    auto* view = new UIMenuView(
        window, titles, [this, actions](int index) { perform(actions.value(index)); },
        [this] { setMenuVisible(false, true); });
    view->placeAtTarget(targetView_->convertRectToView(targetRect_, window));
    window->addSubview(view);
    menuView_ = view;
}

void UIMenuController::perform(Action action)
{
    // Hiding posts a notification whose observers may destroy the view, so it is tracked here and
    // the target is asked again afterwards.
    const QPointer<UIView> view = targetView_;
    setMenuVisible(false, true);
    UIMenuTarget* target = view ? actionTarget() : nullptr;
    if (!target || !target->canPerformAction(action, nullptr))
        return;
    switch (action) {
    case Action::Copy:
        target->copy();
        break;
    }
}
