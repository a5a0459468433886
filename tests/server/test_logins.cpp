// The logins, the login switch, the company switch and the new-device login
// against the account platform of the fake back end, over real HTTP.
#include "AccountPlatformModel.h"
#include "ServerTest.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/UserDefaults.h"
#include "im/client/LoginService.h"
#include "records/CRMUser.h"
#include "records/ZQCustomerParamer.h"
#include "server/ZQDBTool.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using Model = AccountPlatformModel;

// The last test of the login group searches the settings file and the log for this number and its
// password, so both are distinctive strings that would not turn up there by accident.
const QString kUserA = QStringLiteral("13800000001");
const QString kPasswordA = QStringLiteral("Pw-Secret-4242");
const QString kUserB = QStringLiteral("13800000002");
const QString kPasswordB = QStringLiteral("Other-Secret-77");

// Each helper starts one request on the shared manager, runs the event loop until a callback has
// ended the Outcome, and returns that Outcome for the test to judge. The manager, the settings and
// the keychain are singletons, so whatever one test leaves in them would reach the next without
// the resets in SetUp.
class Logins : public ServerTest {
protected:
    // Company 42 is joined before company 43, and that order matters: a first login sends no
    // company and lands in the first membership, so the tests expect a stored qz_id of 42 until a
    // switch moves it to 43.
    void SetUp() override
    {
        ServerTest::SetUp();
        // Start logged out, with nothing typed.
        Keychain::shared().reset();
        UserDefaults::standard().reset();
        // A waiting login lives in the manager's memory and not in the stores, so resetting the
        // keychain and the settings does not remove it.
        manager().discardPendingLogin();
        manager().clientDevice()->setNeedVerifyCode(false);

        platform.addCompany(QStringLiteral("42"), QStringLiteral("星河科技"));
        platform.addCompany(QStringLiteral("43"), QStringLiteral("远山贸易"));
        platform.addUser(kUserA, kPasswordA, QStringLiteral("张三"));
        platform.addUser(kUserB, kPasswordB, QStringLiteral("李四"));
        platform.addMembership(kUserA, QStringLiteral("42"));
        platform.addMembership(kUserA, QStringLiteral("43"));
        // Connects the model to the fake back end's paths. Accounts can still be added afterwards,
        // as the demo fixture does, and a test can replace the answer of a single path with
        // onPost.
        platform.install(backend);
    }
    void TearDown() override
    {
        // Drops a login that a test left unconfirmed, since the manager outlives the fixture.
        manager().discardPendingLogin();
        ServerTest::TearDown();
    }

    static TarnUserManager& manager() { return TarnUserManager::shareUserManager(); }
    static UserDefaults& defaults() { return UserDefaults::standard(); }

    // The wait is an EXPECT and not an ASSERT because the helper returns a value. A timeout is
    // therefore recorded as a failure, and the test goes on with an Outcome that has not ended.
    Outcome deviceLogin(const QString& user, const QString& password)
    {
        Outcome outcome;
        manager().loginDeviceIdWithUserName(user, password, successInto(outcome), failureInto(outcome));
        EXPECT_TRUE(pumpUntil([&] { return outcome.ended(); }));
        return outcome;
    }
    Outcome passwordLogin(const QString& user, const QString& password)
    {
        Outcome outcome;
        manager().loginWithUserName(user, password, successInto(outcome), failureInto(outcome));
        EXPECT_TRUE(pumpUntil([&] { return outcome.ended(); }));
        return outcome;
    }
    // Covers the local refusal as well as the server's answer: with a waiting login the failure
    // callback comes without a request having been sent.
    Outcome switchTo(const QString& qzId)
    {
        Outcome outcome;
        manager().switchSpaceWithQzId(qzId, successInto(outcome), failureInto(outcome));
        EXPECT_TRUE(pumpUntil([&] { return outcome.ended(); }));
        return outcome;
    }
    Outcome loginSwitch(const QString& name)
    {
        Outcome outcome;
        manager().loginSwitchWithName(name, successInto(outcome), failureInto(outcome));
        EXPECT_TRUE(pumpUntil([&] { return outcome.ended(); }));
        // Gives work that follows the callback time to finish, so that a count of the sent
        // requests also covers one that goes out late.
        settle();
        return outcome;
    }
    // Gives an empty record when the path was not called. A comparison with an expected value then
    // fails normally, but a check that a field is absent would pass, so the tests make such checks
    // after asserting that the login succeeded.
    RecordedRequest lastRequestTo(const char* path) const
    {
        const QList<RecordedRequest> sent = backend.requestsTo(QString::fromLatin1(path));
        return sent.isEmpty() ? RecordedRequest{} : sent.last();
    }
    // Reads the settings directly instead of asking the manager, so it shows what was stored and
    // not what a waiting login holds in memory.
    QString storedQzId() const { return defaults().dictionaryForKey("data").value("qz_id").toString(); }

