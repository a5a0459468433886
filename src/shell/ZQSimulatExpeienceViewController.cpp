/*
 * Builds a demo sign-in form in code and takes the visitor from a phone number to a session
 * request. viewDidLoad creates the scroll view, then initView fills it; later methods find the
 * controls again by tag instead of keeping pointers to them. verificationCode asks for an SMS code
 * and starts the ticker, which drives reduceTime until rerestGetCheckCodeStatus restores the send
 * button and the counter. The role buttons lead to experienceImmediately, which has the code
 * checked and calls toObtainToken only from the success callback.
 */
#include "shell/ZQSimulatExpeienceViewController.h"

#include "foundation/AppConfig.h"
#include "foundation/Error.h"
#include "records/CRMUser.h"
#include "server/TarnUserManager.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UIScrollView.h"
#include "ui/UITapGestureRecognizer.h"

#include <cmath>

namespace {

// Built during static initialisation, this object hands the registry a factory under the resource
// name, so the screen can be made by name without its caller including this class.
const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQSimulatExpeienceViewController::kResourceName),
    [] { return new ZQSimulatExpeienceViewController; });

// An exact length: both verificationCode and experienceImmediately refuse a number of any other
// size.
constexpr qsizetype kMobileLength = 11;
// Limits typing only; experienceImmediately asks merely for a code that is not empty and leaves
// the verdict to the server.
constexpr qsizetype kCodeLength = 4;
// The step from one form row to the next; it exceeds the field height of 37 by 10, which leaves
// room for the separator between the rows.
constexpr double kRowHeight = 47;
constexpr double kFieldHeight = 37;
constexpr double kCaptionWidth = 50;
constexpr double kLineHeight = 0.5;
constexpr double kMargin = 15;
constexpr double kButtonHeight = 42;
constexpr double kSendButtonWidth = 100;
constexpr double kFormFontSize = 15;
constexpr double kNoteFontSize = 13;

// The form's colours, as the product's design gives them.
QColor welcomeColour() { return Style::colorFromHex(QStringLiteral("#29d3aa")); }
QColor lineColour() { return Style::colorFromHex(QStringLiteral("#e5e5e5")); }
QColor captionColour() { return Style::colorFromHex(QStringLiteral("#999999")); }
QColor noteColour() { return Style::colorFromHex(QStringLiteral("#898989")); }

// The literals hold Chinese text, so they must be decoded as UTF-8; fromLatin1 would turn each
// byte into a character of its own.
QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// For 60 seconds the title reads "60s后重发".
QString countdownTitle(qint64 seconds) { return text("%1s后重发").arg(seconds); }

// The returned label may be taller than the frame asked for, so callers place what follows from
// label->frame(), not from the height they passed.
UILabel* multiLineLabel(const QRectF& frame, const QString& content, const QColor& colour)
{
    auto* label = new UILabel(frame);
    label->setFont(Style::systemFont(kNoteFontSize));
    label->setNumberOfLines(0);
    label->setTextAlignment(NSTextAlignment::Center);
    label->setTextColor(colour);
    label->setText(content);
    // The given height suits the phone's system font; a taller CJK font
    // gets the height its lines need, so no line is cut.
    const double needed = label->sizeThatFits(QSizeF(frame.width(), 1000)).height();
    // Grows the label but never shrinks it: with a given height of 35, a need of 41.2 gives 42,
    // while a need of 30 leaves 35.
    if (needed > frame.height())
        label->setFrame(QRectF(frame.topLeft(), QSizeF(frame.width(), std::ceil(needed))));
    return label;
}

UIView* line(const QRectF& frame)
{
    auto* view = new UIView(frame);
    view->setBackgroundColor(lineColour());
    return view;
}

// A role button: the stretched background pictures and a white title.
UIButton* roleButton(const QRectF& frame, const QString& title, int tag)
{
    auto* button = new UIButton(frame);
    button->setTag(tag);
    for (const auto& [name, state] : {std::pair{"bg_img_btn_1_n", UIControl::StateNormal},
                                      std::pair{"bg_img_btn_1_s", UIControl::StateHighlighted}}) {
        const UIImage picture = UIImage::imageNamed(QString::fromLatin1(name));
        // Half the picture's size as the cap keeps the corners undistorted while the middle
        // stretches; a width of 21 gives a cap of 10, since the cast drops the fraction.
        button->setBackgroundImage(picture.stretchableImage(int(picture.size().width() / 2),
                                                            int(picture.size().height() / 2)),
                                   state);
    }
    button->setTitle(title, UIControl::StateNormal);
    button->setTitleColor(Style::whiteColor(), UIControl::StateNormal);
    button->titleLabel()->setFont(Style::systemFont(kFormFontSize));
    return button;
}

} // namespace

