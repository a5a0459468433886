/*
 * Builds the tabs when the view loads, then keeps the message badge and the bar's background in
 * step with events and taps. Each tab's screen is wrapped in a navigation stack whose tab item is
 * fully configured before it joins the bar. Messenger events lead to a fresh reading of the unread
 * count, which passes through one function that turns it into badge text. The background depends
 * on whether the chosen item has a title, so the empty title of the CRM tab carries meaning. For
 * the demo account, two extra buttons log out and leave their traces in the user defaults.
 */
#include "composition/ZQMainViewController.h"

#include "crm/ZQCrmViewController.h"
#include "fieldwork/ZQWorkHomeVIewController.h"
#include "foundation/DebugLog.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "home/ZQHomePageViewController.h"
#include "im/centre/ZQCommunicateViewController.h"
#include "im/client/AccountDataManager.h"
#include "im/client/MessengerEvents.h"
#include "profile/ZQProfileViewController.h"
#include "routes/Events.h"
#include "server/TarnUserManager.h"
#include "shell/ZQBaseViewController.h"
#include "shell/ZQNavigationController.h"
#include "toolkit/look/UIColorExtension.h"
#include "ui/NSAttributedString.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"
#include "ui/UITabBar.h"
#include "ui/UITabBarItem.h"
#include "ui/UIView.h"

namespace {

// The main screen as the storyboard screen the helpers ask for.
const ResourceRegistry::StoryboardRegistration kStoryboardRegistration(
    QString::fromLatin1(ZQMainViewController::kStoryboardName),
    QString::fromLatin1(ZQMainViewController::kStoryboardIdentifier), [] { return new ZQMainViewController; });

// These are the names the flags are stored under, so with a changed spelling a flag already stored
// would no longer be found.
const QString kSimulateKey = QStringLiteral("simulateExpeience");
const QString kChangeRegisterKey = QStringLiteral("changRegisterVC");

constexpr qint64 kNewBadgeBelow = -100;
constexpr qint64 kLargestShownCount = 99;
constexpr double kDemoTitleFontSize = 12;
constexpr double kNarrowModeWidth = 640;
constexpr double kTallModeHeight = 2001;

// A string that can't be read as a colour gives the fallback, so the caller always gets a colour
// to use.
QColor hexColour(const QString& hex, const QColor& fallback)
{
    return UIColorExtension::colorWithHexString(hex).value_or(fallback);
}

} // namespace

void ZQMainViewController::initialize()
{
    // The shared appearance is changed, not one bar, which is why once per process is enough.
    UITabBar::appearance().shadowImage = UIImage();
    UITabBar::appearanceChanged();
}

ZQMainViewController::ZQMainViewController(QObject* parent) : UITabBarController(parent)
{
    // A static local is initialised once, on the first construction, so later instances skip
    // initialize(). The comma expression only supplies the value that the variable needs.
    static const bool initialized = (initialize(), true);
    Q_UNUSED(initialized);
}

// Observers are tied to this screen and go with it.
ZQMainViewController::~ZQMainViewController() = default;

QString ZQMainViewController::badgeText(qint64 count)
{
    // This test has to come before the one for zero and below, which would otherwise swallow it:
    // -101 gives "new", while -100 falls through to no badge.
    if (count < kNewBadgeBelow)
        return QStringLiteral("new");
    if (count <= 0)
        return QString();
    if (count <= kLargestShownCount)
        return QString::number(count);
    return QStringLiteral("...");
}

QString ZQMainViewController::tabBarBackgroundImageName(const QSizeF& modeSize, bool crmSelected)
{
    // Both sizes are compared exactly, and the width is tested first: a mode 640 wide takes the
    // "_6s" pictures whatever its height. A mode of 1125 by 2001 gets the "998" pair, and any
    // other size the plain pair.
    if (modeSize.width() == kNarrowModeWidth)
        return crmSelected ? QStringLiteral("bg_img_22_6s") : QStringLiteral("bg_img_22_n_6s");
    if (modeSize.height() == kTallModeHeight)
        return crmSelected ? QStringLiteral("bg_img_998") : QStringLiteral("bg_img_998_n");
    return crmSelected ? QStringLiteral("bg_img_22") : QStringLiteral("bg_img_22_n");
}

void ZQMainViewController::setTabBarBackground(bool crmSelected)
{
    tabBar()->setBackgroundImage(
        UIImage::imageNamed(tabBarBackgroundImageName(UIScreen::mainScreen().currentModeSize(), crmSelected)));
}