    // A new model for each test, because the framework builds a new fixture object each time;
    // tokens, companies and memberships do not carry over.
    Model platform;
};

// --- Device and password logins ---------------------------------------------------------

TEST_F(Logins, DeviceLoginSendsItsFormAndStoresTheSession)
{
    // Puts a progress panel up first, so that its absence at the end shows that the login took it
    // down.
    showProgress();
    const Outcome outcome = deviceLogin(kUserA, kPasswordA);
    ASSERT_EQ(outcome.successes, 1);

    const RecordedRequest sent = lastRequestTo(Model::kLoginWithDevicePath);
    const auto device = manager().clientDevice();
    const QList<QPair<const char*, QString>> expected{
        {"username", kUserA},
        {"password", kPasswordA},
        {"client_id", AppConfig::shared().clientId()},
        {"client_secret", AppConfig::shared().clientSecret()},
        {"from_type", QStringLiteral("3")},
        {"device_id", device->device_id()},
        {"device_name", device->device_name()},
        {"device_model", device->device_model()}};
    // Each field is compared as an optional, which tells a field that was not sent from one sent
    // with an empty value.
    for (const auto& [name, value] : expected)
        EXPECT_EQ(sent.field(name), std::optional<QString>(value)) << name;
    EXPECT_FALSE(sent.field("qz_id")) << "a first login names no company";
    // This spelling belongs to the password login; the device login sends the same value as
    // from_type. The server paths differ in this, so the two forms must not be merged.
    EXPECT_FALSE(sent.field("fromType"));

    const QString token = platform.tokenOf(kUserA);
    EXPECT_TRUE(manager().isLogin());
    EXPECT_EQ(manager().loginUserToken(), token);
    EXPECT_EQ(manager().userInputPhone(), kUserA);
    EXPECT_EQ(manager().userInputPassword(), kPasswordA);
    EXPECT_EQ(manager().getLoginData()->uname(), QStringLiteral("张三"));
    // No company was sent, so the platform chose the first membership, 42, out of the two that the
    // list then holds.
    EXPECT_EQ(storedQzId(), QStringLiteral("42"));
    EXPECT_EQ(manager().getQZList()->inList()->size(), 2);
    EXPECT_EQ(manager().getLoginStatusShow(), 2U);
    EXPECT_FALSE(manager().clientDevice()->needVerifyCode());
    // The messenger keeps its own copy of the account, and the login has to fill it with the same
    // number, token and password.
    EXPECT_EQ(LoginService::getUserName(), kUserA);
    EXPECT_EQ(LoginService::getToken(), token);
    EXPECT_EQ(LoginService::getAccountPasswordByUserName(kUserA), kPasswordA);
    EXPECT_TRUE(outcome.value.toMap().contains("data")); // the whole reply
    EXPECT_TRUE(outcome.value.toMap().contains("error_code"));
    EXPECT_FALSE(progressShowing());
    EXPECT_EQ(loginOrLogout.count(), 0); // the screens announce it after the login switch
}

TEST_F(Logins, PasswordLoginSendsFromTypeAndNoDeviceFields)
{
    // Set to true beforehand because the fixture starts with false: the check at the end can then
    // tell a login that leaves the flag alone from one that clears it.
    manager().clientDevice()->setNeedVerifyCode(true);
    const Outcome outcome = passwordLogin(kUserA, kPasswordA);
    ASSERT_EQ(outcome.successes, 1);

    const RecordedRequest sent = lastRequestTo(Model::kLoginPath);
    EXPECT_EQ(sent.field("fromType"), std::optional<QString>("3"));
    EXPECT_EQ(sent.field("client_id"), std::optional<QString>(AppConfig::shared().clientId()));
    EXPECT_EQ(sent.field("username"), std::optional<QString>(kUserA));
    for (const char* absent : {"from_type", "device_id", "device_name", "device_model", "qz_id"})
        EXPECT_FALSE(sent.field(absent)) << absent;
    EXPECT_EQ(manager().loginUserToken(), platform.tokenOf(kUserA));
    EXPECT_EQ(manager().getLoginStatusShow(), 2U);
    EXPECT_EQ(LoginService::getToken(), platform.tokenOf(kUserA));
    EXPECT_TRUE(manager().clientDevice()->needVerifyCode()) << "the device record is not touched";
}

