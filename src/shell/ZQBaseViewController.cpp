/*
 * Gives screens their common parts: an empty-state view sized on loading, a shared row list,
 * navigation-bar buttons, table line helpers and pops. The left and right item setters hand their
 * image names or title to a private builder, which returns a button already wired to the action,
 * and pass that button to setLeftButton or setRightButton. Those replace the item list of their
 * side, so the last call for a side wins. back() pops at once, while the delayed pops look up the
 * navigation controller first and act on it later.
 */
#include "shell/ZQBaseViewController.h"

#include "foundation/AppConfig.h"
#include "foundation/Dispatch.h"
#include "shell/ZQNothingView.h"
#include "toolkit/look/UIColorExtension.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

namespace {

constexpr int kDelayedPopMs = 500;
constexpr double kTitleItemWidth = 60;
constexpr double kTitleItemHeight = 30;
constexpr double kTitleItemFontSize = 15;
constexpr double kCellLineHeight = 0.5;

} // namespace

ZQBaseViewController::ZQBaseViewController(QObject* parent) : UIViewController(parent) {}

ZQBaseViewController::~ZQBaseViewController()
{
    // The empty-state view is not in the view tree; it lives as long as the screen.
    delete iNothingView_.data();
}

// The version text is read as a number and picks the bar height. On a 667-point screen, version
// "9.3" leaves 667 - 64 = 603 points and version "6.1" leaves 667 - 44 = 623.
double ZQBaseViewController::heightBelowTopBars()
{
    const double screenHeight = UIScreen::mainScreen().bounds().height();
    const double version = AppConfig::shared().systemVersion().toDouble();
    return screenHeight - (version >= 7 ? Style::kTopBarsHeight : Style::kNavigationBarHeight);
}

void ZQBaseViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // Loading the view again replaces the empty-state view. Without this delete the earlier one
    // would leak, as no view owns it. On the first load the pointer is null and the delete does
    // nothing.
    delete iNothingView_.data();
    iNothingView_ = new ZQNothingView(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), heightBelowTopBars()));
}

ZQNothingView* ZQBaseViewController::iNothingView() const { return iNothingView_.data(); }

std::shared_ptr<QVariantList> ZQBaseViewController::dataArray()
{
    if (!dataArray_)
        dataArray_ = std::make_shared<QVariantList>();
    return dataArray_;
}

// Replaces the list object itself, so whoever holds the former list no longer shares rows with
// this screen. Passing null is allowed: the next dataArray() then makes a fresh empty list.
void ZQBaseViewController::setDataArray(std::shared_ptr<QVariantList> rows) { dataArray_ = std::move(rows); }

// The button takes its size from the image, and a separate image view of the same size draws it.
// There is no highlighted picture here; imagePairItemButton is the builder for that.
UIButton* ZQBaseViewController::imageItemButton(const QString& imageName, Action action)
{
    const UIImage image = UIImage::imageNamed(imageName);
    auto* button = new UIButton(QRectF(QPointF(0, 0), image.size()));
    auto* imageView = new UIImageView(image);
    imageView->setFrame(QRectF(QPointF(0, 0), image.size()));
    // The image view covers the whole button, so it must not take touches itself, or taps would
    // not reach the button's action.
    imageView->setUserInteractionEnabled(false);
    button->addSubview(imageView);
    button->addTarget(this, std::move(action), UIControl::TouchUpInside);
    return button;
}

// Both pictures are backgrounds of the button, one for each state, so no subview is needed. The
// frame comes from the normal image alone; the highlighted one has no say in the size.
UIButton* ZQBaseViewController::imagePairItemButton(const QString& imageName, const QString& highLightImageName,
                                                    Action action)
{
    const UIImage image = UIImage::imageNamed(imageName);
    auto* button = new UIButton(QRectF(QPointF(0, 0), image.size()));
    button->setBackgroundImage(image, UIControl::StateNormal);
    button->setBackgroundImage(UIImage::imageNamed(highLightImageName), UIControl::StateHighlighted);
    button->addTarget(this, std::move(action), UIControl::TouchUpInside);
    return button;
}

// `alignment` is cast straight to NSTextAlignment, so callers must pass the value of one of its
// enumerators. The left item passes Left and the right item Right, which puts a short title
// against the outer edge of its 60-point button.
UIButton* ZQBaseViewController::titleItemButton(const QString& title, int alignment, Action action)
{
    auto* button = new UIButton(QRectF(0, 0, kTitleItemWidth, kTitleItemHeight));
    auto* label = new UILabel(QRectF(0, 0, kTitleItemWidth, kTitleItemHeight));
    label->setText(title);
    label->setTextColor(Style::darkGrayColor());
    label->setFont(Style::systemFont(kTitleItemFontSize));
    label->setTextAlignment(static_cast<NSTextAlignment>(alignment));
    // The label fills the button, so touches have to pass through it for the action to fire.
    label->setUserInteractionEnabled(false);
    button->addSubview(label);
    button->setClipsToBounds(true);
    button->addTarget(this, std::move(action), UIControl::TouchUpInside);
    return button;
}

void ZQBaseViewController::setLeftButton(UIButton* button)
{
    navigationItem()->setLeftBarButtonItems({new UIBarButtonItem(button)});
}

