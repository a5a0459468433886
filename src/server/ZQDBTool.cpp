/*
 * Keeps server replies as JSON in a local SQLite database so that they can be shown again later.
 * Each kind of reply has a Slot naming its table and key; the public methods pair a Slot with a
 * record type and leave the work to shared helpers. Saving turns the record into JSON and updates
 * or inserts one row, and reading finds the row and rebuilds the record. One connection is shared
 * by all threads behind one mutex, and it is opened on first use, so no set-up call is required.
 */
#include "server/ZQDBTool.h"

#include "foundation/AppFolders.h"
#include "foundation/DebugLog.h"
#include "foundation/NotificationCenter.h"
#include "foundation/SqliteDatabase.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "records/ZQRecordMapper.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "server/SessionEvents.h"

#include <QFile>
#include <mutex>

namespace {

// The tables, created in this order whenever the database is opened.
constexpr const char* kCreateStatements[] = {
    "CREATE TABLE IF NOT EXISTS t_customerlist (id integer PRIMARY KEY, jsonData blob NOT NULL, listType text NOT NULL);",
    "CREATE TABLE IF NOT EXISTS t_customerRecord (id integer PRIMARY KEY, jsonData blob NOT NULL, customerID text NOT NULL);",
    "CREATE TABLE IF NOT EXISTS t_customerDynamicData (id integer PRIMARY KEY, jsonData blob NOT NULL, customerID text NOT NULL);",
    "CREATE TABLE IF NOT EXISTS t_businessRecord (id integer PRIMARY KEY, jsonData blob NOT NULL, businessID text NOT NULL);",
    "CREATE TABLE IF NOT EXISTS t_businessDynamicData (id integer PRIMARY KEY, jsonData blob NOT NULL, businessID text NOT NULL);",
    "CREATE TABLE IF NOT EXISTS t_contactRecord (id integer PRIMARY KEY, jsonData blob NOT NULL, contactID text NOT NULL);",
    "CREATE TABLE IF NOT EXISTS t_contactDynamicData (id integer PRIMARY KEY, jsonData blob NOT NULL, contactID text NOT NULL);",
    "CREATE TABLE IF NOT EXISTS t_SSQlbsResult (id integer PRIMARY KEY, jsonData blob NOT NULL, listType text NOT NULL);",
};

// Where an entry lives: its table, the key column and, for the fixed
// entries, the list type. Table and column names are these constants only,
// so they may be written into the statements; every value is bound.
struct Slot {
    // Has to be one of the tables in kCreateStatements, or the statements built from it fail.
    const char* table;
    // The column compared with the key. It is NOT NULL in every table but not UNIQUE, so
    // saveEntry() itself has to keep to one row per key.
    const char* keyColumn;
    const char* listType; // null for the per-entity entries, keyed by an id
};

// Seven entries share t_customerlist, one row each, told apart by the list type. Two slots with
// the same text would overwrite each other, and a changed text no longer finds the row saved under
// the old one.
constexpr Slot kCustomerList{"t_customerlist", "listType", "customerList"};
constexpr Slot kBusinessList{"t_customerlist", "listType", "businessList"};
constexpr Slot kContactList{"t_customerlist", "listType", "contactList"};
constexpr Slot kHomeRecord{"t_customerlist", "listType", "homeRecord"};
constexpr Slot kHomeDynamic{"t_customerlist", "listType", "homeDynamic"};
constexpr Slot kHomeHeader{"t_customerlist", "listType", "homeHeader"};
constexpr Slot kCrmMenu{"t_customerlist", "listType", "crmMenu"};
constexpr Slot kRegions{"t_SSQlbsResult", "listType", "ssqResult"};
// These slots have no list type, so they go through saveSummary() and readSummary(), which supply
// an id; the fixed helpers would have no key for them.
constexpr Slot kCustomerRecord{"t_customerRecord", "customerID", nullptr};
constexpr Slot kCustomerDynamic{"t_customerDynamicData", "customerID", nullptr};
constexpr Slot kBusinessRecord{"t_businessRecord", "businessID", nullptr};
constexpr Slot kBusinessDynamic{"t_businessDynamicData", "businessID", nullptr};
constexpr Slot kContactRecord{"t_contactRecord", "contactID", nullptr};
constexpr Slot kContactDynamic{"t_contactDynamicData", "contactID", nullptr};

// The one connection and the lock that serialises every use of it.
struct Cache {
    // Not recursive: helpers whose names end in "Locked" expect it to be held and must not take it
    // again.
    std::mutex mutex;
    // Null until the first use. After a failed open it holds a closed database, so being non-null
    // does not mean it is usable.
    std::unique_ptr<SqliteDatabase> db;
};

// A function-local static is built on first use, and C++ guarantees that happens once even when
// threads race.
Cache& cache()
{
    static Cache instance;
    return instance;
}

// Replaces the connection whether or not the open succeeds; connectionLocked() relies on `db`
// being non-null afterwards.
void openLocked(Cache& c, const QString& path)
{
    c.db = std::make_unique<SqliteDatabase>();
    if (!c.db->open(path)) {
        ZQLog(QStringLiteral("JSON cache cannot be opened at %1").arg(path));
        return;
    }
    ZQLog(QStringLiteral("JSON cache opened at %1").arg(path));
    // IF NOT EXISTS lets these run on each open without touching the rows of an existing database.
    for (const char* statement : kCreateStatements)
        c.db->execute(QString::fromLatin1(statement));
}

// The open connection at the current Documents folder, opened when needed;
// null when the database cannot be opened. The lock must be held.
SqliteDatabase* connectionLocked(Cache& c)
{
    const QString path = ZQDBTool::databasePath();
    // The path is worked out on each call, so when the Documents folder changes the next access
    // moves to the database there.
    if (!c.db || c.db->path() != path)
        openLocked(c, path);
    return c.db->isOpen() ? c.db.get() : nullptr;
}

// Used for log lines: "customerList" for a fixed entry, "t_customerRecord 42" for id 42 in a
// per-entity table.
QString entryName(const Slot& slot, const QString& key)
{
    return slot.listType ? QString::fromLatin1(slot.listType)
                         : QStringLiteral("%1 %2").arg(QString::fromLatin1(slot.table), key);
}

// Saves the record's key/values under `key`: the row of that key is
// rewritten when there is one, otherwise a row is added.
void saveEntry(const Slot& slot, const ZQRecord& record, const QString& key)
{
    // Serialised before the lock is taken, so a large record does not hold up other threads.
    const QByteArray json = ZQRecordMapper::toJson(record, true);
    const QString table = QString::fromLatin1(slot.table);
    const QString column = QString::fromLatin1(slot.keyColumn);
    bool saved = false;
    {
        // The lock covers both the lookup and the write; otherwise two threads saving the same new
        // key could both find no row and insert it twice. It is released before the log line.
        Cache& c = cache();
        std::lock_guard lock(c.mutex);
        SqliteDatabase* db = connectionLocked(c);
        if (db) {
            bool exists = false;
            {
                // The inner block destroys the result set, and with it the open query, before the
                // same table is written.
                SqliteResultSet rows =
                    db->query(QStringLiteral("SELECT * FROM %1 WHERE %2 IS ?;").arg(table, column),
                              QVariantList{key});
                exists = rows.next();
            }
            // An update keeps the row's id and replaces its JSON. With no unique key on the
            // column, SQLite could not detect the conflict itself, hence the explicit choice.
            saved = exists
                ? db->execute(QStringLiteral("UPDATE %1 set jsonData = ? where %2 = ?").arg(table, column),
                              QVariantList{json, key})
                : db->execute(
                      QStringLiteral("INSERT INTO %1(jsonData, %2) VALUES (?, ?);").arg(table, column),
                      QVariantList{json, key});
        }
    }
    ZQLog(QStringLiteral("JSON cache save %1: %2").arg(entryName(slot, key)).arg(saved ? 1 : 0));
}

// The JSON of the entry's first row; null when there is none.
QByteArray readEntry(const Slot& slot, const QString& key)
{
    const QString table = QString::fromLatin1(slot.table);
    const QString column = QString::fromLatin1(slot.keyColumn);
    Cache& c = cache();
    // Declared before the result set, so it is released after it: the query is finished while the
    // lock is still held.
    std::lock_guard lock(c.mutex);
    SqliteDatabase* db = connectionLocked(c);
    if (!db)
        return {};
    SqliteResultSet rows =
        db->query(QStringLiteral("SELECT * FROM %1 WHERE %2 IS ?;").arg(table, column), QVariantList{key});
    // No row and no usable database both give a null array, which readRecord() treats as nothing
    // cached.
    if (!rows.next())
        return {};
    return rows.dataValue(QStringLiteral("jsonData"));
}

// Finds the JSON by key and rebuilds it as a T, using the class name from T's meta-object. The
// parsing runs after readEntry() has released the lock.
template <class T>
std::shared_ptr<T> readRecord(const Slot& slot, const QString& key)
{
    // Only a null key is turned away here; an empty but non-null one is still looked up.
    if (key.isNull())
        return {};
    const QByteArray json = readEntry(slot, key);
    if (json.isEmpty())
        return {};
    auto record = recordCast<T>(ZQRecordMapper::recordFromJson(
        QString::fromLatin1(T::staticMetaObject.className()), json));
    if (record)
        ZQLog(QStringLiteral("JSON cache read %1").arg(entryName(slot, key)));
    return record;
}

// For fixed slots, whose list type doubles as the key. A null record is ignored, so the row saved
// earlier stays.
template <class T>
void saveFixed(const Slot& slot, const std::shared_ptr<T>& record)
{
    if (record)
        saveEntry(slot, *record, QString::fromLatin1(slot.listType));
}

// The counterpart of saveFixed(): both take the key from the slot, so a save and a read of one
// slot meet at the same row.
template <class T>
std::shared_ptr<T> readFixed(const Slot& slot)
{
    return readRecord<T>(slot, QString::fromLatin1(slot.listType));
}

// Keyed by the summarised object's id; without one nothing is stored, as
// the key column takes no missing value.
void saveSummary(const Slot& slot, const std::shared_ptr<ZQDRInfoResult>& result)
{
    // A missing result is dropped silently, while a result without an id is logged below.
    if (!result)
        return;
    const auto object = result->obj();
    if (!object || object->ID().isNull()) {
        ZQLog(QStringLiteral("JSON cache save %1: 0 (no id)").arg(QString::fromLatin1(slot.table)));
        return;
    }
    saveEntry(slot, *result, object->ID());
}

// Finds a row when the parameter's id equals the id of the object that saveSummary() stored it
// under.
std::shared_ptr<ZQDRInfoResult> readSummary(const Slot& slot, const std::shared_ptr<ZQDRInfoParamer>& param)
{
    return param ? readRecord<ZQDRInfoResult>(slot, param->ID()) : nullptr;
}

// The home page's records/dynamics switch follows this notification; its
// observer changes controls, so it is delivered on the main thread.
void postChangeButtonStatus(const char* status)
{
    // "0" is sent after records are stored and "1" after dynamics.
    Events::postOnMainThread(Events::HomeFeedStored{QString::fromLatin1(status)});
}

} // namespace

