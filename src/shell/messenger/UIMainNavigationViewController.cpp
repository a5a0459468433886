/*
 * Navigation containers that style the bar once, when the view loads, and adjust the back item
 * each time a screen is about to show. That second step arrives through the delegate interface, so
 * it takes effect only while the container is set as its own delegate. The variants either add to
 * the base's viewDidLoad() or replace willShowViewController() outright.
 */
#include "shell/messenger/UIMainNavigationViewController.h"

#include "shell/messenger/UIBarButtonItemNav.h"

#include "toolkit/views/UIAvatarImageView.h"
#include "ui/NSAttributedString.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationItem.h"

namespace {
// In the coordinates of the container's view, not of the bar: the dot spans x 34 to 44 and y 25 to
// 35.
const QRectF kRedPointFrame(34, 25, 10, 10);
} // namespace

UIMainNavigationViewController::UIMainNavigationViewController(UIViewController* rootViewController, QObject* parent)
    : UINavigationController(rootViewController, parent)
{
}

UIMainNavigationViewController::~UIMainNavigationViewController()
{
    // Clears the self-reference before the base destructor runs, so the base is not left calling a
    // half-destroyed delegate. Another object set as delegate is left in place.
    if (delegate() == this)
        setDelegate(nullptr);
}

void UIMainNavigationViewController::viewDidLoad()
{
    UINavigationController::viewDidLoad();
    // When an override returns false no dot is made and leftRedPoint() stays null, as it also is
    // before the view loads. Callers must check it before showing the dot.
    if (needLeftRedPoint()) {
        auto* dot = new UIAvatarImageView(kRedPointFrame);
        dot->setTag(kRedPointTag);
        dot->setBackgroundColor(Qt::red);
        dot->nomarlSetting(0);
        dot->setHidden(true);
        view()->addSubview(dot);
        leftRedPoint_ = dot;
    }
    UINavigationBar* bar = navigationBar();
    bar->setTintColor(Qt::black);
    bar->setTitleTextAttributes({{QString::fromLatin1(kFontAttributeName), Style::boldSystemFont(20)},
                                 {QString::fromLatin1(kForegroundColorAttributeName), QColor(Qt::black)}});
    setBackIndicator();
}

void UIMainNavigationViewController::setBackIndicator()
{
    const UIImage arrow = UIImage::imageNamed(QString::fromLatin1(kBackImage));
    navigationBar()->setBackIndicatorImage(arrow);
    navigationBar()->setBackIndicatorTransitionMaskImage(arrow);
}

void UIMainNavigationViewController::back()
{
    const QList<UIViewController*> children = viewControllers();
    if (children.isEmpty())
        return;
    if (UINavigationController* nav = children.last()->navigationController())
        nav->popViewController(true);
}

// Changes the back item of the screen being shown, which labels the button on whatever is pushed
// above it. A screen without such an item is left as it is.
void UIMainNavigationViewController::willShowViewController(UINavigationController* /*navigationController*/,
                                                            UIViewController* viewController, bool /*animated*/)
{
    // Only the arrow shows on the next screen's back button.
    if (UIBarButtonItem* backItem = viewController ? viewController->navigationItem()->backBarButtonItem() : nullptr)
        backItem->setTitle(QString());
}

void UIPopNavigationViewController::viewDidLoad()
{
    UIMainNavigationViewController::viewDidLoad();
    setBackIndicator();
}

void BeforLoginNavigationController::willShowViewController(UINavigationController* /*navigationController*/,
                                                            UIViewController* viewController, bool /*animated*/)
{
    if (!viewController)
        return;
    // Each showing installs a new item, replacing the previous one. Its action calls the virtual
    // back(), so a subclass can give the arrow a behaviour by overriding that.
    viewController->navigationItem()->setBackBarButtonItem(UIBarButtonItemNav::initWithImageName(
        QString::fromLatin1(kBackImage), this, [this] { back(); }));
}

void UIGroupNavigationViewController::viewDidLoad()
{
    UIMainNavigationViewController::viewDidLoad();
    view()->setBackgroundColor(Style::darkGrayColor());
}
