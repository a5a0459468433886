// The new-device confirmation after a password login: the prompt, the code
// screen with its resend countdown on a clock moved by hand, and what is
// (not) stored on each way out.
#include "ManualTimerClock.h"
#include "ShellFlow.h"
#include "foundation/UserDefaults.h"
#include "server/TarnUserManager.h"
#include "shell/LoginFieldCell.h"
#include "shell/ZQLoginOrRegisterViewController.h"
#include "shell/ZQLoginViewController.h"
#include "shell/ZQNavigationController.h"
#include "shell/ZQVerifyAndLoginViewController.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UIPresenter.h"
#include "ui/UITableView.h"
#include "ui/UITextField.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

using Model = AccountPlatformModel;

const QString kPhone = QStringLiteral("13800000001");
const QString kBoundMobile = QStringLiteral("13911112222");
// Distinctive text, so that finding it in the raw user-defaults file can only mean the password
// was written there.
const QString kPassword = QStringLiteral("Pw-Secret-4242");
const QString kPrompt = QStringLiteral("您在新的设备登录，为了保障您的账号安全，需要使用短信验证码确认");

class NewDevice : public ShellFlow {
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the lines below only add this account and its
        // new-device check to it.
        ShellFlow::SetUp();
        platform.addCompany(QStringLiteral("42"), QStringLiteral("星河科技"));
        // The account's bound mobile differs from the number it logs in with.
        platform.addUser(kPhone, kPassword, QStringLiteral("张三")).mobile = kBoundMobile;
        platform.addMembership(kPhone, QStringLiteral("42"));
        platform.setNewDeviceCheck(kPhone, true);
        codesFollow(clock);
        im.installWith(platform, backend);
    }

    // Logs in with the password from the entry screen; the prompt is up.
    void loginFromNewDevice()
    {
        showInNavigation(new ZQLoginOrRegisterViewController);
        ASSERT_TRUE(driver.tap(QStringLiteral("登录")));
        ASSERT_NE(waitForTop<ZQLoginViewController>(), nullptr);
        ScreenDriver::pump(50);
        ASSERT_TRUE(driver.type(LoginFieldCell::kUserNameFieldTag, kPhone));
        ASSERT_TRUE(driver.type(LoginFieldCell::kPasswordFieldTag, kPassword));
        // The entry screen has a control with this same title, tapped above, so the button is
        // fetched through frontButton() and not by its text alone.
        ASSERT_TRUE(driver.tap(frontButton(QStringLiteral("登录"))));
        // The answer to the login arrives through the event loop, so events are pumped until the
        // prompt is up.
        ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return driver.alertMessage() == kPrompt; }));
    }
    // The prompt confirmed; the code screen is shown.
    ZQVerifyAndLoginViewController* openCodeScreen()
    {
        loginFromNewDevice();
        // A failed ASSERT in the helper returns only from the helper, so the failure has to be
        // looked for here before going on without a prompt.
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        // EXPECT and not ASSERT, because ASSERT macros return without a value and this function
        // has to return a pointer. If the screen does not come up, callers see that as null.
        EXPECT_TRUE(driver.answerAlert(QStringLiteral("确认")));
        return waitForTop<ZQVerifyAndLoginViewController>();
    }
    UIButton* resend() const
    {
        // Looks at the top screen on each call, so the result is null whenever another screen is
        // in front.
        auto* screen = qobject_cast<ZQVerifyAndLoginViewController*>(topScreen());
        return screen ? screen->resendButton() : nullptr;
    }
    UIView* verifyButton() const { return driver.findControlByText(QStringLiteral("验证并登录")); }
    // Covers the three places a half-finished login could leave traces: the manager's state in
    // memory, the stored defaults entry and the raw bytes of the defaults file. It also checks
    // that no login or logout was announced.
    void expectNothingStored()
    {
        EXPECT_FALSE(manager().hasPendingLogin());
        EXPECT_FALSE(manager().isLogin());
        EXPECT_TRUE(manager().loginUserToken().isNull());
        EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("data")));
        const QByteArray file = userDefaultsFile();
        EXPECT_FALSE(holdsText(file, kPassword));
        // The platform has already issued a token although the login was never confirmed. There
        // must be one, or the search for it below would prove nothing.
        const QString token = platform.tokenOf(kPhone);
        ASSERT_FALSE(token.isEmpty());
        EXPECT_FALSE(holdsText(file, token));
        EXPECT_EQ(loginOrLogout.count(), 0);
    }
    // Counts from the start of the test, so callers compare totals: 0 at the prompt, 1 once the
    // code screen is open, 2 after a resend.
    int protectionCodeRequests() const
    {
        return backend.requestsTo(QString::fromLatin1(Model::kProtectionCodePath)).size();
    }

    // Tests move it with advance() and use pendingCount() to see whether a timer is still waiting.
    ManualTimerClock clock;
};

