/*
 * Checks the driver that finds, taps and types on the screen, first by calls within the test
 * process and then through crm-drive scripts run as a process of their own. The in-process tests
 * build views or alerts, act through driver() and compare what it finds or returns. The form test
 * steps through alerts, a sheet and HUDs one after another, closing each before the next so that
 * the right one is in front, and leaves pictures behind. For crm-drive, runDrive turns a script
 * into an exit code and a text, and the tests judge the run by these and by the pictures it saves.
 */
#include "UiScreenTest.h"

#include "ui/ProgressHUD.h"
#include "ui/Style.h"
#include "ui/UIActionSheet.h"
#include "ui/UIAlertView.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UISwitch.h"
#include "ui/UITextField.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

class UiDriveTest : public UiScreenTest {};

TEST_F(UiDriveTest, FindsByTextTagAndClassOnlyWhatShows)
{
    auto* label = new UILabel(QRectF(15, 80, 200, 30), rootView());
    label->setText(QStringLiteral("客户名称"));
    auto* field = new UITextField(QRectF(15, 120, 290, 44), rootView());
    // While the field is empty its placeholder counts as its text for lookups; after typing, the
    // typed text takes over.
    field->setPlaceholder(QStringLiteral("请输入客户名称"));
    field->setTag(1906);
    auto* hidden = new UIButton(QRectF(15, 200, 100, 44), rootView());
    hidden->setTitle(QStringLiteral("隐藏的"));
    // The button stays in the view tree, so the null lookup and the refused tap below come from
    // its being hidden, not from its absence.
    hidden->setHidden(true);
    auto* toggle = new UISwitch(QRectF(250, 80, 0, 0), rootView());

    EXPECT_EQ(driver().findByText(QStringLiteral("客户名称")), label);
    EXPECT_EQ(driver().findByText(QStringLiteral("请输入客户名称")), field);
    EXPECT_EQ(driver().findByTag(1906), field);
    EXPECT_EQ(driver().findByClass(QStringLiteral("UISwitch")), toggle);
    // No plain UIControl was made here, so a match means that a base class name finds subclasses
    // too. Which control comes first is left open.
    EXPECT_EQ(driver().findByClass(QStringLiteral("UIControl")) != nullptr, true);
    EXPECT_EQ(driver().find<UITextField>(), field);
    EXPECT_EQ(driver().findByText(QStringLiteral("隐藏的")), nullptr);
    EXPECT_FALSE(driver().tap(hidden));
    EXPECT_EQ(driver().findByTag(4242), nullptr);
    EXPECT_TRUE(driver().shownTexts().contains(QStringLiteral("客户名称")));

    ASSERT_TRUE(driver().type(1906, QStringLiteral("上海某某科技有限公司")));
    EXPECT_EQ(field->text(), QStringLiteral("上海某某科技有限公司"));
    // The typed text is what the field shows now.
    EXPECT_EQ(driver().findByText(QStringLiteral("上海某某科技有限公司")), field);
}

TEST_F(UiDriveTest, FrontAlertIsFoundBeforeTheScreenBehindIt)
{
    auto* button = new UIButton(QRectF(15, 480, 290, 44), rootView());
    // Carries the same text as the alert's button below, so a lookup by text has to choose between
    // them.
    button->setTitle(QStringLiteral("确定"));
    int screenTaps = 0;
    button->addTarget(nullptr, [&] { ++screenTaps; }, UIControl::TouchUpInside);
    // Button indices start at 0, which leaves -1 to mean that nothing was answered.
    int answered = -1;
    UIAlertView::showWithTitle(QStringLiteral("提示"), QStringLiteral("保存成功"), {}, {QStringLiteral("确定")},
                               [&](int index) { answered = index; });

    // The screen's button is covered: a tap on it reaches the alert's dimmed backdrop.
    driver().tapAt(QPointF(160, 502));
    // The backdrop swallows the tap: it neither answers the alert nor reaches the screen's button.
    EXPECT_EQ(answered, -1);
    EXPECT_EQ(screenTaps, 0);
    ASSERT_TRUE(driver().tap(QStringLiteral("确定")));   // the alert's button is in front
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(screenTaps, 0);
    // The same call as before now finds the screen's button, because the answered alert is gone.
    driver().tap(QStringLiteral("确定"));
    EXPECT_EQ(screenTaps, 1);
}

