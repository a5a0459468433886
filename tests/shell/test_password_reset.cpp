// The password reset: the forgot-password screen, the code screen in its
// reset mode and the new-password screen, back to the entry on success.
#include "RegisterFlowTest.h"
#include "shell/ZQChangePasswordViewController.h"
#include "shell/ZQFillMobileViewController.h"
#include "ui/UITableView.h"

namespace {

using Model = AccountPlatformModel;

const QString kPhone = QStringLiteral("13800000001");
const QString kOldPassword = QStringLiteral("old-pass-1");
const QString kNewPassword = QStringLiteral("New-Pass-2026");

// Builds on the register flow's helpers for typing, codes and toasts. Each test starts from one
// account with a known old password, and the helpers below walk as far into the reset as that test
// needs.
class PasswordReset : public RegisterFlow {
protected:
    void SetUp() override
    {
        RegisterFlow::SetUp();
        // The account has to exist before a code is asked for: the platform refuses a number it
        // does not know, as the unregistered number below shows.
        platform.addUser(kPhone, kOldPassword, QStringLiteral("张三"));
    }
    ZQFillMobileViewController* openForgotPassword()
    {
        return open<ZQFillMobileViewController>(
            QString::fromLatin1(ZQFillMobileViewController::kResourceName));
    }
    // Forgot password, code sent and checked: the new-password screen.
    ZQChangePasswordViewController* openNewPassword()
    {
        // Each step depends on the one before it, so a failed step returns null and the caller's
        // ASSERT_NE stops the test there.
        if (!openForgotPassword())
            return nullptr;
        askForCode(kPhone);
        if (!codeScreen())
            return nullptr;
        // The code is looked up by phone and purpose, so it has to be read after the request has
        // gone out.
        enterCode(platform.lastSmsCode(kPhone, Model::ResetPassword));
        ZQChangePasswordViewController* screen = waitForTop<ZQChangePasswordViewController>();
        ScreenDriver::pump(20);
        return screen;
    }
};

TEST_F(PasswordReset, TheForgotPasswordScreenChecksTheNumberLocally)
{
    ZQFillMobileViewController* screen = openForgotPassword();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("重置密码"));
    EXPECT_FALSE(navigation()->isNavigationBarHidden());
    ASSERT_NE(screen->mobile(), nullptr);
    EXPECT_EQ(screen->mobile()->tag(), kMobileTag);
    // The first tap is made with the field still empty, which has its own message, different from
    // the one for a number that is too short.
    ASSERT_TRUE(driver.tap(frontButton(QStringLiteral("下一步"))));
    EXPECT_EQ(driver.toastText(), QStringLiteral("请输入手机号"));
    // The first toast must be gone before the next tap, or the second check could read the old
    // text.
    ASSERT_TRUE(toastGone());
    ASSERT_TRUE(driver.type(kMobileTag, QStringLiteral("138000")));
    ASSERT_TRUE(driver.tap(frontButton(QStringLiteral("下一步"))));
    EXPECT_EQ(driver.toastText(), QStringLiteral("手机号格式不正确"));
    // A request sent by mistake gets time to arrive before the list is checked for being empty.
    ScreenDriver::pump(20);
    EXPECT_TRUE(sent(Model::kRequestCodePath).isEmpty());
    // Null, not just empty: a number that fails the local check is never stored.
    EXPECT_TRUE(manager().userInputPhone().isNull());
}

TEST_F(PasswordReset, TheTypedNumberIsKeptEvenWhenTheResetStopsThere)
{
    // Eleven digits in groups, 13 characters with the spaces. It passes the local check, so the
    // refusal comes from the platform.
    const QString unknown = QStringLiteral("139 1111 2222");
    ASSERT_NE(openForgotPassword(), nullptr);
    askForCode(unknown);
    ASSERT_TRUE(ScreenDriver::pumpUntil(
        [this] { return driver.alertMessage() == QStringLiteral("该手机号未注册"); }));
    ASSERT_TRUE(settle());
    EXPECT_NE(qobject_cast<ZQFillMobileViewController*>(topScreen()), nullptr);
    // The number is stored with its spaces although the platform refused it.
    EXPECT_EQ(manager().userInputPhone(), unknown);
    const auto requests = sent(Model::kRequestCodePath);
    ASSERT_EQ(requests.size(), 1);
    // A reset asks for its code with type 3, where registration sends 1.
    EXPECT_EQ(fieldsOf(requests.first()).value(QStringLiteral("type")), QStringLiteral("3"));
    EXPECT_EQ(fieldsOf(requests.first()).value(QStringLiteral("phone")), unknown);
}

