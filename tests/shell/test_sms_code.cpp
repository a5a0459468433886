// The SMS code screen in its two modes: where the code went, the local
// check, the requests it makes, the resend countdown and the way out.
#include "RegisterFlowTest.h"
#include "shell/ZQChangePasswordViewController.h"
#include "shell/ZQFillMobileViewController.h"
#include "shell/ZQFillSelfMessageViewController.h"
#include "shell/ZQRegisterViewController.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace {

using Model = AccountPlatformModel;

// The same words appear twice in the flow: in the alert after a resend and in the one the back
// button raises.
const QString kSentMessage = QStringLiteral("验证码已发送，注意查收！");

// What differs between registering and resetting a password. The tests run once per mode and take
// numbers, request type and expected next screen from here.
struct Mode {
    const char* name;
    const char* openedFrom; // the resource of the number screen
    bool isRegister;
    // Posted as the request's "type" and also used to look up the code that the platform sent, so
    // the two must agree.
    uint sendType;
    // The register number is written with blanks on purpose: the screen's text and both requests
    // must carry it exactly as typed.
    QString phone; // as typed
};

// Lets the test framework print a mode by its name in failure messages instead of as raw bytes.
void PrintTo(const Mode& mode, std::ostream* out)
{
    *out << mode.name;
}

const Mode kRegisterMode{"register", "ZQRegisterViewController", true, 1,
                         QStringLiteral("139 0000 0002")};
const Mode kResetMode{"reset", "ZQFillMobileViewController", false, 3,
                      QStringLiteral("13800000001")};

// Reaches the code screen the way a user does, through the number screen of the mode, so that the
// code request and the countdown have already begun when a test takes over.
class SmsCodeScreen : public RegisterFlow, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override
    {
        // The base prepares the platform first. Then the reset number gets an account, since a
        // password can be reset just for a known user; the register number gets none here.
        RegisterFlow::SetUp();
        platform.addUser(kResetMode.phone, QStringLiteral("old-pass-1"), QStringLiteral("张三"));
    }

    // Opens the mode's number screen, has the code sent and waits for the code screen.
    ZQUnicodeViewController* openCodeScreen(const Mode& mode)
    {
        UIViewController* numberScreen =
            ResourceRegistry::shared().instantiateScreen(QString::fromLatin1(mode.openedFrom));
        // An ASSERT cannot be used in a function that returns a value, so a failure is recorded
        // and null returned. Callers assert on that null before they go on.
        EXPECT_NE(numberScreen, nullptr);
        if (!numberScreen)
            return nullptr;
        navigation()->pushViewController(numberScreen, true);
        // The push is animated, so the number screen must really be on top before the phone number
        // is typed into it.
        ScreenDriver::pumpUntil([this, numberScreen] { return topScreen() == numberScreen; });
        askForCode(mode.phone);
        ZQUnicodeViewController* screen = codeScreen();
        ScreenDriver::pump(20);
        return screen;
    }
    QString sentCode(const Mode& mode) const
    {
        // Codes are kept by number and type, so a code for registering is not found when
        // resetting.
        return platform.lastSmsCode(mode.phone, int(mode.sendType));
    }
    UIButton* resend() const
    {
        // Looks at the screen on top at the moment of the call and gives null when that is not the
        // code screen.
        auto* screen = qobject_cast<ZQUnicodeViewController*>(topScreen());
        return screen ? screen->resendButton() : nullptr;
    }
};

TEST_P(SmsCodeScreen, TheScreenShowsTheNumberAsTypedAndItsMode)
{
    const Mode mode = GetParam();
    ZQUnicodeViewController* screen = openCodeScreen(mode);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("验证码"));
    EXPECT_EQ(screen->isRegister(), mode.isRegister);
    EXPECT_EQ(screen->sendType(), mode.sendType);
    EXPECT_NE(driver.findByText(QStringLiteral("已向你手机%1发送一条验证短信").arg(mode.phone)),
              nullptr);
    ASSERT_NE(screen->unicode(), nullptr);
    EXPECT_EQ(screen->unicode()->tag(), kCodeTag);
    ASSERT_NE(resend(), nullptr);
    EXPECT_EQ(resend()->tag(), kResendTag);
    EXPECT_EQ(resend()->currentTitle(), QStringLiteral("重新发送"));
    // The row starts 40 points below the table's top, is 47 high and fills the width of 320.
    const QRectF row = screen->tableView()->rectForRowAtIndexPath(IndexPath(0, 0));
    EXPECT_EQ(row, QRectF(0, 40, 320, 47)) << row.y() << " " << row.height();

    const QList<RecordedRequest> requests = sent(Model::kRequestCodePath);
    // Exactly one request: the number screen sent it, and opening the code screen does not ask for
    // a second code.
    ASSERT_EQ(requests.size(), 1);
    const auto fields = fieldsOf(requests.first());
    EXPECT_EQ(fields.value(QStringLiteral("phone")), mode.phone);
    EXPECT_EQ(fields.value(QStringLiteral("type")), QString::number(mode.sendType));
    // The two modes would write the same picture file, so just one takes the shot. The clock is
    // moved on by 12 to catch the countdown on its way.
    if (mode.isRegister) {
        clock.advance(12);
        ScreenDriver::screenshot(QStringLiteral("shell-sms-code.png"));
    }
}

