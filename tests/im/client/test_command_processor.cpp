// The second dispatcher: what it sends, what finish and fail receive, the
// reply tip, and the IM host's cookies across requests, restarts, logouts
// and users.
#include "ImClientTest.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/Keychain.h"
#include "im/client/CommandProcessor.h"
#include "im/client/ImCookieJar.h"
#include "toolkit/waits/WaitViewUtil.h"

#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Calls the processor's own entry points, with a fresh recorder for each post. Nobody is signed in
// until a test calls logIn(), so tests without it run with no token.
class SecondDispatcher : public ImClientTest {
protected:
    // Posts `req` directly and waits for its one outcome.
    EnvelopeOutcome post(const QVariantMap& req, bool withToken = false)
    {
        // The blocks write into this local, so the helper must not return while the request is
        // still running. Counting again after settle() also catches a second call of either block.
        EnvelopeOutcome outcome;
        if (withToken)
            CommandProcessor::postJSONRequestQueueWithToken(req, outcome.finish(), outcome.fail());
        else
            CommandProcessor::postJSONRequestQueue(req, outcome.finish(), outcome.fail());
        EXPECT_TRUE(pumpUntil([&] { return outcome.calls() > 0; }));
        settle();
        EXPECT_EQ(outcome.calls(), 1);
        return outcome;
    }
    // The Cookie header of the latest request to `command`.
    QByteArray cookieSentTo(const QString& command)
    {
        // Looks at the last request, as a test may post to one path several times. The marker
        // keeps "no request arrived" apart from "arrived without a cookie", which gives an empty
        // value.
        const auto sent = backend.requestsTo(imPath(command));
        return sent.isEmpty() ? QByteArray("<none sent>") : sent.last().header("Cookie");
    }
    // A reply that sets the session cookie, then one that sets none.
    void serveCookie()
    {
        // Path=/ makes the cookie apply to user/next as well. It carries no expiry date, yet the
        // tests expect it to outlive a restart.
        backend.onPost(imPath("user/set"), FakeBackend::imReply(0, "").withHeader("Set-Cookie", "sid=abc; Path=/"));
        backend.onPost(imPath("user/next"), FakeBackend::imReply(0, ""));
    }
    static QString storedCookies()
    {
        // Gives a null string when the keychain has no item, which is how the tests recognise that
        // the cookies were removed.
        const auto item = Keychain::shared().item(QString::fromLatin1(ImCookieJar::kKeychainService),
                                                  QString::fromLatin1(ImCookieJar::kKeychainAccount));
        return item ? QString::fromUtf8(*item) : QString();
    }
};

