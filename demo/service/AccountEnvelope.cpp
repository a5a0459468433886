/*
 * Builds the account replies and makes the form checks that handlers run first; a check returns
 * the refusal to send back, or nullopt when the request may go on.
 */
#include "AccountEnvelope.h"

#include "RecordedRequest.h"
#include "foundation/AppConfig.h"

AccountEnvelope::Reply AccountEnvelope::ok(const QJsonObject& members)
{
    return ServiceHost::accountReply(0, QString(), members);
}

AccountEnvelope::Reply AccountEnvelope::refuse(int code, const QString& description)
{
    return ServiceHost::accountReply(code, description);
}

QString AccountEnvelope::field(const RecordedRequest& request, const QString& name)
{
    // An absent field and an empty one read alike here, so code that must tell them apart asks
    // request.field() itself.
    return request.field(name).value_or(QString());
}

std::optional<AccountEnvelope::Reply> AccountEnvelope::missing(const RecordedRequest& request,
                                                               const QStringList& names)
{
    for (const QString& name : names) {
        // Only absence is refused: a field sent with an empty value passes.
        if (!request.field(name))
            return refuse(MissingField, QStringLiteral("缺少参数%1").arg(name));
    }
    // The client type travels as "from_type" or "fromType", always "3".
    for (const QString& name : {QStringLiteral("from_type"), QStringLiteral("fromType")}) {
        // The client type is compared only when the caller lists its field in `names`.
        if (names.contains(name) && field(request, name) != AppConfig::shared().clientType())
            return refuse(MissingField, QStringLiteral("参数错误%1").arg(name));
    }
    return std::nullopt;
}

std::optional<AccountEnvelope::Reply> AccountEnvelope::badClient(const RecordedRequest& request)
{
    const AppConfig& config = AppConfig::shared();
    if (field(request, QStringLiteral("client_id")) != config.clientId() ||
        field(request, QStringLiteral("client_secret")) != config.clientSecret())
        return refuse(BadClient, QStringLiteral("客户端认证失败"));
    return std::nullopt;
}