TEST_P(SmsCodeScreen, ACodeOfTheWrongLengthIsToldAndNotSent)
{
    struct Case {
        QString typed;
        QString toast;
    };
    // The right length is four, so the cases are nothing, one digit short and one digit too many.
    // An empty field has its own text.
    const QList<Case> cases{
        {QString(), QStringLiteral("请输入验证码")},
        {QStringLiteral("123"), QStringLiteral("你输入的验证码位数不对")},
        {QStringLiteral("12345"), QStringLiteral("你输入的验证码位数不对")},
    };
    ZQUnicodeViewController* screen = openCodeScreen(GetParam());
    ASSERT_NE(screen, nullptr);
    for (const Case& c : cases) {
        // The field is emptied first, so that digits of the case before do not add to this one's
        // length.
        screen->unicode()->setText(QString());
        if (!c.typed.isEmpty()) {
            ASSERT_TRUE(driver.type(kCodeTag, c.typed));
        }
        ASSERT_TRUE(driver.tap(frontButton(QStringLiteral("下一步"))));
        EXPECT_EQ(driver.toastText(), c.toast) << c.typed.toStdString();
        // The second and third case expect the same words. Without waiting for the toast to go,
        // the third could pass on the second one's toast.
        ASSERT_TRUE(toastGone());
    }
    // Gives a request that was wrongly started time to reach the platform before its absence is
    // checked.
    ScreenDriver::pump(20);
    EXPECT_TRUE(sent(Model::kVerifyCodePath).isEmpty());
    EXPECT_EQ(topScreen(), screen);
}

TEST_P(SmsCodeScreen, ARightCodeOpensTheNextScreenOfTheMode)
{
    const Mode mode = GetParam();
    ZQUnicodeViewController* screen = openCodeScreen(mode);
    ASSERT_NE(screen, nullptr);
    // The code is read from the platform, as a user would read it from the message, and its four
    // characters are what the local check asks for.
    const QString code = sentCode(mode);
    ASSERT_EQ(code.size(), 4);
    enterCode(code);
    // The two screens are different classes, and the cast gives both branches of the choice the
    // common base type.
    UIViewController* next =
        mode.isRegister
            ? static_cast<UIViewController*>(waitForTop<ZQFillSelfMessageViewController>())
            : waitForTop<ZQChangePasswordViewController>();
    ASSERT_NE(next, nullptr);
    const QList<RecordedRequest> checks = sent(Model::kVerifyCodePath);
    ASSERT_EQ(checks.size(), 1);
    const auto fields = fieldsOf(checks.first());
    EXPECT_EQ(fields.value(QStringLiteral("phone")), mode.phone);
    EXPECT_EQ(fields.value(QStringLiteral("code")), code);
    EXPECT_EQ(fields.value(QStringLiteral("type")), QString::number(mode.sendType));
    EXPECT_TRUE(driver.toastText().isEmpty()) << driver.toastText().toStdString();
    // The code screen stays below the next one, its countdown where it stands.
    EXPECT_EQ(stack().value(stack().size() - 2), screen);
    // The countdown goes on while the screen is covered: 60 - 3 = 57. It follows the test's clock,
    // so the time really spent in the steps before does not show.
    clock.advance(3);
    navigation()->popViewController(false);
    ASSERT_EQ(waitForTop<ZQUnicodeViewController>(), screen);
    EXPECT_EQ(resend()->currentTitle(), QStringLiteral("57秒"));
}

TEST_P(SmsCodeScreen, ALettersCodePassesTheLocalCheckAndAWrongOneKeepsTheScreen)
{
    ZQUnicodeViewController* screen = openCodeScreen(GetParam());
    ASSERT_NE(screen, nullptr);
    // Four letters have the right length and pass, because the local check looks at length and not
    // at digits. The platform then refuses them, hence one request and an alert.
    enterCode(QStringLiteral("abcd"));
    ASSERT_TRUE(ScreenDriver::pumpUntil(
        [this] { return driver.alertMessage() == QStringLiteral("验证码错误"); }));
    ASSERT_TRUE(settle());
    ASSERT_EQ(sent(Model::kVerifyCodePath).size(), 1);
    EXPECT_EQ(topScreen(), screen);
    EXPECT_EQ(screen->unicode()->text(), QStringLiteral("abcd"));
    // The progress toast has to be gone after a refusal too, and the typed text stays for
    // correcting.
    EXPECT_FALSE(driver.toastText().contains(QStringLiteral("验证中…")));
}

