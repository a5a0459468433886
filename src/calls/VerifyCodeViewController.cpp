/*
 * Runs the screen where the SMS code is typed, with two requests that work independently. Asking
 * for a new code starts the countdown at once, and `hasRequestCode` and `countdown_` together
 * decide whether the resend control can be tapped. Checking the typed code is guarded by
 * `checking_`, which is set before the request goes out and cleared by either completion. The
 * check's completions hold the screen weakly, so a successful binding still updates the account
 * models and posts its notification after the screen has closed.
 */
#include "calls/VerifyCodeViewController.h"

#include "calls/BindPhoneNumberViewController.h"
#include "calls/RegisterViewController.h"
#include "foundation/AppConfig.h"
#include "foundation/NotificationCenter.h"
#include "im/client/CmdBase.h"
#include "im/client/CommandProcessor.h"
#include "im/store/IMAccountContext.h"
#include "im/store/ProfileModel.h"
#include "im/store/UserModel.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/data/NSDictionaryGetValue.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

namespace {

// Being a constant at namespace scope, this registers the factory while the program's statics are
// initialised. The storyboard name is the one RegisterViewController declares; only the identifier
// is this screen's own.
const ResourceRegistry::StoryboardRegistration kScreen(QString::fromLatin1(RegisterViewController::kStoryboard),
                                                       QString::fromLatin1(VerifyCodeViewController::kIdentifier),
                                                       [] { return new VerifyCodeViewController; });

// The margin applies left and right, which is why widths below subtract it twice.
constexpr double kSide = 15;
constexpr double kHintHeight = 30;
constexpr double kResendHeight = 30;
constexpr double kResendWidth = 100;
const char* const kResendTitle = "重新发送";
// Refusals of the code request above this code carry a text meant for the user.
constexpr int kUserFacingCodeFloor = 65000;

// Anything that is neither registration nor password recovery counts as binding, so a mode added
// to the base class lands here by default: it is checked on the binding path and gets the effects
// of `checked`.
bool isBindingMode(qint64 mode)
{
    return mode != RegisterCommonViewController::kRegister && mode != RegisterCommonViewController::kRecoverPassword;
}

} // namespace

VerifyCodeViewController::VerifyCodeViewController(QObject* parent) : RegisterCommonViewController(parent) {}

VerifyCodeViewController::~VerifyCodeViewController() = default;

void VerifyCodeViewController::viewDidLoad()
{
    RegisterCommonViewController::viewDidLoad();
    UITableView* table = tableView();
    table->setDelegate(this);
    table->setDataSource(this);
    const QRectF form = formFrame();
    auto* hint = new UILabel(QRectF(kSide, form.top(), Style::kScreenWidth - 2 * kSide, kHintHeight));
    hint->setFont(Style::systemFont(14));
    hint->setTextColor(QColor(145, 145, 145));
    // The number is written into the label once, at load, so `phoneNumber` has to be set before
    // the view loads. The requests read the field again when they are sent.
    hint->setText(QStringLiteral("已向你手机%1发送了一条验证短信").arg(phoneNumber));
    view()->addSubview(hint);
    hintLabel = hint;
    // Each piece is placed from the one above it. With the form's top at 100 and rows 44 high, the
    // hint takes 100 to 130, the table 140 to 184, the resend control 192 to 222, and the next
    // button starts at 230.
    table->setFrame(QRectF(0, form.top() + kHintHeight + 10, Style::kScreenWidth, kFormRowHeight));
    auto* resend = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    resend->setFrame(QRectF(Style::kScreenWidth - kSide - kResendWidth, table->frame().bottom() + 8, kResendWidth,
                            kResendHeight));
    resend->setTitle(QString::fromUtf8(kResendTitle));
    resend->setTitleColor(Style::colorFromHex(QStringLiteral("#1cbf9b")));
    resend->titleLabel()->setFont(Style::systemFont(14));
    resend->setContentHorizontalAlignment(UIControl::ContentHorizontalAlignment::Right);
    resend->addTarget(this, [this] { getCodeAgain(); }, UIControl::TouchUpInside);
    view()->addSubview(resend);
    resendButton = resend;
    if (nextStepButton) {
        // Right below the resend control, 15 points in from each side, 44 high.
        nextStepButton->setFrame(
            QRectF(kSide, resend->frame().bottom() + 8, Style::kScreenWidth - 2 * kSide, kFormRowHeight));
    }
}

