// The messenger's own login and the company-join commands.
#include "im/client/CmdBase.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/DebugLogStructures.h"
#include "im/client/CmdTable.h"
#include "im/store/ErrorModel.h"

#include <QList>
#include <utility>

namespace {

using Field = std::pair<const char*, QString>;

// The login's own failure records: shown as a tip.
std::shared_ptr<ErrorModel> loginFailure(const QString& description)
{
    // The code and the tip level are strings, not numbers, so a record made here has the same map
    // form as one read from the dic of a reply, and ErrorModel is filled the same way in both
    // cases.
    return BaseModel::withContent<ErrorModel>(QVariantMap{{QStringLiteral("error_code"), QStringLiteral("-1")},
                                                          {QStringLiteral("error_description"), description},
                                                          {QStringLiteral("tip_level"), QStringLiteral("2")}});
}

void reportLoginFailure(const QString& description, const QVariant& reply, const CmdBase::ErrorBlock& error)
{
    // The reply can be the whole login answer, access token included, so it is passed through
    // describeRedacted instead of being written to the log directly.
    ZQLog(QStringLiteral("请求出错: %1").arg(DebugLog::describeRedacted(reply)));
    const auto record = loginFailure(description);
    // The record goes to the common error handling first and then to the caller's block, the same
    // order loginAccount uses when the service refuses. Both get the same shared record.
    CmdBase::ErrorDisposeWithErrorModel(record);
    // The error block is optional; calling an empty one would throw, hence the test.
    if (error)
        error(record);
}

// A company-join command: every argument required, the reply's tip first.
void postJoinCommand(const QString& path, const QList<Field>& fields, const QString& successText,
                     CmdBase::Success success, CmdBase::ErrorBlock error)
{
    // Unlike the constant rows of the other command files, this one is built for each call,
    // because its path and field names come in as arguments. The field list starts empty and is
    // filled below.
    CmdTable::Command command{.path = path, .fields = {}, .logText = successText, .tipFirst = true};
    QVariantList values;
    for (const auto& [name, value] : fields) {
        // Name and value are added in the same pass, so both lists have equal length and order.
        // For companyId "8" and muid "3" the fields become companyId, muid and the values "8",
        // "3".
        command.fields.push_back({name});
        values.append(value);
    }
    CmdTable::run(command, values, std::move(success), std::move(error));
}

} // namespace

QString CmdBase::loginAccount(const QString& userName, const QString& password, const QString& qzId,
                              Success success, ErrorBlock error)
{
    // The caller supplies the first three fields; the two client fields are read from AppConfig at
    // the time of each call, so a changed setting applies from the next login on.
    const QVariantMap fields{{QStringLiteral("username"), userName},
                             {QStringLiteral("password"), password},
                             {QStringLiteral("qz_id"), qzId},
                             {QStringLiteral("client_id"), AppConfig::shared().clientId()},
                             {QStringLiteral("client_secret"), AppConfig::shared().clientSecret()}};
    // The login does not go through CmdTable::run, because it has its own checks on the reply. The
    // error block is copied into the lambda, not moved, since failStep needs it as well. Each
    // rejected reply leaves the lambda early, so at most one of the two blocks is called from it.
    postWithoutRelogin(
        makeRequest(QStringLiteral("oauth2/loginNew"), fields),
        [success, error](const QVariantMap& result, const QVariantMap&) {
            ZQLog(QStringLiteral("登录成功"));
            const QVariant dic = result.value(QStringLiteral("dic"));
            // The type must be tested before a record is built: toMap on another type gives an
            // empty map, which would hide a malformed reply behind a missing field.
            if (dic.typeId() != QMetaType::QVariantMap) {
                reportLoginFailure(QStringLiteral("请求出错"), result, error);
                return;
            }
            const auto record = BaseModel::withContent<ErrorModel>(dic);
            // A refusal by the service is reported with the record made from its own dic, so its
            // code and text reach the user, not the fixed text of loginFailure.
            if (!record->isSuccessed()) {
                ErrorDisposeWithErrorModel(record);
                if (error)
                    error(record);
                return;
            }
            const QVariant data = dic.toMap().value(QStringLiteral("data"));
            // Both token tests are needed. A missing key gives an invalid QVariant, while a JSON
            // null gives a valid one that holds null. Only a data map that passes both counts as a
            // login.
            const bool hasToken = data.typeId() == QMetaType::QVariantMap
                                  && data.toMap().value(QStringLiteral("access_token")).isValid()
                                  && !data.toMap().value(QStringLiteral("access_token")).isNull();
            if (!hasToken) {
                reportLoginFailure(QStringLiteral("请求出错，请稍候重试"), dic, error);
                return;
            }
            // The success block gets only the inner data map, not the whole reply, so callers read
            // access_token directly from it.
            if (success)
                success(data);
        },
        failStep(error));
    // This runs before the request has an outcome and returns the same fixed text every time.
    // Callers must wait for one of the blocks to learn the result.
    return QString(QLatin1String(""));
}

void CmdBase::getUserVerifyInfoMember_id(const QString& member_id, Success success, ErrorBlock error)
{
    // The braces make a list of one name and value pair. The names are string literals, so the
    // stored pointers stay valid after the call.
    postJoinCommand(QStringLiteral("getUserVerifyInfoNew"), {{"member_id", member_id}}, QStringLiteral("获取审核信息"),
                    std::move(success), std::move(error));
}

void CmdBase::remindAdminAuditCompanyId(const QString& companyId, const QString& muid, Success success,
                                        ErrorBlock error)
{
    postJoinCommand(QStringLiteral("remindAdmin"), {{"companyId", companyId}, {"muid", muid}},
                    QStringLiteral("提醒管理员审核"), std::move(success), std::move(error));
}

void CmdBase::revokeJoinCompanyCompanyId(const QString& companyId, const QString& member_id, Success success,
                                         ErrorBlock error)
{
    postJoinCommand(QStringLiteral("revokeJoin"), {{"companyId", companyId}, {"member_id", member_id}},
                    QStringLiteral("撤销加入企业"), std::move(success), std::move(error));
}

void CmdBase::getNotifyDetailMember_id(const QString& member_id, const QString& object_id, Success success,
                                       ErrorBlock error)
{
    postJoinCommand(QStringLiteral("getNotifyDetail"), {{"member_id", member_id}, {"object_id", object_id}},
                    QStringLiteral("获取审核通知详情"), std::move(success), std::move(error));
}

void CmdBase::verfyCompanyName(const QString& companyName, const QString& qz_id, Success success, ErrorBlock error)
{
    // The path uses a different spelling from the method name, and it is the path that reaches the
    // service, so correcting the method would not alter the request.
    postJoinCommand(QStringLiteral("verifyCompanyName"), {{"companyName", companyName}, {"qz_id", qz_id}},
                    QStringLiteral("验证企业重名问题"), std::move(success), std::move(error));
}