TEST_F(UiDriveTest, AnswerRefusesButtonsTheAlertDoesNotHave)
{
    // Without an alert on screen, answering reports false.
    EXPECT_FALSE(driver().answerAlert(QStringLiteral("确定")));
    (new UIAlertView(QStringLiteral("提示"), {}, nullptr, QStringLiteral("好")))->show();
    EXPECT_FALSE(driver().answerAlert(QStringLiteral("确定")));
    // The alert has a single button, so 0 is the one valid index. The refused answers leave the
    // alert up, and the next line can still answer it.
    EXPECT_FALSE(driver().answerAlert(3));
    EXPECT_TRUE(driver().answerAlert(0));
    EXPECT_EQ(driver().topAlert(), nullptr);
}

TEST_F(UiDriveTest, BackTapsTheBackButtonOfTheFrontStack)
{
    auto* first = new UIViewController;
    first->setTitle(QStringLiteral("首页"));
    auto* nav = new UINavigationController(first);
    // The navigation controller must be the window's root, so that its stack is the one back()
    // acts on.
    window()->setRootViewController(nav);
    auto* second = new UIViewController;
    second->setTitle(QStringLiteral("详情"));
    // Pushed without animation, which lets the top controller be checked right away.
    nav->pushViewController(second, false);
    ASSERT_EQ(nav->topViewController(), second);

    ASSERT_TRUE(driver().back());
    // The pop may need the event loop to finish, so events are pumped until the first screen is on
    // top.
    EXPECT_TRUE(ScreenDriver::pumpUntil([&] { return nav->topViewController() == first; }));
    // The root of the stack has nothing to go back to, and the driver says so by returning false.
    EXPECT_FALSE(driver().back());
}

// --- Screenshots of a form, looked at by a person -----------------------------------

// A form of the client's kind: Chinese labels and fields, buttons.
void buildForm(UIView* root)
{
    // The frames below are fixed numbers for a screen 320 points wide; nothing adapts to another
    // width.
    root->setBackgroundColor(Style::groupTableViewBackgroundColor());
    auto* title = new UILabel(QRectF(0, 20, 320, 44), root);
    title->setText(QStringLiteral("新建客户"));
    title->setFont(Style::boldSystemFont(17));
    title->setTextAlignment(NSTextAlignment::Center);
    title->setBackgroundColor(Style::barBackgroundColor());
    // Names and hints are read with the same index, so both lists need the same length and order.
    const QStringList names{QStringLiteral("客户名称"), QStringLiteral("联系人"), QStringLiteral("手机号码"),
                            QStringLiteral("详细地址")};
    const QStringList hints{QStringLiteral("请输入客户名称"), QStringLiteral("请输入联系人姓名"),
                            QStringLiteral("请输入手机号码"), QStringLiteral("省市区街道门牌号")};
    // Four rows make 4 * 44 = 176 points, from y 84 to 260, which leaves 20 above the save button
    // at 280. A fifth row would end at 304 and run under it.
    auto* rows = new UIView(QRectF(0, 84, 320, 44 * names.size()), root);
    rows->setBackgroundColor(Style::whiteColor());
    for (int i = 0; i < names.size(); ++i) {
        // Separators lie between rows, so the first row gets none. Half a point is one pixel in a
        // picture at two pixels per point.
        if (i > 0) {
            auto* line = new UIView(QRectF(15, 44 * i, 305, 0.5), rows);
            line->setBackgroundColor(Style::separatorColor());
        }
        auto* label = new UILabel(QRectF(15, 44 * i, 80, 44), rows);
        label->setText(names[i]);
        label->setFont(Style::systemFont(15));
        label->setTextColor(Style::titleColor());
        auto* field = new UITextField(QRectF(100, 44 * i, 205, 44), rows);
        field->setPlaceholder(hints[i]);
        field->setFont(Style::systemFont(15));
        // The fields get tags 100 to 103 from top to bottom. The screenshot test types by these
        // numbers, so reordering the rows changes which field receives which text.
        field->setTag(100 + i);
    }
    auto* save = new UIButton(QRectF(15, 280, 290, 44), root);
    save->setTitle(QStringLiteral("保存"));
    save->setTitleColor(Style::whiteColor());
    save->titleLabel()->setFont(Style::boldSystemFont(17));
    save->setBackgroundColor(Style::themeColor());
    save->setCornerRadius(5);
    auto* cancel = new UIButton(QRectF(15, 336, 290, 44), root);
    cancel->setTitle(QStringLiteral("取消"));
    cancel->setTitleColor(Style::themeColor());
    cancel->setBorderColor(Style::themeColor());
    cancel->setBorderWidth(1);
    cancel->setCornerRadius(5);
    cancel->setBackgroundColor(Style::whiteColor());
}