void ZQMainViewController::viewDidLoad()
{
    UITabBarController::viewDidLoad();
    ZQLog(QStringLiteral("%1").arg(UIScreen::mainScreen().currentModeSize().height()));
    // The home tab, which has a title, comes first, so the bar starts with the background for
    // titled tabs.
    setTabBarBackground(false);

    // The order of these calls fixes the tab indexes. kMessageTabIndex is 1 because the messages
    // screen is added second; a tab put before it would move the badge to the wrong item.
    addOneChlildVc(new ZQHomePageViewController, QStringLiteral("首页"), QStringLiteral("btn_img_50_n"),
                   QStringLiteral("btn_img_50_h"));
    addOneChlildVc(new ZQCommunicateViewController, QStringLiteral("沟通"), QStringLiteral("btn_img_51_n"),
                   QStringLiteral("btn_img_51_h"));
    // The empty title is what tabBarDidSelectItem() recognises this tab by. Giving it a title
    // would also change the background chosen when it is tapped.
    addOneChlildVc(new ZQCrmViewController, QString(), QStringLiteral("btn_img_52_n22"),
                   QStringLiteral("btn_img_52_n22"));
    addOneChlildVc(new ZQWorkHomeVIewController, QStringLiteral("工作"), QStringLiteral("btn_img_56_n"),
                   QStringLiteral("btn_img_56_h"));
    addOneChlildVc(new ZQProfileViewController, QStringLiteral("我"), QStringLiteral("btn_img_54_n"),
                   QStringLiteral("btn_img_54_h"));

    Events::observeOnMainThread<Events::MessagesUpdated>(this, [this](const Events::MessagesUpdated&) { msgUpdate(); });
    // Clears the badge until an event brings a count. It has to follow the adding of the tabs, as
    // updateBadge() ignores an index that doesn't exist yet.
    updateBadge(0, kMessageTabIndex);
    Events::observeOnMainThread<Events::MessageCountChanged>(this, [this](const Events::MessageCountChanged&) { msgCount(); });
    // Dropping an earlier observer first leaves this screen with a single one for the event.
    Events::stopObserving<Events::BackToMessages>(this);
    Events::observeOnMainThread<Events::BackToMessages>(this, [this](const Events::BackToMessages&) { backToMessageVc(); });

    // Only a stored 1 brings the buttons. The flag is read once, at load, so changing it later
    // neither adds nor removes them.
    if (UserDefaults::standard().integerForKey(kSimulateKey) == 1)
        addDemoButtons();
}

void ZQMainViewController::addStack(ZQNavigationController* navigation)
{
    // The list is a copy, so the longer list has to be handed back for the new tab to appear.
    QList<UIViewController*> tabs = viewControllers();
    tabs.append(navigation);
    setViewControllers(tabs);
}

void ZQMainViewController::addOneChlildVc(UIViewController* screen, const QString& title, const QString& imageName,
                                          const QString& selectedImageName)
{
    if (!screen)
        return;
    // The swipe-back switch belongs to ZQBaseViewController; a screen of another class is added
    // without it.
    if (auto* base = qobject_cast<ZQBaseViewController*>(screen))
        base->setCanNotSlideToPop(true);
    // Asking for the view loads it if needed, so a title the screen gives itself while loading is
    // already in place when the title below replaces it.
    screen->view()->setBackgroundColor(Style::whiteColor());
    // No title (the CRM tab) leaves the one the screen gave itself when its
    // view loaded; the tab item below stays untitled all the same.
    if (!title.isEmpty())
        screen->setTitle(title);

    // The tab bar shows the stack's item, so the stack carries the tab's
    // settings. They are set before the stack joins the tabs: its tab button
    // is then made as it is shown, not redrawn once per setting.
    auto* navigation = new ZQNavigationController(screen);
    UITabBarItem* item = navigation->tabBarItem();
    item->setTitle(title);
    item->setImage(UIImage::imageNamed(imageName), UITabBarItem::Rendering::Template);
    item->setSelectedImage(UIImage::imageNamed(selectedImageName), UITabBarItem::Rendering::Original);
    const QString colourKey = QString::fromLatin1(kForegroundColorAttributeName);
    // The colour is parsed from its hex text, with the style's own colour as the fallback; the
    // selected state below works alike.
    item->setTitleTextAttributes({{colourKey, hexColour(QStringLiteral("#848484"), Style::tabUnselectedColor())}},
                                 UIControl::StateNormal);
    item->setTitleTextAttributes({{colourKey, hexColour(QStringLiteral("#1cbf9b"), Style::themeColor())}},
                                 UIControl::StateSelected);
    addStack(navigation);
}

