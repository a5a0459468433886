// The fake back end over real HTTP, as a QNetworkAccessManager client sees it.
#include "CrmTest.h"
#include "FakeBackend.h"
#include "FakeHold.h"
#include "FakeHttpConnection.h"
#include "ImModel.h"
#include "TestCompression.h"
#include "foundation/AppConfig.h"
#include "foundation/Error.h"
#include "server/HttpExchange.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using Compression = TestCompression::Compression;

namespace {

struct Outcome {
    bool finished = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

class FakeBackendHttp : public CrmTest {
protected:
    // Sends one request and pumps until its reply has finished.
    Outcome perform(QNetworkReply* reply)
    {
        Outcome outcome;
        QObject::connect(reply, &QNetworkReply::finished, [&outcome, reply] {
            outcome.finished = true;
            outcome.error = reply->error();
            outcome.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            outcome.contentType = reply->rawHeader("Content-Type");
            if (reply->isOpen())
                outcome.body = reply->readAll();
        });
        pumpUntil([&] { return outcome.finished; });
        reply->deleteLater();
        return outcome;
    }

    QNetworkRequest request(const QString& pathAndQuery) const
    {
        return QNetworkRequest(QUrl(backend.httpRoot() + pathAndQuery));
    }

    QNetworkRequest formRequest(const QString& pathAndQuery) const
    {
        QNetworkRequest r = request(pathAndQuery);
        r.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        return r;
    }

    Outcome postForm(const QString& pathAndQuery, const QByteArray& form)
    {
        return perform(nam.post(formRequest(pathAndQuery), form));
    }

    FakeBackend backend;
    QNetworkAccessManager nam;
};

TEST_F(FakeBackendHttp, ListensOnLoopbackWithFreePorts)
{
    ASSERT_TRUE(backend.isListening());
    EXPECT_NE(backend.httpPort(), 0);
    EXPECT_NE(backend.socketPort(), 0);
    EXPECT_EQ(backend.httpRoot(), QStringLiteral("http://127.0.0.1:%1").arg(backend.httpPort()));
    EXPECT_EQ(backend.socketUrl(), QStringLiteral("ws://127.0.0.1:%1").arg(backend.socketPort()));
}

TEST_F(FakeBackendHttp, CrmEnvelopeDataDecodesBackToTheSameJson)
{
    const QJsonObject data{{"name", "张三"},
                           {"list", QJsonArray{1, 2.5, "三", true}},
                           {"nested", QJsonObject{{"empty", ""}}}};
    const struct {
        Compression compression;
        const char* label;
    } cases[] = {
        {Compression::Gzip, "gzip"}, {Compression::Zlib, "zlib"}, {Compression::None, "none"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        backend.onPost("/rest/tarn/list", FakeBackend::crmEnvelope(0, "成功", data, c.compression));
        const Outcome outcome =
            postForm("/rest/tarn/list?access_token=t&vercode=2-2.1.0-2-2", "param=null");
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.error, QNetworkReply::NoError);
        EXPECT_EQ(outcome.contentType, "text/html");

        const QJsonObject envelope = QJsonDocument::fromJson(outcome.body).object();
        EXPECT_EQ(envelope.value("error_code").toInt(-1), 0);
        EXPECT_EQ(envelope.value("error_description").toString(), QStringLiteral("成功"));
        const QByteArray compressed = QByteArray::fromBase64(
            envelope.value("data").toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        ASSERT_FALSE(compressed.isEmpty());
        const QByteArray json =
            c.compression == Compression::None ? compressed : TestCompression::inflate(compressed);
        EXPECT_EQ(QJsonDocument::fromJson(json).object(), data);
    }
}

TEST_F(FakeBackendHttp, EnvelopeLeavesOutUndefinedMembersAndKeepsCodesAsGiven)
{
    EXPECT_EQ(FakeBackend::crmEnvelopeObject(0, QJsonValue::Undefined),
              (QJsonObject{{"error_code", 0}}));
    EXPECT_EQ(FakeBackend::crmEnvelopeObject("10001", "登录过期"),
              (QJsonObject{{"error_code", "10001"}, {"error_description", "登录过期"}}));
    const QJsonArray list{QJsonObject{{"id", 1}}};
    const QJsonObject withList = FakeBackend::crmEnvelopeObject(0, "", list, Compression::Zlib);
    EXPECT_EQ(QJsonDocument::fromJson(TestCompression::inflate(QByteArray::fromBase64(
                                          withList.value("data").toString().toLatin1())))
                  .array(),
              list);
    EXPECT_EQ(FakeBackend::compactJson(QJsonValue("x")), "\"x\"");
    EXPECT_EQ(FakeBackend::compactJson(QJsonValue(3)), "3");
}

TEST_F(FakeBackendHttp, AccountAndImRepliesArePlainJson)
{
    backend.onPost(
        "/rest/oauth2/token",
        FakeBackend::accountReply(0, "", {{"access_token", "abc"}, {"expires_in", 3600}}));
    backend.onPost("/rest/im/sendmsg",
                   FakeBackend::imReply("300", "X", QJsonObject{{"id", 7}}, {{"tip_level", 2}}));

    const Outcome account = postForm("/rest/oauth2/token?vercode=v", "a=b");
    EXPECT_EQ(account.contentType, "application/json");
    EXPECT_EQ(QJsonDocument::fromJson(account.body).object(),
              (QJsonObject{{"error_code", 0},
                           {"error_description", ""},
                           {"access_token", "abc"},
                           {"expires_in", 3600}}));

    const Outcome im = postForm("/rest/im/sendmsg", "a=b");
    EXPECT_EQ(QJsonDocument::fromJson(im.body).object(),
              (QJsonObject{{"error_code", "300"},
                           {"error_description", "X"},
                           {"data", QJsonObject{{"id", 7}}},
                           {"tip_level", 2}}));
}

TEST_F(FakeBackendHttp, LogHoldsMethodPathQueryHeadersAndFormFields)
{
    backend.onPost("/rest/tarn/save", FakeBackend::crmEnvelope(0, ""));
    QNetworkRequest r =
        request("/rest/tarn/save?access_token=a%2Bb%3D&vercode=2-2.1.0-2-2&v=2.1.0");
    r.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    r.setRawHeader("Accept", "application/json");
    perform(
        nam.post(r, "param=%7B%22name%22%3A%22%E5%BC%A0+%E4%B8%89%22%7D&plus=1%2B1&flag=&bare"));

    const auto logged = backend.waitForRequest("/rest/tarn/save");
    ASSERT_TRUE(logged);
    EXPECT_EQ(logged->method, "POST");
    EXPECT_EQ(logged->queryValue("access_token"), QStringLiteral("a+b="));
    EXPECT_EQ(logged->queryValue("vercode"), QStringLiteral("2-2.1.0-2-2"));
    EXPECT_EQ(logged->queryValue("v"), QStringLiteral("2.1.0"));
    EXPECT_EQ(logged->header("accept"), "application/json");
    EXPECT_EQ(logged->mediaType(), "application/x-www-form-urlencoded");
    const QList<QPair<QString, QString>> expected{{"param", QStringLiteral("{\"name\":\"张 三\"}")},
                                                  {"plus", "1+1"},
                                                  {"flag", ""},
                                                  {"bare", ""}};
    EXPECT_EQ(logged->formFields(), expected);
    EXPECT_EQ(logged->field("param"), expected.first().second);
    EXPECT_FALSE(logged->formField("missing").has_value());
    EXPECT_EQ(backend.requests().size(), 1);
}

TEST_F(FakeBackendHttp, LogHoldsMultipartParts)
{
    backend.onPost("/rest/tarn/upload", FakeBackend::crmEnvelope(0, ""));
    // Bytes that look like a boundary line must survive inside a part.
    QByteArray picture("\xFF\xD8\xFF\xE0\r\n--not-the-boundary\r\n\0\x01", 26);
    picture += QByteArray(70000, '\x7F');

    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart param;
    param.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"param\"");
    param.setBody(QStringLiteral("{\n    \"a\": \"乙\"\n}").toUtf8());
    multi->append(param);
    const QStringList names{"file", "file1"};
    for (const QString& name : names) {
        QHttpPart file;
        file.setHeader(
            QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"%1\"; filename=\"2024-05-06 07:08:09.jpg\"")
                .arg(name)
                .toUtf8());
        file.setHeader(QNetworkRequest::ContentTypeHeader, "image/jpeg");
        file.setBody(picture);
        multi->append(file);
    }
    QNetworkReply* reply = nam.post(request("/rest/tarn/upload"), multi);
    multi->setParent(reply);
    EXPECT_EQ(perform(reply).error, QNetworkReply::NoError);