TEST_F(UiDriveTest, FormScreenshotsWithChineseTextAlertSheetAndHud)
{
    buildForm(rootView());
    driver().type(100, QStringLiteral("上海卡文营销有限公司"));
    driver().type(101, QStringLiteral("张三"));
    driver().type(102, QStringLiteral("13800138000"));
    ScreenDriver::setInputLanguage(QStringLiteral("zh-Hans"));
    // Composes without committing, so the address field is pictured in the middle of Chinese
    // input.
    driver().compose(driver().findByTag(103), QStringLiteral("pu dong"));
    const QString formShot = ScreenDriver::screenshot(QStringLiteral("ui-form.png"));
    // An empty path means that no picture was saved, and the size check below would have nothing
    // to load.
    ASSERT_FALSE(formShot.isEmpty());
    const QImage picture(formShot);
    // Two pixels per point: the 320 points of width become 640.
    EXPECT_EQ(picture.size(), QSize(640, 1136));
    // Ends the input still open in the address field before the dialogs come up.
    rootView()->endEditing(true);

    auto* alert = new UIAlertView(QStringLiteral("保存客户"), QStringLiteral("客户“上海卡文营销有限公司”已存在，是否继续保存？"),
                                  nullptr, QStringLiteral("取消"), {QStringLiteral("继续保存")});
    alert->show();
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("ui-form-alert.png")).isEmpty());
    driver().answerAlert(QStringLiteral("取消"));

    auto* input = new UIAlertView(QStringLiteral("修改备注"), QStringLiteral("请输入新的备注"), nullptr,
                                  QStringLiteral("取消"), {QStringLiteral("确定"), QStringLiteral("稍后再说")});
    input->setAlertViewStyle(UIAlertView::Style::PlainTextInput);
    input->show();
    // The alert's field has been given no tag here, so the field itself is passed to type().
    driver().type(input->textFieldAtIndex(0), QStringLiteral("重要客户"));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("ui-form-input-alert.png")).isEmpty());
    driver().answerAlert(QStringLiteral("稍后再说"));

    auto* sheet = new UIActionSheet(QStringLiteral("选择头像"), nullptr, QStringLiteral("取消"),
                                    QStringLiteral("删除头像"), {QStringLiteral("拍照"), QStringLiteral("从相册选择")});
    sheet->showInView(rootView());
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("ui-form-sheet.png")).isEmpty());
    // answerAlert closes an action sheet by its button text just as it does an alert.
    driver().answerAlert(QStringLiteral("取消"));

    ProgressHUD* hud = ProgressHUD::showHUDAddedTo(window(), false);
    hud->setLabelText(QStringLiteral("正在保存..."));
    // The HUD hangs on the window and the toast on the root view, so both are up for one picture.
    ProgressHUD* toast = ProgressHUD::showHUDAddedTo(rootView(), false);
    toast->setMode(ProgressHUD::Mode::Text);
    toast->setDetailsLabelText(QStringLiteral("执行时间过长，可能是网络环境不好，请确定网络畅通后重新尝试。"));
    toast->setYOffset(150);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("ui-form-hud.png")).isEmpty());
    // Hiding goes by host view, so each of the two hosts needs its own call.
    ProgressHUD::hideAllHUDsForView(window(), false);
    ProgressHUD::hideAllHUDsForView(rootView(), false);
}

// --- crm-drive, run as its own process ---------------------------------------------------

struct DriveRun {
    // Stands for a run that ended in a crash, and so differs from the 1 of a script that failed.
    int exitCode = -1;
    QString output;
};

// Writes the script to a temporary file, runs crm-drive on it in demo mode and waits for the end.
// The folder and the script vanish when this returns, so callers get the results and no path.
DriveRun runDrive(const QString& script)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.txt"));
    QFile file(path);
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function returning void.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    // Closing flushes the text to disk; the child process could otherwise read a script cut short.
    file.close();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the child run where there is no display. The rest of the
    // environment is passed on unchanged.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    // Error output joins standard output, so one text holds the step log and the failure messages.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(ScreenDriver::crmDrivePath(), {QStringLiteral("--demo"), path});
    // Waits up to two minutes, as a script runs through a whole application start and several
    // screens.
    EXPECT_TRUE(process.waitForFinished(120000)) << qPrintable(process.errorString());
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

