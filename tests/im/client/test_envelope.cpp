// The command envelope: the fields it adds, the parts it writes, what each
// kind of reply and failure becomes, and how a failure is shown.
#include "FakeHold.h"
#include "ImClientTest.h"
#include "foundation/AppConfig.h"
#include "foundation/AppFolders.h"
#include "foundation/DebugLog.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Shared by the tests below: one helper sends a request through the envelope and checks that it
// ends once.
class Envelope : public ImClientTest {
protected:
    // Posts `req` with `token` and waits for its one outcome.
    EnvelopeOutcome post(const QVariantMap& req, const QString& token)
    {
        EnvelopeOutcome outcome;
        CmdBase::postJSONRequestQueue(req, token, outcome.finish(), outcome.fail());
        // Finish and fail both count as a call, so the wait ends whichever of them comes.
        EXPECT_TRUE(pumpUntil([&] { return outcome.calls() > 0; }));
        // Keeps the event loop running a little after the first outcome. A second callback that
        // was still queued would otherwise go unseen, and the count of 1 below would prove
        // nothing.
        settle();
        pump(20);
        EXPECT_EQ(outcome.calls(), 1);
        return outcome;
    }
};

TEST_F(Envelope, ReplacesTheProtocolFieldsAndSendsTheTokenOnlyWhenItHasText)
{
    backend.onPost(imPath("im/test"), FakeBackend::imReply(0, ""));
    // The caller's own "pv" and "appType" are there to be overruled: "old" and "9" must not reach
    // the server. The keys are given out of order on purpose of the order check further down.
    const QVariantMap req = request("im/test", {{"pv", "old"}, {"appType", "9"}, {"b", 2}, {"a", "x"}});
    post(req, QString(QLatin1String("")));
    auto sent = backend.waitForRequest(imPath("im/test"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("pv"), QStringLiteral("2-2.1.0-2-2"));
    EXPECT_EQ(sent->field("appType"), QStringLiteral("2"));
    // An empty token leaves the field out entirely instead of sending it with no text.
    EXPECT_FALSE(sent->field("access_token"));
    QStringList names;
    for (const MultipartPart& part : sent->multipartParts())
        names.append(part.name);
    // The text parts are sorted by name, and the protocol fields are sorted in among the caller's
    // own rather than appended.
    EXPECT_EQ(names, (QStringList{"a", "appType", "b", "pv"}));
    // Numbers are written as their decimal text, since a form part carries only bytes.
    EXPECT_EQ(sent->field("b"), QStringLiteral("2"));

    // Without this the wait below could return the first request, which went to the same path and
    // has no token.
    backend.clearLog();
    post(req, QStringLiteral("tok"));
    sent = backend.waitForRequest(imPath("im/test"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->field("access_token"), QStringLiteral("tok"));
    // The token line of the log is redacted.
    for (const QString& line : DebugLog::capturedLines())
        EXPECT_FALSE(line.contains(QStringLiteral("access_token=tok"))) << line.toStdString();
}

// Receivers and the index checks below depend on the order of the three groups: text at 0 to 4,
// the file at 5, the raw data at 6.
TEST_F(Envelope, WritesTextPartsThenFilePartsThenDataPartsWithEscapedNames)
{
    backend.onPost(imPath("im/upload"), FakeBackend::imReply(0, ""));
    QVariantMap req = request("im/upload", {{"z", "1"}, {"a", "2"}});
    // The two lists lie in the request beside its parameters, not among them, so they never appear
    // as text fields.
    req.insert("fileArr", QVariantList{QVariantMap{{"data", QByteArray("JPEG")},
                                                   {"name", "fi\"le"},
                                                   {"fileName", "a\r\nb\".jpg"},
                                                   {"mimeType", "image/jpeg"}}});
    req.insert("dataArr", QVariantList{QVariantMap{{"data", QByteArray("RAW")}, {"name", "da\nta"}}});
    post(req, QStringLiteral("tok"));
    const auto sent = backend.waitForRequest(imPath("im/upload"));
    ASSERT_TRUE(sent);
    const QList<MultipartPart> parts = sent->multipartParts();
    QStringList names;
    for (const MultipartPart& part : parts)
        names.append(part.name);
    // Quotes and line breaks in a name are percent-encoded: fi"le becomes fi%22le and the line
    // feed in the second name becomes %0A. Left as they are, they would end the quoted name or the
    // header line and corrupt the part. The token takes its sorted place after "a".
    EXPECT_EQ(names, (QStringList{"a", "access_token", "appType", "pv", "z", "fi%22le", "da%0Ata"}));
    // The same holds for file names, where carriage return, line feed and quote give %0D%0A and
    // %22.
    EXPECT_EQ(parts.at(5).fileName, QStringLiteral("a%0D%0Ab%22.jpg"));
    EXPECT_EQ(parts.at(5).contentType, QByteArray("image/jpeg"));
    EXPECT_EQ(parts.at(5).bytes, QByteArray("JPEG"));
    EXPECT_EQ(parts.at(6).bytes, QByteArray("RAW"));
    // A data part carries no file name, which is what sets it apart from a file part.
    EXPECT_FALSE(parts.at(6).hasFileName);
}

TEST_F(Envelope, AFileListOfAnotherKindAddsNoParts)
{
    backend.onPost(imPath("im/upload"), FakeBackend::imReply(0, ""));
    QVariantMap req = request("im/upload");
    // A single dictionary where a list is expected. It is passed over, and the request is still
    // sent and finishes normally.
    req.insert("fileArr", QVariantMap{{"data", QByteArray("JPEG")}, {"name", "file"}});
    const EnvelopeOutcome outcome = post(req, QStringLiteral("tok"));
    EXPECT_EQ(outcome.finishes, 1);
    const auto sent = backend.waitForRequest(imPath("im/upload"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->multipartParts().size(), 3); // access_token, appType, pv
}

// --- Replies and failures --------------------------------------------------------------------

struct ReplyRow {
    // A row with a result key describes a finish; the remaining expectations then stay at their
    // defaults and are not looked at. A row without one describes a failure.
    const char* name;
    FakeReply reply;
    const char* resultKey = nullptr;   // finish: the result member; null: fail
    qint64 code = 0;                   // fail: the error's code
    const char* errorCode = nullptr;   // fail: "error_code" of the user info (null: absent)
    const char* description = nullptr; // fail: "error_description" (null: absent)
    int tipLevel = 0;                  // fail: "tip_level"
    const char* localized = nullptr;   // fail: the localized description (null: not checked)
    bool pastTheTimeOut = false;       // a short time-out, the reply held past it
};

void PrintTo(const ReplyRow& row, std::ostream* os) { *os << row.name; }

// Adds the row to the envelope fixture, so the rows go through the same post() helper and its
// check for a single outcome.
class EnvelopeReplies : public Envelope, public ::testing::WithParamInterface<ReplyRow> {};

TEST_P(EnvelopeReplies, EndInExactlyOneOutcome)
{
    const ReplyRow& row = GetParam();
    backend.onPost(imPath("im/test"), row.reply);
    // Held until the tear-down: however slow the machine, the time-out
    // comes first (and only this row has a short one).
    if (row.pastTheTimeOut) {
        // Has to be set before the post, so that this request already runs with the 300 ms limit.
        AppConfig::shared().setOverride(QStringLiteral("CRM_REQUEST_TIMEOUT_MS"), QStringLiteral("300"));
        backend.hold(imPath("im/test"));
    }
    const QVariantMap req = request("im/test", {{"x", "1"}});
    const EnvelopeOutcome outcome = post(req, QStringLiteral("tok"));
    // The added token and protocol fields must go into a copy: the callback gets back what the
    // caller passed in.
    EXPECT_EQ(outcome.request, req); // the caller's request, unchanged
    if (row.resultKey) {
        ASSERT_EQ(outcome.finishes, 1);
        EXPECT_TRUE(outcome.result.contains(QLatin1String(row.resultKey)));
        if (QLatin1String(row.resultKey) == QLatin1String("dic")) {
            // A dictionary reply carries an error record even when it succeeded, so the mere
            // presence of the record must not be taken for a failure.
            EXPECT_TRUE(CmdBase::errorOf(outcome.result));
        }
        // A finished request has no error to look at, so the checks below would have nothing to
        // read.
        return;
    }
    ASSERT_EQ(outcome.fails, 1);
    const Error& error = *outcome.error;
    EXPECT_EQ(error.code, row.code);
    const QVariantMap info = error.userInfo;
    if (row.errorCode) {
        EXPECT_EQ(info.value("error_code").toString(), QString::fromUtf8(row.errorCode));
        EXPECT_EQ(info.value("tip_level").toLongLong(), row.tipLevel);
    } else {
        // A lost connection passes the client's own error through with its own code. It gets none
        // of the server-style fields, and code that shows failures has to cope with their absence.
        EXPECT_FALSE(info.contains("error_code"));
    }
    if (row.description) {
        EXPECT_EQ(info.value("error_description").toString(), QString::fromUtf8(row.description));
    }
    if (row.localized) {
        EXPECT_EQ(error.localizedDescription(), QString::fromUtf8(row.localized));
    } else {
        // Whatever text is used, the user must never be left with an empty message.
        EXPECT_FALSE(error.localizedDescription().isEmpty());
    }
}

// The base for several rows. It is constant, so each derived reply is a variant of it and the rows
// can't influence one another.
const FakeReply kOk = FakeBackend::imReply(0, "");

// Failures built by the envelope share the error code -800 and differ in "error_code": -1 for a
// body that can't be used, -2 for a bad status or a time-out, otherwise the server's own code. The
// localized text is normally composed, as in "Error, code:300,err:X " with its closing space, but
// code 20101 gives just "X". An "errcode" reply names no tip level and still gets level 2. An
// empty list is a finish here, under "arr".
INSTANTIATE_TEST_SUITE_P(
    Table, EnvelopeReplies,
    ::testing::Values(
        ReplyRow{"NumberZeroIsASuccess", FakeBackend::imReply(0, "", QJsonObject{{"a", 1}}), "dic"},
        ReplyRow{"NoCodeIsASuccess", FakeBackend::jsonReply(QJsonObject{{"data", 1}}), "dic"},
        ReplyRow{"AListReachesFinish", FakeBackend::jsonReply(QJsonArray{}), "arr"},
        ReplyRow{"Code20101GivesTheDescriptionAlone", FakeBackend::imReply("20101", "X"), nullptr, -800, "20101", "X",
                 0, "X"},
        ReplyRow{"ANamedFailureKeepsItsTipLevel",
                 FakeBackend::imReply("300", "X", QJsonValue::Undefined, QJsonObject{{"tip_level", 2}}), nullptr,
                 -800, "300", "X", 2, "Error, code:300,err:X "},
        ReplyRow{"AnErrcodeFailureIsATip",
                 FakeBackend::jsonReply(QJsonObject{{"errcode", 40001}, {"errstr", "E"}}), nullptr, -800, "40001",
                 "E", 2, "Error, code:40001,err:E "},
        ReplyRow{"AnEmptyBody", kOk.withBody(""), nullptr, -800, "-1", "请求出错", 1, "请求返回数据格式错误"},
        ReplyRow{"ABodyThatIsNotJson", FakeBackend::textReply("<html>oops</html>", "text/html"), nullptr, -800, "-1",
                 "请求出错", 1, "请求返回数据格式错误"},
        ReplyRow{"AScalarBody", FakeBackend::jsonReply(QJsonValue(5)), nullptr, -800, "-1", "请求出错", 1,
                 "请求返回数据格式错误"},
        ReplyRow{"ABadStatusNamesTheRealStatus", kOk.withStatus(404), nullptr, -800, "-2",
                 "请求失败，status code: 404。", 1, "Expected status code in (200-299), got 404"},
        ReplyRow{"AServerError", kOk.withStatus(500), nullptr, -800, "-2", "请求失败，status code: 500。", 1,
                 "Expected status code in (200-299), got 500"},
        ReplyRow{"ATimeOut", kOk, nullptr, -800, "-2", "请求超时，请检查网络联通性。", 1, "网络请求超时", true},
        ReplyRow{"ADroppedConnectionKeepsTheClientsError", kOk.dropped(), nullptr, ImHttpClient::kConnectionLost,
                 nullptr, nullptr, 0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// --- What a command shows ----------------------------------------------------------------------

struct ShownRow {
    // Expects at most one alert or one tip. The alert is written as title and message joined by a
    // bar.
    const char* name;
    FakeReply reply;
    const char* alert = nullptr;   // "title|message", or null
    bool tip = false;              // a tip is shown (with the client's text when `tipText` is null)
    const char* tipText = nullptr;
};

void PrintTo(const ShownRow& row, std::ostream* os) { *os << row.name; }

// Runs a real command instead of a bare envelope request, so the step that shows the failure is
// covered too.
class CommandFailures : public Envelope, public ::testing::WithParamInterface<ShownRow> {};

TEST_P(CommandFailures, AreShownByTheirKindAndReachErrorOnce)
{
    const ShownRow& row = GetParam();
    logIn();
    backend.onPost(imPath("app/getAppNewNums"), row.reply);
    ImOutcome outcome;
    CmdBase::getAppNewNums("42", outcome.success(), outcome.failure());
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls() > 0; }));
    settle();
    // Showing may come later than the error callback, so there is a bounded extra wait. Its result
    // is ignored on purpose: the row without a tip level shows nothing and simply waits until the
    // limit.
    pumpUntil([&] { return !alerts().isEmpty() || !tips().isEmpty(); }, 1000);
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_EQ(outcome.successes, 0);
    // Compares whole lists, so a second alert fails as surely as a missing one.
    EXPECT_EQ(alerts(), row.alert ? QStringList{QString::fromUtf8(row.alert)} : QStringList{});
    if (!row.tip) {
        EXPECT_TRUE(tips().isEmpty());
        return;
    }
    ASSERT_EQ(tips().size(), 1);
    // The text of a dropped connection comes from the client and isn't fixed here. The tip is
    // compared with the description in the error that the callback received.
    const QString expected = row.tipText ? QString::fromUtf8(row.tipText)
                                         : outcome.error->error_description().toString();
    EXPECT_EQ(tips().first(), expected);
}

// A list body ends in an alert here although the envelope itself lets it finish: this command
// needs a dictionary. Level -1 hides the server's "X" behind a general text, level 1 puts it in an
// alert and level 2 in a tip. With no level nothing is shown, yet the caller still gets its error
// callback.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandFailures,
    ::testing::Values(
        ShownRow{"EmptyBody", kOk.withBody(""), "错误提示|请求出错", false},
        ShownRow{"NotJson", FakeBackend::textReply("nope"), "错误提示|请求出错", false},
        ShownRow{"AList", FakeBackend::jsonReply(QJsonArray{1}), "错误提示|请求出错", false},
        ShownRow{"BadStatus", kOk.withStatus(502), "错误提示|请求失败，status code: 502。", false},
        ShownRow{"DroppedConnection", kOk.dropped(), nullptr, true},
        ShownRow{"TipLevelMinusOne",
                 FakeBackend::imReply("5", "X", QJsonValue::Undefined, QJsonObject{{"tip_level", -1}}),
                 "错误提示|操作失败", false},
        ShownRow{"TipLevelOne", FakeBackend::imReply("5", "X", QJsonValue::Undefined, QJsonObject{{"tip_level", 1}}),
                 "错误提示|X", false},
        ShownRow{"TipLevelTwo", FakeBackend::imReply("5", "X", QJsonValue::Undefined, QJsonObject{{"tip_level", 2}}),
                 nullptr, true, "X"},
        ShownRow{"NoTipLevel", FakeBackend::imReply("5", "X"), nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Showing by tip level -------------------------------------------------------------------------

struct DisposeRow {
    const char* name;
    // Optional, so that a result with no error at all can be told from an error whose level is 0.
    std::optional<int> level; // none: the result holds no "error"
    bool handled = false;
    const char* alert = nullptr;
    const char* tip = nullptr;
};

void PrintTo(const DisposeRow& row, std::ostream* os) { *os << row.name; }

// Calls the display step directly with a prepared result, which needs no server and reaches levels
// the command table above leaves out.
class ErrorDisposeTable : public Envelope, public ::testing::WithParamInterface<DisposeRow> {};

TEST_P(ErrorDisposeTable, ShowsByTheLevel)
{
    const DisposeRow& row = GetParam();
    QVariantMap result;
    if (row.level) {
        // A variant remembers the exact type it was given. The pointer is therefore converted to
        // the general record pointer first; stored as the derived type it would not be found again
        // as a RecordPtr.
        result.insert("error", QVariant::fromValue(RecordPtr(
                                   ErrorModel::initWithErrorCode("9", QStringLiteral("描述"), *row.level))));
    }
    EXPECT_EQ(CmdBase::ErrorDispose(result), row.handled);
    // Lets anything queued appear, which matters most for the rows that expect nothing.
    pump(50);
    EXPECT_EQ(alerts(), row.alert ? QStringList{QString::fromUtf8(row.alert)} : QStringList{});
    EXPECT_EQ(tips(), row.tip ? QStringList{QString::fromUtf8(row.tip)} : QStringList{});
}

// The returned flag means that the level was recognised, not that something was shown: level 3
// gives true and stays silent. Zero, the unknown level 7 and a missing error give false, which
// leaves the failure to the caller.
INSTANTIATE_TEST_SUITE_P(Table, ErrorDisposeTable,
                         ::testing::Values(DisposeRow{"Absent", std::nullopt, false},
                                           DisposeRow{"Zero", 0, false},
                                           DisposeRow{"Three", 3, true},
                                           DisposeRow{"MinusOne", -1, true, "错误提示|操作失败"},
                                           DisposeRow{"One", 1, true, "错误提示|描述"},
                                           DisposeRow{"Two", 2, true, nullptr, "描述"},
                                           DisposeRow{"Seven", 7, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Envelope, ErrorDisposeWithErrorNeedsUserInfo)
{
    // An error with only a text and a code has no level to go by, so it is left unhandled and adds
    // no alert to the list checked below.
    EXPECT_FALSE(CmdBase::ErrorDisposeWithError(Error("d", 1)));
    EXPECT_TRUE(CmdBase::ErrorDisposeWithError(
        CmdBase::ownFailure("5", QStringLiteral("坏了"), 1, QStringLiteral("x"))));
    pump(50);
    // The alert shows the description from the user info, not the localized text "x".
    EXPECT_EQ(alerts(), QStringList{QStringLiteral("错误提示|坏了")});
}

TEST_F(Envelope, TheLogCommandPostsWithoutATokenAndItsNineFields)
{
    // A token exists after this, so its absence from the request below shows that the command
    // leaves it out by itself.
    logIn();
    backend.onPost(imPath("RQErrorlog/insertLog"), FakeBackend::imReply(0, "", QJsonObject{{"id", 1}}));
    ImOutcome outcome;
    CmdBase::insertLog("crash", "2.1.0", "8.0", -5, "2026-12-14", "iPhone", "dev-1", "wifi", "msg",
                       outcome.success(), outcome.failure());
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls() > 0; }));
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.value.toMap().value("id").toInt(), 1);
    const auto sent = backend.waitForRequest(imPath("RQErrorlog/insertLog"));
    ASSERT_TRUE(sent);
    EXPECT_FALSE(sent->field("access_token"));
    // A negative number keeps its sign as text. This field and the eight in the loop make up the
    // nine.
    EXPECT_EQ(sent->field("member_id"), QStringLiteral("-5"));
    for (const char* name : {"type", "version", "os_version", "date_time", "device", "device_id", "network_env",
                             "message"})
        EXPECT_TRUE(sent->field(QLatin1String(name))) << name;
}

TEST_F(Envelope, AnAccountStoreLogUploadReturnsAtOnceAndDeletesTheExceptionFile)
{
    logIn();
    const QString path = AppFolders::documents() + QStringLiteral("/Exception.txt");
    // Opening a file for writing does not create missing folders.
    QDir().mkpath(AppFolders::documents());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("trace");
    // Closed before the upload starts, so the trace is written out and no open handle stands in
    // the way of the deletion.
    file.close();
    backend.onPost(imPath("RQErrorlog/insertLog"), FakeBackend::imReply(0, ""));
    // The held reply separates sending from completion. Without it the file might already be gone
    // by the time of the first check.
    FakeHold* reply = backend.hold(imPath("RQErrorlog/insertLog"));
    LoginService::insertLog("crash", "2.1.0", "8.0", 1, "d", "dev", "id", "wifi", "m");
    EXPECT_TRUE(QFile::exists(path)); // it did not wait for the reply
    // Now the request has reached the server but is unanswered. The file must still be there,
    // since deletion is tied to the reply and not to sending.
    ASSERT_TRUE(reply->waitHeld());
    EXPECT_TRUE(QFile::exists(path));
    reply->release();
    // The upload takes no callbacks, so the file's disappearance is the one sign that it has
    // finished.
    EXPECT_TRUE(pumpUntil([&] { return !QFile::exists(path); }));
}

} // namespace

namespace {

// The session id and cookies never reach the log, in any of the forms a
// line may print them.
TEST(ImLogRedaction, MasksTheSessionIdAndCookies)
{
    // Lines captured earlier would otherwise be searched along with the three written here.
    DebugLog::clearCaptured();
    // Three shapes of the same values: a query string, the printed form of a dictionary and raw
    // JSON text. Each has different quoting and delimiters, so a mask that fits one may miss
    // another.
    ZQLog(QStringLiteral("url?PHPSESSID=sess-SECRET-9&x=1"));
    ZQLog(DebugLog::describe(QVariantMap{{"PHPSESSID", "sess-SECRET-9"}, {"cookie", "sid=cookie-SECRET-9"}}));
    ZQLog(QStringLiteral(R"({"PHPSESSID":"sess-SECRET-9","Set-Cookie":"sid=cookie-SECRET-9"})"));
    const QString log = DebugLog::capturedLines().join(u'\n');
    EXPECT_FALSE(log.contains(QStringLiteral("sess-SECRET-9"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("cookie-SECRET-9"))) << log.toStdString();
    // Masking has to stop at the "&". Swallowing the rest of the line would also pass the two
    // checks above but would make the log useless.
    EXPECT_TRUE(log.contains(QStringLiteral("x=1")));
}

} // namespace
