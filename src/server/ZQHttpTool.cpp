/*
 * Sends the app's HTTP requests and judges the replies. An operation first goes through started(),
 * which ties the callbacks to their context and stops when offline, then builds a request and
 * gives it to send(). There the body is decoded on the background pool, and a judge for the CRM,
 * account or scan kind of reply decides on the main thread between callbacks, notices and the end
 * of the session. Transport failures and bodies that are no JSON object end the same way, in
 * reportTransportFailure. Session and progress overlay are shared with the rest of the app through
 * TarnUserManager and HudToast.
 */
#include "server/ZQHttpTool.h"

#include "device/Reachability.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/Dispatch.h"
#include "records/ZQRecordMapper.h"
#include "server/HttpExchange.h"
#include "server/TarnApiError.h"
#include "server/TarnUserManager.h"
#include "server/TransportFailure.h"
#include "server/ZQUtilities.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/ScreenHelpers.h"
#include "toolkit/data/NSDictionaryGetValue.h"
#include "toolkit/data/ReplyDecoding.h"
#include "toolkit/sheets/CustomAlertView.h"
#include "toolkit/waits/HudToast.h"
#include "toolkit/waits/HudToastReplies.h"
#include "ui/UIAlertView.h"
#include "ui/UIViewController.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {

const QString kOfflineMessage = QStringLiteral("网络连接中断，请检查网络");
const QString kForcedUpdateTitle = QStringLiteral("版本更新");
const QString kForcedUpdateButton = QStringLiteral("马上更新");
const QString kAcknowledgeButton = QStringLiteral("知道了");
const QString kAccountAlertTitle = QStringLiteral("提示");
const QString kTransportFailureFormat = QStringLiteral("%1:%2:%3");

constexpr qint64 kCodeLoginEnded = 10001;
constexpr qint64 kCodeForcedUpdate = 10010;
constexpr qint64 kCodeNotice = -115;
constexpr qint64 kCodeSilentFailure = 8032;

// The address the "<%p ...>" log lines name for the class operations.
const char kLogObject = 0;

// Whatever type a reply came under, its body still goes through parseObject, so a text/html reply
// counts as good when its text is a JSON object.
const QList<QByteArray> kCrmContentTypes = {"text/html", "application/json", "text/json",
                                            "text/javascript", "text/plain", "image/png"};
const QList<QByteArray> kMultipartContentTypes = {"text/html"};
const QList<QByteArray> kScanContentTypes = {"application/json"};

const QByteArray kFormContentType = "application/x-www-form-urlencoded; charset=utf-8";

using Success = ZQHttpTool::Success;
using Failure = ZQHttpTool::Failure;

// --- Callbacks that die with their context ------------------------------------

Success guarded(QObject* context, Success success)
{
    // An empty callback is returned as it is: wrapped, it would test as set, and a judge that
    // checks for a missing success callback would go on and call an empty function. Without a
    // context the callback runs unguarded.
    if (!context || !success)
        return success;
    return [owner = QPointer<QObject>(context), success = std::move(success)](const QVariant& value) {
        if (owner)
            success(value);
    };
}

Failure guarded(QObject* context, Failure failure)
{
    if (!context || !failure)
        return failure;
    return [owner = QPointer<QObject>(context), failure = std::move(failure)](const std::optional<Error>& error) {
        if (owner)
            failure(error);
    };
}

// --- What the user sees ---------------------------------------------------------

// Alerts live on the main thread; an offline stop may happen on another one
// and still shows its notice before the operation returns.
void showNotice(const QString& title, const QString& message)
{
    // A reply without a description has nothing to tell; an empty alert
    // would only have to be closed.
    if (message.trimmed().isEmpty())
        return;
    Dispatch::sync([title, message] {
        auto* alert = new CustomAlertView(title, message);
        alert->show();
    });
}

// True when the request must not go out. The failure callback has then already run, with no error
// value, before the operation returns to its caller.
bool stoppedOffline(const Failure& failure)
{
    if (ZQHttpTool::isExistenceNetwork())
        return false;
    showNotice(QString(), kOfflineMessage);
    if (failure)
        failure(std::nullopt);
    return true;
}

