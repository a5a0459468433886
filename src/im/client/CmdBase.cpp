/*
 * Sends the messenger's requests and turns each outcome into one of two callbacks, finish or fail.
 * A request passes through send to the HTTP client, and its answer is sorted by handleReply or
 * handleTransportFailure. A request without a valid login is parked in a shared queue while a
 * single silent login runs, then sent again or failed together with the others. On top of this,
 * postCommand builds the usual pair of steps, which show failures by tip level and hand the caller
 * an ErrorModel.
 */
#include "im/client/CmdBase.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/DebugLogStructures.h"
#include "im/client/ImHttpClient.h"
#include "im/client/LoginService.h"
#include "im/store/ErrorModel.h"
#include "toolkit/waits/WaitViewUtil.h"

#include <QList>
#include <exception>
#include <optional>
#include <utility>

namespace {

// Used both for the service's replies and for the info of locally made errors, so that one
// ErrorModel can be filled from either.
const QString kReplyCode = QStringLiteral("error_code");
const QString kReplyDescription = QStringLiteral("error_description");
const QString kReplyTipLevel = QStringLiteral("tip_level");

// A silent re-login is allowed once per request; the login's own request
// allows none, so its 10001 fails like any other failure.
constexpr int kReloginsPerRequest = 1;

// What is needed to send a request again from the start, or to fail it. The count is already
// lowered by the re-login it waits for.
struct Waiting {
    QVariantMap request;
    CmdBase::Finish finish;
    CmdBase::Fail fail;
    int reloginsLeft = 0;
};

// The one re-login that requests meeting 10001 (or holding no token) share.
struct Relogin {
    // Set from the start of a login until its answer is taken; requests arriving meanwhile only
    // queue.
    bool running = false;
    // Numbers the login runs, so that an answer belonging to an abandoned run can be told from the
    // present one.
    quint64 generation = 0;
    QList<Waiting> waiting;
};

// No lock guards this state, so everything that touches it has to stay on one thread.
Relogin& relogin()
{
    static Relogin state;
    return state;
}

// Calls a caller's block; a block that throws ends the request, logged.
template <class Block, class... Args>
void deliver(const Block& block, const char* what, Args&&... args)
{
    if (!block)
        return;
    // When the waiting requests are failed in a row, this keeps one throwing block from robbing
    // the rest of their answer. Exceptions not derived from std::exception still pass through.
    try {
        block(std::forward<Args>(args)...);
    } catch (const std::exception& exception) {
        ZQLog(QStringLiteral("%1\n%2").arg(QLatin1String(what), QString::fromUtf8(exception.what())));
    }
}

// The login failure's record as a dictionary: its texts, no tip level, so the
// waiting request's fail step shows nothing more.
QVariantMap recordInfo(const ErrorModel& record)
{
    QVariantMap info;
    const std::pair<QString, QVariant> members[] = {
        {kReplyCode, record.error_code()},   {QStringLiteral("error"), record.error()},
        {kReplyDescription, record.error_description()}, {QStringLiteral("errcode"), record.errcode()},
        {QStringLiteral("errstr"), record.errstr()},     {QStringLiteral("data"), record.data()}};
    for (const auto& [key, value] : members) {
        // A member the record does not hold is left out, so readers find the key missing rather
        // than present with an invalid value.
        if (value.isValid())
            info.insert(key, value);
    }
    return info;
}

void send(const QVariantMap& request, const QString& token, CmdBase::Finish finish, CmdBase::Fail fail,
          int reloginsLeft);
void sendWithToken(const QVariantMap& request, CmdBase::Finish finish, CmdBase::Fail fail, int reloginsLeft);

void joinRelogin(Waiting waiting)
{
    Relogin& state = relogin();
    // Queued before the check, so the request that starts the login is in the list as well. If A,
    // B and C fail in turn, A starts the login, B and C just join, and success sends A, B, C in
    // that order.
    state.waiting.append(std::move(waiting));
    if (state.running)
        return;
    // Set before the login is started: an answer delivered at once must find the run marked as
    // active, or takeWaiting would discard it.
    state.running = true;
    const quint64 generation = ++state.generation;
    auto takeWaiting = [generation]() -> std::optional<QList<Waiting>> {
        Relogin& s = relogin();
        // Turns away a second answer of the same run and an answer that comes after a reset.
        if (s.generation != generation || !s.running)
            return std::nullopt;
        // The state is released before the list is worked through. Sending again can call
        // joinRelogin at once, which must then be able to start a new run and fill a new list
        // without changing the one being iterated.
        s.running = false;
        return std::exchange(s.waiting, {});
    };
    LoginService::autoUserLogin(
        [takeWaiting](const QVariant&) {
            const auto waiting = takeWaiting();
            if (!waiting)
                return;
            // Goes through sendWithToken so that the token is read afresh. The count has dropped
            // from 1 to 0, so a second 10001 is delivered as a failure instead of looping through
            // logins.
            for (const Waiting& w : *waiting)
                sendWithToken(w.request, w.finish, w.fail, w.reloginsLeft);
        },
        [takeWaiting](const std::shared_ptr<ErrorModel>& error) {
            const auto waiting = takeWaiting();
            if (!waiting)
                return;
            // A login failure without a record gives empty info, so the waiting requests still get
            // their fail call.
            const QVariantMap info = error ? recordInfo(*error) : QVariantMap();
            for (const Waiting& w : *waiting)
                deliver(w.fail, "fail", Error(QString::fromLatin1(CmdBase::kDomain), CmdBase::kOwnFailure, info),
                        w.request);
        });
}

void sendWithToken(const QVariantMap& request, CmdBase::Finish finish, CmdBase::Fail fail, int reloginsLeft)
{
    const QString token = LoginService::getToken();
    // Null means no login; an empty but non-null token is passed on, and send then leaves the
    // field out.
    if (!token.isNull()) {
        send(request, token, std::move(finish), std::move(fail), reloginsLeft);
        return;
    }
    ZQLog(QStringLiteral("Error, no login "));
    if (reloginsLeft > 0) {
        joinRelogin({request, std::move(finish), std::move(fail), reloginsLeft - 1});
        return;
    }
    // Reached when the allowed login has been used up and there is still no token. Nothing goes
    // over the network, and tip level 0 makes the display step show nothing.
    deliver(fail, "fail", CmdBase::ownFailure(QStringLiteral("10001"), QStringLiteral("Error, no login"), 0,
                                              QStringLiteral("Error, no login")),
            request);
}

void handleTransportFailure(Error error, const QVariantMap& request, const CmdBase::Fail& fail)
{
    // Logged before the error is replaced below, so the log keeps the original domain, code and
    // info.
    ZQLog(QStringLiteral("[HTTPClient Error]: %1").arg(error.localizedDescription()));
    ZQLog(QStringLiteral("[HTTPClient Error]: %1 %2 %3")
              .arg(error.domain)
              .arg(error.code)
              .arg(DebugLog::describeRedacted(error.userInfo)));
    // Timeouts and bad statuses become own failures with tip level 1, which the display step turns
    // into an alert. Other transport errors go on unchanged.
    if (error.code == ImHttpClient::kTimedOut) {
        error = CmdBase::ownFailure(QStringLiteral("-2"), QStringLiteral("请求超时，请检查网络联通性。"), 1,
                                    QStringLiteral("网络请求超时"));
    } else if (error.code == ImHttpClient::kBadStatus) {
        // A status of 503, for example, ends up in both the description for the user and the
        // localized text.
        const QString status = error.userInfo.value(QString::fromLatin1(ImHttpClient::kStatusKey)).toString();
        error = CmdBase::ownFailure(QStringLiteral("-2"), QStringLiteral("请求失败，status code: %1。").arg(status), 1,
                                    QStringLiteral("Expected status code in (200-299), got %1").arg(status));
    }
    deliver(fail, "fail", error, request);
}

void handleReply(const QVariant& document, const QVariantMap& request, const CmdBase::Finish& finish,
                 const CmdBase::Fail& fail, int reloginsLeft)
{
    if (document.typeId() == QMetaType::QVariantList) {
        // Kept apart under "arr": finishStep looks for "dic" and reports a list as a wrong shape,
        // so list replies are of use only to callers that bring their own finish block.
        deliver(finish, "error", QVariantMap{{QStringLiteral("arr"), document}}, request);
        return;
    }
    if (document.typeId() != QMetaType::QVariantMap) {
        // An empty body, or one that is not JSON.
        deliver(fail, "fail", CmdBase::ownFailure(QStringLiteral("-1"), QStringLiteral("请求出错"), 1,
                                                  QStringLiteral("请求返回数据格式错误")),
                request);
        return;
    }
    const QVariantMap reply = document.toMap();
    auto record = BaseModel::withContent<ErrorModel>(reply);
    if (record->isSuccessed()) {
        // The record travels beside the raw reply, where errorOf can take it out again.
        deliver(finish, "error",
                QVariantMap{{QStringLiteral("dic"), reply},
                            {QStringLiteral("error"), QVariant::fromValue(RecordPtr(record))}},
                request);
        return;
    }
    // Folds the second error form into the first before the code is examined. An errcode of 10001
    // thus also leads to a re-login, and the other codes are shown as a tip through level 2.
    if (record->errcode().isValid()) {
        record->setError_code(record->errcode());
        record->setError_description(record->errstr());
        record->setTip_level(2);
    }
    const QString code = BaseModel::textValue(record->error_code());
    const QString description = BaseModel::textValue(record->error_description());
    // The login's own request must come with a count of 0: if it joined the queue, it would wait
    // for the login that it is itself carrying out.
    if (BaseModel::integerValue(record->error_code()) == 10001 && reloginsLeft > 0) {
        joinRelogin({request, finish, fail, reloginsLeft - 1});
        return;
    }
    // Code 20101 keeps the bare description; another code, say 5 with description "x", gives
    // "Error, code:5,err:x ".
    const QString message = BaseModel::integerValue(record->error_code()) == 20101
                                ? description
                                : QStringLiteral("Error, code:%1,err:%2 ").arg(code, description);
    // The service decides the description's length; the log line must not.
    ZQLog(DebugLog::excerpt(message.toUtf8()));
    // The code and description stay separate from the composed message, so the user sees the plain
    // description while the localized text carries the code.
    deliver(fail, "fail", CmdBase::ownFailure(code, description, record->tip_level(), message), request);
}

void send(const QVariantMap& request, const QString& token, CmdBase::Finish finish, CmdBase::Fail fail,
          int reloginsLeft)
{
    // A copy, so the stored request never contains a token and a repeat after a login gets the new
    // one. The fields added below replace any the caller gave under the same names.
    QVariantMap fields = request.value(QStringLiteral("parameters")).toMap();
    if (!token.isEmpty())
        fields.insert(QStringLiteral("access_token"), token);
    fields.insert(QStringLiteral("pv"), AppConfig::shared().versionTag());
    fields.insert(QStringLiteral("appType"), AppConfig::shared().imAppType());
    // Joined as they stand: the separating slash has to be in one of the two parts.
    const QString url =
        request.value(QStringLiteral("url")).toString() + request.value(QStringLiteral("path")).toString();
    // The block owns copies of the request and the callbacks, since they are needed for the
    // answer, and for a repeat, after this function has returned.
    ImHttpClient::postJson(url, fields, ImHttpClient::filePartsOf(request.value(QStringLiteral("fileArr"))),
                           ImHttpClient::dataPartsOf(request.value(QStringLiteral("dataArr"))),
                           [request, finish = std::move(finish), fail = std::move(fail),
                            reloginsLeft](const std::optional<Error>& error, const QVariant& document) {
                               if (error)
                                   handleTransportFailure(*error, request, fail);
                               else
                                   handleReply(document, request, finish, fail, reloginsLeft);
                           });
}

} // namespace

