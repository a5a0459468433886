// crm-drive: starts a root screen in-process and runs a script of steps on it,
// one per line, as a person would:
//
//   push "NAME"                      push the screen registered as NAME
//   tap "text" | tap tag:1906 | tap class:UIButton
//   press tag:1906                   a long press (held 0.8 s; the target as for tap)
//   type tag:1906 "13800138000"      (the target as for tap)
//   compose tag:1906 "zhong"         an input method composes marked text
//   commit tag:1906 "中"             ... and commits it
//   language "zh-Hans"               the input mode's primary language
//   return tag:1906                  the return key
//   expect text "请输入用户名"        something shows that text
//   expect no text "..."             nothing shows that text
//   expect alert "标题" ["内容"]      the front alert or sheet
//   expect no alert
//   expect toast "登录成功"
//   answer alert "按钮"
//   back                             the back button of the front navigation bar
//   wait 500                         milliseconds
//   screenshot file.png              under CRM_ARTIFACTS (or an absolute path)
//   ... and the steps other files register (DriveSteps): scroll, tap row, swipe, pull, more
//
// Blank lines and lines starting with '#' are skipped. Each step is printed;
// the first failing step ends the run with exit code 1 and a screenshot
// "crm-drive-failed.png". Usage: crm-drive (--demo | --root NAME) SCRIPT
#include "ScreenDriver.h"

#include "DriveSteps.h"

#include "foundation/Keychain.h"
#include "ui/ProgressHUD.h"
#include "ui/ResourceRegistry.h"
#include "ui/ScreenDisplay.h"
#include "ui/Style.h"
#include "ui/UIAlertView.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITabBarController.h"
#include "ui/UITextField.h"
#include "ui/UIViewController.h"
#include "ui/UIWindow.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {

constexpr const char* kDemoForm = "CrmDriveDemoForm";
constexpr const char* kDemoDetail = "CrmDriveDemoDetail";
constexpr int kPhoneTag = 1906;
constexpr int kPasswordTag = 1907;
constexpr int kLoginTag = 1908;
constexpr int kCompanyTag = 1909;

// --- The demo screens: a login form and the screen it opens. ------------------

class DemoDetailController final : public UIViewController {
public:
    explicit DemoDetailController(const QString& phone) : phone_(phone) {}

    void viewDidLoad() override
    {
        setTitle(QStringLiteral("我的公司"));
        view()->setBackgroundColor(Style::groupTableViewBackgroundColor());
        auto* label = new UILabel(QRectF(15, 84, 290, 44), view());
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

        auto* rows = new UIView(QRectF(0, 84, 320, 132), root);
        rows->setBackgroundColor(Style::whiteColor());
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
        if (phone.isEmpty()) {
            (new UIAlertView(QStringLiteral("提示"), QStringLiteral("请输入手机号"), nullptr,
                             QStringLiteral("确定")))->show();
            return;
        }
        QString message = QStringLiteral("手机号：%1").arg(phone);
        if (!company_->text().isEmpty()) message += QStringLiteral("\n公司：%1").arg(company_->text());
        QPointer<DemoFormController> self(this);
        UIAlertView::showWithTitle(QStringLiteral("确认登录"), message, QStringLiteral("取消"),
                                   {QStringLiteral("确定")}, [self, phone](int index) {
                                       if (!self || index != 1) return;
                                       self->navigationController()->pushViewController(
                                           new DemoDetailController(phone), true);
                                       ProgressHUD* hud = ProgressHUD::showHUDAddedTo(
                                           self->navigationController()->view(), true);
                                       hud->setMode(ProgressHUD::Mode::Text);
                                       hud->setUserInteractionEnabled(false);   // the new screen stays usable
                                       hud->setLabelText(QStringLiteral("登录成功"));
                                       hud->hide(true, 1.5);
                                   });
    }

    UITextField* phone_ = nullptr;
    UITextField* company_ = nullptr;
};

void registerDemoScreens()
{
    ResourceRegistry& registry = ResourceRegistry::shared();
    registry.registerScreen(QString::fromLatin1(kDemoForm), [] { return new DemoFormController; });
    registry.registerScreen(QString::fromLatin1(kDemoDetail), [] { return new DemoDetailController({}); });
}

// --- The script. --------------------------------------------------------------

// Words of a line; "quoted text" is one word (\" \\ and \n inside it).
QStringList tokenize(const QString& line, QString* error)
{
    QStringList words;
    int i = 0;
    while (i < line.size()) {
        if (line.at(i).isSpace()) {
            ++i;
            continue;
        }
        QString word;
        if (line.at(i) == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const QChar c = line.at(i++);
                if (c == QLatin1Char('\\') && i < line.size()) {
                    const QChar escaped = line.at(i++);
                    word += escaped == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : escaped;
                } else if (c == QLatin1Char('"')) {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) {
                *error = QStringLiteral("unclosed quotation mark");
                return {};
            }
        } else {
            while (i < line.size() && !line.at(i).isSpace()) word += line.at(i++);
        }
        words.append(word);
    }
    return words;
}

