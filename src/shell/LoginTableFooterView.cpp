/*
 * Builds the login form's footer and connects its two buttons to the login screen that loads it.
 * The registered factory turns the generic owner into a ZQLoginViewController, and the constructor
 * places the controls and attaches the actions if that succeeded.
 */
#include "shell/LoginTableFooterView.h"

#include "shell/ZQLoginViewController.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

namespace {

constexpr double kHeight = 130;
constexpr double kSideInset = 20;
constexpr double kLoginTop = 30;
constexpr double kButtonHeight = 40;
constexpr double kLinkWidth = 90;
constexpr double kLinkHeight = 30;
constexpr double kLinkGap = 10;
constexpr double kTitleFontSize = 16;
constexpr double kLinkFontSize = 14;

const ResourceRegistry::ViewRegistration kRegistration(
    QString::fromLatin1(LoginTableFooterView::kResourceName), [](QObject* owner) -> UIView* {
        // The cast gives null for an owner of another class; the footer is then still built, but
        // its buttons have no action.
        return new LoginTableFooterView(qobject_cast<ZQLoginViewController*>(owner));
    });

} // namespace

LoginTableFooterView::LoginTableFooterView(ZQLoginViewController* owner, QWidget* parent)
    : UIView(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), kHeight), parent),
      loginButton_(new UIButton(UIButton::ButtonType::Custom, this)),
      forgetPasswordButton_(new UIButton(UIButton::ButtonType::Custom, this))
{
    // The frames are worked out once, from the screen width at construction; this class does not
    // lay them out again when the footer is resized.
    const double width = frame().width();
    loginButton_->setFrame(QRectF(kSideInset, kLoginTop, width - 2 * kSideInset, kButtonHeight));
    loginButton_->setTitle(QStringLiteral("登录"));
    loginButton_->setTitleColor(Style::whiteColor());
    loginButton_->titleLabel()->setFont(Style::systemFont(kTitleFontSize));
    loginButton_->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_img_login_n")), UIControl::StateNormal);
    loginButton_->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_img_login_s")),
                                     UIControl::StateHighlighted);

    // The link's right edge lines up with the login button's. At a width of 320 it starts at x =
    // 210 and y = 30 + 40 + 10 = 80, and ends at 110, which leaves 20 of the footer's 130 points
    // below it.
    forgetPasswordButton_->setFrame(QRectF(width - kSideInset - kLinkWidth, kLoginTop + kButtonHeight + kLinkGap,
                                           kLinkWidth, kLinkHeight));
    forgetPasswordButton_->setTitle(QStringLiteral("忘记密码？"));
    forgetPasswordButton_->setTitleColor(Style::themeColor());
    forgetPasswordButton_->titleLabel()->setFont(Style::systemFont(kLinkFontSize));
    forgetPasswordButton_->setContentHorizontalAlignment(UIControl::ContentHorizontalAlignment::Right);

    // The actions belong to the owner and are dropped with it.
    if (owner) {
        loginButton_->addTarget(owner, [owner] { owner->login(); }, UIControl::TouchUpInside);
        forgetPasswordButton_->addTarget(owner, [owner] { owner->forgetPassword(); }, UIControl::TouchUpInside);
    }
}
