/*
 * Posts request dictionaries holding "url", "path", "parameters" and optionally "fileArr", which
 * makeRequestUrl can start off. The two queue methods add the version field, and one also the
 * token, then pass their own shape function to dispatch. dispatch sends the form through
 * ImHttpClient and ends in either finish with the shaped reply or fail with an error. Tips, error
 * handling and the attachment walk are handed on to CmdBase. The class holds no state: token and
 * version are read anew for each request.
 */
#include "im/client/CommandProcessor.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/DebugLogStructures.h"
#include "im/client/CmdBase.h"
#include "im/client/ImHttpClient.h"
#include "im/client/LoginService.h"
#include "im/store/ErrorModel.h"
#include "toolkit/waits/WaitViewUtil.h"

#include <QUrl>

namespace {

// Joins without a separator, so either url must end in a slash or path must start with one:
// "root/" and "user/follow" give "root/user/follow". buildUrlWithToken differs, as it puts in a
// slash itself.
QString requestUrl(const QVariantMap& request)
{
    return request.value(QStringLiteral("url")).toString() + request.value(QStringLiteral("path")).toString();
}

// Sends the fields; `shape` turns a parsed reply (a dictionary or a list)
// into the finish result.
void dispatch(const QVariantMap& request, const QVariantMap& fields, const QList<ImHttpClient::FilePart>& files,
              std::function<QVariantMap(const QVariant&)> shape, CommandProcessor::Finish finish,
              CommandProcessor::Fail fail)
{
    ImHttpClient::postJson(
        requestUrl(request), fields, files, {},
        [request, shape = std::move(shape), finish = std::move(finish), fail = std::move(fail)](
            const std::optional<Error>& transport, const QVariant& document) {
            std::optional<Error> error = transport;
            // No transport error but no decoded document either: an error is made up here so that
            // finish does not see an invalid document.
            if (!error && !document.isValid()) {
                error = CmdBase::ownFailure(QStringLiteral("-1"), QStringLiteral("请求出错"), 1,
                                            QStringLiteral("请求返回数据格式错误"));
            }
            if (error) {
                // Only the failure branch ends the wait overlay; on success it is left as it is
                // for finish to deal with.
                WaitViewUtil::endLoading();
                ZQLog(QStringLiteral("[HTTPClient Error]: %1").arg(error->localizedDescription()));
                if (fail)
                    fail(*error, request);
                return;
            }
            // The reply is shaped only when someone wants it; without finish the shape step is
            // skipped too.
            if (finish)
                finish(shape(document), request);
        });
    // The fields include the access token on the token path, so both dictionaries are logged
    // through describeRedacted.
    ZQLog(QStringLiteral("postJSONRequest 命令请求：%1\n%2").arg(DebugLog::describeRedacted(request), DebugLog::describeRedacted(fields)));
}

} // namespace

void CommandProcessor::postJSONRequestQueue(const QVariantMap& request, Finish finish, Fail fail)
{
    canSendRequest(request, fail);
    // A request without "parameters" gives an empty map, so the form then holds just "pv".
    QVariantMap fields = request.value(QStringLiteral("parameters")).toMap();
    fields.insert(QStringLiteral("pv"), AppConfig::shared().versionTag());
    dispatch(
        request, fields, {},
        [](const QVariant& document) { return QVariantMap{{QStringLiteral("di"), document}}; },
        std::move(finish), std::move(fail));
}

void CommandProcessor::postJSONRequestQueueWithToken(const QVariantMap& request, Finish finish, Fail fail)
{
    canSendRequest(request, fail);
    const QString token = LoginService::getToken();
    // Only a null token counts as not logged in; an empty, non-null one would be sent. This exit
    // bypasses dispatch, so fail runs before the method returns and the wait overlay is not
    // touched.
    if (token.isNull()) {
        ZQLog(QStringLiteral("Error, no login "));
        if (fail)
            fail(Error::withDescription(QString::fromLatin1(CmdBase::kDomain), CmdBase::kOwnFailure,
                                        QStringLiteral("Error,  no login")),
                 request);
        return;
    }
    QVariantMap fields = request.value(QStringLiteral("parameters")).toMap();
    // Inserted after the caller's parameters, so an "access_token" or "pv" among them is replaced.
    fields.insert(QStringLiteral("access_token"), token);
    fields.insert(QStringLiteral("pv"), AppConfig::shared().versionTag());
    dispatch(
        request, fields, ImHttpClient::filePartsOf(request.value(QStringLiteral("fileArr"))),
        [](const QVariant& reply) {
            // The reply is filed by its type: the list [1,2] gives "di" and "arr", while a
            // dictionary gives "di", "dic" and "error". Any other value is found under "di" alone.
            QVariantMap result{{QStringLiteral("di"), reply}};
            if (reply.typeId() == QMetaType::QVariantList) {
                result.insert(QStringLiteral("arr"), reply);
            } else if (reply.typeId() == QMetaType::QVariantMap) {
                result.insert(QStringLiteral("dic"), reply);
                // The record is made for each dictionary reply, successes included, so the
                // presence of "error" does not mean failure. It is stored as a RecordPtr, the type
                // a reader must ask the variant for.
                result.insert(QStringLiteral("error"),
                              QVariant::fromValue(RecordPtr(BaseModel::withContent<ErrorModel>(reply))));
            }
            return result;
        },
        std::move(finish), std::move(fail));
}

