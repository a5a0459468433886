/*
 * Holds the open side of a per-account SQLite store: it picks the file from the stored account,
 * brings the schema up to date and runs generic upserts, updates, deletes and reads. The shared
 * instance is created on demand under one recursive mutex, and open() sets the account names,
 * opens the file, then makes tables, upgrades and indexes. The two account names and the
 * connection are the state the row operations depend on: usable() checks them before a table name
 * reaches SQL. Writes go through a transaction, with a savepoint for each upserted row, so a bad
 * row is dropped without losing its neighbours.
 */
#include "im/store/DBUtil.h"

#include "foundation/AppFolders.h"
#include "foundation/DebugLog.h"
#include "foundation/Dispatch.h"
#include "foundation/SqliteDatabase.h"
#include "foundation/SqliteTransaction.h"
#include "im/store/BaseModel.h"
#include "im/store/DBUtilNames.h"
#include "im/store/DBUtilRowShape.h"
#include "im/store/UserModel.h"
#include "toolkit/sheets/UIViewTools.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The text and the two numbers have to change together, along with a new entry in kSteps.
// updateTable() compares the stored text's parts with the numbers, so a text "2.8" beside minor 7
// would send each opening through the upgrade branch again.
constexpr const char* kCurrentVersion = "2.7";
constexpr int kCurrentMajor = 2;
constexpr int kCurrentMinor = 7;

// A function-local static is built on first call, so it can be used before main() regardless of
// the order in which other globals are initialised. The pointer is read and replaced under
// DBUtil::mutex().
std::shared_ptr<DBUtil>& sharedDatabaseInstance()
{
    static std::shared_ptr<DBUtil> instance;
    return instance;
}

std::function<void(const QString&)>& databaseStatementTrace()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// The user id as it goes into file and table names: a whole number above 0.
QString validUserId(const QVariant& value)
{
    const int type = value.metaType().id();
    qint64 number = 0;
    if (type == QMetaType::QString) {
        // At most 18 digits, so the conversion below cannot overflow a qint64. Passing through the
        // number also drops leading zeros: "007" and 7 both give "7" and so the same file.
        static const QRegularExpression digits(QStringLiteral("\\A[0-9]{1,18}\\z"));
        const QString text = value.toString();
        if (!digits.match(text).hasMatch())
            return {};
        number = text.toLongLong();
    } else if (type == QMetaType::Double || type == QMetaType::Float) {
        const double real = value.toDouble();
        // A JSON number may arrive as a double: 12.0 is accepted as "12", while 12.5, infinity and
        // NaN give "".
        if (!std::isfinite(real) || real != std::floor(real) || real >= 1e18)
            return {};
        // Bool is refused by name because it converts to qint64, and true would otherwise become
        // user 1.
        number = static_cast<qint64>(real);
    } else if (type == QMetaType::Bool || !value.canConvert<qint64>() || value.metaType().id() == QMetaType::Nullptr) {
        return {};
    } else {
        number = value.toLongLong();
    }
    return number > 0 ? QString::number(number) : QString();
}

QString validQzId(const QVariant& value)
{
    // "\z" is the very end of the text, whereas "$" would also match before a trailing newline and
    // let that newline into the file name.
    static const QRegularExpression allowed(QStringLiteral("\\A[A-Za-z0-9_-]{1,64}\\z"));
    const int type = value.metaType().id();
    if (type != QMetaType::QString && type != QMetaType::Int && type != QMetaType::LongLong
        && type != QMetaType::UInt && type != QMetaType::ULongLong)
        return {};
    const QString text = value.toString();
    return allowed.match(text).hasMatch() ? text : QString();
}

// The leading decimal number of a version text ("2.1" 2.1, "3.0x" 3.0, "x" 0).
double leadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?[0-9]*(\\.[0-9]*)?)"));
    bool ok = false;
    const double value = number.match(text).captured(1).toDouble(&ok);
    return ok ? value : 0;
}

