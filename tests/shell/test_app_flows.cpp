// The whole client as a person uses it: started by its delegate, through the
// screens before the main tab bar, against the account platform of the fake
// back end over real HTTP, ending where the root switch puts the user.
#include "AccountPlatformModel.h"
#include "WholeAppTest.h"
#include "composition/ZQMainViewController.h"
#include "foundation/UserDefaults.h"
#include "im/client/ImHttpClient.h"
#include "im/client/LoginService.h"
#include "im/store/BaseModel.h"
#include "im/store/ProfileModel.h"
#include "records/CRMUser.h"
#include "server/HttpExchange.h"
#include "server/TarnUserManager.h"
#include "shell/LoginFieldCell.h"
#include "shell/ZQJoinCompanyViewController.h"
#include "shell/ZQLoginOrRegisterViewController.h"
#include "shell/ZQLoginViewController.h"
#include "shell/ZQNavigationController.h"
#include "shell/ZQRegisterViewController.h"
#include "shell/ZQSimulatExpeienceViewController.h"
#include "shell/ZQVerifyAndLoginViewController.h"
#include "ui/UIButton.h"
#include "ui/UITextField.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using Model = AccountPlatformModel;

// The one account the tests sign in with. SetUp registers it on the platform without any
// membership, because whether the user belongs to a company is what decides between the main
// screen and the waiting screen, so each test sets that for itself.
const QString kPhone = QStringLiteral("13800000071");
const QString kPassword = QStringLiteral("Flow-Pass-7");
const QString kCompany = QStringLiteral("42");

// Drives the client from outside only. A test first shapes the platform (memberships, device
// check, demo user), then calls start(), signs in through the real screens and waits for a type of
// controller to become the root or the top one. Success shows as a changed root, while the screens
// before sign-in live in a navigation controller that is itself the root.
class AppFlow : public WholeAppTest {
protected:
    void SetUp() override
    {
        WholeAppTest::SetUp();
        // The manager is a shared instance that outlives a single test, so the switch is set again
        // for each one. With it off, a password alone completes a sign-in unless the platform asks
        // for the new-device check.
        TarnUserManager::shareUserManager().clientDevice()->setNeedVerifyCode(false);
        storeSeenBuild();
        platform.addCompany(kCompany, QStringLiteral("星河科技"));
        platform.addUser(kPhone, kPassword, QStringLiteral("张三"));
    }

    // Starts the client (again, for a restart) with what is stored.
    void start()
    {
        // The fake's routes go in before the client runs, since a client that finds a session may
        // send requests at once. Requests already recorded are kept across a second start(), so
        // counts read after a restart include the first run.
        im.installWith(platform, backend);
        restart();
    }
    // Waits until the root is a T and returns it, or null when the time runs out. The root is
    // replaced as a whole at sign-in and logout, so it is read afresh on each poll and once more
    // for the result rather than held in a variable.
    template <typename T>
    T* rootIs(int ms = EventPump::kBoundMs) const
    {
        pumpUntil([this] { return qobject_cast<T*>(root()) != nullptr; }, ms);
        return qobject_cast<T*>(root());
    }
    // Null as long as the root is no navigation controller, as on the main screen, so topIs()
    // keeps polling through a root switch instead of failing on it.
    UIViewController* top() const
    {
        auto* navigation = qobject_cast<UINavigationController*>(root());
        return navigation ? navigation->topViewController() : nullptr;
    }
    template <typename T>
    T* topIs(int ms = EventPump::kBoundMs) const
    {
        pumpUntil([this] { return qobject_cast<T*>(top()) != nullptr; }, ms);
        return qobject_cast<T*>(top());
    }
    // Finds buttons by exact title and returns the last match, or null if there is none. A title
    // need not be unique: the opening screen and the login screen each have a 登录 button, so the
    // first match could belong to the screen underneath.
    UIButton* shownButton(const QString& title) const
    {
        const QList<UIView*> found = driver.findAll([&title](UIView* view) {
            auto* button = qobject_cast<UIButton*>(view);
            return button && ScreenDriver::textOf(button) == title;
        });
        return found.isEmpty() ? nullptr : qobject_cast<UIButton*>(found.last());
    }
    // Goes from the opening screen through the login screen and returns right after the tap,
    // without waiting for an outcome, since that differs by test. A failed ASSERT in a helper ends
    // only the helper, so callers must assert next on the screen or alert they expect.
    void logInWithPassword()
    {
        ASSERT_NE(topIs<ZQLoginOrRegisterViewController>(), nullptr);
        ASSERT_TRUE(driver.tap(QStringLiteral("登录")));
        ASSERT_NE(topIs<ZQLoginViewController>(), nullptr);
        // topIs() is satisfied as soon as the controller is on top; the short pump gives the
        // screen time to lay out the cells whose fields are looked up by tag next.
        pump(50);
        auto* phone = qobject_cast<UITextField*>(driver.findByTag(LoginFieldCell::kUserNameFieldTag));
        auto* password = qobject_cast<UITextField*>(driver.findByTag(LoginFieldCell::kPasswordFieldTag));
        ASSERT_TRUE(phone && password);
        // Emptied first so that the typed number does not depend on what the field already shows.
        phone->setText(QString());
        ASSERT_TRUE(driver.type(phone, kPhone));
        ASSERT_TRUE(driver.type(password, kPassword));
        ASSERT_TRUE(driver.tap(shownButton(QStringLiteral("登录"))));
    }

