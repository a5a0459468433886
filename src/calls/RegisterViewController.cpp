/*
 * Runs the account form: one row for a phone number or an e-mail address, whose texts, layout and
 * request depend on bindType. The opener sets bindType and phoneNumber before the view loads;
 * viewDidLoad builds the labels and the optional segments, and viewWillAppear places them.
 * cellForRowAtIndexPath publishes the row's field in phoneTextField, which the editing and sending
 * code then reads. nextStepAction checks the input and posts a request, with requesting_ blocking
 * a second one; the reply leads to the code screen or stores the mailed address. Reply handlers
 * hold a QPointer, since the screen may be gone by then.
 */
#include "calls/RegisterViewController.h"

#include "calls/CountryPrefixes.h"
#include "calls/RegisterCell.h"
#include "calls/VerifyCodeViewController.h"
#include "foundation/AppConfig.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "im/client/CmdBase.h"
#include "im/client/CommandProcessor.h"
#include "im/store/BaseModel.h"
#include "routes/WebPageRoutes.h"
#include "shell/messenger/UIBarButtonItemNav.h"
#include "shell/messenger/UIMainNavigationViewController.h"
#include "toolkit/base/Utils.h"
#include "toolkit/data/NSDictionaryGetValue.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/NSAttributedString.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UISearchBar.h"
#include "ui/UISegmentedControl.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UIToolbar.h"

namespace {

// These two objects are built during static initialisation, which enters both factories in the
// registry before anything asks for them by storyboard and identifier. Each call of a factory
// builds a new controller.
const ResourceRegistry::StoryboardRegistration kForm(QString::fromLatin1(RegisterViewController::kStoryboard),
                                                     QString::fromLatin1(RegisterViewController::kIdentifier),
                                                     [] { return new RegisterViewController; });
// The registration flow: its container with the form as the first screen.
const ResourceRegistry::StoryboardRegistration kFlow(QString::fromLatin1(RegisterViewController::kStoryboard),
                                                     QString::fromLatin1(RegisterViewController::kFlowIdentifier),
                                                     [] { return new UIPopNavigationViewController(new RegisterViewController); });

constexpr double kSide = 15;
constexpr double kTopGap = 10;
// Two lines of 14-point text.
constexpr double kTopHeight = 44;
constexpr double kSegmentHeight = 30;
constexpr double kDealHeight = 56;

const char* const kTerms = "轻触下一步按钮即表示你已阅读并同意";
const char* const kTermsLink = "《使用条款和隐私政策》";
const char* const kMailChanged = "如果你更改了邮件地址,你需要对邮件地址重新进行验证";
const char* const kMailWaiting = "该邮箱还未通过验证,请登录你的邮箱查收邮件并进行验证";
const QColor kHintGrey(145, 145, 145);

// An empty result is a signal, not just a missing text: registerAndBindtableViewFrame then hides
// the upper label and gives its place to the segments, if there are any. `current` is the number
// or address in use and appears only in the four "change" modes.
QString modeText(qint64 mode, const QString& current)
{
    switch (mode) {
    case RegisterCommonViewController::kBindMobile:
        return QStringLiteral("绑定手机号,你可以使用Tootle多人通话");
    case RegisterCommonViewController::kBindMail:
        return QStringLiteral("绑定邮箱后,下次可以直接使用邮箱登录");
    case RegisterCommonViewController::kMobileNotVerified:
    case RegisterCommonViewController::kMobileBound:
        return QStringLiteral("更换手机后，下次登录可使用新手机号登录,当前手机号：%1").arg(current);
    case RegisterCommonViewController::kMailBound:
    case RegisterCommonViewController::kMailNotVerified:
        return QStringLiteral("更换邮箱后，下次登录可使用新邮箱登录,当前邮箱：%1").arg(current);
    default:
        return {};
    }
}

// The terms sentence: bold grey, its link part regular white.
NSAttributedString termsText()
{
    const QString lead = QString::fromUtf8(kTerms);
    const QString link = QString::fromUtf8(kTermsLink);
    NSAttributedString text(lead + link, {{QString::fromLatin1(kFontAttributeName), Style::boldSystemFont(14)},
                                          {QString::fromLatin1(kForegroundColorAttributeName), kHintGrey}});
    // Both sizes count QString's 16-bit units. The lead has 17 characters and the link 11, so the
    // range is {17, 11} and follows the texts when they are edited. The attributes set on it
    // replace the ones given to the whole sentence.
    const NSRange linkRange{static_cast<int>(lead.size()), static_cast<int>(link.size())};
    text.addAttribute(QString::fromLatin1(kFontAttributeName), Style::systemFont(14), linkRange);
    // In the green of the button: white would vanish on the form's light grey.
    text.addAttribute(QString::fromLatin1(kForegroundColorAttributeName), Style::colorFromHex(QStringLiteral("#1cbf9b")),
                      linkRange);
    return text;
}

} // namespace

