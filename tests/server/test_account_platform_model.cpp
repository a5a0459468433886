/*
 * Runs an AccountPlatformModel behind a FakeBackend and checks it from two sides: by the replies
 * to form posts sent over HTTP, and by the state the model holds afterwards. SetUp fills the model
 * with three companies and one account and installs it in the backend; the tests build field lists
 * with deviceLogin and withToken, send them with post and read the result with code. SMS codes are
 * read back from the model, which keeps the last one for a number and purpose. The tests of limits
 * and expiry replace the model's clock and move it by hand. The final test collects the reported
 * changes and applies them to a second model, to compare the two.
 */
#include "AccountPlatformModel.h"
#include "CrmTest.h"
#include "FakeBackend.h"
#include "TestCompression.h"

#include "foundation/AppConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

// The account-platform model that the session and screen tests build on,
// exercised over real HTTP with plain form posts, as the client sends them.
namespace {

using Model = AccountPlatformModel;
using Fields = QList<QPair<QString, QString>>;

constexpr const char* kPhone = "13800000001";
// The default password of deviceLogin, so a test that changes the password has to pass the new one
// explicitly.
constexpr const char* kPassword = "pass-1";

// GoogleTest builds a new fixture for each test, so accounts, tokens, codes and a replaced clock
// in one test's model do not reach the next.
class AccountPlatformModelTest : public CrmTest {
protected:
    // The tests depend on these ids and on their order. The account belongs to 41 and 42 but not
    // to 43, which is what makes a switch to 43 fail with NotMember.
    void SetUp() override
    {
        CrmTest::SetUp();
        backend_.pointConfigAtSelf();
        // addCompany hands back the stored company, so the flag is cleared in place. This is what
        // shows as inTarn "0" for 41 in the login's company list, against "1" for 42.
        model_.addCompany("41", "未开通公司").crmOpened = false;
        model_.addCompany("42", "星河科技");
        Model::Company closed;
        closed.qzId = "43";
        closed.name = "邀请制公司";
        // Makes an application to 43 fail with InvitationOnly, and its search result carry
        // enableJoin 0.
        closed.invitationOnly = true;
        closed.adminName = "赵六";
        model_.addCompany(closed);
        model_.addUser(kPhone, kPassword, "张三");
        // 41 is added before 42 on purpose: a login that names no company lands in the first
        // membership, and the login's inList is checked in this order.
        model_.addMembership(kPhone, "41");
        model_.addMembership(kPhone, "42");
        model_.install(backend_);
    }