// The company is remembered by number and not by session. The switch to 43 records it, the logout
// leaves it in place, and both kinds of login then send qz_id 43, so the session starts there and
// not in 42.
TEST_F(Logins, TheLastCompanyOfANumberGoesWithItsNextLoginsEvenAfterALogout)
{
    ASSERT_EQ(deviceLogin(kUserA, kPasswordA).successes, 1);
    ASSERT_EQ(switchTo(QStringLiteral("43")).successes, 1);
    manager().logoutAccount();
    ASSERT_FALSE(manager().isLogin());

    ASSERT_EQ(deviceLogin(kUserA, kPasswordA).successes, 1);
    EXPECT_EQ(lastRequestTo(Model::kLoginWithDevicePath).field("qz_id"), std::optional<QString>("43"));
    EXPECT_EQ(storedQzId(), QStringLiteral("43"));
    // Runs while the device login's session is still active, so a remembered company does not
    // depend on a logout in between.
    ASSERT_EQ(passwordLogin(kUserA, kPasswordA).successes, 1);
    EXPECT_EQ(lastRequestTo(Model::kLoginPath).field("qz_id"), std::optional<QString>("43"));

    // Another number has no last company.
    ASSERT_EQ(deviceLogin(kUserB, kPasswordB).successes, 1);
    EXPECT_FALSE(lastRequestTo(Model::kLoginWithDevicePath).field("qz_id"));
}

// The typed number and password are kept even when the platform refuses them, while the session
// data and the messenger's account stay empty. Code that reads userInputPhone must not take it as
// proof of a login.
TEST_F(Logins, ARefusedLoginStoresOnlyWhatWasTyped)
{
    const Outcome outcome = deviceLogin(kUserA, QStringLiteral("wrong"));
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_FALSE(manager().isLogin());
    EXPECT_FALSE(defaults().contains("data"));
    EXPECT_EQ(manager().userInputPhone(), kUserA);
    EXPECT_EQ(manager().userInputPassword(), QStringLiteral("wrong"));
    EXPECT_EQ(LoginService::getUserName(), QString(QLatin1String("")));
}

TEST_F(Logins, ALoginWhoseScreenHasGoneIsStillStoredWithoutCallingIt)
{
    // Stands for the screen and is passed as the context object of the callbacks. It is destroyed
    // before the event loop runs again, so the reply finds it gone.
    auto screenGone = std::make_unique<QObject>();
    int calls = 0;
    manager().loginDeviceIdWithUserName(kUserA, kPasswordA, [&](const QVariant&) { ++calls; },
                                        [&](const std::optional<Error>&) { ++calls; }, screenGone.get());
    screenGone.reset();
    // No callback will report the end, so the wait looks at the manager's own state.
    ASSERT_TRUE(pumpUntil([] { return TarnUserManager::shareUserManager().isLogin(); }));
    // Runs the loop a little longer before the count is checked, so that a callback arriving after
    // the session was stored would still be noticed.
    settle();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(manager().loginUserToken(), platform.tokenOf(kUserA));
    EXPECT_EQ(LoginService::getToken(), platform.tokenOf(kUserA));
}

// One row per kind of login. The flag selects the helper and the path selects the answer to
// replace, so the two must name the same login.
struct NoDataRow {
    const char* name;
    bool deviceLogin;
    const char* path;
};

// The test framework finds this function by its name and uses it to print a row; without it a
// failure would show the bytes of the struct.
void PrintTo(const NoDataRow& row, std::ostream* os) { *os << row.name; }

class LoginReplyWithoutData : public Logins, public ::testing::WithParamInterface<NoDataRow> {};

TEST_P(LoginReplyWithoutData, IsAFailureAndRemovesNothing)
{
    const NoDataRow& row = GetParam();
    ASSERT_EQ(deviceLogin(kUserA, kPasswordA).successes, 1);
    // The session of the first login is noted here, and the failed second login must leave it
    // exactly as it was.
    const QString token = manager().loginUserToken();
    const QVariantMap data = defaults().dictionaryForKey("data");

    // Replaced after the first login, since in the device row that login uses the same path and
    // would fail too. The new answer reports code 0 but carries no data, so success cannot be
    // decided by the code alone.
    backend.onPost(QString::fromLatin1(row.path), FakeBackend::accountReply(0, QStringLiteral("ok")));
    showProgress();
    const Outcome outcome = row.deviceLogin ? deviceLogin(kUserA, kPasswordA) : passwordLogin(kUserA, kPasswordA);

    EXPECT_EQ(outcome.successes, 0);
    ASSERT_EQ(outcome.failures, 1);
    ASSERT_TRUE(outcome.error);
    // The error is made by the manager itself, as the reply reported no error of its own; domain
    // and code together identify it.
    EXPECT_EQ(outcome.error->domain, QString::fromLatin1(TarnUserManager::kErrorDomain));
    EXPECT_EQ(outcome.error->code, TarnUserManager::kLoginReplyWithoutData);
    EXPECT_EQ(manager().loginUserToken(), token);
    EXPECT_EQ(defaults().dictionaryForKey("data"), data);
    EXPECT_TRUE(defaults().contains("qz_list"));
    EXPECT_EQ(LoginService::getToken(), token);
    // The progress panel gives way to the failure's toast.
    const ProgressHUD* hud = ProgressHUD::HUDForView(window.get());
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->labelText(), outcome.error->localizedDescription());
}

