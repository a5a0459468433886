#pragma once

#include "records/ZQRecord.h"
#include "server/CallerCallbacks.h"
#include "server/ZQRequestTool.h"

#include <QString>
#include <functional>
#include <memory>

namespace Dispatch {
class SerialQueue;
}

// What the two CRM request facades share: the call kinds of their requests,
// the list tests of their cache rules and the one queue their cache writes
// run on. Main thread unless said otherwise.
namespace CrmRequestCommon {

using Success = ZQRequestTool::Success;
using Failure = ZQRequestTool::Failure;

enum class Call {
    Plain,     // a record, or a list for an array reply
    PlainOne,  // the same post; only an object reply gives a record
    Multipart, // the record's "file" list as file parts
    Scan,      // the card-recognition post to a complete address
};

void post(const QString& path, const RecordPtr& param, const QMetaObject& resultClass,
          Success success, Failure failure, QObject* context, Call call = Call::Plain);

// The first page and the scope of all objects, as the list requests carry them.
inline const QString kFirstPage = QStringLiteral("1");
inline const QString kAllScope = QStringLiteral("7");

// A kind-switched request (kind 0 customer, 1 deal, 2 contact): the path
// of the kind in `paths` (an empty entry: no endpoint), or failWithoutPath.
void postByKind(std::initializer_list<const char*> paths, unsigned kind, const RecordPtr& param,
                const QMetaObject& resultClass, Success success, Failure failure, QObject* context,
                Call call = Call::Plain);

// For an operation asked for something it has no endpoint for: nothing is
// sent and the failure callback gets no error object, before the call returns.
void failWithoutPath(const Failure& failure);

// The path of kind `kind` in `paths` (indexed by kind; an empty entry is a
// kind without a path); empty when there is none.
QString pathOfKind(std::initializer_list<const char*> paths, unsigned kind);

// Whether the first condition of a list request is the name search
// ("Operator" 19). No list or an empty one is none.
bool isNameSearch(const ListPtr& conds);
// Whether a list request carries no condition at all.
bool hasNoConditions(const ListPtr& conds);

// The serial queue of the facades' cache writes: later replies are stored
// after earlier ones.
Dispatch::SerialQueue& cacheQueue();

// Queues `save` of what `fresh` holds now: its key/values are taken on the
// calling thread, and the queue stores a record made from them, so a screen
// that changes the delivered record never races the write.
template <class T>
void queueCacheWrite(const std::shared_ptr<T>& fresh, void (*save)(const std::shared_ptr<T>&));

void queueSnapshotWrite(const RecordPtr& fresh, std::function<void(const RecordPtr& copy)> save);

template <class T>
void queueCacheWrite(const std::shared_ptr<T>& fresh, void (*save)(const std::shared_ptr<T>&))
{
    if (!fresh)
        return;
    queueSnapshotWrite(fresh, [save](const RecordPtr& copy) {
        if (const auto typed = recordCast<T>(copy))
            save(typed);
    });
}

// A cache-first request: `cachedAnswer` (when given) is read at once and,
// when it has a record, delivered before the request leaves; the fresh
// reply is then delivered, and `storeFresh` (when given) decides on the
// main thread whether to queue its write.
template <class Result>
void postCacheFirst(const QString& path, const RecordPtr& param,
                    const std::function<std::shared_ptr<Result>()>& cachedAnswer,
                    std::function<void(const std::shared_ptr<Result>& fresh)> storeFresh,
                    Success success, Failure failure, QObject* context)
{
    const auto done = callerCallback(context, std::move(success));
    if (cachedAnswer) {
        if (const auto cached = cachedAnswer())
            done(recordVariant(cached));
    }
    post(
        path, param, Result::staticMetaObject,
        [done, storeFresh = std::move(storeFresh)](const QVariant& result) {
            done(result);
            if (storeFresh)
                storeFresh(recordCast<Result>(result));
        },
        callerCallback(context, std::move(failure)), nullptr);
}

} // namespace CrmRequestCommon

// Defines a facade operation that posts its parameter record to one path
// and hands on the reply mapped onto `Reply`.
#define CRM_REQUEST_OPERATION(Facade, op, Param, path, Reply, call)                                \
    void Facade::op(const std::shared_ptr<Param>& param, Success success, Failure failure,         \
                    QObject* context)                                                              \
    {                                                                                              \
        CrmRequestCommon::post(QStringLiteral(path), param, Reply::staticMetaObject,                 \
                             std::move(success), std::move(failure), context,                      \
                             CrmRequestCommon::Call::call);                                          \
    }

// The same for an operation switched by the kind of object; the paths in
// kind order, "" for a kind without an endpoint.
#define CRM_KIND_OPERATION(Facade, op, Param, Reply, call, ...)                                    \
    void Facade::op(const std::shared_ptr<Param>& param, unsigned customerOrBuniess,               \
                    Success success, Failure failure, QObject* context)                            \
    {                                                                                              \
        CrmRequestCommon::postByKind({__VA_ARGS__}, customerOrBuniess, param,                        \
                                   Reply::staticMetaObject, std::move(success),                    \
                                   std::move(failure), context, CrmRequestCommon::Call::call);       \
    }
