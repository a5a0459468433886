/*
 * Sends the CRM facades' requests on to ZQRequestTool and puts their cache writes on one serial
 * queue. A kind-switched request first looks its path up by index, and either goes on to the plain
 * post or fails at once with nothing sent. The list tests read the conditions without changing
 * them. A cache write crosses threads as a kind name plus key/values, and is turned back into a
 * record on the queue.
 */
#include "kits/crmrequests/CrmRequestCommon.h"

#include "foundation/Dispatch.h"
#include "records/ZQRecordMapper.h"
#include "toolkit/data/NSDictionaryGetValue.h"

namespace CrmRequestCommon {

void post(const QString& path, const RecordPtr& param, const QMetaObject& resultClass,
          Success success, Failure failure, QObject* context, Call call)
{
    switch (call) {
    case Call::Plain:
        ZQRequestTool::postTarnRequestWithPath(path, param, resultClass, std::move(success),
                                               std::move(failure), context);
        return;
    case Call::PlainOne:
        ZQRequestTool::postTarnDataRequestWithPath(path, param, resultClass, std::move(success),
                                                   std::move(failure), context);
        return;
    case Call::Multipart:
        ZQRequestTool::postTarnDataAndFileMRequestWithPath(
            path, param, resultClass, std::move(success), std::move(failure), context);
        return;
    case Call::Scan:
        ZQRequestTool::postScanImageRequestWithPath(path, param, resultClass, std::move(success),
                                                    std::move(failure), context);
        return;
    }
}

void postByKind(std::initializer_list<const char*> paths, unsigned kind, const RecordPtr& param,
                const QMetaObject& resultClass, Success success, Failure failure, QObject* context,
                Call call)
{
    const QString path = pathOfKind(paths, kind);
    if (path.isEmpty()) {
        failWithoutPath(failure);
        return;
    }
    post(path, param, resultClass, std::move(success), std::move(failure), context, call);
}

void failWithoutPath(const Failure& failure)
{
    if (failure)
        failure(std::nullopt);
}

QString pathOfKind(std::initializer_list<const char*> paths, unsigned kind)
{
    // An index past the end gives the same empty path as an empty entry: with three paths, kind 2
    // reads the last one and kind 3 gives none.
    if (kind >= paths.size())
        return {};
    return QString::fromLatin1(*(paths.begin() + kind));
}

bool isNameSearch(const ListPtr& conds)
{
    if (!conds || conds->isEmpty())
        return false;
    QVariantMap first;
    const QVariant& element = conds->first();
    // A condition may be held as a record or as a dictionary, so both are brought to key/values
    // before the one test on "Operator"; an element that is neither counts as no name search.
    if (const RecordPtr record = variantRecord(element))
        first = ZQRecordMapper::keyValues(record);
    else if (!ZQRecordMapper::dictionaryOf(element, first))
        return false;
    return NSDictionaryGetValue::intValue(first, 0, QStringLiteral("Operator")) == 19;
}

bool hasNoConditions(const ListPtr& conds)
{
    return !conds || conds->isEmpty();
}

Dispatch::SerialQueue& cacheQueue()
{
    // Built on the first call and shared by later ones, so writes queued from different operations
    // keep one common order.
    static Dispatch::SerialQueue queue;
    return queue;
}

void queueSnapshotWrite(const RecordPtr& fresh, std::function<void(const RecordPtr& copy)> save)
{
    if (!fresh)
        return;
    const QString kind = fresh->kind();
    const QVariantMap snapshot = ZQRecordMapper::keyValues(*fresh);
    cacheQueue().async([kind, snapshot, save = std::move(save)] {
        // Runs on the queue's side; key/values that no longer make a record of this kind are
        // dropped and save is not called.
        if (const RecordPtr copy = ZQRecordMapper::recordFromKeyValues(kind, snapshot))
            save(copy);
    });
}

} // namespace CrmRequestCommon
