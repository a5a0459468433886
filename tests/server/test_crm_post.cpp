// The plain CRM post against the fake back end: request shape, reply
// envelope, global codes, transport failures and the progress overlay.
#include "FakeHold.h"
#include "ServerTest.h"
#include "TestCompression.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "server/ZQHttpTool.h"
#include "toolkit/data/ReplyDecoding.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QUrlQuery>
#include <gtest/gtest.h>

using Compression = TestCompression::Compression;

namespace {

// The tests also use this path in the expected alert texts, because a transport alert ends with
// the path of the request.
const QString kPath = QStringLiteral("/rest/tarn/customer/list");

// Which callbacks the caller passes is part of the input, because the request layer judges the
// same reply differently without them: code 20003 reaches the failure callback and shows a notice
// with both, but does neither with just one.
enum class Callbacks { Both, SuccessOnly, FailureOnly, None };
// Nothing means that neither callback runs, even if both were passed, as when code 10001 ends the
// login.
enum class Ends { Success, Failure, Nothing };
// Notice is the alert that closes by itself, Acknowledge a plain alert with one button that
// reports to the current screen. TransportNotice covers requests that failed without a usable
// reply.
enum class Shown { Nothing, Notice, Acknowledge, ForcedUpdate, TransportNotice };

// One reply and everything expected to follow from it. The defaults describe a quiet ending: no
// callback, no alert, progress panel hidden, still logged in. Rows are filled in by position, so a
// field added in the middle would shift the values of the rows after it.
struct CrmRow {
    const char* name;
    FakeReply reply;
    Callbacks callbacks = Callbacks::Both;
    Ends ends = Ends::Nothing;
    QVariant value{};                   // what success receives
    std::optional<qint64> errorCode{};  // the failure's error code; none: no error object
    QString errorDomain{};
    Shown shown = Shown::Nothing;
    QString message{};                  // the alert's message
    bool hudHidden = true;
    bool logsOut = false;
    int timeoutMs = 0;                // a transfer time-out for this row, whose reply is held past it
};

void PrintTo(const CrmRow& row, std::ostream* os) { *os << row.name; }

QVariant parsed(const char* json) { return QJsonDocument::fromJson(json).toVariant(); }

FakeReply envelope(const char* json)
{
    // The JSON goes out labelled text/html, a type the client must accept. Writing the envelope by
    // hand lets a row leave members out or set them to null.
    return FakeBackend::textReply(json, "text/html");
}

FakeReply withRawData(const QByteArray& base64)
{
    // The text goes in as it is, neither compressed nor encoded, so a row can send data that is
    // broken at any stage. The error code is 0 so that the judgement gets as far as the data.
    QJsonObject object{{"error_code", 0}, {"data", QString::fromLatin1(base64)}};
    return FakeBackend::textReply(FakeBackend::compactJson(object), "text/html");
}

const QJsonObject kObject{{"ID", "42"}, {"Name", "华东客户"}, {"count", 3}};
const QJsonArray kArray{QJsonObject{{"ID", "1"}}, QJsonObject{{"ID", "2"}}};

std::vector<CrmRow> crmRows()
{
    // Two error domains tell who found the failure: the network client for a bad status, time-out
    // or dropped connection, the request layer for a reply that arrived but could not be used.
    const QString own = QString::fromLatin1(ZQHttpTool::kErrorDomain);
    const QString client = QString::fromLatin1(HttpExchange::kClientDomain);
    // The content is 33,554,433 bytes, one more than 32 MiB. A single repeated character
    // compresses to a small fraction of that, so the excess shows up on inflating and not in the
    // size of the reply.
    const QByteArray overCap = TestCompression::gzip(QByteArray(32 * 1024 * 1024 + 1, '0'));
    // Grouped by ending. Code 0, given as a number, as text or left out, is a success, and without
    // data the whole envelope is the value. Codes 10001 and 10010 act even with no callbacks. Code
    // -115 needs the success callback: with the failure callback alone nothing is shown and the
    // panel stays. Code 20003 calls failure when both are passed; its description becomes the
    // error's domain, and a blank one such as "  " raises no alert.
    return {
        {"GzipObjectData", FakeBackend::crmEnvelope(0, "", kObject, Compression::Gzip), Callbacks::Both,
         Ends::Success, kObject.toVariantMap()},
        {"ZlibArrayData", FakeBackend::crmEnvelope(0, "", kArray, Compression::Zlib), Callbacks::Both,
         Ends::Success, kArray.toVariantList()},
        {"NoDataGivesTheWholeEnvelope", envelope(R"({"error_code":0,"error_description":"ok"})"),
         Callbacks::Both, Ends::Success, parsed(R"({"error_code":0,"error_description":"ok"})")},
        {"NoErrorCodeIsSuccess", envelope(R"({"total":"7"})"), Callbacks::Both, Ends::Success,
         parsed(R"({"total":"7"})")},
        {"ZeroAsTextIsSuccess", envelope(R"({"error_code":"0","flag":true})"), Callbacks::Both,
         Ends::Success, parsed(R"({"error_code":"0","flag":true})")},
        {"NullDataGivesTheWholeEnvelope", envelope(R"({"error_code":0,"data":null})"), Callbacks::Both,
         Ends::Success, parsed(R"({"error_code":0,"data":null})")},
        {"SuccessWithoutSuccessCallbackChangesNothing", FakeBackend::crmEnvelope(0, "", kObject),
         Callbacks::FailureOnly, Ends::Nothing, {}, {}, {}, Shown::Nothing, {}, false},

        {"LoginEndedNumber", FakeBackend::crmEnvelope(10001, "登录已过期"), Callbacks::Both,
         Ends::Nothing, {}, {}, {}, Shown::Nothing, {}, true, true},
        {"LoginEndedText", FakeBackend::crmEnvelope("10001", "登录已过期"), Callbacks::Both,
         Ends::Nothing, {}, {}, {}, Shown::Nothing, {}, true, true},
        {"LoginEndedWithoutCallbacks", FakeBackend::crmEnvelope(10001, "登录已过期"), Callbacks::None,
         Ends::Nothing, {}, {}, {}, Shown::Nothing, {}, true, true},

        {"NoticeCode", FakeBackend::crmEnvelope(-115, "客户已被他人领取"), Callbacks::Both, Ends::Nothing,
         {}, {}, {}, Shown::Acknowledge, QStringLiteral("客户已被他人领取")},
        {"NoticeCodeAsText", FakeBackend::crmEnvelope("-115", "客户已被他人领取"), Callbacks::SuccessOnly,
         Ends::Nothing, {}, {}, {}, Shown::Acknowledge, QStringLiteral("客户已被他人领取")},
        {"NoticeCodeWithoutSuccessCallback", FakeBackend::crmEnvelope(-115, "客户已被他人领取"),
         Callbacks::FailureOnly, Ends::Nothing, {}, {}, {}, Shown::Nothing, {}, false},

        {"ForcedUpdate", FakeBackend::crmEnvelope(10010, "请升级到最新版本"), Callbacks::Both,
         Ends::Nothing, {}, {}, {}, Shown::ForcedUpdate, QStringLiteral("请升级到最新版本"), true, true},
        {"ForcedUpdateWithoutCallbacks", FakeBackend::crmEnvelope("10010", "请升级到最新版本"),
         Callbacks::None, Ends::Nothing, {}, {}, {}, Shown::ForcedUpdate,
         QStringLiteral("请升级到最新版本"), true, true},

        {"OtherCodeWithFailure", FakeBackend::crmEnvelope(20003, "客户名称重复"), Callbacks::Both,
         Ends::Failure, {}, 20003, QStringLiteral("客户名称重复"), Shown::Notice,
         QStringLiteral("客户名称重复")},
        {"OtherCodeAsTextWithFailure", FakeBackend::crmEnvelope("20003", "客户名称重复"), Callbacks::Both,
         Ends::Failure, {}, 20003, QStringLiteral("客户名称重复"), Shown::Notice,
         QStringLiteral("客户名称重复")},
        {"OtherCodeWithoutDescription", envelope(R"({"error_code":30001})"), Callbacks::Both,
         Ends::Failure, {}, 30001, QString(), Shown::Nothing, QString()},
        {"OtherCodeWithBlankDescription", FakeBackend::crmEnvelope(30001, "  "), Callbacks::Both,
         Ends::Failure, {}, 30001, QStringLiteral("  "), Shown::Nothing, QString()},
        {"NoticeCodeWithoutDescription", envelope(R"({"error_code":-115})"), Callbacks::Both, Ends::Nothing,
         {}, {}, {}, Shown::Nothing, QString()},
        {"OtherCodeWithoutFailureCallback", FakeBackend::crmEnvelope(20003, "客户名称重复"),
         Callbacks::SuccessOnly, Ends::Nothing},
        {"OtherCodeWithoutSuccessCallback", FakeBackend::crmEnvelope(20003, "客户名称重复"),
         Callbacks::FailureOnly, Ends::Nothing, {}, {}, {}, Shown::Nothing, {}, false},
        {"OtherCodeWithoutCallbacks", FakeBackend::crmEnvelope(20003, "客户名称重复"), Callbacks::None,
         Ends::Nothing, {}, {}, {}, Shown::Nothing, {}, false},

        {"Status500", FakeBackend::textReply("oops", "text/html", 500), Callbacks::Both, Ends::Failure,
         {}, QNetworkReply::InternalServerError, client, Shown::TransportNotice},
        {"UnacceptedContentType", FakeBackend::textReply(R"({"error_code":0})", "text/xml"),
         Callbacks::Both, Ends::Failure, {}, HttpExchange::kUnacceptableContentType, own,
         Shown::TransportNotice},
        {"BodyNotJson", FakeBackend::textReply("<html>busy</html>", "text/html"), Callbacks::Both,
         Ends::Failure, {}, ZQHttpTool::kReplyNotJson, own, Shown::TransportNotice},
        {"EnvelopeNotAnObject", FakeBackend::jsonReply(QJsonArray{1, 2}), Callbacks::Both, Ends::Failure,
         {}, ZQHttpTool::kReplyNotObject, own, Shown::TransportNotice},
        {"DataThatDoesNotInflate", withRawData(QByteArray("not compressed").toBase64()), Callbacks::Both,
         Ends::Failure, {}, ZQHttpTool::kDataUndecodable, own, Shown::TransportNotice},
        {"DataThatIsNotBase64", withRawData("###"), Callbacks::Both, Ends::Failure, {},
         ZQHttpTool::kDataUndecodable, own, Shown::TransportNotice},
        {"DataOver32MiB", withRawData(overCap.toBase64()), Callbacks::Both, Ends::Failure, {},
         ZQHttpTool::kDataTooLarge, own, Shown::TransportNotice},
        {"TimeOut", FakeBackend::crmEnvelope(0, "", kObject), Callbacks::Both,
         Ends::Failure, {}, QNetworkReply::TimeoutError, client, Shown::TransportNotice, {}, true, false,
         200},
        {"DroppedConnection", FakeBackend::crmEnvelope(0, "", kObject).dropped(), Callbacks::Both,
         Ends::Failure, {}, QNetworkReply::RemoteHostClosedError, client, Shown::TransportNotice},
        {"TransportFailureWithoutCallbacks", FakeBackend::textReply("oops", "text/html", 500),
         Callbacks::None, Ends::Nothing, {}, {}, {}, Shown::TransportNotice},
    };
}

class CrmPostTable : public ServerTest, public ::testing::WithParamInterface<CrmRow> {};

TEST_P(CrmPostTable, EndsAsTheEnvelopeSays)
{
    const CrmRow& row = GetParam();
    // The override has to be in place before the post, since the time-out belongs to the request
    // being sent.
    if (row.timeoutMs)
        AppConfig::shared().setOverride(QStringLiteral("CRM_REQUEST_TIMEOUT_MS"), QString::number(row.timeoutMs));
    backend.onPost(kPath, row.reply);
    // Held until the tear-down: however slow the machine, the client's
    // time-out comes first.
    if (row.timeoutMs)
        backend.hold(kPath);
    // A panel is put up first and checked, so that afterwards a hidden panel means the reply took
    // it down and a visible one means it was left alone.
    showProgress();
    ASSERT_TRUE(progressShowing());

    Outcome outcome;
    const bool withSuccess = row.callbacks == Callbacks::Both || row.callbacks == Callbacks::SuccessOnly;
    const bool withFailure = row.callbacks == Callbacks::Both || row.callbacks == Callbacks::FailureOnly;
    // A callback the row leaves out is passed as an empty function, which the request layer can
    // tell from one that does nothing.
    ZQHttpTool::postTarnRequestWithPath(kPath, QVariantMap{{"page", "1"}},
                                        withSuccess ? successInto(outcome) : ZQHttpTool::Success(),
                                        withFailure ? failureInto(outcome) : ZQHttpTool::Failure());
    ASSERT_TRUE(settle());
    // One arrival rules out a silent second send, for instance after the dropped connection.
    ASSERT_EQ(backend.requestsTo(kPath).size(), 1);

    switch (row.ends) {
    case Ends::Success:
        EXPECT_EQ(outcome.successes, 1);
        EXPECT_EQ(outcome.failures, 0);
        // Both sides go through QJsonValue so that a number compares by its value, whichever
        // numeric type the variant holds.
        EXPECT_EQ(QJsonValue::fromVariant(outcome.value), QJsonValue::fromVariant(row.value));
        break;
    case Ends::Failure:
        EXPECT_EQ(outcome.successes, 0);
        ASSERT_EQ(outcome.failures, 1);
        // Asserted rather than expected, because the lines below dereference the error if the row
        // has a code.
        ASSERT_EQ(outcome.error.has_value(), row.errorCode.has_value());
        if (row.errorCode) {
            EXPECT_EQ(outcome.error->code, *row.errorCode);
            EXPECT_EQ(outcome.error->domain, row.errorDomain);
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
    case Shown::Notice: {
        ASSERT_EQ(shown.size(), 1);
        // The cast is the test for the kind of alert: it succeeds for the one that closes by
        // itself and must give null for the plain alert under Acknowledge.
        auto* notice = dynamic_cast<CustomAlertView*>(shown.first());
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->title().isEmpty());
        EXPECT_EQ(notice->message(), row.message);
        // With no buttons the user has nothing to tap, and a dismissTime of 0 leaves the display
        // time to the length of the message.
        EXPECT_EQ(notice->numberOfButtons(), 0);
        EXPECT_EQ(notice->dismissTime(), 0);
        break;
    }
    case Shown::Acknowledge:
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(dynamic_cast<CustomAlertView*>(shown.first()), nullptr);
        EXPECT_TRUE(shown.first()->title().isEmpty());
        EXPECT_EQ(shown.first()->message(), row.message);
        EXPECT_EQ(shown.first()->presentedButtonTitles(), QStringList{QStringLiteral("知道了")});
        // The cast brings the screen to the delegate's own base type, so that both sides of the
        // comparison point at the same subobject.
        EXPECT_EQ(shown.first()->delegate(), static_cast<UIAlertViewDelegate*>(screen));
        break;
    case Shown::ForcedUpdate:
        expectForcedUpdateAlert(row.message);
        break;
    case Shown::TransportNotice:
        // The optional is passed whole, because the row without callbacks shows the alert but has
        // no error recorded.
        expectTransportNotice(outcome.error, kPath);
        break;
    }
    // Checked for each row, whichever ending it expects: the panel and the login state may change
    // even where no callback runs.
    expectAfterReply(row.hudHidden, row.logsOut);
}

// The row names become parts of the test names, so they have to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Road, CrmPostTable, ::testing::ValuesIn(crmRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// A reply does not take away a panel that a screen showed after the request
// went out: that screen's request is still out.
struct PanelRow {
    const char* name;
    FakeReply reply;
    bool callerHides = true; // the callbacks hide "the" panel, as screens do; else the request layer does
};

void PrintTo(const PanelRow& row, std::ostream* os) { *os << row.name; }

class PanelsOfOtherWaits : public ServerTest, public ::testing::WithParamInterface<PanelRow> {};

TEST_P(PanelsOfOtherWaits, StayWhenAnotherRequestIsAnswered)
{
    const PanelRow& row = GetParam();
    backend.onPost(kPath, row.reply);
    // Holding the reply fixes the order: own panel, request sent, later panel, reply. Without it
    // the reply could arrive before the later panel is up, and the test would show nothing.
    FakeHold* held = backend.hold(kPath);
    // Panels may be deleted once hidden, so they are watched through QPointers: a deleted panel
    // counts as gone for own and as a failure for later.
    const QPointer<ProgressHUD> own = HudToast::showMessage(QStringLiteral("正在保存"));
    const bool hides = row.callerHides;
    // The generic parameter lets one lambda serve as success and as failure callback, although the
    // two receive different types. hideHUD names no panel, yet it has to take down the one
    // belonging to this request and leave the newer one.
    const auto callback = [hides](const auto&) {
        if (hides)
            HudToast::hideHUD();
    };
    ZQHttpTool::postTarnRequestWithPath(kPath, QVariantMap{}, callback, callback);
    // Once the request is known to have reached the back end, a panel shown from here on is
    // certain to be newer than the request.
    ASSERT_TRUE(held->waitHeld());
    // A screen opened meanwhile begins to wait for a request of its own.
    const QPointer<ProgressHUD> later = HudToast::showMessage(QStringLiteral("正在加载..."));
    held->release();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(own && own->isShowing());
    EXPECT_TRUE(later && later->isShowing());
}

// Three rows cover the ways a request can end with callbacks that hide the panel. The last one has
// callbacks that leave it alone, so there the request layer must hide own by itself.
INSTANTIATE_TEST_SUITE_P(
    Reply, PanelsOfOtherWaits,
    ::testing::Values(PanelRow{"Success", FakeBackend::crmEnvelope(0, "", kObject)},
                      PanelRow{"Refusal", FakeBackend::crmEnvelope(20003, "客户名称重复")},
                      PanelRow{"TransportFailure", FakeBackend::textReply("oops", "text/html", 500)},
                      PanelRow{"SuccessLeftToTheRequestLayer", FakeBackend::crmEnvelope(0, "", kObject), false}),
    [](const auto& info) { return std::string(info.param.name); });

// A panel the reply's own callback shows (a step that follows the answer)
// is the reply's: the request layer takes it down once the callback returns.
TEST_F(PanelsOfOtherWaits, APanelTheCallbackShowsGoesWithTheReply)
{
    // The parameterised fixture is used without a parameter here, so GetParam must not be called;
    // the reply is set up in the body instead.
    backend.onPost(kPath, FakeBackend::crmEnvelope(0, "", kObject));
    FakeHold* held = backend.hold(kPath);
    QPointer<ProgressHUD> step;
    bool shown = false;
    ZQHttpTool::postTarnRequestWithPath(
        kPath, QVariantMap{},
        [&](const QVariant&) {
            step = HudToast::showMessage(QStringLiteral("加载省市区数据……"));
            // Recorded inside the callback, because the panel is gone again by the time the test
            // goes on. Without this flag, a panel that was never shown would pass the check below.
            shown = step && step->isShowing();
        },
        {});
    ASSERT_TRUE(held->waitHeld());
    // This panel is older than the one the callback shows, so taking down the newest is right
    // here, whereas in the table above the newest has to stay. What decides is which request a
    // panel belongs to, not its age.
    const QPointer<ProgressHUD> later = HudToast::showMessage(QStringLiteral("正在加载..."));
    held->release();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(shown);
    EXPECT_FALSE(step && step->isShowing());
    EXPECT_TRUE(later && later->isShowing());
}

class CrmPost : public ServerTest {};

TEST_F(CrmPost, SendsTheUrlWithThreeQueryKeysAndOneCompactParamField)
{
    backend.onPost(kPath, FakeBackend::crmEnvelope(0, ""));
    // A nested dictionary and a Chinese key are included, so the check also covers nesting and the
    // encoding of non-ASCII text in the form.
    const QVariantMap params{{"page", "2"}, {"sub", QVariantMap{{"type", "1"}, {"ID", "9"}}}, {"名称", "上海"}};
    ZQHttpTool::postTarnRequestWithPath(kPath, params, [](const QVariant&) {}, {});
    const auto request = backend.waitForRequest(kPath);
    ASSERT_TRUE(request);
    // The request is already in hand; this lets its reply finish, so that no exchange is still
    // running when the test is torn down.
    settle();

    EXPECT_EQ(request->method, QByteArray("POST"));
    const QString target = QString::fromLatin1(request->target);
    ASSERT_TRUE(target.startsWith(kPath + u'?')) << request->target.toStdString();
    QStringList keys;
    // The item list keeps order and repeats, so a fourth key, a doubled one or a changed order
    // would all fail the comparison.
    for (const auto& item : QUrlQuery(target.section(u'?', 1)).queryItems())
        keys.append(item.first);
    EXPECT_EQ(keys, (QStringList{"access_token", "vercode", "v"}));
    EXPECT_EQ(request->queryValue("access_token"), QString::fromLatin1(kToken));
    EXPECT_EQ(request->queryValue("vercode"), QStringLiteral("2-2.1.0-2-2"));
    EXPECT_EQ(request->queryValue("v"), AppConfig::shared().shortVersion());

    EXPECT_EQ(request->mediaType(), QByteArray("application/x-www-form-urlencoded"));
    EXPECT_TRUE(request->header("Accept").isEmpty());
    const auto fields = request->formFields();
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields.first().first, QStringLiteral("param"));
    // The expected text is built from the same map. JSON objects keep their keys sorted, so the
    // comparison does not depend on the order in which the parameters were written.
    const QByteArray compact = QJsonDocument(QJsonObject::fromVariantMap(params)).toJson(QJsonDocument::Compact);
    EXPECT_EQ(fields.first().second, QString::fromUtf8(compact));
}