// A reply with error code 1 still goes to finish: fail is not used for errors the server reports
// in a readable reply.
TEST_F(SecondDispatcher, SendsTheFieldsAndPvOnlyAndHandsEveryReplyToFinish)
{
    backend.onPost(imPath("user/sendVerifyEmail"),
                   FakeBackend::imReply("1", "X", QJsonValue::Undefined, QJsonObject{{"tip_level", 2}}));
    const EnvelopeOutcome outcome = post(request("user/sendVerifyEmail", {{"email", "a@b.c"}}));
    ASSERT_EQ(outcome.finishes, 1);
    const QVariantMap reply = outcome.result.value("di").toMap();
    EXPECT_EQ(reply.value("error_description").toString(), QStringLiteral("X"));
    // The entry without a token hands over the reply under "di" alone, while the token entry adds
    // a second key.
    EXPECT_EQ(outcome.result.keys(), QStringList{"di"});
    const auto sent = backend.waitForRequest(imPath("user/sendVerifyEmail"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("pv"), QStringLiteral("2-2.1.0-2-2"));
    EXPECT_FALSE(sent->field("appType"));
    EXPECT_FALSE(sent->field("access_token"));
    EXPECT_TRUE(sent->header("Cookie").isEmpty()); // nothing stored, still sent

    // Tip level 2 comes out as a toast. Level 1 gives an alert, as a later test shows.
    EXPECT_TRUE(CommandProcessor::showTipDes(outcome.result));
    pump(30);
    EXPECT_EQ(tips(), QStringList{QStringLiteral("X")});
}

// One path drops the connection and the other answers with HTML, so a reply that cannot be read as
// JSON counts as a failure just like a lost connection.
TEST_F(SecondDispatcher, ATransportFailureEndsTheWaitOverlayBeforeFail)
{
    backend.onPost(imPath("user/x"), FakeBackend::imReply(0, "").dropped());
    backend.onPost(imPath("user/y"), FakeBackend::textReply("<html>not json</html>", "text/html"));
    for (const char* path : {"user/x", "user/y"}) {
        WaitViewUtil::startLoading();
        pump(20);
        // The overlay has to be up first, or finding it gone in the fail block would prove
        // nothing.
        ASSERT_TRUE(WaitViewUtil::sharedWaitView()->isShowing());
        // Starts as true, so the check below can pass only if the fail block ran and saw the
        // overlay gone.
        bool overlayAtFail = true;
        EnvelopeOutcome outcome;
        CommandProcessor::postJSONRequestQueue(request(QLatin1String(path)), outcome.finish(),
                                               [&](const Error& e, const QVariantMap& r) {
                                                   // Read inside the block because the order is what
                                                   // matters. After settle() one could no longer tell
                                                   // whether the overlay ended before or after fail.
                                                   overlayAtFail = WaitViewUtil::sharedWaitView()->isShowing();
                                                   outcome.fail()(e, r);
                                               });
        ASSERT_TRUE(pumpUntil([&] { return outcome.calls() > 0; })) << path;
        settle();
        EXPECT_EQ(outcome.fails, 1) << path;
        EXPECT_EQ(outcome.finishes, 0) << path;
        EXPECT_FALSE(overlayAtFail) << path;
    }
}

// No login has been adopted here, so the request is refused with code -800 on the spot, and no
// silent re-login is tried either.
TEST_F(SecondDispatcher, WithoutATokenNothingIsSent)
{
    EnvelopeOutcome outcome;
    CommandProcessor::postJSONRequestWithToken(request("user/getUserListInQZ"), outcome.finish(), outcome.fail());
    ASSERT_EQ(outcome.fails, 1); // before the call returned
    EXPECT_EQ(outcome.error->code, -800);
    EXPECT_EQ(outcome.error->localizedDescription(), QStringLiteral("Error,  no login"));
    // Leaves time for a request sent late to arrive, so the empty lists below mean something.
    pump(50);
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(backend.requestsTo(imPath("oauth2/loginNew")).isEmpty());
}

// An object reply is handed over as both "di" and "dic", a list reply as both "di" and "arr". The
// processor adds the token itself, as the request map does not contain one.
TEST_F(SecondDispatcher, TheTokenEntryAddsTheTokenAndFilesAndGivesBothResultForms)
{
    logIn();
    backend.onPost(imPath("user/logo"), FakeBackend::imReply(0, "", QJsonObject{{"fid", 9}}));
    backend.onPost(imPath("user/list"), FakeBackend::jsonReply(QJsonArray{1}));
    QVariantMap req = request("user/logo", {{"gid", 3}});
    // Each entry becomes a multipart file part: "name" is the part's name, here "logo", and "data"
    // its bytes.
    req.insert("fileArr", QVariantList{QVariantMap{
                              {"data", QByteArray("PNG")}, {"name", "logo"}, {"fileName", "l.png"}, {"mimeType", "image/png"}}});
    EnvelopeOutcome outcome = post(req, true);
    ASSERT_EQ(outcome.finishes, 1);
    EXPECT_EQ(outcome.result.value("di"), outcome.result.value("dic"));
    // Checked before the next line dereferences it. Error code 0 counts as success.
    ASSERT_TRUE(CmdBase::errorOf(outcome.result));
    EXPECT_TRUE(CmdBase::errorOf(outcome.result)->isSuccessed());
    auto sent = backend.waitForRequest(imPath("user/logo"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("access_token"), QString::fromLatin1(kToken));
    EXPECT_EQ(sent->field("pv"), QStringLiteral("2-2.1.0-2-2"));
    EXPECT_FALSE(sent->field("appType"));
    ASSERT_TRUE(sent->part("logo"));
    EXPECT_EQ(sent->part("logo")->bytes, QByteArray("PNG"));

    outcome = post(request("user/list"), true);
    EXPECT_EQ(outcome.result.value("arr").toList().size(), 1);
    EXPECT_EQ(outcome.result.value("di"), outcome.result.value("arr"));
}

// "dic" wins over "di" when both are there: its level 1 gives an alert, where level 2 from "di"
// would have given a toast. A list or an empty envelope has no reply to read, so the result is
// false.
TEST_F(SecondDispatcher, ShowTipDesReadsTheEnvelopesReplyAndNotAList)
{
    const QVariantMap reply{{"tip_level", 1}, {"error_description", "Y"}, {"error_code", 0}};
    EXPECT_TRUE(CommandProcessor::showTipDes({{"dic", reply}, {"di", QVariantMap{{"tip_level", 2}}}}));
    pump(30);
    // The part before the bar is the alert's title and "Y" is the error description. Error code 0
    // does not hold the tip back.
    EXPECT_EQ(alerts(), QStringList{QStringLiteral("错误提示|Y")});
    EXPECT_FALSE(CommandProcessor::showTipDes({{"arr", QVariantList{1}}}));
    EXPECT_FALSE(CommandProcessor::showTipDes({}));
}

// A path without a query gets "?" before the token and "a/b?x=1" gets "&". The slash between the
// address and the path is put in as well.
TEST_F(SecondDispatcher, BuildsTheTokenAddressWithTheRightSeparator)
{
    logIn();
    EXPECT_EQ(CommandProcessor::buildUrlWithToken({{"url", "http://h"}, {"path", "a/b"}}),
              QStringLiteral("http://h/a/b?access_token=%1").arg(QLatin1String(kToken)));
    EXPECT_EQ(CommandProcessor::buildUrlWithToken({{"url", "http://h"}, {"path", "a/b?x=1"}}),
              QStringLiteral("http://h/a/b?x=1&access_token=%1").arg(QLatin1String(kToken)));
}

// A token holding a query's own signs stays one value, whole.
TEST_F(SecondDispatcher, TheTokenStaysOneQueryValue)
{
    // Left unescaped, "&" would start a new item, "#" would cut off the rest as a fragment, and
    // "%z" is no valid escape.
    const QString token = QStringLiteral("t&x=1#f+g %z");
    logIn(token);
    const QUrl url(CommandProcessor::buildUrlWithToken({{"url", "http://h"}, {"path", "a/b?y=2"}}));
    const QUrlQuery query(url);
    // Decoding must give exactly two items, with the token as it was before. A plus sign is not
    // turned into a space here, so a "+" in the result is a real one.
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded),
              (QList<std::pair<QString, QString>>{{"y", "2"}, {"access_token", token}}));
    EXPECT_TRUE(url.fragment().isEmpty());
}