void CommandProcessor::postJSONRequestWithToken(const QVariantMap& request, Finish finish, Fail fail)
{
    postJSONRequestQueueWithToken(request, std::move(finish), std::move(fail));
}

bool CommandProcessor::showTipDes(const QVariantMap& result)
{
    QVariant d = result.value(QStringLiteral("dic"));
    // Results of postJSONRequestQueue have no "dic", so the raw reply is taken instead. A list
    // reply then fails the type test and counts as not handled.
    if (!d.isValid())
        d = result.value(QStringLiteral("di"));
    if (d.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap reply = d.toMap();
    const QString description = BaseModel::textValue(reply.value(QStringLiteral("error_description")));
    return CmdBase::showByTipLevel(BaseModel::integerValue(reply.value(QStringLiteral("tip_level"))), description);
}

bool CommandProcessor::ErrorDispose(const QVariantMap& result) { return CmdBase::ErrorDispose(result); }

bool CommandProcessor::ErrorDisposeWithError(const Error& error) { return CmdBase::ErrorDisposeWithError(error); }

bool CommandProcessor::canSendRequest(const QVariantMap&, const Fail&) { return true; }

// Builds an address that carries its token in the query. With url "root", path "a?b=1" and token
// "x&y" the result is "root/a?b=1&access_token=x%26y". All four texts are filled in by one arg
// call, because chained calls could take a "%" and digit inside an earlier text for a place
// marker.
QString CommandProcessor::buildUrlWithToken(const QVariantMap& request)
{
    QString token = LoginService::getToken();
    // Not being logged in does not stop this method: the address is still built and ends in
    // "access_token=" with no value.
    if (token.isNull()) {
        ZQLog(QStringLiteral("Error, no login "));
        token = QString(QLatin1String(""));
    }
    const QString path = request.value(QStringLiteral("path")).toString();
    // The token is one query value: an "&", "#" or "+" in it must not end it.
    return QStringLiteral("%1/%2%3access_token=%4")
        .arg(request.value(QStringLiteral("url")).toString(), path,
             path.contains(u'?') ? QStringLiteral("&") : QStringLiteral("?"),
             QString::fromLatin1(QUrl::toPercentEncoding(token)));
}

QVariantMap CommandProcessor::makeRequestUrl(const QString& url, const QString& path, const QVariantMap& parameters)
{
    return {{QStringLiteral("url"), url}, {QStringLiteral("path"), path}, {QStringLiteral("parameters"), parameters}};
}

QVariantMap CommandProcessor::makeRequestUrl(const QString& url, const QString& path, const QVariantMap& parameters,
                                             const QByteArray& data, const QString& name, const QString& fileName,
                                             const QString& mimeType)
{
    QVariantMap request = makeRequestUrl(url, path, parameters);
    // The picture data sits beside the form parameters, under "fileDic". Its keys "filename" and
    // "mimetype" are all lower case, unlike "fileName" and "mimeType" in the avatar parts of
    // "fileArr".
    request.insert(QStringLiteral("fileDic"), QVariantMap{{QStringLiteral("data"), data},
                                                          {QStringLiteral("name"), name},
                                                          {QStringLiteral("filename"), fileName},
                                                          {QStringLiteral("mimetype"), mimeType}});
    return request;
}

void CommandProcessor::processVideo(const QVariantList& items, qint64 index, std::optional<QVariantList> out,
                                    PartBuilder builder, PartsDone done)
{
    // Stays empty when no builder was given, so the walk receives an empty function rather than a
    // wrapper that would throw on calling one.
    CmdBase::PartBuilder withError;
    // Adapts the three-argument builder to the walk's four-argument form; the item's error is
    // dropped because this builder has no place for it.
    if (builder)
        withError = [builder = std::move(builder)](const QString& suffix, qint64 at, const QByteArray& bytes,
                                                   const std::optional<Error>&) { return builder(suffix, at, bytes); };
    CmdBase::walkAttachments(items, index, std::move(out), std::move(withError), std::move(done), true);
}