TEST_P(SmsCodeScreen, TheResendButtonCountsDownAndResends)
{
    const Mode mode = GetParam();
    ASSERT_NE(openCodeScreen(mode), nullptr);
    UIButton* button = resend();
    ASSERT_NE(button, nullptr);
    struct Step {
        double advance;
        QString title;
        bool enabled;
    };
    // The times add up: after 1, 2, 59, 60 and 65 the remaining seconds are 59, 58, 1 and none. At
    // zero the title returns and the button is enabled, and later time changes nothing.
    const QList<Step> steps{
        {1, QStringLiteral("59秒"), false},    {1, QStringLiteral("58秒"), false},
        {57, QStringLiteral("1秒"), false},    {1, QStringLiteral("重新发送"), true},
        {5, QStringLiteral("重新发送"), true},
    };
    for (const Step& step : steps) {
        clock.advance(step.advance);
        EXPECT_EQ(button->currentTitle(), step.title) << clock.now();
        EXPECT_EQ(button->isEnabled(), step.enabled) << clock.now();
        if (!step.enabled) {
            // The tap's result is ignored because a disabled button is not expected to take it.
            // What counts is that the request from opening stays the only one.
            driver.tap(button);
            EXPECT_EQ(sent(Model::kRequestCodePath).size(), 1)
                << "a counting button cannot be tapped";
        }
    }
    // At the end of the countdown no timer is left running.
    EXPECT_EQ(clock.pendingCount(), 0);

    ASSERT_TRUE(driver.tap(button));
    ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return driver.alertMessage() == kSentMessage; }));
    EXPECT_TRUE(driver.alertTitle().isEmpty());
    EXPECT_EQ(driver.alertButtons(), QStringList{QStringLiteral("确定")});
    const QList<RecordedRequest> requests = sent(Model::kRequestCodePath);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(fieldsOf(requests.last()).value(QStringLiteral("phone")), mode.phone);
    EXPECT_EQ(fieldsOf(requests.last()).value(QStringLiteral("type")),
              QString::number(mode.sendType));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    clock.advance(1);
    // A resend starts the countdown again from 60, so one second later it shows 59.
    EXPECT_EQ(button->currentTitle(), QStringLiteral("59秒"));
    EXPECT_FALSE(button->isEnabled());
}

TEST_P(SmsCodeScreen, TheBackAlertStaysOrReturnsToTheEntry)
{
    ZQUnicodeViewController* screen = openCodeScreen(GetParam());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(tapBackItem());
    EXPECT_TRUE(driver.alertTitle().isEmpty());
    EXPECT_EQ(driver.alertMessage(), kSentMessage);
    EXPECT_EQ(driver.alertButtons(), (QStringList{QStringLiteral("确定"), QStringLiteral("返回")}));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    // Leaving is animated, so some time is allowed to pass before the screen is said to have
    // stayed.
    ScreenDriver::pump(700);
    EXPECT_EQ(topScreen(), screen);

    ASSERT_TRUE(tapBackItem());
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("返回")));
    // Past the number screen, straight to the entry.
    ASSERT_TRUE(backAtEntry());
}

TEST_P(SmsCodeScreen, TheCountdownStopsWithTheScreen)
{
    // The guarded pointer turns null when the screen is deleted, which is how the test knows that
    // it is really gone.
    QPointer<ZQUnicodeViewController> screen = openCodeScreen(GetParam());
    ASSERT_FALSE(screen.isNull());
    clock.advance(2);
    ASSERT_TRUE(screen->isCountingDown());
    EXPECT_EQ(clock.pendingCount(), 1);
    navigation()->popViewController(false);
    // Qt may hold back the deletion of objects released with deleteLater while a loop runs inside
    // a test, so these events are delivered by hand until the screen has died.
    ASSERT_TRUE(ScreenDriver::pumpUntil([&screen] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return screen.isNull();
    }));
    EXPECT_EQ(clock.pendingCount(), 0);
    // Runs past the 58 seconds that were left: a timer that had survived would now fire for a
    // deleted screen.
    clock.advance(60);
}

// The mode's name becomes the last part of the test's name, so it must stay unique and plain.
INSTANTIATE_TEST_SUITE_P(SmsCode, SmsCodeScreen, ::testing::Values(kRegisterMode, kResetMode),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
