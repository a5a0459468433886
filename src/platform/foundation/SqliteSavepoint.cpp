#include "foundation/SqliteSavepoint.h"

#include "foundation/SqliteDatabase.h"

#include <atomic>

namespace {

// Savepoint names are ours alone, unique in the process, so nested scopes
// never release one another's savepoint.
QString nextSavepointName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("crm_savepoint_%1").arg(++counter);
}

} // namespace

SqliteSavepoint::SqliteSavepoint(SqliteDatabase& database)
    : database_(database), name_(nextSavepointName())
{
    active_ = database_.execute(QStringLiteral("SAVEPOINT ") + name_);
}

SqliteSavepoint::~SqliteSavepoint()
{
    rollback();
}

bool SqliteSavepoint::isActive() const
{
    return active_;
}

bool SqliteSavepoint::release()
{
    if (!active_)
        return false;
    // A failed release (a busy commit when this savepoint began the
    // transaction) leaves it open, to be rolled back.
    if (!database_.execute(QStringLiteral("RELEASE ") + name_))
        return false;
    active_ = false;
    return true;
}

bool SqliteSavepoint::rollback()
{
    if (!active_)
        return false;
    active_ = false;
    // ROLLBACK TO keeps the savepoint open; RELEASE ends it.
    const bool undone = database_.execute(QStringLiteral("ROLLBACK TO ") + name_);
    const bool ended = database_.execute(QStringLiteral("RELEASE ") + name_);
    return undone && ended;
}
