/*
 * Lays out the logged-out entry screen from fixed measures and sends each button to the screen it
 * opens. The login screen is constructed directly, while the others are requested by name from
 * ResourceRegistry through pushScreen. A stored flag can skip the choice: viewDidLoad reads it and
 * goes straight to registration, and registerNewUser removes it so that it works once. Two
 * registrations let the same screen be made by resource name or by storyboard name and identifier.
 */
#include "shell/ZQLoginOrRegisterViewController.h"

#include "foundation/UserDefaults.h"
#include "server/TarnUserManager.h"
#include "shell/LoginStyle.h"
#include "shell/ZQLoginViewController.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"

namespace {

// The logo and titles are measured down from the top, the buttons up from the bottom, so a taller
// screen only widens the space between the two groups.
constexpr double kLogoSide = 84;
constexpr double kLogoTop = 110;
constexpr double kTitleGap = 18;
constexpr double kTitleHeight = 30;
constexpr double kTitleFontSize = 22;
constexpr double kSubtitleHeight = 20;
constexpr double kSubtitleFontSize = 14;
constexpr double kSideInset = 20;
constexpr double kButtonHeight = 40;
constexpr double kButtonGap = 14;
constexpr double kButtonFontSize = 16;
// The buttons' block ends this far above the bottom of the screen.
constexpr double kButtonsBottomMargin = 90;
constexpr double kLinkWidth = 100;
constexpr double kLinkHeight = 30;
constexpr double kLinkFontSize = 15;
constexpr double kTestButtonSide = 44;

// A namespace-scope object, so its constructor registers the screen during static initialization.
// The factory returns a new screen on each request, and the caller has to take ownership of it.
const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQLoginOrRegisterViewController::kResourceName),
    [] { return new ZQLoginOrRegisterViewController; });
// The login entry as the storyboard screen the helpers ask for.
const ResourceRegistry::StoryboardRegistration kStoryboardRegistration(
    QString::fromLatin1(ZQLoginOrRegisterViewController::kStoryboardName),
    QString::fromLatin1(ZQLoginOrRegisterViewController::kStoryboardIdentifier),
    [] { return new ZQLoginOrRegisterViewController; });

} // namespace

ZQLoginOrRegisterViewController::ZQLoginOrRegisterViewController(QObject* parent) : ZQBaseViewController(parent) {}

UIButton* ZQLoginOrRegisterViewController::testViewButton() const { return testViewButton_.data(); }

void ZQLoginOrRegisterViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    layOut();
    // Checked after layOut, so the entry screen is complete when the user comes back from the
    // registration. Only the value 1 triggers the jump.
    if (UserDefaults::standard().integerForKey(QString::fromLatin1(kChangeRegisterKey)) == 1)
        registerNewUser();
}