// The common ending for a failed transport, an unreadable body and a scan without a picture: the
// notice first, then the callback, then the overlay goes. Callers return right after it and need
// not hide the overlay themselves.
void reportTransportFailure(const Error& error, const QString& path, const Failure& failure)
{
    // The three values go in with a single arg call, so a "%2" inside the description stays plain
    // text. Description "Timed out", code 5 and path "a/b" read "Timed out:5:a/b".
    showNotice(QString(), kTransportFailureFormat.arg(error.localizedDescription(),
                                                      QString::number(error.code),
                                                      HttpExchange::withoutQueries(path)));
    if (failure)
        failure(error);
    HudToast::hideHUD();
}

Error ownError(ZQHttpTool::ErrorCode code)
{
    return TransportFailure::error(QString::fromLatin1(ZQHttpTool::kErrorDomain), code);
}

void showForcedUpdate(const QString& message)
{
    // The application delegate gets the answer and can tell this alert by its tag. When it is no
    // UIAlertViewDelegate, the cast gives null and the alert has no delegate.
    auto* alert = new UIAlertView(kForcedUpdateTitle, message,
                                  dynamic_cast<UIAlertViewDelegate*>(ZQUtilities::appDelegate()), QString(),
                                  {kForcedUpdateButton});
    alert->setTag(ZQHttpTool::kForcedUpdateAlertTag);
    alert->show();
}

void endSession()
{
    TarnUserManager::shareUserManager().logoutAccount();
}

// The codes that end the session, whatever callbacks the caller gave. True
// when `code` was one of them.
bool handledSessionEnd(qint64 code, const QString& description)
{
    // Neither code reaches a callback: both judges return at once on true, so a screen waiting for
    // success or failure hears nothing. That is why the overlay is hidden here.
    if (code == kCodeLoginEnded) {
        endSession();
        HudToast::hideHUD();
        return true;
    }
    if (code == kCodeForcedUpdate) {
        HudToast::hideHUD();
        showForcedUpdate(description);
        endSession();
        return true;
    }
    return false;
}

// --- Starting and sending --------------------------------------------------------

// Ties the callbacks to `context` and makes the offline check; false when
// the request stops there.
bool started(QObject* context, Success& success, Failure& failure)
{
    // Wrapped before the offline check, so that the failure call made there is guarded too. The
    // references change the caller's variables: what the operation later hands to send() is the
    // guarded pair.
    success = guarded(context, std::move(success));
    failure = guarded(context, std::move(failure));
    return !stoppedOffline(failure);
}

// A reply body as the background step leaves it for judging.
struct Decoded {
    // Kept beside the parsed object because the scan post logs an excerpt of the raw text.
    QByteArray body;
    std::optional<Error> error;   // the body is no JSON object
    QVariantMap object;
    std::optional<Error> payloadError;   // the CRM "data" member does not decode
    QVariant payload;                    // the decoded "data", or the whole envelope
};

// CrmData also decodes the "data" member; None leaves payload unset, and the account and scan
// judges read object instead.
enum class Payload { None, CrmData };

std::optional<Error> parseObject(const QByteArray& body, QVariantMap& object);
std::optional<Error> crmPayload(const QVariantMap& envelope, QVariant& payload);

// Parsing and inflating a reply cost in proportion to what a server sent:
// they run on the background pool, the judging on the main thread.
void decode(Decoded& decoded, Payload payload)
{
    // A payload failure is only noted here. The CRM judge looks at error_code first, so a bad
    // "data" in a refused reply does not hide the server's own code.
    decoded.error = parseObject(decoded.body, decoded.object);
    if (!decoded.error && payload == Payload::CrmData)
        decoded.payloadError = crmPayload(decoded.object, decoded.payload);
}

