/*
 * Shows whether the user's phone number or e-mail address is bound, and lets them verify or change
 * it. viewDidLoad builds the views and then fills them from ChooseBindType, bindType and
 * phoneNumber, so these must be set before the view loads. Verifying posts a request and, for a
 * phone, opens the code step; changing pushes a plain RegisterViewController. The bind delegate
 * hears the outcome through updateUserInfo, viewDidAppear or didsMiss, and reported_ keeps the
 * first two from telling it of success twice.
 */
#include "calls/BindPhoneNumberViewController.h"

#include "calls/VerifyCodeViewController.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/NotificationCenter.h"
#include "im/client/CommandProcessor.h"
#include "im/store/UserModel.h"
#include "shell/messenger/UIBarButtonItemNav.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"

namespace {

// Constructed during static initialisation, so the screen can be looked up by storyboard and
// identifier; each lookup that runs the factory gets a new instance.
const ResourceRegistry::StoryboardRegistration kScreen(QString::fromLatin1(RegisterViewController::kStoryboard),
                                                       QString::fromLatin1(BindPhoneNumberViewController::kIdentifier),
                                                       [] { return new BindPhoneNumberViewController; });

constexpr int kMailFeedbackCode = 8001;
constexpr double kSide = 15;
constexpr double kPicture = 90;
constexpr double kButtonHeight = 44;

} // namespace

BindPhoneNumberViewController::BindPhoneNumberViewController(QObject* parent) : RegisterViewController(parent) {}

BindPhoneNumberViewController::~BindPhoneNumberViewController() = default;

// The delegate must also be a QObject: the guarded pointer comes from a cross-cast, and a delegate
// that fails the cast is treated by bindDelegate() as absent.
void BindPhoneNumberViewController::setBindDelegate(BindPhoneNumberViewControllerDelegate* delegate)
{
    bindDelegate_ = delegate;
    bindDelegateObject_ = dynamic_cast<QObject*>(delegate);
}

// The raw pointer is handed out only while the guard is alive, because it would dangle once the
// receiver is destroyed.
BindPhoneNumberViewControllerDelegate* BindPhoneNumberViewController::bindDelegate() const
{
    return bindDelegateObject_ ? bindDelegate_ : nullptr;
}

void BindPhoneNumberViewController::viewDidLoad()
{
    RegisterViewController::viewDidLoad();
    buildViews();
    ifHasbindPhoneImageView->setHidden(true);
    for (UIButton* button : {addOrChangePhoneButton.data(), verifyBindButton.data()}) {
        button->setBackgroundColor(QColor(255, 255, 255));
        button->setCornerRadius(8);
    }
    // Must follow buildViews(), whose views it fills, and come before the frame change below,
    // which depends on whether it hid the verify button.
    applyDisplayState();
    // Without the verify button the change button takes its place.
    if (verifyBindButton->isHidden())
        addOrChangePhoneButton->setFrame(verifyBindButton->frame());
    // Only the mobile variant waits for this notice; the mail variant gets no success report
    // through updateUserInfo().
    if (ChooseBindType == kMobile)
        NotificationCenter::defaultCenter().addObserver(this,
                                                        QString::fromLatin1(VerifyCodeViewController::kUserInfoNotification),
                                                        [this](const Notification&) { updateUserInfo(); });
    backBarButton();
}

void BindPhoneNumberViewController::buildViews()
{
    const double top = formFrame().top() + 20;
    const double width = Style::kScreenWidth;
    auto* picture = new UIImageView(QRectF((width - kPicture) / 2, top, kPicture, kPicture));
    picture->setContentMode(UIView::ContentMode::ScaleAspectFit);
    view()->addSubview(picture);
    bindTypeImageView = picture;

    // Sits in the picture's lower right corner: on a width of 320 the picture spans 115 to 205 and
    // the marker 185 to 205.
    auto* marker = new UIImageView(QRectF((width + kPicture) / 2 - 20, top + kPicture - 20, 20, 20));
    view()->addSubview(marker);
    ifHasbindPhoneImageView = marker;

    auto* status = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    status->setFrame(QRectF(kSide, top + kPicture + 15, width - 2 * kSide, 30));
    status->titleLabel()->setFont(Style::systemFont(15));
    status->setTitleColor(QColor(80, 80, 80));
    // A button serves as the status line here, so taps are switched off and it gets no target.
    status->setUserInteractionEnabled(false);
    view()->addSubview(status);
    showBindPhoneButton = status;

    auto* verify = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    verify->setFrame(QRectF(kSide, status->frame().bottom() + 30, width - 2 * kSide, kButtonHeight));
    verify->setTitle(QStringLiteral("立即验证"));
    verify->setTitleColor(Style::colorFromHex(QStringLiteral("#1cbf9b")));
    verify->titleLabel()->setFont(Style::systemFont(17));
    verify->addTarget(this, [this, verify] { verifyAction(verify); }, UIControl::TouchUpInside);
    view()->addSubview(verify);
    verifyBindButton = verify;

    auto* change = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    change->setFrame(QRectF(kSide, verify->frame().bottom() + 15, width - 2 * kSide, kButtonHeight));
    change->setTitleColor(QColor(Qt::black));
    change->titleLabel()->setFont(Style::systemFont(17));
    change->addTarget(this, [this, change] { changeNumberAction(change); }, UIControl::TouchUpInside);
    view()->addSubview(change);
    addOrChangePhoneButton = change;
}

