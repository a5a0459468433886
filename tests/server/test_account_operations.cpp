// The session manager's account operations against the account-platform
// model of the fake back end, over real HTTP: SMS codes, registration,
// password reset, company membership, device protection, account
// information and phone binding.
#include "AccountPlatformModel.h"
#include "ServerTest.h"

#include "foundation/DebugLog.h"
#include "foundation/UserDefaults.h"
#include "records/AccountInfoModel.h"
#include "records/CRMUser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <deque>
#include <gtest/gtest.h>

namespace {

using Model = AccountPlatformModel;
using Fields = QMap<QString, QString>;
using Success = TarnUserManager::Success;
using Failure = TarnUserManager::Failure;
// Starts one operation with the given callbacks.
using Operation = std::function<void(TarnUserManager&, Success, Failure)>;

// The fixture's typed phone number (ServerTest::kPhone, for the tables).
constexpr const char* kUserPhone = "13800138000";
constexpr const char* kPassword = "pass-1";
// SetUp gives this id to the model's user, and the withdrawal tests pass it as the user id, which
// is sent as member_id.
constexpr const char* kMuid = "77";
// SetUp creates no user for this number or for kOtherPhone, so both are free to register or bind.
// A test that needs one of them taken adds the user itself.
constexpr const char* kNewPhone = "13900000002";
constexpr const char* kOtherPhone = "13911112222";

// Spelt with a capital "User", while the check that follows it goes to
// "/rest/user/verifyProtectionMsg". Requests are looked up by exact path, so the case matters.
const QString kProtectionCodePath = QStringLiteral("/rest/User/reqProtectionMsg");

// Turns a form body into a map, so comparisons ignore the order of the fields. If a name came
// twice, the later value would replace the earlier one.
Fields fieldsOf(const RecordedRequest& request)
{
    Fields fields;
    for (const auto& [name, value] : request.formFields())
        fields.insert(name, value);
    return fields;
}

// The model speaks JSON objects while the client stores and returns variant maps. Converting the
// model's side lets a test seed the client's storage and compare with it directly.
QVariantMap toMap(const QJsonObject& object)
{
    return object.toVariantMap();
}

// A logged-in user (the fixture's typed phone) with the model's token, member
// of an opened company 42 and a company 41 without the CRM, whose stored
// login data names company 42.
class AccountOperations : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // The operation tables are built outside the fixture and can't reach its protected kPhone,
        // so they use a copy. If the two ever differ, this stops the setup and Google Test skips
        // the test body.
        ASSERT_EQ(QString::fromLatin1(kUserPhone), QString::fromLatin1(kPhone));
        // The session manager outlives the tests: start from no waiting login
        // and an empty account record.
        manager().discardPendingLogin();
        // A new record, so that a protection state set by an earlier test does not show up as the
        // starting state of this one.
        manager().setAccountInfo(std::make_shared<AccountInfoModel>());
        // The id order matters to the tests: 41 is joined first but has no CRM, 42 is joined and
        // open, and 43 exists without the user being a member, which leaves it free for
        // applications.
        model.addCompany("41", "未开通公司").crmOpened = false;
        model.addCompany("42", "星河科技");
        model.addCompany("43", "远山贸易");
        Model::User user;
        user.phone = QString::fromLatin1(kPhone);
        user.password = QString::fromLatin1(kPassword);
        user.name = QStringLiteral("张三");
        user.muid = QString::fromLatin1(kMuid);
        user.email = QStringLiteral("zhang@example.com");
        model.addUser(user);
        model.addMembership(kPhone, "41");
        model.addMembership(kPhone, "42");
        model.install(backend);

        // ServerTest::logIn() has stored a fixed token that did not come from the model. This one
        // is issued by the model and takes its place, so that requests carry a token the model
        // knows.
        token = model.issueToken(kPhone);
        storeToken(token);
        // The login data and the company list are stored separately, as the client keeps them.
        // Without this step the client would have a token but no current company, and the status
        // and company-choice tests would start from nothing.
        manager().storeLoginData(toMap(model.loginData(kPhone, "42", token, false)));
        manager().storeCompanyList(toMap(model.companyList(kPhone)));
    }

    static TarnUserManager& manager() { return TarnUserManager::shareUserManager(); }

    // The key is asked for at the time of the call. It belongs to the typed number in effect then,
    // so type the number first and store the token afterwards.
    static void storeToken(const QString& value)
    {
        Keychain::shared().setString(QString::fromLatin1(TarnUserManager::kTokenKeychainService),
                                     manager().tokenKey(), value);
    }
    // Removes the token alone. The stored login data and company list stay, so a test can tell
    // that a missing token is enough to keep a request from being sent.
    static void forgetToken()
    {
        Keychain::shared().removeItem(QString::fromLatin1(TarnUserManager::kTokenKeychainService),
                                      manager().tokenKey());
    }

    // Starts the operation with callbacks that note into a new outcome and
    // waits for every request it sent; the outcome stays valid for the test.
    Outcome& run(const Operation& operation)
    {
        // Both callbacks keep a reference to this element, and they may run after this method has
        // returned, as when an operation waits for a tap on an alert. The outcome must therefore
        // not be a local.
        Outcome& outcome = outcomes_.emplace_back();
        operation(manager(), successInto(outcome), failureInto(outcome));
        // Google Test's ASSERT macros work only in functions that return void, so a timeout is
        // noted here and the outcome is returned all the same.
        EXPECT_TRUE(settle());
        return outcome;
    }

    // The only request sent to `path`.
    RecordedRequest onlyRequestTo(const QString& path) const
    {
        // With no request the test is marked failed and gets an empty one, whose fields then
        // compare unequal instead of last() being called on an empty list. With several, the last
        // is returned after the failure is noted.
        const QList<RecordedRequest> sent = backend.requestsTo(path);
        EXPECT_EQ(sent.size(), 1) << path.toStdString();
        return sent.isEmpty() ? RecordedRequest{} : sent.last();
    }

    // The account platform's refusal as the request path shows it: "提示" and the text.
    static void expectRefusalShown(const QString& text)
    {
        // Looks at the newest alert, because a test may cause more than one refusal and earlier
        // alerts can still be up. The assertion ends only this helper, not the calling test.
        const UIAlertView* alert = lastAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), QStringLiteral("提示"));
        EXPECT_EQ(alert->message(), text);
    }

    // The client keeps the company list twice: alone under "qz_list" and again inside the login
    // data under "data". Tests of a refresh have to look at both copies.
    static QVariantMap storedData() { return UserDefaults::standard().dictionaryForKey("data"); }
    static QVariant storedList() { return UserDefaults::standard().objectForKey("qz_list"); }

    // Read from the session manager while the test runs, so the expected values are those of the
    // device object that the requests describe.
    Fields deviceFields() const
    {
        const auto device = manager().clientDevice();
        return {{"device_id", device->device_id()},
                {"device_name", device->device_name()},
                {"device_model", device->device_model()}};
    }

    Model model;
    QString token;

private:
    // A deque, since adding at its end leaves references to existing elements valid. Tests hold
    // several outcomes at once, such as a wrong and a right check, and a vector could move the
    // first when the second is added.
    std::deque<Outcome> outcomes_;
};

