// The silent re-login: one login shared by the requests that meet 10001 or
// hold no token, the requests repeated once after it, and its failures.
#include "ImClientTest.h"
#include "NotificationSpy.h"
#include "foundation/AppConfig.h"
#include "foundation/Keychain.h"

#include <gtest/gtest.h>

namespace {

// The tests rely on the code "10001" in this reply to start the login. The text matters too,
// because ASecondExpiryAfterTheLoginFailsWithTheRepliesTexts reads it back from the error.
const FakeReply kExpired = FakeBackend::imReply("10001", "令牌过期");

class Relogin : public ImClientTest {
protected:
    // The base set-up has to come first; logIn then leaves the account that the tests start from,
    // with kUser, kPassword and kToken in place.
    void SetUp() override
    {
        ImClientTest::SetUp();
        logIn();
    }
    // A command on `path` whose outcome goes into `outcome`.
    static void command(const QString& path, ImOutcome& outcome)
    {
        // The callbacks write into the caller's record, so it must outlive the pumping that
        // follows.
        CmdBase::postCommand(path, {{"k", "v"}}, QStringLiteral("成功"), outcome.success(), outcome.failure());
    }
    static FakeReply ok(const char* marker)
    {
        // The marker tells the replies of a sequence apart, so a test can see which of them
        // reached success.
        return FakeBackend::imReply(0, "", QJsonObject{{"marker", marker}});
    }
    QList<RecordedRequest> logins() const { return backend.requestsTo(imPath("oauth2/loginNew")); }
    // Posts "im/test" through the token entry and waits for its one outcome.
    static EnvelopeOutcome postTest()
    {
        EnvelopeOutcome outcome;
        CmdBase::postJSONRequestQueueWithToken(request("im/test"), outcome.finish(), outcome.fail());
        // This is an EXPECT because gtest's ASSERT macros need a function returning void, and this
        // one returns the outcome.
        EXPECT_TRUE(pumpUntil([&] { return outcome.calls() > 0; }));
        // The wait ends at the first callback. Settling and pumping a little longer gives a second
        // callback time to arrive, which the check for exactly one call would then catch.
        settle();
        pump(20);
        EXPECT_EQ(outcome.calls(), 1);
        return outcome;
    }

    // Constructed with the fixture, before SetUp runs. The tests that read it expect a count of 0,
    // as a silent login must not announce itself as a login or logout.
    NotificationSpy loginOrLogout{QStringLiteral("loginOrLogout")};
};

TEST_F(Relogin, AnExpiredTokenLogsInOnceAndRepeatsTheRequestWithTheNewToken)
{
    answerLogin("tok-NEW-2");
    // The first POST gets the expiry and the second gets the marked reply, so success can be
    // reached only through a repeat.
    backend.onSequence("POST", imPath("im/test"), {kExpired, ok("second")});
    ImOutcome outcome;
    command("im/test", outcome);
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls() > 0; }));
    settle();
    pump(20);
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.errors, 0);
    EXPECT_EQ(outcome.value.toMap().value("marker").toString(), QStringLiteral("second"));

    // An ASSERT, because first() on an empty list is undefined.
    ASSERT_EQ(logins().size(), 1);
    const RecordedRequest login = logins().first();
    EXPECT_EQ(login.field("username"), QString::fromLatin1(kUser));
    EXPECT_EQ(login.field("password"), QString::fromLatin1(kPassword));
    EXPECT_EQ(login.field("qz_id"), QStringLiteral("42"));
    EXPECT_EQ(login.field("client_id"), QStringLiteral("snsios"));
    EXPECT_EQ(login.field("client_secret"), AppConfig::shared().clientSecret());
    // The login goes out without the token that has just been refused.
    EXPECT_FALSE(login.field("access_token"));
    QStringList names;
    for (const MultipartPart& part : login.multipartParts())
        names.append(part.name);
    // The names are compared as a whole list, so an extra part, a lost part or a changed order
    // fails here.
    EXPECT_EQ(names, (QStringList{"appType", "client_id", "client_secret", "password", "pv", "qz_id", "username"}));

    const auto sent = backend.requestsTo(imPath("im/test"));
    ASSERT_EQ(sent.size(), 2);
    // The repeat is built anew with the fresh token: first kToken, then tok-NEW-2. Resending the
    // old form unchanged would meet the expiry again.
    EXPECT_EQ(sent.at(0).field("access_token"), QString::fromLatin1(kToken));
    EXPECT_EQ(sent.at(1).field("access_token"), QStringLiteral("tok-NEW-2"));
    EXPECT_EQ(LoginService::getToken(), QStringLiteral("tok-NEW-2"));
    EXPECT_EQ(openedDatabases.last(), QStringLiteral("kxn_7_42.db"));
    EXPECT_EQ(loginOrLogout.count(), 0);
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(Relogin, ALoginAnsweringTheExpiryFailsWithoutASecondLogin)
{
    // The login gets the same 10001 as the request. If the login's own expiry were handled like
    // that of a command, it would ask for another login and go round in circles.
    backend.onPost(imPath("oauth2/loginNew"), kExpired);
    backend.onPost(imPath("im/test"), kExpired);
    const EnvelopeOutcome outcome = postTest();
    ASSERT_EQ(outcome.fails, 1);
    EXPECT_EQ(outcome.error->code, -800);
    EXPECT_EQ(outcome.error->userInfo.value("error_code").toString(), QStringLiteral("10001"));
    EXPECT_FALSE(outcome.error->userInfo.contains("tip_level"));
    EXPECT_EQ(logins().size(), 1);
    // One send means that the request is not repeated after a failed login.
    EXPECT_EQ(backend.requestsTo(imPath("im/test")).size(), 1);
    // The running mark must be cleared on failure as well; left set, it would report a login that
    // has already ended.
    EXPECT_FALSE(CmdBase::reloginRunning());
    EXPECT_EQ(loginOrLogout.count(), 0);
}

