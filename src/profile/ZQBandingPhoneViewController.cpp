/*
 * Takes a phone number and the code sent to it in two cells, and makes two requests through
 * TarnUserManager: one for a code, one to bind the number. Asking for a code blocks the send
 * button first; success starts the countdown, and showCountdown writes the seconds left and frees
 * the button at the end, while a failure frees it at once. A successful binding posts a
 * notification, pops the screen and then tells the user. Both cells are remembered as the table
 * asks for them, because the requests read their text from there.
 */
#include "profile/ZQBandingPhoneViewController.h"

#include "foundation/NotificationCenter.h"
#include "server/TarnUserManager.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIAlertView.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"
#include "ui/UITextField.h"

namespace {

// Both cells register their makers during static initialisation, under the names that viewDidLoad
// registers with the table and cellForRowAtIndexPath dequeues by.
const ResourceRegistry::ViewRegistration kPhoneRegistration(
    QString::fromLatin1(BandingPhoneCell::kResourceName), [](QObject*) -> UIView* { return new BandingPhoneCell; });
const ResourceRegistry::ViewRegistration kCodeRegistration(
    QString::fromLatin1(BandingVerifyCodeCell::kResourceName),
    [](QObject*) -> UIView* { return new BandingVerifyCodeCell; });

constexpr double kMargin = 15;
constexpr double kFontSize = 15;
constexpr double kButtonWidth = 90;
constexpr double kButtonHeight = 30;
const QString kSendTitle = QStringLiteral("获取验证码");
const QString kResendTitle = QStringLiteral("重新发送");

// The field has no parent yet and no frame: the cell's constructor adds it to the content view,
// and layoutSubviews gives it its size.
UITextField* makeField(const QString& placeholder, UITextField::KeyboardType keyboard)
{
    auto* field = new UITextField;
    field->setFont(Style::systemFont(kFontSize));
    field->setPlaceholder(placeholder);
    field->setKeyboardType(keyboard);
    return field;
}

} // namespace

BandingPhoneCell::BandingPhoneCell(const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(CellStyle::Default, reuseIdentifier, parent)
{
    phoneText_ = makeField(QStringLiteral("请输入手机号"), UITextField::KeyboardType::PhonePad);
    phoneText_->setTag(kPhoneTag);
    contentView()->addSubview(phoneText_);
}

BandingPhoneCell::~BandingPhoneCell() = default;

void BandingPhoneCell::setSelected(bool, bool animated)
{
    // False is passed whatever was asked, so a tap beside the field does not mark the row as
    // selected.
    UITableViewCell::setSelected(false, animated);
}

void BandingPhoneCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    // A content view 320 wide gives a field 290 wide, starting at 15.
    const QRectF b = contentView()->bounds();
    if (phoneText_)
        phoneText_->setFrame(QRectF(kMargin, 0, b.width() - 2 * kMargin, b.height()));
}

BandingVerifyCodeCell::BandingVerifyCodeCell(const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(CellStyle::Default, reuseIdentifier, parent)
{
    verifyCodeText_ = makeField(QStringLiteral("请输入验证码"), UITextField::KeyboardType::NumberPad);
    verifyCodeText_->setTag(kCodeTag);
    contentView()->addSubview(verifyCodeText_);
    auto* button = new UIButton(UIButton::ButtonType::Custom);
    button->setTitle(kSendTitle, UIControl::StateNormal);
    button->setTitleColor(Style::themeColor());
    button->titleLabel()->setFont(Style::systemFont(14));
    contentView()->addSubview(button);
    sendVerifyCodeButton_ = button;
}

BandingVerifyCodeCell::~BandingVerifyCodeCell() = default;

void BandingVerifyCodeCell::setSelected(bool, bool animated)
{
    UITableViewCell::setSelected(false, animated);
}

void BandingVerifyCodeCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF b = contentView()->bounds();
    // The field's width is derived from the button's left edge. At 320 wide the button starts at
    // 320 - 15 - 90 = 215 and the field is 215 - 30 = 185 wide; it ends at 200 and leaves a margin
    // of 15 before the button.
    const double buttonX = b.width() - kMargin - kButtonWidth;
    if (verifyCodeText_)
        verifyCodeText_->setFrame(QRectF(kMargin, 0, buttonX - 2 * kMargin, b.height()));
    if (sendVerifyCodeButton_)
        sendVerifyCodeButton_->setFrame(
            QRectF(buttonX, (b.height() - kButtonHeight) / 2, kButtonWidth, kButtonHeight));
}

ZQBandingPhoneViewController::ZQBandingPhoneViewController(QObject* parent) : ZQListViewController(parent) {}

ZQBandingPhoneViewController::~ZQBandingPhoneViewController()
{
    // Stopped here, while the screen's members still exist.
    countdown_.stop();
}

void ZQBandingPhoneViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    setTitle(QStringLiteral("绑定手机号"));
    // The inherited table gives way to the grouped one made below.
    if (UITableView* base = tableView())
        base->setHidden(true);
    auto* table = new UITableView(view()->bounds(), UITableView::Style::Grouped);
    table->setDataSource(this);
    table->setDelegate(this);
    table->registerNib(QString::fromLatin1(BandingPhoneCell::kResourceName),
                       QString::fromLatin1(BandingPhoneCell::kResourceName));
    table->registerNib(QString::fromLatin1(BandingVerifyCodeCell::kResourceName),
                       QString::fromLatin1(BandingVerifyCodeCell::kResourceName));
    view()->addSubview(table);
    table_ = table;
    setleftBarItemWithTitle(QStringLiteral("取消"), [this] { cancel(); });
    setRightBarItemWithTitle(QStringLiteral("绑定"), [this] { banding(); });
}