    // Waits until no request of the client is on its way.
    static bool quiet()
    {
        // The account side and the IM side count their requests separately, and both counts must
        // be zero at the same moment. Returns false on timeout, so callers assert on it before
        // they count requests; otherwise a late request could be missed.
        return pumpUntil([] { return HttpExchange::inFlight() == 0 && ImHttpClient::inFlight() == 0; });
    }
    QList<RecordedRequest> profileRequests() const { return backend.requestsTo(im.path("user/getUserInfoInQZ")); }
    // The muid in the delegate's profile in memory. LoginService::getProfileInfo() reads the
    // stored copy instead, and the tests check the two separately.
    QString heldMuid() const { return BaseModel::textValue(delegate->profileModel()->muid()); }

    AccountPlatformModel platform;
};

TEST_F(AppFlow, APasswordLoginLandsOnTheMainScreenAndARestartKeepsIt)
{
    platform.addMembership(kPhone, kCompany);
    start();
    logInWithPassword();
    ASSERT_NE(rootIs<ZQMainViewController>(), nullptr);
    EXPECT_TRUE(delegate->isRun());
    EXPECT_EQ(TarnUserManager::shareUserManager().loginUserToken(), platform.tokenOf(kPhone));

    // A restart finds the session in the keychain and goes straight in.
    start();
    // No login step comes between start() and this line, so only a kept session can bring up the
    // main screen.
    EXPECT_NE(rootIs<ZQMainViewController>(), nullptr);
    EXPECT_FALSE(UserDefaults::standard().objectForKey("data").toMap().contains("access_token"));
}

TEST_F(AppFlow, APlainSignInLoadsTheOwnProfileOnceAndARestartKeepsIt)
{
    platform.addMembership(kPhone, kCompany);
    const QString muid = platform.user(kPhone).muid;
    ASSERT_FALSE(muid.isEmpty());
    start();
    logInWithPassword();
    ASSERT_NE(rootIs<ZQMainViewController>(), nullptr);
    // The main screen can be up before the profile's answer has arrived, hence the wait. On a
    // timeout the message shows the muid held instead.
    ASSERT_TRUE(pumpUntil([&] { return heldMuid() == muid; })) << qPrintable(heldMuid());
    EXPECT_EQ(BaseModel::textValue(delegate->profileModel()->mobile()), kPhone);
    EXPECT_EQ(BaseModel::textValue(delegate->profileModel()->uname()), QStringLiteral("张三"));
    EXPECT_EQ(LoginService::getProfileInfo().value(QStringLiteral("muid")).toString(), muid);
    ASSERT_TRUE(quiet());
    const QList<RecordedRequest> asked = profileRequests();
    // One request for the whole sign-in: a second place asking for the profile would make it two.
    // The request carries company 42 and id 0, not the user's muid.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().field(QStringLiteral("qz_id")), kCompany);
    EXPECT_EQ(asked.first().field(QStringLiteral("id")), QStringLiteral("0"));
    EXPECT_EQ(asked.first().field(QStringLiteral("idtype")), QStringLiteral("id"));

    // The stored profile serves a restart without asking again.
    start();
    ASSERT_NE(rootIs<ZQMainViewController>(), nullptr);
    // Read without a wait, unlike after the sign-in, because the profile has to come from the
    // store and not from an answer still on its way.
    EXPECT_EQ(heldMuid(), muid);
    ASSERT_TRUE(quiet());
    // The count covers both runs, so it stays 1 only if the restart asked for nothing.
    EXPECT_EQ(profileRequests().size(), 1);
}