// Opens one level of nesting: [a, [b, c]] becomes [a, b, c]. A list nested deeper stays a list,
// and writeRows() skips it as no dictionary.
QVariantList flattenedRows(const QVariantList& list)
{
    QVariantList out;
    for (const QVariant& element : list) {
        if (element.metaType().id() == QMetaType::QVariantList)
            out.append(element.toList());
        else
            out.append(element);
    }
    return out;
}

void showOpenFailure()
{
    // Posted, so a worker that opened the database never waits for the screen.
    Dispatch::async([] {
        UIViewTools::showAlertArray({QStringLiteral("错误提示"), QStringLiteral("数据库升级失败！")});
    });
}

} // namespace

// --- The shared instance --------------------------------------------------------------------

DBUtil::DBUtil() : db_(std::make_unique<SqliteDatabase>()) {}

std::recursive_mutex& DBUtil::mutex()
{
    // One lock for everything the shared database does: opening, every
    // operation with its transaction, and reloadDB. Recursive, because the
    // stores call the generic row operations while they hold it.
    static std::recursive_mutex lock;
    return lock;
}

// Defined here because the header only forward-declares SqliteDatabase, and destroying the
// unique_ptr needs the complete type.
DBUtil::~DBUtil() = default;

std::shared_ptr<DBUtil> DBUtil::sharedDB()
{
    bool failed = false;
    std::shared_ptr<DBUtil> instance;
    {
        std::lock_guard lock(mutex());
        if (!sharedDatabaseInstance()) {
            // Stored before open() runs, and kept even when opening fails. Later calls then get
            // the closed instance instead of trying the file again and repeating the alert;
            // reloadDB() makes the next attempt.
            sharedDatabaseInstance().reset(new DBUtil);
            failed = !sharedDatabaseInstance()->open();
        }
        instance = sharedDatabaseInstance();
    }
    // The alert is requested after the lock is released, so the mutex is not held during screen
    // work.
    if (failed)
        showOpenFailure();
    return instance;
}

void DBUtil::reloadDB()
{
    bool failed = false;
    {
        std::lock_guard lock(mutex());
        // Other threads may still hold the old instance, so dropping the shared pointer alone
        // might not end its connection. Closing it explicitly makes usable() false for those
        // holders.
        if (sharedDatabaseInstance())
            sharedDatabaseInstance()->db_->close();
        auto instance = std::shared_ptr<DBUtil>(new DBUtil);
        failed = !instance->open();
        sharedDatabaseInstance() = std::move(instance);
    }
    if (failed)
        showOpenFailure();
}

QString DBUtil::getTableName(const QString& base)
{
    return sharedDB()->tableName(base);
}

QString DBUtil::getTableNameNoQZ(const QString& base)
{
    const std::shared_ptr<DBUtil> instance = sharedDB();
    std::lock_guard lock(mutex());
    return instance->userId_.isEmpty() ? QString() : base + u'_' + instance->userId_;
}

double DBUtil::systime()
{
    return static_cast<double>(QDateTime::currentSecsSinceEpoch());
}

QString DBUtil::processParam(const QString& text)
{
    QString out = text;
    return out.replace(u'\'', QStringLiteral("''"));
}

void DBUtil::setStatementTrace(std::function<void(const QString& sql)> hook)
{
    std::lock_guard lock(mutex());
    // Kept as well as applied, because open() hands the stored hook to each connection it opens
    // later.
    databaseStatementTrace() = std::move(hook);
    if (sharedDatabaseInstance())
        sharedDatabaseInstance()->db_->setTraceHook(databaseStatementTrace());
}

namespace {

std::function<std::shared_ptr<UserModel>()>& storedAccountSource()
{
    static std::function<std::shared_ptr<UserModel>()> source;
    return source;
}

} // namespace

// Takes effect at the next open(). An instance that is already open keeps the names it has read
// until reloadDB() replaces it.
void DBUtil::setStoredAccountSource(std::function<std::shared_ptr<UserModel>()> source)
{
    std::lock_guard lock(mutex());
    storedAccountSource() = std::move(source);
}