void ZQMainViewController::tabBarDidSelectItem(UITabBar*, UITabBarItem* item)
{
    // A null item counts as a titled one.
    setTabBarBackground(item && item->title().isEmpty());
}

void ZQMainViewController::updateBadge(qint64 count, qint64 index)
{
    const QList<UIViewController*> tabs = viewControllers();
    // Also covers the time before any tab is added, when the list is empty and every index is out
    // of range.
    if (index < 0 || index >= tabs.size())
        return;
    tabs.at(index)->tabBarItem()->setBadgeValue(badgeText(count));
}

void ZQMainViewController::msgUpdate()
{
    // The event itself carries nothing used here; the count is read anew from the account's data.
    // Without message centre info it counts as 0, which clears the badge.
    const std::shared_ptr<SDMMessageCenterInfo> info = AccountDataManager::sharedManager().messageCenterInfo();
    updateBadge(info ? info->allImNewMessageCount() : 0, kMessageTabIndex);
}

void ZQMainViewController::msgCount()
{
    // The message centre's recount is the better source from now on.
    Events::stopObserving<Events::MessagesUpdated>(this);
    // Refreshes at once. From here on only MessageCountChanged events lead back to msgUpdate(),
    // and stopping the other observer again on later calls changes nothing.
    msgUpdate();
}

void ZQMainViewController::backToMessageVc()
{
    // The tab is chosen by code and not by a tap, so the background is set by hand; otherwise the
    // CRM picture could stay behind the message tab.
    setSelectedIndex(kMessageTabIndex);
    setTabBarBackground(false);
}

UIButton* ZQMainViewController::launchButton() const { return launchButton_.data(); }

UIButton* ZQMainViewController::registerButton() const { return registerButton_.data(); }

void ZQMainViewController::addDemoButtons()
{
    const double width = UIScreen::mainScreen().bounds().width();
    // The members are QPointers: they don't own the buttons and turn null once these are
    // destroyed.
    launchButton_ = addDemoButton(0, QStringLiteral("btn_img_168"), QStringLiteral("退出"));
    launchButton_->addTarget(this, [this](UIControl* sender) { launchBtn(sender); }, UIControl::TouchUpInside);
    // Placed against the right edge: on a screen 375 wide it starts at 375 - 44 = 331.
    registerButton_ = addDemoButton(width - kDemoButtonWidth, QStringLiteral("btn_img_169"), QStringLiteral("注册"));
    registerButton_->addTarget(this, [this](UIControl* sender) { registerBtn(sender); }, UIControl::TouchUpInside);
}

UIButton* ZQMainViewController::addDemoButton(double x, const QString& backgroundImage, const QString& title)
{
    // Lifted 40 above the bar with a height of 39, the button ends just short of it: with the
    // bar's top at 618 it spans 578 to 617.
    const double y = tabBar()->frame().top() - kDemoButtonLift;
    auto* button = new UIButton(QRectF(x, y, kDemoButtonWidth, kDemoButtonHeight));
    button->setBackgroundImage(UIImage::imageNamed(backgroundImage), UIControl::StateNormal);
    button->setTitle(title, UIControl::StateNormal);
    button->titleLabel()->setFont(Style::systemFont(kDemoTitleFontSize));
    button->setTitleColor(Style::whiteColor(), UIControl::StateNormal);
    view()->addSubview(button);
    return button;
}

void ZQMainViewController::logoutDemoAccount()
{
    // Posts "loginOrLogout": the root switch may release this screen, so
    // nothing of it is touched afterwards.
    TarnUserManager::shareUserManager().logoutAccount();
    UserDefaults& defaults = UserDefaults::standard();
    // Removing the flag keeps the demo buttons from coming back at the next load. Without a flag
    // nothing is written.
    if (defaults.contains(kSimulateKey)) {
        defaults.removeObjectForKey(kSimulateKey);
        defaults.synchronize();
    }
}

void ZQMainViewController::launchBtn(UIControl*) { logoutDemoAccount(); }

void ZQMainViewController::registerBtn(UIControl*)
{
    UserDefaults& defaults = UserDefaults::standard();
    // Stored before the logout, because that may switch the root screen at once and the flag has
    // to be in place by then.
    defaults.setObject(kChangeRegisterKey, QStringLiteral("1"));
    defaults.synchronize();
    logoutDemoAccount();
}