TEST_F(UiDriveTest, CrmDriveScriptPushesTypesAnswersAndTakesScreenshots)
{
    ASSERT_TRUE(QFile::exists(ScreenDriver::crmDrivePath())) << qPrintable(ScreenDriver::crmDrivePath());
    const QString shot = CrmTest::artifactPath(QStringLiteral("crm-drive-form.png"));
    const QString alertShot = CrmTest::artifactPath(QStringLiteral("crm-drive-alert.png"));
    const QString pushedShot = CrmTest::artifactPath(QStringLiteral("crm-drive-pushed.png"));
    // A picture left by an earlier run would pass the size check below, so this one is removed
    // first.
    QFile::remove(shot);
    // An empty login is tried with tap and again with press, and both must raise the same alert.
    // Then the tagged fields are filled, the login is confirmed, and a detail screen is pushed and
    // left again. A doubled backslash reaches the script as the two characters \n, a line break
    // inside the alert's message. The three paths are filled in by one arg() call, which does not
    // look for place markers in text it has just inserted.
    const QString script = QStringLiteral(
                               "# the login form of the demo\n"
                               "expect text \"请输入手机号\"\n"
                               "tap \"登录\"\n"
                               "expect alert \"提示\" \"请输入手机号\"\n"
                               "answer alert \"确定\"\n"
                               "expect no alert\n"
                               "press \"登录\"\n"
                               "expect alert \"提示\" \"请输入手机号\"\n"
                               "answer alert \"确定\"\n"
                               "type tag:1906 \"13800138000\"\n"
                               "type tag:1907 \"secret\"\n"
                               "language \"zh-Hans\"\n"
                               "compose tag:1909 \"ka wen\"\n"
                               "commit tag:1909 \"卡文\"\n"
                               "screenshot %1\n"
                               "tap tag:1908\n"
                               "expect alert \"确认登录\" \"手机号：13800138000\\n公司：卡文\"\n"
                               "screenshot %2\n"
                               "answer alert \"确定\"\n"
                               "expect text \"欢迎，13800138000\"\n"
                               "expect toast \"登录成功\"\n"
                               "push \"CrmDriveDemoDetail\"\n"
                               "expect text \"欢迎，访客\"\n"
                               "screenshot %3\n"
                               "back\n"
                               "expect text \"欢迎，13800138000\"\n")
                               .arg(shot, alertShot, pushedShot);
    const DriveRun run = runDrive(script);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.output);
    // Steps are echoed as they run, so a step from the middle of the script must appear in the
    // log.
    EXPECT_TRUE(run.output.contains(QStringLiteral("answer alert \"确定\""))) << qPrintable(run.output);
    // The closing "ok" marks a script that ran to its end; trimming drops the final line break.
    EXPECT_TRUE(run.output.trimmed().endsWith(QStringLiteral("ok"))) << qPrintable(run.output);
    EXPECT_EQ(QImage(shot).size(), QSize(640, 1136));
    EXPECT_EQ(QImage(alertShot).size(), QSize(640, 1136));
}

// A script that must fail, with a part of the output it must give.
struct FailingScript {
    const char* name;
    const char* script;
    const char* message;
};

TEST_F(UiDriveTest, CrmDriveStopsAtTheFirstFailingStep)
{
    ASSERT_TRUE(QFile::exists(ScreenDriver::crmDrivePath()));
    const FailingScript cases[] = {
        {"unknown step", "expect text \"登录\"\nfly away\ntap \"登录\"\n", "line 2 failed: unknown step \"fly\""},
        {"missing view", "tap \"不存在的按钮\"\n", "line 1 failed: nothing shown matches 不存在的按钮"},
        {"wrong alert", "tap \"登录\"\nexpect alert \"错误\"\n", "line 2 failed: the front alert is \"提示\""},
        {"unclosed quote", "tap \"登录\n", "line 1 failed: unclosed quotation mark"},
        {"unknown screen", "push \"NoSuchScreen\"\n", "no screen is registered as \"NoSuchScreen\""},
    };
    for (const FailingScript& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a fresh process, so no alert or screen carries over from the one
        // before.
        const DriveRun run = runDrive(QString::fromUtf8(c.script));
        EXPECT_EQ(run.exitCode, 1) << qPrintable(run.output);
        EXPECT_TRUE(run.output.contains(QString::fromUtf8(c.message))) << qPrintable(run.output);
        // A failing run also names a picture of the screen as it stood, even when the line could
        // not be parsed.
        EXPECT_TRUE(run.output.contains(QStringLiteral("crm-drive-failed.png"))) << qPrintable(run.output);
    }
}

} // namespace