// Sends the request: a transport failure is reported with `path`, a reply is
// decoded off the main thread and then goes to `judge` on it.
void send(const HttpExchange::Request& request, const QString& path, const Failure& failure,
          Payload payload, std::function<void(const Decoded& decoded)> judge)
{
    // The panels this request may take away with its reply: those shown
    // before it went out, and those shown while the caller's turn of the
    // event loop ends (a caller may send first and show its panel next).
    auto panels = std::make_shared<quint64>(HudToastReplies::panelsShown());
    // Runs once the current turn of the event loop is over and overwrites the first value; the
    // shared pointer lets the reply's callbacks read the later one.
    QTimer::singleShot(0, [panels] { *panels = HudToastReplies::panelsShown(); });
    HttpExchange::send(request, [path, failure, payload, panels, judge = std::move(judge)](
                                    const std::optional<Error>& error, const QByteArray& body) {
        if (error) {
            const HudToastReplies::Scope scope(*panels);
            reportTransportFailure(*error, path, failure);
            return;
        }
        auto decoded = std::make_shared<Decoded>();
        decoded->body = body;
        // Both steps share one Decoded: the first fills it on the pool, the second reads it once
        // that is finished. A shared pointer holds it because this callback may have returned by
        // then.
        HttpExchange::offMainThread([decoded, payload] { decode(*decoded, payload); },
                                    [decoded, judge, panels] {
                                        const HudToastReplies::Scope scope(*panels);
                                        judge(*decoded);
                                    });
    });
}

// --- Building requests -------------------------------------------------------------

QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// A form value as the "%@" format writes it.
QString formText(const QVariant& value)
{
    return DebugLog::describe(value);
}