RegisterViewController::RegisterViewController(QObject* parent) : RegisterCommonViewController(parent) {}

RegisterViewController::~RegisterViewController() = default;

// Decided by the mode alone, so it stays the same while the form is open. Code that picks the
// request or the layout asks this one.
bool RegisterViewController::isMailRow() const { return bindType == kMailBound || bindType == kMailNotVerified; }

// Can change while the form is open, because recovery switches between its two segments. Code that
// fills the row or handles its touches and typing has to ask again each time instead of keeping
// the answer.
bool RegisterViewController::showsMailRow() const
{
    return isMailRow() || (bindType == kRecoverPassword && segmentControl && segmentControl->selectedSegmentIndex() == 1);
}

void RegisterViewController::viewDidLoad()
{
    // Must come first: it creates the table and the next button that the code below changes.
    RegisterCommonViewController::viewDidLoad();
    countryString = QStringLiteral("中国");
    countryCode = QStringLiteral("+86");
    if (UITableView* table = tableView()) {
        table->setDelegate(this);
        table->setDataSource(this);
    }
    auto* top = new UILabel(QRectF(kSide, 0, Style::kScreenWidth - 2 * kSide, kTopHeight));
    top->setNumberOfLines(2);
    top->setLineBreakMode(NSLineBreakMode::TruncatingTail);
    top->setFont(Style::systemFont(14));
    top->setTextColor(kHintGrey);
    view()->addSubview(top);
    topTitleLabel = top;
    auto* deal = new UILabel(QRectF(kSide, 0, Style::kScreenWidth - 2 * kSide, kDealHeight));
    deal->setNumberOfLines(0);
    deal->setFont(Style::systemFont(14));
    deal->setTextColor(kHintGrey);
    // The label opens the terms, whatever it shows.
    deal->setUserInteractionEnabled(true);
    auto* dealTap = new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { dealInfoAction(); });
    dealTap->setDelegate(this);
    deal->addGestureRecognizer(dealTap);
    view()->addSubview(deal);
    dealLabel = deal;
    // Zero means that the opener chose no mode. It has to be settled before the tests below, which
    // would otherwise take a plain registration for one of the other modes.
    if (bindType == 0)
        bindType = kRegister;
    localEmail = UserDefaults::standard().stringForKey(QString::fromLatin1(kLocalEmailKey));
    if (!localEmail.isEmpty() && bindType != kRegister) {
        setNextStepLook(ButtonLook::White);
        // True when the last address a verification was mailed to differs from the one the account
        // shows, so a change is still waiting. With the same address in both, nothing is pending
        // and the flag stays false.
        hasLocalMail = localEmail != phoneNumber;
    }
    if (isMailRow())
        NotificationCenter::defaultCenter().addObserver(
            this, QString::fromLatin1(UITextField::kTextDidChangeNotification), [this](const Notification& notice) {
                // Only the form's own field counts.
                if (phoneTextField && notice.object.value<QObject*>() == phoneTextField.data())
                    mailTextChanged();
            });
    if (bindType == kRecoverPassword) {
        auto* segments = new UISegmentedControl(
            QRectF(kSide, 0, Style::kScreenWidth - 2 * kSide, kSegmentHeight),
            {QStringLiteral("通过手机"), QStringLiteral("通过邮箱")});
        // A white tint would leave the chosen way's title invisible on the light grey.
        segments->setTintColor(Style::colorFromHex(QStringLiteral("#1cbf9b")));
        // Phone comes first, which matches index 0 in segmentTexts_ and the test for index 1 in
        // showsMailRow.
        segments->setSelectedSegmentIndex(0);
        segments->addTarget(this, [this] { segmentChanged(); }, UIControl::ValueChanged);
        view()->addSubview(segments);
        segmentControl = segments;
    }
    backBarButton();
}

void RegisterViewController::initNavBar()
{
    // A title given by the opener wins; the default is filled in before the base runs.
    if (showTitle.isEmpty())
        showTitle = QStringLiteral("免费注册");
    RegisterCommonViewController::initNavBar();
}