// --- The envelope ---------------------------------------------------------------------------

Error CmdBase::ownFailure(const QString& code, const QString& description, qint64 tipLevel,
                          const QString& localizedDescription)
{
    // Shaped like a service failure: the fail step can read code, description and tip level from
    // the info just as from a reply.
    return Error(QString::fromLatin1(kDomain), kOwnFailure,
                 {{QString::fromLatin1(Error::kDescriptionKey), localizedDescription},
                  {kReplyDescription, description},
                  {kReplyCode, code},
                  {kReplyTipLevel, tipLevel}});
}

void CmdBase::postJSONRequestQueue(const QVariantMap& request, const QString& token, Finish finish, Fail fail)
{
    // The given token serves the first attempt only; a repeat after a re-login uses the one
    // LoginService then holds.
    send(request, token, std::move(finish), std::move(fail), kReloginsPerRequest);
}

void CmdBase::postJSONRequestQueueWithToken(const QVariantMap& request, Finish finish, Fail fail)
{
    sendWithToken(request, std::move(finish), std::move(fail), kReloginsPerRequest);
}

void CmdBase::postWithoutRelogin(const QVariantMap& request, Finish finish, Fail fail)
{
    // For requests that must not trigger a login: no token is added, and a count of 0 lets 10001
    // fail directly.
    send(request, QString(), std::move(finish), std::move(fail), 0);
}

