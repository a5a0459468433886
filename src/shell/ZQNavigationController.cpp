/*
 * Runs a navigation stack that styles its bar, gives pushed screens their left item and governs
 * the swipe-back gesture. A push turns the gesture off, and didShowViewController sets it again
 * for the screen that has appeared. For that to work, viewDidLoad makes the controller its own
 * navigation delegate. Both kinds of left item lead to navigationBack, which pops one screen.
 */
#include "shell/ZQNavigationController.h"

#include "shell/UIBarButtonItemExtension.h"
#include "shell/ZQBaseViewController.h"
#include "toolkit/look/UIColorExtension.h"
#include "ui/NSAttributedString.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationItem.h"

namespace {

constexpr double kItemFontSize = 13;
constexpr double kTitleFontSize = 18;
constexpr quint64 kBackImageItem = 0;
constexpr quint64 kCancelTextItem = 1;

} // namespace

void ZQNavigationController::initialize()
{
    UIBarButtonItem::setAppearanceTitleTextAttributes(
        {{QString::fromLatin1(kForegroundColorAttributeName), Style::blackColor()},
         {QString::fromLatin1(kFontAttributeName), Style::systemFont(kItemFontSize)}},
        UIControl::StateNormal);
    UIBarButtonItem::setAppearanceTitleTextAttributes(
        {{QString::fromLatin1(kForegroundColorAttributeName), Style::lightGrayColor()},
         {QString::fromLatin1(kFontAttributeName), Style::systemFont(kItemFontSize)}},
        UIControl::StateDisabled);
}

ZQNavigationController::ZQNavigationController(UIViewController* rootViewController, QObject* parent)
    : UINavigationController(rootViewController, parent)
{
    // A function-local static is initialised once, so the first controller made sets the shared
    // appearance and later ones skip it.
    static const bool initialized = (initialize(), true);
    Q_UNUSED(initialized);
}

ZQNavigationController::~ZQNavigationController()
{
    // The delegate base is destroyed before UINavigationController's own destructor runs, so the
    // pointer to it is cleared here. A delegate set by someone else is left in place.
    if (delegate() == this)
        setDelegate(nullptr);
}

void ZQNavigationController::viewDidLoad()
{
    UINavigationController::viewDidLoad();
    UINavigationBar* bar = navigationBar();
    bar->setTranslucent(false);
    bar->setTitleTextAttributes(
        {{QString::fromLatin1(kForegroundColorAttributeName),
          UIColorExtension::colorWithHexString(QStringLiteral("231815")).value_or(Style::titleColor())},
         {QString::fromLatin1(kFontAttributeName), Style::systemFont(kTitleFontSize)}});
    const UIImage backImage = UIImage::imageNamed(QStringLiteral("nav_img_1_n"));
    bar->setBackIndicatorImage(backImage);
    bar->setBackIndicatorTransitionMaskImage(backImage);
    bar->setTintColor(Style::blackColor());
    // Without a pop gesture there is nothing for didShowViewController to switch, so neither
    // delegate is set.
    if (UIGestureRecognizer* gesture = interactivePopGestureRecognizer()) {
        gesture->setDelegate(this);
        setDelegate(this);
    }
}

void ZQNavigationController::pushViewController(UIViewController* viewController, bool animated)
{
    Q_UNUSED(animated);
    // A screen already on the stack is refused by the platform; leave the
    // gesture and the screen's items as they are then.
    if (!viewController || viewControllers().contains(viewController))
        return;
    // Stays off until didShowViewController runs: a swipe during the push would start a pop while
    // the stack is still changing.
    if (UIGestureRecognizer* gesture = interactivePopGestureRecognizer())
        gesture->setEnabled(false);
    auto* screen = qobject_cast<ZQBaseViewController*>(viewController);
    // This is tested before the base class adds the screen, so an empty stack means the root
    // screen, which gets no back item and keeps the tab bar. An item type other than 0 or 1 leaves
    // the screen's left item alone.
    if (screen && !viewControllers().isEmpty()) {
        screen->setHidesBottomBarWhenPushed(true);
        if (screen->leftBarButtonItemType() == kBackImageItem) {
            screen->navigationItem()->setLeftBarButtonItem(UIBarButtonItemExtension::itemWithTarget(
                this, [this] { navigationBack(); }, QStringLiteral("nav_img_1_n"), QStringLiteral("nav_img_1_h")));
        } else if (screen->leftBarButtonItemType() == kCancelTextItem) {
            screen->navigationItem()->setLeftBarButtonItem(new UIBarButtonItem(
                QStringLiteral("取消"), UIBarButtonItem::ItemStyle::Plain, this, [this] { navigationBack(); }));
        }
    }
    UINavigationController::pushViewController(viewController, true);
}

void ZQNavigationController::navigationBack() { popViewController(true); }

void ZQNavigationController::didShowViewController(UINavigationController*, UIViewController* viewController, bool)
{
    UIGestureRecognizer* gesture = interactivePopGestureRecognizer();
    if (!gesture)
        return;
    auto* screen = qobject_cast<ZQBaseViewController*>(viewController);
    // A screen that is not a ZQBaseViewController casts to null and so gets the gesture enabled.
    gesture->setEnabled(!(screen && screen->canNotSlideToPop()));
}
