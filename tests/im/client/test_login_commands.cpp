// The messenger's own login, the company-join commands and the session
// start's argument check.
#include "ImClientTest.h"

#include <gtest/gtest.h>

namespace {

// Runs the messenger's login, company-join and session-start commands against the fake back end
// and checks three results: the caller's outcome, the tips or alerts shown, and the fields sent. A
// test registers its reply with backend.onPost first, starts a CmdBase command with the outcome's
// two blocks, then pumps the event loop until one has run. login() wraps that sequence for the
// login table, while the join table carries its command as a function in the row. Tips can follow
// the callback, so they are read only after a further wait; refused arguments are checked with no
// request expected.
class LoginCommands : public ImClientTest {
protected:
    ImOutcome login()
    {
        ImOutcome outcome;
        // The returned string has to be empty; QString's comparison treats null and empty alike,
        // so either passes.
        EXPECT_EQ(CmdBase::loginAccount("u", "p", "42", outcome.success(), outcome.failure()), QString());
        EXPECT_TRUE(pumpUntil([&] { return outcome.calls() > 0; }));
        settle();
        // The tip may come after the callback. The result is ignored because a successful login
        // shows none and simply uses up the wait.
        pumpUntil([] { return !tips().isEmpty() || !alerts().isEmpty(); }, 500);
        // Counted after settling, so a second run of either block is caught as well.
        EXPECT_EQ(outcome.calls(), 1);
        return outcome;
    }
};

struct LoginRow {
    const char* name;
    FakeReply reply;
    const char* tip = nullptr; // null: success
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const LoginRow& row, std::ostream* os) { *os << row.name; }

class LoginReplies : public LoginCommands, public ::testing::WithParamInterface<LoginRow> {};

// Login succeeds only when the reply's data is a dictionary holding access_token. The row
// {"qz_id":"42"} has a dictionary but no token, so it ends in code "-1", tip level 2 and the row's
// text as the single tip.
TEST_P(LoginReplies, NeedADataDictionaryWithAToken)
{
    const LoginRow& row = GetParam();
    backend.onPost(imPath("oauth2/loginNew"), row.reply);
    const ImOutcome outcome = login();
    if (!row.tip) {
        EXPECT_EQ(outcome.successes, 1);
        // The caller gets the data dictionary itself, without the envelope around it.
        EXPECT_EQ(outcome.value.toMap(), (QVariantMap{{"access_token", "t"}, {"qz_id", "42"}}));
        EXPECT_TRUE(tips().isEmpty());
        return;
    }
    // Stops the test here if no error came, since the lines below dereference outcome.error.
    ASSERT_EQ(outcome.errors, 1);
    EXPECT_EQ(outcome.error->error_code().toString(), QStringLiteral("-1"));
    EXPECT_EQ(outcome.error->error_description().toString(), QString::fromUtf8(row.tip));
    EXPECT_EQ(outcome.error->tip_level(), 2);
    EXPECT_EQ(tips(), QStringList{QString::fromUtf8(row.tip)});
    EXPECT_TRUE(alerts().isEmpty());
}

// DataIsAList holds a token one level down, inside a list, and must still fail. A reply that is
// itself a list gets a shorter text than the rows with unusable data. Row names become test names,
// so they must be unique and use only characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Table, LoginReplies,
    ::testing::Values(
        LoginRow{"DataWithAToken", FakeBackend::imReply(0, "", QJsonObject{{"access_token", "t"}, {"qz_id", "42"}})},
        LoginRow{"AListReply", FakeBackend::jsonReply(QJsonArray{1, 2}), "请求出错"},
        LoginRow{"DataWithoutAToken", FakeBackend::imReply(0, "", QJsonObject{{"qz_id", "42"}}), "请求出错，请稍候重试"},
        LoginRow{"DataIsAList", FakeBackend::imReply(0, "", QJsonArray{QJsonObject{{"access_token", "t"}}}),
                 "请求出错，请稍候重试"},
        LoginRow{"NoData", FakeBackend::imReply(0, ""), "请求出错，请稍候重试"}),
    [](const auto& info) { return std::string(info.param.name); });

// fields lists the form fields in the order of call's two string arguments: the first must arrive
// as "A", the second as "B".
struct JoinRow {
    const char* name;
    const char* path;
    QStringList fields;
    std::function<void(const QString&, const QString&, CmdBase::Success, CmdBase::ErrorBlock)> call;
};

void PrintTo(const JoinRow& row, std::ostream* os) { *os << row.name; }

class JoinCommands : public LoginCommands, public ::testing::WithParamInterface<JoinRow> {};

// A reply with a message and tip_level 2 shows that message although the command succeeded, and
// the caller still receives the data.
TEST_P(JoinCommands, PostUnderTheRootAndShowTheRepliesTipOnSuccess)
{
    const JoinRow& row = GetParam();
    logIn();
    backend.onPost(imPath(QLatin1String(row.path)),
                   FakeBackend::imReply(0, "已提醒", QJsonObject{{"ok", 1}}, QJsonObject{{"tip_level", 2}}));
    ImOutcome outcome;
    row.call("A", "B", outcome.success(), outcome.failure());
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls() > 0; }));
    settle();
    pumpUntil([] { return !tips().isEmpty(); }, 1000);
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.errors, 0);
    EXPECT_EQ(outcome.value.toMap().value("ok").toInt(), 1);
    EXPECT_EQ(tips(), QStringList{QStringLiteral("已提醒")});
    const auto sent = backend.waitForRequest(imPath(QLatin1String(row.path)));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field(row.fields.at(0)), QStringLiteral("A"));
    // AuditInfo names one field only, so reading index 1 for it would be out of range.
    if (row.fields.size() > 1) {
        EXPECT_EQ(sent->field(row.fields.at(1)), QStringLiteral("B"));
    }
    // No row passes the token; the command adds the one set by logIn().
    EXPECT_EQ(sent->field("access_token"), QString::fromLatin1(kToken));
}

