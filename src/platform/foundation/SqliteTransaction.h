#pragma once

class SqliteDatabase;

// A transaction for the lifetime of a scope: begun at construction, rolled
// back at destruction unless commit() succeeded first.
//   SqliteTransaction transaction(db);
//   if (!db.execute(...)) return;   // rolled back
//   transaction.commit();
class SqliteTransaction final {
public:
    explicit SqliteTransaction(SqliteDatabase& database);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // True from a successful begin until commit or rollback.
    bool isActive() const;
    bool commit();
    bool rollback();

private:
    SqliteDatabase& database_;
    bool active_ = false;
};
