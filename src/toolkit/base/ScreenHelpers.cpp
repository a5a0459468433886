/*
 * Finds view controllers and applies small adjustments to views. The lookups walk live structures
 * (windows, a view's owners, a navigation stack) or ask ResourceRegistry for a screen from a
 * storyboard, and a walk that finds nothing answers null. The view functions change the view they
 * are given and do nothing on a null one. Nothing is stored between calls.
 */
#include "toolkit/base/ScreenHelpers.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIApplication.h"
#include "ui/UIButton.h"
#include "ui/UINavigationController.h"
#include "ui/UISearchBar.h"
#include "ui/UITabBarController.h"
#include "ui/UITableView.h"
#include "ui/UIView.h"
#include "ui/UIViewController.h"
#include "ui/UIWindow.h"

namespace ScreenHelpers {

UIViewController* getCurrentVC()
{
    UIApplication& application = UIApplication::sharedApplication();
    UIWindow* window = application.keyWindow();
    // An overlay that is key would lead to its own screen, so the first normal-level window
    // replaces it. If there is none, the key window stays in use.
    if (window && window->windowLevel() != UIWindow::kLevelNormal) {
        const QList<UIWindow*> windows = application.windows();
        for (UIWindow* candidate : windows) {
            if (candidate->windowLevel() == UIWindow::kLevelNormal) {
                window = candidate;
                break;
            }
        }
    }
    if (!window)
        return nullptr;

    UIViewController* candidate = nullptr;
    const QList<UIView*> subviews = window->subviews();
    if (!subviews.isEmpty())
        candidate = subviews.first()->viewController();
    if (!candidate)
        candidate = window->rootViewController();

    // Navigation stacks are unwrapped only inside a tab bar. A navigation controller found
    // directly is returned itself, not its top screen.
    if (auto* tabs = qobject_cast<UITabBarController*>(candidate)) {
        UIViewController* selected = tabs->selectedViewController();
        if (auto* navigation = qobject_cast<UINavigationController*>(selected))
            return navigation->topViewController();
        return selected;
    }
    return candidate;
}

void setViewCircle(UIView* view)
{
    if (!view)
        return;
    view->setClipsToBounds(true);
    // The radius is taken from the width at the time of the call, so call again after a resize. A
    // view of 80 by 80 gets radius 40 and shows as a circle.
    view->setCornerRadius(view->frame().width() / 2);
}

UIViewController* viewControllerForView(UIView* view)
{
    return view ? view->enclosingViewController() : nullptr;
}

void setSearchBar(UISearchBar* searchBar, const QColor& cancelbuttonColor)
{
    if (!searchBar)
        return;
    constexpr double kNestedFromVersion = 7.0;
    QList<UIView*> views = searchBar->subviews();
    // first() needs an element, so a bar without subviews gives an empty list and the loop below
    // does nothing.
    if (AppConfig::shared().systemVersion().toDouble() >= kNestedFromVersion)
        views = views.isEmpty() ? QList<UIView*>() : views.first()->subviews();
    for (UIView* view : views) {
        if (auto* button = qobject_cast<UIButton*>(view))
            button->setTitleColor(cancelbuttonColor, UIButton::StateNormal);
    }
}

void registerNib(const QString& nibName, UITableView* forTableView)
{
    if (forTableView)
        forTableView->registerNib(nibName, nibName);
}

void initView(UIView* host, const QString& withNib, int numberOfNib)
{
    if (!host)
        return;
    if (numberOfNib != 0) {
        ZQLog(QStringLiteral("view resource %1 has no object %2").arg(withNib).arg(numberOfNib));
        return;
    }
    UIView* view = ResourceRegistry::shared().loadView(withNib);
    if (!view)
        return;
    constexpr double kTop = 100;
    // The position is in the host's coordinates: a host of 320 by 480 gives a frame at x 0, y 100,
    // sized 320 by 480.
    view->setFrame(QRectF(0, kTop, host->frame().width(), host->frame().height()));
    host->addSubview(view);
}

UIViewController* getViewControllerInMainStory(const QString& identifier)
{
    return getViewController(identifier, QStringLiteral("Tarn"));
}

UIViewController* getViewController(const QString& identifier,
                                                 const QString& storyBoardName)
{
    return ResourceRegistry::shared().instantiateStoryboardScreen(storyBoardName, identifier);
}

UIViewController* getViewController(const QMetaObject& screenClass,
                                                 UINavigationController* inNavigationController)
{
    if (!inNavigationController)
        return nullptr;
    const QList<UIViewController*> stack = inNavigationController->viewControllers();
    for (UIViewController* screen : stack) {
        // inherits() also accepts the class itself. A screen class needs Q_OBJECT; without it, its
        // meta object is that of its base, and the search would match other screens of that base.
        if (screen->metaObject()->inherits(&screenClass))
            return screen;
    }
    return nullptr;
}

} // namespace ScreenHelpers