// Names and values are escaped one by one and then joined, so only the separators stay bare: a =
// "1 2" and b = "x&y" give "a=1%202&b=x%26y". The result is plain ASCII, and empty for no fields.
QByteArray formBody(const QList<QPair<QString, QString>>& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

QList<QPair<QString, QString>> formFields(const QVariantMap& params)
{
    QList<QPair<QString, QString>> fields;
    // A QVariantMap iterates in key order, so the fields go out sorted by name and not in the
    // order the caller added them.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        fields.append({it.key(), formText(it.value())});
    return fields;
}

QByteArray jsonText(const QVariantMap& params, QJsonDocument::JsonFormat format)
{
    return QJsonDocument(ZQRecordMapper::jsonValue(params).toObject()).toJson(format);
}

QUrl crmUrl(const QString& path)
{
    const AppConfig& config = AppConfig::shared();
    // The token is asked for anew with each request instead of being kept here. The '?' is added
    // below, so path must come without a query of its own.
    QString token = TarnUserManager::shareUserManager().loginUserToken();
    if (token.isNull())
        token = QStringLiteral("(null)"); // what the phone printed for a missing token
    return QUrl(config.crmRoot() + path + QStringLiteral("?access_token=") + encoded(token)
                + QStringLiteral("&vercode=") + encoded(config.versionTag())
                + QStringLiteral("&v=") + encoded(config.shortVersion()));
}

QString accountUrlText(const QString& path)
{
    // The address always ends in a query with vercode, which formRequest relies on when it adds
    // GET fields with '&'.
    const AppConfig& config = AppConfig::shared();
    return config.accountRoot() + path + QStringLiteral("?vercode=") + encoded(config.versionTag());
}

// The request's address and parameters, their secrets masked while they are
// still structures: a secret's text may hold anything once printed.
void logRequest(const QUrl& url, const QVariant& params)
{
    const QVariant shown = params.typeId() == QMetaType::QVariantMap
                               ? QVariant(DebugLog::redact(params.toMap()))
                               : params;
    ZQObjectLog(&kLogObject, QStringLiteral("Tarn Request %1  请求参数：ParasDic: %2")
                                 .arg(DebugLog::redactedAddress(url), DebugLog::describe(shown)));
}

// --- Judging replies --------------------------------------------------------------

// The body as a JSON object, or the transport error it is.
std::optional<Error> parseObject(const QByteArray& body, QVariantMap& object)
{
    // A body with too many values is told apart before the validity test, so it is reported as too
    // large and not as no JSON. The log lines give the size only, not the text.
    const ReplyDecoding::Result parsed = ReplyDecoding::parse(body);
    if (parsed.status == ReplyDecoding::Status::TooLarge) {
        ZQLog(QStringLiteral("The reply holds too many values (%1 bytes)").arg(body.size()));
        return ownError(ZQHttpTool::kDataTooLarge);
    }
    const QVariant& value = parsed.value;
    if (!value.isValid()) {
        ZQLog(QStringLiteral("The reply is not JSON (%1 bytes)").arg(body.size()));
        return ownError(ZQHttpTool::kReplyNotJson);
    }
    // Valid JSON can still have the wrong shape: a body of [1,2] parses but ends here. object is
    // written only on success.
    if (value.typeId() != QMetaType::QVariantMap)
        return ownError(ZQHttpTool::kReplyNotObject);
    object = value.toMap();
    return std::nullopt;
}

// The payload of a successful CRM envelope: the decoded "data", or the whole
// envelope without it.
std::optional<Error> crmPayload(const QVariantMap& envelope, QVariant& payload)
{
    // A reply without "data", or with null there, is still a success and gives the caller the
    // whole envelope. Any type other than a string is refused, even a plain JSON object.
    const QVariant data = envelope.value(QStringLiteral("data"));
    if (!data.isValid() || data.isNull()) {
        payload = envelope;
        return std::nullopt;
    }
    if (data.typeId() != QMetaType::QString)
        return ownError(ZQHttpTool::kDataUndecodable);
    const ReplyDecoding::Result decoded = ReplyDecoding::decodeData(data.toString());
    if (decoded.status != ReplyDecoding::Status::Ok) {
        ZQLog(QStringLiteral("reply data refused: %1").arg(ReplyDecoding::describe(decoded.status)));
        return ownError(decoded.status == ReplyDecoding::Status::TooLarge ? ZQHttpTool::kDataTooLarge
                                                                          : ZQHttpTool::kDataUndecodable);
    }
    payload = decoded.value;
    return std::nullopt;
}

// The CRM envelope of the plain and the multipart post. -115 is a notice of
// its own only on the plain post.
void judgeCrmReply(const QString& path, const Decoded& reply, bool noticeCode,
                   const Success& success, const Failure& failure)
{
    if (reply.error) {
        reportTransportFailure(*reply.error, path, failure);
        return;
    }
    const QVariantMap& envelope = reply.object;
    const qint64 code = NSDictionaryGetValue::integerValue(envelope, 0, QStringLiteral("error_code"));
    const QString description =
        NSDictionaryGetValue::stringValueDefault(envelope, QString(), QStringLiteral("error_description"));
    if (handledSessionEnd(code, description))
        return;
    // Without a success callback the caller wants nothing of the reply.
    if (!success)
        return;

    // With noticeCode set, a -115 reply is shown and finished, and neither callback runs. The
    // multipart post passes false, so there the same code falls to the next branch and reaches
    // failure as an error.
    if (code == kCodeNotice && noticeCode) {
        if (description.trimmed().isEmpty()) {
            HudToast::hideHUD();
            return;
        }
        auto* delegate = dynamic_cast<UIAlertViewDelegate*>(ScreenHelpers::getCurrentVC());
        auto* alert = new UIAlertView(QString(), description, delegate, kAcknowledgeButton);
        alert->show();
    } else if (code != 0) {
        // Without a failure callback the refusal is not shown and only the overlay goes. With one,
        // the callback gets the description and the code in its error.
        if (failure) {
            const Error error(description, code);
            showNotice(QString(), description);
            failure(error);
        }
    } else {
        if (reply.payloadError) {
            reportTransportFailure(*reply.payloadError, path, failure);
            return;
        }
        success(reply.payload);
    }
    HudToast::hideHUD();
}

void judgeAccountReply(const QString& path, const Decoded& decoded, bool silentCode,
                       const Success& success, const Failure& failure)
{
    if (decoded.error) {
        reportTransportFailure(*decoded.error, path, failure);
        return;
    }
    const QVariantMap& reply = decoded.object;
    const TarnApiError result = TarnApiError::initWithResponse(reply);
    if (result.succeed()) {
        // The caller hides the progress overlay.
        if (success)
            success(reply);
        return;
    }
    if (handledSessionEnd(result.statusCode(), result.errorDiscribtion()))
        return;
    // 8032 on a POST fails without a word to the user. On a GET the flag is false, and the code is
    // treated like any other refusal, with the alert.
    if (result.statusCode() == kCodeSilentFailure && silentCode) {
        HudToast::hideHUD();
        if (failure)
            failure(std::nullopt);
        return;
    }
    // The user reads the reason in the alert, while the callback gets no error value, just as
    // after an offline stop. The CRM judge differs here: it passes the code on.
    if (failure) {
        HudToast::hideHUD();
        showNotice(kAccountAlertTitle, result.errorDiscribtion());
        failure(std::nullopt);
    }
}

HttpExchange::Request formRequest(const QUrl& url, const QByteArray& method,
                                  const QList<QPair<QString, QString>>& fields)
{
    HttpExchange::Request request;
    request.method = method;
    request.url = url;
    if (method == "GET") {
        // The address already has a query, so the fields join with '&': "?vercode=1" and a = "2"
        // give "?vercode=1&a=2". FullyEncoded keeps earlier escapes such as %26 from turning into
        // separators when the text is parsed again.
        if (!fields.isEmpty())
            request.url = QUrl(url.toString(QUrl::FullyEncoded) + u'&' + QString::fromLatin1(formBody(fields)));
    } else {
        request.headers.append(qMakePair(QByteArray("Content-Type"), kFormContentType));
        request.body = formBody(fields);
    }
    return request;
}

void sendAccountRequest(const QByteArray& method, const QString& path, const QVariantMap& params,
                        Success success, Failure failure, QObject* context)
{
    if (!started(context, success, failure))
        return;
    const QUrl url(accountUrlText(path));
    logRequest(url, params);
    HttpExchange::Request request = formRequest(url, method, formFields(params));
    request.headers.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
    const bool silentCode = method == "POST";
    send(request, path, failure, Payload::None,
         [path, silentCode, success, failure](const Decoded& reply) {
             judgeAccountReply(path, reply, silentCode, success, failure);
         });
}

QString currentTime(const QString& format)
{
    return QDateTime::currentDateTime().toString(format);
}

} // namespace

