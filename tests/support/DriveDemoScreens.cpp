/*
 * Builds two small screens in code, a login form and a greeting page, and registers both by name.
 * The form's button reads the phone and company fields and asks for confirmation; confirming
 * pushes the greeting with the phone number and shows a short message over it. The password is
 * never read, and no request is sent from here. The names resolve only after registerScreens() has
 * run.
 */
#include "DriveDemoScreens.h"

#include "ui/ProgressHUD.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIAlertView.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITextField.h"
#include "ui/UIViewController.h"

#include <QPointer>

namespace {

constexpr const char* kDemoForm = "CrmDriveDemoForm";
constexpr const char* kDemoDetail = "CrmDriveDemoDetail";
// Each input row and the login button gets its own tag, so a script step can address it as tag:N,
// for example tag:1906 for the phone field.
constexpr int kPhoneTag = 1906;
constexpr int kPasswordTag = 1907;
constexpr int kLoginTag = 1908;
constexpr int kCompanyTag = 1909;

class DemoDetailController final : public UIViewController {
public:
    explicit DemoDetailController(const QString& phone) : phone_(phone) {}

    void viewDidLoad() override
    {
        setTitle(QStringLiteral("我的公司"));
        view()->setBackgroundColor(Style::groupTableViewBackgroundColor());
        auto* label = new UILabel(QRectF(15, 84, 290, 44), view());
        // An empty phone, as the registry's maker passes it, greets 访客 instead of a number.
        label->setText(QStringLiteral("欢迎，%1").arg(phone_.isEmpty() ? QStringLiteral("访客") : phone_));
        label->setFont(Style::systemFont(17));
        label->setTextColor(Style::titleColor());
    }

private:
    QString phone_;
};

class DemoFormController final : public UIViewController {
public:
    void viewDidLoad() override
    {
        setTitle(QStringLiteral("登录"));
        UIView* root = view();
        root->setBackgroundColor(Style::groupTableViewBackgroundColor());

        // The height holds three rows of 44 (132); addRow places its views in this container's
        // coordinates.
        auto* rows = new UIView(QRectF(0, 84, 320, 132), root);
        rows->setBackgroundColor(Style::whiteColor());
        // The phone and company fields are kept as members because loginTapped() reads them later;
        // the password field stays local.
        phone_ = addRow(rows, 0, QStringLiteral("手机号"), QStringLiteral("请输入手机号"), kPhoneTag);
        phone_->setKeyboardType(UITextField::KeyboardType::NumberPad);
        UITextField* password = addRow(rows, 1, QStringLiteral("密码"), QStringLiteral("请输入密码"), kPasswordTag);
        password->setSecureTextEntry(true);
        company_ = addRow(rows, 2, QStringLiteral("公司名称"), QStringLiteral("请输入公司名称"), kCompanyTag);

        auto* login = new UIButton(QRectF(15, 236, 290, 44), root);
        login->setTag(kLoginTag);
        login->setTitle(QStringLiteral("登录"));
        login->setTitleColor(Style::whiteColor());
        login->titleLabel()->setFont(Style::boldSystemFont(17));
        login->setBackgroundColor(Style::themeColor());
        login->setCornerRadius(5);
        login->addTarget(this, [this] { loginTapped(); }, UIControl::TouchUpInside);

        auto* hint = new UILabel(QRectF(15, 292, 290, 20), root);
        hint->setText(QStringLiteral("登录即表示同意《服务协议》"));
        hint->setFont(Style::systemFont(12));
        hint->setTextColor(Style::grayColor());
        hint->setTextAlignment(NSTextAlignment::Center);
    }

private:
    UITextField* addRow(UIView* rows, int index, const QString& title, const QString& placeholder, int tag)
    {
        // Row 2 starts at 88 and ends at 132, the container's bottom edge. Rows after the first
        // draw a separator on their top edge.
        const qreal y = index * 44;
        if (index > 0) {
            auto* line = new UIView(QRectF(15, y, 305, 0.5), rows);
            line->setBackgroundColor(Style::separatorColor());
        }
        auto* label = new UILabel(QRectF(15, y, 75, 44), rows);
        label->setText(title);
        label->setFont(Style::systemFont(15));
        label->setTextColor(Style::titleColor());
        auto* field = new UITextField(QRectF(95, y, 210, 44), rows);
        field->setPlaceholder(placeholder);
        field->setFont(Style::systemFont(15));
        field->setTag(tag);
        return field;
    }

    void loginTapped()
    {
        view()->endEditing(true);
        const QString phone = phone_->text();
        // Only emptiness is tested, so any other text goes on to the confirmation.
        if (phone.isEmpty()) {
            (new UIAlertView(QStringLiteral("提示"), QStringLiteral("请输入手机号"), nullptr,
                             QStringLiteral("确定")))->show();
            return;
        }
        QString message = QStringLiteral("手机号：%1").arg(phone);
        if (!company_->text().isEmpty()) message += QStringLiteral("\n公司：%1").arg(company_->text());
        // The answer comes after this method has returned, and the form may be gone by then; the
        // guarded pointer turns null in that case.
        QPointer<DemoFormController> self(this);
        UIAlertView::showWithTitle(QStringLiteral("确认登录"), message, QStringLiteral("取消"),
                                   {QStringLiteral("确定")}, [self, phone](int index) {
                                       // Index 1 is 确定, as 取消 takes index 0. The phone is captured
                                       // by value, so the greeting shows the number that was
                                       // confirmed.
                                       if (!self || index != 1) return;
                                       self->navigationController()->pushViewController(
                                           new DemoDetailController(phone), true);
                                       // Attached to the navigation controller's view, not the
                                       // form's, so the message stays visible over the pushed
                                       // screen. The form must be on a navigation stack.
                                       ProgressHUD* hud = ProgressHUD::showHUDAddedTo(
                                           self->navigationController()->view(), true);
                                       hud->setMode(ProgressHUD::Mode::Text);
                                       hud->setUserInteractionEnabled(false);   // the new screen stays usable
                                       hud->setLabelText(QStringLiteral("登录成功"));
                                       hud->hide(true, 1.5);
                                   });
    }

    // Null until viewDidLoad() has built the rows.
    UITextField* phone_ = nullptr;
    UITextField* company_ = nullptr;
};

} // namespace

QString DriveDemoScreens::formName()
{
    return QString::fromLatin1(kDemoForm);
}

void DriveDemoScreens::registerScreens()
{
    ResourceRegistry& registry = ResourceRegistry::shared();
    registry.registerScreen(QString::fromLatin1(kDemoForm), [] { return new DemoFormController; });
    // Opened by name, the greeting has no phone to show and gets an empty one.
    registry.registerScreen(QString::fromLatin1(kDemoDetail), [] { return new DemoDetailController({}); });
}