TEST_F(CrmPost, WithoutParametersTheParamFieldIsNull)
{
    backend.onPost(kPath, FakeBackend::crmEnvelope(0, ""));
    // No parameters at all is not the same as an empty dictionary: the field is still sent,
    // holding the text null.
    ZQHttpTool::postTarnRequestWithPath(kPath, std::nullopt, [](const QVariant&) {}, {});
    const auto request = backend.waitForRequest(kPath);
    ASSERT_TRUE(request);
    settle();
    EXPECT_EQ(request->formField("param"), std::optional<QString>(QStringLiteral("null")));
}

TEST_F(CrmPost, BeforeAnyLoginTheTokenIsTheNullText)
{
    // Emptying the keychain has to come before the post, because the token is part of the address.
    // The key is still sent, with a placeholder text as its value.
    Keychain::shared().reset();
    backend.onPost(kPath, FakeBackend::crmEnvelope(0, ""));
    ZQHttpTool::postTarnRequestWithPath(kPath, std::nullopt, [](const QVariant&) {}, {});
    const auto request = backend.waitForRequest(kPath);
    ASSERT_TRUE(request);
    settle();
    EXPECT_EQ(request->queryValue("access_token"), QStringLiteral("(null)"));
}

TEST_F(CrmPost, OfflineFailsBeforeReturningWithoutErrorAndSendsNothing)
{
    Reachability::setForcedReachable(false);
    showProgress();
    Outcome outcome;
    bool returned = false;
    // The failure callback gets the address of the flag. It is still false while the call runs and
    // turns true on the next line, so the callback can tell that it ran before the call returned.
    ZQHttpTool::postTarnRequestWithPath(kPath, QVariantMap{}, successInto(outcome), failureInto(outcome, &returned));
    returned = true;

    EXPECT_EQ(outcome.failures, 1);
    EXPECT_TRUE(outcome.failedBeforeReturn);
    // Being offline is the case in which the failure callback runs without an error object, so
    // callers have to check before reading one.
    EXPECT_FALSE(outcome.error.has_value());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_NE(dynamic_cast<CustomAlertView*>(alerts().first()), nullptr);
    EXPECT_EQ(alerts().first()->message(), QStringLiteral("网络连接中断，请检查网络"));
    // The request layer leaves the panel standing here, unlike after a transport failure; hiding
    // it is left to the caller.
    EXPECT_TRUE(progressShowing());
    EXPECT_EQ(HttpExchange::inFlight(), 0);
    // Everything was over when the call returned, so no settling is needed before looking at the
    // back end.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(CrmPost, TheNoticeAlertsTapGoesToTheCurrentScreen)
{
    backend.onPost(kPath, FakeBackend::crmEnvelope(-115, "客户已被他人领取"));
    ZQHttpTool::postTarnRequestWithPath(kPath, QVariantMap{}, [](const QVariant&) {}, {});
    ASSERT_TRUE(settle());
    // The screen is the alert's delegate, so a tap on the single button reaches it as index 0.
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("知道了")));
    EXPECT_EQ(screen->taps, QList<int>{0});
}