// Under the current Documents folder; connectionLocked() compares this text with the open
// connection's path to decide whether to reopen.
QString ZQDBTool::databasePath()
{
    return AppFolders::documents() + QLatin1Char('/') + QString::fromLatin1(kFileName);
}

// Opens the database and creates its tables ahead of time. Calling it is optional and repeatable,
// as each read and save makes the same check.
void ZQDBTool::initialize()
{
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    connectionLocked(c);
}

// Empties the cache by removing the file and opening a new one, all under one lock, so no other
// thread can use the connection in between. It calls openLocked() because initialize() would try
// to take the held mutex again.
void ZQDBTool::deleteDB()
{
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    const QString path = databasePath();
    // Closed before the file is removed: Windows refuses to delete an open file, and elsewhere the
    // old connection would go on using the unlinked one.
    if (c.db)
        c.db->close();
    c.db.reset();
    // The outcome is only logged and the database is reopened either way; when the file could not
    // be removed, its old rows are still there.
    const bool removed = QFile::remove(path);
    ZQLog(QStringLiteral("数据库删除成功:%1").arg(removed ? 1 : 0));
    openLocked(c, path);
}

void ZQDBTool::saveCustomerList(const std::shared_ptr<ZQCustomerResult>& result)
{
    saveFixed(kCustomerList, result);
}