    // Posts the fields as a URL-encoded form and returns the parsed reply.
    QJsonObject post(const char* path, const Fields& fields)
    {
        QByteArray body;
        for (const auto& [name, value] : fields) {
            // An empty body means the first field, so the separator goes between fields and never
            // in front.
            if (!body.isEmpty())
                body += '&';
            // Name and value are encoded separately, so that an '&', '=' or '+' inside a value, as
            // in the JSON of the demo login, cannot be taken for form syntax. Text becomes UTF-8
            // first: "公司" is sent as %E5%85%AC%E5%8F%B8.
            body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        }
        QNetworkRequest request(QUrl(backend_.httpRoot() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QNetworkReply* reply = network_.post(request, body);
        // The network manager works asynchronously, so events must be pumped until the reply is
        // finished. EXPECT is used because GoogleTest's ASSERT macros need a function returning
        // void; after a failed wait the method goes on and parses whatever has arrived.
        EXPECT_TRUE(pumpUntil([reply] { return reply->isFinished(); }));
        // A body that is not a JSON object gives an empty object here rather than an error; code
        // then turns it into -1.
        const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
        // A finished reply is not deleted by the manager on its own before the manager itself
        // goes, so it is released here, once its body has been read.
        reply->deleteLater();
        return object;
    }

    // Gives -1 when error_code is missing or is not a JSON number, for example the string "0". A
    // broken or empty reply can therefore not pass for success, which is 0.
    static int code(const QJsonObject& reply) { return reply.value("error_code").toInt(-1); }

    // The order of the fields is relied on: the refusal test overwrites index 3, the
    // client_secret, and drops the last entry, device_model. New fields have to go in without
    // moving these two.
    Fields deviceLogin(const QString& deviceId, const QString& password = kPassword) const
    {
        const AppConfig& config = AppConfig::shared();
        return {{"username", kPhone},          {"password", password},
                {"client_id", config.clientId()}, {"client_secret", config.clientSecret()},
                {"from_type", "3"},              {"device_id", deviceId},
                {"device_name", "我的电脑"},      {"device_model", "PC"}};
    }

    // Takes the list by value, so the caller's fields stay as they were and can be sent again with
    // another token. The token's field name varies by request: joining a company expects "token",
    // the other requests here use "access_token".
    Fields withToken(Fields fields, const QString& token, const QString& name = "access_token") const
    {
        fields.append({name, token});
        return fields;
    }

    // Members are destroyed in reverse order: network_ first, then model_, and last backend_, into
    // which the model was installed.
    FakeBackend backend_;
    Model model_;
    QNetworkAccessManager network_;
};

// Logs in twice from one device, first without and then with a chosen company, and compares the
// reply with what the model recorded.
TEST_F(AccountPlatformModelTest, DeviceLoginAnswersTheLoginDataOfTheChosenCompany)
{
    const QJsonObject first = post(Model::kLoginWithDevicePath, deviceLogin("dev-A"));
    ASSERT_EQ(code(first), 0) << QJsonDocument(first).toJson().toStdString();
    const QJsonObject data = first.value("data").toObject();
    EXPECT_EQ(data.value("qz_id").toString(), "41") << "the first company without a choice";
    EXPECT_EQ(data.value("uname").toString(), "张三");
    EXPECT_EQ(data.value("needVerifyCode").toInt(), 0);
    // The client must receive the very token the model keeps for the account, already active
    // because no device check is switched on.
    EXPECT_EQ(data.value("access_token").toString(), model_.tokenOf(kPhone));
    EXPECT_TRUE(model_.isTokenActive(model_.tokenOf(kPhone)));
    const QJsonArray inList = data.value("qz_list").toObject().value("inList").toArray();
    ASSERT_EQ(inList.size(), 2);
    // The flag is text, "0" or "1", unlike needVerifyCode, which is a number; toString on a JSON
    // number would give an empty string.
    EXPECT_EQ(inList[0].toObject().value("inTarn").toString(), "0");
    EXPECT_EQ(inList[1].toObject().value("inTarn").toString(), "1");
    EXPECT_EQ(model_.lastDevice(kPhone)->id, "dev-A");

    Fields asked = deviceLogin("dev-A");
    // Written out as a QPair because two bare string literals in braces could also be read by
    // QList as a pair of iterators.
    asked.append(QPair<QString, QString>("qz_id", "42"));
    const QJsonObject second = post(Model::kLoginWithDevicePath, asked);
    EXPECT_EQ(second.value("data").toObject().value("qz_id").toString(), "42");
    EXPECT_EQ(second.value("data").toObject().value("qzname").toString(), "星河科技");
    // The choice is more than an answer in the reply: the login also moves the account's current
    // company in the model.
    EXPECT_EQ(model_.currentCompany(kPhone), "42");
}

TEST_F(AccountPlatformModelTest, LoginsAreRefusedWithTheirReason)
{
    struct Case {
        const char* label;
        Fields fields;
        int code;
    };
    Fields badSecret = deviceLogin("dev-A");
    // Index 3 is client_secret, counting from username at 0.
    badSecret[3].second = "0000";
    Fields noModel = deviceLogin("dev-A");
    // The last entry of deviceLogin is device_model.
    noModel.removeLast();
    const QList<Case> cases{
        {"wrong password", deviceLogin("dev-A", "nope"), Model::WrongPassword},
        {"wrong secret", badSecret, Model::BadClient},
        {"missing device_model", noModel, Model::MissingField},
    };
    for (const Case& c : cases) {
        // Adds the label to a failure message, since the three cases share one EXPECT line.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(code(post(Model::kLoginWithDevicePath, c.fields)), c.code);
    }
    // No login has succeeded up to here, so any token found would have been issued by a refused
    // one.
    EXPECT_TRUE(model_.tokenOf(kPhone).isEmpty());

    // The password login takes "fromType", not "from_type".
    const AppConfig& config = AppConfig::shared();
    Fields byType{{"username", kPhone},
                  {"password", kPassword},
                  {"client_id", config.clientId()},
                  {"client_secret", config.clientSecret()},
                  {"from_type", "3"}};
    EXPECT_EQ(code(post(Model::kLoginPath, byType)), Model::MissingField);
    // Only the name of the field changes, its value "3" stays. The same list then passes, which
    // shows that the name alone caused the MissingField, and that this login does without the
    // device fields.
    byType[4].first = "fromType";
    EXPECT_EQ(code(post(Model::kLoginPath, byType)), 0);
}

// Follows one token from pending to active: a login from an unknown device gets a token at once,
// but that token opens the company list only after the SMS code has been confirmed.
TEST_F(AccountPlatformModelTest, ANewDeviceWaitsForItsSmsConfirmation)
{
    model_.setNewDeviceCheck(kPhone, true);
    // dev-A is made known beforehand, so its login shows that the check leaves known devices
    // alone; dev-B is the one held back.
    model_.addKnownDevice(kPhone, "dev-A");
    const QJsonObject known = post(Model::kLoginWithDevicePath, deviceLogin("dev-A"));
    EXPECT_EQ(known.value("data").toObject().value("needVerifyCode").toInt(), 0);

    const QJsonObject login = post(Model::kLoginWithDevicePath, deviceLogin("dev-B"));
    ASSERT_EQ(login.value("data").toObject().value("needVerifyCode").toInt(), 1);
    const QString token = login.value("data").toObject().value("access_token").toString();
    EXPECT_TRUE(model_.isTokenPending(token));
    // A pending token is recognised, yet refused with its own reason. The next two requests, for
    // the code and its confirmation, must accept the same token, or the device could never be
    // confirmed.
    EXPECT_EQ(code(post(Model::kCompanyListPath, withToken({{"fromType", "3"}}, token))), Model::PendingDevice);

    ASSERT_EQ(code(post(Model::kProtectionCodePath,
                        withToken({{"code_num", "4"}, {"from_type", "3"}}, token))),
              0);
    const QString sms = model_.lastSmsCode(kPhone, Model::NewDevice);
    // The length follows the requested code_num of "4".
    ASSERT_EQ(sms.size(), 4);
    const Fields verify{{"from_type", "3"}, {"device_id", "dev-B"}, {"device_name", "n"}, {"device_model", "m"}};
    Fields wrong = withToken(verify, token);
    // Picks a guess that is sure to be wrong: "1000", or "1001" if the code sent happens to be
    // "1000".
    wrong.append(QPair<QString, QString>("code", sms == "1000" ? "1001" : "1000"));
    EXPECT_EQ(code(post(Model::kVerifyProtectionPath, wrong)), Model::WrongCode);
    Fields right = withToken(verify, token);
    right.append({"code", sms});
    ASSERT_EQ(code(post(Model::kVerifyProtectionPath, right)), 0);

    // The token from the login itself becomes active; no second login is needed.
    EXPECT_TRUE(model_.isTokenActive(token));
    EXPECT_TRUE(model_.isKnownDevice(kPhone, "dev-B"));
    EXPECT_EQ(code(post(Model::kCompanyListPath, withToken({{"fromType", "3"}}, token))), 0);
}

// Walks a new number through registration, then lets the fixture's account apply to the company
// just founded, withdraw, and be accepted on a second application.
TEST_F(AccountPlatformModelTest, RegistrationNeedsACheckedCodeAndJoiningWaitsForTheCompany)
{
    const QString newcomer = "13900000002";
    const Fields registration{{"realName", "李四"}, {"password", "p2"},       {"inviteUid", ""},
                              {"fromSource", "1"},  {"phone", newcomer},     {"companyName", "新公司"},
                              {"fromType", "3"}};
    // The same fields are posted again after the code was checked and are then accepted, so the
    // missing check is the only reason for this refusal.
    EXPECT_EQ(code(post(Model::kRegisterCompanyPath, registration)), Model::NotVerified);
    // Type "1" asks for a registration code, which a number that already has an account does not
    // get. The reset code, type "3", has the opposite rule and refuses unknown numbers.
    EXPECT_EQ(code(post(Model::kRequestCodePath, {{"phone", kPhone}, {"type", "1"}, {"fromType", "3"}, {"codeNum", "4"}})),
              Model::PhoneRegistered);

    ASSERT_EQ(code(post(Model::kRequestCodePath, {{"phone", newcomer}, {"type", "1"}, {"fromType", "3"}, {"codeNum", "4"}})),
              0);
    // The form's type and the kind passed to lastSmsCode must name the same purpose: "1" goes with
    // Model::Register.
    ASSERT_EQ(code(post(Model::kVerifyCodePath, {{"phone", newcomer},
                                                 {"code", model_.lastSmsCode(newcomer, Model::Register)},
                                                 {"type", "1"},
                                                 {"fromType", "3"}})),
              0);
    ASSERT_EQ(code(post(Model::kRegisterCompanyPath, registration)), 0);
    ASSERT_TRUE(model_.hasUser(newcomer));
    EXPECT_EQ(model_.user(newcomer).name, "李四");
    ASSERT_EQ(model_.memberships(newcomer).size(), 1);
    EXPECT_EQ(model_.company(model_.memberships(newcomer).first()).name, "新公司");

    // A logged-in user applies; an invitation-only company refuses.
    const QString token = model_.issueToken(kPhone);
    EXPECT_EQ(code(post(Model::kJoinCompanyPath, withToken({{"companyId", "43"}, {"fromType", "3"}}, token, "token"))),
              Model::InvitationOnly);
    // The newcomer's only membership is the company founded by the registration; the fixture's
    // account is not in it and it is open to applications.
    const QString open = model_.memberships(newcomer).first();
    ASSERT_EQ(code(post(Model::kJoinCompanyPath, withToken({{"companyId", open}, {"fromType", "3"}}, token, "token"))),
              0);
    EXPECT_EQ(model_.application(kPhone, open), Model::Application::Pending);
    const QJsonObject list = post(Model::kCompanyListPath, withToken({{"fromType", "3"}}, token));
    const QJsonArray applyList = list.value("data").toObject().value("applyList").toArray();
    ASSERT_EQ(applyList.size(), 1);
    // The person who registered the company is named as its administrator, although no request set
    // one.
    EXPECT_EQ(applyList[0].toObject().value("admin_name").toString(), "李四");

    // Withdrawn by integer ids; a second withdrawal finds nothing.
    const Fields revoke{{"qzId", open}, {"member_id", model_.user(kPhone).muid}};
    ASSERT_EQ(code(post(Model::kRevokeJoinPath, withToken(revoke, token))), 0);
    EXPECT_EQ(model_.application(kPhone, open), Model::Application::Withdrawn);
    EXPECT_EQ(code(post(Model::kRevokeJoinPath, withToken(revoke, token))), Model::NoApplication);

    // The company accepts a new application.
    model_.addApplication(kPhone, open);
    model_.acceptApplication(kPhone, open);
    EXPECT_TRUE(model_.isMember(kPhone, open));
    EXPECT_TRUE(model_.pendingApplications(kPhone).isEmpty());
}

TEST_F(AccountPlatformModelTest, PasswordResetAfterACheckedCode)
{
    // These fields are sent once before and once after the verification, so only the verification
    // decides between NotVerified and success.
    const Fields reset{{"password", "new-pass"}, {"phone", kPhone}, {"fromType", "3"}};
    EXPECT_EQ(code(post(Model::kRequestCodePath, {{"phone", "13999999999"}, {"type", "3"}, {"fromType", "3"}, {"codeNum", "4"}})),
              Model::PhoneUnknown);
    EXPECT_EQ(code(post(Model::kForgetPasswordPath, reset)), Model::NotVerified);
    ASSERT_EQ(code(post(Model::kRequestCodePath, {{"phone", kPhone}, {"type", "3"}, {"fromType", "3"}, {"codeNum", "4"}})), 0);
    // Sets the verification directly instead of posting the code; the full path over
    // kVerifyCodePath is covered by the tests with a clock.
    model_.markVerified(kPhone, Model::ResetPassword);
    ASSERT_EQ(code(post(Model::kForgetPasswordPath, reset)), 0);
    // Both logins are needed: the old password must stop working as well as the new one start.
    EXPECT_EQ(code(post(Model::kLoginWithDevicePath, deviceLogin("dev-A"))), Model::WrongPassword);
    EXPECT_EQ(code(post(Model::kLoginWithDevicePath, deviceLogin("dev-A", "new-pass"))), 0);
}

TEST_F(AccountPlatformModelTest, ProtectionNeedsABoundNumberAndShowsInTheAccountInformation)
{
    // user gives access to the stored record, so this empties the number in the model itself and
    // creates the state without a bound mobile.
    model_.user(kPhone).mobile.clear();
    const QString token = model_.issueToken(kPhone);
    const Fields device{{"from_type", "3"}, {"device_id", "dev-A"}, {"device_name", "n"}, {"device_model", "m"}};
    Fields on = withToken(device, token);
    // Type "1" switches the protection on, seen below as protection_state 1. The list is posted
    // twice unchanged, first refused and then accepted once a number is bound.
    on.append(QPair<QString, QString>("type", "1"));
    EXPECT_EQ(code(post(Model::kProtectionPath, on)), Model::NoBoundMobile);

    const QString number = "13700000003";
    ASSERT_EQ(code(post(Model::kBindCodePath, withToken({{"phone", number}, {"type", "2"}, {"fromType", "3"}, {"codeNum", "4"}},
                                                        token))),
              0);
    // The code is looked up under the new number, not under kPhone, because it was sent to the
    // number that is to be bound.
    ASSERT_EQ(code(post(Model::kBindVerifyPath,
                        withToken({{"phone", number},
                                   {"type", "2"},
                                   {"fromType", "3"},
                                   {"code", model_.lastSmsCode(number, Model::BindPhone)}},
                                  token))),
              0);
    EXPECT_EQ(model_.user(kPhone).mobile, number);
    ASSERT_EQ(code(post(Model::kProtectionPath, on)), 0);

    const QJsonObject info = post(Model::kAccountInfoPath, withToken({{"from_type", "3"}}, token));
    EXPECT_EQ(info.value("data").toObject().value("protection_state").toInt(), 1);
    EXPECT_EQ(info.value("data").toObject().value("mobile").toString(), number);
    EXPECT_EQ(info.value("data").toObject().value("mid").toString(), model_.user(kPhone).muid);
    // Nothing else in this test registers dev-A, so switching the protection on has made the
    // device it was done from a known one.
    EXPECT_TRUE(model_.isKnownDevice(kPhone, "dev-A"));
}

TEST_F(AccountPlatformModelTest, CompanySwitchAndScriptedFailures)
{
    const QString token = model_.issueToken(kPhone);
    EXPECT_EQ(code(post(Model::kSwitchSpacePath, withToken({{"qzid", "43"}}, token))), Model::NotMember);
    const QJsonObject switched = post(Model::kSwitchSpacePath, withToken({{"qzid", "42"}}, token));
    // The switch answers with qzname at the top level of the reply, not inside "data" as the login
    // does.
    EXPECT_EQ(switched.value("qzname").toString(), "星河科技");
    EXPECT_FALSE(switched.contains("access_token"));

    // From here a switch hands out a new token and ends the old one, so a client that kept using
    // the former would get InvalidToken.
    model_.setSwitchIssuesToken(true);
    const QJsonObject renewed = post(Model::kSwitchSpacePath, withToken({{"qzid", "41"}}, token));
    const QString fresh = renewed.value("access_token").toString();
    EXPECT_FALSE(fresh.isEmpty());
    EXPECT_NE(fresh, token);
    EXPECT_EQ(code(post(Model::kAccountInfoPath, withToken({{"from_type", "3"}}, token))), Model::InvalidToken);

    // The scripted failure is used up by one request: the first post gets 8032, the second, with
    // the same token, is answered normally.
    model_.failNext(Model::kAccountInfoPath, 8032, "x");
    EXPECT_EQ(code(post(Model::kAccountInfoPath, withToken({{"from_type", "3"}}, fresh))), 8032);
    EXPECT_EQ(code(post(Model::kAccountInfoPath, withToken({{"from_type", "3"}}, fresh))), 0);
}

// The request packs its parameters as JSON into one form field, and the answer comes back as
// compressed, base64-encoded JSON.
TEST_F(AccountPlatformModelTest, DemoLoginAnswersInTheCrmEnvelope)
{
    // The posted mobile differs from kPhone on purpose: the account is found by userType "1",
    // which is bound to kPhone here.
    model_.setDemoUser("1", kPhone);
    const QJsonObject param{{"mobile", "13600000000"},
                            {"clientID", AppConfig::shared().demoClientId()},
                            {"clientSecret", AppConfig::shared().clientSecret()},
                            {"userType", "1"}};
    const QJsonObject reply =
        post(Model::kDemoLoginPath, {{"param", QString::fromUtf8(QJsonDocument(param).toJson())}});
    ASSERT_EQ(code(reply), 0);
    // Unpacked in the reverse order of packing: base64 first, then inflate, and the result is
    // parsed as JSON below. The error code stays outside this envelope.
    const QByteArray json =
        TestCompression::inflate(QByteArray::fromBase64(reply.value("data").toString().toLatin1()));
    const QJsonObject data = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(data.value("access_token").toString(), model_.tokenOf(kPhone));
    EXPECT_EQ(data.value("login_info").toObject().value("loginname").toString(), kPhone);
}

TEST_F(AccountPlatformModelTest, CompanySearchPagesThroughMatchingNames)
{
    // The keyword occurs in the names of 41 and 43 but not of 42. With one result a page, page 1
    // holds 41 and page 2 holds 43; paging before filtering would bring 42 onto page 2.
    const Fields page1{{"keyword", "公司"}, {"page", "1"}, {"count", "1"}, {"fromType", "3"}};
    const QJsonArray first = post(Model::kCompanySearchPath, page1).value("data").toArray();
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].toObject().value("companyId").toString(), "41");
    const QJsonArray second =
        post(Model::kCompanySearchPath, {{"keyword", "公司"}, {"page", "2"}, {"count", "1"}, {"fromType", "3"}})
            .value("data")
            .toArray();
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second[0].toObject().value("companyName").toString(), "邀请制公司");
    EXPECT_EQ(second[0].toObject().value("enableJoin").toInt(), 0);
    // Without a keyword there is no filter, so all three companies come back.
    EXPECT_EQ(post(Model::kCompanySearchPath, {{"page", "1"}, {"count", "10"}, {"fromType", "3"}})
                  .value("data")
                  .toArray()
                  .size(),
              3);
}

