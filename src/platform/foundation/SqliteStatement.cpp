/*
 * Binds values to a compiled statement, then runs it to the end with execute() or passes it to a
 * SqliteResultSet with query(). The compiled statement sits in a Handle shared with those result
 * sets. Values are bound before a run and survive it, so a repeated run needs only the changed
 * ones. Failures in binding or running go through fail(), which stores and logs the error; a later
 * success clears it.
 */
#include "foundation/SqliteStatement.h"

#include "foundation/DebugLog.h"
#include "foundation/SqliteDatabase.h"
#include "foundation/SqliteResultSet.h"

#include <sqlite3.h>

namespace {

// Returns false only for a type that cannot be stored; what SQLite said about the binding goes to
// *code, which the caller checks separately.
bool bindValue(sqlite3_stmt* stmt, int index, const QVariant& value, int* code)
{
    if (!value.isValid() || value.isNull()) {
        *code = sqlite3_bind_null(stmt, index);
        return true;
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        *code = sqlite3_bind_int64(stmt, index, value.toBool() ? 1 : 0);
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        *code = sqlite3_bind_int64(stmt, index, value.toLongLong());
        return true;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        *code = sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(value.toULongLong()));
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        *code = sqlite3_bind_double(stmt, index, value.toDouble());
        return true;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // In Qt 6 a QVariant holding a null QByteArray or QString is not null itself, so it passes
        // the check at the top and is caught here.
        if (bytes.isNull()) {
            *code = sqlite3_bind_null(stmt, index);
            return true;
        }
        *code = sqlite3_bind_blob64(stmt, index, bytes.constData(),
                                    static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
        return true;
    }
    case QMetaType::QString: {
        const QString text = value.toString();
        if (text.isNull()) {
            *code = sqlite3_bind_null(stmt, index);
            return true;
        }
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because utf8 dies at the end of
        // this block; blobs are bound the same way.
        const QByteArray utf8 = text.toUtf8();
        *code = sqlite3_bind_text64(stmt, index, utf8.constData(),
                                    static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT,
                                    SQLITE_UTF8);
        return true;
    }
    default:
        break;
    }
    // Types without a case of their own, such as QDate, are stored as text. The recursion goes one
    // level deep, since the value is then a QString.
    if (!value.canConvert<QString>())
        return false;
    return bindValue(stmt, index, QVariant(value.toString()), code);
}

// The parameter's name without its prefix (":", "@", "$").
QString bareName(const QString& name)
{
    if (!name.isEmpty() && (name[0] == u':' || name[0] == u'@' || name[0] == u'$'))
        return name.mid(1);
    return name;
}

} // namespace

// Runs when the last SqliteStatement or SqliteResultSet sharing the handle goes, which may be
// after the database was closed.
SqliteStatement::Handle::~Handle()
{
    if (stmt)
        sqlite3_finalize(stmt);
}

SqliteStatement::SqliteStatement(std::shared_ptr<Handle> handle, std::optional<Error> error)
    : handle_(std::move(handle)), error_(std::move(error))
{
}

SqliteStatement::~SqliteStatement() = default;

bool SqliteStatement::isValid() const
{
    return handle_ && handle_->stmt;
}

QString SqliteStatement::sql() const
{
    return handle_ ? handle_->sql : QString();
}

int SqliteStatement::parameterCount() const
{
    return isValid() ? sqlite3_bind_parameter_count(handle_->stmt) : 0;
}

// SQLite numbers parameters from 1 and refuses a new value while the statement stands on a row;
// reset it, or close its result set, first.
bool SqliteStatement::bind(int index, const QVariant& value)
{
    if (!isValid())
        return fail(misuse(QStringLiteral("statement not prepared"), sql()));
    if (index < 1 || index > parameterCount())
        return fail(misuse(QStringLiteral("no parameter %1").arg(index), sql()));
    int code = SQLITE_OK;
    if (!bindValue(handle_->stmt, index, value, &code))
        return fail(misuse(QStringLiteral("parameter %1 has a value of unsupported type %2")
                               .arg(index)
                               .arg(QString::fromLatin1(value.typeName())),
                           sql()));
    return noteCode(code);
}

bool SqliteStatement::bind(const QString& name, const QVariant& value)
{
    if (!isValid())
        return fail(misuse(QStringLiteral("statement not prepared"), sql()));
    const QString bare = bareName(name);
    // SQLite counts the prefix as part of the name, so each is tried in turn: "id" or "$id" looks
    // for ":id" first, then "@id", then "$id".
    for (const QChar prefix : {u':', u'@', u'$'}) {
        const int index =
            sqlite3_bind_parameter_index(handle_->stmt, (QString(prefix) + bare).toUtf8().constData());
        if (index > 0)
            return bind(index, value);
    }
    return fail(misuse(QStringLiteral("no parameter named %1").arg(name), sql()));
}

