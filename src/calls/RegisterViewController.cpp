#include "calls/RegisterViewController.h"

#include "calls/CountryPrefixes.h"
#include "calls/VerifyCodeViewController.h"
#include "foundation/AppConfig.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "im/centre/UIBarButtonItemNav.h"
#include "im/centre/UIMainNavigationViewController.h"
#include "im/client/CommandProcessor.h"
#include "toolkit/Utils.h"
#include "toolkit/WaitViewUtil.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UITapGestureRecognizer.h"

namespace {

const QString kCellId = QStringLiteral("RegisterCell");

const ResourceRegistry::StoryboardRegistration kForm(QString::fromLatin1(RegisterViewController::kStoryboard),
                                                     QString::fromLatin1(RegisterViewController::kIdentifier),
                                                     [] { return new RegisterViewController; });
// The registration flow: its container with the form as the first screen.
const ResourceRegistry::StoryboardRegistration kFlow(QString::fromLatin1(RegisterViewController::kStoryboard),
                                                     QString::fromLatin1(RegisterViewController::kFlowIdentifier),
                                                     [] { return new UIPopNavigationViewController(new RegisterViewController); });

constexpr double kSide = 15;
constexpr double kTopGap = 10;
constexpr double kTopHeight = 40;
constexpr double kDealHeight = 56;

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

} // namespace

RegisterViewController::RegisterViewController(QObject* parent) : RegisterCommonViewController(parent) {}

RegisterViewController::~RegisterViewController() = default;

bool RegisterViewController::isMailRow() const { return bindType == kMailBound || bindType == kMailNotVerified; }

void RegisterViewController::viewDidLoad()
{
    RegisterCommonViewController::viewDidLoad();
    countryString = QStringLiteral("中国");
    countryCode = QStringLiteral("+86");
    if (UITableView* table = tableView()) {
        table->setDelegate(this);
        table->setDataSource(this);
    }
    auto* top = new UILabel(QRectF(kSide, 0, Style::kScreenWidth - 2 * kSide, kTopHeight));
    top->setNumberOfLines(2);
    top->setFont(Style::systemFont(14));
    top->setTextColor(QColor(145, 145, 145));
    view()->addSubview(top);
    topTitleLabel = top;
    auto* deal = new UILabel(QRectF(kSide, 0, Style::kScreenWidth - 2 * kSide, kDealHeight));
    deal->setNumberOfLines(0);
    deal->setFont(Style::systemFont(14));
    deal->setTextColor(QColor(145, 145, 145));
    view()->addSubview(deal);
    dealLabel = deal;
    if (bindType == 0)
        bindType = kRegister;
    localEmail = UserDefaults::standard().stringForKey(QString::fromLatin1(kLocalEmailKey));
    hasLocalMail = !localEmail.isEmpty() && bindType != kRegister && localEmail != phoneNumber;
    backBarButton();
}

void RegisterViewController::initNavBar()
{
    if (showTitle.isEmpty())
        showTitle = QStringLiteral("免费注册");
    RegisterCommonViewController::initNavBar();
}

void RegisterViewController::backBarButton()
{
    UIBarButtonItem* cancel = UIBarButtonItemNav::initWithTitle(QStringLiteral("取消"), this, [this] { didsMiss(); });
    cancel->setTintColor(QColor(Qt::black));
    navigationItem()->setLeftBarButtonItem(cancel);
}

void RegisterViewController::viewWillAppear(bool animated)
{
    RegisterCommonViewController::viewWillAppear(animated);
    registerAndBindtableViewFrame();
}

void RegisterViewController::registerAndBindtableViewFrame()
{
    UITableView* table = tableView();
    if (!table || !nextStepButton || !topTitleLabel || !dealLabel)
        return;
    const QString above = modeText(bindType, phoneNumber);
    topTitleLabel->setText(above);
    topTitleLabel->setHidden(above.isEmpty());
    QString below;
    if (bindType == kRegister)
        below = QStringLiteral("轻触下一步按钮即表示你已阅读并同意《使用条款和隐私政策》");
    else if (bindType == kBindMail)
        below = QStringLiteral("绑定邮箱后,您需要对邮箱地址进行验证");
    else if (isMailRow())
        below = QStringLiteral("如果你更改了邮件地址,你需要对邮件地址重新进行验证");
    if (hasLocalMail && (bindType == kBindMail || isMailRow()))
        below = QStringLiteral("该邮箱还未通过验证,请登录你的邮箱查收邮件并进行验证");
    dealLabel->setText(below);
    dealLabel->setHidden(below.isEmpty());

    double y = formFrame().top();
    if (!above.isEmpty()) {
        topTitleLabel->setFrame(QRectF(kSide, y, topTitleLabel->frame().width(), kTopHeight));
        y += kTopHeight + kTopGap;
    }
    table->setFrame(QRectF(0, y, Style::kScreenWidth, kFormRowHeight));
    y += kFormRowHeight;
    const QRectF button = nextStepButton->frame();
    if (isMailRow()) {
        dealLabel->setFrame(QRectF(kSide, y, dealLabel->frame().width(), kDealHeight));
        nextStepButton->setFrame(QRectF(button.left(), y + kDealHeight + 5, button.width(), button.height()));
    } else {
        nextStepButton->setFrame(QRectF(button.left(), y + 15, button.width(), button.height()));
        dealLabel->setFrame(
            QRectF(kSide, y + 15 + button.height() + 10, dealLabel->frame().width(), kDealHeight));
    }
}