// --- Every operation: its path, its exact fields, and how a refusal ends --------------

struct OperationRow {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // Serves twice: the model is told to refuse the next request to this path, and the recorded
    // request must have exactly this spelling.
    const char* path;
    Operation operation;
    // The fields; "<token>" stands for the session's token, and the device
    // fields are added when `withDevice`.
    Fields fields;
    // Off by default. The device values are not written in the table because they are known only
    // from the session manager at run time.
    bool withDevice = false;
};

// Google Test finds this overload through the argument's type and prints the row's name in its
// messages, instead of dumping the bytes of the struct.
void PrintTo(const OperationRow& row, std::ostream* os)
{
    *os << row.name;
}

// The table is built on the first call and then shared. That happens while the tests are being
// registered, before there is a fixture or a token, which is why a row can hold only the "<token>"
// marker.
const QList<OperationRow>& operationRows()
{
    static const QList<OperationRow> rows{
        {"CodeForRegistration",
         "/rest/RQUser/requestVerifyCode",
         [](TarnUserManager& m, Success s, Failure f) {
             // The purpose argument is sent as "type": 1 in this row, 6 in the resend below. The
             // resend uses the same path and the same set of fields.
             m.getUnicodeWithPhoneNumber(kNewPhone, 1, s, f);
         },
         {{"phone", kNewPhone}, {"type", "1"}, {"fromType", "3"}, {"codeNum", "4"}}},
        {"CodeResentForDemo",
         "/rest/RQUser/requestVerifyCode",
         [](TarnUserManager& m, Success s, Failure f) {
             m.reSendUnicodeWithPhoneNumber(kNewPhone, 6, s, f);
         },
         {{"phone", kNewPhone}, {"type", "6"}, {"fromType", "3"}, {"codeNum", "4"}}},
        {"CodeCheck",
         "/rest/RQUser/verifyCode",
         [](TarnUserManager& m, Success s, Failure f) {
             // A check sends "code" where a request for a code sends "codeNum"; the purpose still
             // goes out as "type", here 3.
             m.sendVerifyUnicodeWithPhoneNumber(kNewPhone, "975310", 3, s, f);
         },
         {{"phone", kNewPhone}, {"code", "975310"}, {"type", "3"}, {"fromType", "3"}}},
        {"AnotherCompanyWhileLoggedIn",
         "/rest/RQUser/regCompanyByType",
         [](TarnUserManager& m, Success s, Failure f) {
             // The fixture is logged in, so the name, password and invitation given here are not
             // sent: the token identifies the user. NewUserRegistration covers the same call
             // without a session.
             m.registerWithUserName("李四", "pw-9", "新公司", "INV1", s, f);
         },
         {{"token", "<token>"}, {"companyName", "新公司"}, {"fromType", "3"}}},
        {"RegistrationWithApplication",
         "/rest/RQUser/joinCompany",
         [](TarnUserManager& m, Success s, Failure f) {
             // In this shorter overload the third text is the id of an existing company, not a new
             // name. It goes to the same path as joinCompany(), but with the typed phone and the
             // password in place of a token.
             m.registerWithUserName("李四", "pw-9", "42", s, f);
         },
         {{"realName", "李四"},
          {"password", "pw-9"},
          {"phone", kUserPhone},
          {"companyId", "42"},
          {"fromType", "3"}}},
        {"PasswordReset",
         "/rest/RQUser/forgetPasswordMobile",
         [](TarnUserManager& m, Success s, Failure f) {
             m.forgetPassword("new-pw", kNewPhone, s, f);
         },
         {{"password", "new-pw"}, {"phone", kNewPhone}, {"fromType", "3"}}},
        {"SearchWithoutKeyword",
         "/rest/RQUser/requestCompanyListByType",
         [](TarnUserManager& m, Success s, Failure f) {
             // An empty keyword leaves the field out altogether; it is not sent as an empty value,
             // as the next row shows by contrast.
             m.getRegisteredCompanyWithKeywrod({}, 1, 20, s, f);
         },
         {{"page", "1"}, {"count", "20"}, {"fromType", "3"}}},
        {"SearchWithKeyword",
         "/rest/RQUser/requestCompanyListByType",
         [](TarnUserManager& m, Success s, Failure f) {
             m.getRegisteredCompanyWithKeywrod("星河", 2, 10, s, f);
         },
         {{"keyword", "星河"}, {"page", "2"}, {"count", "10"}, {"fromType", "3"}}},
        {"Application",
         "/rest/RQUser/joinCompany",
         [](TarnUserManager& m, Success s, Failure f) { m.joinCompany("43", s, f); },
         {{"companyId", "43"}, {"fromType", "3"}, {"token", "<token>"}}},
        {"CompanyList",
         "/rest/qz/getQzListByType",
         [](TarnUserManager& m, Success s, Failure f) { m.getCompanyListSucceed(s, f); },
         {{"fromType", "3"}, {"access_token", "<token>"}}},
        {"Withdrawal",
         "/rest/qz/revokeJoin",
         [](TarnUserManager& m, Success s, Failure f) { m.revokeJoinCompany("43", kMuid, s, f); },
         {{"qzId", "43"}, {"member_id", kMuid}, {"access_token", "<token>"}}},
        {"CancelOfTheWaitingScreen",
         "/rest/qz/getQzListByType",
         [](TarnUserManager& m, Success s, Failure f) {
             // This operation refreshes the company list before it withdraws anything. The tests
             // make that first request fail, so the row names the list's path and fields, and the
             // user id passed in appears nowhere in them.
             m.revokeJoinCompanyWithUserId(kMuid, s, f);
         },
         {{"fromType", "3"}, {"access_token", "<token>"}}},
        {"ProtectionOn",
         "/rest/user/openOrCloseProtection",
         [](TarnUserManager& m, Success s, Failure f) { m.openOrCloseProtection(true, s, f); },
         {{"access_token", "<token>"}, {"type", "1"}, {"from_type", "3"}},
         true},
        {"ProtectionOff",
         "/rest/user/openOrCloseProtection",
         [](TarnUserManager& m, Success s, Failure f) { m.openOrCloseProtection(false, s, f); },
         {{"access_token", "<token>"}, {"type", "0"}, {"from_type", "3"}},
         true},
        {"AccountInformation",
         "/rest/user/getAccountInfo",
         [](TarnUserManager& m, Success s, Failure f) { m.getAccountInfoSucceed(s, f); },
         {{"access_token", "<token>"}, {"from_type", "3"}}},
        {"NewDeviceCode",
         "/rest/User/reqProtectionMsg",
         [](TarnUserManager& m, Success s, Failure f) { m.requestProtectMessageSucceed(s, f); },
         {{"access_token", "<token>"}, {"code_num", "4"}, {"from_type", "3"}}},
        {"NewDeviceCheck",
         "/rest/user/verifyProtectionMsg",
         [](TarnUserManager& m, Success s, Failure f) { m.verifyProtectMessage("864209", s, f); },
         {{"access_token", "<token>"}, {"code", "864209"}, {"from_type", "3"}},
         true},
        {"BindingCode",
         "/rest/user/requestVerifyCode",
         [](TarnUserManager& m, Success s, Failure f) {
             // Binding uses "/rest/user/..." and carries the token, unlike the registration codes
             // of "/rest/RQUser/...", which need no session. The type is 2, though the caller
             // passes no purpose.
             m.requestVerifyCodeForPhone(kOtherPhone, s, f);
         },
         {{"access_token", "<token>"},
          {"phone", kOtherPhone},
          {"type", "2"},
          {"fromType", "3"},
          {"codeNum", "4"}}},
        {"BindingCheck",
         "/rest/user/verifyCode",
         [](TarnUserManager& m, Success s, Failure f) {
             // Same token, phone and type as the request for the code, with the typed code
             // replacing "codeNum".
             m.verifyBandingCode("864209", kOtherPhone, s, f);
         },
         {{"access_token", "<token>"},
          {"phone", kOtherPhone},
          {"type", "2"},
          {"fromType", "3"},
          {"code", "864209"}}},
    };
    return rows;
}

