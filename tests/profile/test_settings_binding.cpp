// The phone binding: the code request and its countdown on a hand-moved
// clock, the binding, and what a closed screen leaves running.
#include "SettingsAppTest.h"

#include "ManualTimerClock.h"
#include "foundation/UserDefaults.h"
#include "profile/ZQAccountSaveViewController.h"
#include "profile/ZQBandingPhoneViewController.h"
#include "records/AccountInfoModel.h"
#include "server/TarnUserManager.h"
#include "ui/UIButton.h"
#include "ui/UISwitch.h"
#include "ui/UITableView.h"
#include "ui/UITextField.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

const QString kCodePath = QString::fromLatin1(AccountPlatformModel::kBindCodePath);
const QString kVerifyPath = QString::fromLatin1(AccountPlatformModel::kBindVerifyPath);
const QString kNumber = QStringLiteral("13912345678");

// openBinding() puts a protection screen and the binding screen on the Me tab's stack without
// going through the settings. Tests of the countdown then set up a ManualTimerClock before asking
// for a code, so that seconds pass only through advance(), while settle() waits for the network.
class SettingsBinding : public SettingsAppTest {
protected:
    void SetUp() override
    {
        SettingsAppTest::SetUp();
        // With a fixed code the tests can type "2468" without looking up what was sent.
        platform.setFixedSmsCode(QStringLiteral("2468"));
    }
    // The binding screen over the protection screen, as "去绑定" leaves it.
    ZQBandingPhoneViewController* openBinding()
    {
        signInProfile();
        if (!openMeTab() || !waitForSummaries(2))
            return nullptr;
        protection = new ZQAccountSaveViewController;
        // An empty record is given to the screen before it is pushed, so its switch starts off
        // with no overview having loaded anything.
        protection->accountInfo = std::make_shared<AccountInfoModel>();
        meNavigation()->pushViewController(protection, false);
        pump(50);
        auto* binding = new ZQBandingPhoneViewController;
        meNavigation()->pushViewController(binding, false);
        pump(300);
        return binding;
    }
    int codeRequests() const { return static_cast<int>(backend.requestsTo(kCodePath).size()); }
    // The first pump lets a request start, the wait sees it finish, and the last pump lets the
    // screen react to the answer.
    void settle()
    {
        pump(50);
        pumpUntil([] { return HttpExchange::inFlight() == 0; });
        pump(50);
    }
    static UIButton* sendButton(ZQBandingPhoneViewController* binding)
    {
        return binding->cellCode()->sendVerifyCodeButton();
    }

    // The stack may delete the screen, in which case this turns null and does not dangle. It is
    // null until openBinding() has run.
    QPointer<ZQAccountSaveViewController> protection;
};

TEST_F(SettingsBinding, TheFormHasTwoRowsAndTwoBarButtons)
{
    ZQBandingPhoneViewController* binding = openBinding();
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->navigationItem()->title(), QStringLiteral("绑定手机号"));
    EXPECT_NE(driver.findControlByText(QStringLiteral("取消")), nullptr);
    EXPECT_NE(driver.findControlByText(QStringLiteral("绑定")), nullptr);
    UITableView* table = binding->bandingTable();
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath(0, 0)).height(), 44);
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath(0, 1)).height(), 44);
    ASSERT_NE(binding->cellPhone(), nullptr);
    ASSERT_NE(binding->cellCode(), nullptr);
}