// --- Opening --------------------------------------------------------------------------------

bool DBUtil::open()
{
    // The account as stored (user defaults and keychain are thread-safe), read
    // once: every name of this instance follows it.
    std::function<std::shared_ptr<UserModel>()> source;
    {
        std::lock_guard lock(mutex());
        source = storedAccountSource();
    }
    // sharedDB() and reloadDB() still hold the recursive mutex around this call, even though the
    // block above has released its own lock. The source must therefore not wait for another thread
    // that needs the database.
    const std::shared_ptr<UserModel> account = source ? source() : std::make_shared<UserModel>();
    userId_ = validUserId(account->user_id());
    qzId_ = validQzId(account->qz_id());
    // Having no account is a normal state, so it returns true and raises no alert. It is logged
    // when at least one id was present but the pair could not be used. Both names are cleared, so
    // testing userId_ alone is enough elsewhere.
    if (userId_.isEmpty() || qzId_.isEmpty()) {
        if (account->user_id().isValid() || account->qz_id().isValid())
            log(QStringLiteral("no database for user id \"%1\" in space \"%2\"")
                    .arg(BaseModel::textValue(account->user_id()), BaseModel::textValue(account->qz_id())));
        userId_.clear();
        qzId_.clear();
        return true;
    }
    // Set before the file is opened, so the statements that build and upgrade the schema are
    // reported too.
    db_->setTraceHook(databaseStatementTrace());
    const QString path = AppFolders::documents() + QStringLiteral("/kxn_%1_%2.db").arg(userId_, qzId_);
    // The order matters: updateTable() reads the version table, so the base tables are made first,
    // and a failure stops the chain. The indexes follow once the schema is current, and their
    // outcome does not affect the result.
    const bool ok = db_->open(path) && setupTable() && updateTable();
    if (ok)
        addLookupIndexes();
    if (!ok) {
        // Logged before closing, while the connection still has the error. Clearing the names
        // afterwards makes tableName() return "" and usable() false, so a file with an incomplete
        // schema is neither read nor written.
        showDbError();
        db_->close();
        userId_.clear();
        qzId_.clear();
    }
    return ok;
}

QString DBUtil::tableName(const QString& base) const
{
    if (userId_.isEmpty())
        return {};
    return DBUtilNames::storedName(base, userId_, qzId_);
}

bool DBUtil::usable(const QString& table) const
{
    // Table names are pasted into SQL, since SQLite cannot bind an identifier, so this test comes
    // before the generic operations build a statement. The isOpen() part matters for an instance
    // replaced by reloadDB(), which still has its names but no connection.
    return db_->isOpen() && !userId_.isEmpty() && DBUtilNames::isStoredName(table, userId_, qzId_);
}

