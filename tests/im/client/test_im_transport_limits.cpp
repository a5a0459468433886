// The messenger's request path under a hostile server or network: replies past the
// body cap or with too many values, redirects to another host, failures of
// the HTTP client in the user's language, and secrets kept out of the log.
#include "ImClientTest.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "im/client/CmdTable.h"
#include "im/client/CommandProcessor.h"
#include "toolkit/data/ReplyDecoding.h"

#include <QNetworkReply>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

// What one ImHttpClient exchange delivered.
struct Delivered {
    int calls = 0;
    std::optional<Error> error;
    QVariant document;
    QByteArray body;
};

// "[0,0,...]" with `values` elements.
QByteArray zeros(qint64 values)
{
    QByteArray text = "[";
    text.reserve(values * 2 + 1);
    for (qint64 i = 0; i < values; ++i)
        text += i == 0 ? "0" : ",0";
    return text + ']';
}

class ImTransportLimits : public ImClientTest {
protected:
    Delivered postJson(const QString& path)
    {
        Delivered out;
        ImHttpClient::postJson(backend.httpRoot() + path, {{"a", "1"}}, {}, {},
                               [&out](const std::optional<Error>& error, const QVariant& document) {
                                   ++out.calls;
                                   out.error = error;
                                   out.document = document;
                               });
        EXPECT_TRUE(pumpUntil([&] { return out.calls > 0; }, 20000));
        settle();
        EXPECT_EQ(out.calls, 1);
        return out;
    }

    Delivered post(const QString& url)
    {
        Delivered out;
        ImHttpClient::post(url, {{"a", "1"}}, {}, {}, [&out](const std::optional<Error>& error, const QByteArray& body) {
            ++out.calls;
            out.error = error;
            out.body = body;
        });
        EXPECT_TRUE(pumpUntil([&] { return out.calls > 0; }, 20000));
        settle();
        EXPECT_EQ(out.calls, 1);
        return out;
    }
};

// A body past the cap is a transport failure with the request paths' text, whether
// it is announced or only arrives; a document of too many values is refused
// in the same words before it becomes values.
TEST_F(ImTransportLimits, RepliesPastTheCapOrWithTooManyValuesAreTransportFailures)
{
    struct Case {
        const char* name;
        FakeReply reply;
        const char* cap = "33554432";
    };
    const int deep = ReplyDecoding::kDepthLimit + 1;
    const Case cases[] = {
        {"LongerThanTheCap", FakeBackend::textReply(QByteArray(300000, ' ') + "{}", "application/json"), "250000"},
        {"AnnouncesAGibibyte",
         FakeBackend::textReply("{}", "application/json").withHeader("Content-Length", "1073741824"), "250000"},
        {"TooManyValues", FakeBackend::textReply(zeros(ReplyDecoding::kValueLimit + 1), "application/json")},
        {"NestedTooDeep", FakeBackend::textReply(QByteArray(deep, '[') + QByteArray(deep, ']'), "application/json")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppConfig::shared().setOverride(QStringLiteral("CRM_MAX_BODY_BYTES"), QString::fromLatin1(c.cap));
        // A body that was waited for would end in the time-out instead.
        AppConfig::shared().setOverride(QStringLiteral("CRM_REQUEST_TIMEOUT_MS"), QStringLiteral("20000"));
        backend.onPost(imPath("im/big"), c.reply);
        const Delivered out = postJson(imPath("im/big"));
        ASSERT_TRUE(out.error);
        EXPECT_EQ(out.error->domain, QString::fromLatin1(ImHttpClient::kDomain));
        EXPECT_EQ(out.error->code, ImHttpClient::kTooLarge);
        EXPECT_EQ(out.error->localizedDescription(), QStringLiteral("资源超过最大大小。"));
        EXPECT_FALSE(out.document.isValid());
    }
    // At the limits the same path delivers the document.
    backend.onPost(imPath("im/big"), FakeBackend::textReply(zeros(ReplyDecoding::kValueLimit / 2), "application/json"));
    const Delivered out = postJson(imPath("im/big"));
    EXPECT_FALSE(out.error);
    EXPECT_EQ(out.document.toList().size(), ReplyDecoding::kValueLimit / 2);
}

// Through the envelope: the command fails once with the transport error,
// shown in Chinese.
TEST_F(ImTransportLimits, ACommandWithAnOversizedReplyFailsOnceInChinese)
{
    logIn();
    AppConfig::shared().setOverride(QStringLiteral("CRM_MAX_BODY_BYTES"), QStringLiteral("1000"));
    backend.onPost(imPath("app/getAppNewNums"), FakeBackend::textReply(QByteArray(5000, ' ') + "{}", "application/json"));
    ImOutcome outcome;
    CmdBase::getAppNewNums("42", outcome.success(), outcome.failure());
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls() > 0; }));
    settle();
    EXPECT_EQ(outcome.successes, 0);
    ASSERT_EQ(outcome.errors, 1);
    ASSERT_TRUE(pumpUntil([] { return !tips().isEmpty() || !alerts().isEmpty(); }));
    EXPECT_EQ(tips(), QStringList{QStringLiteral("资源超过最大大小。")});
}