class ScriptRunner {
public:
    explicit ScriptRunner(ScreenDriver& driver) : driver_(driver) {}

    // Runs one step; on failure `error` says why.
    bool run(const QStringList& w, QString* error)
    {
        const QString verb = w.value(0);
        if (const DriveSteps::Step* step = DriveSteps::find(w)) return (*step)(driver_, w, error);
        const auto need = [&](int count) {
            if (w.size() == count) return true;
            *error = QStringLiteral("\"%1\" takes %2 argument(s)").arg(verb).arg(count - 1);
            return false;
        };
        if (verb == QLatin1String("push")) return need(2) && push(w[1], error);
        if (verb == QLatin1String("tap")) return need(2) && act(w[1], error, [this](UIView* v) { return driver_.tap(v); });
        if (verb == QLatin1String("press"))
            return need(2) && act(w[1], error, [this](UIView* v) { return driver_.longPress(v); });
        if (verb == QLatin1String("type"))
            return need(3) && act(w[1], error, [&](UIView* v) { return driver_.type(v, w[2]); });
        if (verb == QLatin1String("compose"))
            return need(3) && act(w[1], error, [&](UIView* v) { return driver_.compose(v, w[2]); });
        if (verb == QLatin1String("commit"))
            return need(3) && act(w[1], error, [&](UIView* v) { return driver_.commit(v, w[2]); });
        if (verb == QLatin1String("return"))
            return need(2) && act(w[1], error, [this](UIView* v) { return driver_.pressReturn(v); });
        if (verb == QLatin1String("language")) {
            if (!need(2)) return false;
            ScreenDriver::setInputLanguage(w[1]);
            return true;
        }
        if (verb == QLatin1String("expect")) return expect(w.mid(1), error);
        if (verb == QLatin1String("answer")) {
            if (!need(3) || w[1] != QLatin1String("alert")) {
                *error = QStringLiteral("use: answer alert \"button\"");
                return false;
            }
            return check(driver_.answerAlert(w[2]), error,
                         QStringLiteral("no alert with the button \"%1\" (buttons: %2)")
                             .arg(w[2], driver_.alertButtons().join(QStringLiteral(", "))));
        }
        if (verb == QLatin1String("back")) return need(1) && check(driver_.back(), error, QStringLiteral("no back button shows"));
        if (verb == QLatin1String("wait")) {
            bool ok = false;
            const int ms = w.value(1).toInt(&ok);
            if (!need(2) || !ok || ms < 0) {
                *error = QStringLiteral("use: wait MILLISECONDS");
                return false;
            }
            ScreenDriver::pump(ms);
            return true;
        }
        if (verb == QLatin1String("screenshot")) {
            if (!need(2)) return false;
            const QString path = ScreenDriver::screenshot(w[1]);
            return check(!path.isEmpty(), error, QStringLiteral("cannot save %1").arg(w[1]));
        }
        *error = QStringLiteral("unknown step \"%1\"").arg(verb);
        return false;
    }

private:
    static bool check(bool ok, QString* error, const QString& message)
    {
        if (!ok) *error = message;
        return ok;
    }

    UIView* target(const QString& named) const
    {
        if (named.startsWith(QLatin1String("tag:"))) {
            bool ok = false;
            const int tag = named.mid(4).toInt(&ok);
            return ok ? driver_.findByTag(tag) : nullptr;
        }
        if (named.startsWith(QLatin1String("class:"))) return driver_.findByClass(named.mid(6));
        return driver_.findControlByText(named);
    }

    bool act(const QString& named, QString* error, const std::function<bool(UIView*)>& action)
    {
        UIView* view = target(named);
        if (!view) {
            *error = QStringLiteral("nothing shown matches %1 (shown: %2)")
                         .arg(named, driver_.shownTexts().join(QStringLiteral(" | ")));
            return false;
        }
        return check(action(view), error, QStringLiteral("%1 does not take that").arg(named));
    }

    bool push(const QString& name, QString* error)
    {
        UINavigationController* nav = navigation();
        if (!nav) {
            *error = QStringLiteral("no navigation stack shows");
            return false;
        }
        UIViewController* screen = ResourceRegistry::shared().instantiateScreen(name);
        if (!screen) {
            *error = QStringLiteral("no screen is registered as \"%1\"").arg(name);
            return false;
        }
        nav->pushViewController(screen, true);
        return true;
    }