class EveryOperation : public AccountOperations,
                       public ::testing::WithParamInterface<OperationRow> {
protected:
    Fields expectedFields() const
    {
        // A copy, because the loop below writes the token into it. The table itself is shared by
        // all tests and has to keep its markers, since each test gets a token of its own.
        Fields fields = GetParam().fields;
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (it.value() == QLatin1String("<token>"))
                it.value() = token;
        }
        // Inserting a map into a map adds its entries to those already there, so a row with the
        // device flag expects its own fields plus the three device fields.
        if (GetParam().withDevice)
            fields.insert(deviceFields());
        return fields;
    }
};

TEST_P(EveryOperation, SendsItsExactFieldsAndFailsWithNoErrorWhenRefused)
{
    const OperationRow& row = GetParam();
    // Scripted before the operation starts. The refusal does not depend on the model's data, so a
    // row may use a code that was never sent or a company that could not be joined.
    model.failNext(row.path, Model::ScriptedError, QStringLiteral("操作失败了"));
    showProgress();

    const Outcome& outcome = run(row.operation);

    const QList<RecordedRequest> sent = backend.requests();
    // Counts the requests to all paths. A refused operation must stop there: the protection switch
    // must not go on to the company choice, nor the cancel to a withdrawal.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().path, QString::fromLatin1(row.path)) << "the path is spelt exactly";
    EXPECT_TRUE(sent.first().queryValue("access_token").isEmpty()) << "no token in the address";
    EXPECT_EQ(fieldsOf(sent.first()), expectedFields());
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.failures, 1);
    // A refusal calls the failure callback without an error, since the user has already been told
    // by the alert checked next. A caller that showed a message of its own would tell the user
    // twice.
    EXPECT_FALSE(outcome.error.has_value());
    expectRefusalShown(QStringLiteral("操作失败了"));
    EXPECT_FALSE(progressShowing());
    EXPECT_TRUE(loggedIn());
}

// When the reply says the token is invalid, the request path deals with it alone: it ends the
// session and posts one "loginOrLogout". Callers must not count on a callback to tidy up, as
// neither of them runs.
TEST_P(EveryOperation, AnEndedSessionReachesNeitherCallback)
{
    model.failNext(GetParam().path, Model::InvalidToken, QStringLiteral("登录已失效"));

    const Outcome& outcome = run(GetParam().operation);

    EXPECT_FALSE(outcome.ended());
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_EQ(loginOrLogout.count(), 1);
    EXPECT_FALSE(loggedIn());
}

TEST_P(EveryOperation, NoPasswordTokenOrCodeReachesTheLog)
{
    // Drops the lines logged during SetUp, so that what is searched below comes from this
    // operation.
    DebugLog::clearCaptured();
    run(GetParam().operation);
    const QString log = DebugLog::capturedLines().join(u'\n');
    // Without any captured line the searches below would pass without having checked anything.
    ASSERT_FALSE(log.isEmpty());
    // The list joins the secrets of the different rows and is used for each of them: 864209
    // belongs to the two checks with a token, 975310 to the code check, and the two passwords to
    // registration and reset.
    for (const QString& secret : {token, QStringLiteral("pw-9"), QStringLiteral("new-pw"),
                                  QStringLiteral("864209"), QStringLiteral("975310")})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}