TEST_F(AppFlow, ARestartWithoutAStoredProfileAsksForIt)
{
    platform.addMembership(kPhone, kCompany);
    start();
    logInWithPassword();
    ASSERT_NE(rootIs<ZQMainViewController>(), nullptr);
    ASSERT_TRUE(quiet());
    ASSERT_EQ(profileRequests().size(), 1);

    // A profile that was never stored (its answer lost, say) is asked for
    // at the next start.
    UserDefaults::standard().removeObjectForKey(QString::fromLatin1(LoginService::kProfileSaveKey));
    start();
    ASSERT_NE(rootIs<ZQMainViewController>(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return heldMuid() == platform.user(kPhone).muid; }));
    ASSERT_TRUE(quiet());
    // One request from the sign-in plus one from the restart. The previous test ends at 1 because
    // there the stored profile was left in place.
    EXPECT_EQ(profileRequests().size(), 2);
}

TEST_F(AppFlow, ASignInThatSwitchesTheCompanyAsksForTheOwnProfileOnce)
{
    // The first company has no CRM for the user, so the sign-in switches
    // into the second, whose switch asks for the profile itself.
    const QString first = QStringLiteral("41");
    // addCompany() returns the platform's own record, so clearing the flag here changes what the
    // platform answers. Company 41 is joined before 42, which makes it the first one the sign-in
    // meets.
    platform.addCompany(first, QStringLiteral("星河物流")).crmOpened = false;
    platform.addMembership(kPhone, first);
    platform.addMembership(kPhone, kCompany);
    start();
    logInWithPassword();
    ASSERT_NE(rootIs<ZQMainViewController>(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return heldMuid() == platform.user(kPhone).muid; }));
    ASSERT_TRUE(quiet());
    const QList<RecordedRequest> asked = profileRequests();
    ASSERT_EQ(asked.size(), 1);
    // Company 42, not 41, shows that the single request was made for the company switched into. A
    // request sent before the switch as well would have raised the count above to 2.
    EXPECT_EQ(asked.first().field(QStringLiteral("qz_id")), kCompany);
}

TEST_F(AppFlow, ALogoutBeforeTheOwnProfileArrivesKeepsNoOnesProfile)
{
    platform.addMembership(kPhone, kCompany);
    start();
    // The user logs out while the fake still holds the profile's answer.
    bool loggedOut = false;
    QObject context;
    // Logs out from inside the fake's signal, at the moment the profile request comes in. The flag
    // limits this to the first such request. The context object is declared after the flag and so
    // destroyed before it, which cuts the connection while the captured locals still exist.
    QObject::connect(&backend, &FakeBackend::requestReceived, &context, [&](const RecordedRequest& request) {
        if (request.path == im.path("user/getUserInfoInQZ") && !loggedOut) {
            loggedOut = true;
            TarnUserManager::shareUserManager().logoutAccount();
        }
    });
    logInWithPassword();
    ASSERT_TRUE(pumpUntil([&] { return loggedOut; }));
    ASSERT_TRUE(quiet());
    ASSERT_NE(topIs<ZQLoginOrRegisterViewController>(), nullptr);
    ASSERT_EQ(profileRequests().size(), 1);
    // The late answer must fill neither the profile in memory nor the stored one. quiet() above
    // makes sure that the answer has been dealt with before either is read.
    EXPECT_EQ(heldMuid(), QString());
    EXPECT_TRUE(LoginService::getProfileInfo().isEmpty());

    // A restart finds the client signed out, holding no one's profile.
    start();
    ASSERT_NE(topIs<ZQLoginOrRegisterViewController>(), nullptr);
    EXPECT_EQ(heldMuid(), QString());
    EXPECT_TRUE(LoginService::getProfileInfo().isEmpty());
}