// Chooses picture, text and button titles from the kind of binding and its state. The verify
// button is hidden only in the two bound states; in the others it stays, with the title
// buildViews() gave it unless one is set here.
void BindPhoneNumberViewController::applyDisplayState()
{
    const auto show = [this](const char* picture, const QString& text) {
        bindTypeImageView->setImage(UIImage::imageNamed(QString::fromLatin1(picture)));
        showBindPhoneButton->setTitle(text);
    };
    // A mobile state that is neither bound nor unverified gets just the change title: the picture
    // and status text stay unset.
    if (ChooseBindType == kMobile) {
        addOrChangePhoneButton->setTitle(QStringLiteral("更换手机号"));
        if (bindType == kMobileNotVerified) {
            show("userInfo_noBindPhone", QStringLiteral("未通过验证的手机号:%1").arg(phoneNumber));
        } else if (bindType == kMobileBound) {
            show("userInfo_bindPhone", QStringLiteral("绑定的手机号:%1").arg(phoneNumber));
            verifyBindButton->setHidden(true);
        }
        return;
    }
    // Any kind other than kMobile lands here, including the default 0. phoneNumber then holds the
    // e-mail address.
    if (bindType == kMailBound) {
        show("userInfo_hasBindMail", QStringLiteral("绑定的邮箱:%1").arg(phoneNumber));
        addOrChangePhoneButton->setTitle(QStringLiteral("更换邮箱"));
        verifyBindButton->setHidden(true);
    } else if (bindType == kMailNotVerified) {
        show("userInfo_noBindMail", QStringLiteral("绑定后可以用邮箱直接登录"));
        addOrChangePhoneButton->setTitle(QStringLiteral("更换邮箱"));
        verifyBindButton->setTitle(QStringLiteral("马上验证"));
    } else {
        show("userInfo_noMail", QStringLiteral("绑定后可以用邮箱直接登录"));
        addOrChangePhoneButton->setTitle(QStringLiteral("绑定邮箱"));
    }
}

void BindPhoneNumberViewController::initNavBar()
{
    // The title is put in place before the base builds its bar. For a kind that is neither kMobile
    // nor kMail, showTitle keeps whatever value it had.
    if (ChooseBindType == kMobile)
        showTitle = QStringLiteral("绑定手机号");
    else if (ChooseBindType == kMail)
        showTitle = QStringLiteral("绑定邮箱");
    RegisterViewController::initNavBar();
}

void BindPhoneNumberViewController::viewWillAppear(bool animated)
{
    RegisterViewController::viewWillAppear(animated);
    // Runs after the base call and on every appearance, so the inherited form stays hidden even if
    // the base shows parts of it again. The pointers are checked because a form view may not
    // exist.
    for (UIView* hidden : {static_cast<UIView*>(tableView()), static_cast<UIView*>(nextStepButton.data()),
                           static_cast<UIView*>(dealLabel.data()), static_cast<UIView*>(topTitleLabel.data())})
        if (hidden)
            hidden->setHidden(true);
}

// Closes the flow when the screen appears with bindPhoneForTootle set. If updateUserInfo() has
// already reported, receiver is null and the flow closes silently; otherwise the receiver is told
// after the close.
void BindPhoneNumberViewController::viewDidAppear(bool animated)
{
    RegisterViewController::viewDidAppear(animated);
    if (!bindPhoneForTootle)
        return;
    // The binding is done: the flow closes, and a receiver not yet told hears it now.
    BindPhoneNumberViewControllerDelegate* receiver = reported_ ? nullptr : bindDelegate();
    // Receiver and guard are copied out because the callback may run when this object no longer
    // exists; it must not touch any member. For the same reason onBind gets a null controller.
    QPointer<QObject> guard = bindDelegateObject_;
    reported_ = true;
    closeFlow([receiver, guard] {
        if (receiver && guard)
            receiver->onBind(nullptr, true);
    });
}