TEST_F(SettingsBinding, AnAcceptedCodeRequestCountsDownSixtySeconds)
{
    ZQBandingPhoneViewController* binding = openBinding();
    ASSERT_NE(binding, nullptr);
    // Has to exist before the code request is accepted, because that is what starts the countdown.
    ManualTimerClock clock;
    ASSERT_TRUE(driver.type(binding->cellPhone()->phoneText(), kNumber));
    ASSERT_TRUE(driver.tap(sendButton(binding)));
    settle();
    ASSERT_EQ(codeRequests(), 1);
    const RecordedRequest sent = backend.requestsTo(kCodePath).first();
    for (const auto& [name, value] : QList<QPair<QString, QString>>{
             {"phone", kNumber}, {"type", "2"}, {"fromType", "3"}, {"codeNum", "4"},
             {"access_token", TarnUserManager::shareUserManager().loginUserToken()}})
        EXPECT_EQ(sent.field(name).value_or(QStringLiteral("<none>")), value) << qPrintable(name);
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("验证码已发送，注意查收！"));
    EXPECT_EQ(driver.alertButtons(), QStringList{"确定"});
    ASSERT_TRUE(driver.answerAlert(0));
    EXPECT_EQ(platform.lastSmsCode(kNumber, AccountPlatformModel::BindPhone), QStringLiteral("2468"));
    // The count runs from 60: 1 second gives 59, 58 more give 1, and the 60th ends it, with the
    // title changed and the button usable again.
    clock.advance(1.0);
    EXPECT_EQ(sendButton(binding)->currentTitle(), QStringLiteral("59秒"));
    EXPECT_FALSE(sendButton(binding)->isUserInteractionEnabled());
    pump(100);
    ScreenDriver::screenshot(QStringLiteral("settings-binding-counting.png"));
    clock.advance(58.0);
    EXPECT_EQ(sendButton(binding)->currentTitle(), QStringLiteral("1秒"));
    clock.advance(1.0);
    EXPECT_EQ(sendButton(binding)->currentTitle(), QStringLiteral("重新发送"));
    EXPECT_TRUE(sendButton(binding)->isUserInteractionEnabled());
    EXPECT_FALSE(binding->isCountingDown());
    // No timer may be left behind once the count has ended.
    EXPECT_EQ(clock.pendingCount(), 0);
    // Usable again.
    ASSERT_TRUE(driver.tap(sendButton(binding)));
    settle();
    EXPECT_EQ(codeRequests(), 2);
}

TEST_F(SettingsBinding, TwoQuickTapsSendOneRequestAndTickOnceASecond)
{
    ZQBandingPhoneViewController* binding = openBinding();
    ASSERT_NE(binding, nullptr);
    ManualTimerClock clock;
    driver.type(binding->cellPhone()->phoneText(), kNumber);
    // The method is called directly, not through the button, so the second call tests its own
    // guard and not a disabled button.
    binding->sendVerifyCode();
    binding->sendVerifyCode();
    settle();
    EXPECT_EQ(codeRequests(), 1);
    driver.answerAlert(0);
    // A tap while counting changes nothing either.
    binding->sendVerifyCode();
    // One timer only. With two running, a single second would take the title from 60 to 58.
    EXPECT_EQ(clock.pendingCount(), 1);
    clock.advance(1.0);
    EXPECT_EQ(sendButton(binding)->currentTitle(), QStringLiteral("59秒"));
    clock.advance(1.0);
    EXPECT_EQ(sendButton(binding)->currentTitle(), QStringLiteral("58秒"));
    // The ticks counted so far, one for each second advanced.
    EXPECT_EQ(binding->runLoopTimes(), 2);
    settle();
    EXPECT_EQ(codeRequests(), 1);
}

TEST_F(SettingsBinding, ARefusedRequestStartsNoCountdownAndFreesTheButton)
{
    ZQBandingPhoneViewController* binding = openBinding();
    ASSERT_NE(binding, nullptr);
    ManualTimerClock clock;
    // The refusal is armed before the tap and used up by this one code request.
    platform.failNext(kCodePath, AccountPlatformModel::PhoneRegistered, QStringLiteral("该手机号已被其他账号绑定"));
    driver.type(binding->cellPhone()->phoneText(), kNumber);
    ASSERT_TRUE(driver.tap(sendButton(binding)));
    settle();
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("提示"));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("该手机号已被其他账号绑定"));
    EXPECT_FALSE(binding->isCountingDown());
    EXPECT_EQ(clock.pendingCount(), 0);
    EXPECT_TRUE(sendButton(binding)->isUserInteractionEnabled());
    // The title is still the first one; "重新发送" appears only after a countdown has run out.
    EXPECT_EQ(sendButton(binding)->currentTitle(), QStringLiteral("获取验证码"));
}