ZQSimulatExpeienceViewController::ZQSimulatExpeienceViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQSimulatExpeienceViewController::~ZQSimulatExpeienceViewController() = default;

void ZQSimulatExpeienceViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    // The screen's resource: a scroll view filling the screen.
    const QRectF bounds = UIScreen::mainScreen().bounds();
    // Must exist before initView runs, which adds its views to iScrollView_ without a null check.
    auto* scroll = new UIScrollView(QRectF(0, 0, bounds.width(), heightBelowTopBars()));
    scroll->setBackgroundColor(Style::rgba(241, 240, 246));
    view()->addSubview(scroll);
    iScrollView_ = scroll;

    setTitle(text("模拟体验账号"));
    checkCodeTimeInterval_ = kCountdownSeconds;
    initView();
}

void ZQSimulatExpeienceViewController::viewWillAppear(bool animated)
{
    ZQBaseViewController::viewWillAppear(animated);
    // The controller may stand outside a navigation stack, hence the check; inside one, the bar is
    // shown again at each appearance.
    if (UINavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

// Lays the form out from top to bottom, each frame computed from the bottom of the one before, so
// a label that grew pushes everything below it down. Reordering the steps breaks these sums. It
// adds a fresh set of views at each call, so it belongs to view loading alone.
void ZQSimulatExpeienceViewController::initView()
{
    const double width = UIScreen::mainScreen().bounds().width();
    // The height of 250 is provisional; the real one is set once the code row has its place.
    auto* container = new UIView(QRectF(0, 10, width, 250));
    container->setTag(kContainerTag);
    container->setBackgroundColor(Style::whiteColor());

    const UIImage picture = UIImage::imageNamed(QStringLiteral("img_129-1"));
    auto* pictureView = new UIImageView(picture);
    // Centres the picture at its natural size: on a screen 320 wide, a picture of 120 starts at
    // 100.
    pictureView->setFrame(QRectF((width - picture.size().width()) / 2, 5, picture.size().width(),
                                 picture.size().height()));
    container->addSubview(pictureView);

    UILabel* welcome = multiLineLabel(QRectF(0, pictureView->frame().bottom() + 5, width, 35),
                                      text("欢迎体验Corvane营销\n输入手机号并验证后可以顺畅体验产品哦"),
                                      welcomeColour());
    container->addSubview(welcome);
    UIView* firstLine = line(QRectF(0, welcome->frame().bottom() + 5, width, kLineHeight));
    container->addSubview(firstLine);
    // Separates the two rows: it lies 47 below the first line, between the first field, which ends
    // at 42.5, and the second, which starts at 52.5.
    container->addSubview(line(QRectF(kMargin, welcome->frame().bottom() + 5 + kRowHeight, width - kMargin,
                                      kLineHeight)));

    const QString captions[] = {text("手机号"), text("验证码")};
    const QString placeholders[] = {text("请输入手机号"), text("请输入验证码")};
    UITextField* codeField = nullptr;
    for (int i = 0; i < 2; ++i) {
        const double y = firstLine->frame().bottom() + 5 + kRowHeight * i;
        auto* caption = new UILabel(QRectF(kMargin, y, kCaptionWidth, kFieldHeight));
        caption->setFont(Style::systemFont(kFormFontSize));
        caption->setTextColor(captionColour());
        caption->setText(captions[i]);
        container->addSubview(caption);

        const double fieldX = caption->frame().right() + 10;
        // The 25 is the gap of 10 before the field plus the right margin of 15. On a width of 320
        // the caption ends at 65, so the field runs from 75 to 305.
        auto* field = new UITextField(QRectF(fieldX, y, width - caption->frame().right() - 25, kFieldHeight));
        // Gives tags 100 and 101, so kCodeFieldTag must stay one above kMobileFieldTag for
        // formField and the typing limits to work.
        field->setTag(kMobileFieldTag + i);
        field->setDelegate(this);
        field->setPlaceholder(placeholders[i]);
        field->setFont(Style::systemFont(kFormFontSize));
        field->setKeyboardType(UITextField::KeyboardType::NumberPad);
        container->addSubview(field);
        // After the loop this holds the last field made, the one for the code.
        codeField = field;
    }

    // The code row keeps room for the send button.
    QRectF codeFrame = codeField->frame();
    // Takes off the button's width of 100 and a gap of 5: on a width of 320 the field shrinks from
    // 230 to 125 and ends at 200, and the button fills 205 to 305.
    codeFrame.setWidth(codeFrame.width() - 105);
    codeField->setFrame(codeFrame);
    // Raising the button by 3 nearly centres its height of 42 on the field's 37.
    auto* send = new UIButton(QRectF(codeFrame.right() + 5, codeFrame.top() - 3, kSendButtonWidth, kButtonHeight));
    send->setTag(kSendCodeButtonTag);
    send->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bg_img_btn_2_n")), UIControl::StateNormal);
    send->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bg_img_btn_2_s")), UIControl::StateHighlighted);
    send->setTitle(text("发送验证码"), UIControl::StateNormal);
    send->setTitleColor(Style::whiteColor(), UIControl::StateNormal);
    send->titleLabel()->setFont(Style::systemFont(kFormFontSize));
    send->addTarget(this, [this] { verificationCode(); }, UIControl::TouchUpInside);
    container->addSubview(send);

    QRectF containerFrame = container->frame();
    // Fits the white container to its last row; the role buttons are then placed from this final
    // bottom edge.
    containerFrame.setHeight(codeFrame.bottom() + 5);
    container->setFrame(containerFrame);

    // Subtracts both side margins and the gap between the buttons: a width of 320 leaves 140 for
    // each.
    const double buttonWidth = (width - 30 - 10) / 2;
    UIButton* manager = roleButton(QRectF(kMargin, containerFrame.bottom() + 21, buttonWidth, kButtonHeight),
                                   text("销售经理体验"), kSalesManagerButtonTag);
    UIButton* salesman = roleButton(QRectF(manager->frame().right() + 10, manager->frame().top(), buttonWidth,
                                           kButtonHeight),
                                    text("销售员体验"), kSalesmanButtonTag);
    for (UIButton* role : {manager, salesman}) {
        // Both roles share one handler, which tells them apart by the sender's tag.
        role->addTarget(this, [this](UIControl* sender) { experienceImmediately(sender); },
                        UIControl::TouchUpInside);
        iScrollView_->addSubview(role);
    }

    UILabel* note = multiLineLabel(QRectF(0, manager->frame().bottom() + 15, width, 50),
                                   text("Corvane营销的演示版本是为了更好地让你了解和体验产品\n"
                                        "对Corvane营销产生更直观的认识\n"
                                        "感谢你的体验，相信Corvane营销会让你事半功倍"),
                                   noteColour());
    iScrollView_->addSubview(note);
    iScrollView_->addSubview(container);
    // The content ends just below the note, so a screen too short for the form can scroll to it.
    iScrollView_->setContentSize(QSizeF(width, note->frame().bottom() + 10));
    // The number pad has no return key, so a tap on the scroll view is the way to close it.
    iScrollView_->addGestureRecognizer(new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) {
        changeKeyBoard();
    }));
}