    const auto logged = backend.waitForRequest("/rest/tarn/upload");
    ASSERT_TRUE(logged);
    EXPECT_EQ(logged->mediaType(), "multipart/form-data");
    const QList<MultipartPart> parts = logged->multipartParts();
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].name, QStringLiteral("param"));
    EXPECT_FALSE(parts[0].hasFileName);
    EXPECT_EQ(parts[0].text(), QStringLiteral("{\n    \"a\": \"乙\"\n}"));
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(parts[i].name, names[i - 1]);
        EXPECT_TRUE(parts[i].hasFileName);
        EXPECT_EQ(parts[i].fileName, QStringLiteral("2024-05-06 07:08:09.jpg"));
        EXPECT_EQ(parts[i].contentType, "image/jpeg");
        EXPECT_EQ(parts[i].bytes, picture);
    }
    EXPECT_EQ(logged->part("file1")->bytes, picture);
    EXPECT_EQ(logged->field("param"), parts[0].text());
    EXPECT_TRUE(logged->formFields().isEmpty());
}

// A file uploaded to the messenger is served at an address ending in the
// file's own extension (a list row tells a picture from a clip by it); a
// name without one is served as a picture (".jpg").
TEST_F(FakeBackendHttp, MessengerUploadIsServedUnderItsExtension)
{
    ImModel im;
    im.setMember(QStringLiteral("t1"), QStringLiteral("7"));
    im.installChat(backend);
    const QByteArray picture = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, '\x42');
    const struct {
        const char* fileName;
        const char* suffix;
    } cases[] = {{"相册 01.PNG", ".png"}, {"clip.amr", ".amr"}, {"noextension", ".jpg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart token;
        token.setHeader(QNetworkRequest::ContentDispositionHeader,
                        "form-data; name=\"access_token\"");
        token.setBody("t1");
        multi->append(token);
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"file\"; filename=\"%1\"")
                           .arg(QString::fromUtf8(c.fileName))
                           .toUtf8());
        file.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        file.setBody(picture);
        multi->append(file);
        QNetworkReply* reply = nam.post(request(im.path("filesys/uploadFileWithDatabase")), multi);
        multi->setParent(reply);
        const Outcome uploaded = perform(reply);
        ASSERT_EQ(uploaded.error, QNetworkReply::NoError);
        const QJsonObject answer = QJsonDocument::fromJson(uploaded.body).object();
        const QString url = answer.value("data").toObject().value("url").toString();
        EXPECT_TRUE(url.startsWith(backend.httpRoot() + QStringLiteral("/"))) << qPrintable(url);
        EXPECT_TRUE(url.endsWith(QLatin1String(c.suffix))) << qPrintable(url);

        const Outcome served = perform(nam.get(QNetworkRequest(QUrl(url))));
        EXPECT_EQ(served.status, 200);
        EXPECT_EQ(served.body, picture);
        // The sizes a chat row asks for serve the same bytes.
        EXPECT_EQ(perform(nam.get(QNetworkRequest(QUrl(url + QStringLiteral(".middle.jpg"))))).body,
                  picture);
    }
}