// The row names become part of the test names, so they may hold letters, digits and underscores
// but no spaces.
INSTANTIATE_TEST_SUITE_P(Table, LoginReplyWithoutData,
                         ::testing::Values(NoDataRow{"Device", true, Model::kLoginWithDevicePath},
                                           NoDataRow{"Password", false, Model::kLoginPath}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The new-device login waiting for its confirmation --------------------------------------

class NewDeviceLogin : public Logins {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it creates the account whose new-device check is
        // switched on next.
        Logins::SetUp();
        platform.setNewDeviceCheck(kUserA, true);
    }
    // Logs in from this unknown device; the login waits.
    QString pendingLogin()
    {
        // A login that must still be confirmed also ends in the success callback with the whole
        // reply. The callback does not tell the two cases apart; hasPendingLogin() and the
        // device's needVerifyCode() do.
        const Outcome outcome = deviceLogin(kUserA, kPasswordA);
        EXPECT_EQ(outcome.successes, 1);
        EXPECT_TRUE(outcome.value.toMap().contains("data"));
        return platform.tokenOf(kUserA);
    }
    // Sends the code typed for the waiting login. A right code commits that login, and a wrong one
    // ends in the failure callback and leaves it waiting.
    Outcome verify(const QString& code)
    {
        Outcome outcome;
        manager().verifyProtectMessage(code, successInto(outcome), failureInto(outcome));
        EXPECT_TRUE(pumpUntil([&] { return outcome.ended(); }));
        return outcome;
    }
    // Looks at each place a committed login would reach: the settings, the login status, the
    // messenger and the notification. It leaves out loginUserToken(), which answers with the
    // waiting token although nothing is stored.
    void expectNothingStored() const
    {
        EXPECT_FALSE(manager().isLogin());
        EXPECT_FALSE(defaults().contains("data"));
        EXPECT_FALSE(defaults().contains("qz_list"));
        EXPECT_EQ(manager().getLoginStatusShow(), 0U);
        EXPECT_TRUE(LoginService::getToken().isNull());
        EXPECT_EQ(loginOrLogout.count(), 0);
    }
};

TEST_F(NewDeviceLogin, WaitsInMemoryAndAnswersTheProtectionRequests)
{
    const QString token = pendingLogin();
    ASSERT_TRUE(platform.isTokenPending(token));
    EXPECT_TRUE(manager().hasPendingLogin());
    EXPECT_TRUE(manager().clientDevice()->needVerifyCode());
    expectNothingStored();
    // The protection requests and the code screen read the waiting login.
    EXPECT_EQ(manager().loginUserToken(), token);
    // Asserted before use because getLoginData() gives null when there is neither a stored nor a
    // waiting login, as the discard test shows.
    ASSERT_TRUE(manager().getLoginData());
    EXPECT_EQ(manager().getLoginData()->mobile(), kUserA);
}

// Follows one token from the login through the code request to the verification. Both requests
// have to carry it, because the platform ties the confirmation to the token and not to the number.
TEST_F(NewDeviceLogin, IsCommittedOnlyByAVerificationCarryingItsToken)
{
    const QString token = pendingLogin();
    Outcome requested;
    manager().requestProtectMessageSucceed(successInto(requested), failureInto(requested));
    ASSERT_TRUE(pumpUntil([&] { return requested.ended(); }));
    ASSERT_EQ(requested.successes, 1);
    EXPECT_EQ(lastRequestTo(Model::kProtectionCodePath).field("access_token"), std::optional<QString>(token));

    // A wrong code does not use up the waiting login, so the user can try again without another
    // login.
    EXPECT_EQ(verify(QStringLiteral("0000")).failures, 1);
    EXPECT_TRUE(manager().hasPendingLogin());
    expectNothingStored();

    EXPECT_EQ(verify(platform.lastSmsCode(kUserA, Model::NewDevice)).successes, 1);
    EXPECT_EQ(lastRequestTo(Model::kVerifyProtectionPath).field("access_token"), std::optional<QString>(token));
    // The platform has confirmed the token as well, and the manager goes on with the same one: the
    // confirmation activates the waiting token and does not issue another.
    EXPECT_FALSE(platform.isTokenPending(token));
    EXPECT_FALSE(manager().hasPendingLogin());
    EXPECT_TRUE(manager().isLogin());
    EXPECT_EQ(manager().loginUserToken(), token);
    EXPECT_EQ(storedQzId(), QStringLiteral("42"));
    EXPECT_EQ(manager().getLoginStatusShow(), 2U);
    EXPECT_EQ(LoginService::getToken(), token);
    EXPECT_EQ(loginOrLogout.count(), 0);
}

TEST_F(NewDeviceLogin, DiscardingDropsItAndALaterCommitDoesNothing)
{
    pendingLogin();
    manager().discardPendingLogin();
    EXPECT_FALSE(manager().hasPendingLogin());
    EXPECT_TRUE(manager().loginUserToken().isNull());
    EXPECT_FALSE(manager().getLoginData());
    // A commit with nothing waiting has no effect, so a code screen that finishes after the
    // discard cannot bring the login back.
    manager().commitPendingLogin();
    expectNothingStored();
}

// The password login is not held back although the new-device check is still on for this number.
// Its session replaces the waiting login, whose token is no longer the one given out.
TEST_F(NewDeviceLogin, ANewLoginDropsIt)
{
    const QString waiting = pendingLogin();
    ASSERT_EQ(passwordLogin(kUserA, kPasswordA).successes, 1);
    EXPECT_FALSE(manager().hasPendingLogin());
    EXPECT_NE(manager().loginUserToken(), waiting);
    EXPECT_EQ(manager().loginUserToken(), platform.tokenOf(kUserA));
}

TEST_F(NewDeviceLogin, NoCompanySwitchRunsOnAnUnconfirmedToken)
{
    pendingLogin();
    const Outcome outcome = switchTo(QStringLiteral("43"));
    EXPECT_EQ(outcome.failures, 1);
    // The manager refuses by itself, before any request. The failure callback then carries no
    // error, so a caller must not rely on there being one.
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(backend.requestsTo(QString::fromLatin1(Model::kSwitchSpacePath)).isEmpty());
    expectNothingStored();
}

// --- The demo login ------------------------------------------------------------------------

class DemoLogin : public Logins {
protected:
    void SetUp() override
    {
        Logins::SetUp();
        platform.addUser(kDemoUser, kDemoPassword, QStringLiteral("体验经理"));
        platform.addMembership(kDemoUser, QStringLiteral("42"));
        // The user type given here has to equal the one that param() sends, because the platform
        // finds the demo account by it.
        platform.setDemoUser(QStringLiteral("1"), kDemoUser);
    }
    // Builds the request with the demo client id but the ordinary client secret; the demo login
    // has no secret of its own.
    static std::shared_ptr<ZQTokenModel> param()
    {
        auto token = std::make_shared<ZQTokenModel>();
        token->setClientID(AppConfig::shared().demoClientId());
        token->setClientSecret(AppConfig::shared().clientSecret());
        token->setUserType(QStringLiteral("1"));
        return token;
    }
    const QString kDemoUser = QStringLiteral("13700000009");
    const QString kDemoPassword = QStringLiteral("Demo-Secret-9");
};

TEST_F(DemoLogin, StoresTheDemoSessionUnderTheAbsentNumberAndAnnouncesIt)
{
    Outcome outcome;
    manager().getRestTarnDemoGetAccessTokenWithParam(param(), successInto(outcome), failureInto(outcome));
    ASSERT_TRUE(pumpUntil([&] { return outcome.ended(); }));
    ASSERT_EQ(outcome.successes, 1);

    const QString token = platform.tokenOf(kDemoUser);
    // Nobody typed a number, so the first part of the key is the literal text (null). Reading and
    // writing have to build the key in the same way, or the stored demo token would not be found.
    EXPECT_EQ(manager().tokenKey(), QStringLiteral("(null),access_token"));
    EXPECT_TRUE(manager().isLogin());
    EXPECT_EQ(manager().loginUserToken(), token);
    EXPECT_EQ(defaults().stringForKey("simulateExpeience"), QStringLiteral("1"));
    EXPECT_EQ(manager().getLoginStatusShow(), 2U);
    EXPECT_EQ(outcome.value.toMap().value("access_token").toString(), token);
    // The demo login posts the notification itself, with the data as its object. The device and
    // password logins do not, and the same count stays 0 there.
    ASSERT_EQ(loginOrLogout.count(), 1);
    EXPECT_EQ(loginOrLogout.last().object.toMap().value("access_token").toString(), token);
    // The messenger signs in under the demo account's own number and password, which come from the
    // reply, while the manager still has no typed number.
    EXPECT_EQ(LoginService::getUserName(), kDemoUser);
    EXPECT_EQ(LoginService::getAccountPasswordByUserName(kDemoUser), kDemoPassword);
    EXPECT_EQ(LoginService::getToken(), token);
    // The demo password travels to the keychain only.
    EXPECT_FALSE(defaults().dictionaryForKey("data").value("login_info").toMap().contains("password"));
    // The request travels as JSON text in a single field named param. A missing field is read as
    // empty text, so the checks below fail normally instead of reading an absent optional.
    const QJsonObject sent = QJsonDocument::fromJson(
        lastRequestTo(Model::kDemoLoginPath).field("param").value_or(QString()).toUtf8()).object();
    EXPECT_EQ(sent.value("clientID").toString(), AppConfig::shared().demoClientId());
    EXPECT_EQ(sent.value("userType").toString(), QStringLiteral("1"));
}

TEST_F(DemoLogin, WithoutASuccessCallbackStillStoresAndAnnounces)
{
    int failures = 0;
    manager().getRestTarnDemoGetAccessTokenWithParam(param(), nullptr,
                                                     [&](const std::optional<Error>&) { ++failures; });
    // Without a success callback there is no Outcome to wait for, so the notification marks the
    // end.
    ASSERT_TRUE(pumpUntil([&] { return loginOrLogout.count() == 1; }));
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(manager().isLogin());
    EXPECT_EQ(defaults().stringForKey("simulateExpeience"), QStringLiteral("1"));
}

TEST_F(DemoLogin, AnEnvelopeWithoutDataIsAFailure)
{
    // The demo path answers in the CRM envelope and not in the account reply of the other logins,
    // yet missing data must lead to the same error code.
    backend.onPost(QString::fromLatin1(Model::kDemoLoginPath), FakeBackend::crmEnvelope(0, QStringLiteral("ok")));
    Outcome outcome;
    manager().getRestTarnDemoGetAccessTokenWithParam(param(), successInto(outcome), failureInto(outcome));
    ASSERT_TRUE(pumpUntil([&] { return outcome.ended(); }));
    EXPECT_EQ(outcome.failures, 1);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, TarnUserManager::kLoginReplyWithoutData);
    EXPECT_FALSE(manager().isLogin());
    EXPECT_FALSE(defaults().contains("simulateExpeience"));
    EXPECT_EQ(loginOrLogout.count(), 0);
}