TEST_F(NewDevice, TheLoginAsksBeforeSendingACode)
{
    loginFromNewDevice();
    EXPECT_TRUE(driver.alertTitle().isEmpty());
    EXPECT_EQ(driver.alertButtons(), (QStringList{QStringLiteral("取消"), QStringLiteral("确认")}));
    // The password was accepted but the login is only parked until the code is confirmed;
    // cancelling or going back must clear this again.
    EXPECT_TRUE(manager().hasPendingLogin());
    EXPECT_EQ(loginOrLogout.count(), 0) << "the login screen announces nothing while the device waits";
    EXPECT_EQ(protectionCodeRequests(), 0);
}

TEST_F(NewDevice, CancellingThePromptSendsNothingAndKeepsNothing)
{
    loginFromNewDevice();
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    // Gives a request that should not be sent the time to show up; checking straight after the tap
    // could miss it.
    ScreenDriver::pump(50);
    EXPECT_EQ(protectionCodeRequests(), 0);
    EXPECT_NE(qobject_cast<ZQLoginViewController*>(topScreen()), nullptr);
    expectNothingStored();
}

TEST_F(NewDevice, TheCodeScreenNamesTheBoundMobile)
{
    ZQVerifyAndLoginViewController* screen = openCodeScreen();
    ASSERT_NE(screen, nullptr);
    // Confirming the prompt asks for the code once; the screen must not ask a second time when it
    // appears.
    EXPECT_EQ(protectionCodeRequests(), 1);
    EXPECT_EQ(screen->title(), QStringLiteral("填写验证码"));
    // Shows the bound mobile, where the message really goes, and not the number typed at login.
    EXPECT_NE(driver.findByText(QStringLiteral("验证码已发送到手机： +86 %1").arg(kBoundMobile)), nullptr);
    ASSERT_NE(screen->textField(), nullptr);
    EXPECT_EQ(screen->textField()->placeholder(), QStringLiteral("请填写验证码"));
    EXPECT_TRUE(screen->textField()->isFirstResponder());
    EXPECT_EQ(screen->textField()->frame(), QRectF(20, 74, 160, 40));
    EXPECT_EQ(resend()->frame(), QRectF(190, 74, 120, 40));
    ASSERT_NE(verifyButton(), nullptr);
    EXPECT_EQ(verifyButton()->frame(), QRectF(20, 174, 280, 40));
    EXPECT_EQ(resend()->currentTitle(), QStringLiteral("重新发送"));
    EXPECT_TRUE(ScreenDriver::isShown(verifyButton()));
    ScreenDriver::screenshot(QStringLiteral("shell-new-device.png"));
}

TEST_F(NewDevice, AnEmptyCodeIsToldAndNotSent)
{
    ASSERT_NE(openCodeScreen(), nullptr);
    ASSERT_TRUE(driver.tap(verifyButton()));
    // Read straight after the tap without waiting: the empty field is noticed on the spot, before
    // any request.
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("请填写收到的验证码！"));
    EXPECT_EQ(driver.alertButtons(), QStringList{QStringLiteral("我知道了")});
    ScreenDriver::pump(50);
    EXPECT_TRUE(backend.requestsTo(QString::fromLatin1(Model::kVerifyProtectionPath)).isEmpty());
}

TEST_F(NewDevice, TheResendButtonCountsDownASecondAtATime)
{
    ASSERT_NE(openCodeScreen(), nullptr);
    UIButton* button = resend();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled()) << "the first tick disables it";

    struct Step {
        double advance;
        QString title;
        bool enabled;
    };
    // The advances add up to 1, 2, 59, 60 and 65 seconds, and the title shows 60 minus that: 59,
    // 58, 1. At 60 the button gets its first title back and is enabled, and 5 more seconds change
    // nothing.
    const QList<Step> steps{
        {1, QStringLiteral("59秒"), false},
        {1, QStringLiteral("58秒"), false},
        {57, QStringLiteral("1秒"), false},
        {1, QStringLiteral("重新发送"), true},
        {5, QStringLiteral("重新发送"), true},
    };
    for (const Step& step : steps) {
        // A single advance can cover many ticks; the step of 57 has to take the title from 58 to
        // 1.
        clock.advance(step.advance);
        EXPECT_EQ(button->currentTitle(), step.title) << clock.now();
        EXPECT_EQ(button->isEnabled(), step.enabled) << clock.now();
    }
    // The countdown must stop its timer at the end and not go on ticking unseen.
    EXPECT_EQ(clock.pendingCount(), 0);

    // A resend asks again and counts from the start.
    ASSERT_TRUE(driver.tap(button));
    ASSERT_TRUE(ScreenDriver::pumpUntil(
        [this] { return driver.alertMessage() == QStringLiteral("验证码已发送，注意查收！"); }));
    EXPECT_EQ(driver.alertButtons(), QStringList{QStringLiteral("我知道了")});
    // One request from confirming the prompt and one from this resend.
    EXPECT_EQ(protectionCodeRequests(), 2);
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("我知道了")));
    clock.advance(1);
    // 59 again shows that the resend started a new count of 60.
    EXPECT_EQ(button->currentTitle(), QStringLiteral("59秒"));
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(NewDevice, AWrongCodeLeavesTheScreenAsItWas)
{
    ZQVerifyAndLoginViewController* screen = openCodeScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(driver.type(screen->textField(), QStringLiteral("00000")));
    ASSERT_TRUE(driver.tap(verifyButton()));
    ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return driver.alertMessage() == QStringLiteral("验证码错误"); }));
    ASSERT_TRUE(settle());
    const auto sent = backend.requestsTo(QString::fromLatin1(Model::kVerifyProtectionPath));
    // Exactly one request after everything has settled, so a refused code is not sent again by
    // itself.
    ASSERT_EQ(sent.size(), 1);
    // The field is optional, so a request that lacks the code altogether fails here too.
    EXPECT_EQ(sent.first().field("code"), std::optional<QString>(QStringLiteral("00000")));
    EXPECT_EQ(topScreen(), screen);
    EXPECT_EQ(screen->textField()->text(), QStringLiteral("00000"));
    // The parked login has to survive a wrong code, or the user could not try another one from the
    // same screen.
    EXPECT_TRUE(manager().hasPendingLogin());
    EXPECT_FALSE(manager().isLogin());
    EXPECT_EQ(loginOrLogout.count(), 0);
}

