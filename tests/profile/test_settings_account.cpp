// The account overview and the protection switch: what they show before and
// after the reply, and every way switching protection on or off can end.
#include "SettingsAppTest.h"

#include "device/Reachability.h"
#include "foundation/UserDefaults.h"
#include "profile/ZQAccountInfoViewController.h"
#include "profile/ZQAccountSaveViewController.h"
#include "profile/ZQBandingPhoneViewController.h"
#include "records/AccountInfoModel.h"
#include "records/CRMUser.h"
#include "server/TarnUserManager.h"
#include "ui/UISwitch.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

#include <gtest/gtest.h>

namespace {

// Switching on and off both go to this path and differ only in the "type" field, "1" for on and
// "0" for off.
const QString kProtectionPath = QString::fromLatin1(AccountPlatformModel::kProtectionPath);
const QString kInfoPath = QString::fromLatin1(AccountPlatformModel::kAccountInfoPath);
// The question the protection screen asks after a refusal. Tests also check that it stays away
// when the switch failed for another reason.
const QString kNotBound = QStringLiteral("您尚未绑定手机号，无法开启账号保护功能");

// The tests walk the real way in: settings, then the overview, then the protection screen. Each
// opener returns null when a step fails, so callers assert on the result first. Anything that
// shapes the first record, such as a missing number or protection already on, has to be set on the
// platform before opening, while failNext() for the switch is armed after it.
class SettingsAccount : public SettingsAppTest {
protected:
    void SetUp() override
    {
        SettingsAppTest::SetUp();
        // Email and number are filled in so that the overview has something to show and protection
        // can be opened. Tests of an unbound user clear the number again before opening.
        platform.user(kSalesperson).email = QStringLiteral("zhao@qinghe.example");
        platform.user(kSalesperson).mobile = QStringLiteral("13800000082");
    }
    // The overview from the settings' "账户保护", its record loaded.
    ZQAccountInfoViewController* openAccount()
    {
        if (!openSettings() || !tapRow(QStringLiteral("账户保护")))
            return nullptr;
        auto* account = meTopIs<ZQAccountInfoViewController>();
        // This only tells that the request has arrived at the backend. The wait for nothing in
        // flight that follows is what lets the reply reach the rows.
        if (!account || !backend.waitForRequest(kInfoPath))
            return nullptr;
        pumpUntil([] { return HttpExchange::inFlight() == 0; });
        pump(300);
        return account;
    }
    ZQAccountSaveViewController* openProtection()
    {
        // The settings row tapped in openAccount() reads "账户保护" and this one on the overview
        // "账号保护". They differ in one character and are not interchangeable.
        if (!openAccount() || !tapRow(QStringLiteral("账号保护")))
            return nullptr;
        auto* protection = meTopIs<ZQAccountSaveViewController>();
        pump(400);
        return protection;
    }
    // Flattens the three sections into one list, in the order protection state, email, phone
    // number, password. Tests rely on these positions: first() is the state and value(2) the
    // number.
    QStringList details(ZQAccountInfoViewController* account)
    {
        QStringList shown;
        for (int section = 0; section < 3; ++section) {
            for (int row = 0; row < account->accountTable()->numberOfRowsInSection(section); ++row) {
                UITableViewCell* c = cell(account->accountTable(), row, section);
                // A row without a cell gives "?", so it cannot pass for a row whose detail text is
                // empty.
                shown.append(c ? c->detailTextLabel()->text() : QStringLiteral("?"));
            }
        }
        return shown;
    }
    int protectionRequests() const { return static_cast<int>(backend.requestsTo(kProtectionPath).size()); }
    // Flips the switch as a finger does and waits for the requests to end.
    void flip(ZQAccountSaveViewController* protection)
    {
        // The first pump gives the tap time to start its request; without it the wait could see
        // nothing in flight and return too early. When protection is being switched off, flip()
        // returns with the question still open and nothing sent, and the caller has to answer it.
        driver.tap(protection->protectionSwitch());
        pump(100);
        pumpUntil([] { return HttpExchange::inFlight() == 0; });
        pump(100);
    }
    bool switchOn(ZQAccountSaveViewController* protection) const { return protection->protectionSwitch()->isOn(); }
};

TEST_F(SettingsAccount, BeforeTheReplyUnprotectedAndEmpty)
{
    ASSERT_NE(openSettings(), nullptr);
    // This fixed reply takes the place of the platform's own. It carries an email and a protection
    // state but no number, so the number's row has to stay empty after loading.
    backend.onPost(kInfoPath, FakeBackend::accountReply(0, "", {{"data", QJsonObject{{"email", "a@b.example"},
                                                                                     {"protection_state", 1}}}}));
    // Held until the rows before the answer have been seen.
    FakeHold* info = backend.hold(kInfoPath);
    ASSERT_TRUE(tapRow(QStringLiteral("账户保护")));
    auto* account = meTopIs<ZQAccountInfoViewController>();
    ASSERT_NE(account, nullptr);
    // The request is out but unanswered from here to release(), so the rows checked in between are
    // the ones shown before any record.
    ASSERT_TRUE(info->waitHeld());
    EXPECT_EQ(account->navigationItem()->title(), QStringLiteral("账号与安全"));
    EXPECT_EQ(rowTexts(account->accountTable(), 0), QStringList{"账号保护"});
    EXPECT_EQ(rowTexts(account->accountTable(), 1), (QStringList{"邮箱", "手机号"}));
    EXPECT_EQ(rowTexts(account->accountTable(), 2), QStringList{"登录密码"});
    EXPECT_EQ(details(account), (QStringList{"未保护", "", "", ""}));
    info->release();
    // Polls the first row, since the reply has to travel back and the table be refreshed after the
    // release.
    ASSERT_TRUE(pumpUntil([&] { return details(account).first() == QStringLiteral("保护中"); }));
    EXPECT_EQ(details(account), (QStringList{"保护中", "a@b.example", "", ""}));
}

TEST_F(SettingsAccount, TheLoadedRecordIsTheSessionManagersAndTheOtherRowsCannotChange)
{
    ZQAccountInfoViewController* account = openAccount();
    ASSERT_NE(account, nullptr);
    const auto sent = backend.requestsTo(kInfoPath);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().field("from_type").value_or(QString()), QStringLiteral("3"));
    // An absent field reads as an empty string here, so the check fails if the token is left out
    // of the request.
    EXPECT_EQ(sent.first().field("access_token").value_or(QString()), TarnUserManager::shareUserManager().loginUserToken());
    EXPECT_EQ(details(account), (QStringList{"未保护", "zhao@qinghe.example", "13800000082", ""}));
    // The record itself is compared, not its values: the overview and the session manager must
    // hold the same one, so that a change made through either is seen by both.
    EXPECT_EQ(TarnUserManager::shareUserManager().accountInfo(), account->accountInfo());
    EXPECT_EQ(account->accountInfo()->mid(), platform.user(kSalesperson).muid);
    ScreenDriver::screenshot(QStringLiteral("settings-account.png"));
    // Counts requests on all paths, so the check after the loop shows that none of the three rows
    // asks the server anything.
    const int requests = static_cast<int>(backend.requests().size());
    for (const QString& row : {QStringLiteral("邮箱"), QStringLiteral("手机号"), QStringLiteral("登录密码")}) {
        ASSERT_TRUE(tapRow(row)) << qPrintable(row);
        EXPECT_EQ(driver.alertMessage(), QStringLiteral("目前无法更换")) << qPrintable(row);
        EXPECT_EQ(driver.alertButtons(), QStringList{"确定"});
        // The alert has to be closed before the next row is tapped.
        ASSERT_TRUE(driver.answerAlert(0));
        EXPECT_EQ(meTop(), account);
    }
    EXPECT_EQ(static_cast<int>(backend.requests().size()), requests);
}