int RegisterViewController::numberOfRowsInSection(UITableView*, int) { return 1; }

double RegisterViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kFormRowHeight; }

UITableViewCell* RegisterViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath&)
{
    UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(kCellId);
    if (!cell) {
        cell = new UITableViewCell(UITableViewCell::CellStyle::Default, kCellId);
        cell->setSelectionStyle(UITableViewCell::SelectionStyle::None);
        auto* label = new UILabel(QRectF(kSide, 0, 60, kFormRowHeight));
        label->setTag(kLabelTag);
        label->setFont(Style::systemFont(16));
        label->setTextColor(QColor(Qt::black));
        cell->contentView()->addSubview(label);
        auto* field = new UITextField(QRectF(kSide + 70, 0, Style::kScreenWidth - 2 * kSide - 70, kFormRowHeight));
        field->setTag(kFieldTag);
        field->setTextColor(QColor(Qt::black));
        cell->contentView()->addSubview(field);
        // The prefix label opens the country picker.
        label->setUserInteractionEnabled(true);
        label->addGestureRecognizer(new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) {
            if (!isMailRow())
                chooseCountryAndCode();
        }));
    }
    auto* label = ResourceRegistry::control<UILabel>(cell, kLabelTag);
    auto* field = ResourceRegistry::control<UITextField>(cell, kFieldTag);
    if (isMailRow()) {
        label->setText(QStringLiteral("邮箱"));
        field->setPlaceholder(QStringLiteral("请填写邮箱"));
        field->setKeyboardType(UITextField::KeyboardType::EmailAddress);
        if (hasLocalMail && field->text().isEmpty())
            field->setText(localEmail);
    } else {
        label->setText(countryCode);
        field->setPlaceholder(QStringLiteral("请填写手机号码"));
        field->setKeyboardType(UITextField::KeyboardType::NumberPad);
    }
    field->setSecureTextEntry(false);
    field->setDelegate(this);
    phoneTextField = field;
    return cell;
}

void RegisterViewController::chooseCountryAndCode()
{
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
    countryCode = QStringLiteral("+") + mobilePrefix;
    countryString = country;
    if (UITableView* table = tableView())
        table->reloadData();
}

QString RegisterViewController::removeSpaceAndNewline(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (c != u' ' && c != u'\r' && c != u'\n')
            out.append(c);
    return out;
}

void RegisterViewController::nextStepAction(UIButton*)
{
    if (requesting_ || isMailRow())
        return;
    const QString number = removeSpaceAndNewline(phoneTextField ? phoneTextField->text() : QString());
    if (number.isEmpty()) {
        WaitViewUtil::showTip(QStringLiteral("请输入手机号"));
        return;
    }
    view()->endEditing(true);
    QString path = QStringLiteral("user/requestVerifyCode");
    QString type = QStringLiteral("2");
    if (bindType == kRegister || bindType == kRecoverPassword) {
        path = QStringLiteral("RQUser/requestVerifyCode");
        type = bindType == kRegister ? QStringLiteral("1") : QStringLiteral("3");
    }
    const QString token = accessToken();
    QVariantMap parameters{{QStringLiteral("phone"), number}, {QStringLiteral("type"), type}};
    if (!token.isEmpty())
        parameters.insert(QStringLiteral("access_token"), token);
    requesting_ = true;
    QPointer<RegisterViewController> self(this);
    CommandProcessor::postJSONRequestQueue(
        CommandProcessor::makeRequestUrl(AppConfig::shared().imRoot(), path, parameters),
        [self, number](const QVariantMap& result, const QVariantMap&) {
            if (!self)
                return;
            self->requesting_ = false;
            CommandProcessor::showTipDes(result);
            const QVariantMap reply = result.value(QStringLiteral("di")).toMap();
            if (BaseModel::integerValue(reply.value(QStringLiteral("error_code"))) != 0)
                return;
            self->phoneNumber = number;
            self->pushToVerifyViewCOntroller();
        },
        [self](const Error&, const QVariantMap&) {
            if (self)
                self->requesting_ = false;
            WaitViewUtil::showTip(QStringLiteral("操作失败"));
        });
}

void RegisterViewController::pushToVerifyViewCOntroller()
{
    auto* verify = qobject_cast<VerifyCodeViewController*>(Utils::nextViewController(
        QString::fromLatin1(VerifyCodeViewController::kIdentifier), QString::fromLatin1(kStoryboard)));
    if (!verify)
        return;
    verify->hasRequestCode = true;
    verify->countryCode = countryCode;
    verify->phoneNumber = phoneNumber;
    verify->bindType = bindType;
    if (UINavigationController* nav = navigationController())
        nav->pushViewController(verify, false);
    else
        delete verify;
}

void RegisterViewController::didsMiss()
{
    closeFlow([] { NotificationCenter::defaultCenter().post(QString::fromLatin1(RegisterViewController::kDismissNotification)); });
}