TEST_F(NewDevice, TheRightCodeStoresTheLoginAndAnnouncesItOnce)
{
    ZQVerifyAndLoginViewController* screen = openCodeScreen();
    ASSERT_NE(screen, nullptr);
    // The code is looked up under the bound mobile, since that is where it was sent; kPhone is
    // only the login name.
    const QString code = platform.lastSmsCode(kBoundMobile, Model::NewDevice);
    ASSERT_FALSE(code.isEmpty());
    ASSERT_TRUE(driver.type(screen->textField(), code));
    ASSERT_TRUE(driver.tap(verifyButton()));
    // Waits for the first announcement, then lets everything settle, so that a second one would
    // have arrived before the count is checked.
    ASSERT_TRUE(loginOrLogout.wait(1));
    ASSERT_TRUE(settle());
    ScreenDriver::pump(50);

    EXPECT_EQ(loginOrLogout.count(), 1);
    const QString token = platform.tokenOf(kPhone);
    // Confirming turns the pending token into a valid one, and the manager must hold that same
    // token.
    EXPECT_FALSE(platform.isTokenPending(token));
    EXPECT_FALSE(manager().hasPendingLogin());
    EXPECT_TRUE(manager().isLogin());
    EXPECT_EQ(manager().loginUserToken(), token);
    EXPECT_EQ(manager().getLoginStatusShow(), 2U);
    EXPECT_EQ(manager().userInputPhone(), kPhone);
    // Even a confirmed login keeps its secrets out of the user-defaults file.
    const QByteArray file = userDefaultsFile();
    // The phone number is expected in the file, which also shows that the search finds text that
    // is there and gives the two negative checks below their weight.
    EXPECT_TRUE(holdsText(file, kPhone));
    EXPECT_FALSE(holdsText(file, token));
    EXPECT_FALSE(holdsText(file, kPassword));
}

TEST_F(NewDevice, GoingBackLeavesTheUserLoggedOutAndStopsTheCountdown)
{
    // The QPointer turns null when the screen is destroyed, which is what the wait below looks
    // for.
    QPointer<ZQVerifyAndLoginViewController> screen = openCodeScreen();
    ASSERT_FALSE(screen.isNull());
    clock.advance(3);
    // Three one-second ticks: 60 - 3 = 57. This proves that the countdown is running before the
    // screen is left.
    EXPECT_EQ(resend()->currentTitle(), QStringLiteral("57秒"));
    ASSERT_TRUE(tapBackItem());
    ASSERT_NE(waitForTop<ZQLoginViewController>(), nullptr);
    // Leaving the screen does not destroy it at once, so the timers are looked at only after it is
    // gone.
    ASSERT_TRUE(ScreenDriver::pumpUntil([&screen] { return screen.isNull(); }));

    EXPECT_EQ(clock.pendingCount(), 0) << "the countdown ends with its screen";
    // Runs past the rest of the countdown with the screen gone; nothing may fire or bring the
    // login back.
    clock.advance(60);
    expectNothingStored();

    // The next login asks again.
    platform.setNewDeviceCheck(kPhone, true);
    // Both fields still hold what was typed.
    ASSERT_TRUE(driver.tap(frontButton(QStringLiteral("登录"))));
    // The prompt coming up again shows that the abandoned attempt left nothing behind that lets
    // the next login skip the confirmation.
    ASSERT_TRUE(ScreenDriver::pumpUntil([this] { return driver.alertMessage() == kPrompt; }));
}

} // namespace