void ZQSimulatExpeienceViewController::changeKeyBoard()
{
    if (iScrollView_)
        iScrollView_->endEditing(true);
}

// Returning false drops the change. With 10 digits in the mobile field an eleventh is accepted;
// with 11 the next is refused.
bool ZQSimulatExpeienceViewController::textField(UITextField* field, NSRange, const QString& string)
{
    // An empty replacement is a deletion and must pass, or a full field could not be corrected.
    if (string.isEmpty())
        return true;
    // Only the text before the change counts: a paste may pass the limit.
    if (field->tag() == kMobileFieldTag)
        return field->text().size() < kMobileLength;
    if (field->tag() == kCodeFieldTag)
        return field->text().size() < kCodeLength;
    return true;
}

// Looks up the container first, then the field inside it. The result is null before the view is
// loaded or when the tag belongs to something other than a text field; callers then treat the text
// as empty.
UITextField* ZQSimulatExpeienceViewController::formField(int tag) const
{
    UIView* container = iScrollView_ ? iScrollView_->viewWithTag(kContainerTag) : nullptr;
    return container ? qobject_cast<UITextField*>(container->viewWithTag(tag)) : nullptr;
}

// --- The SMS code and its countdown ---------------------------------------------------------

void ZQSimulatExpeienceViewController::verificationCode()
{
    UITextField* mobileField = formField(kMobileFieldTag);
    const QString mobile = mobileField ? mobileField->text() : QString();
    if (mobile.isEmpty() || mobile.size() != kMobileLength) {
        HudToast::showError(text("请输入11位手机号"));
        return;
    }
    // The countdown starts before the server answers, and a failed request cuts it short through
    // the error callback below.
    checkCodeTimer_.start();
    if (auto* send = qobject_cast<UIButton*>(iScrollView_->viewWithTag(kSendCodeButtonTag))) {
        send->setTitle(countdownTitle(checkCodeTimeInterval_), UIControl::StateNormal);
        send->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bg_img_btn_2_s")), UIControl::StateNormal);
        // Blocks a second request while the countdown runs; only rerestGetCheckCodeStatus makes
        // the button respond again.
        send->setUserInteractionEnabled(false);
    }
    // Success needs no step here, as the countdown is already running. Failure restores the button
    // at once, so the visitor can retry without waiting.
    TarnUserManager::shareUserManager().getUnicodeWithPhoneNumber(
        mobile, kDemoCodeKind, [](const QVariant&) {},
        [this](const std::optional<Error>&) { rerestGetCheckCodeStatus(); }, this);
}

