#pragma once

#include "foundation/Error.h"
#include "foundation/SqliteResultSet.h"
#include "foundation/SqliteStatement.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

struct sqlite3;

// One connection to an SQLite database file: the thin wrapper the JSON reply
// cache and the IM database are written on.
//
// Every value goes into a statement as a bound parameter: positional ("?",
// "?NNN") from a list, named (":name", "@name", "$name") from a dictionary.
// Failures are reported by the return value and lastError(), and logged with
// the statement's text (never its values); nothing is thrown.
//
// A connection is not locked by the wrapper: callers that share one between
// threads serialise their use of it (one mutex or one serial queue), and a
// statement or result set is used by one thread at a time. Statements and
// result sets may outlive close(): the file is let go when the last of them ends.
class SqliteDatabase final {
public:
    SqliteDatabase() = default;
    // Opens at once; see isOpen() and lastError().
    explicit SqliteDatabase(const QString& path);
    ~SqliteDatabase();

    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens (creating when missing) the database file at `path`, closing any
    // connection this object held. ":memory:" gives a private in-memory database.
    bool open(const QString& path);
    void close();
    bool isOpen() const;
    QString path() const;

    // A prepared statement; an invalid one (see SqliteStatement::isValid) when
    // the text does not compile or the connection is closed.
    SqliteStatement prepare(const QString& sql);

    // Runs one statement with its parameters to the end; true when it succeeded.
    bool execute(const QString& sql, const QVariantList& arguments = {});
    bool execute(const QString& sql, const QVariantMap& namedArguments);
    // Runs a script of statements separated by ";" (no parameters).
    bool executeScript(const QString& sql);

    // Runs a query; the result set steps through its rows. A failed query
    // gives a result set without rows whose error() tells why.
    SqliteResultSet query(const QString& sql, const QVariantList& arguments = {});
    SqliteResultSet query(const QString& sql, const QVariantMap& namedArguments);

    // Transactions. Prefer SqliteTransaction, which rolls back when left without commit.
    bool beginTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const;

    // The row id of the last successful insert on this connection (0 before any).
    qint64 lastInsertRowId() const;
    // Rows changed by the last insert, update or delete.
    int changes() const;
    bool tableExists(const QString& table);

    // How long a statement waits for a lock another connection holds (default 5 s).
    void setBusyTimeout(int ms);

    // Called with the text of every statement as it starts to run, as it was
    // written (its placeholders, never the bound values), on the thread that
    // runs it; also for each statement of a script. Kept across open() and
    // close(); an empty hook stops the trace.
    using TraceHook = std::function<void(const QString& sql)>;
    void setTraceHook(TraceHook hook);

    // The error of the last operation that failed, cleared by the next one
    // that succeeds; none after a success.
    std::optional<Error> lastError() const;

    static constexpr const char* kErrorDomain = "SQLite";
    // The code of errors the wrapper detects itself (a closed connection, an
    // unknown parameter name, a value of an unsupported type).
    static constexpr int kMisuse = 21;

private:
    template <class Arguments>
    bool executeWith(const QString& sql, const Arguments& arguments);
    template <class Arguments>
    SqliteResultSet queryWith(const QString& sql, const Arguments& arguments);
    void noteResult(const std::optional<Error>& error);
    std::optional<Error> closedError() const;
    void installTrace();
    static int onTrace(unsigned type, void* context, void* statement, void* text);

    sqlite3* db_ = nullptr;
    QString path_;
    std::optional<Error> lastError_;
    TraceHook trace_;
};