bool CmdBase::reloginRunning() { return relogin().running; }

void CmdBase::resetForTesting()
{
    Relogin& state = relogin();
    state.running = false;
    // The waiting requests are dropped without a call to their blocks.
    state.waiting.clear();
    // Makes the answer of a login still under way count as outdated, even if a new run has started
    // by then.
    ++state.generation;
}

// --- Showing failures -----------------------------------------------------------------------

std::shared_ptr<ErrorModel> CmdBase::errorOf(const QVariantMap& result)
{
    // Gives null when the entry is missing or holds another kind of record, which callers treat as
    // nothing to show.
    return std::dynamic_pointer_cast<ErrorModel>(result.value(QStringLiteral("error")).value<RecordPtr>());
}

bool CmdBase::showByTipLevel(qint64 tipLevel, const QString& description)
{
    // The result says whether the failure counts as handled, not whether something appeared: 3 is
    // silent yet true, while 0 and unlisted levels give false. Level -1 replaces the description
    // with a fixed text.
    switch (tipLevel) {
    case 3:
        return true;
    case -1:
        WaitViewUtil::showAlart(QStringLiteral("错误提示"), QStringLiteral("操作失败"));
        return true;
    case 1:
        WaitViewUtil::showAlart(QStringLiteral("错误提示"), description);
        return true;
    case 2:
        WaitViewUtil::showTip(description);
        return true;
    default:
        return false;
    }
}

