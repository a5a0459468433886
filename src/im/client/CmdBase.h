#pragma once

#include "foundation/Error.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class ErrorModel;

// The messenger's road to the IM service: class operations only, no state
// but the one silent re-login that requests share while it runs.
//
// A request dictionary holds "url" (the IM service root), "path",
// "parameters" (form fields) and optionally "fileArr" (items "data", "name",
// "fileName", "mimeType") and "dataArr" (items "data", "name"). Finish
// receives {"dic": the reply, "error": its ErrorModel as a RecordPtr} or
// {"arr": the reply list}; fail receives an error of code -800 (the
// envelope's own failures, texts in the user info) or a transport error.
// Outcomes arrive on the main thread; for one request exactly one of the two
// blocks runs, once.
class CmdBase final {
public:
    using Finish = std::function<void(const QVariantMap& result, const QVariantMap& request)>;
    using Fail = std::function<void(const Error& error, const QVariantMap& request)>;
    using Success = std::function<void(const QVariant& value)>;
    using ErrorBlock = std::function<void(const std::shared_ptr<ErrorModel>& error)>;

    static constexpr const char* kDomain = "com.zq.kxn.im";
    static constexpr qint64 kOwnFailure = -800;

    CmdBase() = delete;

    // --- The envelope.
    // Adds "access_token" (when `token` is a non-empty text), "pv" and
    // "appType" to a copy of the parameters and posts. A reply naming 10001
    // starts the silent re-login and posts the request again after it.
    static void postJSONRequestQueue(const QVariantMap& request, const QString& token, Finish finish, Fail fail);
    // The same with the account's current token; without one the silent
    // re-login comes first.
    static void postJSONRequestQueueWithToken(const QVariantMap& request, Finish finish, Fail fail);
    // Without a token and without any re-login: a 10001 in the reply fails
    // like any other failure (the messenger's own login).
    static void postWithoutRelogin(const QVariantMap& request, Finish finish, Fail fail);

    // --- Showing a failure by its tip level: 3 silent, -1 the alert
    // "操作失败", 1 an alert with the description, 2 a tip; true when shown or
    // silent by its level.
    static bool ErrorDispose(const QVariantMap& result);
    // The presentation of one tip level; 0 and unknown levels show nothing
    // and answer false.
    static bool showByTipLevel(qint64 tipLevel, const QString& description);
    static bool ErrorDisposeWithErrorModel(const std::shared_ptr<ErrorModel>& error);
    static bool ErrorDisposeWithError(const Error& error);
    // The ErrorModel a finish result holds under "error"; null when none.
    static std::shared_ptr<ErrorModel> errorOf(const QVariantMap& result);

    // --- The shape every command follows: a finish step that logs
    // `successText`, calls success with the reply's "data" (or the whole reply
    // when `wholeReply`) or shows and reports the reply's failure, and calls
    // neither for a list reply; a fail step that shows and reports the error.
    static void postCommand(const QString& path, const QVariantMap& fields, const QString& successText,
                            Success success, ErrorBlock error, bool wholeReply = false);
    static QVariantMap makeRequest(const QString& path, const QVariantMap& fields);
    static Finish finishStep(const QString& successText, Success success, ErrorBlock error, bool wholeReply);
    static Fail failStep(ErrorBlock error);

    // --- Commands.
    static void insertLog(const QString& type, const QString& version, const QString& os_version, qint64 member_id,
                          const QString& date_time, const QString& device, const QString& device_id,
                          const QString& network_env, const QString& message, Success success, ErrorBlock error);
    // "app/getAppNewNums"; success receives the whole reply.
    static void getAppNewNums(const QString& qzId, Success success, ErrorBlock error);
    // "im/im_init"; without a space id nothing is sent and error receives
    // {"0", "参数错误", tip 2}, not shown.
    // A null text is an absent space id; "" is sent as it is.
    static void imInit(const QString& qzId, Success success, ErrorBlock error);
    // "user/getUserInfoInQZ"; success receives the whole reply.
    static void getUserInfoInQZ(const QString& qzId, qint64 member_id, const QString& idtype, Success success,
                                ErrorBlock error);

    // --- Login and company-join commands.
    // "oauth2/loginNew", posted without a token and never re-logging in on
    // its own; success receives the reply's data dictionary (holding
    // "access_token"). Returns "".
    static QString loginAccount(const QString& userName, const QString& password, const QString& qzId,
                                Success success, ErrorBlock error);
    // An absent (null) argument sends nothing and reports an ErrorModel with
    // only "error_description", not shown.
    static void getUserVerifyInfoMember_id(const QString& member_id, Success success, ErrorBlock error);
    static void remindAdminAuditCompanyId(const QString& companyId, const QString& muid, Success success,
                                          ErrorBlock error);
    static void revokeJoinCompanyCompanyId(const QString& companyId, const QString& member_id, Success success,
                                           ErrorBlock error);
    static void getNotifyDetailMember_id(const QString& member_id, const QString& object_id, Success success,
                                         ErrorBlock error);
    static void verfyCompanyName(const QString& companyName, const QString& qz_id, Success success,
                                 ErrorBlock error);

    // A silent re-login is running (tests).
    static bool reloginRunning();
    // Forgets a re-login in progress and the requests waiting on it (tests).
    static void resetForTesting();

    // An error of the envelope's own (code -800) with these texts.
    static Error ownFailure(const QString& code, const QString& description, qint64 tipLevel,
                            const QString& localizedDescription);
    // The shared finish step of a command whose reply came back as a list
    // or a body of another shape: error {"-1", "请求出错", tip 1}, shown.
    static void reportWrongShape(const ErrorBlock& error);
};
