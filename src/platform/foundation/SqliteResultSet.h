#pragma once

#include "foundation/Error.h"
#include "foundation/SqliteStatement.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

// The rows of a query, read one at a time: next() steps to the next row,
// the typed readers read a column of the current row by index (from 0) or by
// name (case-insensitive, as SQL names columns). A column that is NULL, an
// unknown name or an index out of range reads as nothing: an invalid
// QVariant, an empty text or data, 0 or false. Move-only.
class SqliteResultSet final {
public:
    SqliteResultSet() = default;
    // A result set over a statement that is ready to step; `error` for a
    // query that could not start (it then has no rows).
    SqliteResultSet(std::shared_ptr<SqliteStatement::Handle> handle, std::optional<Error> error);
    ~SqliteResultSet();
    SqliteResultSet(SqliteResultSet&&) noexcept = default;
    // The set assigned to is closed first.
    SqliteResultSet& operator=(SqliteResultSet&& other) noexcept;
    SqliteResultSet(const SqliteResultSet&) = delete;
    SqliteResultSet& operator=(const SqliteResultSet&) = delete;

    // Steps to the next row; false at the end or on an error (see error()).
    bool next();
    // Lets go of the statement (it is reset for reuse); no more rows.
    void close();

    int columnCount() const;
    QString columnName(int index) const;
    int columnIndex(const QString& name) const; // -1 when unknown

    bool isNull(int index) const;
    // Integer, real, text (QString), blob (QByteArray) or an invalid QVariant for NULL.
    QVariant value(int index) const;
    QString stringValue(int index) const;
    qint64 int64Value(int index) const;
    int intValue(int index) const;
    double doubleValue(int index) const;
    bool boolValue(int index) const;
    QByteArray dataValue(int index) const;

    bool isNull(const QString& column) const;
    QVariant value(const QString& column) const;
    QString stringValue(const QString& column) const;
    qint64 int64Value(const QString& column) const;
    int intValue(const QString& column) const;
    double doubleValue(const QString& column) const;
    bool boolValue(const QString& column) const;
    QByteArray dataValue(const QString& column) const;

    // The current row as column name -> value (NULL columns left out).
    QVariantMap row() const;

    // The error that stopped the query, or none.
    std::optional<Error> error() const;

private:
    bool onRow(int index) const;
    sqlite3_stmt* stmt() const;

    std::shared_ptr<SqliteStatement::Handle> handle_;
    std::optional<Error> error_;
    mutable QHash<QString, int> columns_; // lower-case name -> index, built on first use
    int columnCount_ = 0; // of the statement, read when a row is reached
    bool hasRow_ = false;
    bool done_ = false;
};