bool ZQHttpTool::isExistenceNetwork()
{
    return Reachability::isReachable();
}

void ZQHttpTool::postTarnRequestWithPath(const QString& path, const std::optional<QVariantMap>& params,
                                         Success success, Failure failure, QObject* context)
{
    postTarnRequest(path, params, params, std::move(success), std::move(failure), context);
}

void ZQHttpTool::postTarnRequestWithPath(const QString& path, const std::optional<QVariantMap>& params,
                                         const QVariantMap& shown, Success success, Failure failure,
                                         QObject* context)
{
    // shown stands in for the parameters in the log only. When nothing is sent it is dropped as
    // well, so the log does not list parameters the request lacks.
    postTarnRequest(path, params, params ? std::optional<QVariantMap>(shown) : std::nullopt, std::move(success),
                    std::move(failure), context);
}

void ZQHttpTool::postTarnRequest(const QString& path, const std::optional<QVariantMap>& params,
                                 const std::optional<QVariantMap>& shown, Success success, Failure failure,
                                 QObject* context)
{
    if (!started(context, success, failure))
        return;

    const QUrl url = crmUrl(path);
    // The whole map travels as JSON text in one form field: {"ID":"7"} goes out as
    // param=%7B%22ID%22%3A%227%22%7D. Without parameters the text is the word null.
    const QString param = params ? QString::fromUtf8(jsonText(*params, QJsonDocument::Compact))
                                 : QStringLiteral("null");
    const QList<QPair<QString, QString>> fields{{QStringLiteral("param"), param}};
    // Masking works on the map, before it becomes text. Both overloads leave shown empty just when
    // params is, so the fallback to param prints the word null and no unmasked values.
    const QString shownParam = shown ? QString::fromUtf8(jsonText(DebugLog::redact(*shown),
                                                                  QJsonDocument::Compact))
                                     : param;
    ZQLog(DebugLog::describe(QVariantMap{{QStringLiteral("param"), shownParam}}));
    logRequest(url, shown ? QVariant(*shown) : QVariant());

    HttpExchange::Request request = formRequest(url, "POST", fields);
    request.acceptedTypes = kCrmContentTypes;
    send(request, path, failure, Payload::CrmData, [path, success, failure](const Decoded& reply) {
        judgeCrmReply(path, reply, true, success, failure);
    });
}