TEST_F(SettingsAccount, SwitchingOnIsSentWithTheDeviceAndReadsProtectedOnReturn)
{
    ZQAccountSaveViewController* protection = openProtection();
    ASSERT_NE(protection, nullptr);
    EXPECT_EQ(protection->navigationItem()->title(), QStringLiteral("账号与安全"));
    EXPECT_FALSE(switchOn(protection));
    EXPECT_EQ(protection->protectionTable()->rectForRowAtIndexPath(IndexPath(0, 0)).height(), 66);
    EXPECT_NE(driver.findByText(QStringLiteral("开启账号保护后，在不常用的手机上登录Corvane营销，需要通过短信验证您的手机号码")),
              nullptr);
    flip(protection);
    ASSERT_EQ(protectionRequests(), 1);
    const RecordedRequest open = backend.requestsTo(kProtectionPath).first();
    // The expected device values come from the session manager, so the test holds on whatever
    // machine it runs.
    const auto device = TarnUserManager::shareUserManager().clientDevice();
    EXPECT_EQ(open.field("type").value_or(QString()), QStringLiteral("1"));
    EXPECT_EQ(open.field("from_type").value_or(QString()), QStringLiteral("3"));
    EXPECT_EQ(open.field("device_id").value_or(QString()), device->device_id());
    EXPECT_EQ(open.field("device_name").value_or(QString()), device->device_name());
    EXPECT_EQ(open.field("device_model").value_or(QString()), device->device_model());
    EXPECT_EQ(driver.toastText(), QStringLiteral("账号保护已开启"));
    EXPECT_TRUE(switchOn(protection));
    // The platform's own state is checked besides the switch, which could be on without the server
    // having accepted it.
    EXPECT_TRUE(platform.user(kSalesperson).protection);
    ScreenDriver::screenshot(QStringLiteral("settings-protection-on.png"));
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }, 8000));
    ASSERT_TRUE(driver.back());
    auto* account = meTopIs<ZQAccountInfoViewController>();
    // On failure the class name of the screen that is on top is printed.
    ASSERT_NE(account, nullptr) << (meTop() ? meTop()->metaObject()->className() : "none");
    pump(400);
    // The row read "未保护" when the overview was opened; it has to follow the change once the screen
    // shows again.
    EXPECT_EQ(details(account).first(), QStringLiteral("保护中"));
}

