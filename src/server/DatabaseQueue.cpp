/*
 * Puts one SQLite connection behind a mutex, so that callers on different threads take turns while
 * each runs its request on its own thread.
 */
#include "server/DatabaseQueue.h"

#include "foundation/DebugLog.h"

std::shared_ptr<DatabaseQueue> DatabaseQueue::databaseQueueWithPath(const QString& path)
{
    std::shared_ptr<DatabaseQueue> queue(new DatabaseQueue);
    if (!queue->database_.open(path)) {
        ZQLog(QStringLiteral("database cannot be opened at %1").arg(path));
        return nullptr;
    }
    return queue;
}

DatabaseQueue::~DatabaseQueue() = default;

QString DatabaseQueue::path() const
{
    return database_.path();
}

void DatabaseQueue::inDatabase(const std::function<void(SqliteDatabase& database)>& request)
{
    // The guard also frees the queue when the request throws.
    std::lock_guard lock(mutex_);
    request(database_);
}
