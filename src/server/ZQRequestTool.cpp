/*
 * Lets callers of the HTTP tool deal in records instead of maps. On the way out a parameter record
 * is flattened to key/values; on the way back a wrapper around the caller's success callback turns
 * the decoded reply into a record of the requested class. The request methods differ in the tool
 * method they call, in whether a list reply is accepted and in how an absent record is sent. No
 * state is kept between calls: what the reply needs travels inside the wrapped callbacks.
 */
#include "server/ZQRequestTool.h"

#include "records/ZQRecordMapper.h"

namespace {

enum class Lists { Mapped, Refused };

// Goes by the type of the reply. Whatever is neither a map nor an accepted list, and whatever the
// mapper answers with a null pointer, ends as an invalid QVariant. With Refused, a reply of
// [{...}] gives nothing, not its first element.
QVariant mapped(const QVariant& reply, const QString& kind, Lists lists)
{
    if (reply.typeId() == QMetaType::QVariantMap) {
        if (const RecordPtr record = ZQRecordMapper::recordFromKeyValues(kind, reply))
            return recordVariant(record);
        return {};
    }
    if (lists == Lists::Mapped && reply.typeId() == QMetaType::QVariantList) {
        if (const ListPtr records = ZQRecordMapper::recordsFromList(kind, reply))
            return QVariant::fromValue(records);
    }
    return {};
}

ZQHttpTool::Success mapping(const QMetaObject& resultClass, Lists lists, ZQRequestTool::Success success)
{
    // The class name is copied into the closure as text, so the later reply does not depend on the
    // QMetaObject reference. The test inside is needed because calling an empty std::function
    // throws.
    return [kind = QString::fromLatin1(resultClass.className()), lists,
            success = std::move(success)](const QVariant& reply) {
        if (success)
            success(mapped(reply, kind, lists));
    };
}

ZQHttpTool::Failure passing(ZQRequestTool::Failure failure)
{
    return [failure = std::move(failure)](const std::optional<Error>& error) {
        if (failure)
            failure(error);
    };
}

// Keeps a null record distinct from one without entries: nullopt makes the plain post send "null",
// an empty map does not.
std::optional<QVariantMap> parameters(const RecordPtr& param)
{
    if (!param)
        return std::nullopt;
    return ZQRecordMapper::keyValues(*param);
}

} // namespace

void ZQRequestTool::postTarnRequestWithPath(const QString& path, const RecordPtr& param,
                                            const QMetaObject& resultClass, Success success,
                                            Failure failure, QObject* context)
{
    ZQHttpTool::postTarnRequestWithPath(path, parameters(param),
                                        mapping(resultClass, Lists::Mapped, std::move(success)),
                                        passing(std::move(failure)), context);
}

// Goes through the tool's plain post, not its postTarnDataRequestWithPath; the one difference from
// postTarnRequestWithPath is that lists are refused.
void ZQRequestTool::postTarnDataRequestWithPath(const QString& path, const RecordPtr& param,
                                                const QMetaObject& resultClass, Success success,
                                                Failure failure, QObject* context)
{
    ZQHttpTool::postTarnRequestWithPath(path, parameters(param),
                                        mapping(resultClass, Lists::Refused, std::move(success)),
                                        passing(std::move(failure)), context);
}

void ZQRequestTool::postTarnDataAndFileMRequestWithPath(const QString& path, const RecordPtr& param,
                                                        const QMetaObject& resultClass,
                                                        Success success, Failure failure,
                                                        QObject* context)
{
    // The multipart post takes a map and has no form for "none", so a null record is sent as an
    // empty map.
    ZQHttpTool::postTarnDataRequestWithPath(path, parameters(param).value_or(QVariantMap()),
                                            mapping(resultClass, Lists::Refused, std::move(success)),
                                            passing(std::move(failure)), context);
}

void ZQRequestTool::postScanImageRequestWithPath(const QString& path, const RecordPtr& param,
                                                 const QMetaObject& resultClass, Success success,
                                                 Failure failure, QObject* context)
{
    ZQHttpTool::postScanDataRequestWithPath(path, parameters(param).value_or(QVariantMap()),
                                            mapping(resultClass, Lists::Refused, std::move(success)),
                                            passing(std::move(failure)), context);
}

void ZQRequestTool::postPELKRequestWithPath(const QString& path, const RecordPtr& param,
                                            const QMetaObject& resultClass, Success success,
                                            Failure failure, QObject* context)
{
    ZQHttpTool::postPELKRequestWithPath(path, parameters(param).value_or(QVariantMap()),
                                        mapping(resultClass, Lists::Refused, std::move(success)),
                                        passing(std::move(failure)), context);
}

void ZQRequestTool::postPELKRequestWithPath(const QString& path, const QVariantMap& param,
                                            const QMetaObject& resultClass, Success success,
                                            Failure failure, QObject* context)
{
    // The map skips the record mapper on the way out; only the reply is mapped.
    ZQHttpTool::postPELKRequestWithPath(path, param,
                                        mapping(resultClass, Lists::Refused, std::move(success)),
                                        passing(std::move(failure)), context);
}