TEST_F(Relogin, ASecondExpiryAfterTheLoginFailsWithTheRepliesTexts)
{
    answerLogin();
    // This reply stands for both sends, so the repeat with the new token is refused too. That ends
    // the matter: one login, two sends, then the error.
    backend.onPost(imPath("im/test"), kExpired);
    const EnvelopeOutcome outcome = postTest();
    ASSERT_EQ(outcome.fails, 1);
    EXPECT_EQ(outcome.error->code, -800);
    EXPECT_EQ(outcome.error->userInfo.value("error_code").toString(), QStringLiteral("10001"));
    EXPECT_EQ(outcome.error->userInfo.value("error_description").toString(), QStringLiteral("令牌过期"));
    EXPECT_EQ(logins().size(), 1);
    EXPECT_EQ(backend.requestsTo(imPath("im/test")).size(), 2);
}

TEST_F(Relogin, WithoutAStoredPasswordNothingIsSentAndTheRequestFails)
{
    // The token stays in place and only the password goes, so the request is still sent and meets
    // 10001, but there is nothing to log in with.
    Keychain::shared().removeItem(QString::fromLatin1(LoginService::kPasswordService), QString::fromLatin1(kUser));
    backend.onPost(imPath("im/test"), kExpired);
    ImOutcome outcome;
    command("im/test", outcome);
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls() > 0; }));
    settle();
    pump(50);
    EXPECT_EQ(outcome.errors, 1);
    // The request fails with the code of its own reply, and with tip level 0 nothing is shown.
    EXPECT_EQ(outcome.error->error_code().toString(), QStringLiteral("10001"));
    EXPECT_EQ(outcome.error->tip_level(), 0);
    EXPECT_TRUE(logins().isEmpty());
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_TRUE(tips().isEmpty());
}