// The codes of a number, whatever they are for, are limited by the model's
// clock: one a minute, five an hour; another number asks on its own.
TEST_F(AccountPlatformModelTest, CodesAreLimitedPerNumberAndTime)
{
    qint64 now = 1'700'000'000;
    // The clock reads now by reference, so adding to now moves the model's time and nothing has to
    // wait.
    model_.setClock([&now] { return now; });
    const auto ask = [&](const QString& phone, const char* purpose) {
        return post(Model::kRequestCodePath, {{"phone", phone}, {"type", purpose}, {"fromType", "3"}, {"codeNum", "4"}});
    };
    ASSERT_EQ(code(ask(kPhone, "3")), 0);
    // Asked in the same second as the first, so the limit of one a minute applies. The hourly
    // limit below has the same error code; only the description tells the two apart.
    const QJsonObject soon = ask(kPhone, "3");
    EXPECT_EQ(code(soon), Model::TooManyCodes);
    EXPECT_EQ(soon.value("error_description").toString(), QStringLiteral("验证码发送过于频繁，请稍后再试"));
    now += 59;
    EXPECT_EQ(code(ask(kPhone, "4")), Model::TooManyCodes) << "another purpose, the same number";
    EXPECT_EQ(code(ask("13900000005", "1")), 0) << "another number";
    // Four more, a minute apart; the sixth of the hour is refused.
    for (int i = 2; i <= 5; ++i) {
        // Counted from the first code at 0, these come at 119, 179, 239 and 299 seconds, so a gap
        // of exactly 60 is enough. The two refused requests before do not count, or the fifth code
        // would not be granted.
        now += 60;
        EXPECT_EQ(code(ask(kPhone, "3")), 0) << i;
    }
    now += 60;
    const QJsonObject sixth = ask(kPhone, "3");
    EXPECT_EQ(code(sixth), Model::TooManyCodes);
    EXPECT_EQ(sixth.value("error_description").toString(), QStringLiteral("验证码获取次数过多，请一小时后再试"));
    // Five for kPhone and one for the other number; refused requests send nothing and leave no
    // entry.
    EXPECT_EQ(model_.smsLog().size(), 6);
    // An hour after the first, one more may come.
    now += 3600 - 5 * 60 + 1;
    EXPECT_EQ(code(ask(kPhone, "3")), 0);
}