void VerifyCodeViewController::viewWillAppear(bool animated)
{
    // Whoever has already requested a code sets `hasRequestCode` before showing the screen, and
    // the countdown starts on appearance. Once it has reached zero the flag is down again, so a
    // later appearance does not start a new one.
    RegisterCommonViewController::viewWillAppear(animated);
    // Shown again while counting (after a covering screen), it counts on.
    if (hasRequestCode && !countdown_.isRunning())
        startCountdown();
}

void VerifyCodeViewController::startCountdown()
{
    countdown_.start();
}

void VerifyCodeViewController::showCountdown(int left)
{
    // Cleared before the check for the button, so the state is right even when there is no control
    // to update.
    if (left == 0)
        hasRequestCode = false;
    if (!resendButton)
        return;
    // One control serves as button and clock: 59 gives an inert "59秒", 0 gives the resend title
    // and takes taps again.
    resendButton->setUserInteractionEnabled(left == 0);
    resendButton->setTitle(left == 0 ? QString::fromUtf8(kResendTitle) : QStringLiteral("%1秒").arg(left));
}

void VerifyCodeViewController::getCodeAgain()
{
    // A tap before the first tick is taken: the control turns inert only with it.
    WaitViewUtil::showTip(QStringLiteral("正在发送短信"));
    const QVariantMap parameters{{QStringLiteral("countryCode"), countryCode},
                                 {QStringLiteral("phone"), phoneNumber},
                                 {QStringLiteral("type"), QStringLiteral("1")}};
    // Neither completion captures the screen, so an answer that arrives after it has closed can
    // still show its tip.
    CmdBase::postJSONRequestQueue(
        CommandProcessor::makeRequestUrl(AppConfig::shared().imRoot(), QStringLiteral("RQUser/requestVerifyCode"),
                                         parameters),
        accessToken(), [](const QVariantMap& result, const QVariantMap&) { CommandProcessor::showTipDes(result); },
        [](const Error& error, const QVariantMap&) {
            // The bound itself is excluded: 65000, or a missing code read as 0, stays silent,
            // while 65001 shows a tip.
            if (NSDictionaryGetValue::intValue(error.userInfo, 0, QStringLiteral("error_code")) <= kUserFacingCodeFloor)
                return;
            // The envelope keeps a missing text as an empty one.
            const QString text = NSDictionaryGetValue::stringValueDefault(error.userInfo, QString(),
                                                                          QStringLiteral("error_description"));
            WaitViewUtil::showTip(text.isEmpty() ? QStringLiteral("执行失败") : text);
        });
    // The countdown does not wait for the answer: a refusal keeps it running.
    WaitViewUtil::endLoading();
    hasRequestCode = true;
    // The control keeps its title until the first tick shows 59 seconds.
    startCountdown();
}

void VerifyCodeViewController::initNavBar()
{
    // Set ahead of the base call, so the title is already in place when the base sets up the bar.
    showTitle = QStringLiteral("验证码");
    RegisterCommonViewController::initNavBar();
}

void VerifyCodeViewController::back()
{
    // Back returns to the form of the number, whose "取消" closes the flow.
    if (UINavigationController* nav = navigationController())
        nav->popViewController(true);
}

int VerifyCodeViewController::numberOfRowsInSection(UITableView*, int) { return 1; }

// The same height as the table's frame, so the single row fills it exactly.
double VerifyCodeViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kFormRowHeight; }

UITableViewCell* VerifyCodeViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath&)
{
    const QString id = QStringLiteral("VerifyCell");
    UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(id);
    // The field is created with the cell, so a reused cell brings back its field instead of
    // getting a second one on top.
    if (!cell) {
        cell = new UITableViewCell(UITableViewCell::CellStyle::Default, id);
        cell->setSelectionStyle(UITableViewCell::SelectionStyle::None);
        auto* field = new UITextField(QRectF(kSide, 0, Style::kScreenWidth - 2 * kSide, kFormRowHeight));
        field->setTag(kFieldTag);
        field->setPlaceholder(QStringLiteral("请输入验证码"));
        field->setKeyboardType(UITextField::KeyboardType::NumberPad);
        field->setTextColor(QColor(Qt::black));
        field->setDelegate(this);
        cell->contentView()->addSubview(field);
    }
    // Looked up by tag for new and reused cells alike, so the pointer follows the cell handed out
    // last.
    codeTextField = ResourceRegistry::control<UITextField>(cell, kFieldTag);
    return cell;
}