// The generator turns the row's name into the test's suffix, giving names such as
// Account/EveryOperation.AnEndedSessionReachesNeitherCallback/PasswordReset instead of a bare
// index.
INSTANTIATE_TEST_SUITE_P(Account, EveryOperation, ::testing::ValuesIn(operationRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Verification codes -----------------------------------------------------------------

struct PurposeRow {
    const char* name;
    const char* phone;
    // Unsigned as the session manager takes it. The model's methods are called with an int, hence
    // the conversions in the test.
    unsigned purpose;
};

void PrintTo(const PurposeRow& row, std::ostream* os)
{
    *os << row.name;
}

class CodePurposes : public AccountOperations, public ::testing::WithParamInterface<PurposeRow> {};

TEST_P(CodePurposes, TheResendIsTheSameRequestAndOnlyTheSentCodePasses)
{
    const PurposeRow& row = GetParam();
    TarnUserManager& m = manager();
    const QString phone = QString::fromLatin1(row.phone);
    // The resend comes once its minute is up, as the screens offer it.
    qint64 now = 1'700'000'000;
    // The model reads the time through this reference, so changing the local variable moves the
    // model's clock and the test does not have to wait a real minute.
    model.setClock([&now] { return now; });

    EXPECT_EQ(run([&](auto&, Success s, Failure f) {
                  m.getUnicodeWithPhoneNumber(phone, row.purpose, s, f);
              }).successes,
              1);
    // Moves the model's time from 1700000000 to 1700000060.
    now += 60;
    EXPECT_EQ(run([&](auto&, Success s, Failure f) {
                  m.reSendUnicodeWithPhoneNumber(phone, row.purpose, s, f);
              }).successes,
              1);
    const QList<RecordedRequest> asked = backend.requestsTo(Model::kRequestCodePath);
    ASSERT_EQ(asked.size(), 2);
    // Address and body are compared as they were sent, which is stricter than comparing maps: a
    // different order or encoding of the fields would show too.
    EXPECT_EQ(asked[0].target, asked[1].target);
    EXPECT_EQ(asked[0].body, asked[1].body);
    EXPECT_EQ(fieldsOf(asked[0]).value("type"), QString::number(row.purpose));
    // Read after the resend, so this is the code of the latest message for this number and
    // purpose.
    const QString code = model.lastSmsCode(phone, int(row.purpose));
    ASSERT_FALSE(code.isEmpty());

    // A wrong code first: it must leave the number unverified, and it must not spoil the code that
    // was sent, which is accepted right after.
    const Outcome& wrong = run([&](auto&, Success s, Failure f) {
        m.sendVerifyUnicodeWithPhoneNumber(phone, "0000", row.purpose, s, f);
    });
    EXPECT_EQ(wrong.failures, 1);
    EXPECT_FALSE(wrong.error.has_value());
    expectRefusalShown(QStringLiteral("验证码错误"));
    EXPECT_FALSE(model.isVerified(phone, int(row.purpose)));

    const Outcome& right = run([&](auto&, Success s, Failure f) {
        m.sendVerifyUnicodeWithPhoneNumber(phone, code, row.purpose, s, f);
    });
    EXPECT_EQ(right.successes, 1);
    // The success callback gets the full reply with its "error_code", so callers have to look
    // under "data" for the content.
    EXPECT_EQ(right.value.toMap().value("error_code").toInt(), 0) << "the whole reply";
    EXPECT_TRUE(model.isVerified(phone, int(row.purpose)));
    EXPECT_FALSE(fieldsOf(backend.requestsTo(Model::kVerifyCodePath).last()).contains("codeNum"));
}

// The numbers fit the purposes: a registration code is refused for a number that has an account,
// so that row uses kNewPhone, while the reset row uses the number of the existing user.
INSTANTIATE_TEST_SUITE_P(Account, CodePurposes,
                         ::testing::Values(PurposeRow{"Registration", kNewPhone, 1},
                                           PurposeRow{"PasswordReset", kUserPhone, 3},
                                           PurposeRow{"DemoAccount", kNewPhone, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// The refusal comes before any message is sent, which the empty SMS log shows. SetUp has already
// created the user with this number.
TEST_F(AccountOperations, ACodeForRegisteringAKnownNumberIsRefused)
{
    const Outcome& outcome = run([](TarnUserManager& m, Success s, Failure f) {
        m.getUnicodeWithPhoneNumber(kPhone, 1, s, f);
    });
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_FALSE(outcome.error.has_value());
    expectRefusalShown(QStringLiteral("该手机号已注册"));
    EXPECT_TRUE(model.smsLog().isEmpty());
}

// --- Registration and password reset --------------------------------------------------------

struct RegistrationRow {
    const char* name;
    // Passed to the call as it stands. Empty means that there is no invitation, and the expected
    // fields differ accordingly.
    const char* inviteUid;
    Fields fields; // besides realName, password, phone, companyName and fromType
};

void PrintTo(const RegistrationRow& row, std::ostream* os)
{
    *os << row.name;
}

class NewUserRegistration : public AccountOperations,
                            public ::testing::WithParamInterface<RegistrationRow> {
protected:
    void SetUp() override
    {
        AccountOperations::SetUp();
        // The registration screen stores the number before it asks for a code.
        manager().setUserInputPhone(QString::fromLatin1(kNewPhone));
        // Marks the number as checked directly in the model, without going through a request for a
        // code and its check, which CodePurposes covers.
        model.markVerified(kNewPhone, Model::Register);
    }
};

TEST_P(NewUserRegistration, RegistersTheTypedNumberWithANewCompany)
{
    // A precondition: the token stored by the base class belongs to the other number. If the
    // manager still counted as logged in, the call would send the token and company name only.
    ASSERT_FALSE(manager().isLogin());
    const QString invite = QString::fromUtf8(GetParam().inviteUid);
    const Outcome& outcome = run([&](TarnUserManager& m, Success s, Failure f) {
        m.registerWithUserName("李四", "pw-9", "新公司", invite, s, f);
    });

    EXPECT_EQ(outcome.successes, 1);
    Fields expected{{"realName", "李四"},
                    {"password", "pw-9"},
                    {"phone", kNewPhone},
                    {"companyName", "新公司"},
                    {"fromType", "3"}};
    // Adds the two fields that depend on the invitation to the common ones. The comparison is
    // exact, so an unexpected token would fail it as well.
    expected.insert(GetParam().fields);
    EXPECT_EQ(fieldsOf(onlyRequestTo(Model::kRegisterCompanyPath)), expected);
    ASSERT_TRUE(model.hasUser(kNewPhone));
    EXPECT_EQ(model.user(kNewPhone).name, QStringLiteral("李四"));
    ASSERT_EQ(model.memberships(kNewPhone).size(), 1);
    EXPECT_EQ(model.company(model.memberships(kNewPhone).first()).name, QStringLiteral("新公司"));
    EXPECT_FALSE(manager().isLogin()) << "registering does not log in";
}

// Without an invitation "inviteUid" is still sent, as an empty text, with "fromSource" 1. With
// "INV42" the id is passed on and "fromSource" becomes 2.
INSTANTIATE_TEST_SUITE_P(
    Account, NewUserRegistration,
    ::testing::Values(
        RegistrationRow{"WithoutInvitation", "", {{"inviteUid", ""}, {"fromSource", "1"}}},
        RegistrationRow{"WithInvitation", "INV42", {{"inviteUid", "INV42"}, {"fromSource", "2"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountOperations, ALoggedInUserAddsACompanyWithItsTokenOnly)
{
    const Outcome& outcome = run([](TarnUserManager& m, Success s, Failure f) {
        m.registerWithUserName("李四", "pw-9", "第二公司", "INV1", s, f);
    });
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(fieldsOf(onlyRequestTo(Model::kRegisterCompanyPath)),
              (Fields{{"token", token}, {"companyName", "第二公司"}, {"fromType", "3"}}));
    const QStringList companies = model.memberships(kPhone);
    // The user starts in companies 41 and 42, so the new one makes three and is last in the list.
    ASSERT_EQ(companies.size(), 3);
    EXPECT_EQ(model.company(companies.last()).name, QStringLiteral("第二公司"));
}

TEST_F(AccountOperations, RegistrationWithAnApplicationSendsTheTypedNumber)
{
    // Typing another number is what selects the phone that is sent: the call has no phone argument
    // and takes it from the session manager.
    manager().setUserInputPhone(QString::fromLatin1(kNewPhone));
    model.markVerified(kNewPhone, Model::Register);

    const Outcome& outcome = run([](TarnUserManager& m, Success s, Failure f) {
        m.registerWithUserName("李四", "pw-9", "43", s, f);
    });

    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(fieldsOf(onlyRequestTo(Model::kJoinCompanyPath)).value("phone"),
              QString::fromLatin1(kNewPhone));
    // The user now exists, but membership is not granted: the company id given leads to an
    // application that waits for an answer.
    EXPECT_EQ(model.pendingApplications(kNewPhone), QStringList{"43"});
    EXPECT_EQ(model.user(kNewPhone).password, QStringLiteral("pw-9"));
}

TEST_F(AccountOperations, ThePasswordIsResetOnlyForACheckedNumber)
{
    const QString phone = QString::fromLatin1(kPhone);
    // First attempt, with no code checked: the model refuses and the old password must still be in
    // place.
    const Outcome& unchecked = run(
        [&](TarnUserManager& m, Success s, Failure f) { m.forgetPassword("new-pw", phone, s, f); });
    EXPECT_EQ(unchecked.failures, 1);
    EXPECT_FALSE(unchecked.error.has_value());
    expectRefusalShown(QStringLiteral("请先验证手机号"));
    EXPECT_EQ(model.user(phone).password, QString::fromLatin1(kPassword));

    // Purpose 3 is the one the model calls ResetPassword. The code has to be requested and checked
    // under that purpose before the second attempt can succeed.
    run([&](TarnUserManager& m, Success s, Failure f) {
        m.getUnicodeWithPhoneNumber(phone, 3, s, f);
    });
    const QString code = model.lastSmsCode(phone, Model::ResetPassword);
    run([&](TarnUserManager& m, Success s, Failure f) {
        m.sendVerifyUnicodeWithPhoneNumber(phone, code, 3, s, f);
    });
    const Outcome& reset = run(
        [&](TarnUserManager& m, Success s, Failure f) { m.forgetPassword("new-pw", phone, s, f); });
    EXPECT_EQ(reset.successes, 1);
    EXPECT_EQ(model.user(phone).password, QStringLiteral("new-pw"));
}

// --- Company search, application and the stored company list ------------------------------

TEST_F(AccountOperations, TheSearchAnswersTheMatchingCompanies)
{
    // Of the three companies in the model only 43, "远山贸易", contains the keyword, so one result is
    // expected on page 1.
    const Outcome& outcome = run([](TarnUserManager& m, Success s, Failure f) {
        m.getRegisteredCompanyWithKeywrod("远山", 1, 20, s, f);
    });
    ASSERT_EQ(outcome.successes, 1);
    const QVariantList found = outcome.value.toMap().value("data").toList();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().toMap().value("companyId").toString(), QStringLiteral("43"));
}

TEST_F(AccountOperations, AnApplicationWaitsAtTheCompany)
{
    const Outcome& outcome =
        run([](TarnUserManager& m, Success s, Failure f) { m.joinCompany("43", s, f); });
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(model.pendingApplications(kPhone), QStringList{"43"});

    // The same application again, while the first is still waiting, is refused, and the refusal
    // reaches the user as an alert.
    const Outcome& again =
        run([](TarnUserManager& m, Success s, Failure f) { m.joinCompany("43", s, f); });
    EXPECT_EQ(again.failures, 1);
    expectRefusalShown(QStringLiteral("您已加入或申请过该企业"));
}

TEST_F(AccountOperations, TheRefreshStoresTheListAloneAndInsideTheLoginData)
{
    // Changes the model without telling the client. Until the refresh the client goes on with its
    // stored list, which is why the status checked next is still 2.
    model.addApplication(kPhone, "43");
    model.removeMembership(kPhone, "42");
    ASSERT_EQ(manager().getLoginStatusShow(), 2u);

    const Outcome& outcome =
        run([](TarnUserManager& m, Success s, Failure f) { m.getCompanyListSucceed(s, f); });

    ASSERT_EQ(outcome.successes, 1);
    // Taken after the changes above, so it is the new list: member of 41 alone, with an
    // application waiting at 43.
    const QVariantMap expected = toMap(model.companyList(kPhone));
    EXPECT_EQ(outcome.value.toMap().value("data").toMap(), expected) << "the whole reply";
    EXPECT_EQ(storedList().toMap(), expected);
    const QVariantMap data = storedData();
    EXPECT_EQ(data.value("qz_list").toMap(), expected);
    EXPECT_EQ(data.value("muid").toString(), QString::fromLatin1(kMuid))
        << "the rest of the login data stays";
    // A refresh replaces the list inside the login data and nothing else. The current company
    // stays 42 even though the user is no longer a member there.
    EXPECT_EQ(data.value("qz_id").toString(), QStringLiteral("42"));
    // The login data is kept in the user defaults, where the token must not appear; it is read
    // from the keychain.
    EXPECT_FALSE(data.contains("access_token"));
    EXPECT_EQ(manager().getLoginStatusShow(), 3u) << "member of company 41 only, without the CRM";
}

TEST_F(AccountOperations, ARefreshToEmptyListsGivesStatusZero)
{
    model.removeMembership(kPhone, "41");
    model.removeMembership(kPhone, "42");

    run([](TarnUserManager& m, Success s, Failure f) { m.getCompanyListSucceed(s, f); });

    // Empty lists are stored as empty lists under both keys, replacing the old ones. Were an empty
    // reply ignored, the status would still come from the old memberships and not be 0.
    const QVariantMap empty{{"inList", QVariantList{}}, {"applyList", QVariantList{}}};
    EXPECT_EQ(storedList().toMap(), empty);
    EXPECT_EQ(storedData().value("qz_list").toMap(), empty);
    EXPECT_EQ(manager().getLoginStatusShow(), 0u);
}

// The missing token is noticed before anything is sent. The caller learns of it through the
// failure callback alone, with neither an error nor an alert.
TEST_F(AccountOperations, ARefreshWithoutTokenSendsNothingAndFailsWithNoError)
{
    forgetToken();
    const Outcome& outcome =
        run([](TarnUserManager& m, Success s, Failure f) { m.getCompanyListSucceed(s, f); });
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(alerts().isEmpty());
}

struct BadListRow {
    const char* name;
    FakeBackend::Reply reply;
};

void PrintTo(const BadListRow& row, std::ostream* os)
{
    *os << row.name;
}

class UnusableListReplies : public AccountOperations,
                            public ::testing::WithParamInterface<BadListRow> {};

TEST_P(UnusableListReplies, KeepTheStoredList)
{
    // Both stored copies are read beforehand, so that the test can show that neither the separate
    // list nor the one inside the login data was touched.
    const QVariant before = storedList();
    const QVariantMap dataBefore = storedData();
    // Installed after the model's own routes, so that the list path now answers with the row's
    // reply.
    backend.onPost(Model::kCompanyListPath, GetParam().reply);

    const Outcome& outcome =
        run([](TarnUserManager& m, Success s, Failure f) { m.getCompanyListSucceed(s, f); });

    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(storedList(), before);
    EXPECT_EQ(storedData(), dataBefore);
}

// Three ways for a reply to be unusable: a refusal, a success with no "data", and a success whose
// "data" is an array and not an object. A success code alone is therefore not enough to replace
// the stored list.
INSTANTIATE_TEST_SUITE_P(
    Account, UnusableListReplies,
    ::testing::Values(BadListRow{"Refused", FakeBackend::accountReply(20006, "企业不存在")},
                      BadListRow{"SuccessWithoutData", FakeBackend::accountReply(0, QString())},
                      BadListRow{
                          "SuccessWithAListAsData",
                          FakeBackend::accountReply(0, QString(), {{"data", QJsonArray{1, 2}}})}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Withdrawal ------------------------------------------------------------------------------

struct IdRow {
    const char* name;
    const char* qzId;
    const char* userId;
    // What must arrive for the texts above: the leading integer of each, written out again without
    // blanks, plus sign or leading zeros.
    const char* sentQzId;
    const char* sentMemberId;
};

void PrintTo(const IdRow& row, std::ostream* os)
{
    *os << row.name;
}

class WithdrawalIds : public AccountOperations, public ::testing::WithParamInterface<IdRow> {};

TEST_P(WithdrawalIds, TravelAsTheIntegersTheirTextsStartWith)
{
    // A fixed success for whatever ids arrive. The test is about how they are written, and most of
    // these rows name no application that the model could withdraw.
    backend.onPost(Model::kRevokeJoinPath, FakeBackend::accountReply(0, QString()));
    const IdRow& row = GetParam();
    const Outcome& outcome = run([&](TarnUserManager& m, Success s, Failure f) {
        m.revokeJoinCompany(row.qzId, row.userId, s, f);
    });
    EXPECT_EQ(outcome.successes, 1);
    const Fields sent = fieldsOf(onlyRequestTo(Model::kRevokeJoinPath));
    EXPECT_EQ(sent.value("qzId"), QString::fromLatin1(row.sentQzId));
    EXPECT_EQ(sent.value("member_id"), QString::fromLatin1(row.sentMemberId));
}

// For example "  0042x" is sent as 42: blanks are skipped, leading zeros vanish and reading stops
// at the x. "+77.5" stops at the point and gives 77, "-3" keeps its sign, and a text with no
// leading number, or an empty one, gives 0.
INSTANTIATE_TEST_SUITE_P(Account, WithdrawalIds,
                         ::testing::Values(IdRow{"Digits", "1024", "77", "1024", "77"},
                                           IdRow{"BlanksSignsAndTails", "  0042x", "+77.5", "42",
                                                 "77"},
                                           IdRow{"Negative", "-3", "7", "-3", "7"},
                                           IdRow{"LettersOnly", "abc", "", "0", "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountOperations, AWithdrawalAgainstTheModelEndsTheApplication)
{
    model.addApplication(kPhone, "43");
    const Outcome& outcome = run(
        [](TarnUserManager& m, Success s, Failure f) { m.revokeJoinCompany("43", kMuid, s, f); });
    EXPECT_EQ(outcome.successes, 1);
    // The application is kept with the state Withdrawn instead of being deleted, so its end can be
    // told apart from a refusal or an acceptance.
    EXPECT_EQ(model.application(kPhone, "43"), Model::Application::Withdrawn);
}

// The waiting screen's cancel: a user with no company, waiting for answers.
class CancelOfTheWaitingScreen : public AccountOperations {
protected:
    void SetUp() override
    {
        AccountOperations::SetUp();
        // Only the model changes here. The client's stored list still names both companies until
        // the cancel refreshes it, so these tests also show that the decision is made on the fresh
        // list.
        model.removeMembership(kPhone, "41");
        model.removeMembership(kPhone, "42");
    }

    Outcome& cancel()
    {
        return run([](TarnUserManager& m, Success s, Failure f) {
            m.revokeJoinCompanyWithUserId(kMuid, s, f);
        });
    }
};

TEST_F(CancelOfTheWaitingScreen, WithdrawsOnlyTheFirstPendingApplication)
{
    // The order of applying is deliberately not the order of the ids: 43 comes first and must be
    // the one withdrawn, while 41 goes on waiting.
    model.addApplication(kPhone, "43");
    model.addApplication(kPhone, "41");

    const Outcome& outcome = cancel();

    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.failures, 0);
    EXPECT_EQ(outcome.value.toMap().value("error_code").toInt(), 0);
    EXPECT_EQ(fieldsOf(onlyRequestTo(Model::kRevokeJoinPath)),
              (Fields{{"qzId", "43"}, {"member_id", kMuid}, {"access_token", token}}));
    EXPECT_EQ(model.application(kPhone, "43"), Model::Application::Withdrawn);
    EXPECT_EQ(model.pendingApplications(kPhone), QStringList{"41"});
    EXPECT_EQ(loginOrLogout.count(), 0);
}

TEST_F(CancelOfTheWaitingScreen, AfterAcceptanceTellsTheUserAndSwitchesOnlyAfterTheTap)
{
    model.addApplication(kPhone, "43");
    model.acceptApplication(kPhone, "43");

    // No request is under way when this returns, yet the operation has not ended: it waits for the
    // alert's button, and neither callback has run.
    const Outcome& outcome = cancel();

    ASSERT_EQ(alerts().size(), 1);
    EXPECT_TRUE(driver.alertTitle().isEmpty());
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("申请加入企业已通过，暂无法取消申请"));
    EXPECT_EQ(driver.alertButtons(), QStringList{QStringLiteral("好的")});
    EXPECT_FALSE(outcome.ended());
    EXPECT_TRUE(backend.requestsTo(Model::kSwitchSpacePath).isEmpty());
    EXPECT_TRUE(backend.requestsTo(Model::kRevokeJoinPath).isEmpty());

    // The tap starts the switch to the accepted company. The helper's own waiting is over by now,
    // so the test pumps until a callback has filled the outcome.
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("好的")));
    ASSERT_TRUE(pumpUntil([&] { return outcome.ended(); }));

    EXPECT_EQ(fieldsOf(onlyRequestTo(Model::kSwitchSpacePath)).value("qzid"), QStringLiteral("43"));
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.value.toMap().value("qzname").toString(), QStringLiteral("远山贸易"))
        << "the switch's reply";
    EXPECT_EQ(model.currentCompany(kPhone), QStringLiteral("43"));
    // The switch also changes the current company in the stored login data, so the client and the
    // model agree on 43.
    EXPECT_EQ(storedData().value("qz_id").toString(), QStringLiteral("43"));
    EXPECT_EQ(loginOrLogout.count(), 0);
}

TEST_F(CancelOfTheWaitingScreen, AfterRefusalAnnouncesTheChangeThenFailsWithTheRefusal)
{
    model.addApplication(kPhone, "43");
    model.refuseApplication(kPhone, "43");
    int successes = 0;
    QList<std::optional<Error>> failures;
    // Stays at -1 if the failure callback never runs, so that case can't be mistaken for a failure
    // that came before the notification, which would give 0.
    int announcedAtFailure = -1;

    // Called directly and not through cancel(), because the failure callback has to record how
    // many notifications had been posted at that moment.
    manager().revokeJoinCompanyWithUserId(
        kMuid, [&](const QVariant&) { ++successes; },
        [&](const std::optional<Error>& error) {
            failures.append(error);
            announcedAtFailure = loginOrLogout.count();
        });
    ASSERT_TRUE(settle());

    EXPECT_EQ(successes, 0);
    ASSERT_EQ(failures.size(), 1);
    ASSERT_TRUE(failures.first().has_value());
    // Unlike a refusal by the server, this failure carries an error: code 1111 with the text for
    // the user in its domain. There is no alert, so it is up to the caller to show that text.
    EXPECT_EQ(failures.first()->code, 1111);
    EXPECT_EQ(failures.first()->domain,
              QStringLiteral("申请加入企业已被拒，请重新加入企业,或创建属于自己的企业！"));
    EXPECT_EQ(announcedAtFailure, 1) << "\"loginOrLogout\" comes first";
    ASSERT_EQ(loginOrLogout.count(), 1);
    // The notification carries the reply of the list request, so its receivers can see the two
    // empty lists without asking again.
    const QVariantMap announced = loginOrLogout.last().object.toMap();
    EXPECT_EQ(announced.value("data").toMap().value("inList").toList().size(), 0);
    EXPECT_EQ(announced.value("data").toMap().value("applyList").toList().size(), 0)
        << "the list reply";
    EXPECT_EQ(manager().getLoginStatusShow(), 0u);
    EXPECT_TRUE(backend.requestsTo(Model::kRevokeJoinPath).isEmpty());
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_TRUE(loggedIn()) << "the session stays; the shell picks the add-company screen";
}

// The refresh is the first step and needs a token. Without one the operation fails there, and the
// application in the model is left alone.
TEST_F(CancelOfTheWaitingScreen, WithoutTokenSendsAndShowsNothingAndFailsWithNoError)
{
    model.addApplication(kPhone, "43");
    forgetToken();

    const Outcome& outcome = cancel();

    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_EQ(loginOrLogout.count(), 0);
}

TEST_F(CancelOfTheWaitingScreen, AFailedRefreshWithdrawsNothing)
{
    model.addApplication(kPhone, "43");
    // Makes the list request fail, not the withdrawal. Without a fresh list the operation can't
    // know which application is pending, so it must not fall back on the stored one.
    model.failNext(Model::kCompanyListPath);

    const Outcome& outcome = cancel();

    EXPECT_EQ(outcome.failures, 1);
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_TRUE(backend.requestsTo(Model::kRevokeJoinPath).isEmpty());
    EXPECT_EQ(model.pendingApplications(kPhone), QStringList{"43"});
}

TEST_F(CancelOfTheWaitingScreen, AClosedScreenMissesTheCallbacksButTheWithdrawalGoesOut)
{
    model.addApplication(kPhone, "43");
    // Passed as the context of the callbacks. It is deleted before any reply has been processed,
    // as when the user closes the screen right after tapping cancel.
    auto* waitingScreen = new QObject;
    int calls = 0;
    manager().revokeJoinCompanyWithUserId(
        kMuid, [&](const QVariant&) { ++calls; }, [&](const std::optional<Error>&) { ++calls; },
        waitingScreen);
    delete waitingScreen;
    ASSERT_TRUE(settle());

    EXPECT_EQ(calls, 0);
    EXPECT_EQ(model.application(kPhone, "43"), Model::Application::Withdrawn);
    // The list was fetched before the withdrawal went out, so the stored copy still shows the
    // application to 43 as waiting.
    EXPECT_EQ(storedList().toMap().value("applyList").toList().size(), 1)
        << "the refresh was stored";
}

// --- Device protection and account information ------------------------------------------------

struct ProtectionRow {
    const char* name;
    bool open;
};

void PrintTo(const ProtectionRow& row, std::ostream* os)
{
    *os << row.name;
}

class ProtectionSwitch : public AccountOperations,
                         public ::testing::WithParamInterface<ProtectionRow> {};

TEST_P(ProtectionSwitch, SetsTheHeldStateThenRunsTheCompanyChoice)
{
    const bool open = GetParam().open;
    // The model and the client's held record both start at the opposite of the requested state.
    // Otherwise a switch that did nothing would pass one of the two rows.
    model.user(kPhone).protection = !open;
    manager().accountInfo()->setProtectionState(!open);
    showProgress();

    const Outcome& outcome = run(
        [open](TarnUserManager& m, Success s, Failure f) { m.openOrCloseProtection(open, s, f); });

    EXPECT_EQ(model.user(kPhone).protection, open);
    EXPECT_EQ(manager().accountInfo()->protectionState(), open);
    EXPECT_EQ(model.lastDevice(kPhone)->id, manager().clientDevice()->device_id());
    // The login data names company 42, the first open one, and no last company
    // is stored: the company choice has nothing to do.
    EXPECT_EQ(outcome.successes, 1);
    // With no company to switch to there is no reply to hand on, so succeed runs with an invalid
    // value. Callers must not expect the reply of the protection request here.
    EXPECT_FALSE(outcome.value.isValid());
    EXPECT_TRUE(backend.requestsTo(Model::kSwitchSpacePath).isEmpty());
    EXPECT_FALSE(progressShowing());
}

INSTANTIATE_TEST_SUITE_P(Account, ProtectionSwitch,
                         ::testing::Values(ProtectionRow{"On", true}, ProtectionRow{"Off", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountOperations, TheProtectionSwitchMovesBackToTheLastCompany)
{
    // The last company is stored under the phone number as its key. It differs from the current
    // company 42, so the successful protection switch is followed by a switch to 41, and succeed
    // receives the reply of that second request.
    UserDefaults::standard().setObject(QString::fromLatin1(kPhone), "41");

    const Outcome& outcome =
        run([](TarnUserManager& m, Success s, Failure f) { m.openOrCloseProtection(true, s, f); });

    EXPECT_EQ(fieldsOf(onlyRequestTo(Model::kSwitchSpacePath)).value("qzid"), QStringLiteral("41"));
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.value.toMap().value("qzname").toString(), QStringLiteral("未开通公司"));
}

TEST_F(AccountOperations, AProtectionSwitchWithoutSucceedOnlyChangesTheHeldState)
{
    showProgress();
    int failures = 0;
    // Without a success callback the operation ends after the held state is set: there is no
    // company choice, so the request count below is one, and the progress panel is left showing.
    manager().openOrCloseProtection(true, nullptr,
                                    [&](const std::optional<Error>&) { ++failures; });
    ASSERT_TRUE(settle());

    EXPECT_TRUE(model.user(kPhone).protection);
    EXPECT_TRUE(manager().accountInfo()->protectionState());
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(progressShowing()) << "the caller hides the overlay";
    EXPECT_EQ(backend.requests().size(), 1);
}

TEST_F(AccountOperations, AFailingCompanyChoiceStillLeavesProtectionSwitched)
{
    // The last company of this number is one the user has left.
    UserDefaults::standard().setObject(QString::fromLatin1(kPhone), "43");

    const Outcome& outcome =
        run([](TarnUserManager& m, Success s, Failure f) { m.openOrCloseProtection(true, s, f); });

    // The outcome reports the failed company switch, not the protection request, which had already
    // succeeded. A caller that sees a failure here can't conclude that protection is unchanged.
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.failures, 1);
    expectRefusalShown(QStringLiteral("您不是该企业的成员"));
    EXPECT_TRUE(manager().accountInfo()->protectionState());
    EXPECT_TRUE(model.user(kPhone).protection);
}

TEST_F(AccountOperations, ProtectionRefusedForWantOfABoundNumberKeepsTheHeldState)
{
    // The user() call gives access to the model's own record, so this unbinds the number there.
    // The phone the user logs in with is a separate field and stays.
    model.user(kPhone).mobile.clear();

    const Outcome& outcome =
        run([](TarnUserManager& m, Success s, Failure f) { m.openOrCloseProtection(true, s, f); });

    EXPECT_EQ(outcome.failures, 1);
    EXPECT_FALSE(outcome.error.has_value());
    expectRefusalShown(QStringLiteral("您尚未绑定手机号"));
    EXPECT_FALSE(manager().accountInfo()->protectionState());
}

TEST_F(AccountOperations, TheAccountInformationIsTheWholeReply)
{
    // Set only in the model, so that the reply's 1 and the client's held state differ. The request
    // returns the information but does not copy it into the held record.
    model.user(kPhone).protection = true;
    const Outcome& outcome =
        run([](TarnUserManager& m, Success s, Failure f) { m.getAccountInfoSucceed(s, f); });
    ASSERT_EQ(outcome.successes, 1);
    const QVariantMap data = outcome.value.toMap().value("data").toMap();
    EXPECT_EQ(data.value("email").toString(), QStringLiteral("zhang@example.com"));
    EXPECT_EQ(data.value("mid").toString(), QString::fromLatin1(kMuid));
    EXPECT_EQ(data.value("mobile").toString(), QString::fromLatin1(kPhone));
    EXPECT_EQ(data.value("protection_state").toInt(), 1);
    EXPECT_FALSE(manager().accountInfo()->protectionState())
        << "the account screen fills the held record";
}

// --- The new-device confirmation
// ------------------------------------------------------------------

class NewDeviceConfirmation : public AccountOperations {
protected:
    static constexpr const char* kGuardedPhone = "13700000007";

    // Takes the login up to the point where the server wants the device confirmed: the request
    // succeeds and a token exists, but the model keeps it pending and the manager does not yet
    // count as logged in.
    void SetUp() override
    {
        AccountOperations::SetUp();
        model.addUser(kGuardedPhone, "guard-pw", "王五");
        model.addMembership(kGuardedPhone, "42");
        model.setNewDeviceCheck(kGuardedPhone, true);
        const Outcome& login = run([](TarnUserManager& m, Success s, Failure f) {
            m.loginDeviceIdWithUserName(kGuardedPhone, "guard-pw", s, f);
        });
        ASSERT_EQ(login.successes, 1);
        pendingToken = model.tokenOf(kGuardedPhone);
        // Remembered from the login, so that the later check can be shown to come from the same
        // device.
        loginDeviceId = model.lastDevice(kGuardedPhone)->id;
        ASSERT_TRUE(model.isTokenPending(pendingToken));
        ASSERT_TRUE(manager().hasPendingLogin());
        ASSERT_FALSE(manager().isLogin());
        // Forgets the login's requests, so that the tests count just what they send themselves.
        backend.clearLog();
    }

    void TearDown() override
    {
        // The session manager outlives the test: leave no login waiting.
        manager().discardPendingLogin();
        AccountOperations::TearDown();
    }

    QString pendingToken;
    QString loginDeviceId;
};

TEST_F(NewDeviceConfirmation, TheCheckCarriesThePendingTokenAndCommitsTheLogin)
{
    const Outcome& asked =
        run([](TarnUserManager& m, Success s, Failure f) { m.requestProtectMessageSucceed(s, f); });
    ASSERT_EQ(asked.successes, 1);
    const RecordedRequest codeRequest = onlyRequestTo(kProtectionCodePath);
    // The waiting login's token is used, not the stored one of the other user, although the
    // manager is not logged in with it yet.
    EXPECT_EQ(fieldsOf(codeRequest).value("access_token"), pendingToken);
    const QString code = model.lastSmsCode(kGuardedPhone, Model::NewDevice);
    ASSERT_FALSE(code.isEmpty());

    bool loggedInWhenSucceeded = false;
    // The success callback supplied by run() is replaced by one that looks at the login state at
    // the moment it is called. The outcome's success count therefore stays 0, and the flag takes
    // its place.
    const Outcome& checked = run([&](TarnUserManager& m, Success, Failure f) {
        m.verifyProtectMessage(
            code,
            [&](const QVariant&) {
                loggedInWhenSucceeded = TarnUserManager::shareUserManager().isLogin();
            },
            f);
    });

    EXPECT_EQ(checked.failures, 0);
    EXPECT_TRUE(loggedInWhenSucceeded) << "the login is stored before succeed runs";
    const Fields sent = fieldsOf(onlyRequestTo(Model::kVerifyProtectionPath));
    EXPECT_EQ(sent.value("access_token"), pendingToken);
    EXPECT_EQ(sent.value("device_id"), loginDeviceId) << "the device of the login";
    EXPECT_TRUE(model.isKnownDevice(kGuardedPhone, manager().clientDevice()->device_id()));
    // The same token goes from pending to active; the confirmation does not issue another one.
    EXPECT_TRUE(model.isTokenActive(pendingToken));
    EXPECT_FALSE(manager().hasPendingLogin());
    EXPECT_EQ(manager().loginUserToken(), pendingToken);
}

TEST_F(NewDeviceConfirmation, AWrongCodeKeepsTheLoginWaiting)
{
    // A code is requested first, so that the check fails because the code is wrong and not because
    // none was sent.
    run([](TarnUserManager& m, Success s, Failure f) { m.requestProtectMessageSucceed(s, f); });

    const Outcome& checked =
        run([](TarnUserManager& m, Success s, Failure f) { m.verifyProtectMessage("0000", s, f); });

    EXPECT_EQ(checked.failures, 1);
    EXPECT_FALSE(checked.error.has_value());
    expectRefusalShown(QStringLiteral("验证码错误"));
    // The pending login survives a wrong code, so the user can try again without entering the
    // password a second time.
    EXPECT_TRUE(manager().hasPendingLogin());
    EXPECT_FALSE(manager().isLogin());
    EXPECT_EQ(loginOrLogout.count(), 0);
}

// --- Phone binding
// --------------------------------------------------------------------------------

TEST_F(AccountOperations, ACheckedCodeBindsTheNumber)
{
    const Outcome& asked = run([](TarnUserManager& m, Success s, Failure f) {
        m.requestVerifyCodeForPhone(kOtherPhone, s, f);
    });
    ASSERT_EQ(asked.successes, 1);
    const QString code = model.lastSmsCode(kOtherPhone, Model::BindPhone);
    ASSERT_FALSE(code.isEmpty());

    // A failed check must leave the bound number as it was, and the code that was sent must still
    // work for the next attempt.
    const Outcome& wrong = run([](TarnUserManager& m, Success s, Failure f) {
        m.verifyBandingCode("0000", kOtherPhone, s, f);
    });
    EXPECT_EQ(wrong.failures, 1);
    EXPECT_EQ(model.user(kPhone).mobile, QString::fromLatin1(kPhone));

    const Outcome& bound = run([&](TarnUserManager& m, Success s, Failure f) {
        m.verifyBandingCode(code, kOtherPhone, s, f);
    });
    EXPECT_EQ(bound.successes, 1);
    EXPECT_EQ(model.user(kPhone).mobile, QString::fromLatin1(kOtherPhone));
    EXPECT_EQ(storedData().value("mobile").toString(), QString::fromLatin1(kPhone))
        << "binding changes nothing stored by the client";
}

TEST_F(AccountOperations, ANumberOfAnotherAccountIsNotBound)
{
    // Gives the number to another account. The model then refuses when the code is requested, so
    // the operation never gets as far as a check and no message is sent.
    model.addUser(kOtherPhone, "other-pw", "赵六");
    const Outcome& asked = run([](TarnUserManager& m, Success s, Failure f) {
        m.requestVerifyCodeForPhone(kOtherPhone, s, f);
    });
    EXPECT_EQ(asked.failures, 1);
    expectRefusalShown(QStringLiteral("该手机号已被其他账号绑定"));
    EXPECT_TRUE(model.smsLog().isEmpty());
}

// --- Callbacks
// --------------------------------------------------------------------------------------

TEST_F(AccountOperations, MissingCallbacksAreSkipped)
{
    // The calls are started one after the other without waiting. A missing callback must neither
    // crash when the reply arrives nor keep the request from being sent, so three requests are
    // expected, and one message from the first.
    manager().getUnicodeWithPhoneNumber(kNewPhone, 1, nullptr, nullptr);
    manager().getCompanyListSucceed(nullptr, nullptr);
    manager().verifyProtectMessage("0000", nullptr, nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(backend.requests().size(), 3);
    EXPECT_EQ(model.smsLog().size(), 1);
}

} // namespace
