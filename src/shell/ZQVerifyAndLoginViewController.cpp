/*
 * Confirms a login from a new device by SMS code before that login is stored. fillWithVerifyCode
 * asks the user, requests the code and pushes this screen only once the request has succeeded. The
 * form is built as the header of a table, and a one-second ticker drives the resend button through
 * runLoop. The login itself waits in TarnUserManager: a verified code commits it, while cancelling
 * the prompt or destroying the screen discards what is still pending. That order, verify, commit,
 * then go on to the company choice, must be kept.
 */
#include "shell/ZQVerifyAndLoginViewController.h"

#include "records/CRMUser.h"
#include "server/TarnUserManager.h"
#include "shell/LoginStyle.h"
#include "shell/ZQLoginViewController.h"
#include "ui/Style.h"
#include "ui/UIAlertView.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UITextField.h"

namespace {

constexpr int kCountdownTicks = 60;
constexpr double kHeaderMinimumHeight = 200;
constexpr double kInset = 20;
constexpr double kLabelTop = 40;
constexpr double kLabelWidth = 280;
constexpr double kLabelHeight = 24;
constexpr double kFieldGap = 10;
constexpr double kControlHeight = 40;
constexpr double kResendGap = 10;
constexpr double kResendExtraWidth = 40;
constexpr double kVerifyGap = 60;
constexpr double kBottomMargin = 20;
constexpr double kFontSize = 14;

const QString kResendTitle = QStringLiteral("重新发送");
const QString kGotIt = QStringLiteral("我知道了");

// A message with a single button and no callback, for notices that need no decision.
void showNotice(const QString& message)
{
    UIAlertView::showWithTitle(QString(), message, kGotIt, {}, {});
}

} // namespace

ZQVerifyAndLoginViewController::ZQVerifyAndLoginViewController(QObject* parent) : ZQListViewController(parent) {}

ZQVerifyAndLoginViewController::~ZQVerifyAndLoginViewController()
{
    // The ticker calls back into this object, so it is silenced before teardown goes on.
    stopCountdown();
    // Leaving without a verified code: the held-back login is dropped, so a
    // new device never keeps an unconfirmed session. After a verification
    // nothing waits any more and this does nothing.
    TarnUserManager::shareUserManager().discardPendingLogin();
}

UITextField* ZQVerifyAndLoginViewController::textField() const { return textField_.data(); }

UIButton* ZQVerifyAndLoginViewController::resendButton() const { return resendButton_.data(); }

void ZQVerifyAndLoginViewController::fillWithVerifyCode(ZQBaseViewController* screen)
{
    // The alert and the request after it can both outlast the screen that opened them, so the
    // callbacks hold it weakly and test it again each time.
    const QPointer<ZQBaseViewController> guarded(screen);
    UIAlertView::showWithTitle(
        QString(), QStringLiteral("您在新的设备登录，为了保障您的账号安全，需要使用短信验证码确认"),
        QStringLiteral("取消"), {QStringLiteral("确认")}, [guarded](int buttonIndex) {
            TarnUserManager& manager = TarnUserManager::shareUserManager();
            // Index 0 is "取消". If the opening screen is gone there is no stack to push on, so a
            // confirmation is then treated as a cancel and the held-back login is dropped.
            if (buttonIndex == 0 || !guarded) {
                manager.discardPendingLogin();
                return;
            }
            // The push waits for the success callback, so the form never opens for a code that was
            // not sent. The failure callback is empty and leaves the user on the screen they were
            // on.
            manager.requestProtectMessageSucceed(
                [guarded](const QVariant&) {
                    UINavigationController* navigation = guarded ? guarded->navigationController() : nullptr;
                    if (navigation)
                        navigation->pushViewController(new ZQVerifyAndLoginViewController, true);
                },
                {}, guarded.data());
        });
}

void ZQVerifyAndLoginViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    setTitle(QStringLiteral("填写验证码"));
    view()->setBackgroundColor(LoginStyle::backgroundColor());
    // A tap on the background closes the keyboard, which is open from the start because the code
    // field takes the focus.
    view()->addGestureRecognizer(
        new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { view()->endEditing(true); }));
    // The code was asked for by the prompt just before this screen.
    startCountdown();

    // The form is the header of a grouped table without rows, in place of
    // the list base's plain table.
    if (UITableView* listTable = tableView())
        listTable->setHidden(true);
    // This second table belongs to the form alone. The base's table is only hidden, so base code
    // that reaches for tableView() still finds it.
    auto* table = new UITableView(view()->bounds(), UITableView::Style::Grouped);
    table->setBackgroundColor(LoginStyle::backgroundColor());
    table->setDelegate(this);
    table->setDataSource(this);
    view()->addSubview(table);
    formTable_ = table;
    hideExtraCellLineForTableView(table);
    // Building the header also sets textField_ and resendButton_. Until the button exists runLoop
    // returns without counting, so the countdown started above depends on this call.
    table->setTableHeaderView(headerViewForTable());
}