bool CmdBase::ErrorDispose(const QVariantMap& result)
{
    const std::shared_ptr<ErrorModel> error = errorOf(result);
    return error && showByTipLevel(error->tip_level(), BaseModel::textValue(error->error_description()));
}

bool CmdBase::ErrorDisposeWithErrorModel(const std::shared_ptr<ErrorModel>& error)
{
    // Wrapped in the result form so that records and results share one display path; a null record
    // comes back from errorOf as null and gives false.
    return ErrorDispose({{QStringLiteral("error"), QVariant::fromValue(RecordPtr(error))}});
}

bool CmdBase::ErrorDisposeWithError(const Error& error)
{
    if (error.userInfo.isEmpty())
        return false;
    return ErrorDisposeWithErrorModel(BaseModel::withContent<ErrorModel>(error.userInfo));
}

// --- The command shape ------------------------------------------------------------------------

QVariantMap CmdBase::makeRequest(const QString& path, const QVariantMap& fields)
{
    return {{QStringLiteral("url"), AppConfig::shared().imRoot()},
            {QStringLiteral("path"), path},
            {QStringLiteral("parameters"), fields}};
}

void CmdBase::reportWrongShape(const ErrorBlock& error)
{
    // Tip level 1, so the user gets an alert before the caller's block receives the same record.
    const auto record = ErrorModel::initWithErrorCode(QStringLiteral("-1"), QStringLiteral("请求出错"), 1);
    ErrorDisposeWithErrorModel(record);
    deliver(error, "error", record);
}