// A null first argument is refused synchronously, so the outcome is checked without pumping. The
// error has a description, but its tip level is 0 and nothing is shown.
TEST_P(JoinCommands, AnAbsentArgumentSendsAndShowsNothing)
{
    const JoinRow& row = GetParam();
    logIn();
    ImOutcome outcome;
    row.call(QString(), "B", outcome.success(), outcome.failure());
    EXPECT_EQ(outcome.errors, 1); // before the call returned
    EXPECT_EQ(outcome.successes, 0);
    ASSERT_TRUE(outcome.error);
    EXPECT_FALSE(outcome.error->error_description().toString().isEmpty());
    EXPECT_EQ(outcome.error->error_code().toString(), QStringLiteral("0"));
    EXPECT_EQ(outcome.error->tip_level(), 0);
    // Gives a stray request or tip time to appear; without it the emptiness checks below could
    // pass too early.
    pump(50);
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(tips().isEmpty());
    EXPECT_TRUE(alerts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, JoinCommands,
    ::testing::Values(
        JoinRow{"AuditInfo", "getUserVerifyInfoNew", {"member_id"},
                [](const QString& a, const QString&, CmdBase::Success s, CmdBase::ErrorBlock e) {
                    // This command takes one argument, so the row's second value is dropped.
                    CmdBase::getUserVerifyInfoMember_id(a, s, e);
                }},
        JoinRow{"RemindAdmin", "remindAdmin", {"companyId", "muid"},
                [](const QString& a, const QString& b, CmdBase::Success s, CmdBase::ErrorBlock e) {
                    CmdBase::remindAdminAuditCompanyId(a, b, s, e);
                }},
        JoinRow{"RevokeJoin", "revokeJoin", {"companyId", "member_id"},
                [](const QString& a, const QString& b, CmdBase::Success s, CmdBase::ErrorBlock e) {
                    CmdBase::revokeJoinCompanyCompanyId(a, b, s, e);
                }},
        JoinRow{"NotifyDetail", "getNotifyDetail", {"member_id", "object_id"},
                [](const QString& a, const QString& b, CmdBase::Success s, CmdBase::ErrorBlock e) {
                    CmdBase::getNotifyDetailMember_id(a, b, s, e);
                }},
        JoinRow{"CompanyName", "verifyCompanyName", {"companyName", "qz_id"},
                [](const QString& a, const QString& b, CmdBase::Success s, CmdBase::ErrorBlock e) {
                    CmdBase::verfyCompanyName(a, b, s, e);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the join commands' refusal, this error carries tip level 2, yet still no tip or alert may
// appear: the caller alone learns of it.
TEST_F(LoginCommands, SessionStartWithoutASpaceIdSendsAndShowsNothing)
{
    logIn();
    ImOutcome outcome;
    CmdBase::imInit(QString(), outcome.success(), outcome.failure());
    ASSERT_EQ(outcome.errors, 1);
    EXPECT_EQ(outcome.error->error_code().toString(), QStringLiteral("0"));
    EXPECT_EQ(outcome.error->error_description().toString(), QStringLiteral("参数错误"));
    EXPECT_EQ(outcome.error->tip_level(), 2);
    pump(50);
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(tips().isEmpty());
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(LoginCommands, SessionStartWithAnEmptySpaceIdSendsIt)
{
    logIn();
    backend.onPost(imPath("im/im_init"), FakeBackend::imReply(0, "", QJsonObject{}));
    ImOutcome outcome;
    // This string is not null, unlike the default-constructed one in the test above, so the
    // argument check lets it through.
    CmdBase::imInit(QString(QLatin1String("")), outcome.success(), outcome.failure());
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls() > 0; }));
    EXPECT_EQ(outcome.successes, 1);
    const auto sent = backend.waitForRequest(imPath("im/im_init"));
    ASSERT_TRUE(sent);
    // field() yields an optional, so a request that left qz_id out would fail here too.
    EXPECT_EQ(sent->field("qz_id"), QString(QLatin1String("")));
}

// The reply has no data and keeps its values beside the envelope's own fields, so uname is found
// only if the whole reply is handed on. The number 5 travels as the text "5" in id, while the
// argument "id" becomes idtype.
TEST_F(LoginCommands, TheProfileRequestSendsTheMemberIdUnderId)
{
    logIn();
    backend.onPost(imPath("user/getUserInfoInQZ"), FakeBackend::imReply(0, "", QJsonValue::Undefined,
                                                                        QJsonObject{{"muid", "5"}, {"uname", "李四"}}));
    ImOutcome outcome;
    CmdBase::getUserInfoInQZ("42", 5, "id", outcome.success(), outcome.failure());
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls() > 0; }));
    EXPECT_EQ(outcome.value.toMap().value("uname").toString(), QStringLiteral("李四")); // the whole reply
    const auto sent = backend.waitForRequest(imPath("user/getUserInfoInQZ"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("id"), QStringLiteral("5"));
    EXPECT_EQ(sent->field("idtype"), QStringLiteral("id"));
    EXPECT_EQ(sent->field("qz_id"), QStringLiteral("42"));
}

} // namespace