TEST_F(Relogin, ThreeExpiredRequestsShareOneLoginAndAreEachRepeatedOnce)
{
    // The login answers after all three have met the expiry.
    backend.onPost(imPath("oauth2/loginNew"),
                   FakeBackend::imReply(0, "", QJsonObject{{"access_token", "tok-NEW-2"}, {"qz_id", "42"}}));
    // Holding the login's answer keeps the login running while the three requests come back
    // expired. The hold has to be set before the first command is posted.
    FakeHold* login = backend.hold(imPath("oauth2/loginNew"));
    const QStringList paths{"im/a", "im/b", "im/c"};
    for (const QString& path : paths)
        backend.onSequence("POST", imPath(path), {kExpired, ok("again")});
    ImOutcome outcomes[3];
    for (int i = 0; i < 3; ++i)
        command(paths.at(i), outcomes[i]);
    ASSERT_TRUE(login->waitHeld());
    // Every expiry has been handled: only the login is out.
    ASSERT_TRUE(pumpUntil([] { return ImHttpClient::inFlight() == 1; }));
    // Releasing before the other requests had finished could let one of them meet its expiry after
    // the login, and the sharing would not be tested.
    login->release();
    ASSERT_TRUE(pumpUntil([&] { return outcomes[0].calls() && outcomes[1].calls() && outcomes[2].calls(); }));
    settle();
    pump(20);
    EXPECT_EQ(logins().size(), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(outcomes[i].successes, 1) << i;
        EXPECT_EQ(outcomes[i].errors, 0) << i;
        // Two sends per path: the expired one and its single repeat.
        EXPECT_EQ(backend.requestsTo(imPath(paths.at(i))).size(), 2) << i;
    }
}

TEST_F(Relogin, ThreeExpiredRequestsAllFailWhenTheSharedLoginFails)
{
    backend.onPost(imPath("oauth2/loginNew"),
                   FakeBackend::imReply("40", "密码错误", QJsonValue::Undefined, QJsonObject{{"tip_level", 2}}));
    FakeHold* login = backend.hold(imPath("oauth2/loginNew"));
    const QStringList paths{"im/a", "im/b", "im/c"};
    for (const QString& path : paths)
        backend.onPost(imPath(path), kExpired);
    ImOutcome outcomes[3];
    for (int i = 0; i < 3; ++i)
        command(paths.at(i), outcomes[i]);
    ASSERT_TRUE(login->waitHeld());
    ASSERT_TRUE(pumpUntil([] { return ImHttpClient::inFlight() == 1; }));
    login->release();
    ASSERT_TRUE(pumpUntil([&] { return outcomes[0].calls() && outcomes[1].calls() && outcomes[2].calls(); }));
    settle();
    pump(50);
    EXPECT_EQ(logins().size(), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(outcomes[i].errors, 1) << i;
        // The waiting requests receive the login's error, code 40, and not the 10001 that they met
        // themselves.
        EXPECT_EQ(outcomes[i].error->error_code().toString(), QStringLiteral("40")) << i;
        EXPECT_EQ(outcomes[i].error->error_description().toString(), QStringLiteral("密码错误")) << i;
        EXPECT_EQ(backend.requestsTo(imPath(paths.at(i))).size(), 1) << i;
    }
    // The login showed its failure once; the waiting requests show nothing more.
    EXPECT_EQ(tips(), QStringList{QStringLiteral("密码错误")});
    EXPECT_TRUE(alerts().isEmpty());
    // A refused login changes nothing stored.
    EXPECT_EQ(LoginService::getToken(), QString::fromLatin1(kToken));
    EXPECT_EQ(LoginService::getAccountPasswordByUserName(QString::fromLatin1(kUser)), QString::fromLatin1(kPassword));
    // Without the user model getToken cannot answer from it, so the second check covers the token
    // kept elsewhere.
    appDelegate.setUserModel(nullptr);
    EXPECT_EQ(LoginService::getToken(), QString::fromLatin1(kToken));
}

TEST_F(Relogin, WithoutATokenTheLoginComesFirst)
{
    logIn(QString()); // an account without a token
    // A precondition: with a token left over, the test would go through the expiry instead.
    ASSERT_TRUE(LoginService::getToken().isNull());
    answerLogin("tok-NEW-3");
    backend.onPost(imPath("im/test"), ok("only"));
    ImOutcome outcome;
    command("im/test", outcome);
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls() > 0; }));
    settle();
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(logins().size(), 1);
    const auto sent = backend.requestsTo(imPath("im/test"));
    // One send shows that no attempt was made without a token before the login.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().field("access_token"), QStringLiteral("tok-NEW-3"));
    // The login came before the request.
    QStringList order;
    for (const RecordedRequest& r : backend.requests())
        order.append(r.path);
    // Comparing the whole list of paths also rules out further requests.
    EXPECT_EQ(order, (QStringList{imPath("oauth2/loginNew"), imPath("im/test")}));
}

} // namespace