CmdBase::Finish CmdBase::finishStep(const QString& successText, Success success, ErrorBlock error, bool wholeReply)
{
    return [successText, success = std::move(success), error = std::move(error), wholeReply](
               const QVariantMap& result, const QVariantMap&) {
        if (!successText.isNull())
            ZQLog(successText);
        const QVariant dic = result.value(QStringLiteral("dic"));
        // Also catches a list reply, which has "arr" but no "dic".
        if (dic.typeId() != QMetaType::QVariantMap) {
            reportWrongShape(error);
            return;
        }
        const QVariantMap reply = dic.toMap();
        const auto record = BaseModel::withContent<ErrorModel>(reply);
        if (record->isSuccessed()) {
            // With a reply of {"data": {"a": 1}}, success normally receives {"a": 1}; with
            // wholeReply it receives the outer map, which commands need when their values lie
            // beside "data".
            deliver(success, "success", wholeReply ? dic : reply.value(QStringLiteral("data")));
            return;
        }
        ErrorDisposeWithErrorModel(record);
        deliver(error, "error", record);
    };
}

CmdBase::Fail CmdBase::failStep(ErrorBlock error)
{
    return [error = std::move(error)](const Error& failure, const QVariantMap&) {
        const auto record = ErrorModel::initWithError(failure);
        // Shown before the caller's block runs, so that block must not show the same failure
        // again.
        ErrorDisposeWithErrorModel(record);
        deliver(error, "error", record);
    };
}

void CmdBase::postCommand(const QString& path, const QVariantMap& fields, const QString& successText,
                          Success success, ErrorBlock error, bool wholeReply)
{
    // The error block is copied into both steps, because either one may be the step that reports
    // the failure.
    postJSONRequestQueueWithToken(makeRequest(path, fields), finishStep(successText, std::move(success), error, wholeReply),
                                  failStep(error));
}

// --- Commands ---------------------------------------------------------------------------------

void CmdBase::insertLog(const QString& type, const QString& version, const QString& os_version, qint64 member_id,
                        const QString& date_time, const QString& device, const QString& device_id,
                        const QString& network_env, const QString& message, Success success, ErrorBlock error)
{
    const QVariantMap fields{{QStringLiteral("type"), type},
                             {QStringLiteral("version"), version},
                             {QStringLiteral("os_version"), os_version},
                             {QStringLiteral("member_id"), member_id},
                             {QStringLiteral("date_time"), date_time},
                             {QStringLiteral("device"), device},
                             {QStringLiteral("device_id"), device_id},
                             {QStringLiteral("network_env"), network_env},
                             {QStringLiteral("message"), message}};
    // Bypasses the token check, so a log entry can be sent while nobody is logged in.
    postJSONRequestQueue(makeRequest(QStringLiteral("RQErrorlog/insertLog"), fields), QString(),
                         finishStep(QStringLiteral("插入日志成功"), std::move(success), error, false), failStep(error));
}

void CmdBase::getAppNewNums(const QString& qzId, Success success, ErrorBlock error)
{
    // Asks for the whole reply, because the counts are read from its top level and not from
    // "data".
    postCommand(QStringLiteral("app/getAppNewNums"), {{QStringLiteral("qz_id"), qzId}},
                QStringLiteral("获取应用更新数成功"), std::move(success), std::move(error), true);
}

void CmdBase::imInit(const QString& qzId, Success success, ErrorBlock error)
{
    // Answers before the method returns and sends nothing. The record carries a tip level, but no
    // display step runs here, so showing it is up to the caller. An empty, non-null id passes this
    // check.
    if (qzId.isNull()) {
        deliver(error, "error", ErrorModel::initWithErrorCode(QStringLiteral("0"), QStringLiteral("参数错误"), 2));
        return;
    }
    postCommand(QStringLiteral("im/im_init"), {{QStringLiteral("qz_id"), qzId}}, QStringLiteral("IM获取最近联系人成功"),
                std::move(success), std::move(error));
}