TEST_F(SettingsAccount, ARefusedOpenOffersTheBindingAfterThePlatformsText)
{
    // Cleared before the screen opens: the platform refuses to open protection for a user without
    // a number.
    platform.user(kSalesperson).mobile = QString();
    ZQAccountSaveViewController* protection = openProtection();
    ASSERT_NE(protection, nullptr);
    flip(protection);
    EXPECT_EQ(driver.alertMessage(), kNotBound);
    EXPECT_EQ(driver.alertButtons(), (QStringList{"取消", "去绑定"}));
    // The switch is already back to off while the question is still waiting for its answer.
    EXPECT_FALSE(switchOn(protection));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("去绑定")));
    // The request path's own notice, which the question says in full, does not come
    // back over the binding screen.
    auto* binding = meTopIs<ZQBandingPhoneViewController>();
    ASSERT_NE(binding, nullptr);
    // The message prints the title and text of an alert that should not be there, to tell which
    // notice came back.
    EXPECT_EQ(driver.topAlert(), nullptr) << driver.alertTitle().toStdString() << " "
                                          << driver.alertMessage().toStdString();
    EXPECT_EQ(driver.findByText(QStringLiteral("您尚未绑定手机号")), nullptr);
    EXPECT_FALSE(switchOn(protection));
    ScreenDriver::screenshot(QStringLiteral("settings-binding-after-refusal.png"));
}

