/*
 * Turns a command row and its values into one request and routes the outcome to the caller's
 * callbacks. run builds the form fields with fieldsOf and passes them to post, which picks the
 * service root, assembles the request and chooses the finish and fail steps from what the row
 * receives. When a reply comes, the tip is shown first if the row asks for it, then the log lines
 * are written, and only then is the reply judged. Nothing is kept between commands; what a reply
 * needs travels in the closures.
 */
#include "im/client/CmdTable.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/DebugLogStructures.h"
#include "im/client/CommandProcessor.h"
#include "im/store/ErrorModel.h"

#include <memory>
#include <optional>
#include <utility>

namespace {

using CmdTable::Command;
using CmdTable::Receives;

// Absent means null, not empty: QString() is absent, while "" is a present text. A value of
// another type is absent when BaseModel::textValue gives a null string for it.
bool isAbsent(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString().isNull();
    return BaseModel::textValue(value).isNull();
}

// The form fields of a row, or the name of the first absent one.
std::optional<QVariantMap> fieldsOf(const Command& command, const QVariantList& values, QString& missing)
{
    QVariantMap fields;
    // Field i takes value i. value(i) yields an invalid QVariant past the end of the list instead
    // of failing, and surplus values are ignored. For kUserFollow, {"7", 42, 1} becomes qz_id "7",
    // fuid 42 and status 1.
    for (qsizetype i = 0; i < qsizetype(command.fields.size()); ++i) {
        const CmdTable::Field& field = command.fields[size_t(i)];
        const QString name = QString::fromLatin1(field.name);
        const QVariant value = values.value(i);
        switch (field.kind) {
        case CmdTable::Kind::Text:
            if (isAbsent(value)) {
                missing = name;
                return std::nullopt;
            }
            fields.insert(name, value);
            break;
        case CmdTable::Kind::Integer:
            // A value that cannot be converted becomes 0 without an error, so "abc" would be sent
            // as 0.
            fields.insert(name, value.toLongLong());
            break;
        case CmdTable::Kind::TextIfAny:
            // The text form serves only the emptiness test; the value itself is inserted with its
            // own type.
            if (!isAbsent(value) && !CmdTable::text(value).isEmpty())
                fields.insert(name, value);
            break;
        case CmdTable::Kind::TextOrZero:
            // The substitute is a number, not the text "0". An empty but non-null text is kept and
            // sent empty.
            fields.insert(name, isAbsent(value) ? QVariant(qint64(0)) : value);
            break;
        }
    }
    return fields;
}

// Runs before the reply is judged, so a row's success text in the log shows that a reply arrived,
// not that it was accepted.
void logReply(const Command& command, const QVariantMap& result, const QVariantMap& request)
{
    // A null logText turns off this line only; the exchange lines below depend on their own flag.
    if (!command.logText.isNull()) {
        switch (command.logWith) {
        case CmdTable::LogWith::Nothing:
            ZQLog(command.logText);
            break;
        case CmdTable::LogWith::Result:
            ZQLog(command.logText.arg(DebugLog::describeRedacted(result)));
            break;
        case CmdTable::LogWith::Reply:
            ZQLog(command.logText.arg(DebugLog::describeRedacted(result.value(QStringLiteral("dic")))));
            break;
        }
    }
    if (command.logExchange) {
        ZQLog(QStringLiteral("requestDic\n") + DebugLog::describeRedacted(request));
        ZQLog(QStringLiteral("responseDic\n") + DebugLog::describeRedacted(result));
    }
}

// Callers may pass no error callback; calling an empty std::function would throw, hence the test.
void reportTo(const CmdBase::ErrorBlock& error, const std::shared_ptr<ErrorModel>& record)
{
    if (error)
        error(record);
}

// The finish step of a row, after its log lines.
CmdBase::Finish readReply(const Command& command, CmdBase::Success success, CmdBase::ErrorBlock error)
{
    switch (command.receives) {
    case Receives::ReplyList:
        return [success = std::move(success), error = std::move(error)](const QVariantMap& result, const QVariantMap&) {
            const QVariant list = result.value(QStringLiteral("arr"));
            // A result without "arr" yields an invalid variant here, which also fails this type
            // test and is reported as the wrong shape.
            if (list.typeId() != QMetaType::QVariantList) {
                CmdBase::reportWrongShape(error);
                return;
            }
            if (success)
                success(list);
        };
    case Receives::DataSilently:
        return [success = std::move(success), error = std::move(error)](const QVariantMap& result, const QVariantMap&) {
            const QVariant dic = result.value(QStringLiteral("dic"));
            if (dic.typeId() != QMetaType::QVariantMap) {
                reportTo(error, std::make_shared<ErrorModel>());
                return;
            }
            const auto record = BaseModel::withContent<ErrorModel>(dic);
            // Here the reply had the right shape but was refused, so error gets the filled record,
            // unlike the empty one given above for a wrong shape.
            if (!record->isSuccessed()) {
                reportTo(error, record);
                return;
            }
            // A reply without "data" still counts as a success and passes an invalid QVariant.
            if (success)
                success(dic.toMap().value(QStringLiteral("data")));
        };
    case Receives::DataElements:
        // success is wrapped, so finishStep gets a callable even when the caller gave none; that
        // is why the wrapper tests it again. The final false selects "data" rather than the whole
        // reply.
        return CmdBase::finishStep(QString(),
                                   [success = std::move(success)](const QVariant& data) {
                                       if (success) {
                                           success(data.typeId() == QMetaType::QVariantList ? data.toList()
                                                                                            : QVariantList());
                                       }
                                   },
                                   std::move(error), false);
    case Receives::Data:
    case Receives::WholeReply:
        break;
    }
    return CmdBase::finishStep(QString(), std::move(success), std::move(error),
                               command.receives == Receives::WholeReply);
}

CmdBase::Fail failFor(const Command& command, CmdBase::ErrorBlock error)
{
    // The transport error is dropped on purpose for these rows: the caller sees an empty record,
    // whatever went wrong.
    if (command.receives == Receives::DataSilently)
        return [error = std::move(error)](const Error&, const QVariantMap&) { reportTo(error, std::make_shared<ErrorModel>()); };
    return CmdBase::failStep(std::move(error));
}

} // namespace