// Replaces the base's arrow and its back(): leaving from here closes the whole flow through
// didsMiss instead of popping the stack.
void RegisterViewController::backBarButton()
{
    UIBarButtonItem* cancel = UIBarButtonItemNav::initWithTitle(QStringLiteral("取消"), this, [this] { didsMiss(); });
    cancel->setTintColor(QColor(Qt::black));
    navigationItem()->setLeftBarButtonItem(cancel);
}

void RegisterViewController::viewWillAppear(bool animated)
{
    RegisterCommonViewController::viewWillAppear(animated);
    UISearchBar::setAppearanceTintColor(QColor(Qt::white));
    // Done at each appearance and not once at loading, so the texts and places follow the mode and
    // number as they are now.
    registerAndBindtableViewFrame();
}

void RegisterViewController::viewWillDisappear(bool animated)
{
    RegisterCommonViewController::viewWillDisappear(animated);
    // Deeper stacks leave the bar to the screen that comes next.
    UINavigationController* nav = navigationController();
    // A stack of one or two screens turns the bar white again; from three on it is left alone.
    if (nav && nav->viewControllers().size() < 3)
        nav->navigationBar()->setBarTintColor(QColor(Qt::white));
}

// The order matters: a pending address beats the text of the mode. In mode 7 a pending address
// gives kMailWaiting, none gives kMailChanged. Phone modes and recovery end with an empty text,
// which hides the label.
QString RegisterViewController::belowText() const
{
    const bool mailHint = bindType == kBindMail || isMailRow();
    if (mailHint && hasLocalMail)
        return QString::fromUtf8(kMailWaiting);
    if (bindType == kBindMail)
        return QStringLiteral("绑定邮箱后,您需要对邮箱地址进行验证");
    if (isMailRow())
        return QString::fromUtf8(kMailChanged);
    return {};
}

void RegisterViewController::registerAndBindtableViewFrame()
{
    UITableView* table = tableView();
    // All four views are used below without further checks, so the layout is skipped until
    // viewDidLoad has made them, or once one has been destroyed.
    if (!table || !nextStepButton || !topTitleLabel || !dealLabel)
        return;
    const QString above = modeText(bindType, phoneNumber);
    topTitleLabel->setText(above);
    topTitleLabel->setHidden(above.isEmpty());
    if (bindType == kRegister) {
        dealLabel->setAttributedText(termsText());
        dealLabel->setHidden(false);
    } else {
        const QString below = belowText();
        dealLabel->setText(below);
        // Font and colour are set again with each plain text, since the same label also carries
        // the attributed terms sentence.
        dealLabel->setFont(Style::systemFont(14));
        // Red needs both conditions: in kBindMail the waiting text can show as well, but it stays
        // grey.
        dealLabel->setTextColor(isMailRow() && hasLocalMail ? QColor(Qt::red) : kHintGrey);
        dealLabel->setHidden(below.isEmpty());
    }

    // y runs down the screen as the next free edge. From 84, an explanation takes 44 + 10 and the
    // row starts at 138; segments sit at 94 and the row starts at 84 + 30 + 20 = 134; with
    // neither, the row starts at 84.
    double y = formFrame().top();
    if (!above.isEmpty()) {
        topTitleLabel->setFrame(QRectF(kSide, y, topTitleLabel->frame().width(), kTopHeight));
        y += kTopHeight + kTopGap;
    } else if (segmentControl) {
        segmentControl->setFrame(QRectF(kSide, y + kTopGap, segmentControl->frame().width(), kSegmentHeight));
        y += kSegmentHeight + 2 * kTopGap;
    }
    // Cuts the base's form of 88 points down to the single row of 44, so what follows can move up.
    table->setFrame(QRectF(0, y, Style::kScreenWidth, kFormRowHeight));
    table->setContentOffset(QPointF(0, 0));
    y += kFormRowHeight;
    const QRectF button = nextStepButton->frame();
    // Mail modes put the hint between the row and the button, the others below the button. With
    // the row at 138 to 182, the hint takes 182 to 238 and the button starts at 243. In
    // registration the row ends at 128, the button takes 143 to 187 and the terms start at 197.
    if (isMailRow()) {
        dealLabel->setFrame(QRectF(kSide, y, dealLabel->frame().width(), kDealHeight));
        nextStepButton->setFrame(QRectF(button.left(), y + kDealHeight + 5, button.width(), button.height()));
    } else {
        nextStepButton->setFrame(QRectF(button.left(), y + 15, button.width(), button.height()));
        dealLabel->setFrame(
            QRectF(kSide, y + 15 + button.height() + 10, dealLabel->frame().width(), kDealHeight));
    }
}