// Shows the counter, then lowers it. Starting from 60, ticks 1 to 61 show 60 down to 0, and tick
// 62 finds -1 and resets the button.
void ZQSimulatExpeienceViewController::reduceTime()
{
    if (checkCodeTimeInterval_ < 0) {
        rerestGetCheckCodeStatus();
        return;
    }
    if (auto* send = qobject_cast<UIButton*>(iScrollView_->viewWithTag(kSendCodeButtonTag)))
        send->setTitle(countdownTitle(checkCodeTimeInterval_), UIControl::StateNormal);
    --checkCodeTimeInterval_;
}

// Serves both the countdown's natural end and a failed request. It undoes what verificationCode
// did to the button and refills the counter, so the next countdown starts at 60 again.
void ZQSimulatExpeienceViewController::rerestGetCheckCodeStatus()
{
    checkCodeTimeInterval_ = kCountdownSeconds;
    if (auto* send = qobject_cast<UIButton*>(iScrollView_->viewWithTag(kSendCodeButtonTag))) {
        send->setTitle(text("发送验证码"), UIControl::StateNormal);
        send->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bg_img_btn_2_n")), UIControl::StateNormal);
        send->setUserInteractionEnabled(true);
    }
    checkCodeTimer_.stop();
}

// --- Entering the demo ----------------------------------------------------------------------

void ZQSimulatExpeienceViewController::experienceImmediately(UIControl* sender)
{
    // Any sender without the sales manager tag, a null one included, counts as "2".
    const QString userType = sender && sender->tag() == kSalesManagerButtonTag ? QStringLiteral("1")
                                                                                : QStringLiteral("2");
    UITextField* mobileField = formField(kMobileFieldTag);
    UITextField* codeField = formField(kCodeFieldTag);
    const QString mobile = mobileField ? mobileField->text() : QString();
    const QString code = codeField ? codeField->text() : QString();
    // Checked again here because the number can be edited after the code was sent.
    if (mobile.isEmpty() || mobile.size() != kMobileLength) {
        HudToast::showError(text("请输入11位手机号"));
        return;
    }
    if (code.isEmpty()) {
        HudToast::showError(text("请输入验证码"));
        return;
    }
    changeKeyBoard();
    HudToast::showMessage(text("验证中…"), view());
    // The callbacks hold copies of the number and role, so the session is requested for the number
    // that was verified even if the field changes meanwhile. Both outcomes remove the progress
    // message, which would otherwise stay over the view.
    TarnUserManager::shareUserManager().sendVerifyUnicodeWithPhoneNumber(
        mobile, code, kDemoCodeKind,
        [this, mobile, userType](const QVariant&) {
            HudToast::hideHUDForView(view());
            toObtainToken(mobile, userType);
        },
        [this](const std::optional<Error>&) { HudToast::hideHUDForView(view()); }, this);
}

// Expects a number the server has just verified and does not check it again. Both callbacks are
// left empty, so this screen itself reacts to neither outcome.
void ZQSimulatExpeienceViewController::toObtainToken(const QString& mobile, const QString& userType)
{
    auto param = std::make_shared<ZQTokenModel>();
    param->setMobile(mobile);
    param->setClientID(AppConfig::shared().demoClientId());
    param->setClientSecret(AppConfig::shared().clientSecret());
    param->setUserType(userType);
    // The session manager stores the demo session and posts "loginOrLogout".
    TarnUserManager::shareUserManager().getRestTarnDemoGetAccessTokenWithParam(param, {}, {}, this);
}