bool DBUtil::updateTable()
{
    std::lock_guard lock(mutex());
    if (!db_->isOpen())
        return false;
    const QString versionTable = DBUtilNames::quoted(tableName(QStringLiteral("db_version_table")));
    QVariant version;
    bool hasRow = false;
    {
        // The block ends the result set before anything below changes the schema; SQLite refuses
        // to drop a table while a SELECT on the same connection is unfinished.
        SqliteResultSet rows = db_->query(QStringLiteral("SELECT * FROM ") + versionTable);
        hasRow = rows.next();
        if (!hasRow && rows.error()) {
            // An unreadable version table is no reason to drop the user's data.
            log(QStringLiteral("%1:%2").arg(rows.error()->code).arg(rows.error()->localizedDescription()));
            return false;
        }
        if (hasRow)
            version = rows.value(QStringLiteral("mainVersion"));
    }
    // Only a text of exactly two parts counts as a version. "2.4" leads to an upgrade, while NULL,
    // a number, "3" or "2.4.1" leads to the rebuild, as does an empty version table.
    const QStringList parts = version.metaType().id() == QMetaType::QString
        ? version.toString().split(u'.')
        : QStringList();
    if (hasRow && parts.size() == 2) {
        if (BaseModel::integerValue(parts[0]) == kCurrentMajor && BaseModel::integerValue(parts[1]) == kCurrentMinor) {
            log(QStringLiteral("数据库已经是最新版本，不需要任何升级"));
            return true;
        }
        log(QStringLiteral("数据库不是最新版本，需要任何升级"));
        // The version row and every step commit together, or nothing does.
        SqliteTransaction transaction(*db_);
        // The chain stops at the first failure and then never reaches commit(), so the transaction
        // is undone when it goes out of scope. The steps join it through runStep(). The old row
        // goes first because writeVersionRow() only inserts.
        const bool ok = transaction.isActive()
            && exec(QStringLiteral("DELETE FROM %1 WHERE iid=?").arg(versionTable), {1})
            && writeVersionRow() && updateToLatest(leadingNumber(version.toString())) && transaction.commit();
        if (!ok)
            showDbError();
        return ok;
    }
    // Rebuild: whatever the file held is gone.
    removeDb();
    // No transaction is opened here, so runStep() gives each step its own. The version row comes
    // last because it marks the rebuild as complete.
    return setupTable() && updateToLatest(0) && exec(QStringLiteral("DELETE FROM ") + versionTable)
        && writeVersionRow();
}

bool DBUtil::writeVersionRow()
{
    // The cast keeps the digits: QString::number() on a double such as 1700000000 would give
    // "1.7e+09".
    const QString now = QString::number(static_cast<qint64>(systime()));
    return exec(QStringLiteral("INSERT INTO %1(iid,mainVersion,updatetime,systime) VALUES(?,?,?,?)")
                    .arg(DBUtilNames::quoted(tableName(QStringLiteral("db_version_table")))),
                {1, QString::fromLatin1(kCurrentVersion), now, now});
}

bool DBUtil::updateToLatest(double version)
{
    struct Step {
        double number;
        bool (DBUtil::*run)();
        const char* log;
    };
    // Must stay in ascending order, as the steps run in array order and later ones may build on
    // earlier ones. From version 2.4 the steps 2.5, 2.6 and 2.7 run; 2.4 itself does not, because
    // the parsed text and the literal are the same double.
    static const Step kSteps[] = {
        {2.0, &DBUtil::updateTo_2_0, "升级到2.0版本"}, {2.1, &DBUtil::updateTo_2_1, "升级到2.1版本"},
        {2.2, &DBUtil::updateTo_2_2, "升级到2.2版本"}, {2.4, &DBUtil::updateTo_2_4, "升级到2.4版本"},
        {2.5, &DBUtil::updateTo_2_5, "升级到2.5版本"}, {2.6, &DBUtil::updateTo_2_6, "升级到2.6版本"},
        {2.7, &DBUtil::updateTo_2_7, "升级到2.7版本"},
    };
    std::lock_guard lock(mutex());
    for (const Step& step : kSteps) {
        if (step.number > version && !runStep(step.run, step.log))
            return false;
    }
    return true;
}

bool DBUtil::runStep(bool (DBUtil::*step)(), const char* text)
{
    // Inside the upgrade's transaction a step joins it; otherwise it has its own.
    if (db_->inTransaction()) {
        // The failure is not logged here; updateTable(), which owns the transaction, does that and
        // undoes the whole upgrade.
        if (!(this->*step)())
            return false;
    } else {
        SqliteTransaction transaction(*db_);
        if (!transaction.isActive() || !(this->*step)() || !transaction.commit()) {
            showDbError();
            return false;
        }
    }
    log(QString::fromUtf8(text));
    return true;
}

bool DBUtil::cleanData()
{
    std::lock_guard lock(mutex());
    removeDb();
    if (!setupTable() || !updateToLatest(0))
        return false;
    addLookupIndexes();
    return true;
}