// Ties the look to whether the button works: Grey is the one look that also disables it, so a
// change of look can switch the button on or off.
void RegisterViewController::setNextStepLook(ButtonLook look)
{
    UIButton* button = nextStepButton;
    if (!button)
        return;
    switch (look) {
    case ButtonLook::Green:
        button->setBackgroundColor(Style::colorFromHex(QStringLiteral("#1cbf9b")));
        button->setTitleColor(QColor(255, 255, 255));
        break;
    case ButtonLook::Grey:
        button->setBackgroundColor(QColor(220, 220, 220));
        button->setTitleColor(QColor(255, 255, 255));
        break;
    case ButtonLook::White:
        // A white title would vanish on the white button.
        button->setBackgroundColor(QColor(255, 255, 255));
        button->setTitleColor(Style::colorFromHex(QStringLiteral("#1cbf9b")));
        break;
    }
    button->setEnabled(look != ButtonLook::Grey);
}

int RegisterViewController::numberOfRowsInSection(UITableView*, int) { return 1; }

double RegisterViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kFormRowHeight; }

UITableViewCell* RegisterViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath&)
{
    auto* cell = qobject_cast<RegisterCell*>(table->dequeueReusableCellWithIdentifier(QString::fromLatin1(RegisterCell::kIdentifier)));
    bool made = false;
    if (!cell) {
        cell = new RegisterCell;
        made = true;
        // Handlers are attached only to a new cell, so a reused one does not get them again. The
        // mode is asked at the time of the tap, because one cell can serve both recovery segments.
        cell->actionButton->addTarget(this, [this] {
            if (!showsMailRow())
                chooseCountryAndCode();
        }, UIControl::TouchUpInside);
        cell->onCleared = [this] { textFieldCleared(); };
    }
    UILabel* label = cell->regLeftLabel;
    UITextField* field = cell->regTextField;
    if (showsMailRow()) {
        label->setText(QStringLiteral("邮箱"));
        field->setPlaceholder(isMailRow() ? QStringLiteral("请填写邮箱") : QStringLiteral("请按正确格式填写邮箱"));
        field->setKeyboardType(UITextField::KeyboardType::EmailAddress);
        // Only a new cell is filled with the pending address; a later reload must not put it over
        // what the user has typed.
        if (made && isMailRow() && hasLocalMail)
            field->setText(localEmail);
    } else {
        label->setText(countryCode);
        field->setPlaceholder(QStringLiteral("请填写手机号码"));
        field->setKeyboardType(UITextField::KeyboardType::NumberPad);
    }
    cell->setChoosesCountry(!showsMailRow());
    field->setSecureTextEntry(false);
    field->setDelegate(this);
    // Set again for each cell handed out, as a reload may bring another one. It is null before the
    // first row exists, which is why its readers check it.
    phoneTextField = field;
    return cell;
}

// Called before the change happens, so the field still holds the old text; returning false refuses
// the input. Mail rows take any input of any length and keep the button enabled.
bool RegisterViewController::textField(UITextField* textField, NSRange range, const QString& string)
{
    if (textField != phoneTextField.data())
        return RegisterCommonViewController::textField(textField, range, string);
    if (showsMailRow()) {
        setNextStepLook(ButtonLook::White);
        return true;
    }
    const QString text = textField->text();
    // Deleting from a full number keeps the button as it is.
    if (text.size() > kNumberLength - 1 && string.isEmpty())
        return true;
    // Typing at the end of a full number: the caret stands at 11, so a twelfth character is
    // refused.
    if (range.location == kNumberLength)
        return false;
    // The candidate is the old text followed by what comes in, wherever it goes.
    const bool mobile = !string.isEmpty() && Utils::isMobileNumber(text + string);
    setNextStepLook(mobile ? ButtonLook::Green : ButtonLook::Grey);
    return true;
}

// An empty field has nothing to send, so the button is disabled. The next keystroke sets the look
// again in textField.
void RegisterViewController::textFieldCleared() { setNextStepLook(ButtonLook::Grey); }

// Keeps the hint in step with the typing: the pending address itself shows kMailWaiting, and one
// character more or less shows kMailChanged. Without a pending address belowText's choice stands.
void RegisterViewController::mailTextChanged()
{
    if (!hasLocalMail || !dealLabel || !phoneTextField)
        return;
    dealLabel->setText(QString::fromUtf8(phoneTextField->text() == localEmail ? kMailWaiting : kMailChanged));
}

