// The account-platform post against the fake back end.
#include "ServerTest.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "server/TarnApiError.h"
#include "server/ZQHttpTool.h"

#include <QJsonObject>
#include <QNetworkReply>
#include <gtest/gtest.h>

namespace {

// Each test registers its fake reply and sends its request under this one path, so the two always
// match.
const QString kPath = QStringLiteral("/rest/oauth2/login");

// Which callback a row expects to run. Nothing means neither ran, which is a real expectation here
// and not a gap in the row.
enum class Ends { Success, Failure, Nothing };
enum class Shown { Nothing, Prompt, ForcedUpdate, TransportNotice };

// One reply and everything expected after it. Rows are filled by position, so adding or reordering
// fields shifts the meaning of every row. The defaults describe a failure reply that shows no
// alert, hides the overlay and keeps the login, which is why the SilentCode row can stop after
// Ends::Failure.
struct AccountRow {
    const char* name;
    FakeReply reply;
    bool withFailure = true;
    Ends ends = Ends::Nothing;
    QVariant value{};                    // what success receives
    std::optional<qint64> errorCode{};   // none: failure without an error object
    Shown shown = Shown::Nothing;
    QString message{};
    // Rows that end in success set this to false, because the post leaves the overlay for its
    // caller to take down. So does code 2001 when no failure callback was given.
    bool hudHidden = true;
    bool logsOut = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AccountRow. Without it a failing row would be printed as raw bytes.
void PrintTo(const AccountRow& row, std::ostream* os) { *os << row.name; }

// Text that isn't valid JSON gives a null QVariant rather than an error, so a typo in a row shows
// up only as a mismatch in the comparison.
QVariant parsed(const char* json) { return QJsonDocument::fromJson(json).toVariant(); }

// The rows pin down how error_code steers the post. Zero, "0" or no code is success; 8032 fails
// without an alert; 2001 fails with a prompt, but does neither when there is no failure callback;
// 10001 and 10010 log out and call neither callback. Codes sent as text must act like numbers, so
// "2001" and 2001 expect the same result. A body that isn't a JSON object, or a status of 500,
// counts as a transport failure.
std::vector<AccountRow> accountRows()
{
    const QJsonObject members{{"data", QJsonObject{{"access_token", "new-token"}}}};
    return {
        {"SuccessGivesTheWholeObjectAndLeavesTheOverlay",
         FakeBackend::accountReply(0, "", members), true, Ends::Success,
         parsed(R"({"error_code":0,"error_description":"","data":{"access_token":"new-token"}})"), {},
         Shown::Nothing, {}, false},
        {"ZeroAsTextIsSuccess", FakeBackend::jsonReply(QJsonObject{{"error_code", "0"}}), true,
         Ends::Success, parsed(R"({"error_code":"0"})"), {}, Shown::Nothing, {}, false},
        {"NoErrorCodeIsSuccess", FakeBackend::jsonReply(QJsonObject{{"uid", "5"}}), true, Ends::Success,
         parsed(R"({"uid":"5"})"), {}, Shown::Nothing, {}, false},
        {"SilentCode", FakeBackend::accountReply(8032, "需要验证"), true, Ends::Failure},
        {"SilentCodeWithoutFailureCallback", FakeBackend::accountReply(8032, "需要验证"), false,
         Ends::Nothing},
        {"OtherCodeWithFailure", FakeBackend::accountReply(2001, "密码错误"), true, Ends::Failure, {}, {},
         Shown::Prompt, QStringLiteral("密码错误")},
        {"OtherCodeAsText", FakeBackend::accountReply("2001", "密码错误"), true, Ends::Failure, {}, {},
         Shown::Prompt, QStringLiteral("密码错误")},
        {"OtherCodeWithoutFailureCallback", FakeBackend::accountReply(2001, "密码错误"), false,
         Ends::Nothing, {}, {}, Shown::Nothing, {}, false},
        {"LoginEnded", FakeBackend::accountReply(10001, "登录已过期"), true, Ends::Nothing, {}, {},
         Shown::Nothing, {}, true, true},
        {"LoginEndedWithoutFailureCallback", FakeBackend::accountReply("10001", ""), false, Ends::Nothing,
         {}, {}, Shown::Nothing, {}, true, true},
        {"ForcedUpdate", FakeBackend::accountReply(10010, "请升级"), true, Ends::Nothing, {}, {},
         Shown::ForcedUpdate, QStringLiteral("请升级"), true, true},
        {"HtmlBodyIsATransportFailure", FakeBackend::textReply("<html></html>", "text/html"), true,
         Ends::Failure, {}, ZQHttpTool::kReplyNotJson, Shown::TransportNotice},
        {"ListBodyIsATransportFailure", FakeBackend::textReply("[1]", "application/json"), true,
         Ends::Failure, {}, ZQHttpTool::kReplyNotObject, Shown::TransportNotice},
        {"AnyContentTypeIsAccepted", FakeBackend::textReply(R"({"error_code":0})", "text/xml"), true,
         Ends::Success, parsed(R"({"error_code":0})"), {}, Shown::Nothing, {}, false},
        {"Status500", FakeBackend::textReply("{}", "application/json", 500), true, Ends::Failure, {},
         QNetworkReply::InternalServerError, Shown::TransportNotice},
    };
}

class AccountPostTable : public ServerTest, public ::testing::WithParamInterface<AccountRow> {};

// Runs one row: callbacks first, then alerts, then overlay and login state. A failed ASSERT
// returns at once, so the later checks are skipped for that row.
TEST_P(AccountPostTable, EndsAsTheReplySays)
{
    const AccountRow& row = GetParam();
    backend.onPost(kPath, row.reply);
    // The overlay has to be up before the post, or the hudHidden expectation would have nothing to
    // tell apart.
    showProgress();

    Outcome outcome;
    // A default-constructed Failure plays the caller that passes no failure callback.
    ZQHttpTool::postPELKRequestWithPath(kPath, QVariantMap{{"username", "13800138000"}}, successInto(outcome),
                                        row.withFailure ? failureInto(outcome) : ZQHttpTool::Failure());
    // The callbacks fill outcome while the reply is handled, so nothing below may read it before
    // this wait is over.
    ASSERT_TRUE(settle());

    switch (row.ends) {
    case Ends::Success:
        EXPECT_EQ(outcome.successes, 1);
        // Both sides are turned into JSON values so that the comparison goes by content and not by
        // the numeric type a QVariant happens to hold.
        EXPECT_EQ(QJsonValue::fromVariant(outcome.value), QJsonValue::fromVariant(row.value));
        break;
    case Ends::Failure:
        EXPECT_EQ(outcome.successes, 0);
        ASSERT_EQ(outcome.failures, 1);
        // Compares presence before value, which also keeps the dereference below from touching an
        // empty optional. A 2001 row expects no error object at all, while Status500 expects one
        // with InternalServerError.
        ASSERT_EQ(outcome.error.has_value(), row.errorCode.has_value());
        if (row.errorCode) {
            EXPECT_EQ(outcome.error->code, *row.errorCode);
        }
        break;
    case Ends::Nothing:
        EXPECT_FALSE(outcome.ended());
        break;
    }

    const QList<UIAlertView*> shown = alerts();
    switch (row.shown) {
    case Shown::Nothing:
        EXPECT_TRUE(shown.isEmpty());
        break;
    case Shown::Prompt:
        // Must stop the test when the count is wrong, since first() may not be called on an empty
        // list.
        ASSERT_EQ(shown.size(), 1);
        ASSERT_NE(dynamic_cast<CustomAlertView*>(shown.first()), nullptr);
        EXPECT_EQ(shown.first()->title(), QStringLiteral("提示"));
        EXPECT_EQ(shown.first()->message(), row.message);
        break;
    case Shown::ForcedUpdate:
        expectForcedUpdateAlert(row.message);
        break;
    case Shown::TransportNotice:
        // Takes the error the callback received, so a row expecting this notice needs a failure
        // callback; all three such rows have one.
        expectTransportNotice(outcome.error, kPath);
        break;
    }
    expectAfterReply(row.hudHidden, row.logsOut);
}

// The row name becomes the last part of the test name, as in
// Road/AccountPostTable.EndsAsTheReplySays/SilentCode. GoogleTest requires these names to be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Road, AccountPostTable, ::testing::ValuesIn(accountRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// Separate from the table's fixture because GoogleTest doesn't allow TEST_F and TEST_P in one
// suite.
class AccountPost : public ServerTest {};

TEST_F(AccountPost, SendsPlainFieldsWithTheAcceptHeaderAndNoToken)
{
    backend.onPost(kPath, FakeBackend::accountReply(0, ""));
    const QVariantMap params{{"username", "13800138000"}, {"password", "pw-SECRET-9"},
                             {"client_id", "snsios"}, {"client_secret", AppConfig::shared().clientSecret()},
                             {"from_type", 3}, {"remember", true}};
    ZQHttpTool::postPELKRequestWithPath(kPath, params, [](const QVariant&) {}, {});
    const auto request = backend.waitForRequest(kPath);
    ASSERT_TRUE(request);
    // The request is already captured; this lets its reply finish before the test ends.
    settle();

    EXPECT_EQ(request->method, QByteArray("POST"));
    EXPECT_EQ(request->header("Accept"), QByteArray("application/json"));
    EXPECT_FALSE(request->hasQueryItem("access_token"));
    // With vercode as the single query item, none of the form fields can have slipped into the
    // URL.
    EXPECT_EQ(request->query.queryItems().size(), 1);
    EXPECT_EQ(request->queryValue("vercode"), QStringLiteral("2-2.1.0-2-2"));
    EXPECT_EQ(request->mediaType(), QByteArray("application/x-www-form-urlencoded"));
    // Equal counts mean that nothing was added to the caller's six fields.
    EXPECT_EQ(request->formFields().size(), params.size());
    EXPECT_EQ(request->formField("username"), std::optional<QString>("13800138000"));
    EXPECT_EQ(request->formField("password"), std::optional<QString>("pw-SECRET-9"));
    EXPECT_EQ(request->formField("from_type"), std::optional<QString>("3"));
    // A boolean true travels as "1", not as "true".
    EXPECT_EQ(request->formField("remember"), std::optional<QString>("1"));
}

TEST_F(AccountPost, FormValuesWithReservedCharactersArriveUnchanged)
{
    backend.onPost(kPath, FakeBackend::accountReply(0, ""));
    // In form encoding a bare + reads as a space, & starts a new field and % opens an escape, so a
    // value that isn't fully encoded would come back changed or cut short.
    const QString value = QStringLiteral("a+b&c=d 张/?%");
    ZQHttpTool::postPELKRequestWithPath(kPath, {{"name", value}}, [](const QVariant&) {}, {});
    const auto request = backend.waitForRequest(kPath);
    ASSERT_TRUE(request);
    settle();
    EXPECT_EQ(request->formField("name"), std::optional<QString>(value));
}

// The same 8032 that the post passes to failure without an alert brings up a prompt here, so the
// silent treatment belongs to the post alone.
TEST_F(AccountPost, TheGetVariantSendsFieldsInTheQueryAndTreatsTheSilentCodeAsAnyOther)
{
    backend.on("GET", kPath, FakeBackend::accountReply(8032, "需要验证"));
    Outcome outcome;
    ZQHttpTool::getPELKRequestWithPath(kPath, {{"mobile", "13900000000"}}, successInto(outcome), failureInto(outcome));
    const auto request = backend.waitForRequest(kPath);
    ASSERT_TRUE(request);
    ASSERT_TRUE(settle());
    EXPECT_EQ(request->method, QByteArray("GET"));
    EXPECT_EQ(request->queryValue("vercode"), QStringLiteral("2-2.1.0-2-2"));
    EXPECT_EQ(request->queryValue("mobile"), QStringLiteral("13900000000"));
    EXPECT_EQ(outcome.failures, 1);
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->title(), QStringLiteral("提示"));
}

TEST_F(AccountPost, OfflineFailsBeforeReturningAndSendsNothing)
{
    Reachability::setForcedReachable(false);
    Outcome outcome;
    bool returned = false;
    // The failure callback gets the address of returned, which turns true only after the call is
    // over. That lets it record whether it ran inside the call, and it is why no wait is needed
    // before the checks.
    ZQHttpTool::postPELKRequestWithPath(kPath, {}, successInto(outcome), failureInto(outcome, &returned));
    returned = true;
    EXPECT_TRUE(outcome.failedBeforeReturn);
    EXPECT_FALSE(outcome.error.has_value());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->message(), QStringLiteral("网络连接中断，请检查网络"));
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(AccountPost, TheDebugLogHoldsNoSecrets)
{
    backend.onPost(kPath, FakeBackend::accountReply(0, ""));
    const QVariantMap params{{"password", "pw-SECRET-1"}, {"client_secret", AppConfig::shared().clientSecret()},
                             {"code", "sms-SECRET-3"}, {"access_token", kToken}, {"username", "13800138000"}};
    ZQHttpTool::postPELKRequestWithPath(kPath, params, [](const QVariant&) {}, {});
    ASSERT_TRUE(settle());

    const QString all = DebugLog::capturedLines().join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("Tarn Request"))) << all.toStdString();
    // Finding the username shows that the parameters really were logged; otherwise the missing
    // secrets below would prove nothing.
    EXPECT_TRUE(all.contains(QStringLiteral("13800138000")));
    for (const QString& secret : {QStringLiteral("pw-SECRET-1"), AppConfig::shared().clientSecret(),
                                  QStringLiteral("sms-SECRET-3"), QString::fromLatin1(kToken)})
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString() << "\n" << all.toStdString();
}