// --- Cookies ---------------------------------------------------------------------------------

TEST_F(SecondDispatcher, ACookieIsSentNextTimeAndAfterARestart)
{
    serveCookie();
    post(request("user/set"));
    post(request("user/next"));
    EXPECT_EQ(cookieSentTo("user/next"), QByteArray("sid=abc"));

    ImHttpClient::resetForTesting(); // a restart: the jar comes back from the keychain
    post(request("user/next"));
    EXPECT_EQ(cookieSentTo("user/next"), QByteArray("sid=abc"));
    // Kept as a keychain item, never in the user defaults.
    EXPECT_TRUE(storedCookies().contains(QStringLiteral("sid=abc")));
    // The cookie's text must not reach the debug log either.
    EXPECT_FALSE(DebugLog::capturedLines().join(u'\n').contains(QStringLiteral("sid=abc")));
}

TEST_F(SecondDispatcher, ACookieIsNeverSentToAnotherHost)
{
    serveCookie();
    post(request("user/set"));
    QVariantMap other = request("user/next");
    // Reaches the same server on the same port under the name localhost, so only the host name can
    // keep the cookie back.
    other.insert("url", QStringLiteral("http://localhost:%1/rest/").arg(backend.httpPort()));
    post(other);
    const auto sent = backend.requestsTo(imPath("user/next"));
    // Makes sure the request did arrive, so the empty header below is not just a missing request.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent.first().header("Cookie").isEmpty());
}