void RegisterViewController::segmentChanged()
{
    if (!segmentControl)
        return;
    const int now = segmentControl->selectedSegmentIndex();
    // The control already reports the new segment, so 1 - now is the one just left. Going to
    // e-mail, now is 1: the number is kept in slot 0 and slot 1 is shown, empty the first time.
    // The text must be saved before the reload, which sets up the row for the other kind.
    if (phoneTextField)
        segmentTexts_[1 - now] = phoneTextField->text();
    if (UITableView* table = tableView())
        table->reloadData();
    // Checked again, since the reload may have put another field into phoneTextField.
    if (phoneTextField)
        phoneTextField->setText(segmentTexts_[now]);
}

void RegisterViewController::chooseCountryAndCode()
{
    // Has to precede allRecords below, which supplies the picker's list. The choice comes back
    // through getCountryAndMobilePrefix.
    CountryPrefixes::ensureCopy();
    auto* picker = new ShowMobileFixViewController;
    picker->setDelegate(this);
    picker->mobileArray = CountryPrefixes::allRecords();
    if (UINavigationController* nav = navigationController())
        nav->pushViewController(picker, true);
    else
        delete picker;
}

void RegisterViewController::getCountryAndMobilePrefix(const QString& country, const QString& mobilePrefix)
{
    // The prefix is expected without its plus sign: "86" becomes "+86". The reload then carries it
    // into the row's label.
    countryCode = QStringLiteral("+") + mobilePrefix;
    countryString = country;
    if (UITableView* table = tableView())
        table->reloadData();
}

QString RegisterViewController::removeSpaceAndNewline(const QString& text)
{
    QString out = text.trimmed();
    // Inside the text only the plain space goes; a tab or line break between characters stays.
    out.remove(QLatin1Char(' '));
    return out;
}

// Tests the length and not the characters: eleven digits typed in groups with spaces between them
// pass, ten digits do not. An empty field gets a tip of its own.
bool RegisterViewController::checkMobileNumInput()
{
    const QString number = removeSpaceAndNewline(phoneTextField ? phoneTextField->text() : QString());
    if (number.size() == kNumberLength)
        return true;
    WaitViewUtil::showTip(number.isEmpty() ? QStringLiteral("请输入手机号") : QStringLiteral("手机号格式不正确"));
    return false;
}

void RegisterViewController::nextStepAction(UIButton*)
{
    // The flag covers the time until the reply, even if typing has meanwhile enabled the button
    // again through setNextStepLook.
    if (requesting_)
        return;
    const QString text = phoneTextField ? phoneTextField->text() : QString();
    if (isMailRow()) {
        if (!Utils::isAvailableEmail(text)) {
            WaitViewUtil::showTip(QStringLiteral("邮箱格式不正确"));
            return;
        }
        changeMailAction(text);
        return;
    }
    if (showsMailRow())
        return;
    if (!checkMobileNumInput())
        return;
    if (isViewLoaded())
        view()->endEditing(true);
    // The number the code is for is the one the code step checks: both cleaned.
    sendNumberForGetVerifyCode(removeSpaceAndNewline(text));
}

// Registration sends type "1" and recovery "3", both to the RQUser path; the remaining modes send
// "2" to the user path.
void RegisterViewController::sendNumberForGetVerifyCode(const QString& number)
{
    QString path = QStringLiteral("user/requestVerifyCode");
    QString type = QStringLiteral("2");
    if (bindType == kRegister || bindType == kRecoverPassword) {
        path = QStringLiteral("RQUser/requestVerifyCode");
        type = bindType == kRegister ? QStringLiteral("1") : QStringLiteral("3");
    }
    const QVariantMap parameters{{QStringLiteral("phone"), number}, {QStringLiteral("type"), type}};
    requesting_ = true;
    WaitViewUtil::startLoading();
    if (nextStepButton)
        nextStepButton->setEnabled(false);
    QPointer<RegisterViewController> self(this);
    // Shared by both outcomes and run first in each. The wait view is closed even if the screen
    // has gone, since it was opened apart from it. The result tells the caller whether the screen
    // may still be used.
    const auto ended = [self] {
        WaitViewUtil::endLoading();
        if (!self)
            return false;
        self->requesting_ = false;
        if (self->nextStepButton)
            self->nextStepButton->setEnabled(true);
        return true;
    };
    CmdBase::postJSONRequestQueue(
        CommandProcessor::makeRequestUrl(AppConfig::shared().imRoot(), path, parameters), accessToken(),
        [self, ended](const QVariantMap& result, const QVariantMap&) {
            const bool alive = ended();
            CommandProcessor::showTipDes(result);
            if (alive)
                self->pushToVerifyViewCOntroller();
        },
        [ended](const Error& error, const QVariantMap&) {
            ended();
            // A failure without the service's own text (the network) still says something.
            const QString text = NSDictionaryGetValue::stringValueDefault(error.userInfo, QString(),
                                                                          QStringLiteral("error_description"));
            WaitViewUtil::showTip(text.isEmpty() ? QStringLiteral("操作失败") : text);
        });
}

