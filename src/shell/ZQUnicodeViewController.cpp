/*
 * Runs the SMS code step that registration and the password reset share. pushFrom builds the
 * screen through the resource registry, gives it its mode and pushes it; viewDidLoad then fixes
 * the phone number and starts the resend countdown. Each tick goes through runLoop, which keeps
 * runLoopTimes_ and the resend button in step, while cellDidLoad brings a newly made button up to
 * the current count. A code that passes the local check goes to the session manager, and its
 * success leads to pushToNextView, where the mode picks the next screen.
 */
#include "shell/ZQUnicodeViewController.h"

#include "server/TarnUserManager.h"
#include "server/ZQUtilities.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIAlertView.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableViewCell.h"
#include "ui/UITextField.h"

namespace {

constexpr double kSentToHeaderHeight = 40;
constexpr double kHeaderLabelX = 20;
constexpr double kHeaderLabelHeight = 38;
constexpr double kHeaderFontSize = 12;

const QString kSentMessage = QStringLiteral("验证码已发送，注意查收！");
const QString kResendTitle = QStringLiteral("重新发送");

// Constructed during static initialisation, so the factory is known to the registry before a
// screen is asked for by this name.
const ResourceRegistry::ScreenRegistration
    kRegistration(QString::fromLatin1(ZQUnicodeViewController::kResourceName),
                  [] { return new ZQUnicodeViewController; });

} // namespace

ZQUnicodeViewController::ZQUnicodeViewController(QObject* parent)
    : RegisterFormViewController(parent)
{
}

ZQUnicodeViewController::~ZQUnicodeViewController()
{
    // The tick calls runLoop on this object, so the ticker is stopped before the members it uses
    // are destroyed.
    stopCountdown();
}

void ZQUnicodeViewController::pushFrom(UIViewController* from, bool isRegister, uint sendType)
{
    UINavigationController* navigation = from ? from->navigationController() : nullptr;
    if (!navigation)
        return;
    auto* screen = ResourceRegistry::shared().make<ZQUnicodeViewController>();
    if (!screen)
        return;
    // The mode goes in before the push because resending, verifying and choosing the next screen
    // all read it; otherwise the defaults, registration with sendType 1, would apply.
    screen->setIsRegister(isRegister, sendType);
    navigation->pushViewController(screen, true);
}

void ZQUnicodeViewController::setIsRegister(bool isRegister, uint sendType)
{
    isRegister_ = isRegister;
    sendType_ = sendType;
}

void ZQUnicodeViewController::viewDidLoad()
{
    RegisterFormViewController::viewDidLoad();
    // The number is taken once, here. The header text, the resend and the verification all use
    // this copy, so they agree on one phone.
    telephoneNum_ = TarnUserManager::shareUserManager().userInputPhone();
    setUpForm(QStringLiteral("验证码"), {QStringLiteral("RegisterUnicodeCell")},
              QStringLiteral("UnicodeTableFooterView"));
    // The previous screen has just sent the code.
    startCountdown();
    setLeftBarItemWithImageName(QStringLiteral("nav_img_1_n"), [this] { back(); });
}

void ZQUnicodeViewController::cellDidLoad(UITableViewCell* cell, int)
{
    unicode_ = fieldOf(cell, kUnicodeTag);
    auto* button =
        cell ? ResourceRegistry::control<UIButton>(cell->contentView(), kResendButtonTag) : nullptr;
    // The same button can come by again with its cell. Adding the target twice would make one tap
    // ask for two codes.
    if (!button || button == resendButton_)
        return;
    resendButton_ = button;
    button->addTarget(
        this, [this] { getCodeAgain(); }, UIControl::TouchUpInside);
    // A cell made while the countdown runs shows where it stands.
    if (unregisteredTimer_.isRunning() && runLoopTimes_ > 0) {
        // With 15 ticks gone a new button reads "45秒" at once. Before the first tick the count is
        // 0 and the button keeps the look of its cell until runLoop updates it.
        button->setEnabled(false);
        button->setTitle(QStringLiteral("%1秒").arg(kCountdownTicks - runLoopTimes_));
    }
}

double ZQUnicodeViewController::heightForHeaderInSection(UITableView*, int)
{
    return kSentToHeaderHeight;
}

