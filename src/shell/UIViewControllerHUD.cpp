/*
 * Shows two kinds of overlay that share no state: a hint is a text HUD on a window that leaves by
 * its own timer, while a progress HUD goes on a given view and is remembered per screen in
 * screenHUDs(). hideHud() and HUD() look only in that map, so they do not reach a hint.
 */
#include "shell/UIViewControllerHUD.h"

#include "ui/ProgressHUD.h"
#include "ui/UIApplication.h"
#include "ui/UIApplicationDelegate.h"
#include "ui/UIScreen.h"
#include "ui/UIViewController.h"
#include "ui/UIWindow.h"

#include <QHash>
#include <QPointer>
#include <cmath>
#include <limits>

namespace {

constexpr double kHintMargin = 10;
constexpr double kHintSeconds = 2;
constexpr double kTallScreen = 568;
constexpr double kTallOffset = 200;
constexpr double kOtherOffset = 150;

// Each screen's HUD, dropped with the screen.
QHash<const UIViewController*, QPointer<ProgressHUD>>& screenHUDs()
{
    static QHash<const UIViewController*, QPointer<ProgressHUD>> huds;
    return huds;
}

UIView* hintHost()
{
    UIApplication& application = UIApplication::sharedApplication();
    if (UIApplicationDelegate* delegate = application.delegate()) {
        if (UIWindow* window = delegate->window())
            return window;
    }
    return application.keyWindow();
}

} // namespace

namespace UIViewControllerHUD {

void showHint(UIViewController* controller, const QString& hint)
{
    showHint(controller, hint, 0);
}

void showHint(UIViewController*, const QString& hint, float yOffset)
{
    UIView* host = hintHost();
    if (!host)
        return;
    ProgressHUD* hud = ProgressHUD::showHUDAddedTo(host, true);
    hud->setUserInteractionEnabled(false);
    hud->setMode(ProgressHUD::Mode::Text);
    hud->setLabelText(hint);
    hud->setMargin(kHintMargin);
    const double height = UIScreen::mainScreen().bounds().height();
    // The tolerance is far below the spacing of doubles near 568, so this is an equality test:
    // with a yOffset of 20, a height of 568 gives 220 and a height of 667 gives 170.
    const bool tall = std::abs(height - kTallScreen) < std::numeric_limits<double>::epsilon();
    hud->setYOffset((tall ? kTallOffset : kOtherOffset) + yOffset);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, kHintSeconds);
}

void showHudInView(UIViewController* controller, UIView* view, const QString& hint)
{
    if (!controller || !view)
        return;
    auto* hud = new ProgressHUD(view);
    hud->setLabelText(hint);
    hud->show(true);
    // The entry stays until the screen is destroyed, even if its HUD goes earlier, so its presence
    // means the handler is already connected; later calls only replace the pointer.
    if (!screenHUDs().contains(controller)) {
        QObject::connect(controller, &QObject::destroyed, [controller] { screenHUDs().remove(controller); });
    }
    screenHUDs().insert(controller, hud);
}

void hideHud(UIViewController* controller)
{
    if (ProgressHUD* hud = HUD(controller))
        hud->hide(true);
}

ProgressHUD* HUD(const UIViewController* controller)
{
    // A screen without an entry and a HUD deleted meanwhile both give null.
    return screenHUDs().value(controller);
}

} // namespace UIViewControllerHUD
