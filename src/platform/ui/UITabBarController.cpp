/*
 * Switches between child screens and keeps the tab list, the bar's items and the shown view in
 * agreement. `selected_` indexes `tabs_` and is -1 when nothing is selected. A tap comes from the
 * bar through userMaySelect() and userDidSelect(), while selection from code goes straight to
 * select() without asking or telling the delegate. The view and the bar are made on demand, so
 * tabs can be set and selected before loadView(), which then puts in the selected screen's view.
 */
#include "ui/UITabBarController.h"

#include "ui/Style.h"
#include "ui/UIContainerView.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITabBar.h"
#include "ui/UITabBarControllerDelegate.h"
#include "ui/UITabBarItem.h"

UITabBarController::UITabBarController(QObject* parent) : UIViewController(parent) {}

UITabBarController::~UITabBarController() = default;

void UITabBarController::loadView()
{
    container_ = new UIContainerView(UIScreen::mainScreen().bounds());
    container_->setBackgroundColor(Style::whiteColor());
    container_->setClipsToBounds(true);
    container_->addSubview(tabBar());
    setView(container_);
    if (UIViewController* selected = selectedViewController())
        container_->insertSubview(selected->view(), 0);
    container_->setLayout([this] { layoutContainer(); });
    updateTabBarVisibility();
}

UITabBar* UITabBarController::tabBar()
{
    if (!tabBar_) {
        tabBar_ = new UITabBar;
        tabBar_->setKeptByOwner(true);
        // `destroyed` is emitted from the QObject destructor, when this class's members are
        // already gone, so the lambda holds its own copy of the pointer. With the bar as context
        // the connection ends if the bar dies first, which prevents a second delete.
        connect(this, &QObject::destroyed, tabBar_, [bar = tabBar_] { delete bar; });
        tabBar_->setShouldSelect([this](UITabBarItem* item) { return userMaySelect(item); });
        tabBar_->setDidSelect([this](UITabBarItem* item) { userDidSelect(item); });
    }
    return tabBar_;
}

UITabBarControllerDelegate* UITabBarController::delegate() const { return delegate_; }
void UITabBarController::setDelegate(UITabBarControllerDelegate* delegate) { delegate_ = delegate; }

QList<UIViewController*> UITabBarController::viewControllers() const { return tabs_; }

void UITabBarController::setViewControllers(const QList<UIViewController*>& controllers, bool)
{
    // Read before `tabs_` is replaced, because the selection is stored as an index into the old
    // list.
    UIViewController* previous = selectedViewController();
    QList<UIViewController*> list;
    for (UIViewController* c : controllers) {
        // Nulls and repeats are dropped, so a screen has one index and one item in the bar.
        if (c && !list.contains(c))
            list.append(c);
    }
    const QList<UIViewController*> old = tabs_;
    tabs_ = list;
    for (UIViewController* c : list) {
        if (c->parentViewController() != this)
            addChildViewController(c);
    }
    QList<UITabBarItem*> items;
    for (UIViewController* c : list)
        items.append(c->tabBarItem());
    tabBar()->setItems(items);
    // The selection stays on the same screen when it is still a tab, else goes to the first.
    selected_ = -1;
    // With B selected in A, B, C, a new list C, B gives `keep` = 1 and B stays shown. Had
    // `selected_` not been reset, select(0) could take a screen of the new list for the one being
    // left.
    const int keep = int(list.indexOf(previous));
    if (previous && keep < 0 && isVisible()) {
        // The screen is told that it disappears while it is still a child of this controller.
        previous->beginAppearanceTransition(false, false);
        previous->endAppearanceTransition();
    }
    for (UIViewController* c : old) {
        if (!list.contains(c)) {
            c->removeFromParentViewController();
            // Deletion waits for the event loop, so a screen may be dropped from within its own
            // code; its view is hidden at once.
            c->deleteLater();
            if (UIView* v = c->viewIfLoaded())
                v->setHidden(true);
        }
    }
    if (keep >= 0) {
        selected_ = keep;
        tabBar()->setSelectedItem(list.at(keep)->tabBarItem());
        updateTabBarVisibility();
    } else if (!list.isEmpty()) {
        select(0, false);
    }
}

UIViewController* UITabBarController::selectedViewController() const
{
    return selected_ >= 0 && selected_ < tabs_.size() ? tabs_.at(selected_) : nullptr;
}

void UITabBarController::setSelectedViewController(UIViewController* controller)
{
    const int index = int(tabs_.indexOf(controller));
    if (index >= 0)
        select(index, false);
}

