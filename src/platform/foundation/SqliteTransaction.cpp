#include "foundation/SqliteTransaction.h"

#include "foundation/SqliteDatabase.h"

SqliteTransaction::SqliteTransaction(SqliteDatabase& database)
    : database_(database), active_(database.beginTransaction())
{
}

SqliteTransaction::~SqliteTransaction()
{
    if (active_ && database_.inTransaction())
        database_.rollback();
}

bool SqliteTransaction::isActive() const
{
    return active_;
}

bool SqliteTransaction::commit()
{
    if (!active_)
        return false;
    // A failed commit (a busy lock) leaves the transaction open, to be rolled back.
    if (!database_.commit())
        return false;
    active_ = false;
    return true;
}

bool SqliteTransaction::rollback()
{
    if (!active_)
        return false;
    active_ = false;
    return database_.rollback();
}