// The binding keeps nothing on the client: when the overview shows again
// after it, it asks for its record again and shows the number just bound.
TEST_F(SettingsAccount, AfterABindingTheOverviewShowsTheNumberJustBound)
{
    const QString number = QStringLiteral("13912345678");
    platform.user(kSalesperson).mobile = QString();
    platform.setFixedSmsCode(QStringLiteral("2468"));
    ZQAccountSaveViewController* protection = openProtection();
    ASSERT_NE(protection, nullptr);
    const QList<UIViewController*> stack = meNavigation()->viewControllers();
    // The overview lies directly under the protection screen. value() gives null for an index out
    // of range and the cast passes null on, so a short stack ends at the assertion below.
    auto* account = qobject_cast<ZQAccountInfoViewController*>(stack.value(stack.size() - 2));
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(details(account).value(2), QString());
    // The base for the counts that follow: one request from the first showing, a second only after
    // the binding.
    ASSERT_EQ(backend.requestsTo(kInfoPath).size(), 1);

    flip(protection);
    ASSERT_EQ(driver.alertMessage(), kNotBound);
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("去绑定")));
    auto* binding = meTopIs<ZQBandingPhoneViewController>();
    ASSERT_NE(binding, nullptr);
    pump(300);
    ASSERT_TRUE(driver.type(binding->cellPhone()->phoneText(), number));
    ASSERT_TRUE(driver.tap(QStringLiteral("获取验证码")));
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("验证码已发送，注意查收！"); }));
    ASSERT_TRUE(driver.answerAlert(0));
    // The code matches the one fixed on the platform above, so the test need not read the message
    // that was sent.
    ASSERT_TRUE(driver.type(binding->cellCode()->verifyCodeText(), QStringLiteral("2468")));
    ASSERT_TRUE(driver.tap(QStringLiteral("绑定")));
    // Only the start of the text is compared; the binding tests check it in full.
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage().startsWith(QStringLiteral("绑定成功")); }));
    ASSERT_TRUE(driver.answerAlert(0));
    // The binding screen closes by itself after success, and the protection screen is on top
    // again.
    ASSERT_TRUE(pumpUntil([&] { return meTop() == protection; }));
    EXPECT_EQ(platform.user(kSalesperson).mobile, number);
    // Nothing is asked until the overview shows.
    EXPECT_EQ(backend.requestsTo(kInfoPath).size(), 1);

    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([&] { return meTop() == account; }));
    // The number comes with the second reply, so it is waited for and not read at once.
    ASSERT_TRUE(pumpUntil([&] { return details(account).value(2) == number; }));
    EXPECT_EQ(backend.requestsTo(kInfoPath).size(), 2);
    EXPECT_EQ(details(account), (QStringList{"未保护", "zhao@qinghe.example", number, ""}));
    pump(400);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("settings-account-after-binding.png")).isEmpty());

    // Shown again without a binding: the record is not asked for again.
    ASSERT_TRUE(tapRow(QStringLiteral("账号保护")));
    ASSERT_NE(meTopIs<ZQAccountSaveViewController>(), nullptr);
    pump(400);
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([&] { return meTop() == account; }));
    // Gives a wrongly sent request time to be recorded before the count is compared.
    pump(200);
    EXPECT_EQ(backend.requestsTo(kInfoPath).size(), 2);
}

TEST_F(SettingsAccount, TheSilentRefusalAlsoOffersTheBindingAndCancelLeavesItOff)
{
    ZQAccountSaveViewController* protection = openProtection();
    ASSERT_NE(protection, nullptr);
    // This user has a number, so the refusal comes from the armed code 8032 alone. The platform's
    // text "静默" must not be what the alert shows; the question about binding takes its place.
    platform.failNext(kProtectionPath, 8032, QStringLiteral("静默"));
    flip(protection);
    EXPECT_EQ(driver.alertMessage(), kNotBound);
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    EXPECT_FALSE(switchOn(protection));
    EXPECT_EQ(meTop(), protection);
}

