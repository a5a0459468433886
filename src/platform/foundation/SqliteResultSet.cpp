/*
 * Steps a prepared statement row by row and reads the cells of the row it stands on. The statement
 * is shared with the SqliteStatement it came from; close() resets it and gives up this object's
 * share. next() closes the set by itself at the end or on an error, so a set read to its end holds
 * nothing back. Readers by name turn the name into an index, and readers by index pass through
 * onRow(), directly or by way of isNull(), before they touch the cell.
 */
#include "foundation/SqliteResultSet.h"

#include "foundation/DebugLog.h"

#include <sqlite3.h>

SqliteResultSet::SqliteResultSet(std::shared_ptr<SqliteStatement::Handle> handle,
                                 std::optional<Error> error)
    : handle_(std::move(handle)), error_(std::move(error))
{
    if (error_ || !handle_ || !handle_->stmt)
        done_ = true;
}

SqliteResultSet::~SqliteResultSet()
{
    close();
}

SqliteResultSet& SqliteResultSet::operator=(SqliteResultSet&& other) noexcept
{
    if (this != &other) {
        close();
        handle_ = std::move(other.handle_);
        error_ = std::move(other.error_);
        columns_ = std::move(other.columns_);
        hasRow_ = other.hasRow_;
        columnCount_ = other.columnCount_;
        done_ = other.done_;
        other.hasRow_ = false;
        other.done_ = true;
    }
    return *this;
}

bool SqliteResultSet::next()
{
    hasRow_ = false;
    // done_ bars further steps after the end, where sqlite3_step() would start the query afresh.
    if (done_ || !stmt())
        return false;
    const int code = sqlite3_step(handle_->stmt);
    if (code == SQLITE_ROW) {
        hasRow_ = true;
        // Read again for each row, since SQLite may recompile the statement on its first step
        // after a schema change.
        columnCount_ = sqlite3_column_count(handle_->stmt);
        return true;
    }
    if (code != SQLITE_DONE) {
        // Read before close(), whose reset may change the connection's message.
        error_ = SqliteStatement::errorOf(handle_->db, code, handle_->sql);
        ZQLog(QStringLiteral("SQLite error %1: %2 in \"%3\"")
                  .arg(error_->code)
                  .arg(error_->localizedDescription(), handle_->sql));
    }
    close();
    return false;
}

void SqliteResultSet::close()
{
    hasRow_ = false;
    done_ = true;
    if (handle_ && handle_->stmt)
        sqlite3_reset(handle_->stmt);
    handle_.reset();
}

// Works before the first next() too, but gives 0 once the set is closed, which includes reaching
// the end.
int SqliteResultSet::columnCount() const
{
    return stmt() ? sqlite3_column_count(stmt()) : 0;
}

QString SqliteResultSet::columnName(int index) const
{
    if (!stmt() || index < 0 || index >= columnCount())
        return {};
    return QString::fromUtf8(sqlite3_column_name(stmt(), index));
}

int SqliteResultSet::columnIndex(const QString& name) const
{
    if (columns_.isEmpty()) {
        const int count = columnCount();
        for (int i = 0; i < count; ++i) {
            const QString key = columnName(i).toLower();
            if (!columns_.contains(key)) // the first of two equal names wins
                columns_.insert(key, i);
        }
    }
    return columns_.value(name.toLower(), -1);
}

bool SqliteResultSet::isNull(int index) const
{
    return !onRow(index) || sqlite3_column_type(stmt(), index) == SQLITE_NULL;
}

// A cell is fetched with one call into the connection and then read off the
// value it gives without locking again: a result set is read by one thread at
// a time on a connection its callers serialise, and the value is only read in
// the type it is stored as, so SQLite converts and allocates nothing for it.
QVariant SqliteResultSet::value(int index) const
{
    if (!onRow(index))
        return {};
    sqlite3_value* cell = sqlite3_column_value(stmt(), index);
    switch (sqlite3_value_type(cell)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_value_int64(cell)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(cell));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(cell));
        return QVariant(QString::fromUtf8(text, sqlite3_value_bytes(cell)));
    }
    case SQLITE_BLOB: {
        const void* bytes = sqlite3_value_blob(cell);
        const int size = sqlite3_value_bytes(cell);
        // An empty blob gives QByteArray(""), which is empty but not null, so it stays distinct
        // from NULL and binds again as an empty blob.
        return QVariant(size > 0 ? QByteArray(static_cast<const char*>(bytes), size) : QByteArray(""));
    }
    default:
        return {};
    }
}

QString SqliteResultSet::stringValue(int index) const
{
    if (isNull(index))
        return {};
    // The text is fetched before its length, because fetching may convert the cell: the integer 42
    // becomes "42", 2 bytes long.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt(), index));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt(), index));
}

// SQLite converts other types: the real 2.9 reads as 2 and the text "12abc" as 12.
qint64 SqliteResultSet::int64Value(int index) const
{
    return isNull(index) ? 0 : sqlite3_column_int64(stmt(), index);
}

int SqliteResultSet::intValue(int index) const
{
    // The cast keeps the low 32 bits, so 4294967297 (2^32 + 1) reads as 1; wider values need
    // int64Value().
    return static_cast<int>(int64Value(index));
}

double SqliteResultSet::doubleValue(int index) const
{
    return isNull(index) ? 0.0 : sqlite3_column_double(stmt(), index);
}

bool SqliteResultSet::boolValue(int index) const
{
    return int64Value(index) != 0;
}

QByteArray SqliteResultSet::dataValue(int index) const
{
    if (isNull(index))
        return {};
    const void* bytes = sqlite3_column_blob(stmt(), index);
    const int size = sqlite3_column_bytes(stmt(), index);
    return size > 0 ? QByteArray(static_cast<const char*>(bytes), size) : QByteArray("");
}

// An unknown name becomes -1, which onRow() refuses, so it reads like a NULL column; the other
// readers by name work the same way.
bool SqliteResultSet::isNull(const QString& column) const
{
    return isNull(columnIndex(column));
}

QVariant SqliteResultSet::value(const QString& column) const
{
    return value(columnIndex(column));
}

QString SqliteResultSet::stringValue(const QString& column) const
{
    return stringValue(columnIndex(column));
}

qint64 SqliteResultSet::int64Value(const QString& column) const
{
    return int64Value(columnIndex(column));
}

int SqliteResultSet::intValue(const QString& column) const
{
    return intValue(columnIndex(column));
}

double SqliteResultSet::doubleValue(const QString& column) const
{
    return doubleValue(columnIndex(column));
}

bool SqliteResultSet::boolValue(const QString& column) const
{
    return boolValue(columnIndex(column));
}

QByteArray SqliteResultSet::dataValue(const QString& column) const
{
    return dataValue(columnIndex(column));
}

QVariantMap SqliteResultSet::row() const
{
    QVariantMap row;
    if (!hasRow_)
        return row;
    const int count = columnCount();
    for (int i = 0; i < count; ++i) {
        const QVariant v = value(i);
        // Of two columns with the same name the later one that is not NULL wins here, whereas
        // columnIndex() picks the first.
        if (v.isValid())
            row.insert(columnName(i), v);
    }
    return row;
}

std::optional<Error> SqliteResultSet::error() const
{
    return error_;
}

bool SqliteResultSet::onRow(int index) const
{
    // hasRow_ alone is not enough: the defaulted move constructor takes the handle but leaves
    // hasRow_ as it was in the source.
    return hasRow_ && handle_ && index >= 0 && index < columnCount_;
}

sqlite3_stmt* SqliteResultSet::stmt() const
{
    return handle_ ? handle_->stmt : nullptr;
}