TEST_F(SettingsBinding, BindingSendsWhatWasTypedPopsAndStoresNothing)
{
    ZQBandingPhoneViewController* binding = openBinding();
    ASSERT_NE(binding, nullptr);
    // Empty fields go out empty; the platform answers.
    ASSERT_TRUE(driver.tap(QStringLiteral("绑定")));
    settle();
    ASSERT_EQ(backend.requestsTo(kVerifyPath).size(), 1);
    const RecordedRequest empty = backend.requestsTo(kVerifyPath).first();
    // Compared as an optional: the field must be present and empty, since a missing one would be
    // nullopt and not equal.
    EXPECT_EQ(empty.field("phone"), std::optional<QString>(QString()));
    EXPECT_EQ(empty.field("code"), std::optional<QString>(QString()));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("验证码错误"));
    EXPECT_EQ(meTop(), binding);
    // This alert is left to close by itself, so that it is out of the way of the next taps.
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr; }, 8000));

    driver.type(binding->cellPhone()->phoneText(), kNumber);
    driver.tap(sendButton(binding));
    settle();
    driver.answerAlert(0);
    driver.type(binding->cellCode()->verifyCodeText(), QStringLiteral("2468"));
    // Record and stored data are noted just before the bind, so the comparison afterwards covers
    // what the bind alone does.
    const auto recordBefore = TarnUserManager::shareUserManager().accountInfo();
    const QVariantMap dataBefore = UserDefaults::standard().dictionaryForKey(QStringLiteral("data"));
    // Success closes and deletes the screen, so binding must not be used after this tap; the
    // guarded pointer tells when it is gone.
    QPointer<ZQBandingPhoneViewController> watched(binding);
    ASSERT_TRUE(driver.tap(QStringLiteral("绑定")));
    settle();
    // The second request on this path; the first was the one with empty fields.
    const RecordedRequest bind = backend.requestsTo(kVerifyPath).last();
    for (const auto& [name, value] : QList<QPair<QString, QString>>{
             {"phone", kNumber}, {"code", "2468"}, {"type", "2"}, {"fromType", "3"}})
        EXPECT_EQ(bind.field(name).value_or(QStringLiteral("<none>")), value) << qPrintable(name);
    ASSERT_TRUE(pumpUntil([&] { return watched.isNull(); }));
    EXPECT_EQ(meTop(), protection.data());
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("绑定成功，如需新设备登录需要验证，请打开保护！"));
    EXPECT_EQ(driver.alertButtons(), QStringList{"确定"});
    ASSERT_TRUE(driver.answerAlert(0));
    EXPECT_EQ(platform.user(kSalesperson).mobile, kNumber);
    EXPECT_EQ(TarnUserManager::shareUserManager().accountInfo(), recordBefore);
    EXPECT_EQ(UserDefaults::standard().dictionaryForKey(QStringLiteral("data")), dataBefore);
    // Binding a number does not open protection: the screen beneath still shows it off.
    EXPECT_FALSE(protection->protectionSwitch()->isOn());
}

TEST_F(SettingsBinding, CancelSendsNothingAndAClosedScreensTickerStops)
{
    ZQBandingPhoneViewController* binding = openBinding();
    ASSERT_NE(binding, nullptr);
    // All paths are counted, so leaving through "取消" may not send anything at all.
    const int before = static_cast<int>(backend.requests().size());
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    ASSERT_TRUE(pumpUntil([&] { return meTop() == protection.data(); }));
    EXPECT_EQ(static_cast<int>(backend.requests().size()), before);

    ManualTimerClock clock;
    // A fresh binding screen over the same protection screen, since the first one was closed by
    // the cancel.
    binding = new ZQBandingPhoneViewController;
    meNavigation()->pushViewController(binding, false);
    pump(300);
    driver.type(binding->cellPhone()->phoneText(), kNumber);
    driver.tap(sendButton(binding));
    settle();
    driver.answerAlert(0);
    clock.advance(1.0);
    // Makes sure a countdown really is running when the screen is closed; otherwise the check for
    // pending timers would prove nothing.
    ASSERT_TRUE(binding->isCountingDown());
    QPointer<ZQBandingPhoneViewController> watched(binding);
    meNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return watched.isNull(); }));
    EXPECT_EQ(clock.pendingCount(), 0);
    // Five more seconds would fire any tick still bound to the deleted screen. There is nothing to
    // compare; getting through is the test.
    clock.advance(5.0);
}

} // namespace
