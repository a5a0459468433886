/*
 * Takes a mobile number, requests a verification code for it and opens the code screen. The base
 * form hands its loaded cell to cellDidLoad, which keeps the field that sendVerifyCode reads
 * later. From nextStep, control goes through the number check and the request to the push, which
 * happens only on success. A notice added to the table's footer opens the agreement page when
 * tapped.
 */
#include "shell/ZQRegisterViewController.h"

#include "foundation/AppConfig.h"
#include "routes/CrmRoutes.h"
#include "server/TarnUserManager.h"
#include "server/ZQUtilities.h"
#include "shell/ZQUnicodeViewController.h"
#include "toolkit/waits/HudToast.h"
#include "ui/NSAttributedString.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UITextField.h"

namespace {

// The request and the code screen are both given this value, so they deal with the same kind of
// code.
constexpr uint kRegisterCodeKind = 1;
constexpr double kNoticeX = 20;
// Negative, so the notice starts 10 points above the footer's top edge.
constexpr double kNoticeY = -10;
constexpr double kNoticeHeight = 56;
constexpr double kNoticeFontSize = 10;

// Built during static initialisation, which ties the resource name to a factory making a new
// screen on each call.
const ResourceRegistry::ScreenRegistration
    kRegistration(QString::fromLatin1(ZQRegisterViewController::kResourceName),
                  [] { return new ZQRegisterViewController; });

QString agreementTitle()
{
    // The title holds Chinese characters as UTF-8 bytes; fromLatin1, used for the attribute names,
    // would garble them.
    return QString::fromUtf8(ZQRegisterViewController::kAgreementTitle);
}

} // namespace

ZQRegisterViewController::ZQRegisterViewController(QObject* parent)
    : RegisterFormViewController(parent)
{
}

ZQRegisterViewController::~ZQRegisterViewController() = default;

QString ZQRegisterViewController::agreementAddress()
{
    return AppConfig::shared().agreementUrl();
}

void ZQRegisterViewController::viewDidLoad()
{
    RegisterFormViewController::viewDidLoad();
    setUpForm(QStringLiteral("注册"), {QStringLiteral("RegisterMobileCell")},
              QStringLiteral("RegisterTableFooterView"));
    // The footer is asked for after setUpForm, which is given its resource name. With no footer
    // the notice is not made and protocolLabel() stays null.
    if (UIView* footer = tableView()->tableFooterView())
        footer->addSubview(makeProtocolLabel());
}

UILabel* ZQRegisterViewController::makeProtocolLabel()
{
    const double width = UIScreen::mainScreen().bounds().width() - 2 * kNoticeX;
    auto* label = new UILabel(QRectF(kNoticeX, kNoticeY, width, kNoticeHeight));
    const QString title = QStringLiteral("《%1》").arg(agreementTitle());
    NSAttributedString notice(
        QStringLiteral("注册即表示你同意%1").arg(title),
        {{QString::fromLatin1(kForegroundColorAttributeName), Style::rgba(145, 145, 145)},
         {QString::fromLatin1(kFontAttributeName), Style::boldSystemFont(kNoticeFontSize)}});
    // The title's place is searched for and not written as a number, so the notice can be reworded
    // without moving the highlight. Here 8 characters come before it, and the title with its
    // brackets is 20 long, which gives the range {8, 20}.
    const int at = int(notice.string().indexOf(title));
    if (at >= 0) {
        notice.setAttributes(
            {{QString::fromLatin1(kForegroundColorAttributeName), Style::rgba(41, 211, 170)},
             {QString::fromLatin1(kFontAttributeName), Style::systemFont(kNoticeFontSize)}},
            NSRange{at, int(title.size())});
    }
    label->setAttributedText(notice);
    label->setBackgroundColor(Style::clearColor());
    // Zero means no limit on lines, so the text can wrap on narrow screens.
    label->setNumberOfLines(0);
    label->setLineBreakMode(NSLineBreakMode::WordWrapping);
    label->setUserInteractionEnabled(true);
    label->addGestureRecognizer(
        new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { showProtocol(); }));
    protocolLabel_ = label;
    return label;
}

void ZQRegisterViewController::cellDidLoad(UITableViewCell* cell, int)
{
    // The form has a single cell, so the row number is not needed.
    mobile_ = fieldOf(cell, kMobileTag);
}

void ZQRegisterViewController::nextStep()
{
    sendVerifyCode();
}

void ZQRegisterViewController::sendVerifyCode()
{
    // Without a field the check gets an empty string. When the check fails, the method ends before
    // anything is stored or requested.
    const QString phone = mobile_ ? mobile_->text() : QString();
    if (!ZQUtilities::checkMobileNum(phone))
        return;
    if (mobile_)
        mobile_->resignFirstResponder();
    // The later screens read the number, as typed, from the session manager.
    TarnUserManager& manager = TarnUserManager::shareUserManager();
    manager.setUserInputPhone(phone);
    HudToast::showMessage(QStringLiteral("请求验证码"), view());
    // Both callbacks hide the notice shown above, or it would stay over the form. The number is
    // captured by value, so editing the field meanwhile does not change what is handed on.
    manager.getUnicodeWithPhoneNumber(
        phone, kRegisterCodeKind,
        [this, phone](const QVariant&) {
            HudToast::hideHUDForView(view());
            pushtoUnicodeViewControllerWithPhoneNum(phone);
        },
        [this](const std::optional<Error>&) { HudToast::hideHUDForView(view()); }, this);
}

void ZQRegisterViewController::pushtoUnicodeViewControllerWithPhoneNum(const QString&)
{
    // The number is not passed along: sendVerifyCode has already stored it in the session manager,
    // and a direct call to this method relies on that having been done.
    ZQUnicodeViewController::pushFrom(this, true, kRegisterCodeKind);
}

void ZQRegisterViewController::showProtocol()
{
    // Checked before the page is made, so no page is created that nothing would take over.
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    UIViewController* page = CrmRoutes::makeWebPage(agreementTitle(), agreementAddress());
    if (!page)
        return;
    navigation->pushViewController(page, true);
}