int UITabBarController::selectedIndex() const { return selected_; }

void UITabBarController::setSelectedIndex(int index)
{
    if (index >= 0 && index < tabs_.size())
        select(index, false);
}

int UITabBarController::indexOfItem(UITabBarItem* item) const
{
    for (int i = 0; i < tabs_.size(); ++i) {
        if (tabs_.at(i)->tabBarItem() == item)
            return i;
    }
    return -1;
}

bool UITabBarController::userMaySelect(UITabBarItem* item)
{
    const int index = indexOfItem(item);
    if (index < 0)
        return false;
    return !delegate_ || delegate_->shouldSelectViewController(this, tabs_.at(index));
}

void UITabBarController::userDidSelect(UITabBarItem* item)
{
    const int index = indexOfItem(item);
    if (index < 0)
        return;
    // Switching screens runs their appearance callbacks, and these or the subclass hook may
    // destroy this controller or shorten the tab list, hence the checks after each step.
    QPointer<UITabBarController> self = this;
    select(index, true);
    if (!self)
        return;
    tabBarDidSelectItem(tabBar_, item);
    if (self && delegate_ && index < tabs_.size())
        delegate_->didSelectViewController(this, tabs_.at(index));
}

void UITabBarController::tabBarDidSelectItem(UITabBar*, UITabBarItem*) {}

void UITabBarController::select(int index, bool fromUser)
{
    UIViewController* from = selectedViewController();
    UIViewController* to = tabs_.value(index);
    if (!to)
        return;
    if (from == to) {
        // A second tap on the shown tab goes back to the first screen of its stack.
        if (fromUser) {
            if (auto* nav = qobject_cast<UINavigationController*>(to))
                nav->popToRootViewController(true);
        }
        return;
    }
    // Read once, so that each begin has its matching end. The index, the bar and the views change
    // between the two, with the old screen told before the new one.
    const bool onScreen = isVisible();
    if (onScreen) {
        if (from)
            from->beginAppearanceTransition(false, false);
        to->beginAppearanceTransition(true, false);
    }
    selected_ = index;
    tabBar()->setSelectedItem(to->tabBarItem());
    // Before loadView() only the index and the bar's selection change.
    if (container_) {
        UIView* v = to->view();
        v->setHidden(false);
        // The new view goes under the bar. The old one is hidden below but stays in the container.
        container_->insertSubviewBelow(v, tabBar_);
    }
    if (from) {
        if (UIView* v = from->viewIfLoaded())
            v->setHidden(true);
    }
    updateTabBarVisibility();
    if (onScreen) {
        if (from)
            from->endAppearanceTransition();
        to->endAppearanceTransition();
    }
}

bool UITabBarController::isTabBarShown() const
{
    auto* nav = qobject_cast<UINavigationController*>(selectedViewController());
    if (!nav)
        return true;
    // One such screen anywhere in the stack is enough, so the bar stays hidden when further
    // screens are pushed over it.
    for (UIViewController* c : nav->viewControllers()) {
        if (c->hidesBottomBarWhenPushed())
            return false;
    }
    return true;
}

void UITabBarController::updateTabBarVisibility()
{
    if (!container_)
        return;
    // `tabBar_` needs no check here, as loadView() creates the bar before it first calls this
    // method.
    tabBar_->setHidden(!isTabBarShown());
    layoutContainer();
}

void UITabBarController::layoutContainer()
{
    if (!container_)
        return;
    const QRectF b = container_->bounds();
    tabBar_->setFrame(QRectF(0, b.height() - Style::kTabBarHeight, b.width(), Style::kTabBarHeight));
    container_->bringSubviewToFront(tabBar_);
    UIViewController* selected = selectedViewController();
    if (!selected || !selected->isViewLoaded())
        return;
    // An opaque, visible tab bar takes its height from the content.
    const bool covers = !tabBar_->isHidden() && !tabBar_->isTranslucent();
    // In a container 568 points high the bar starts at 519. An opaque bar leaves the screen 519
    // points; under a translucent or hidden one it gets all 568.
    selected->view()->setFrame(QRectF(0, 0, b.width(), b.height() - (covers ? Style::kTabBarHeight : 0)));
}

double UITabBarController::tabBarOverlap() const
{
    if (!tabBar_ || !tabBar_->isTranslucent())
        return 0;
    return Style::kTabBarHeight;
}

QList<UIViewController*> UITabBarController::visibleChildViewControllers() const
{
    if (UIViewController* selected = selectedViewController())
        return {selected};
    return {};
}