TEST_F(FakeBackendHttp, GzipBodyReadsBackThroughGunzippedBody)
{
    const QByteArray json = R"({"records":[1,2,3],"text":"压缩"})";
    QNetworkRequest r = request("/rest/log");
    r.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    r.setRawHeader("Content-Encoding", "gzip");
    perform(nam.post(r, TestCompression::gzip(json)));

    const auto logged = backend.waitForRequest("/rest/log");
    ASSERT_TRUE(logged);
    EXPECT_EQ(logged->header("Content-Encoding"), "gzip");
    EXPECT_NE(logged->body, json);
    EXPECT_EQ(logged->gunzippedBody(), json);
    EXPECT_TRUE(logged->json().isNull());
}

TEST_F(FakeBackendHttp, FailuresOnPurposeReachTheClient)
{
    const struct {
        const char* label;
        FakeReply reply;
        QNetworkReply::NetworkError error;
        int status;
        QByteArray contentType;
        QByteArray body;
    } cases[] = {
        {"status 500", FakeBackend::textReply("oops", "text/html", 500),
         QNetworkReply::InternalServerError, 500, "text/html", "oops"},
        {"status 404", FakeBackend::jsonReply(QJsonObject{}, 404),
         QNetworkReply::ContentNotFoundError, 404, "application/json", "{}"},
        {"wrong content type", FakeBackend::crmEnvelope(0, "").withContentType("image/gif"),
         QNetworkReply::NoError, 200, "image/gif", R"({"error_code":0,"error_description":""})"},
        {"not JSON", FakeBackend::textReply("<html>维护中</html>", "text/html"),
         QNetworkReply::NoError, 200, "text/html", "<html>维护中</html>"},
        {"no content type", FakeBackend::textReply("x", ""), QNetworkReply::NoError, 200, "", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        backend.onPost("/rest/fail", c.reply);
        const Outcome outcome = postForm("/rest/fail", "param=null");
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.contentType, c.contentType);
        EXPECT_EQ(outcome.body, c.body);
    }
}

TEST_F(FakeBackendHttp, ExtraHeadersAreSent)
{
    backend.onPost("/h", FakeBackend::textReply("x").withHeader("X-Trace", "42"));
    QNetworkReply* reply = nam.post(formRequest("/h"), QByteArray());
    QByteArray trace;
    QObject::connect(reply, &QNetworkReply::finished, [&] { trace = reply->rawHeader("X-Trace"); });
    perform(reply);
    EXPECT_EQ(trace, "42");
}

TEST_F(FakeBackendHttp, DelayedReplyIsLoggedAtOnceAndArrivesLater)
{
    backend.onPost("/rest/slow", FakeBackend::crmEnvelope(0, "").withDelay(300));
    QNetworkReply* reply = nam.post(formRequest("/rest/slow"), QByteArray("param=null"));
    ASSERT_TRUE(backend.waitForRequest("/rest/slow"));
    EXPECT_FALSE(reply->isFinished());
    const Outcome outcome = perform(reply);
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.error, QNetworkReply::NoError);
}

TEST_F(FakeBackendHttp, AHeldReplyWaitsForItsReleaseWhileOtherPathsAreAnswered)
{
    backend.onPost("/rest/held", FakeBackend::crmEnvelope(0, ""));
    backend.onPost("/rest/free", FakeBackend::crmEnvelope(0, ""));
    FakeHold* hold = backend.hold("/rest/held");
    QNetworkReply* reply = nam.post(formRequest("/rest/held"), QByteArray("param=null"));
    ASSERT_TRUE(hold->waitHeld());
    EXPECT_EQ(backend.requestsTo("/rest/held").size(), 1);
    // Another path is answered meanwhile: the held one waits for the release, not for time.
    EXPECT_EQ(postForm("/rest/free", "param=null").error, QNetworkReply::NoError);
    EXPECT_FALSE(reply->isFinished());
    hold->release();
    EXPECT_EQ(hold->waiting(), 0);
    const Outcome outcome = perform(reply);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.error, QNetworkReply::NoError);
    EXPECT_EQ(outcome.status, 200);
    // Released, later replies go at once; held again, they wait again.
    EXPECT_EQ(postForm("/rest/held", "param=null").error, QNetworkReply::NoError);
    EXPECT_EQ(backend.hold("/rest/held"), hold);
    QNetworkReply* again = nam.post(formRequest("/rest/held"), QByteArray("param=null"));
    ASSERT_TRUE(hold->waitHeld());
    EXPECT_FALSE(again->isFinished());
    hold->release();
    EXPECT_EQ(perform(again).error, QNetworkReply::NoError);
}

// A later request's answer overtakes an earlier one's, whatever the machine's pace.
TEST_F(FakeBackendHttp, OneHeldReplyCanBeReleasedBeforeTheOthers)
{
    backend.onPost("/rest/held", FakeBackend::crmEnvelope(0, ""));
    FakeHold* hold = backend.hold("/rest/held");
    QNetworkReply* first = nam.post(formRequest("/rest/held"), QByteArray("param=1"));
    ASSERT_TRUE(hold->waitHeld(1));
    QNetworkReply* second = nam.post(formRequest("/rest/held"), QByteArray("param=2"));
    ASSERT_TRUE(hold->waitHeld(2));
    hold->releaseOne(1);
    EXPECT_EQ(hold->waiting(), 1);
    EXPECT_TRUE(hold->isHeld());
    EXPECT_EQ(perform(second).error, QNetworkReply::NoError);
    EXPECT_FALSE(first->isFinished());
    // Out of range: nothing goes.
    hold->releaseOne(3);
    EXPECT_EQ(hold->waiting(), 1);
    hold->release();
    EXPECT_EQ(perform(first).error, QNetworkReply::NoError);
}