void DBUtil::showDbError() const
{
    if (const std::optional<Error> error = db_->lastError())
        log(QStringLiteral("%1:%2").arg(error->code).arg(error->localizedDescription()));
}

void DBUtil::log(const QString& text) const
{
    ZQObjectLog(this, text);
}

// --- Statements -----------------------------------------------------------------------------

bool DBUtil::exec(const QString& sql, const QVariantList& arguments)
{
    const bool ok = db_->execute(sql, arguments);
    if (!ok)
        showDbError();
    return ok;
}

bool DBUtil::execStep(const QString& sql)
{
    if (exec(sql))
        return true;
    // A column that an earlier run already added is no failure of the step.
    const std::optional<Error> error = db_->lastError();
    // The match is case-sensitive and includes the spaces, so a step has to write " ADD COLUMN "
    // in capitals to be repeatable. The error text is SQLite's own, and exec() has already logged
    // it even when the step goes on.
    return sql.contains(QStringLiteral(" ADD COLUMN ")) && error
        && error->localizedDescription().startsWith(QStringLiteral("duplicate column name"));
}

QVariantList DBUtil::readTable(const QString& base, const QString& sql, const QVariantList& arguments, bool logError)
{
    std::lock_guard lock(mutex());
    const QString table = tableName(base);
    QVariantList out;
    if (!usable(table))
        return out;
    // The placeholder is replaced by the quoted name, while values travel separately as bound
    // arguments. If the query fails midway, the rows read so far are still returned; logError
    // decides whether the failure is logged.
    SqliteResultSet result = db_->query(QString(sql).replace(QStringLiteral("{table}"), DBUtilNames::quoted(table)),
                                        arguments);
    // The first row gives the rows' shape: the column names, read once.
    std::optional<DBUtilRowShape> shape;
    while (result.next()) {
        if (!shape) {
            std::vector<std::pair<QString, int>> columns;
            const int count = result.columnCount();
            for (int i = 0; i < count; ++i)
                columns.emplace_back(result.columnName(i), i);
            shape.emplace(std::move(columns), QVariant::fromValue(nullptr));
        }
        out.append(shape->row([&result](int column) { return result.value(column); }));
    }
    if (logError && result.error())
        log(QStringLiteral("%1:%2").arg(result.error()->code).arg(result.error()->localizedDescription()));
    return out;
}

// --- Generic row operations -----------------------------------------------------------------

namespace {

// The statements of one write, each text prepared once and run again for
// every row that has it: preparing the same delete and insert for each row
// cost more than running them.
class PreparedStatements {
public:
    explicit PreparedStatements(SqliteDatabase& database) : database_(database) {}

    // Runs `sql` with `arguments`; the error when it failed.
    std::optional<Error> run(const QString& sql, const QVariantList& arguments)
    {
        auto it = statements_.find(sql);
        // A statement that could not be prepared is kept too, so later rows with the same text
        // fail at isValid() without preparing it again.
        if (it == statements_.end())
            it = statements_.emplace(sql, database_.prepare(sql)).first;
        SqliteStatement& statement = it->second;
        if (statement.isValid() && statement.bindAll(arguments) && statement.execute())
            return std::nullopt;
        return statement.error() ? statement.error() : database_.lastError();
    }

private:
    SqliteDatabase& database_;
    std::map<QString, SqliteStatement> statements_;
};

} // namespace


qint64 DBUtil::updateData(const QString& table, const QVariantList& dataArray, const QStringList& keys,
                          const QVariantMap& fieldsDic)
{
    std::lock_guard lock(mutex());
    if (!usable(table)) {
        log(QStringLiteral("refused to write table \"%1\"").arg(table));
        return 0;
    }
    SqliteTransaction transaction(*db_);
    if (!transaction.isActive()) {
        showDbError();
        return 0;
    }
    // Row failures are logged inside and not reported back, so a call can succeed with some rows
    // left out; the commit decides between 0 and a row id.
    writeRows(table, dataArray, keys, fieldsDic);
    if (!transaction.commit()) {
        showDbError();
        return 0;
    }
    return db_->lastInsertRowId();
}