bool SqliteStatement::bindAll(const QVariantList& values)
{
    if (!isValid())
        return fail(misuse(QStringLiteral("statement not prepared"), sql()));
    // The count is the highest parameter number, so a lone ?3 asks for three values.
    if (values.size() != parameterCount())
        return fail(misuse(QStringLiteral("%1 values for %2 parameters")
                               .arg(values.size())
                               .arg(parameterCount()),
                           sql()));
    for (int i = 0; i < values.size(); ++i) {
        if (!bind(i + 1, values.at(i)))
            return false;
    }
    return true;
}

// Walks the statement's parameters rather than the map, so a missing value is an error while a
// spare key is ignored.
bool SqliteStatement::bindAll(const QVariantMap& values)
{
    if (!isValid())
        return fail(misuse(QStringLiteral("statement not prepared"), sql()));
    const int count = parameterCount();
    for (int index = 1; index <= count; ++index) {
        const char* raw = sqlite3_bind_parameter_name(handle_->stmt, index);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        const QString bare = bareName(name);
        // A plain ? has no name in SQLite and ?NNN is named by its number, so neither can be
        // looked up in the map.
        if (name.isEmpty() || name[0] == u'?')
            return fail(misuse(QStringLiteral("parameter %1 has no name").arg(index), sql()));
        // For ":id" the key "id" is tried before ":id".
        const auto found = values.constFind(bare) != values.constEnd() ? values.constFind(bare)
                                                                       : values.constFind(name);
        if (found == values.constEnd())
            return fail(misuse(QStringLiteral("no value for parameter %1").arg(name), sql()));
        if (!bind(index, found.value()))
            return false;
    }
    return true;
}

// A reset keeps the bindings; this sets them all to NULL.
void SqliteStatement::clearBindings()
{
    if (isValid())
        sqlite3_clear_bindings(handle_->stmt);
}

bool SqliteStatement::execute()
{
    if (!isValid())
        return fail(misuse(QStringLiteral("statement not prepared"), sql()));
    int code = SQLITE_ROW;
    while (code == SQLITE_ROW)
        code = sqlite3_step(handle_->stmt);
    // The step's error is read before the reset, which keeps the code but may
    // change the connection's message.
    const bool ok = code == SQLITE_DONE;
    const std::optional<Error> error =
        ok ? std::nullopt : std::optional<Error>(errorOf(handle_->db, code, sql()));
    sqlite3_reset(handle_->stmt);
    if (!ok)
        return fail(*error);
    error_.reset();
    return true;
}

SqliteResultSet SqliteStatement::query()
{
    if (!isValid()) {
        fail(misuse(QStringLiteral("statement not prepared"), sql()));
        return SqliteResultSet(nullptr, error_);
    }
    // Starts from the first row even if an earlier run stopped part-way; nothing runs until the
    // result set's first next(). The set shares this handle, so running or resetting this
    // statement disturbs a set still being read.
    sqlite3_reset(handle_->stmt);
    error_.reset();
    return SqliteResultSet(handle_, std::nullopt);
}

void SqliteStatement::reset()
{
    if (isValid())
        sqlite3_reset(handle_->stmt);
}

std::optional<Error> SqliteStatement::error() const
{
    return error_;
}

Error SqliteStatement::errorOf(sqlite3* db, int code, const QString& sql)
{
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db))
                               : QString::fromUtf8(sqlite3_errstr(code));
    // The extended code is the more exact one: a UNIQUE violation gives 2067 where the basic code
    // is 19. The given code is used when the connection reports none.
    const int extended = db ? sqlite3_extended_errcode(db) : code;
    Error error = Error::withDescription(QString::fromLatin1(SqliteDatabase::kErrorDomain),
                                         extended ? extended : code, message);
    error.userInfo.insert(QStringLiteral("sql"), sql);
    return error;
}

Error SqliteStatement::misuse(const QString& text, const QString& sql)
{
    Error error = Error::withDescription(QString::fromLatin1(SqliteDatabase::kErrorDomain),
                                         SqliteDatabase::kMisuse, text);
    error.userInfo.insert(QStringLiteral("sql"), sql);
    return error;
}

bool SqliteStatement::noteCode(int code)
{
    if (code == SQLITE_OK) {
        error_.reset();
        return true;
    }
    return fail(errorOf(handle_ ? handle_->db : nullptr, code, sql()));
}

bool SqliteStatement::fail(const Error& error)
{
    error_ = error;
    ZQLog(QStringLiteral("SQLite error %1: %2 in \"%3\"")
              .arg(error.code)
              .arg(error.localizedDescription(), sql()));
    return false;
}