QString CmdTable::text(const QVariant& value)
{
    const QString out = BaseModel::textValue(value);
    return out.isNull() ? QStringLiteral("") : out;
}

void CmdTable::reportUnbuilt(const QString& description, const CmdBase::ErrorBlock& error)
{
    reportTo(error, BaseModel::withContent<ErrorModel>(QVariantMap{{QStringLiteral("error_description"), description}}));
}

void CmdTable::run(const Command& command, const QVariantList& values, CmdBase::Success success,
                   CmdBase::ErrorBlock error, const QVariantMap& parts)
{
    QString missing;
    const std::optional<QVariantMap> fields = fieldsOf(command, values, missing);
    if (!fields) {
        reportUnbuilt(QStringLiteral("参数 %1 不能为空").arg(missing), error);
        return;
    }
    post(command, *fields, std::move(success), std::move(error), parts);
}

void CmdTable::post(const Command& command, const QVariantMap& fields, CmdBase::Success success,
                    CmdBase::ErrorBlock error, const QVariantMap& parts)
{
    const QString root = command.root == Root::Group ? AppConfig::shared().imGroupRoot() : AppConfig::shared().imRoot();
    // Checked before the request is built, so error is called while the caller is still inside
    // post.
    if (root.isEmpty()) {
        reportUnbuilt(QStringLiteral("团队服务地址未设置"), error);
        return;
    }
    QVariantMap request = CmdBase::makeRequest(command.path, fields);
    request.insert(QStringLiteral("url"), root);
    // Inserted last, so a member of parts replaces one of the same name already in the request.
    request.insert(parts);
    if (command.logParameters)
        ZQLog(QStringLiteral("parameters====%1").arg(DebugLog::describeRedacted(fields)));
    // error is copied here because failFor takes it as well; moving it at this point would leave
    // the failure path without a callback.
    const CmdBase::Finish read = readReply(command, std::move(success), error);
    CmdBase::postJSONRequestQueueWithToken(
        request,
        [command, read](const QVariantMap& result, const QVariantMap& sent) {
            if (command.tipFirst)
                CommandProcessor::showTipDes(result);
            logReply(command, result, sent);
            read(result, sent);
        },
        failFor(command, std::move(error)));
}