TEST_F(CrmPost, TheForcedUpdateTapOpensTheUpdatePage)
{
    // The address that the tap opens comes from this stored message, not from the reply, which
    // carries just the code and the text.
    appDelegate.setUpdateMessage({"2.2.0", "新版本", "修复问题", "https://update.example/crm"});
    backend.onPost(kPath, FakeBackend::crmEnvelope(10010, "请升级"));
    ZQHttpTool::postTarnRequestWithPath(kPath, QVariantMap{}, [](const QVariant&) {}, {});
    ASSERT_TRUE(settle());
    // The session has already ended; the alert stays until the tap.
    EXPECT_FALSE(loggedIn());
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("马上更新")));
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(),
              QList<QUrl>{QUrl(QStringLiteral("https://update.example/crm"))});
}

TEST_F(CrmPost, ClosedScreenHearsNothingButTheReplyIsStillJudged)
{
    backend.onPost(kPath, FakeBackend::crmEnvelope(20003, "客户名称重复"));
    FakeHold* answer = backend.hold(kPath);
    auto* context = new QObject;
    Outcome outcome;
    // The context object ties the callbacks to a lifetime: once it is deleted, neither of them may
    // run.
    ZQHttpTool::postTarnRequestWithPath(kPath, QVariantMap{}, successInto(outcome), failureInto(outcome), context);
    ASSERT_TRUE(answer->waitHeld());
    // Deleted after the request has arrived and before its answer is released, so the reply is
    // certain to meet a context that is gone.
    delete context;
    answer->release();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(outcome.ended());
    // The reply is judged as if both callbacks were there, since both were passed. With one
    // missing, code 20003 would have shown no alert.
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->message(), QStringLiteral("客户名称重复"));
}