// Null when no list has been saved yet, as for the other getters here.
std::shared_ptr<ZQCustomerResult> ZQDBTool::getCustomerList()
{
    return readFixed<ZQCustomerResult>(kCustomerList);
}

void ZQDBTool::saveBusinessList(const std::shared_ptr<ZQBuinessListResult>& result)
{
    saveFixed(kBusinessList, result);
}

std::shared_ptr<ZQBuinessListResult> ZQDBTool::getBusinessList()
{
    return readFixed<ZQBuinessListResult>(kBusinessList);
}

void ZQDBTool::saveContactList(const std::shared_ptr<ZQContactListResult>& result)
{
    saveFixed(kContactList, result);
}

std::shared_ptr<ZQContactListResult> ZQDBTool::getContactList()
{
    return readFixed<ZQContactListResult>(kContactList);
}

void ZQDBTool::saveHomeRecord(const std::shared_ptr<ZQHomeDRInfoResult>& result)
{
    // saveFixed() ignores a null too, but the check is needed here so that no notification is sent
    // for a save that did not happen.
    if (!result)
        return;
    // Stored before the notification, so an observer that reads the cache in response finds the
    // new records.
    saveFixed(kHomeRecord, result);
    postChangeButtonStatus("0");
}

std::shared_ptr<ZQHomeDRInfoResult> ZQDBTool::getHomeRecord()
{
    return readFixed<ZQHomeDRInfoResult>(kHomeRecord);
}