TEST_F(AppFlow, ANewDeviceLoginLandsOnTheMainScreenOnlyAfterTheCode)
{
    platform.addMembership(kPhone, kCompany);
    platform.setNewDeviceCheck(kPhone, true);
    start();
    logInWithPassword();
    ASSERT_TRUE(pumpUntil([this] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("您在新的设备登录，为了保障您的账号安全，需要使用短信验证码确认"));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确认")));
    auto* verify = topIs<ZQVerifyAndLoginViewController>();
    ASSERT_NE(verify, nullptr);
    // The verify screen can be on top before the platform has issued its code, and the code is
    // read from the platform below, so the test waits for it.
    ASSERT_TRUE(pumpUntil([this] { return !platform.lastSmsCode(kPhone, Model::NewDevice).isEmpty(); }));
    // The password was accepted, yet the user does not count as signed in and the root is still
    // the navigation controller. Both change only after the code has been sent.
    EXPECT_FALSE(TarnUserManager::shareUserManager().isLogin());
    EXPECT_EQ(qobject_cast<ZQNavigationController*>(root()) != nullptr, true);

    ASSERT_TRUE(driver.type(verify->textField(), platform.lastSmsCode(kPhone, Model::NewDevice)));
    ASSERT_TRUE(driver.tap(QStringLiteral("验证并登录")));
    ASSERT_NE(rootIs<ZQMainViewController>(), nullptr);
    EXPECT_TRUE(TarnUserManager::shareUserManager().isLogin());
}

TEST_F(AppFlow, AMemberWithoutCrmAccessAndAPendingApplicantSeeTheWaitingScreen)
{
    struct Row {
        const char* name;
        bool member;
        quint64 joinStatu;
    };
    // The rows run in this order on one platform: the second takes away the membership that the
    // first added and puts an application in its place. The logout at the top drops the session of
    // the row before, so that start() leads to the opening screen again.
    for (const Row& row : {Row{"member without access", true, 2}, Row{"applicant", false, 0}}) {
        SCOPED_TRACE(row.name);
        TarnUserManager::shareUserManager().logoutAccount();
        if (row.member) {
            platform.addMembership(kPhone, kCompany);
            // The user stays a member but has no access within the company, which the waiting
            // screen reports as state 2. An applicant gets state 0.
            platform.setInTarn(kPhone, kCompany, QStringLiteral("0"));
        } else {
            platform.removeMembership(kPhone, kCompany);
            platform.addApplication(kPhone, kCompany);
        }
        start();
        logInWithPassword();
        ASSERT_TRUE(pumpUntil([this] { return qobject_cast<ZQJoinCompanyViewController*>(top()) != nullptr; }));
        EXPECT_EQ(qobject_cast<ZQJoinCompanyViewController*>(top())->joinStatu(), row.joinStatu);
    }
}

TEST_F(AppFlow, TheDemoLandsOnTheMainScreenAndItsRegisterButtonLeadsToRegistration)
{
    const QString demoPhone = QStringLiteral("13500000001");
    const QString visitor = QStringLiteral("13600000031");
    // The demo runs on an account of its own that belongs to the company. The visitor's number is
    // never registered; it only receives the code.
    platform.addUser(demoPhone, QStringLiteral("demo-pass"), QStringLiteral("体验用户"));
    platform.addMembership(demoPhone, kCompany);
    platform.setDemoUser(QStringLiteral("1"), demoPhone);
    start();
    ASSERT_NE(topIs<ZQLoginOrRegisterViewController>(), nullptr);
    ASSERT_TRUE(driver.tap(QStringLiteral("体验")));
    ASSERT_NE(topIs<ZQSimulatExpeienceViewController>(), nullptr);
    ASSERT_TRUE(driver.type(ZQSimulatExpeienceViewController::kMobileFieldTag, visitor));
    ASSERT_TRUE(driver.tapTag(ZQSimulatExpeienceViewController::kSendCodeButtonTag));
    ASSERT_TRUE(pumpUntil([&] { return !platform.lastSmsCode(visitor, Model::Demo).isEmpty(); }));
    ASSERT_TRUE(driver.type(ZQSimulatExpeienceViewController::kCodeFieldTag, platform.lastSmsCode(visitor, Model::Demo)));
    ASSERT_TRUE(driver.tap(QStringLiteral("销售经理体验")));

    ASSERT_NE(rootIs<ZQMainViewController>(), nullptr);
    // The main screen becomes the root before its demo buttons are sure to be there, so the first
    // button is waited for and the second is then checked at once.
    ASSERT_TRUE(pumpUntil([this] { return shownButton(QStringLiteral("注册")) != nullptr; }));
    EXPECT_NE(shownButton(QStringLiteral("退出")), nullptr);
    ScreenDriver::screenshot(QStringLiteral("shell-demo-main-screen.png"));

    ASSERT_TRUE(driver.tap(shownButton(QStringLiteral("注册"))));
    ASSERT_NE(topIs<ZQRegisterViewController>(), nullptr);
    // Leaving for registration must end the demo session and remove both stored flags; isValid()
    // is false only when the key holds nothing.
    EXPECT_FALSE(TarnUserManager::shareUserManager().isLogin());
    EXPECT_FALSE(UserDefaults::standard().objectForKey("changRegisterVC").isValid());
    EXPECT_FALSE(UserDefaults::standard().objectForKey("simulateExpeience").isValid());
}

} // namespace