    // The navigation stack in front: that of the key window's front screen.
    static UINavigationController* navigation()
    {
        UIWindow* window = UIScreen::mainScreen().display().keyWindow();
        if (!window || !window->rootViewController()) return nullptr;
        UIViewController* front = window->rootViewController()->frontViewController();
        if (auto* tabs = qobject_cast<UITabBarController*>(front)) front = tabs->selectedViewController();
        if (auto* nav = qobject_cast<UINavigationController*>(front)) return nav;
        return front ? front->navigationController() : nullptr;
    }

    bool expect(const QStringList& w, QString* error)
    {
        const QString what = w.value(0);
        const bool negated = what == QLatin1String("no");
        const QStringList args = negated ? w.mid(2) : w.mid(1);
        const QString kind = negated ? w.value(1) : what;
        if (kind == QLatin1String("text") && args.size() == 1) {
            ScreenDriver::pumpUntil([&] { return (driver_.findByText(args[0]) != nullptr) != negated; }, 2000);
            const bool shown = driver_.findByText(args[0]) != nullptr;
            return check(shown != negated, error,
                         QStringLiteral("\"%1\" %2 (shown: %3)")
                             .arg(args[0], negated ? QStringLiteral("shows") : QStringLiteral("does not show"),
                                  driver_.shownTexts().join(QStringLiteral(" | "))));
        }
        if (kind == QLatin1String("alert") && negated && args.isEmpty())
            return check(!driver_.topAlert(), error, QStringLiteral("an alert shows: %1").arg(driver_.alertTitle()));
        if (kind == QLatin1String("alert") && !negated && (args.size() == 1 || args.size() == 2)) {
            ScreenDriver::pumpUntil([&] { return driver_.topAlert() != nullptr; }, 2000);
            const bool ok = driver_.topAlert() && driver_.alertTitle() == args[0]
                            && (args.size() == 1 || driver_.alertMessage() == args[1]);
            return check(ok, error, QStringLiteral("the front alert is \"%1\" \"%2\"")
                                        .arg(driver_.alertTitle(), driver_.alertMessage()));
        }
        if (kind == QLatin1String("toast") && !negated && args.size() == 1) {
            ScreenDriver::pumpUntil([&] { return driver_.toastText() == args[0]; }, 2000);
            return check(driver_.toastText() == args[0], error,
                         QStringLiteral("the toast reads \"%1\"").arg(driver_.toastText()));
        }
        *error = QStringLiteral("use: expect [no] text \"...\" | expect alert \"title\" [\"message\"] | "
                                "expect no alert | expect toast \"...\"");
        return false;
    }

    ScreenDriver& driver_;
};

int usage()
{
    fprintf(stderr, "usage: crm-drive (--demo | --root NAME) SCRIPT\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A throw-away data folder and keychain: a script never touches the user's.
    QTemporaryDir data;
    if (qEnvironmentVariableIsEmpty("CRM_DATA_DIR")) qputenv("CRM_DATA_DIR", data.path().toLocal8Bit());
    QApplication app(argc, argv);
    Keychain::shared().useBackend(Keychain::Backend::Memory);
    registerDemoScreens();

    const QStringList args = app.arguments().mid(1);
    QString root, scriptPath;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--demo")) root = QString::fromLatin1(kDemoForm);
        else if (args[i] == QLatin1String("--root") && i + 1 < args.size()) root = args[++i];
        else if (scriptPath.isEmpty() && !args[i].startsWith(QLatin1String("--"))) scriptPath = args[i];
        else return usage();
    }
    if (root.isEmpty() || scriptPath.isEmpty()) return usage();

    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        fprintf(stderr, "cannot read the script %s\n", qPrintable(scriptPath));
        return 2;
    }
    UIViewController* screen = ResourceRegistry::shared().instantiateScreen(root);
    if (!screen) {
        fprintf(stderr, "no screen is registered as \"%s\"\n", qPrintable(root));
        return 2;
    }
    // A plain screen gets a navigation stack, so that push and back work.
    if (!qobject_cast<UINavigationController*>(screen) && !qobject_cast<UITabBarController*>(screen))
        screen = new UINavigationController(screen);
    auto* window = new UIWindow;
    window->setRootViewController(screen);
    window->makeKeyAndVisible();

    ScreenDriver driver;
    ScriptRunner runner(driver);
    QTextStream in(&file);
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        printf("%d: %s\n", lineNumber, qPrintable(line));
        fflush(stdout);
        QString error;
        const QStringList words = tokenize(line, &error);
        if (error.isEmpty() && runner.run(words, &error)) {
            QApplication::processEvents();
            continue;
        }
        const QString shot = ScreenDriver::screenshot(QStringLiteral("crm-drive-failed.png"));
        fprintf(stderr, "line %d failed: %s\n", lineNumber, qPrintable(error));
        if (!shot.isEmpty()) fprintf(stderr, "screenshot: %s\n", qPrintable(shot));
        return 1;
    }
    printf("ok\n");
    return 0;
}
