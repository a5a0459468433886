#pragma once

#include "foundation/Error.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class ErrorModel;

// The second request path to the IM service, for screens that build their own
// request dictionaries: every reply with a status from 200 to 299 goes to
// finish as {"di": the decoded reply}, whatever it says; a transport failure
// (or a body that is not JSON) ends the wait overlay and goes to fail. The
// IM host's cookies go with every request and are kept across restarts.
// Outcomes arrive on the main thread, exactly once.
class CommandProcessor final {
public:
    using Finish = std::function<void(const QVariantMap& result, const QVariantMap& request)>;
    using Fail = std::function<void(const Error& error, const QVariantMap& request)>;

    CommandProcessor() = delete;

    // Form fields of "parameters" plus "pv"; no token, no "appType".
    static void postJSONRequestQueue(const QVariantMap& request, Finish finish, Fail fail);
    // Like the direct dispatch plus "access_token" and the "fileArr" parts
    // (no "appType", no re-login); finish receives "di" beside the envelope's
    // "dic" and "error", or beside "arr". Without a token nothing is sent and
    // fail receives -800 "Error,  no login" at once.
    static void postJSONRequestQueueWithToken(const QVariantMap& request, Finish finish, Fail fail);
    static void postJSONRequestWithToken(const QVariantMap& request, Finish finish, Fail fail);

    // Shows the raw reply's tip level (under "dic", else "di"), whether it
    // names a success or a failure; true when handled.
    static bool showTipDes(const QVariantMap& result);
    static bool ErrorDispose(const QVariantMap& result);
    static bool ErrorDisposeWithError(const Error& error);

    // Permits every request.
    static bool canSendRequest(const QVariantMap& request, const Fail& fail);
    // "url/path?access_token=..." (or "&" when the path holds a "?").
    static QString buildUrlWithToken(const QVariantMap& request);
    static QVariantMap makeRequestUrl(const QString& url, const QString& path, const QVariantMap& parameters);
    static QVariantMap makeRequestUrl(const QString& url, const QString& path, const QVariantMap& parameters,
                                      const QByteArray& data, const QString& name, const QString& fileName,
                                      const QString& mimeType);

    // The attachment walk of CmdBase::processVideoDataArray for screens that
    // post through this dispatcher. Without `out` nothing is collected and
    // `done` receives none; a failed or cancelled video export shows the tip
    // "视频处理出错，<description>" and gives the builder nothing for that item.
    using PartBuilder = std::function<QVariant(const QString& suffix, qint64 index, const QByteArray& bytes)>;
    using PartsDone = std::function<void(const std::optional<QVariantList>& parts)>;
    static void processVideo(const QVariantList& items, qint64 index, std::optional<QVariantList> out,
                             PartBuilder builder, PartsDone done);
};