int ZQBandingPhoneViewController::numberOfSectionsInTableView(UITableView*)
{
    return 1;
}

int ZQBandingPhoneViewController::numberOfRowsInSection(UITableView*, int)
{
    // Must agree with cellForRowAtIndexPath, where row 0 is the phone and any other row is the
    // code.
    return 2;
}

UITableViewCell* ZQBandingPhoneViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                     const IndexPath& indexPath)
{
    if (indexPath.row == 0) {
        auto* cell = qobject_cast<BandingPhoneCell*>(
            tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(BandingPhoneCell::kResourceName)));
        if (!cell)
            cell = new BandingPhoneCell;
        // Kept so that sendVerifyCode and banding can read the typed number without asking the
        // table.
        cellPhone_ = cell;
        return cell;
    }
    auto* cell = qobject_cast<BandingVerifyCodeCell*>(
        tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(BandingVerifyCodeCell::kResourceName)));
    if (!cell)
        cell = new BandingVerifyCodeCell;
    // The same cell can come back on a reload. Adding the target only for a cell that differs from
    // the remembered one keeps one tap from calling sendVerifyCode twice.
    if (cell != cellCode_) {
        cellCode_ = cell;
        cell->sendVerifyCodeButton()->addTarget(
            this, [this] { sendVerifyCode(); }, UIControl::TouchUpInside);
    }
    return cell;
}

double ZQBandingPhoneViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return kRowHeight;
}

double ZQBandingPhoneViewController::heightForHeaderInSection(UITableView*, int)
{
    return kHeaderHeight;
}

void ZQBandingPhoneViewController::setSendEnabled(bool enabled)
{
    // There is no code cell before the table has asked for one, and then nothing is done. The
    // interaction flag is also what sendVerifyCode reads to turn a tap away.
    if (UIButton* button = cellCode_ ? cellCode_->sendVerifyCodeButton() : nullptr)
        button->setUserInteractionEnabled(enabled);
}

void ZQBandingPhoneViewController::sendVerifyCode()
{
    // Inert from the tap: a second tap cannot start a second request or countdown.
    if (isCountingDown() || (cellCode_ && cellCode_->sendVerifyCodeButton() &&
                             !cellCode_->sendVerifyCodeButton()->isUserInteractionEnabled()))
        return;
    // Blocked before the request goes out, so the wait for the answer is covered as well as the
    // countdown. From here the button is freed by the failure closure or by showCountdown.
    setSendEnabled(false);
    // An empty string is sent if the cell or its field does not exist; otherwise the text goes as
    // typed.
    const QString phone = cellPhone_ && cellPhone_->phoneText() ? cellPhone_->phoneText()->text() : QString();
    QPointer<ZQBandingPhoneViewController> self(this);
    TarnUserManager::shareUserManager().requestVerifyCodeForPhone(
        phone,
        [self](const QVariant&) {
            if (!self)
                return;
            // The button is not freed on success: it stays blocked while the countdown takes over.
            self->hasRequestCode_ = true;
            self->countdown_.start();
            (new UIAlertView(QString(), QStringLiteral("验证码已发送，注意查收！"), nullptr, QStringLiteral("确定")))
                ->show();
        },
        [self](const std::optional<Error>&) {
            // No countdown starts after a failure, so without this the button would stay blocked.
            if (self)
                self->setSendEnabled(true);
        },
        this);
}

void ZQBandingPhoneViewController::showCountdown(int left)
{
    // With 59 left the button reads "59秒" and ignores taps; at 0 or below it takes the resend
    // title and can be tapped again.
    const bool finished = left <= 0;
    if (UIButton* button = cellCode_ ? cellCode_->sendVerifyCodeButton() : nullptr) {
        button->setUserInteractionEnabled(finished);
        button->setTitle(finished ? kResendTitle : QStringLiteral("%1秒").arg(left), UIControl::StateNormal);
    }
    // The flag set when the code was sent is cleared as the countdown ends.
    if (finished)
        hasRequestCode_ = false;
}

void ZQBandingPhoneViewController::banding()
{
    // The number is read from the field at this tap, not remembered from the request for the code.
    const QString phone = cellPhone_ && cellPhone_->phoneText() ? cellPhone_->phoneText()->text() : QString();
    const QString code =
        cellCode_ && cellCode_->verifyCodeText() ? cellCode_->verifyCodeText()->text() : QString();
    QPointer<ZQBandingPhoneViewController> self(this);
    // The code goes first and the phone second. Both are strings, so the compiler would not notice
    // a swap.
    TarnUserManager::shareUserManager().verifyBandingCode(
        code, phone,
        [self](const QVariant&) {
            if (!self)
                return;
            // The account overview marks its record stale on this notification and asks for it
            // again when it next appears. A failed binding posts nothing and leaves the screen
            // open with its texts.
            NotificationCenter::defaultCenter().post(QString::fromLatin1(kBoundNotification));
            // The screen is popped before the alert is made, so the message does not depend on
            // this screen staying open.
            self->popViewControllerAnimated(true);
            (new UIAlertView(QString(), QStringLiteral("绑定成功，如需新设备登录需要验证，请打开保护！"), nullptr,
                             QStringLiteral("确定")))
                ->show();
        },
        [](const std::optional<Error>&) {}, this);
}

void ZQBandingPhoneViewController::cancel()
{
    // Leaves without posting the notification, so the account overview has no reason to ask for
    // its record again.
    popViewControllerAnimated(true);
}