// Ends the flow as a cancellation: the receiver gets false and a null controller.
void BindPhoneNumberViewController::didsMiss()
{
    BindPhoneNumberViewControllerDelegate* receiver = bindDelegate();
    QPointer<QObject> guard = bindDelegateObject_;
    // The screen is gone when the receiver hears of it.
    closeFlow([receiver, guard] {
        if (receiver && guard)
            receiver->onBind(nullptr, false);
    });
}

// Reports success while the screen is still open, so the receiver gets a live controller, unlike
// in the two closing paths.
void BindPhoneNumberViewController::updateUserInfo()
{
    // Only the binding this screen started counts, and only once.
    if (!bindPhoneForTootle || reported_)
        return;
    BindPhoneNumberViewControllerDelegate* receiver = bindDelegate();
    if (!receiver)
        return;
    // Set before the call, so that a notice or appearance triggered from within onBind cannot
    // report again.
    reported_ = true;
    receiver->onBind(this, true);
}

// Hands the current number and state to a fresh form, all before the push so that they are there
// when its view loads.
void BindPhoneNumberViewController::changeNumberAction(UIButton*)
{
    auto* change = new RegisterViewController;
    change->phoneNumber = phoneNumber;
    if (ChooseBindType == kMobile)
        change->showTitle = QStringLiteral("更换手机号");
    else if (ChooseBindType == kMail)
        change->showTitle = QStringLiteral("更换邮箱");
    change->bindType = bindType;
    // The navigation controller takes the form over; without one nobody would own it, so it is
    // deleted here.
    if (UINavigationController* nav = navigationController())
        nav->pushViewController(change, true);
    else
        delete change;
}

// Asks the server for a verification, by code for a phone or by message for an e-mail address. The
// path depends on bindType and the parameter name on ChooseBindType, so both must describe the
// same binding.
void BindPhoneNumberViewController::verifyAction(UIButton*)
{
    const bool mobile = ChooseBindType == kMobile;
    const QString token = accessToken();
    // Each value that is there is sent on its own.
    QVariantMap parameters{{QStringLiteral("type"), QStringLiteral("2")}};
    if (!token.isEmpty())
        parameters.insert(QStringLiteral("access_token"), token);
    if (!phoneNumber.isEmpty())
        parameters.insert(mobile ? QStringLiteral("phone") : QStringLiteral("email"), phoneNumber);
    // Only an unverified address goes to the update path; a phone in any state, and an address not
    // yet bound, ask for a code.
    const QString path = bindType == kMailNotVerified ? QStringLiteral("user/updateUserEmail")
                                                      : QStringLiteral("user/requestVerifyCode");
    // The reply may come after the screen has been closed, so it holds a guarded pointer, and the
    // kind is copied by value to be readable without the screen.
    QPointer<BindPhoneNumberViewController> self(this);
    CommandProcessor::postJSONRequestQueue(
        CommandProcessor::makeRequestUrl(AppConfig::shared().imRoot(), path, parameters),
        [self, mobile](const QVariantMap& result, const QVariantMap&) {
            const QVariantMap reply = result.value(QStringLiteral("di")).toMap();
            ZQLog(QStringLiteral("responseDic=%1")
                      .arg(DebugLog::excerpt(
                          BaseModel::textValue(reply.value(QStringLiteral("error_description"))).toUtf8())));
            // The server's own message is shown first, whatever the code, before the kinds part
            // ways.
            CommandProcessor::showTipDes(result);
            const qint64 code = BaseModel::integerValue(reply.value(QStringLiteral("error_code")));
            if (mobile) {
                // The next step needs both a zero code and a living screen; otherwise the server's
                // tip is all that happens.
                if (code == 0 && self)
                    self->pushToVerifyViewCOntroller();
                return;
            }
            // For mail, 8001 counts like 0: both tell the user to look in the mailbox. No screen
            // is needed for that, so self is not checked.
            if (code == 0 || code == kMailFeedbackCode)
                WaitViewUtil::showTip(QStringLiteral("请及时查看邮箱进行验证"));
        },
        [](const Error&, const QVariantMap&) { WaitViewUtil::showTip(QStringLiteral("操作失败")); });
}

void BindPhoneNumberViewController::pushToVerifyViewCOntroller()
{
    // The code was asked for this screen's own number, not for the hidden form's field.
    openCodeStep(phoneNumber);
}

// Moves two indexes inwards over spaces, CR and LF, then copies what lies between. " 12 34\r\n"
// has 8 characters; begin stops at 1 and end at 6, which gives "12 34". Tabs are kept. A text of
// blanks alone makes begin meet end, and the result is empty.
QString BindPhoneNumberViewController::removeSpaceAndNewline(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\r' || c == u'\n'; };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}