// --- The login switch ---------------------------------------------------------------------------

struct SwitchRow {
    const char* name;
    QStringList memberships;   // in list order
    QStringList openCompanies; // the CRM is opened there
    const char* lastCompany;   // stored for the number before the login; null for none
    bool sameName;             // the switch names the typed number
    const char* switchedTo;    // the company switched to; null: no request
    // False in the row for company 44: the request is sent, but the platform refuses it because
    // the user is no member there.
    bool succeeds;
};

void PrintTo(const SwitchRow& row, std::ostream* os) { *os << row.name; }

class LoginSwitch : public Logins, public ::testing::WithParamInterface<SwitchRow> {};

TEST_P(LoginSwitch, ChoosesTheCompany)
{
    const SwitchRow& row = GetParam();
    // The memberships of the fixture are removed first, because the order of the list matters
    // here: the login lands in the first company that the row adds.
    platform.removeMembership(kUserA, QStringLiteral("42"));
    platform.removeMembership(kUserA, QStringLiteral("43"));
    // Company 44 exists and the user has an application there but no membership, so it can be
    // remembered as the last company without being in the list.
    platform.addCompany(QStringLiteral("44"), QStringLiteral("北辰物流"));
    platform.addApplication(kUserA, QStringLiteral("44"));
    for (const QString& qzId : row.memberships) {
        platform.addMembership(kUserA, qzId);
        platform.setInTarn(kUserA, qzId, row.openCompanies.contains(qzId) ? "1" : "0");
    }
    ASSERT_EQ(deviceLogin(kUserA, kPasswordA).successes, 1);
    // Stored after the login, under the number itself as the key. Stored earlier, it would go out
    // with the login as qz_id and the session could already start in that company, leaving nothing
    // to switch.
    if (row.lastCompany)
        defaults().setObject(kUserA, QString::fromLatin1(row.lastCompany));
    // Clears the requests of the login, so that the count below belongs to the switch.
    backend.clearLog();

    const Outcome outcome = loginSwitch(row.sameName ? kUserA : QStringLiteral("someone else"));

    const QList<RecordedRequest> switches = backend.requestsTo(QString::fromLatin1(Model::kSwitchSpacePath));
    // A null company means that the session is already where it should be, or that no company has
    // the CRM open. Both end in success without a request and without a value.
    if (row.switchedTo) {
        ASSERT_EQ(switches.size(), 1);
        EXPECT_EQ(switches.first().field("qzid"), std::optional<QString>(QString::fromLatin1(row.switchedTo)));
    } else {
        EXPECT_TRUE(switches.isEmpty());
        EXPECT_FALSE(outcome.value.isValid()) << "success with nothing";
    }
    EXPECT_EQ(outcome.successes, row.succeeds ? 1 : 0);
    EXPECT_EQ(outcome.failures, row.succeeds ? 0 : 1);
}