TEST_F(CrmPost, TheDebugLogHoldsNoSecrets)
{
    backend.onPost(kPath, FakeBackend::crmEnvelope(0, ""));
    const QVariantMap params{{"password", "pw-SECRET-1"}, {"client_secret", "cs-SECRET-2"},
                             {"code", "sms-SECRET-3"}, {"Name", "张三"}};
    ZQHttpTool::postTarnRequestWithPath(kPath, params, [](const QVariant&) {}, {});
    ASSERT_TRUE(settle());

    const QStringList lines = DebugLog::capturedLines();
    const QString all = lines.join(u'\n');
    // These two positive checks give the loop below its meaning: an empty log would hold no
    // secrets either. The ordinary name must stay readable, which shows that values are masked by
    // key and not wholesale.
    EXPECT_TRUE(all.contains(QStringLiteral("Tarn Request"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("张三")));
    for (const char* secret : {kToken, "pw-SECRET-1", "cs-SECRET-2", "sms-SECRET-3"})
        EXPECT_FALSE(all.contains(QString::fromLatin1(secret))) << secret << "\n" << all.toStdString();
}

// The request's own log lines hold no secret whatever the secret's text: the
// parameters and the address are masked as structures before they are printed.
TEST_F(CrmPost, SecretsThatLookLikeTheirSurroundingsStayOutOfTheLog)
{
    struct Shape {
        const char* name;
        QVariantMap params;
    };
    // The values imitate the syntax around them. In the first shape, mobile holds text that reads
    // like the start of a password member, so a plain search of the printed text could mask the
    // wrong part and leave the real value. Others put quotes, blanks, ampersands, semicolons or
    // line breaks where such a search might stop early, or hide the key inside a dictionary or a
    // list.
    const Shape shapes[] = {
        {"QuoteBehindACraftedMember",
         {{"mobile", "\",\"password\":\""}, {"password", "ab\"cd-SECRET-1"}}},
        {"EscapedQuotesAndBackslashes", {{"password", "\\\"\\\\\"x-SECRET-2"}}},
        {"BlankAndAmpersand", {{"token", "a b&c=d-SECRET-3"}}},
        {"LineBreakAndSemicolon", {{"pwd", "x;\ny = z;-SECRET-4"}}},
        {"NestedDictionary", {{"data", QVariantMap{{"password", "in-SECRET-5"}, {"Name", "李四"}}}}},
        {"ListOfDictionaries", {{"list", QVariantList{QVariantMap{{"client_secret", "l-SECRET-6"}}}}}},
        {"DescriptionLookalike", {{"note", "password = "}, {"sesscode", "x-SECRET-7;"}}},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        // Lines captured for an earlier shape would otherwise satisfy the check for the request
        // line, or blame this shape for another one's text.
        DebugLog::clearCaptured();
        backend.onPost(kPath, FakeBackend::crmEnvelope(0, ""));
        ZQHttpTool::postTarnRequestWithPath(kPath, shape.params, [](const QVariant&) {}, {});
        ASSERT_TRUE(settle());
        const QString all = DebugLog::capturedLines().join(u'\n');
        EXPECT_TRUE(all.contains(QStringLiteral("Tarn Request"))) << all.toStdString();
        // Every shape carries this word in its secret value, so one search serves them all.
        EXPECT_FALSE(all.contains(QStringLiteral("SECRET"))) << all.toStdString();
        EXPECT_FALSE(all.contains(QString::fromLatin1(kToken))) << all.toStdString();
    }
}

TEST_F(CrmPost, ATokenHoldingABlankStaysOutOfTheLoggedAddress)
{
    TarnUserManager& manager = TarnUserManager::shareUserManager();
    // The token is written straight to the keychain. Its blank, ampersand and equals sign mean
    // something in an address: unencoded, the part after the ampersand would arrive as a separate
    // key x.
    Keychain::shared().setString(QString::fromLatin1(TarnUserManager::kTokenKeychainService),
                                 manager.tokenKey(), QStringLiteral("tok en&x=SECRET"));
    backend.onPost(kPath, FakeBackend::crmEnvelope(0, ""));
    ZQHttpTool::postTarnRequestWithPath(kPath, QVariantMap{{"page", "1"}}, [](const QVariant&) {}, {});
    ASSERT_TRUE(settle());
    // The server received the token whole.
    ASSERT_EQ(backend.requestsTo(kPath).size(), 1);
    EXPECT_EQ(backend.requestsTo(kPath).first().queryValue("access_token"), QStringLiteral("tok en&x=SECRET"));
    const QString all = DebugLog::capturedLines().join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("access_token=***"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("SECRET"))) << all.toStdString();
    // Catches a mask that ends at the blank: it would hide the first three letters and leave the
    // rest of the token in the line.
    EXPECT_FALSE(all.contains(QStringLiteral("en&x"))) << all.toStdString();
}

