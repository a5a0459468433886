#pragma once

#include <QString>

class SqliteDatabase;

// A savepoint for the lifetime of a scope: set at construction, kept by
// release(), undone (rolled back to, then released) at destruction otherwise.
// Unlike SqliteTransaction it nests: inside a transaction, inside another
// savepoint, or alone, where it begins a transaction that release() commits.
//   SqliteSavepoint row(db);
//   if (!db.execute(deleteOld) || !db.execute(insertNew)) return;   // both undone
//   row.release();
class SqliteSavepoint final {
public:
    explicit SqliteSavepoint(SqliteDatabase& database);
    ~SqliteSavepoint();
    SqliteSavepoint(const SqliteSavepoint&) = delete;
    SqliteSavepoint& operator=(const SqliteSavepoint&) = delete;

    // True from a successful start until release or rollback.
    bool isActive() const;
    bool release();
    // Undoes everything since the savepoint was set and ends it.
    bool rollback();

private:
    SqliteDatabase& database_;
    QString name_;
    bool active_ = false;
};