void DBUtil::writeRows(const QString& table, const QVariantList& dataArray, const QStringList& keys,
                       const QVariantMap& fieldsDic)
{
    const QString quotedTable = DBUtilNames::quoted(table);
    PreparedStatements prepared(*db_);
    static const QString kRowSavepoint = QStringLiteral("SAVEPOINT upsert_row");
    static const QString kRowRelease = QStringLiteral("RELEASE upsert_row");
    static const QString kRowRollback = QStringLiteral("ROLLBACK TO upsert_row");
    const auto run = [&](const QString& sql, const QVariantList& arguments) {
        const std::optional<Error> error = prepared.run(sql, arguments);
        if (error)
            log(QStringLiteral("%1:%2").arg(error->code).arg(error->localizedDescription()));
        return !error;
    };
    for (const QVariant& element : flattenedRows(dataArray)) {
        if (element.metaType().id() != QMetaType::QVariantMap) {
            log(QStringLiteral("a row that is no dictionary is skipped"));
            continue;
        }
        const QVariantMap row = element.toMap();
        QString conditions;
        QVariantList keyValues;
        for (const QString& key : keys) {
            // A key is used unmapped, so it must be spelled alike in the row and in the table. A
            // missing key only drops its condition: with keys id and obj_type, a row holding just
            // id 5 deletes every stored row with id 5. A row with none of the keys is simply
            // inserted.
            if (!key.isEmpty() && row.contains(key)) {
                conditions += QStringLiteral(" AND [%1]=?").arg(key);
                keyValues.append(row.value(key));
            }
        }
        QString columns;
        QString placeholders;
        QVariantList values;
        // fieldsDic maps a member name to its column, and members without a mapping are left out.
        // QVariantMap iterates in key order, so rows with the same members produce the same SQL
        // text and share one prepared statement.
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            const QString column = fieldsDic.value(it.key()).toString();
            if (column.isEmpty())
                continue;
            columns += QStringLiteral(",[%1]").arg(column);
            placeholders += QStringLiteral(",?");
            values.append(it.value());
        }
        // Added to every row, so the column list is never empty. Each entry starts with a comma,
        // and mid(1) below removes the first: ",[id],[name],systime" becomes
        // "[id],[name],systime".
        columns += QStringLiteral(",systime");
        placeholders += QStringLiteral(",?");
        values.append(systime());

        // The row's delete and insert stand or fall together: a failed insert
        // keeps the stored row.
        // The savepoint's statements too are prepared once for all rows.
        const bool scoped = !prepared.run(kRowSavepoint, {});
        bool ok = scoped;
        if (ok && !keyValues.isEmpty())
            ok = run(QStringLiteral("DELETE FROM %1 WHERE 1=1 %2").arg(quotedTable, conditions), keyValues);
        if (ok)
            ok = run(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(quotedTable, columns.mid(1), placeholders.mid(1)),
                     values);
        // A failed release (the transaction given up) is rolled back as a failed row is.
        if (scoped && !(ok && !prepared.run(kRowRelease, {}))) {
            // ROLLBACK TO undoes the row but leaves the savepoint open. The release then removes
            // it; otherwise the next row's savepoint would be nested inside this one.
            prepared.run(kRowRollback, {});
            prepared.run(kRowRelease, {});
        }
        if (!db_->inTransaction())
            break; // the connection gave the transaction up (a full disk)
    }
}

qint64 DBUtil::updateData(const QString& table, const QVariantList& dataArray, const QString& key,
                          const QVariantMap& fieldsDic)
{
    return updateData(table, dataArray, QStringList{key}, fieldsDic);
}

// An empty key2 is harmless, as writeRows() passes over empty key names.
qint64 DBUtil::updateData(const QString& table, const QVariantList& dataArray, const QString& key,
                          const QString& key2, const QVariantMap& fieldsDic)
{
    return updateData(table, dataArray, QStringList{key, key2}, fieldsDic);
}