// The alert of a transport failure reads as a Chinese phone shows it, with
// the client's code and the path.
TEST_F(CrmPost, TransportFailuresAreToldInChinese)
{
    QTcpServer closed;
    // The system picks a free port, and closing the socket at once leaves a port on which nothing
    // listens, so a connection to it is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();

    struct Case {
        const char* name;
        // A function, because the set-up has to run after the loop has reset the state, not when
        // the table is built.
        std::function<void()> arrange;
        QString message;
    };
    // Each message is the description, the error code and the path, joined by colons. The code is
    // the client's own, not the HTTP status: a reply with status 500 is told as 401, the value of
    // QNetworkReply::InternalServerError.
    const Case cases[] = {
        {"TimeOut",
         [&] {
             AppConfig::shared().setOverride(QStringLiteral("CRM_REQUEST_TIMEOUT_MS"), QStringLiteral("200"));
             backend.onPost(kPath, FakeBackend::crmEnvelope(0, "", kObject));
             backend.hold(kPath); // past the time-out, until the case ends
         },
         QStringLiteral("请求超时。:4:") + kPath},
        {"RefusedConnection",
         [&] {
             AppConfig::shared().setOverride(QStringLiteral("CRM_ROOT_CRM"),
                                             QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
         },
         QStringLiteral("未能连接到服务器。:1:") + kPath},
        {"DroppedConnection", [&] { backend.onPost(kPath, FakeBackend::crmEnvelope(0, "", kObject).dropped()); },
         QStringLiteral("未能连接到服务器。:2:") + kPath},
        {"ReplyNotJson",
         [&] { backend.onPost(kPath, FakeBackend::textReply("<html>busy</html>", "text/html")); },
         QStringLiteral("未能读取数据，因为它的格式不正确。:3840:") + kPath},
        {"BadStatus", [&] { backend.onPost(kPath, FakeBackend::textReply("oops", "text/html", 500)); },
         QStringLiteral("请求失败：服务器返回了错误的状态（500）。:401:") + kPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what an earlier case arranged. The held path would also hold the later replies,
        // and an old alert would spoil the count of one.
        backend.releaseHolds();
        UIPresenter::sharePresenter().dismissAllForTesting();
        AppConfig::shared().clearOverride(QStringLiteral("CRM_REQUEST_TIMEOUT_MS"));
        // Needed after the refused connection, which pointed the root address at the closed port;
        // the later cases have to reach the fake back end again.
        backend.pointConfigAtSelf();
        c.arrange();
        Outcome outcome;
        ZQHttpTool::postTarnRequestWithPath(kPath, QVariantMap{{"page", "1"}}, successInto(outcome),
                                            failureInto(outcome));
        ASSERT_TRUE(settle());
        ASSERT_EQ(outcome.failures, 1);
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_EQ(alerts().first()->message(), c.message);
        ASSERT_TRUE(outcome.error);
        // The part before the first ASCII colon is the description. The full-width colon inside
        // the bad-status text is another character and does not split it.
        EXPECT_EQ(outcome.error->localizedDescription(), c.message.section(u':', 0, 0));
    }
}

// A body longer than the cap is refused as a transport failure; one that
// announces more than the cap is refused before its body is waited for.
TEST_F(CrmPost, ABodyOverTheCapIsRefusedWithoutBeingReadWhole)
{
    struct Case {
        const char* name;
        FakeReply reply;
    };
    // The first body is 5,016 bytes against a cap of 1,000. Blanks before an object are valid
    // JSON, so its length is the one reason to refuse it. The second body is just 16 bytes and
    // would fit; what gets it refused is the announced length of 1,073,741,824.
    const Case cases[] = {
        {"LongerThanTheCap", FakeBackend::textReply(QByteArray(5000, ' ') + R"({"error_code":0})", "text/html")},
        {"AnnouncesAGibibyte",
         FakeBackend::textReply(R"({"error_code":0})", "text/html").withHeader("Content-Length", "1073741824")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIPresenter::sharePresenter().dismissAllForTesting();
        AppConfig::shared().setOverride(QStringLiteral("CRM_MAX_BODY_BYTES"), QStringLiteral("1000"));
        // A body that was waited for would end in the time-out instead.
        AppConfig::shared().setOverride(QStringLiteral("CRM_REQUEST_TIMEOUT_MS"), QStringLiteral("20000"));
        backend.onPost(kPath, c.reply);
        Outcome outcome;
        ZQHttpTool::postTarnRequestWithPath(kPath, QVariantMap{{"page", "1"}}, successInto(outcome),
                                            failureInto(outcome));
        ASSERT_TRUE(settle());
        ASSERT_EQ(outcome.failures, 1);
        ASSERT_TRUE(outcome.error);
        // Both cases must end with this code. A wait for the announced body would have ended with
        // the client's time-out code instead, which is how an early refusal is told apart.
        EXPECT_EQ(outcome.error->code, HttpExchange::kBodyTooLarge);
        EXPECT_EQ(outcome.error->domain, QString::fromLatin1(HttpExchange::kOwnDomain));
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_EQ(alerts().first()->message(), QStringLiteral("资源超过最大大小。:-1103:") + kPath);
    }
    // Under the cap the same path answers.
    AppConfig::shared().setOverride(QStringLiteral("CRM_MAX_BODY_BYTES"), QStringLiteral("100000"));
    // The control: with the cap raised, an ordinary reply gets through, so the refusals above were
    // due to the cap and not to the path or the set-up.
    backend.onPost(kPath, FakeBackend::crmEnvelope(0, "", kObject));
    Outcome outcome;
    ZQHttpTool::postTarnRequestWithPath(kPath, QVariantMap{{"page", "1"}}, successInto(outcome),
                                        failureInto(outcome));
    ASSERT_TRUE(settle());
    EXPECT_EQ(outcome.successes, 1);
}

} // namespace

namespace {

// "[0,0,...]" of `values` elements.
QByteArray zeroList(qint64 values)
{
    QByteArray text = "[";
    // One digit per value, a comma between values and two brackets make 2n + 1 bytes: three values
    // give "[0,0,0]", which is 7.
    text.reserve(values * 2 + 1);
    for (qint64 i = 0; i < values; ++i)
        text += i == 0 ? "0" : ",0";
    return text + ']';
}

// A small compressed reply may hold a document whose values would take
// hundreds of times its size: past the value or depth limit it is refused
// as too large, before it becomes values; at the limit it is read.
TEST_F(CrmPost, ADocumentOfTooManyValuesIsRefusedAsTooLarge)
{
    // One level more than is allowed, so the nested case crosses the limit by the smallest step.
    const int deep = ReplyDecoding::kDepthLimit + 1;
    // 16,252,928 values make a text of 32,505,857 bytes. That stays under the 32 MiB cap on
    // inflated data, so what refuses it is the number of values and not its size.
    const QByteArray manyZeros = zeroList(qint64(31) * 1024 * 1024 / 2);
    const QByteArray compressed = TestCompression::gzip(manyZeros);
    // Makes sure that the premise holds: the reply is small on the wire although its content is
    // about 31 MiB.
    ASSERT_LT(compressed.size(), 40000);
    struct Case {
        const char* name;
        FakeReply reply;
        qint64 code;
    };
    // The three cases reach the limits by different roads: many values in compressed data, few
    // values nested too deep, and an envelope sent plain. In the last one the list alone holds
    // kValueLimit zeros, and the error code beside it takes the total past the limit.
    const Case cases[] = {
        {"CompressedDataOf31MiBOfZeros", withRawData(compressed.toBase64()), ZQHttpTool::kDataTooLarge},
        {"DataNestedTooDeep",
         withRawData(TestCompression::gzip(QByteArray(deep, '[') + QByteArray(deep, ']')).toBase64()),
         ZQHttpTool::kDataTooLarge},
        {"AnEnvelopeOfTooManyValues",
         FakeBackend::textReply(R"({"error_code":0,"list":)" + zeroList(ReplyDecoding::kValueLimit) + "}",
                                "text/html"),
         ZQHttpTool::kDataTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIPresenter::sharePresenter().dismissAllForTesting();
        backend.onPost(kPath, c.reply);
        Outcome outcome;
        ZQHttpTool::postTarnRequestWithPath(kPath, QVariantMap{{"page", "1"}}, successInto(outcome),
                                            failureInto(outcome));
        ASSERT_TRUE(settle());
        EXPECT_EQ(outcome.successes, 0);
        ASSERT_EQ(outcome.failures, 1);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code, c.code);
        EXPECT_EQ(outcome.error->localizedDescription(), QStringLiteral("资源超过最大大小。"));
    }
    // Just under the limit the data is read.
    backend.onPost(kPath, withRawData(TestCompression::gzip(zeroList(ReplyDecoding::kValueLimit / 2)).toBase64()));
    Outcome outcome;
    ZQHttpTool::postTarnRequestWithPath(kPath, QVariantMap{{"page", "1"}}, successInto(outcome), failureInto(outcome));
    ASSERT_TRUE(settle());
    ASSERT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.value.toList().size(), ReplyDecoding::kValueLimit / 2);
}

// A 307 or 308 would re-send the post, token and all: a redirect to another
// host is a transport failure, and that host receives nothing.
TEST_F(CrmPost, ARedirectToAnotherHostIsATransportFailure)
{
    const QString there = QStringLiteral("/rest/tarn/elsewhere");
    // The target would answer with a success if it were reached, so a redirect that was followed
    // would show up both in the outcome and in the request log.
    backend.onPost(there, FakeBackend::crmEnvelope(0, "", kObject));
    for (const int status : {307, 308}) {
        SCOPED_TRACE(status);
        UIPresenter::sharePresenter().dismissAllForTesting();
        // The log is emptied for each status, so that the final check speaks for this round alone.
        backend.clearLog();
        // The target is the same fake server under the name localhost. The host name makes it
        // another host to the client, while its log still shows whether anything arrived.
        const QString elsewhere = QStringLiteral("http://localhost:%1%2").arg(backend.httpPort()).arg(there);
        backend.onPost(kPath, FakeBackend::textReply("", "text/plain", status).withHeader("Location", elsewhere.toUtf8()));
        Outcome outcome;
        ZQHttpTool::postTarnRequestWithPath(kPath, QVariantMap{{"page", "1"}}, successInto(outcome),
                                            failureInto(outcome));
        ASSERT_TRUE(settle());
        ASSERT_EQ(outcome.failures, 1);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->domain, QString::fromLatin1(HttpExchange::kClientDomain));
        // The client itself stops at the redirect, so the failure carries its code and domain, and
        // the user reads the general text for a failed connection.
        EXPECT_EQ(outcome.error->code, QNetworkReply::InsecureRedirectError);
        EXPECT_EQ(outcome.error->localizedDescription(), QStringLiteral("未能连接到服务器。"));
        EXPECT_TRUE(backend.requestsTo(there).isEmpty());
    }
}

} // namespace