void ZQBaseViewController::setRightButton(UIButton* button)
{
    navigationItem()->setRightBarButtonItems({new UIBarButtonItem(button)});
}

void ZQBaseViewController::setLeftBarItemWithImageName(const QString& imageName, Action action)
{
    setLeftButton(imageItemButton(imageName, std::move(action)));
}

void ZQBaseViewController::setRightBarItemWithImageName(const QString& imageName, Action action)
{
    setRightButton(imageItemButton(imageName, std::move(action)));
}

void ZQBaseViewController::setLeftBarItemWithImageName(const QString& imageName, const QString& highLightImageName,
                                                       Action action)
{
    setLeftButton(imagePairItemButton(imageName, highLightImageName, std::move(action)));
}

void ZQBaseViewController::setRightBarItemWithImageName(const QString& imageName, const QString& highLightImageName,
                                                        Action action)
{
    setRightButton(imagePairItemButton(imageName, highLightImageName, std::move(action)));
}

void ZQBaseViewController::setleftBarItemWithTitle(const QString& title, Action action)
{
    setLeftButton(titleItemButton(title, static_cast<int>(NSTextAlignment::Left), std::move(action)));
}

void ZQBaseViewController::setRightBarItemWithTitle(const QString& title, Action action)
{
    setRightButton(titleItemButton(title, static_cast<int>(NSTextAlignment::Right), std::move(action)));
}

// Puts a tappable title in the middle of the bar. The text goes in both as the button's
// normal-state title and directly on its label, whose colour is set here too.
void ZQBaseViewController::setTitleViewWithWithName(const QString& name, Action action)
{
    auto* button = new UIButton(UIButton::ButtonType::Custom);
    button->setTitle(name, UIControl::StateNormal);
    button->titleLabel()->setText(name);
    button->titleLabel()->setTextColor(Style::whiteColor());
    button->setTintColor(Style::blackColor());
    // Has to come after the title is set, since the button is made without a frame and takes its
    // size from its content.
    button->sizeToFit();
    button->addTarget(this, std::move(action), UIControl::TouchUpInside);
    navigationItem()->setTitleView(button);
}

void ZQBaseViewController::setTitleViewWithButton(UIButton* button) { navigationItem()->setTitleView(button); }

// The tiny view fills the left side of the bar, so it also replaces a left item set earlier, and a
// left setter called later replaces it in turn.
void ZQBaseViewController::deleteBackButton()
{
    navigationItem()->setLeftBarButtonItems({new UIBarButtonItem(new UIView(QRectF(0, 0, 1, 1)))});
}

// A table draws no separators for empty rows below a footer view, so a footer of zero size removes
// the lines under the last real row without taking up space.
void ZQBaseViewController::hideExtraCellLineForTableView(UITableView* tableView)
{
    if (tableView)
        tableView->setTableFooterView(new UIView(QRectF()));
}

// `seprartorVY` is the bottom edge of the line: for a cell 47 points high, passing 47 puts the
// line at y = 46.5, and it ends at 47. Its width is the full screen width whatever the start, so
// with an origin of 15 it runs 15 points past the screen's width. Call it once for a cell that is
// reused, because earlier lines are not removed.
void ZQBaseViewController::addLineForCell(UITableViewCell* cell, double seprartorOriginX, double seprartorVY)
{
    if (!cell)
        return;
    auto* line = new UIView(QRectF(seprartorOriginX, seprartorVY - kCellLineHeight,
                                   UIScreen::mainScreen().bounds().width(), kCellLineHeight));
    // If the colour text could not be parsed, the line would get an invalid QColor in place of a
    // value.
    line->setBackgroundColor(UIColorExtension::colorWithHexString(QStringLiteral("#e5e5e5")).value_or(QColor()));
    cell->addSubview(line);
}

void ZQBaseViewController::back()
{
    if (UINavigationController* navigation = navigationController())
        navigation->popViewController(true);
}

// The navigation controller is fetched at the time of the call, because when the delay ends this
// screen may already be off the stack and could no longer supply it. Outside a navigation stack
// nothing is scheduled.
void ZQBaseViewController::popViewControllerAnimated(bool animated)
{
    // Tied to the stack, not to this screen: two calls pop two screens, and
    // the second runs after the first has taken this screen away.
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    Dispatch::after(kDelayedPopMs, navigation, [navigation, animated] { navigation->popViewController(animated); });
}

// Works like popViewControllerAnimated, with the same delay and the same early lookup, but clears
// the stack down to its first screen.
void ZQBaseViewController::popToRootViewControllerAnimated(bool animated)
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    Dispatch::after(kDelayedPopMs, navigation,
                    [navigation, animated] { navigation->popToRootViewController(animated); });
}

// Gives 0 for a screen that is not in a navigation stack, so callers can subtract the result
// without testing for a bar.
double ZQBaseViewController::heightForNavigationBar()
{
    UINavigationController* navigation = navigationController();
    return navigation ? navigation->navigationBar()->frame().height() : 0;
}

double ZQBaseViewController::heightForStatusBar() const
{
    return UIApplication::sharedApplication().statusBarFrame().height();
}