// Asking for new codes does not buy new tries: the wrong checks of a number
// count across its codes, so that ten wrong tries in an hour end the
// checking of that number, even of the right code.
TEST_F(AccountPlatformModelTest, ACodeIsNotFoundByAskingNewOnes)
{
    qint64 now = 1'700'000'000;
    model_.setClock([&now] { return now; });
    const auto ask = [&] {
        return code(post(Model::kRequestCodePath, {{"phone", kPhone}, {"type", "3"}, {"fromType", "3"}, {"codeNum", "4"}}));
    };
    const auto check = [&](const QString& guess) {
        return post(Model::kVerifyCodePath, {{"phone", kPhone}, {"code", guess}, {"type", "3"}, {"fromType", "3"}});
    };
    const auto wrong = [](const QString& right) { return right == "1000" ? QStringLiteral("1001") : QStringLiteral("1000"); };
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(ask(), 0) << round;
        const QString right = model_.lastSmsCode(kPhone, Model::ResetPassword);
        for (int i = 0; i < Model::kMaxCodeTries; ++i)
            EXPECT_EQ(code(check(wrong(right))), Model::WrongCode) << round << ' ' << i;
        // Gets past the limit of one code a minute, so that the next ask is granted. Both rounds
        // stay well within the same hour, which lets their wrong tries add up.
        now += 60;
    }
    ASSERT_EQ(ask(), 0);
    const QJsonObject right = check(model_.lastSmsCode(kPhone, Model::ResetPassword));
    // The right code gets the same error code as a wrong one; the description is what shows that
    // the limit of tries was the reason.
    EXPECT_EQ(code(right), Model::WrongCode);
    EXPECT_EQ(right.value("error_description").toString(), QStringLiteral("验证码错误次数过多，请稍后再试"));
    EXPECT_FALSE(model_.isVerified(kPhone, Model::ResetPassword));
    // Another number is checked as before.
    const QString other = "13900000006";
    ASSERT_EQ(code(post(Model::kRequestCodePath, {{"phone", other}, {"type", "1"}, {"fromType", "3"}, {"codeNum", "4"}})), 0);
    EXPECT_EQ(code(post(Model::kVerifyCodePath, {{"phone", other},
                                                 {"code", model_.lastSmsCode(other, Model::Register)},
                                                 {"type", "1"},
                                                 {"fromType", "3"}})),
              0);
    // An hour after the wrong tries, the number's latest code is checked again.
    now += 3600;
    ASSERT_EQ(ask(), 0);
    EXPECT_EQ(code(check(model_.lastSmsCode(kPhone, Model::ResetPassword))), 0);
}