// The messenger's failures of the HTTP client read as the phone shows them,
// from the one table of both request paths.
TEST_F(ImTransportLimits, ARefusedConnectionIsReportedInChinese)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const Delivered out = post(QStringLiteral("http://127.0.0.1:%1/rest/im/x").arg(port));
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->code, ImHttpClient::kCannotConnect);
    EXPECT_EQ(out.error->localizedDescription(), QStringLiteral("未能连接到服务器。"));

    // The tip a command shows after that failure.
    logIn();
    AppConfig::shared().setOverride(QStringLiteral("CRM_ROOT_IM"), QStringLiteral("http://127.0.0.1:%1/rest/").arg(port));
    ImOutcome outcome;
    CmdBase::getAppNewNums("42", outcome.success(), outcome.failure());
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls() > 0; }));
    ASSERT_TRUE(pumpUntil([] { return !tips().isEmpty(); }));
    EXPECT_EQ(tips(), QStringList{QStringLiteral("未能连接到服务器。")});
}

// A 307 or 308 would re-send the POST with its token: to another host it is
// a failure and that host gets nothing.
TEST_F(ImTransportLimits, ARedirectToAnotherHostIsAFailure)
{
    backend.onPost(imPath("im/there"), FakeBackend::imReply(0, "", QJsonObject{{"moved", 1}}));
    for (const int status : {307, 308}) {
        SCOPED_TRACE(status);
        backend.clearLog();
        const QByteArray elsewhere = QStringLiteral("http://localhost:%1/rest/im/there").arg(backend.httpPort()).toUtf8();
        backend.onPost(imPath("im/moved"), FakeBackend::textReply("", "text/plain", status).withHeader("Location", elsewhere));
        const Delivered out = post(backend.httpRoot() + imPath("im/moved"));
        ASSERT_TRUE(out.error);
        EXPECT_FALSE(out.error->localizedDescription().contains(QStringLiteral("redirect"), Qt::CaseInsensitive));
        EXPECT_TRUE(backend.requestsTo(imPath("im/there")).isEmpty());
    }
}

// No line of the log shows the token, whatever it holds: the envelope logs
// no token line, and structures are masked before they are printed.
TEST_F(ImTransportLimits, TheTokenNeverReachesTheLog)
{
    for (const QString& token : {QStringLiteral("Tok IM-SECRET-4242"), QStringLiteral("Tok;IM-SECRET-4242")}) {
        SCOPED_TRACE(token.toStdString());
        DebugLog::clearCaptured();
        logIn(token);
        const FakeReply reply = FakeBackend::imReply(0, "", QJsonObject{{"access_token", token}});
        backend.onPost(imPath("im/any"), reply);

        EnvelopeOutcome envelope;
        CmdBase::postJSONRequestQueue(request("im/any"), token, envelope.finish(), envelope.fail());
        int processed = 0;
        CommandProcessor::postJSONRequestQueueWithToken(
            request("im/any"), [&](const QVariantMap&, const QVariantMap&) { ++processed; },
            [&](const Error&, const QVariantMap&) { ++processed; });
        const CmdTable::Command logged{.path = QStringLiteral("im/any"),
                                       .logText = QStringLiteral("done %1"),
                                       .logWith = CmdTable::LogWith::Result,
                                       .logParameters = true,
                                       .logExchange = true};
        ImOutcome table;
        CmdTable::post(logged, {{"access_token", token}}, table.success(), table.failure());
        ASSERT_TRUE(pumpUntil([&] { return envelope.calls() > 0 && processed > 0 && table.calls() > 0; }));
        settle();
        EXPECT_EQ(envelope.finishes, 1);
        EXPECT_EQ(table.successes, 1);
        const QStringList lines = DebugLog::capturedLines();
        EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("responseDic")));
        for (const QString& line : lines)
            EXPECT_FALSE(line.contains(QStringLiteral("IM-SECRET-4242"))) << line.toStdString();
    }
}

} // namespace