void ZQHttpTool::postPELKRequestWithPath(const QString& path, const QVariantMap& params,
                                         Success success, Failure failure, QObject* context)
{
    sendAccountRequest("POST", path, params, std::move(success), std::move(failure), context);
}

void ZQHttpTool::getPELKRequestWithPath(const QString& path, const QVariantMap& params,
                                        Success success, Failure failure, QObject* context)
{
    sendAccountRequest("GET", path, params, std::move(success), std::move(failure), context);
}

void ZQHttpTool::postTarnDataRequestWithPath(const QString& path, const QVariantMap& params,
                                             Success success, Failure failure, QObject* context)
{
    if (!started(context, success, failure))
        return;

    // take removes the files from this copy, so their bytes travel as parts of their own and not
    // inside the JSON of "param". The caller's map is unchanged.
    QVariantMap fields = params;
    const QVariantList files = fields.take(QStringLiteral("file")).toList();
    const QVariant kind = fields.value(QStringLiteral("data")).toMap().value(QStringLiteral("Type"));
    // Voice needs the string "4": a number 4, or "data" without "Type", is sent as a picture. One
    // kind holds for all files of the post.
    const bool voice = kind.typeId() == QMetaType::QString && kind.toString() == QStringLiteral("4");
    const QString extension = voice ? QStringLiteral(".mp3") : QStringLiteral(".jpg");
    const QByteArray contentType = voice ? "audio/mpeg" : "image/jpeg";

    HttpExchange::Request request;
    request.url = crmUrl(path);
    request.acceptedTypes = kMultipartContentTypes;
    request.parts.append({QStringLiteral("param"), QString(), QByteArray(),
                          jsonText(fields, QJsonDocument::Indented)});
    for (qsizetype i = 0; i < files.size(); ++i) {
        // The part names run file, file1, file2. They keep the parts apart, as files named within
        // the same second share one timestamp.
        const QString name = i == 0 ? QStringLiteral("file") : QStringLiteral("file%1").arg(i);
        request.parts.append({name, currentTime(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + extension,
                              contentType, files.at(i).toByteArray()});
    }
    send(request, path, failure, Payload::CrmData, [path, success, failure](const Decoded& reply) {
        judgeCrmReply(path, reply, false, success, failure);
    });
}

void ZQHttpTool::postScanDataRequestWithPath(const QString& address, const QVariantMap& params,
                                             Success success, Failure failure, QObject* context)
{
    if (!started(context, success, failure))
        return;

    // Only the first picture is sent; further entries are ignored. The empty list is tested first
    // because first() needs an element.
    const QVariantList files = params.value(QStringLiteral("file")).toList();
    if (files.isEmpty() || files.first().toByteArray().isEmpty()) {
        // Nothing to recognise: fail here instead of posting an empty form.
        reportTransportFailure(ownError(kNoPicture), address, failure);
        return;
    }
    HttpExchange::Request request;
    request.url = QUrl(address);
    request.headers.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
    request.acceptedTypes = kScanContentTypes;
    request.parts.append({QStringLiteral("myfiles"),
                          currentTime(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".jpg"),
                          "image/jpeg", files.first().toByteArray()});
    send(request, address, failure, Payload::None, [address, success, failure](const Decoded& reply) {
        // Logged before the error is looked at, so the text of a reply that is no JSON object
        // shows up in the log too.
        if (success)
            ZQLog(QStringLiteral("retstr--%1").arg(DebugLog::excerpt(reply.body)));
        if (reply.error) {
            reportTransportFailure(*reply.error, address, failure);
            return;
        }
        // Not judged here; the caller hides the progress overlay.
        if (success)
            success(reply.object);
    });
}