qint64 DBUtil::updateData(const QString& table, const QVariantList& dataArray, const QString& key,
                          const QString& key2, const QString& key3, const QVariantMap& fieldsDic)
{
    return updateData(table, dataArray, QStringList{key, key2, key3}, fieldsDic);
}

qint64 DBUtil::updateDataMoreId(qint64 moreId, const QString& table, const QVariantList& keyValues)
{
    std::lock_guard lock(mutex());
    if (!usable(table)) {
        log(QStringLiteral("refused to write table \"%1\"").arg(table));
        return 0;
    }
    // The second use of moreId leaves out rows that already have the value. With moreId 9 and the
    // condition id = 7 the bound values are 9, 9, 7, in the order of the question marks.
    QString sql = QStringLiteral("UPDATE %1 SET moreId=? WHERE moreId<>?").arg(DBUtilNames::quoted(table));
    QVariantList arguments{moreId, moreId};
    int conditions = 0;
    for (const QVariant& entry : keyValues) {
        const QVariantMap condition = entry.toMap();
        const QVariant key = condition.value(QStringLiteral("key"));
        const QVariant value = condition.value(QStringLiteral("value"));
        if (!key.isValid() || key.metaType().id() == QMetaType::Nullptr || key.toString().isEmpty()
            || !value.isValid() || value.metaType().id() == QMetaType::Nullptr)
            continue;
        sql += QStringLiteral(" AND [%1]=?").arg(key.toString());
        arguments.append(value);
        ++conditions;
    }
    // Without a condition the statement would reach the whole table, so nothing runs.
    if (conditions == 0)
        return 0;
    // 1 says that the statement ran, not that a row matched.
    return exec(sql, arguments) ? 1 : 0;
}

void DBUtil::deleteData(const QString& table, const QVariantList& dataArray, const QString& key)
{
    if (key.isEmpty())
        return;
    deleteData(table, dataArray, QStringList{key});
}

void DBUtil::deleteData(const QString& table, const QVariantList& dataArray, const QStringList& keys)
{
    // These names go into the statement without quotes, so only plain identifiers pass. One bad
    // name ends the call before the transaction starts, so no part of the list is deleted.
    static const QRegularExpression column(QStringLiteral("\\A[A-Za-z_][A-Za-z0-9_]*\\z"));
    if (keys.isEmpty())
        return;
    QStringList conditions;
    for (const QString& key : keys) {
        if (!column.match(key).hasMatch()) {
            log(QStringLiteral("refused to delete by column \"%1\"").arg(key));
            return;
        }
        conditions.append(QStringLiteral("%1=?").arg(key));
    }
    std::lock_guard lock(mutex());
    if (!usable(table)) {
        log(QStringLiteral("refused to delete from table \"%1\"").arg(table));
        return;
    }
    SqliteTransaction transaction(*db_);
    if (!transaction.isActive()) {
        showDbError();
        return;
    }
    const QString sql =
        QStringLiteral("DELETE FROM %1 WHERE %2 ").arg(DBUtilNames::quoted(table), conditions.join(QStringLiteral(" AND ")));
    for (const QVariant& element : dataArray) {
        const QVariantMap row = element.toMap();
        QVariantList values;
        for (const QString& key : keys) {
            const QVariant value = row.value(key);
            if (!value.isValid() || value.metaType().id() == QMetaType::Nullptr)
                break;
            values.append(value);
        }
        // Unlike in an upsert, a missing value must not widen the match: with keys id and type, an
        // element holding just id gives one value for two columns and is skipped. An element that
        // is no dictionary becomes an empty map and is skipped too.
        if (values.size() == keys.size())
            exec(sql, values);
        else
            log(QStringLiteral("%1,没有用于删除主健名称").arg(QString::fromLatin1(__func__)));
    }
    // A delete that failed was logged by exec() and did not stop the loop, so the deletes that
    // worked are committed.
    if (!transaction.commit())
        showDbError();
}