// Has a row of its own beside the home records, so saving one does not disturb the other; the
// order of save and notification is the same.
void ZQDBTool::saveHomeDynamicData(const std::shared_ptr<ZQHomeDRInfoResult>& result)
{
    if (!result)
        return;
    saveFixed(kHomeDynamic, result);
    postChangeButtonStatus("1");
}

std::shared_ptr<ZQHomeDRInfoResult> ZQDBTool::getHomeDynamicData()
{
    return readFixed<ZQHomeDRInfoResult>(kHomeDynamic);
}

// Same record type as the two home feeds but a separate row, and saving it sends no notification.
void ZQDBTool::saveHomeHeaderData(const std::shared_ptr<ZQHomeDRInfoResult>& result)
{
    saveFixed(kHomeHeader, result);
}

std::shared_ptr<ZQHomeDRInfoResult> ZQDBTool::getHomeHeaderData()
{
    return readFixed<ZQHomeDRInfoResult>(kHomeHeader);
}

void ZQDBTool::saveCrmMenuData(const std::shared_ptr<ZQWebURLListResult>& result)
{
    saveFixed(kCrmMenu, result);
}

std::shared_ptr<ZQWebURLListResult> ZQDBTool::getCrmMenuData()
{
    return readFixed<ZQWebURLListResult>(kCrmMenu);
}

// The one fixed entry kept outside t_customerlist.
void ZQDBTool::saveSSQResultData(const std::shared_ptr<ZQSSQLbsResultModel>& result)
{
    saveFixed(kRegions, result);
}

std::shared_ptr<ZQSSQLbsResultModel> ZQDBTool::getSSQResultData()
{
    return readFixed<ZQSSQLbsResultModel>(kRegions);
}

// Keyed by the id of the object inside the result, so each customer has its own row and a later
// save replaces it.
void ZQDBTool::saveCustomerRecord(const std::shared_ptr<ZQDRInfoResult>& result)
{
    saveSummary(kCustomerRecord, result);
}

std::shared_ptr<ZQDRInfoResult> ZQDBTool::getCustomerRecordWithParam(const std::shared_ptr<ZQDRInfoParamer>& param)
{
    return readSummary(kCustomerRecord, param);
}

// Records and dynamics use separate tables, so one customer id can have an entry in both.
void ZQDBTool::saveCustomerDynamicData(const std::shared_ptr<ZQDRInfoResult>& result)
{
    saveSummary(kCustomerDynamic, result);
}

std::shared_ptr<ZQDRInfoResult> ZQDBTool::getCustomerDynamicDataWithParam(const std::shared_ptr<ZQDRInfoParamer>& param)
{
    return readSummary(kCustomerDynamic, param);
}

// Businesses and contacts follow the customer pattern with their own pairs of tables, so equal ids
// of different kinds do not collide.
void ZQDBTool::saveBusinessRecord(const std::shared_ptr<ZQDRInfoResult>& result)
{
    saveSummary(kBusinessRecord, result);
}

std::shared_ptr<ZQDRInfoResult> ZQDBTool::getBusinessRecordWithParam(const std::shared_ptr<ZQDRInfoParamer>& param)
{
    return readSummary(kBusinessRecord, param);
}

void ZQDBTool::saveBusinessDynamicData(const std::shared_ptr<ZQDRInfoResult>& result)
{
    saveSummary(kBusinessDynamic, result);
}

std::shared_ptr<ZQDRInfoResult> ZQDBTool::getBusinessDynamicDataWithParam(const std::shared_ptr<ZQDRInfoParamer>& param)
{
    return readSummary(kBusinessDynamic, param);
}

void ZQDBTool::saveContactRecord(const std::shared_ptr<ZQDRInfoResult>& result)
{
    saveSummary(kContactRecord, result);
}

std::shared_ptr<ZQDRInfoResult> ZQDBTool::getContactRecordWithParam(const std::shared_ptr<ZQDRInfoParamer>& param)
{
    return readSummary(kContactRecord, param);
}

void ZQDBTool::saveContactDynamicData(const std::shared_ptr<ZQDRInfoResult>& result)
{
    saveSummary(kContactDynamic, result);
}

// Reads just the parameter's id; its other settings play no part in choosing the row.
std::shared_ptr<ZQDRInfoResult> ZQDBTool::getContactDynamicDataWithParam(const std::shared_ptr<ZQDRInfoParamer>& param)
{
    return readSummary(kContactDynamic, param);
}