void VerifyCodeViewController::nextStepAction(UIButton*)
{
    // The flag blocks a second check even when there is no button to disable.
    if (checking_)
        return;
    // Spaces around the code are dropped, and a field that is missing or holds only spaces counts
    // as empty.
    const QString code = codeTextField ? codeTextField->text().trimmed() : QString();
    if (code.isEmpty()) {
        WaitViewUtil::showTip(QStringLiteral("请输入验证码"));
        return;
    }
    view()->endEditing(true);
    // Copied so that the completion judges the answer by the mode the request was sent with, even
    // if the screen has gone.
    const qint64 mode = bindType;
    // Registration (1) and password recovery (9) check on the account path with their own type.
    const QString path = isBindingMode(mode) ? QStringLiteral("user/verifyCode") : QStringLiteral("RQUser/verifyCode");
    // Registration sends "1", recovery "3" and the binding modes "2".
    const QString type = mode == kRegister ? QStringLiteral("1")
                         : mode == kRecoverPassword ? QStringLiteral("3")
                                                    : QStringLiteral("2");
    QVariantMap parameters{
        {QStringLiteral("phone"), phoneNumber}, {QStringLiteral("code"), code}, {QStringLiteral("type"), type}};
    const QString token = accessToken();
    // Without a token the parameter is left out altogether, not sent empty.
    if (!token.isEmpty())
        parameters.insert(QStringLiteral("access_token"), token);
    // Locked before sending; both completions must reach `checkEnded`, or the step could not be
    // tried again.
    checking_ = true;
    if (nextStepButton)
        nextStepButton->setUserInteractionEnabled(false);
    WaitViewUtil::startLoading();
    QPointer<VerifyCodeViewController> self(this);
    CommandProcessor::postJSONRequestQueue(
        CommandProcessor::makeRequestUrl(AppConfig::shared().imRoot(), path, parameters),
        [self, mode](const QVariantMap& result, const QVariantMap&) {
            // The overlay is the window's: it ends also when the step has closed.
            WaitViewUtil::endLoading();
            if (self)
                self->checkEnded();
            // The server's own tip first, on success too; a binding's own tip follows.
            CommandProcessor::showTipDes(result);
            // A completed request is not yet an accepted code: the verdict is the `error_code`
            // inside "di", with 0 for success. Registration and recovery stop here in either case.
            const QVariantMap reply = result.value(QStringLiteral("di")).toMap();
            if (BaseModel::integerValue(reply.value(QStringLiteral("error_code"))) != 0 || !isBindingMode(mode))
                return;
            checked(self, mode);
        },
        [self](const Error&, const QVariantMap&) {
            WaitViewUtil::endLoading();
            if (self)
                self->checkEnded();
        });
}

void VerifyCodeViewController::checkEnded()
{
    // Undoes both halves of the lock set in `nextStepAction`, the flag and the inert button.
    checking_ = false;
    if (nextStepButton)
        nextStepButton->setUserInteractionEnabled(true);
}

void VerifyCodeViewController::checked(QPointer<VerifyCodeViewController> self, qint64 mode)
{
    WaitViewUtil::showTip(mode == kMobileNotVerified ? QStringLiteral("更换手机号成功") : QStringLiteral("绑定成功"));
    // The account is marked before anything touches the screen, as this part does not need it.
    // User and profile each keep their own flag, and either may be absent.
    if (IMAccountContext* app = IMAccountContext::current()) {
        if (const auto user = app->userModel())
            user->setMobile_bind(QStringLiteral("1"));
        if (const auto profile = app->profileModel())
            profile->setMobile_bind(QStringLiteral("1"));
    }
    if (self) {
        if (UINavigationController* nav = self->navigationController()) {
            for (UIViewController* screen : nav->viewControllers())
                if (auto* bind = qobject_cast<BindPhoneNumberViewController*>(screen)) {
                    // Set before the pop, while the stack still holds that screen.
                    bind->bindPhoneForTootle = true;
                    break;
                }
            nav->popToRootViewController(true);
        }
    }
    // Posted last, so observers find the models already marked, and outside the check of `self`,
    // so it goes out for a closed screen too.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kUserInfoNotification));
}