// Only the request a test is about is held, not another of the same path.
TEST_F(FakeBackendHttp, AHoldCanTakeOnlyTheRequestsItIsAbout)
{
    backend.onPost("/rest/held", FakeBackend::crmEnvelope(0, ""));
    FakeHold* hold = backend.hold("/rest/held", [](const RecordedRequest& r) {
        return r.formField("param") == std::optional<QString>(QStringLiteral("mine"));
    });
    QNetworkReply* mine = nam.post(formRequest("/rest/held"), QByteArray("param=mine"));
    ASSERT_TRUE(hold->waitHeld());
    EXPECT_EQ(postForm("/rest/held", "param=other").error, QNetworkReply::NoError);
    EXPECT_FALSE(mine->isFinished());
    EXPECT_EQ(hold->waiting(), 1);
    hold->release();
    EXPECT_EQ(perform(mine).error, QNetworkReply::NoError);
}

// A test that fails before its release() leaves no request out for the
// tests after it: the tear-down lets every held reply of every server go
// and waits until the client has handled it.
TEST_F(FakeBackendHttp, TheTearDownReleasesWhatATestLeftHeld)
{
    FakeBackend other;
    QStringList answers;
    for (FakeBackend* server : {&backend, &other}) {
        server->on("GET", "/rest/held", FakeBackend::textReply("late"));
        FakeHold* hold = server->hold("/rest/held");
        HttpExchange::Request request;
        request.method = "GET";
        request.url = QUrl(server->httpRoot() + "/rest/held");
        HttpExchange::send(
            request, [&answers](const std::optional<Error>& error, const QByteArray& body) {
                answers.append(error ? QStringLiteral("error") : QString::fromLatin1(body));
            });
        ASSERT_TRUE(hold->waitHeld());
    }
    TearDown();
    EXPECT_EQ(answers, (QStringList{QStringLiteral("late"), QStringLiteral("late")}));
    EXPECT_EQ(HttpExchange::inFlight(), 0);
}

TEST_F(FakeBackendHttp, DelayBeyondTheClientsTimeoutIsATimeout)
{
    backend.onPost("/rest/slow", FakeBackend::crmEnvelope(0, "").withDelay(2000));
    QNetworkRequest r = formRequest("/rest/slow");
    r.setTransferTimeout(100);
    const Outcome outcome = perform(nam.post(r, QByteArray("param=null")));
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.error, QNetworkReply::OperationCanceledError);
}

TEST_F(FakeBackendHttp, DroppedConnectionIsATransportFailureOfOneRequest)
{
    backend.onPost("/rest/drop", FakeBackend::crmEnvelope(0, "").dropped());
    const Outcome outcome = postForm("/rest/drop", "param=null");
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.error, QNetworkReply::RemoteHostClosedError);
    EXPECT_EQ(backend.requestsTo("/rest/drop").size(), 1);

    // The next request gets a new connection and its reply.
    backend.onPost("/rest/drop", FakeBackend::crmEnvelope(0, ""));
    EXPECT_EQ(postForm("/rest/drop", "param=null").error, QNetworkReply::NoError);
}

TEST_F(FakeBackendHttp, RoutesMatchMethodAndPathWithFallbackAndHandlers)
{
    backend.on("GET", "/item", FakeBackend::textReply("get"));
    backend.on("", "/item", FakeBackend::textReply("any"));
    backend.onPost("/echo", [](const RecordedRequest& r) {
        return FakeBackend::textReply(r.formField("say").value_or("?").toUtf8());
    });
    backend.onSequence("POST", "/seq",
                       {FakeBackend::imReply(10001, "expired"), FakeBackend::imReply(0, "ok")});

    EXPECT_EQ(perform(nam.get(request("/item?x=1"))).body, "get");
    EXPECT_EQ(perform(nam.post(formRequest("/item"), QByteArray())).body, "any");
    EXPECT_EQ(postForm("/echo", "say=%E4%BD%A0%E5%A5%BD").body, QStringLiteral("你好").toUtf8());
    const Outcome missing = perform(nam.get(request("/nowhere")));
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.error, QNetworkReply::ContentNotFoundError);

    QStringList codes;
    for (int i = 0; i < 3; ++i) {
        const auto body = QJsonDocument::fromJson(postForm("/seq", "").body).object();
        codes << QString::number(body.value("error_code").toInt());
    }
    EXPECT_EQ(codes, (QStringList{"10001", "0", "0"}));

    backend.setFallback(FakeBackend::textReply("fallback"));
    EXPECT_EQ(perform(nam.get(request("/nowhere"))).body, "fallback");
    backend.clearRoutes();
    EXPECT_EQ(perform(nam.get(request("/item"))).body, "fallback");
    EXPECT_EQ(backend.requests().size(), 9);
    backend.clearLog();
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(FakeBackendHttp, KeepAliveServesSuccessiveRequestsOnOneConnection)
{
    backend.onPost("/a", FakeBackend::textReply("1"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(postForm("/a", "n=" + QByteArray::number(i)).body, "1");
    const auto logged = backend.requestsTo("/a");
    ASSERT_EQ(logged.size(), 3);
    EXPECT_EQ(logged[0].connection, logged[2].connection);
    EXPECT_EQ(logged[2].formField("n"), QStringLiteral("2"));
}

TEST_F(FakeBackendHttp, RawChunkedAndPipelinedRequestsAreRead)
{
    backend.onPost("/chunked", FakeBackend::textReply("ok"));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, backend.httpPort());
    ASSERT_TRUE(pumpUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    // Two requests in one write: a chunked one (with a chunk extension and a
    // trailer), then one with Content-Length and 100-continue.
    socket.write("POST /chunked?q=%E4%B8%AD HTTP/1.1\r\nHost: x\r\n"
                 "Content-Type: application/x-www-form-urlencoded\r\n"
                 "Transfer-Encoding: chunked\r\n\r\n"
                 "4;ext=1\r\na=12\r\n3\r\n&b=\r\n1\r\n3\r\n0\r\nX-Trailer: t\r\n\r\n"
                 "POST /chunked HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n"
                 "Expect: 100-continue\r\nConnection: close\r\n\r\nhello");
    QByteArray answer;
    ASSERT_TRUE(pumpUntil([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }));
    answer += socket.readAll();
    EXPECT_EQ(answer.count("HTTP/1.1 200 OK"), 2) << answer.constData();

    const auto logged = backend.requestsTo("/chunked");
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[0].body, "a=12&b=3");
    EXPECT_EQ(logged[0].queryValue("q"), QStringLiteral("中"));
    EXPECT_EQ(logged[0].formField("b"), QStringLiteral("3"));
    EXPECT_EQ(logged[1].body, "hello");
}

// A chunked body sent in pieces cut anywhere (in a size line, in a chunk, in
// a line end, in the trailer) reads as the same body.
TEST_F(FakeBackendHttp, ChunkedBodyInPiecesIsReadWhole)
{
    backend.onPost("/pieces", FakeBackend::textReply("ok"));
    const QByteArray message =
        "POST /pieces HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
        "Connection: close\r\n\r\n"
        "1A\r\nabcdefghijklmnopqrstuvwxyz\r\n3;x=y\r\n012\r\n0\r\nX-T: 1\r\n\r\n";
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, backend.httpPort());
    ASSERT_TRUE(pumpUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    const QList<qsizetype> cuts{70, 82, 84, 91, 112, 116, 122, 126, 130, message.size()};
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        socket.write(message.mid(from, cut - from));
        ASSERT_TRUE(pumpUntil([&] { return socket.bytesToWrite() == 0; }));
        from = cut;
    }
    const auto request = backend.waitForRequest("/pieces");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->body, "abcdefghijklmnopqrstuvwxyz012");
}