TEST_F(SecondDispatcher, AnExpiredCookieIsNeitherLoadedNorSent)
{
    // The stored cookies must carry the client's own host as their domain. Otherwise both would be
    // held back for their domain, whatever their dates.
    const QString host = QUrl(AppConfig::shared().imRoot()).host();
    // The item holds one cookie per line in Set-Cookie form. It has to be written before the reset
    // below, after which the jar is read from the keychain again.
    Keychain::shared().setItem(QString::fromLatin1(ImCookieJar::kKeychainService),
                               QString::fromLatin1(ImCookieJar::kKeychainAccount),
                               "old=1; expires=Thu, 01-Jan-2015 00:00:00 GMT; domain=" + host.toUtf8() + "; path=/\n"
                                   "live=2; expires=Fri, 01-Jan-2100 00:00:00 GMT; domain=" + host.toUtf8()
                                   + "; path=/");
    ImHttpClient::resetForTesting();
    backend.onPost(imPath("user/next"), FakeBackend::imReply(0, ""));
    post(request("user/next"));
    // "old" ran out in 2015 and is dropped on loading, while "live" lasts until 2100 and is sent.
    EXPECT_EQ(cookieSentTo("user/next"), QByteArray("live=2"));

    // A reply that expires the cookie removes it.
    backend.onPost(imPath("user/expire"),
                   FakeBackend::imReply(0, "").withHeader("Set-Cookie",
                                                          "live=; Expires=Thu, 01 Jan 2015 00:00:00 GMT; Path=/"));
    post(request("user/expire"));
    post(request("user/next"));
    EXPECT_TRUE(cookieSentTo("user/next").isEmpty());
    // "live" was the last cookie left, so the keychain must not keep a copy that would return
    // after a restart.
    EXPECT_TRUE(storedCookies().isNull());
}

// Follows one cookie through three events: the same user adopted again, another user adopted, and
// a logout. The jar is checked through the next request's header and the keychain through the
// stored item.
TEST_F(SecondDispatcher, LogoutAndAnotherUsersAdoptionForgetTheCookies)
{
    // Adopts a user before the cookie is set, so the second logIn() really is the same user coming
    // back.
    logIn();
    serveCookie();
    post(request("user/set"));
    // The same user adopted again keeps them.
    logIn();
    post(request("user/next"));
    EXPECT_EQ(cookieSentTo("user/next"), QByteArray("sid=abc"));

    // A different user name is enough to drop the cookies, so one account's session is not sent
    // for the next.
    LoginService::saveUserLogin("another-user", "pw", {{"access_token", "t2"}});
    post(request("user/next"));
    EXPECT_TRUE(cookieSentTo("user/next").isEmpty());
    EXPECT_TRUE(storedCookies().isNull());

    // Sets the cookie again, as the user change has just emptied the jar and the logout check
    // would otherwise pass without doing anything.
    post(request("user/set"));
    LoginService::logoutAccount();
    // The entry without a token still sends after a logout, so there is a request whose header can
    // be checked.
    post(request("user/next"));
    EXPECT_TRUE(cookieSentTo("user/next").isEmpty());
    EXPECT_TRUE(storedCookies().isNull());
}

} // namespace