// A checked number is spent by the reset it was checked for, with its code,
// and lapses after the codes' valid time unused.
TEST_F(AccountPlatformModelTest, AVerificationIsSpentByItsResetOrLapses)
{
    qint64 now = 1'700'000'000;
    model_.setClock([&now] { return now; });
    const auto ask = [&] {
        return code(post(Model::kRequestCodePath, {{"phone", kPhone}, {"type", "3"}, {"fromType", "3"}, {"codeNum", "4"}}));
    };
    const auto check = [&] {
        return post(Model::kVerifyCodePath, {{"phone", kPhone},
                                             {"code", model_.lastSmsCode(kPhone, Model::ResetPassword)},
                                             {"type", "3"},
                                             {"fromType", "3"}});
    };
    const auto reset = [&](const char* password) {
        return code(post(Model::kForgetPasswordPath, {{"password", password}, {"phone", kPhone}, {"fromType", "3"}}));
    };
    ASSERT_EQ(ask(), 0);
    ASSERT_EQ(code(check()), 0);
    ASSERT_EQ(reset("first-new"), 0);
    EXPECT_EQ(reset("second-new"), Model::NotVerified);
    // The code was right a moment ago but has been used up with its reset, so it cannot verify the
    // number again. The next line's error code alone would not show this; the description does.
    const QJsonObject again = check();
    EXPECT_EQ(code(again), Model::WrongCode);
    EXPECT_EQ(again.value("error_description").toString(), QStringLiteral("验证码已失效，请重新获取"));
    EXPECT_EQ(reset("second-new"), Model::NotVerified);
    // Also proves that the refused resets left the password alone.
    EXPECT_EQ(code(post(Model::kLoginWithDevicePath, deviceLogin("dev-A", "first-new"))), 0);

    // Checked, then left longer than a code stays good.
    now += 60;
    ASSERT_EQ(ask(), 0);
    ASSERT_EQ(code(check()), 0);
    // Exactly validSeconds after the check the verification no longer holds, so the limit itself
    // already counts as expired. The same edge is tested below for a code that was never checked.
    now += model_.codeLimits().validSeconds;
    EXPECT_EQ(reset("third-new"), Model::NotVerified);
    // A code unused as long is no longer good either.
    ASSERT_EQ(ask(), 0);
    now += model_.codeLimits().validSeconds;
    EXPECT_EQ(check().value("error_description").toString(), QStringLiteral("验证码已失效，请重新获取"));
}