// A chunk size that is not 1-16 hex digits, a chunk beyond what is left of
// the body limit, a Content-Length that is not a number, two of them, or
// one beside a chunked coding is answered 400 and the connection closed;
// nothing reaches the routes, and the server goes on.
TEST_F(FakeBackendHttp, BrokenBodyFramingIsRefused)
{
    backend.setMaxBodyBytes(64);
    backend.onPost("/framed", FakeBackend::textReply("ok"));
    const QByteArray chunked =
        "POST /framed HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    const QByteArray sized = "POST /framed HTTP/1.1\r\nHost: x\r\nContent-Length: ";
    const QList<QPair<const char*, QByteArray>> cases{
        {"negative size", chunked + "-6\r\nabcdef\r\n0\r\n\r\n"},
        {"signed size", chunked + "+6\r\nabcdef\r\n0\r\n\r\n"},
        {"hex prefix", chunked + "0x6\r\nabcdef\r\n0\r\n\r\n"},
        {"space before the size", chunked + " 6\r\nabcdef\r\n0\r\n\r\n"},
        {"no size", chunked + "\r\nabcdef\r\n0\r\n\r\n"},
        {"seventeen digits", chunked + "00000000000000006\r\nabcdef\r\n0\r\n\r\n"},
        {"sixteen digits beyond any size", chunked + "FFFFFFFFFFFFFFFF\r\nabcdef\r\n0\r\n\r\n"},
        {"one chunk over the limit", chunked + "41\r\n" + QByteArray(65, 'a') + "\r\n0\r\n\r\n"},
        {"a chunk over what is left", chunked + "20\r\n" + QByteArray(32, 'a') + "\r\n21\r\n" +
                                          QByteArray(33, 'a') + "\r\n0\r\n\r\n"},
        {"negative length", sized + "-6\r\n\r\nabcdef"},
        {"length not a number", sized + "6x\r\n\r\nabcdef"},
        {"two lengths", sized + "6\r\nContent-Length: 6\r\n\r\nabcdef"},
        {"two different lengths", sized + "3\r\ncontent-length: 6\r\n\r\nabcdef"},
        {"a length beside a chunked body",
         sized + "6\r\nTransfer-Encoding: chunked\r\n\r\n6\r\nabcdef\r\n0\r\n\r\n"},
        {"a chunked body beside a length",
         chunked.chopped(2) + "Content-Length: 6\r\n\r\n6\r\nabcdef\r\n0\r\n\r\n"},
        {"a length beside a gzip and chunked body",
         sized + "6\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n6\r\nabcdef\r\n0\r\n\r\n"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, backend.httpPort());
        ASSERT_TRUE(pumpUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.write(bytes);
        QByteArray answer;
        ASSERT_TRUE(pumpUntil([&] {
            answer += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        }));
        answer += socket.readAll();
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 400 ")) << answer.constData();
    }
    EXPECT_TRUE(backend.requestsTo("/framed").isEmpty());
    // A body within the limit is read.
    EXPECT_EQ(postForm("/framed", QByteArray(64, 'a')).status, 200);
    EXPECT_EQ(backend.requestsTo("/framed").size(), 1);
}

// Chunk extensions and trailer lines are read and dropped, but a request
// may send only so much of them in all: a flood of either is answered 400
// while what the server holds of the request stays bounded.
TEST_F(FakeBackendHttp, ChunkFramingFloodsAreRefusedWithBoundedMemory)
{
    backend.onPost("/flood", FakeBackend::textReply("ok"));
    const QByteArray head = "POST /flood HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Each flood sends 4 MiB in all, far beyond the limit.
    const QByteArray extension = "1;" + QByteArray(4000, 'e') + "\r\na\r\n";
    const QByteArray trailer = "X-T: " + QByteArray(4000, 't') + "\r\n";
    const QList<QPair<const char*, QByteArray>> cases{
        {"extensions", extension.repeated(4 * 1024 * 1024 / extension.size())},
        {"trailer lines", "1\r\na\r\n0\r\n" + trailer.repeated(4 * 1024 * 1024 / trailer.size())},
        {"one trailer line", "1\r\na\r\n0\r\nX-T: " + QByteArray(4 * 1024 * 1024, 't')},
    };
    constexpr qsizetype kPiece = 64 * 1024;
    for (const auto& [name, flood] : cases) {
        SCOPED_TRACE(name);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, backend.httpPort());
        ASSERT_TRUE(pumpUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.write(head);
        QByteArray answer;
        qsizetype mostHeld = 0;
        // A piece at a time, each sent before the next, for as long as the
        // server reads.
        for (qsizetype from = 0;
             from < flood.size() && socket.state() == QAbstractSocket::ConnectedState;
             from += kPiece) {
            socket.write(flood.mid(from, kPiece));
            pumpUntil([&] {
                mostHeld = std::max(mostHeld, backend.heldRequestBytes());
                answer += socket.readAll();
                return socket.bytesToWrite() == 0 ||
                       socket.state() != QAbstractSocket::ConnectedState;
            });
        }
        ASSERT_TRUE(pumpUntil([&] {
            mostHeld = std::max(mostHeld, backend.heldRequestBytes());
            answer += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        }));
        answer += socket.readAll();
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 400 ")) << answer.left(200).constData();
        EXPECT_LE(mostHeld, 2 * FakeHttpConnection::kMaxFramingBytes);
    }
    EXPECT_TRUE(backend.requestsTo("/flood").isEmpty());
    // Within the limit, both are read as before.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, backend.httpPort());
    ASSERT_TRUE(pumpUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.write(head + extension.repeated(8) + "0\r\n" + trailer.repeated(8) + "\r\n");
    const auto request = backend.waitForRequest("/flood");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->body, QByteArray(8, 'a'));
}

// Requests sent back to back on one connection, far more than are read
// ahead, are each answered in turn, from the event loop: the server
// neither nests one answer in the next nor reads them all at once.
TEST_F(FakeBackendHttp, TwentyThousandPipelinedRequestsAreAnsweredInTurn)
{
    backend.on("GET", "/p", FakeBackend::textReply("ok"));
    constexpr int kCount = 20000;
    const QByteArray one = "GET /p HTTP/1.1\r\nHost: x\r\n\r\n";
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, backend.httpPort());
    ASSERT_TRUE(pumpUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.write(one.repeated(kCount - 1) +
                 "GET /p HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    QByteArray answers;
    qsizetype mostHeld = 0;
    ASSERT_TRUE(pumpUntil(
        [&] {
            mostHeld = std::max(mostHeld, backend.heldRequestBytes());
            answers += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        120000));
    answers += socket.readAll();
    EXPECT_EQ(answers.count("HTTP/1.1 200 OK"), kCount);
    EXPECT_EQ(backend.requestsTo("/p").size(), kCount);
    // What was held unread is what the socket takes in one read, not the
    // requests sent.
    EXPECT_LT(mostHeld, one.size() * kCount / 2);
}

// A raw client connection that posts one request and collects what comes back.
struct RawClient {
    explicit RawClient(const FakeBackend& backend, const QByteArray& path)
    {
        socket->connectToHost(QHostAddress::LocalHost, backend.httpPort());
        EXPECT_TRUE(
            CrmTest::pumpUntil([&] { return socket->state() == QAbstractSocket::ConnectedState; }));
        if (!path.isEmpty())
            socket->write("POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
    }
    bool closed() const { return socket->state() == QAbstractSocket::UnconnectedState; }
    // Pumps until the answer holds `text`, or the connection has closed with `text` empty.
    bool waitFor(const QByteArray& text)
    {
        return CrmTest::pumpUntil([&] {
            received += socket->readAll();
            return text.isEmpty() ? closed() : received.contains(text);
        });
    }

    std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
    QByteArray received;
};

// Connections are capped: one more closes the oldest idle one, or is
// answered 503 when every connection waits on its answer; a held reply
// keeps its connection.
TEST_F(FakeBackendHttp, ConnectionsAreCappedWithoutClosingOnesWaitingOnAReply)
{
    backend.setMaxConnections(2);
    backend.onPost("/held", FakeBackend::textReply("held"));
    backend.onPost("/held2", FakeBackend::textReply("second"));
    backend.onPost("/quick", FakeBackend::textReply("quick"));
    FakeHold* hold = backend.hold("/held");
    FakeHold* hold2 = backend.hold("/held2");
    RawClient first(backend, "/held");
    RawClient second(backend, "/held2");
    ASSERT_TRUE(hold->waitHeld());
    ASSERT_TRUE(hold2->waitHeld());
    // Both wait on their answers: a third is turned away (before it sends
    // anything, so that the answer is not lost to a reset).
    RawClient third(backend, {});
    ASSERT_TRUE(third.waitFor({}));
    EXPECT_TRUE(third.received.startsWith("HTTP/1.1 503 ")) << third.received.constData();
    EXPECT_EQ(backend.connectionCount(), 2);
    // The first answered, its connection is idle: a new one takes its place.
    hold->release();
    ASSERT_TRUE(first.waitFor("held"));
    RawClient fourth(backend, "/quick");
    ASSERT_TRUE(fourth.waitFor("quick"));
    EXPECT_TRUE(first.waitFor({}));
    EXPECT_FALSE(second.closed());
    hold2->release();
    EXPECT_TRUE(second.waitFor("second"));
    EXPECT_EQ(backend.requestsTo("/quick").size(), 1);
}

// A connection with nothing to answer closes once its idle time is up;
// one waiting on a held or delayed reply stays open until it is answered.
TEST_F(FakeBackendHttp, IdleConnectionsCloseButNotOnesWaitingOnAReply)
{
    backend.setIdleTimeout(200);
    backend.onPost("/held", FakeBackend::textReply("held"));
    backend.onPost("/slow", FakeBackend::textReply("slow").withDelay(600));
    backend.onPost("/quick", FakeBackend::textReply("quick"));
    FakeHold* hold = backend.hold("/held");
    RawClient held(backend, "/held");
    RawClient slow(backend, "/slow");
    RawClient quick(backend, "/quick");
    ASSERT_TRUE(hold->waitHeld());
    ASSERT_TRUE(quick.waitFor("quick"));
    ASSERT_TRUE(quick.waitFor({}));
    // The others' idle times have passed too.
    EXPECT_FALSE(held.closed());
    EXPECT_TRUE(slow.waitFor("slow"));
    hold->release();
    EXPECT_TRUE(held.waitFor("held"));
    // Each closes once it has nothing to answer.
    EXPECT_TRUE(slow.waitFor({}));
    EXPECT_TRUE(held.waitFor({}));
}

// A request has a deadline to arrive whole: one sent a byte at a time is
// answered 408 and closed once it is up, however often a byte comes; a
// connection that has begun no request, and a request that arrives whole
// in time, are left alone.
TEST_F(FakeBackendHttp, ARequestThatDoesNotArriveWholeInTimeIsClosed)
{
    backend.setRequestDeadline(400);
    backend.onPost("/quick", FakeBackend::textReply("quick"));
    RawClient waiting(backend, {});
    RawClient slow(backend, {});
    const QByteArray request = "POST /quick HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello";
    qsizetype sent = 0;
    // A byte every 50 ms: far more often than the deadline, never whole in time.
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&] {
        if (sent < request.size() - 1 && !slow.closed())
            slow.socket->write(request.mid(sent++, 1));
    });
    drip.start(50);
    ASSERT_TRUE(slow.waitFor({}));
    drip.stop();
    EXPECT_TRUE(slow.received.startsWith("HTTP/1.1 408 ")) << slow.received.constData();
    EXPECT_LT(sent, request.size() - 1);
    EXPECT_TRUE(backend.requestsTo("/quick").isEmpty());
    // The connection that began nothing is open still, and a whole request on it is answered.
    EXPECT_FALSE(waiting.closed());
    waiting.socket->write(request);
    EXPECT_TRUE(waiting.waitFor("quick"));
}

// Connections that send a request a byte at a time cannot shut the others
// out: a new connection closes the stalest connection that has no reply
// due (the one that sent last the longest ago) instead of being refused.
TEST_F(FakeBackendHttp, SlowSendersMakeRoomForANewConnection)
{
    backend.setMaxConnections(3);
    backend.onPost("/quick", FakeBackend::textReply("quick"));
    std::vector<std::unique_ptr<RawClient>> slow;
    qsizetype held = 0;
    const auto drip = [&](RawClient& client, const QByteArray& bytes) {
        client.socket->write(bytes);
        held += bytes.size();
        ASSERT_TRUE(pumpUntil([&] { return backend.heldRequestBytes() == held; }));
    };
    for (int i = 0; i < 3; ++i) {
        slow.push_back(std::make_unique<RawClient>(backend, QByteArray()));
        drip(*slow.back(), "POST /quick HTTP/1.1\r\n");
    }
    // The first and the third go on sending: the second is the stalest.
    drip(*slow.at(0), "Host");
    drip(*slow.at(2), "Host");
    RawClient fresh(backend, "/quick");
    ASSERT_TRUE(fresh.waitFor("quick"));
    EXPECT_TRUE(slow.at(1)->waitFor({}));
    EXPECT_FALSE(slow.at(1)->received.startsWith("HTTP/1.1 503"))
        << slow.at(1)->received.constData();
    EXPECT_FALSE(slow.at(0)->closed());
    EXPECT_FALSE(slow.at(2)->closed());
    EXPECT_EQ(backend.connectionCount(), 3);
}

// What all connections hold of requests not yet answered stays within its
// bound, however many send large bodies at once: a body takes its room
// whole before it is read, the others wait on their sockets, and room made
// goes to the connection that has waited longest, whatever the order the
// connections were opened in. A body beyond the bound is refused at once.
TEST_F(FakeBackendHttp, TheReadAheadOfAllConnectionsIsBounded)
{
    constexpr qsizetype kBound = 256 * 1024;
    constexpr qsizetype kBody = 200 * 1024;
    backend.setMaxHeldRequestBytes(kBound);
    backend.onPost("/upload", FakeBackend::textReply("stored"));
    const QByteArray head =
        "POST /upload HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(kBody) +
        "\r\n\r\n";
    qsizetype mostHeld = 0;
    const auto watch = [&](const std::function<bool()>& condition) {
        return pumpUntil([&] {
            mostHeld = std::max(mostHeld, backend.heldRequestBytes());
            return condition();
        });
    };
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 3; ++i)
        clients.push_back(std::make_unique<RawClient>(backend, QByteArray()));
    ASSERT_TRUE(watch([&] { return backend.connectionCount() == 3; }));
    // All but the last byte of each body, 600 KiB in all, sent by the first
    // connection, then the third, then the second: the first takes its room,
    // the third what is left, and each that stops waits behind the ones
    // that stopped before it.
    const std::vector<int> order{0, 2, 1};
    for (int n = 0; n < 3; ++n) {
        const int i = order.at(n);
        clients.at(i)->socket->write(head + QByteArray(kBody - 1, char('a' + i)));
        ASSERT_TRUE(watch([&] { return clients.at(i)->socket->bytesToWrite() == 0; }));
        if (n == 0) {
            ASSERT_TRUE(watch([&] { return backend.heldRequestBytes() == kBody; }));
        } else {
            ASSERT_TRUE(watch([&] { return backend.connectionsWaitingForRoom() == n; }));
        }
    }
    // Each body is finished in the order they waited, and each is read and
    // answered once the one before it has made room.
    for (const int i : order) {
        SCOPED_TRACE(i);
        clients.at(i)->socket->write("z");
        EXPECT_TRUE(watch([&] {
            clients.at(i)->received += clients.at(i)->socket->readAll();
            return clients.at(i)->received.contains("stored");
        }));
    }
    EXPECT_LE(mostHeld, kBound);
    const QList<RecordedRequest> stored = backend.requestsTo("/upload");
    ASSERT_EQ(stored.size(), 3);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(stored.at(n).body, QByteArray(kBody - 1, char('a' + order.at(n))) + 'z') << n;
    EXPECT_EQ(backend.connectionsWaitingForRoom(), 0);
    // A body the bound could never hold is refused, not waited for.
    RawClient large(backend, QByteArray());
    large.socket->write("POST /upload HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                        QByteArray::number(kBound + 1) + "\r\n\r\n");
    ASSERT_TRUE(large.waitFor({}));
    EXPECT_TRUE(large.received.startsWith("HTTP/1.1 413 ")) << large.received.constData();
}

// Clients that send requests and never read the answers lock no one out:
// one that leaves its answers untaken may be closed for a new connection
// and reads nothing more meanwhile, so it takes no room behind them; one
// that holds room with what was read before is closed at its write
// deadline; and a request that waits for room past its deadline is answered
// 503 rather than left unanswered.
TEST_F(FakeBackendHttp, ClientsThatDoNotReadTheirAnswersLockNoOneOut)
{
    // Far more than the system's buffers take of an answer.
    constexpr qsizetype kAnswer = 16 * 1024 * 1024;
    constexpr qsizetype kBody = 256 * 1024;
    const QByteArray large = "GET /large HTTP/1.1\r\nHost: x\r\n\r\n";
    const QByteArray uploadHead =
        "POST /upload HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(kBody) +
        "\r\n\r\n";
    const QByteArray upload = uploadHead + QByteArray(kBody, 'u');
    struct Case {
        const char* name;
        int maxConnections;
        qsizetype maxHeldBytes;
        int writeDeadlineMs;
        int requestDeadlineMs;
        // What each of two clients that never read sends, and sends again
        // once its first request has been answered.
        QByteArray first;
        QByteArray then;
        // What the server holds of theirs when the new client comes.
        qsizetype held;
        // What the new client is answered.
        QByteArray answer;
    };
    const int kLong = FakeBackend::kDefaultWriteDeadlineMs;
    const QList<Case> cases{
        {"requests sent ahead on every connection",
         2,
         0,
         kLong,
         0,
         large.repeated(3),
         {},
         0,
         "quick"},
        {"bodies sent behind an untaken answer", 0, 2 * kBody, kLong, 0, large, upload, 0, "quick"},
        {"bodies read before the answer was left untaken",
         0,
         2 * kBody,
         300,
         0,
         large + upload,
         {},
         2 * kBody,
         "quick"},
        {"room held behind held answers",
         0,
         2 * kBody,
         kLong,
         300,
         "GET /held HTTP/1.1\r\nHost: x\r\n\r\n" + uploadHead + "u",
         {},
         2 * kBody,
         "HTTP/1.1 503 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBackend server;
        server.setMaxConnections(c.maxConnections);
        server.setMaxHeldRequestBytes(c.maxHeldBytes);
        server.setWriteDeadline(c.writeDeadlineMs);
        server.setRequestDeadline(c.requestDeadlineMs);
        server.on("GET", "/large", FakeBackend::textReply(QByteArray(kAnswer, 'a')));
        server.on("GET", "/held", FakeBackend::textReply("held"));
        server.onPost("/upload", FakeBackend::textReply("stored"));
        server.onPost("/quick", FakeBackend::textReply("quick"));
        server.hold("/held");
        std::vector<std::unique_ptr<RawClient>> silent;
        for (int i = 0; i < 2; ++i) {
            silent.push_back(std::make_unique<RawClient>(server, QByteArray()));
            QTcpSocket& socket = *silent.back()->socket;
            // It takes one byte of what comes back, and no more.
            socket.setReadBufferSize(1);
            socket.write(c.first);
            ASSERT_TRUE(pumpUntil([&] { return server.requests().size() == i + 1; }));
            socket.write(c.then);
            ASSERT_TRUE(pumpUntil([&] { return socket.bytesToWrite() == 0; }));
        }
        ASSERT_TRUE(pumpUntil([&] { return server.heldRequestBytes() == c.held; }));
        RawClient fresh(server, "/quick");
        EXPECT_TRUE(fresh.waitFor(c.answer)) << fresh.received.constData();
    }
}

TEST_F(FakeBackendHttp, PointConfigAtSelfRedirectsEveryRootAndTheSocket)
{
    backend.pointConfigAtSelf();
    const AppConfig& config = AppConfig::shared();
    EXPECT_EQ(config.crmRoot(), backend.httpRoot());
    EXPECT_EQ(config.accountRoot(), backend.httpRoot());
    EXPECT_EQ(config.imRoot(), backend.httpRoot() + "/rest/");
    EXPECT_EQ(config.imSocketUrl(), backend.socketUrl());
    EXPECT_EQ(config.reachabilityHost(), QStringLiteral("127.0.0.1"));
    for (const QString& name : config.settingNames()) {
        const QUrl url(config.value(name));
        if (!url.host().isEmpty() && !url.scheme().isEmpty()) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(url.host(), QStringLiteral("127.0.0.1"));
            EXPECT_TRUE(url.scheme() == "http" || url.scheme() == "ws");
        }
    }

    // And the client really reaches the server through the configured root.
    backend.onPost("/rest/im/sendmsg", FakeBackend::imReply(0, ""));
    QNetworkRequest r(QUrl(config.imRoot() + "im/sendmsg"));
    r.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    EXPECT_EQ(perform(nam.post(r, QByteArray())).error, QNetworkReply::NoError);
    EXPECT_EQ(backend.requestsTo("/rest/im/sendmsg").size(), 1);
}

} // namespace