TEST_F(SettingsAccount, NoNetworkOrATransportFailureShowsOnlyTheRoadsAlert)
{
    ZQAccountSaveViewController* protection = openProtection();
    ASSERT_NE(protection, nullptr);
    // The forced state is shared by the whole process. The checks before it is lifted are EXPECTs,
    // so a failing one does not skip the line that restores it.
    Reachability::setForcedReachable(false);
    flip(protection);
    // Offline, the attempt ends before anything is sent. That is why the count is 1, not 2, after
    // the next try.
    EXPECT_EQ(protectionRequests(), 0);
    EXPECT_FALSE(switchOn(protection));
    EXPECT_NE(driver.alertMessage(), kNotBound);
    EXPECT_FALSE(driver.findByText(kNotBound));
    Reachability::setForcedReachable(true);
    // The offline notice closes by itself before the next try.
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr; }, 8000));
    // Now the request does go out and fails with a bare status 500, which carries no refusal from
    // the platform and so must not lead to the binding question.
    backend.onPost(kProtectionPath, FakeReply{}.withStatus(500));
    flip(protection);
    EXPECT_EQ(protectionRequests(), 1);
    EXPECT_FALSE(switchOn(protection));
    EXPECT_TRUE(driver.findByText(kNotBound) == nullptr);
    EXPECT_NE(driver.alertMessage(), kNotBound);
}

TEST_F(SettingsAccount, AnAcceptedOpenWhoseCompanyChoiceFailsKeepsTheSwitchOn)
{
    ZQAccountSaveViewController* protection = openProtection();
    ASSERT_NE(protection, nullptr);
    // The company choice after the switch goes back to the last company, and fails.
    UserDefaults::standard().setObject(kSalesperson, kCompany);
    // The failure is set on the company switch, not on the protection path: the open itself is
    // accepted and only the step after it goes wrong.
    platform.failNext(QString::fromLatin1(AccountPlatformModel::kSwitchSpacePath), 50000, QStringLiteral("切换失败"));
    flip(protection);
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("切换失败"));
    EXPECT_TRUE(driver.findByText(kNotBound) == nullptr);
    // The server has protection on by now, so the switch and the record must both say so although
    // an error is showing.
    EXPECT_TRUE(switchOn(protection));
    EXPECT_TRUE(TarnUserManager::shareUserManager().accountInfo()->protectionState());
}

TEST_F(SettingsAccount, SwitchingOffAsksFirst)
{
    // Set before the login, so the loaded record has protection on and the switch starts there.
    platform.user(kSalesperson).protection = true;
    // This device is known, so the login needs no SMS confirmation.
    platform.addKnownDevice(kSalesperson, TarnUserManager::shareUserManager().clientDevice()->device_id());
    ZQAccountSaveViewController* protection = openProtection();
    ASSERT_NE(protection, nullptr);
    ASSERT_TRUE(switchOn(protection));
    // Cancelled: back on, nothing sent.
    flip(protection);
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("确定关闭账号保护吗？"));
    EXPECT_EQ(driver.alertButtons(), (QStringList{"取消", "确定"}));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    EXPECT_TRUE(switchOn(protection));
    // The question comes before the request, so a cancelled close leaves no trace at the server.
    EXPECT_EQ(protectionRequests(), 0);
    // A refused close: the switch shows protection still on.
    platform.failNext(kProtectionPath, 50000, QStringLiteral("关闭失败"));
    flip(protection);
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    // flip() stopped waiting when the question appeared. The request starts with the answer, so
    // its end needs a wait of its own.
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("关闭失败"); }));
    EXPECT_TRUE(switchOn(protection));
    // The refusal's alert has to be gone before the switch is tapped again.
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr; }, 8000));
    EXPECT_TRUE(platform.user(kSalesperson).protection);
    // Confirmed: type 0, then the toast.
    flip(protection);
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("账号保护已关闭"); }));
    // Three attempts make two requests: the cancelled one sent nothing, the refused and the
    // accepted one were sent.
    ASSERT_EQ(protectionRequests(), 2);
    EXPECT_EQ(backend.requestsTo(kProtectionPath).last().field("type").value_or(QString()), QStringLiteral("0"));
    EXPECT_FALSE(switchOn(protection));
    EXPECT_FALSE(platform.user(kSalesperson).protection);
    // The session's record has to change as well, not just the switch and the platform.
    EXPECT_FALSE(TarnUserManager::shareUserManager().accountInfo()->protectionState());
}

} // namespace