// Lays the controls out from top to bottom, each placed from the frame of the one before, so a
// changed height or gap moves everything below it. A second call would point textField_ and
// resendButton_ at the new controls.
UIView* ZQVerifyAndLoginViewController::headerViewForTable()
{
    const double width = UIScreen::mainScreen().bounds().width();
    auto* header = new UIView(QRectF(0, 0, width, kHeaderMinimumHeight));

    auto* label = new UILabel(QRectF(kInset, kLabelTop, kLabelWidth, kLabelHeight), header);
    // There may be no login data; the line then ends after "+86" instead of failing.
    const std::shared_ptr<CRMUser> login = TarnUserManager::shareUserManager().getLoginData();
    label->setText(QStringLiteral("验证码已发送到手机： +86 %1").arg(login ? login->mobile() : QString()));
    label->setFont(Style::systemFont(kFontSize));
    label->setTextColor(Style::darkGrayColor());

    // The field takes half the screen width and the resend button a quarter plus 40. At a width of
    // 320 the field runs from 20 to 180 and the button from 190 to 310; the row fits on any screen
    // at least 280 wide.
    const QRectF fieldFrame(kInset, label->frame().bottom() + kFieldGap, width / 2, kControlHeight);
    auto* field = new UITextField(fieldFrame, header);
    field->setPlaceholder(QStringLiteral("请填写验证码"));
    field->setBorderStyle(UITextField::BorderStyle::RoundedRect);
    field->setKeyboardType(UITextField::KeyboardType::NumberPad);
    textField_ = field;

    auto* resend = new UIButton(UIButton::ButtonType::Custom, header);
    resend->setFrame(
        QRectF(fieldFrame.right() + kResendGap, fieldFrame.top(), width / 4 + kResendExtraWidth, kControlHeight));
    resend->setTitle(kResendTitle, UIControl::StateNormal);
    resend->setTitleColor(Style::whiteColor());
    resend->titleLabel()->setFont(Style::systemFont(kFontSize));
    resend->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bg_img_btn_2_n")), UIControl::StateNormal);
    resend->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bg_img_btn_2_s")), UIControl::StateSelected);
    resend->addTarget(this, [this] { getCodeAgain(); }, UIControl::TouchUpInside);
    resendButton_ = resend;

    auto* verify = new UIButton(UIButton::ButtonType::Custom, header);
    // The label ends at 64, so the field spans 74 to 114 and this button 174 to 214. With the
    // bottom margin the header comes to 234, more than its minimum of 200.
    verify->setFrame(QRectF(kInset, fieldFrame.bottom() + kVerifyGap, width - 2 * kInset, kControlHeight));
    verify->setTitle(QStringLiteral("验证并登录"), UIControl::StateNormal);
    verify->setTitleColor(Style::whiteColor());
    verify->titleLabel()->setFont(Style::systemFont(kFontSize));
    verify->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_img_login_n")), UIControl::StateNormal);
    verify->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_img_login_s")), UIControl::StateSelected);
    verify->addTarget(this, [this] { verifyUnicodeAndLogin(); }, UIControl::TouchUpInside);

    // A view clips what it holds: the header grows to hold the verify button.
    header->setFrame(QRectF(0, 0, width, qMax(kHeaderMinimumHeight, verify->frame().bottom() + kBottomMargin)));
    field->becomeFirstResponder();
    return header;
}

// --- The resend countdown ------------------------------------------------------------

bool ZQVerifyAndLoginViewController::isCountingDown() const { return unregisteredTimer_.isRunning(); }

void ZQVerifyAndLoginViewController::startCountdown() { unregisteredTimer_.start(); }

void ZQVerifyAndLoginViewController::stopCountdown() { unregisteredTimer_.stop(); }

// The first tick disables the button and shows "59秒". The 60th writes "0秒" and replaces it with
// the resend title within the same call, so the zero is not left on the button.
void ZQVerifyAndLoginViewController::runLoop()
{
    if (!resendButton_)
        return;
    resendButton_->setEnabled(false);
    ++runLoopTimes_;
    resendButton_->setTitle(QStringLiteral("%1秒").arg(kCountdownTicks - runLoopTimes_), UIControl::StateNormal);
    if (runLoopTimes_ >= kCountdownTicks) {
        resendButton_->setEnabled(true);
        // startCountdown does not touch the count, so this reset is what gives the next countdown
        // its full length. Without it the next tick would be number 61 and end the wait at once.
        runLoopTimes_ = 0;
        resendButton_->setTitle(kResendTitle, UIControl::StateNormal);
        stopCountdown();
    }
}

// --- Actions -----------------------------------------------------------------------------

void ZQVerifyAndLoginViewController::getCodeAgain()
{
    // The wait begins with the request and runs on whether or not the request succeeds; only a
    // success shows a notice.
    startCountdown();
    TarnUserManager::shareUserManager().requestProtectMessageSucceed(
        [](const QVariant&) { showNotice(QStringLiteral("验证码已发送，注意查收！")); }, {}, this);
}

void ZQVerifyAndLoginViewController::verifyUnicodeAndLogin()
{
    const QString code = textField_ ? textField_->text() : QString();
    // Only an empty code, or a missing field, is stopped here. Whatever else was typed goes to the
    // server to judge.
    if (code.isEmpty()) {
        showNotice(QStringLiteral("请填写收到的验证码！"));
        return;
    }
    TarnUserManager::shareUserManager().verifyProtectMessage(
        code,
        [this](const QVariant&) {
            // The commit has to come before anything that may take this screen down, because the
            // destructor discards a login that is still pending.
            TarnUserManager& manager = TarnUserManager::shareUserManager();
            // The device is confirmed: only now is the login stored.
            manager.commitPendingLogin();
            ZQLoginViewController::chooseCompanyAndAnnounce(manager.userInputPhone(), this);
        },
        {}, this);
}