// The remembered company comes first, but just for the same number; next comes a company with the
// CRM open. With the list 43, 42 and the CRM open in 42, the login lands in 43 and the switch goes
// to 42. With the list 42, 43 the login is already in 42 and nothing is sent. Under another name
// the remembered 43 is passed over, and the open company 42 is again the current one.
INSTANTIATE_TEST_SUITE_P(
    Table, LoginSwitch,
    ::testing::Values(
        SwitchRow{"LastCompanyOfTheSameNumberEvenWhenNotInTheList", {"42"}, {"42"}, "44", true, "44", false},
        SwitchRow{"LastCompanyOfTheSameNumber", {"42", "43"}, {"42"}, "43", true, "43", true},
        SwitchRow{"AnotherNameIgnoresTheLastCompany", {"42", "43"}, {"42"}, "43", false, nullptr, true},
        SwitchRow{"OpenCompanyIsTheCurrentOne", {"42", "43"}, {"42"}, nullptr, true, nullptr, true},
        SwitchRow{"OpenCompanyElsewhere", {"43", "42"}, {"42"}, nullptr, true, "42", true},
        SwitchRow{"NoCompanyOpened", {"42", "43"}, {}, nullptr, true, nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The company switch ----------------------------------------------------------------------------

TEST_F(Logins, CompanySwitchStoresTheCompanyEmptiesTheCacheAndMovesTheMessenger)
{
    ASSERT_EQ(deviceLogin(kUserA, kPasswordA).successes, 1);
    const QString token = manager().loginUserToken();
    // An empty result is enough to fill the cache, since the later check asks whether there is a
    // list and not what it holds.
    ZQDBTool::saveCustomerList(std::make_shared<ZQCustomerResult>());
    ASSERT_TRUE(ZQDBTool::getCustomerList());

    const Outcome outcome = switchTo(QStringLiteral("43"));
    ASSERT_EQ(outcome.successes, 1);
    const RecordedRequest sent = lastRequestTo(Model::kSwitchSpacePath);
    EXPECT_EQ(sent.field("qzid"), std::optional<QString>("43"));
    EXPECT_EQ(sent.field("access_token"), std::optional<QString>(token));

    const QVariantMap data = defaults().dictionaryForKey("data");
    EXPECT_EQ(data.value("qz_id"), QStringLiteral("43"));
    EXPECT_EQ(data.value("qzname"), QStringLiteral("远山贸易"));
    // The user's name survives, so the switch changes the company entries within the stored data
    // and does not replace the whole record.
    EXPECT_EQ(data.value("uname"), QStringLiteral("张三"));
    EXPECT_EQ(manager().lastCompanyId(kUserA), QStringLiteral("43"));
    // This reply brought no new token, so the present one stays in use.
    EXPECT_EQ(manager().loginUserToken(), token);
    EXPECT_FALSE(ZQDBTool::getCustomerList());
    EXPECT_EQ(LoginService::getUserInfo().value("qz_id"), QStringLiteral("43"));
    EXPECT_EQ(LoginService::getAccountQzIdByUserName(kUserA), QStringLiteral("43"));
    EXPECT_EQ(platform.currentCompany(kUserA), QStringLiteral("43"));
    EXPECT_EQ(loginOrLogout.count(), 0);
}

TEST_F(Logins, CompanySwitchKeepsANewTokenFromTheReply)
{
    ASSERT_EQ(deviceLogin(kUserA, kPasswordA).successes, 1);
    const QString old = manager().loginUserToken();
    // Makes the platform give out a new token with the switch. The manager has to take it from the
    // reply, or its next requests would carry a token the platform has replaced.
    platform.setSwitchIssuesToken(true);
    ASSERT_EQ(switchTo(QStringLiteral("43")).successes, 1);
    EXPECT_NE(manager().loginUserToken(), old);
    EXPECT_EQ(manager().loginUserToken(), platform.tokenOf(kUserA));
    EXPECT_TRUE(platform.isTokenActive(manager().loginUserToken()));
}

TEST_F(Logins, CompanySwitchReplyWithoutANameRemovesTheStoredName)
{
    ASSERT_EQ(deviceLogin(kUserA, kPasswordA).successes, 1);
    const QString token = manager().loginUserToken();
    ASSERT_TRUE(defaults().dictionaryForKey("data").contains("qzname"));
    // A switch accepts a reply without data, where a login treats it as a failure. The company id
    // is then taken from the request, and the old name is removed so that it does not stand beside
    // the new id.
    backend.onPost(QString::fromLatin1(Model::kSwitchSpacePath), FakeBackend::accountReply(0, QStringLiteral("ok")));
    ASSERT_EQ(switchTo(QStringLiteral("43")).successes, 1);
    EXPECT_FALSE(defaults().dictionaryForKey("data").contains("qzname"));
    EXPECT_EQ(storedQzId(), QStringLiteral("43"));
    EXPECT_EQ(manager().loginUserToken(), token);
}

TEST_F(Logins, ARefusedCompanySwitchStoresNothing)
{
    ASSERT_EQ(deviceLogin(kUserA, kPasswordA).successes, 1);
    ZQDBTool::saveCustomerList(std::make_shared<ZQCustomerResult>());
    const QVariantMap data = defaults().dictionaryForKey("data");
    // Company 77 is unknown to the platform. The local changes follow a successful answer, so the
    // settings, the cached list and the messenger's company all keep their earlier state.
    EXPECT_EQ(switchTo(QStringLiteral("77")).failures, 1);
    EXPECT_EQ(defaults().dictionaryForKey("data"), data);
    // Null even after a successful login: the login stores its current company, but it takes a
    // switch to record one as the last company of the number.
    EXPECT_TRUE(manager().lastCompanyId(kUserA).isNull());
    EXPECT_TRUE(ZQDBTool::getCustomerList());
    EXPECT_EQ(LoginService::getAccountQzIdByUserName(kUserA), QStringLiteral("42"));
}

// --- Restarts and secrets --------------------------------------------------------------------------

bool holdsText(const QByteArray& bytes, const QString& text)
{
    // Settings may write text as UTF-8 or as UTF-16 in either byte order, so all three forms are
    // searched. The letter P, for example, is 50 in UTF-8, 00 50 with the high byte first and 50
    // 00 with the low byte first.
    QByteArray utf16be;
    QByteArray utf16le;
    for (const QChar c : text) {
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
        utf16le.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
    }
    return bytes.contains(text.toUtf8()) || bytes.contains(utf16be) || bytes.contains(utf16le);
}

TEST_F(Logins, ARestartKeepsTheSessionAndNoFileOrLogLineHoldsItsSecrets)
{
    // The file backend makes the keychain keep its entries on disk, which the restart below needs
    // in order to read them again.
    Keychain::shared().useBackend(Keychain::Backend::File);
    ASSERT_EQ(deviceLogin(kUserA, kPasswordA).successes, 1);
    ASSERT_EQ(loginSwitch(kUserA).successes, 1);
    ASSERT_EQ(switchTo(QStringLiteral("43")).successes, 1);
    const QString token = platform.tokenOf(kUserA);
    // Any text contains the empty string, so an empty token would make the searches below
    // meaningless.
    ASSERT_FALSE(token.isEmpty());

    // A restart of both stores: everything is read again from the disk.
    ASSERT_TRUE(defaults().synchronize());
    // Has to follow the synchronize: reloading first would drop changes that had not reached the
    // file.
    defaults().reload();
    Keychain::shared().useBackend(Keychain::Backend::File);

    EXPECT_TRUE(manager().isLogin());
    EXPECT_EQ(manager().loginUserToken(), token);
    EXPECT_EQ(manager().getLoginStatusShow(), 2U);
    EXPECT_EQ(manager().getLoginData()->qz_id(), QStringLiteral("43"));
    EXPECT_EQ(manager().userInputPassword(), kPasswordA);
    EXPECT_EQ(LoginService::getToken(), token);

    QFile file(defaults().filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    // The number is expected in the file and shows that the search can find text there. Without
    // this check the two searches for secrets could pass on a file in an unexpected encoding.
    ASSERT_TRUE(holdsText(stored, kUserA)) << "the file is read as it is written";
    EXPECT_FALSE(holdsText(stored, kPasswordA));
    EXPECT_FALSE(holdsText(stored, token));

    const QStringList lines = DebugLog::capturedLines();
    // An empty log would pass the loop without testing anything.
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains(kPasswordA)) << line.toStdString();
        EXPECT_FALSE(line.contains(token)) << line.toStdString();
    }
}

} // namespace