void ZQLoginOrRegisterViewController::viewWillAppear(bool animated)
{
    ZQBaseViewController::viewWillAppear(animated);
    // Repeated at each appearance because screens pushed from here, such as the login, show the
    // bar again.
    if (UINavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void ZQLoginOrRegisterViewController::layOut()
{
    // All frames are computed once from the main screen's size, not the view's, and do not follow
    // a later change of size.
    const QRectF screen = UIScreen::mainScreen().bounds();
    const double width = screen.width();
    view()->setBackgroundColor(LoginStyle::backgroundColor());

    auto* logo = new UIImageView(UIImage::imageNamed(QStringLiteral("login_img_logo")));
    // Centred horizontally: on a screen 375 wide the left edge is (375 - 84) / 2 = 145.5.
    logo->setFrame(QRectF((width - kLogoSide) / 2, kLogoTop, kLogoSide, kLogoSide));
    view()->addSubview(logo);

    // Each block starts from the bottom of the one above. The logo ends at 110 + 84 = 194, so the
    // title starts at 212 and the subtitle at 242; changing one height moves everything below it.
    auto* title = new UILabel(QRectF(0, logo->frame().bottom() + kTitleGap, width, kTitleHeight));
    title->setText(QStringLiteral("移动销售管理"));
    title->setFont(Style::boldSystemFont(kTitleFontSize));
    title->setTextColor(Style::titleColor());
    title->setTextAlignment(NSTextAlignment::Center);
    view()->addSubview(title);

    auto* subtitle = new UILabel(QRectF(0, title->frame().bottom(), width, kSubtitleHeight));
    subtitle->setText(QStringLiteral("客户、团队与沟通，随时随地"));
    subtitle->setFont(Style::systemFont(kSubtitleFontSize));
    subtitle->setTextColor(Style::tabUnselectedColor());
    subtitle->setTextAlignment(NSTextAlignment::Center);
    view()->addSubview(subtitle);

    const double buttonWidth = width - 2 * kSideInset;
    // The block is computed from the bottom up. At a screen height of 667 the link starts at 667 -
    // 90 - 30 = 547, the register button at 547 - 14 - 40 = 493 and the login button at 439.
    const double linkTop = screen.height() - kButtonsBottomMargin - kLinkHeight;
    const double registerTop = linkTop - kButtonGap - kButtonHeight;
    const double loginTop = registerTop - kButtonGap - kButtonHeight;
    addButton(QRectF(kSideInset, loginTop, buttonWidth, kButtonHeight), QStringLiteral("登录"),
              QStringLiteral("btn_img_login_n"), QStringLiteral("btn_img_login_s"), Style::whiteColor(),
              [this] { loginWithUser(); });
    addButton(QRectF(kSideInset, registerTop, buttonWidth, kButtonHeight), QStringLiteral("注册"),
              QStringLiteral("btn_img_register_n"), QStringLiteral("btn_img_register_s"), Style::themeColor(),
              [this] { registerNewUser(); });
    // The empty image names leave this one as a plain text link. Its font is set afterwards,
    // because addButton has already given it the larger button size.
    addButton(QRectF((width - kLinkWidth) / 2, linkTop, kLinkWidth, kLinkHeight), QStringLiteral("体验"), {}, {},
              Style::themeColor(), [this] { simulationExperience(); })
        ->titleLabel()
        ->setFont(Style::systemFont(kLinkFontSize));

    UIButton* test = addButton(QRectF(width - kTestButtonSide, 0, kTestButtonSide, kTestButtonSide), {}, {}, {},
                               Style::themeColor(), [this] { pushToTestView(); });
    // Stays in the view but hidden; the pointer kept below lets testViewButton() hand it out.
    test->setHidden(true);
    testViewButton_ = test;
}

UIButton* ZQLoginOrRegisterViewController::addButton(const QRectF& frame, const QString& title,
                                                     const QString& imageName, const QString& pressedImageName,
                                                     const QColor& titleColor, Action action)
{
    auto* button = new UIButton(UIButton::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title, UIControl::StateNormal);
    button->setTitleColor(titleColor, UIControl::StateNormal);
    button->titleLabel()->setFont(Style::systemFont(kButtonFontSize));
    // The normal image's name decides for both states: when it is empty, the pressed image is
    // ignored too.
    if (!imageName.isEmpty()) {
        button->setBackgroundImage(UIImage::imageNamed(imageName), UIControl::StateNormal);
        button->setBackgroundImage(UIImage::imageNamed(pressedImageName), UIControl::StateHighlighted);
    }
    button->addTarget(this, std::move(action), UIControl::TouchUpInside);
    view()->addSubview(button);
    // The view hierarchy holds the button by now; the returned pointer is only for further
    // adjustments by the caller.
    return button;
}

void ZQLoginOrRegisterViewController::pushScreen(const QString& resourceName)
{
    UIViewController* screen = ResourceRegistry::shared().instantiateScreen(resourceName);
    // An unknown resource yields null, and the button press then has no effect.
    if (!screen)
        return;
    // A pushed screen belongs to the navigation stack. Without a stack nobody would take it over,
    // so it is deleted here.
    if (UINavigationController* navigation = navigationController())
        navigation->pushViewController(screen, true);
    else
        delete screen;
}

void ZQLoginOrRegisterViewController::loginWithUser()
{
    // The screen is created only once a navigation controller is found, so there is nothing to
    // free otherwise.
    if (UINavigationController* navigation = navigationController())
        navigation->pushViewController(new ZQLoginViewController, true);
}

void ZQLoginOrRegisterViewController::registerNewUser()
{
    UserDefaults& defaults = UserDefaults::standard();
    // Both flags go before the push. A remaining kChangeRegisterKey would open the registration
    // again the next time this screen loads, and registering also ends the stored demo setting.
    for (const char* key : {kChangeRegisterKey, TarnUserManager::kSimulateExperienceKey}) {
        if (defaults.contains(QString::fromLatin1(key)))
            defaults.removeObjectForKey(QString::fromLatin1(key));
    }
    pushScreen(QStringLiteral("ZQRegisterViewController"));
}

void ZQLoginOrRegisterViewController::simulationExperience()
{
    // The name is a lookup key and must match the registered one letter for letter, including its
    // unusual spelling.
    pushScreen(QStringLiteral("ZQSimulatExpeienceViewController"));
}

void ZQLoginOrRegisterViewController::pushToTestView() { pushScreen(QStringLiteral("ZQAddToCompanyViewController")); }