TEST(TarnApiError, ReadsTheEnvelopeAndWrapsErrors)
{
    // The code arrives as text and is read as a number: "2001" gives 2001 from both getters.
    const auto fromReply = TarnApiError::initWithResponse({{"error_code", "2001"}, {"error_description", "密码错误"}});
    EXPECT_EQ(fromReply.statusCode(), 2001);
    EXPECT_EQ(fromReply.errorCode(), 2001);
    EXPECT_FALSE(fromReply.succeed());
    EXPECT_FALSE(fromReply.loginSucceed());
    EXPECT_EQ(fromReply.errorDiscribtion(), QStringLiteral("密码错误"));
    EXPECT_FALSE(fromReply.error().has_value());

    // An envelope without a code reads as 0 and so as success, in line with the
    // NoErrorCodeIsSuccess row.
    const auto empty = TarnApiError::initWithResponse({});
    EXPECT_EQ(empty.statusCode(), 0);
    EXPECT_TRUE(empty.succeed());

    const Error error = Error::withDescription("net", 7, "断开了");
    // The status comes from the second argument, 12, and not from the error's own code, 7; the
    // description is still taken from the error.
    const auto wrapped = TarnApiError::initWithError(error, 12);
    EXPECT_EQ(wrapped.statusCode(), 12);
    EXPECT_EQ(wrapped.failedError(), std::optional<Error>(error));
    EXPECT_EQ(wrapped.errorDiscribtion(), QStringLiteral("断开了"));
}

} // namespace