// Mode 7 uses sendVerifyEmail; mode 8, the other one that leads here, uses updateUserEmail. The
// address goes out just as it was typed and checked.
void RegisterViewController::changeMailAction(const QString& address)
{
    const QString path = bindType == kMailBound ? QStringLiteral("user/sendVerifyEmail")
                                                : QStringLiteral("user/updateUserEmail");
    const QVariantMap parameters{{QStringLiteral("access_token"), accessToken()}, {QStringLiteral("email"), address}};
    requesting_ = true;
    if (nextStepButton)
        nextStepButton->setEnabled(false);
    QPointer<RegisterViewController> self(this);
    const auto ended = [self] {
        if (!self)
            return;
        self->requesting_ = false;
        if (self->nextStepButton)
            self->nextStepButton->setEnabled(true);
    };
    CommandProcessor::postJSONRequestQueue(
        CommandProcessor::makeRequestUrl(AppConfig::shared().imRoot(), path, parameters),
        [self, ended, address](const QVariantMap& result, const QVariantMap&) {
            ended();
            CommandProcessor::showTipDes(result);
            const QVariantMap reply = result.value(QStringLiteral("di")).toMap();
            const QVariant code = reply.value(QStringLiteral("error_code"));
            // Only an error_code that is present and zero counts as success. A reply without "di"
            // becomes an empty map, has no code and ends here as well.
            if (!code.isValid() || BaseModel::integerValue(code) != 0)
                return;
            WaitViewUtil::showTip(QStringLiteral("邮件已发送到您的邮箱,请及时查看"));
            // viewDidLoad reads this key the next time the form opens and compares it with the
            // account's address to set hasLocalMail.
            UserDefaults::standard().setObject(QString::fromLatin1(kLocalEmailKey), address);
            if (self)
                if (UINavigationController* nav = self->navigationController())
                    nav->popToRootViewController(true);
            // Posted even when the screen has gone, because the address was accepted all the same.
            NotificationCenter::defaultCenter().post(
                QString::fromLatin1(VerifyCodeViewController::kUserInfoNotification));
        },
        [ended](const Error&, const QVariantMap&) {
            ended();
            WaitViewUtil::showTip(QStringLiteral("操作失败"));
        });
}

// Virtual, so a derived screen can choose another step after the code request. The number is
// cleaned in the same way as for the request.
void RegisterViewController::pushToVerifyViewCOntroller()
{
    openCodeStep(removeSpaceAndNewline(phoneTextField ? phoneTextField->text() : QString()));
}

// The values are set before the push, so the code screen has them when it appears. hasRequestCode
// is true because the request has already been sent by then.
void RegisterViewController::openCodeStep(const QString& number)
{
    auto* verify = ResourceRegistry::shared().make<VerifyCodeViewController>(
        QString::fromLatin1(kStoryboard), QString::fromLatin1(VerifyCodeViewController::kIdentifier));
    if (!verify)
        return;
    verify->hasRequestCode = true;
    verify->countryCode = countryCode;
    verify->phoneNumber = number;
    verify->bindType = bindType;
    if (UINavigationController* nav = navigationController())
        nav->pushViewController(verify, false);
    else
        delete verify;
}

void RegisterViewController::dealInfoAction()
{
    UIViewController* page =
        WebPageRoutes::makeBundledPage(QStringLiteral("regAgreement"), QStringLiteral("隐私政策"), true);
    if (!page)
        return;
    if (UINavigationController* nav = navigationController())
        nav->pushViewController(page, true);
    else
        delete page;
}

void RegisterViewController::didsMiss()
{
    // The notice goes out only after the container has closed, or at once if nothing presents it.
    // The lambda captures nothing, so it can run after this screen is destroyed.
    closeFlow([] { NotificationCenter::defaultCenter().post(QString::fromLatin1(RegisterViewController::kDismissNotification)); });
}