UIView* ZQUnicodeViewController::viewForHeaderInSection(UITableView*, int)
{
    const double width = UIScreen::mainScreen().bounds().width();
    auto* header = new UIView(QRectF(0, 0, width, kSentToHeaderHeight));
    auto* label = new UILabel(QRectF(kHeaderLabelX, 0, width, kHeaderLabelHeight), header);
    label->setFont(Style::systemFont(kHeaderFontSize));
    label->setTextColor(Style::grayColor());
    label->setText(QStringLiteral("已向你手机%1发送一条验证短信").arg(telephoneNum_));
    return header;
}

bool ZQUnicodeViewController::isCountingDown() const
{
    return unregisteredTimer_.isRunning();
}

void ZQUnicodeViewController::startCountdown()
{
    // Starting from 0 gives a restart in mid-countdown the full 60 ticks again.
    runLoopTimes_ = 0;
    unregisteredTimer_.start();
}

void ZQUnicodeViewController::stopCountdown()
{
    unregisteredTimer_.stop();
}

void ZQUnicodeViewController::runLoop()
{
    // The count advances even when no button exists, so a cell made later can catch up. Tick 1
    // shows "59秒", tick 59 shows "1秒", and tick 60 enables the button with the resend title.
    ++runLoopTimes_;
    const bool finished = runLoopTimes_ >= kCountdownTicks;
    if (resendButton_) {
        resendButton_->setEnabled(finished);
        resendButton_->setTitle(
            finished ? kResendTitle : QStringLiteral("%1秒").arg(kCountdownTicks - runLoopTimes_));
    }
    if (finished) {
        runLoopTimes_ = 0;
        unregisteredTimer_.stop();
    }
}

void ZQUnicodeViewController::getCodeAgain()
{
    // The wait starts with the request, not with its reply, and a failed request does not shorten
    // it.
    startCountdown();
    TarnUserManager::shareUserManager().reSendUnicodeWithPhoneNumber(
        telephoneNum_, sendType_,
        [](const QVariant&) {
            (new UIAlertView(QString(), kSentMessage, nullptr, QStringLiteral("确定")))->show();
        },
        [](const std::optional<Error>&) {}, this);
}

void ZQUnicodeViewController::nextStep()
{
    // A missing field counts as an empty code. A code that verifyUnicode turns down ends here,
    // before the HUD is shown or a request is sent.
    const QString code = unicode_ ? unicode_->text() : QString();
    if (!ZQUtilities::verifyUnicode(code))
        return;
    HudToast::showMessage(QStringLiteral("验证中…"), view());
    // The callbacks run only while this screen lives (context).
    TarnUserManager::shareUserManager().sendVerifyUnicodeWithPhoneNumber(
        telephoneNum_, code, sendType_,
        [this](const QVariant&) {
            // The HUD sits on this screen's view, so it is taken down before the next screen
            // covers it; the failure callback takes it down too.
            HudToast::hideHUDForView(view());
            pushToNextView();
        },
        [this](const std::optional<Error>&) { HudToast::hideHUDForView(view()); }, this);
}

void ZQUnicodeViewController::pushToNextView()
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    // The next screen is named by its resource string, which spares this code its class. If the
    // registry returns null, this screen simply stays.
    const QString next = isRegister_ ? QStringLiteral("ZQFillSelfMessageViewController")
                                     : QStringLiteral("ZQChangePasswordViewController");
    if (UIViewController* screen = ResourceRegistry::shared().instantiateScreen(next))
        navigation->pushViewController(screen, true);
}

void ZQUnicodeViewController::back()
{
    // The alert gets no context object, so the weak pointer is what keeps a late tap from reaching
    // a destroyed screen. Index 0 is "确定", which closes the alert and stays here.
    QPointer<ZQUnicodeViewController> self(this);
    UIAlertView::showWithTitle(QString(), kSentMessage, QStringLiteral("确定"),
                               {QStringLiteral("返回")}, [self](int buttonIndex) {
                                   // "返回" leaves the whole registration or reset for the entry
                                   // screen.
                                   if (self && buttonIndex == 1)
                                       self->popToRootViewControllerAnimated(true);
                               });
}
