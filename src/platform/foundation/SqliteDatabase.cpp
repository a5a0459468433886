/*
 * Owns one SQLite connection and sends statements with parameters through prepare(): execute()
 * prepares, binds and runs, while query() prepares and binds and leaves the stepping to the result
 * set it returns. Scripts go straight to sqlite3_exec. Outcomes are stored in lastError_, so a
 * success wipes an earlier failure. The trace hook lives in this object rather than in the
 * connection, so it outlasts close() and is installed again by the next open().
 */
#include "foundation/SqliteDatabase.h"

#include "foundation/DebugLog.h"

#include <sqlite3.h>

namespace {

constexpr int kDefaultBusyTimeoutMs = 5000;

} // namespace

SqliteDatabase::SqliteDatabase(const QString& path)
{
    open(path);
}

SqliteDatabase::~SqliteDatabase()
{
    close();
}

bool SqliteDatabase::open(const QString& path)
{
    // The old connection goes first, so after a failed open the object is closed, with path_
    // already naming the new file.
    close();
    path_ = path;
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                     nullptr);
    if (code != SQLITE_OK) {
        const Error error = SqliteStatement::errorOf(db, code, QString());
        // A handle is returned even when opening fails; it must still be closed.
        sqlite3_close_v2(db);
        ZQLog(QStringLiteral("SQLite cannot open %1: %2").arg(path, error.localizedDescription()));
        lastError_ = error;
        return false;
    }
    db_ = db;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kDefaultBusyTimeoutMs);
    installTrace();
    lastError_.reset();
    return true;
}

void SqliteDatabase::close()
{
    if (!db_)
        return;
    // close_v2 lets statements and result sets still alive finish first; the
    // file is let go with the last of them.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqliteDatabase::isOpen() const
{
    return db_ != nullptr;
}

QString SqliteDatabase::path() const
{
    return path_;
}

SqliteStatement SqliteDatabase::prepare(const QString& sql)
{
    if (!db_) {
        noteResult(closedError());
        return SqliteStatement(nullptr, lastError_);
    }
    auto handle = std::make_shared<SqliteStatement::Handle>();
    // The connection and the text are kept with the statement for later error reports, which a
    // result set makes without this object.
    handle->db = db_;
    handle->sql = sql;
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement of the text is compiled, since no tail pointer is passed; text with
    // several belongs in executeScript().
    const int code = sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()),
                                        &handle->stmt, nullptr);
    // Text holding only blanks or comments compiles to SQLITE_OK with a null statement, so both
    // are checked.
    if (code != SQLITE_OK || !handle->stmt) {
        const Error error = code != SQLITE_OK
            ? SqliteStatement::errorOf(db_, code, sql)
            : SqliteStatement::misuse(QStringLiteral("no statement in the text"), sql);
        ZQLog(QStringLiteral("SQLite cannot prepare \"%1\": %2").arg(sql, error.localizedDescription()));
        noteResult(error);
        return SqliteStatement(nullptr, error);
    }
    noteResult(std::nullopt);
    return SqliteStatement(std::move(handle), std::nullopt);
}

template <class Arguments>
bool SqliteDatabase::executeWith(const QString& sql, const Arguments& arguments)
{
    SqliteStatement statement = prepare(sql);
    // The chain stops at the first step that fails, and the statement then holds that step's
    // error, or none after a success.
    const bool ok = statement.isValid() && statement.bindAll(arguments) && statement.execute();
    noteResult(statement.error());
    return ok;
}

template <class Arguments>
SqliteResultSet SqliteDatabase::queryWith(const QString& sql, const Arguments& arguments)
{
    SqliteStatement statement = prepare(sql);
    if (!statement.isValid() || !statement.bindAll(arguments)) {
        noteResult(statement.error());
        return SqliteResultSet(nullptr, statement.error());
    }
    // The query has not run yet: an error met while stepping is kept in the result set's error(),
    // not in lastError().
    noteResult(std::nullopt);
    return statement.query();
}