TEST_F(PasswordReset, TheNewPasswordScreenTakesThePhoneTypedBefore)
{
    ZQChangePasswordViewController* screen = openNewPassword();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("重置密码"));
    EXPECT_EQ(screen->phone(), kPhone);
    expectPasswordFields(screen->password(), screen->passwordConfirm());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);
    ASSERT_NE(frontButton(QStringLiteral("提交")), nullptr);
    // The two values differ on purpose. Nothing is submitted here, they only fill the fields for
    // the screenshot.
    typePasswords(kNewPassword, QStringLiteral("New-Pass"));
    ScreenDriver::screenshot(QStringLiteral("shell-password-reset.png"));
}

TEST_F(PasswordReset, ASeventeenthCharacterDisappearsAtOnce)
{
    ZQChangePasswordViewController* screen = openNewPassword();
    ASSERT_NE(screen, nullptr);
    const QString sixteen = QStringLiteral("abcdefghijklmnop");
    // The first text fills a field to exactly 16 characters, so the q is the seventeenth and must
    // leave no trace. Both fields are tried because each has to apply the limit itself.
    for (int tag : {kPasswordTag, kPasswordConfirmTag}) {
        ASSERT_TRUE(driver.type(tag, sixteen));
        ASSERT_TRUE(driver.type(tag, QStringLiteral("q")));
    }
    EXPECT_EQ(screen->password()->text(), sixteen);
    EXPECT_EQ(screen->passwordConfirm()->text(), sixteen);
}

TEST_F(PasswordReset, PairsThatFailAreToldAndNotSent)
{
    ZQChangePasswordViewController* screen = openNewPassword();
    ASSERT_NE(screen, nullptr);
    expectPairsRefused(screen->password(), screen->passwordConfirm(), QStringLiteral("提交"));
    ScreenDriver::pump(20);
    // The pump before this check lets a wrongly sent request reach the back end first.
    EXPECT_TRUE(sent(Model::kForgetPasswordPath).isEmpty());
    EXPECT_EQ(topScreen(), screen);
}

TEST_F(PasswordReset, ASuccessfulResetReturnsToTheEntryWithoutAMessage)
{
    ASSERT_NE(openNewPassword(), nullptr);
    typePasswords(kNewPassword, kNewPassword);
    ASSERT_TRUE(driver.tap(frontButton(QStringLiteral("提交"))));
    ASSERT_TRUE(backAtEntry());
    const auto requests = sent(Model::kForgetPasswordPath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(fieldsOf(requests.first()).value(QStringLiteral("phone")), kPhone);
    EXPECT_EQ(fieldsOf(requests.first()).value(QStringLiteral("password")), kNewPassword);
    // The platform's own record is checked too, since a request with the right fields does not
    // prove that the password changed.
    EXPECT_EQ(platform.user(kPhone).password, kNewPassword);
    EXPECT_TRUE(driver.alertMessage().isEmpty());
    EXPECT_TRUE(driver.toastText().isEmpty());
    // The new password stays off the device; the typed phone is the login's.
    EXPECT_TRUE(manager().userInputPassword().isNull());
    EXPECT_EQ(manager().userInputPhone(), kPhone);
    EXPECT_FALSE(holdsText(userDefaultsFile(), kNewPassword));
    // No login or logout notice is posted: the reset ends at the entry and the user still has to
    // sign in.
    EXPECT_EQ(loginOrLogout.count(), 0);
}

TEST_F(PasswordReset, ARefusedResetKeepsTheScreen)
{
    ZQChangePasswordViewController* screen = openNewPassword();
    ASSERT_NE(screen, nullptr);
    // The failure is set for the reset path before the tap, so the code request made on the way
    // here is not affected by it.
    platform.failNext(QString::fromLatin1(Model::kForgetPasswordPath), Model::ScriptedError,
                      QStringLiteral("重置失败"));
    typePasswords(kNewPassword, kNewPassword);
    ASSERT_TRUE(driver.tap(frontButton(QStringLiteral("提交"))));
    ASSERT_TRUE(ScreenDriver::pumpUntil(
        [this] { return driver.alertMessage() == QStringLiteral("重置失败"); }));
    ASSERT_TRUE(settle());
    // Pumping on after the alert is answered would reveal a delayed return to the entry.
    ScreenDriver::pump(700);
    EXPECT_EQ(topScreen(), screen);
    EXPECT_EQ(platform.user(kPhone).password, kOldPassword);
}

} // namespace
