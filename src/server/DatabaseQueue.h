#pragma once

#include "foundation/SqliteDatabase.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>

// A serial queue over one connection to a database file: requests run one
// at a time, each on the calling thread and finished before the call
// returns. A request must not send another one to the same queue.
class DatabaseQueue final {
public:
    // A queue on the file (created when missing); null when it cannot be opened.
    static std::shared_ptr<DatabaseQueue> databaseQueueWithPath(const QString& path);

    ~DatabaseQueue();
    DatabaseQueue(const DatabaseQueue&) = delete;
    DatabaseQueue& operator=(const DatabaseQueue&) = delete;

    QString path() const;
    void inDatabase(const std::function<void(SqliteDatabase& database)>& request);

private:
    DatabaseQueue() = default;

    std::mutex mutex_;
    SqliteDatabase database_;
};
