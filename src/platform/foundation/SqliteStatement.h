#pragma once

#include "foundation/Error.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;
class SqliteResultSet;

// A prepared statement of a SqliteDatabase, reusable: bind, run (execute()
// or query()), then bind again. Move-only.
//
// Values bind by their type: nothing, a null text or null data is SQL NULL;
// flags and integers are integers; floating-point numbers reals; texts UTF-8
// text; QByteArray a blob; any other value that converts to text is bound as
// that text. Parameter indexes count from 1, as SQL numbers them.
class SqliteStatement final {
public:
    // The compiled statement, shared with the result sets it produced.
    struct Handle {
        sqlite3* db = nullptr;
        sqlite3_stmt* stmt = nullptr;
        QString sql;
        ~Handle();
    };

    // An invalid statement (no connection, or a text that did not compile).
    SqliteStatement() = default;
    SqliteStatement(std::shared_ptr<Handle> handle, std::optional<Error> error);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&&) noexcept = default;
    SqliteStatement& operator=(SqliteStatement&&) noexcept = default;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool isValid() const;
    QString sql() const;
    int parameterCount() const;

    bool bind(int index, const QVariant& value);
    // `name` with its prefix (":id") or without ("id").
    bool bind(const QString& name, const QVariant& value);
    // Binds every parameter in order; the count must match.
    bool bindAll(const QVariantList& values);
    // Binds every named parameter from the dictionary (keys with or without
    // prefix); a parameter without a value is an error, extra keys are ignored.
    bool bindAll(const QVariantMap& values);
    void clearBindings();

    // Runs the statement to its end (rows it returns are skipped) and resets
    // it for the next run; true when it succeeded.
    bool execute();
    // Runs the statement as a query. The result set reads this statement:
    // bind again or run again only when done with it.
    SqliteResultSet query();
    // Makes the statement ready to run again (bindings stay).
    void reset();

    // The error of the last operation that failed on this statement.
    std::optional<Error> error() const;

    // An error of the connection's current state, named after `sql`.
    static Error errorOf(sqlite3* db, int code, const QString& sql);
    static Error misuse(const QString& text, const QString& sql);

private:
    bool noteCode(int code);
    bool fail(const Error& error);

    std::shared_ptr<Handle> handle_;
    std::optional<Error> error_;
};