// What the requests change for good is reported as it is made, and the
// reports, applied to a model with the same companies, make the same
// accounts: a registration, a bound number, a new password, a switch and
// an application; codes and sessions are not reported.
TEST_F(AccountPlatformModelTest, LastingChangesAreReportedAndMadeAgain)
{
    model_.setCodeLimits(Model::frequentCodes());
    QList<QJsonObject> changes;
    model_.setChangeListener([&changes](const QJsonObject& change) { changes.append(change); });
    const QString newcomer = "13900000007";
    // A session handed out first, as a running service has: the model's ids
    // have moved on when the newcomer registers.
    model_.issueToken(kPhone);
    // purpose is the form's type and kind the model's name for it; they must be passed as a
    // matching pair, such as "3" with ResetPassword, or lastSmsCode looks up a code of another
    // purpose.
    const auto verify = [&](const QString& phone, const char* purpose, int kind) {
        EXPECT_EQ(code(post(Model::kRequestCodePath, {{"phone", phone}, {"type", purpose}, {"fromType", "3"}, {"codeNum", "4"}})), 0);
        EXPECT_EQ(code(post(Model::kVerifyCodePath,
                            {{"phone", phone}, {"code", model_.lastSmsCode(phone, kind)}, {"type", purpose}, {"fromType", "3"}})),
                  0);
    };
    verify(newcomer, "1", Model::Register);
    EXPECT_TRUE(changes.isEmpty()) << "a code and its check change nothing lasting";
    ASSERT_EQ(code(post(Model::kRegisterCompanyPath, {{"realName", "李四"}, {"password", "p2"}, {"inviteUid", ""},
                                                      {"fromSource", "1"}, {"phone", newcomer},
                                                      {"companyName", "新公司"}, {"fromType", "3"}})),
              0);
    verify(kPhone, "3", Model::ResetPassword);
    ASSERT_EQ(code(post(Model::kForgetPasswordPath, {{"password", "reset-9"}, {"phone", kPhone}, {"fromType", "3"}})), 0);
    const QString token = model_.issueToken(newcomer);
    const QString bound = "13700000008";
    ASSERT_EQ(code(post(Model::kBindCodePath,
                        withToken({{"phone", bound}, {"type", "2"}, {"fromType", "3"}, {"codeNum", "4"}}, token))),
              0);
    ASSERT_EQ(code(post(Model::kBindVerifyPath, withToken({{"phone", bound}, {"type", "2"}, {"fromType", "3"},
                                                           {"code", model_.lastSmsCode(bound, Model::BindPhone)}},
                                                          token))),
              0);
    const QString mine = model_.issueToken(kPhone);
    ASSERT_EQ(code(post(Model::kSwitchSpacePath, withToken({{"qzid", "42"}}, mine))), 0);
    // value(0) gives an empty string if there is no membership, where first() on an empty list
    // would not be allowed; the join request would then fail visibly.
    const QString founded = model_.memberships(newcomer).value(0);
    ASSERT_EQ(code(post(Model::kJoinCompanyPath, withToken({{"companyId", founded}, {"fromType", "3"}}, mine, "token"))), 0);

    QStringList kinds;
    for (const QJsonObject& change : std::as_const(changes))
        kinds.append(change.value("change").toString());
    // One registration reports three changes, the other four requests one each. The order matters
    // for replay, since "member" refers to the user and company reported before it.
    EXPECT_EQ(kinds, (QStringList{"user", "company", "member", "password", "mobile", "current", "application"}));

    // Holds the fixture's account and its two companies; 43 is left out because no reported change
    // refers to it. It is not installed in a backend, so only applyChange brings it forward.
    Model again;
    again.addCompany("41", "未开通公司");
    again.addCompany("42", "星河科技");
    again.addUser(kPhone, kPassword, "张三");
    again.addMembership(kPhone, "41");
    again.addMembership(kPhone, "42");
    for (const QJsonObject& change : std::as_const(changes))
        EXPECT_TRUE(again.applyChange(change)) << QJsonDocument(change).toJson().toStdString();
    ASSERT_TRUE(again.hasUser(newcomer));
    EXPECT_EQ(again.user(newcomer).name, "李四");
    EXPECT_EQ(again.user(newcomer).password, "p2");
    // No token was issued in this model, so its own numbering is behind. The ids can only agree if
    // they were carried in the reported change and not counted anew.
    EXPECT_EQ(again.user(newcomer).userId, model_.user(newcomer).userId);
    EXPECT_EQ(again.user(newcomer).muid, model_.user(newcomer).muid);
    EXPECT_EQ(again.user(newcomer).mobile, bound);
    EXPECT_EQ(again.memberships(newcomer), QStringList{founded});
    EXPECT_EQ(again.company(founded).name, "新公司");
    EXPECT_EQ(again.user(kPhone).password, "reset-9");
    EXPECT_EQ(again.currentCompany(kPhone), "42");
    EXPECT_EQ(again.application(kPhone, founded), Model::Application::Pending);
    EXPECT_TRUE(again.smsLog().isEmpty());
    // applyChange answers false for an unknown phone number, so a caller can tell that a report
    // does not fit the accounts it has.
    EXPECT_FALSE(again.applyChange({{"change", "mobile"}, {"phone", "13000000000"}, {"mobile", "1"}}))
        << "a change of an account there is not";
    // An id the model makes later is not one a replayed account holds.
    again.addUser("13900000010", "p", "王五");
    EXPECT_NE(again.user("13900000010").userId, again.user(newcomer).userId);
    EXPECT_NE(again.user("13900000010").muid, again.user(newcomer).muid);
}

} // namespace