bool SqliteDatabase::execute(const QString& sql, const QVariantList& arguments)
{
    return executeWith(sql, arguments);
}

bool SqliteDatabase::execute(const QString& sql, const QVariantMap& namedArguments)
{
    return executeWith(sql, namedArguments);
}

// SQLite stops at the first statement that fails, and what ran before it stays in effect; a script
// that must apply as a whole needs a transaction around it.
bool SqliteDatabase::executeScript(const QString& sql)
{
    if (!db_) {
        noteResult(closedError());
        return false;
    }
    char* message = nullptr;
    const int code = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        Error error = SqliteStatement::errorOf(db_, code, sql);
        if (message)
            error.userInfo.insert(QString::fromLatin1(Error::kDescriptionKey),
                                  QString::fromUtf8(message));
        sqlite3_free(message);
        ZQLog(QStringLiteral("SQLite script failed: %1").arg(error.localizedDescription()));
        noteResult(error);
        return false;
    }
    noteResult(std::nullopt);
    return true;
}

SqliteResultSet SqliteDatabase::query(const QString& sql, const QVariantList& arguments)
{
    return queryWith(sql, arguments);
}

SqliteResultSet SqliteDatabase::query(const QString& sql, const QVariantMap& namedArguments)
{
    return queryWith(sql, namedArguments);
}

bool SqliteDatabase::beginTransaction()
{
    // IMMEDIATE takes the write lock at once, so two connections never both
    // read first and then fail to upgrade.
    return execute(QStringLiteral("BEGIN IMMEDIATE"));
}

// A commit refused as busy leaves the transaction open, so the caller can try again or roll back.
bool SqliteDatabase::commit()
{
    return execute(QStringLiteral("COMMIT"));
}

bool SqliteDatabase::rollback()
{
    return execute(QStringLiteral("ROLLBACK"));
}

// SQLite leaves autocommit mode when a transaction begins, by BEGIN or by an outermost SAVEPOINT,
// and can return to it by itself when a serious error makes it roll back.
bool SqliteDatabase::inTransaction() const
{
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

qint64 SqliteDatabase::lastInsertRowId() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

int SqliteDatabase::changes() const
{
    return db_ ? sqlite3_changes(db_) : 0;
}

// NOCASE lets "Users" find a table created as "users". False also covers a closed database or a
// failed query.
bool SqliteDatabase::tableExists(const QString& table)
{
    SqliteResultSet rows = query(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
        QVariantList{table});
    return rows.next();
}

// Applies to the current connection only: open() puts the default back, so a different wait is set
// after each open.
void SqliteDatabase::setBusyTimeout(int ms)
{
    if (db_)
        sqlite3_busy_timeout(db_, ms);
}

void SqliteDatabase::setTraceHook(TraceHook hook)
{
    trace_ = std::move(hook);
    installTrace();
}

void SqliteDatabase::installTrace()
{
    if (!db_)
        return;
    if (trace_)
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &SqliteDatabase::onTrace, this);
    else
        sqlite3_trace_v2(db_, 0, nullptr, nullptr);
}

int SqliteDatabase::onTrace(unsigned type, void* context, void*, void* text)
{
    // For SQLITE_TRACE_STMT the last argument is the statement's text as
    // prepared (a trigger's statements come as "-- " comments).
    const auto* self = static_cast<const SqliteDatabase*>(context);
    if (type == SQLITE_TRACE_STMT && self->trace_ && text)
        self->trace_(QString::fromUtf8(static_cast<const char*>(text)));
    return 0;
}

std::optional<Error> SqliteDatabase::lastError() const
{
    return lastError_;
}

void SqliteDatabase::noteResult(const std::optional<Error>& error)
{
    lastError_ = error;
}

std::optional<Error> SqliteDatabase::closedError() const
{
    return SqliteStatement::misuse(QStringLiteral("the database is not open"), path_);
}
