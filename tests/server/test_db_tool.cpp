/*
 * Checks that the ZQDBTool cache gives back what was saved, keeps its keys apart, survives
 * deletion, bad data and an unopenable file, and holds up under concurrent use. A table of entries
 * pairs a JSON template with a save function, a read function and the row they should use, so one
 * loop can drive every kind of record. Tests make numbered versions of a record, save them through
 * the cache and compare what comes back. Where the stored rows themselves matter, a second SQLite
 * connection looks at the file directly. Several tests pick entries by position, so the order of
 * that table matters.
 */
#include "CrmTest.h"
#include "NotificationSpy.h"

#include "foundation/AppFolders.h"
#include "foundation/SqliteDatabase.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "records/ZQRecordMapper.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "server/SessionEvents.h"
#include "server/ZQDBTool.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

// A record of kind T from JSON text in which "%1" stands for the version.
template <class T>
std::shared_ptr<T> recordFrom(const char* json, int version)
{
    // QString::arg replaces every "%1" in the text at once, so "10%1" with version 2 becomes "102"
    // and each numbered field changes together.
    const QString text = QString::fromUtf8(json).arg(version);
    auto record = ZQRecordMapper::recordFromKeyValues<T>(QJsonDocument::fromJson(text.toUtf8()).toVariant());
    // A failed parse is reported but doesn't stop the test, so the caller may still get a null
    // record.
    EXPECT_TRUE(record) << text.toStdString();
    return record;
}

std::shared_ptr<ZQDRInfoParamer> paramFor(const QString& id)
{
    auto param = std::make_shared<ZQDRInfoParamer>();
    param->setID(id);
    return param;
}

// Title and Address are empty on purpose: the stored-JSON test needs fields whose displayed text
// differs from the stored value.
constexpr const char* kCustomerJson =
    R"({"count":%1,"timestamp":"t%1","list":[{"ID":"c%1","Name":"客户%1","Title":"","Address":"",
        "OwnerID":{"ID":"u1","Name":"王五"}}]})";
constexpr const char* kBusinessJson =
    R"({"count":%1,"timestamp":"t%1","totalCount":"%1","totalAmount":"10%1","isMaster":"1",
        "list":[{"ID":"b%1","Name":"商机%1","Stage":"2","AccountID":{"ID":"c1","Name":"客户"}}]})";
constexpr const char* kContactJson =
    R"({"version":"v%1","list":[{"ID":"p%1","Name":"联系人%1","Dept":"","IsMaster":1,"isSelected":true}]})";
constexpr const char* kHomeJson =
    R"({"isMaster":%1,"notice":[{"box":"1","count":"%1"}],"accountSummary":[{"cycleType":"1","count":"%1"}],
        "records":{"timestamp":"t%1","count":"1","list":[{"ID":"r%1"}]}})";
// Only one address carries the version, which is enough to make two versions compare as different.
constexpr const char* kMenuJson = R"({"HXurl":"https://a.example/%1","TTurl":"","MQRurl":"https://c.example"})";
constexpr const char* kRegionJson =
    R"({"version":"%1","list":[{"key":"11","value":"北京","sub":[{"key":"1101","value":"东城区%1"}]}]})";
// Every summary is of the entity "E1".
constexpr const char* kSummaryJson =
    R"({"obj":{"ID":"E1","Name":"对象%1","Title":""},"contatcs":[{"ID":"p%1","Name":"联系人"}],
        "status":"%1","records":{"count":"%1","list":[]}})";

// One entry of the cache: how to make a version of its record, save it and read it back.
struct Entry {
    const char* name;
    // Table and keyColumn are pasted into SQL text by the row helpers, so they must be plain
    // identifiers; key is bound as a value.
    const char* table;
    const char* keyColumn;
    const char* key;
    // Each call builds a new record, so a test can make the same version again and compare it with
    // what was read.
    std::function<RecordPtr(int)> make;
    std::function<void(const RecordPtr&)> save;
    std::function<RecordPtr()> read;
};

// Hides the record type behind RecordPtr: the lambdas cast on the way into the typed save function
// and convert on the way out of the read function. T is named at each call so that the matching
// function pointers are accepted.
template <class T>
Entry fixedEntry(const char* name, const char* table, const char* key, const char* json,
                 void (*save)(const std::shared_ptr<T>&), std::shared_ptr<T> (*read)())
{
    return Entry{name,
                 table,
                 "listType",
                 key,
                 [json](int v) -> RecordPtr { return recordFrom<T>(json, v); },
                 [save](const RecordPtr& r) { save(recordCast<T>(r)); },
                 [read]() -> RecordPtr { return read(); }};
}

// Here the key comes from data rather than being fixed per kind. The save function sees "E1" only
// inside the record's obj, while the read function gets it through a parameter, so the key here,
// the read parameter and kSummaryJson must agree.
Entry summaryEntry(const char* name, const char* table, const char* keyColumn,
                   void (*save)(const std::shared_ptr<ZQDRInfoResult>&),
                   std::shared_ptr<ZQDRInfoResult> (*read)(const std::shared_ptr<ZQDRInfoParamer>&))
{
    return Entry{name,
                 table,
                 keyColumn,
                 "E1",
                 [](int v) -> RecordPtr { return recordFrom<ZQDRInfoResult>(kSummaryJson, v); },
                 [save](const RecordPtr& r) { save(recordCast<ZQDRInfoResult>(r)); },
                 [read]() -> RecordPtr { return read(paramFor("E1")); }};
}

// Positions are part of the contract. Indexes 0 to 6 share t_customerlist, 7 is the region list,
// and 8 to 13 are stored per entity. Tests use 0, 3 and 8 directly and loop from 8 for the
// per-entity kinds, so inserting an entry means checking those numbers.
const std::vector<Entry>& entries()
{
    // Initialised once, even if threads race to it, and constant afterwards, so worker threads can
    // hold references to its elements.
    static const std::vector<Entry> all{
        fixedEntry<ZQCustomerResult>("customer list", "t_customerlist", "customerList", kCustomerJson,
                                     &ZQDBTool::saveCustomerList, &ZQDBTool::getCustomerList),
        fixedEntry<ZQBuinessListResult>("deal list", "t_customerlist", "businessList", kBusinessJson,
                                        &ZQDBTool::saveBusinessList, &ZQDBTool::getBusinessList),
        fixedEntry<ZQContactListResult>("contact list", "t_customerlist", "contactList", kContactJson,
                                        &ZQDBTool::saveContactList, &ZQDBTool::getContactList),
        fixedEntry<ZQHomeDRInfoResult>("home records", "t_customerlist", "homeRecord", kHomeJson,
                                       &ZQDBTool::saveHomeRecord, &ZQDBTool::getHomeRecord),
        fixedEntry<ZQHomeDRInfoResult>("home dynamics", "t_customerlist", "homeDynamic", kHomeJson,
                                       &ZQDBTool::saveHomeDynamicData, &ZQDBTool::getHomeDynamicData),
        fixedEntry<ZQHomeDRInfoResult>("home header", "t_customerlist", "homeHeader", kHomeJson,
                                       &ZQDBTool::saveHomeHeaderData, &ZQDBTool::getHomeHeaderData),
        fixedEntry<ZQWebURLListResult>("CRM menu", "t_customerlist", "crmMenu", kMenuJson,
                                       &ZQDBTool::saveCrmMenuData, &ZQDBTool::getCrmMenuData),
        fixedEntry<ZQSSQLbsResultModel>("region list", "t_SSQlbsResult", "ssqResult", kRegionJson,
                                        &ZQDBTool::saveSSQResultData, &ZQDBTool::getSSQResultData),
        summaryEntry("customer records", "t_customerRecord", "customerID", &ZQDBTool::saveCustomerRecord,
                     &ZQDBTool::getCustomerRecordWithParam),
        summaryEntry("customer dynamics", "t_customerDynamicData", "customerID",
                     &ZQDBTool::saveCustomerDynamicData, &ZQDBTool::getCustomerDynamicDataWithParam),
        summaryEntry("deal records", "t_businessRecord", "businessID", &ZQDBTool::saveBusinessRecord,
                     &ZQDBTool::getBusinessRecordWithParam),
        summaryEntry("deal dynamics", "t_businessDynamicData", "businessID",
                     &ZQDBTool::saveBusinessDynamicData, &ZQDBTool::getBusinessDynamicDataWithParam),
        summaryEntry("contact records", "t_contactRecord", "contactID", &ZQDBTool::saveContactRecord,
                     &ZQDBTool::getContactRecordWithParam),
        summaryEntry("contact dynamics", "t_contactDynamicData", "contactID",
                     &ZQDBTool::saveContactDynamicData, &ZQDBTool::getContactDynamicDataWithParam),
    };
    return all;
}

// The six per-entity tables sit between the first and last names, which lets a test select them
// with mid(1, 6).
const QStringList kTables{"t_customerlist",        "t_customerRecord", "t_customerDynamicData",
                          "t_businessRecord",      "t_businessDynamicData", "t_contactRecord",
                          "t_contactDynamicData",  "t_SSQlbsResult"};

// Gives records a form that can be compared and kept in a set. A null record becomes an empty
// array, so comparing a missing read with a real record fails instead of dereferencing null.
QByteArray compact(const RecordPtr& record)
{
    return record ? ZQRecordMapper::toJson(*record) : QByteArray();
}

class DbToolTest : public CrmTest {
protected:
    // A second connection to the cache's file, to look at what it holds.
    static int rows(const QString& table, const QString& keyColumn = {}, const QString& key = {})
    {
        SqliteDatabase db(ZQDBTool::databasePath());
        // SQL parameters can stand for values but not for table or column names, so only the key
        // is bound.
        SqliteResultSet result = keyColumn.isEmpty()
            ? db.query("SELECT count(*) FROM " + table)
            : db.query("SELECT count(*) FROM " + table + " WHERE " + keyColumn + " = ?", QVariantList{key});
        // A count query yields a row even for an empty table, so -1 means the query itself gave
        // nothing, for instance because the table doesn't exist. Expecting 0 therefore also proves
        // that the table is there.
        return result.next() ? result.intValue(0) : -1;
    }

    static QByteArray storedJson(const Entry& entry)
    {
        SqliteDatabase db(ZQDBTool::databasePath());
        SqliteResultSet result =
            db.query(QString("SELECT jsonData FROM %1 WHERE %2 = ?").arg(entry.table, entry.keyColumn),
                     QVariantList{QString(entry.key)});
        return result.next() ? result.dataValue(0) : QByteArray();
    }

    static void writeRaw(const QString& listType, const QVariant& json)
    {
        // The insert goes around the cache's save functions, so the tables have to be created
        // first.
        ZQDBTool::initialize();
        SqliteDatabase db(ZQDBTool::databasePath());
        // A failed ASSERT returns from this helper only, which is why it must return void; the
        // calling test carries on, though marked as failed.
        ASSERT_TRUE(db.execute("INSERT INTO t_customerlist(jsonData, listType) VALUES (?, ?)",
                               QVariantList{json, listType}));
    }
};

TEST_F(DbToolTest, EveryEntrySavesReadsBackAndIsReplacedBySecondSave)
{
    for (const Entry& entry : entries()) {
        SCOPED_TRACE(entry.name);
        // Holds on every pass although earlier entries are already saved in the same database,
        // because no two entries share both table and key.
        EXPECT_FALSE(entry.read()) << "never saved";

        const RecordPtr first = entry.make(1);
        entry.save(first);
        const RecordPtr readFirst = entry.read();
        // Must be an ASSERT, since the next lines dereference the record.
        ASSERT_TRUE(readFirst);
        EXPECT_EQ(readFirst->kind(), first->kind());
        EXPECT_TRUE(ZQRecordMapper::sameKeyValues(readFirst, first)) << compact(readFirst).toStdString();
        EXPECT_NE(readFirst, first) << "a read makes a new record";

        const RecordPtr second = entry.make(2);
        entry.save(second);
        EXPECT_TRUE(ZQRecordMapper::sameKeyValues(entry.read(), second));
        // Reading back version 2 alone wouldn't show whether the old row was replaced or merely
        // hidden behind a newer one; the row count does.
        EXPECT_EQ(rows(entry.table, entry.keyColumn, entry.key), 1);
    }
}

TEST_F(DbToolTest, EntriesSharingATableOrAnIdStayApart)
{
    for (const Entry& entry : entries())
        entry.save(entry.make(1));
    // Change one entry of each shared table: the customer list and a customer's records tab.
    entries()[0].save(entries()[0].make(3));
    // Index 8 is the customer records entry. The five other per-entity entries also use "E1" but
    // in their own tables, so they must keep version 1.
    entries()[8].save(entries()[8].make(3));
    auto otherCustomer = recordFrom<ZQDRInfoResult>(kSummaryJson, 4);
    // A different ID in the same table must add a row rather than replace the one for "E1".
    otherCustomer->obj()->setID("E2");
    ZQDBTool::saveCustomerRecord(otherCustomer);

    for (size_t i = 0; i < entries().size(); ++i) {
        const Entry& entry = entries()[i];
        SCOPED_TRACE(entry.name);
        const int expected = (i == 0 || i == 8) ? 3 : 1;
        EXPECT_EQ(compact(entry.read()), compact(entry.make(expected)));
    }
    EXPECT_EQ(compact(ZQDBTool::getCustomerRecordWithParam(paramFor("E2"))), compact(otherCustomer));
    // Seven kinds share this table with one row each; saving the customer list a second time must
    // not make it eight.
    EXPECT_EQ(rows("t_customerlist"), 7);
    // One row for "E1", saved twice, and one for "E2".
    EXPECT_EQ(rows("t_customerRecord"), 2);
}

TEST_F(DbToolTest, PerEntitySaveWithoutAnIdStoresNothing)
{
    // The three ways an ID can be missing: no record at all, a record without obj, and an obj that
    // has a name but no ID.
    const std::vector<std::pair<const char*, std::shared_ptr<ZQDRInfoResult>>> cases{
        {"no record", nullptr},
        {"no obj", recordFrom<ZQDRInfoResult>(R"({"status":"%1"})", 1)},
        {"obj without ID", recordFrom<ZQDRInfoResult>(R"({"obj":{"Name":"无编号%1"},"status":"1"})", 1)},
    };
    // Creates the tables up front, so that the counts below are 0 rather than the -1 of a failed
    // query.
    ZQDBTool::initialize();
    for (const auto& [label, result] : cases) {
        SCOPED_TRACE(label);
        for (size_t i = 8; i < entries().size(); ++i)
            entries()[i].save(result);
    }
    for (const QString& table : kTables.mid(1, 6))
        EXPECT_EQ(rows(table), 0) << table.toStdString();

    // Reads without an id find nothing either.
    EXPECT_FALSE(ZQDBTool::getCustomerRecordWithParam(nullptr));
    EXPECT_FALSE(ZQDBTool::getContactDynamicDataWithParam(std::make_shared<ZQDRInfoParamer>()));
}

TEST_F(DbToolTest, DeleteDBOnAFreshInstallLeavesTheEightEmptyTables)
{
    // Precondition of the test: deleteDB has to cope with there being no file to delete, and still
    // create one.
    ASSERT_FALSE(QFile::exists(ZQDBTool::databasePath()));
    ZQDBTool::deleteDB();
    ASSERT_TRUE(QFile::exists(ZQDBTool::databasePath()));
    EXPECT_EQ(ZQDBTool::databasePath(), AppFolders::documents() + "/tarn.sqlite");

    SqliteDatabase db(ZQDBTool::databasePath());
    for (const QString& table : kTables) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_TRUE(db.tableExists(table));
        EXPECT_EQ(rows(table), 0);
        SqliteResultSet columns = db.query("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)",
                                           QVariantList{table});
        QStringList described;
        // Each column becomes one string of name, lower-case type, not-null flag and primary-key
        // position, so "jsonData blob 1 0" is a required blob outside the key.
        while (columns.next())
            described << QString("%1 %2 %3 %4")
                             .arg(columns.stringValue(0), columns.stringValue(1).toLower())
                             .arg(columns.intValue(2))
                             .arg(columns.intValue(3));
        ASSERT_EQ(described.size(), 3);
        EXPECT_EQ(described[0], "id integer 0 1");
        EXPECT_EQ(described[1], "jsonData blob 1 0");
        // The key column is named differently from table to table, such as listType or customerID,
        // so only its type and flags are compared.
        EXPECT_TRUE(described[2].endsWith("text 1 0")) << described[2].toStdString();
    }
}

TEST_F(DbToolTest, ReadsAfterDeleteDBReturnNothing)
{
    for (const Entry& entry : entries())
        entry.save(entry.make(1));
    ZQDBTool::deleteDB();
    for (const Entry& entry : entries())
        EXPECT_FALSE(entry.read()) << entry.name;
    for (const QString& table : kTables)
        EXPECT_EQ(rows(table), 0) << table.toStdString();

    // The new database takes entries again.
    entries()[3].save(entries()[3].make(2));
    // Version 2 is used because version 1 was saved before the deletion; leftover old data would
    // not match.
    EXPECT_EQ(compact(entries()[3].read()), compact(entries()[3].make(2)));
}

TEST_F(DbToolTest, StoredJsonIsIndentedAndHoldsStoredValuesNotPlaceholders)
{
    const Entry& customers = entries()[0];
    customers.save(customers.make(1));
    const QByteArray json = storedJson(customers);
    // A line break followed by four spaces is how Qt's indented JSON starts a top-level member;
    // compact output has neither.
    EXPECT_TRUE(json.contains("\n    ")) << json.toStdString();
    EXPECT_FALSE(json.contains("未设置")) << json.toStdString();

    auto read = ZQDBTool::getCustomerList();
    // Checks each link before the next is followed, since first() on an empty list is not allowed.
    ASSERT_TRUE(read && read->list() && read->list()->size() == 1);
    auto customer = recordCast<ZQCustomerRequestModel>(read->list()->first());
    ASSERT_TRUE(customer);
    EXPECT_EQ(customer->storedTitle(), "");
    EXPECT_EQ(customer->storedAddress(), "");
    EXPECT_EQ(customer->Title(), "未设置职位"); // shown, never stored
}

TEST_F(DbToolTest, EntriesThatAreNotAJsonObjectReadAsNothing)
{
    // Covers text that doesn't parse, valid JSON whose top level is a number, array or string, and
    // empty content. The last value is a QString instead of bytes, so the column's value may also
    // arrive as text.
    const QList<QVariant> stored{QByteArray("not json"), QByteArray("5"), QByteArray("[1, 2]"),
                                 QByteArray(""), QString("\"text\"")};
    for (const QVariant& json : stored) {
        SCOPED_TRACE(json.toString().toStdString());
        // writeRaw always inserts, so without a fresh database each round would add another row
        // under the same key and the read might see an earlier value.
        ZQDBTool::deleteDB();
        writeRaw("customerList", json);
        EXPECT_FALSE(ZQDBTool::getCustomerList());
    }
}

TEST_F(DbToolTest, HomeSavesPostChangeButtonStatusOnTheMainThread)
{
    // The status is the text the notification must carry: "0" after saving home records, "1" after
    // home dynamics.
    struct Case {
        const char* label;
        std::function<void()> save;
        const char* status;
        bool fromBackground;
    };
    const auto home = [](int v) { return recordFrom<ZQHomeDRInfoResult>(kHomeJson, v); };
    const QList<Case> cases{
        {"records", [&] { ZQDBTool::saveHomeRecord(home(1)); }, "0", false},
        {"dynamics", [&] { ZQDBTool::saveHomeDynamicData(home(1)); }, "1", false},
        {"records in the background", [&] { ZQDBTool::saveHomeRecord(home(2)); }, "0", true},
        {"dynamics in the background", [&] { ZQDBTool::saveHomeDynamicData(home(2)); }, "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new spy for each case starts from zero, so notifications from earlier cases don't
        // count.
        NotificationSpy spy(Events::HomeFeedStored::kName);
        // Saves that post nothing go first: the one notification that
        // arrives must be the home save's.
        ZQDBTool::saveHomeRecord(nullptr);
        ZQDBTool::saveHomeDynamicData(nullptr);
        ZQDBTool::saveHomeHeaderData(home(3));
        if (c.fromBackground) {
            // The thread is joined before the spy waits, so the save has finished by then and only
            // delivery on the main thread remains.
            std::thread worker(c.save);
            worker.join();
        } else {
            c.save();
        }
        ASSERT_TRUE(spy.wait(1));
        // Runs the event loop once more so that a surplus notification could still arrive before
        // the exact count is checked.
        pump(0);
        EXPECT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.last().object, QVariant(QString(c.status)));
        EXPECT_TRUE(spy.last().onMainThread());
    }
}

TEST_F(DbToolTest, AnUnopenableDatabaseLosesSavesQuietlyAndStillPostsTheHomeStatus)
{
    // A folder where the file should be: the database cannot be opened.
    ASSERT_TRUE(QDir().mkpath(ZQDBTool::databasePath()));
    NotificationSpy spy(Events::HomeFeedStored::kName);
    for (const Entry& entry : entries()) {
        entry.save(entry.make(1));
        EXPECT_FALSE(entry.read()) << entry.name;
    }
    // Of all the entries only the home records and home dynamics post this event, and they are
    // saved in that order, hence "0" and then "1".
    ASSERT_TRUE(spy.wait(2));
    EXPECT_EQ(spy.at(0).object, QVariant(QString("0")));
    EXPECT_EQ(spy.at(1).object, QVariant(QString("1")));
}

TEST_F(DbToolTest, TheCacheFollowsTheDocumentsFolder)
{
    entries()[0].save(entries()[0].make(1));
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    AppFolders::setDataRoot(elsewhere.path());
    // The database path must be worked out anew after the root changes; a remembered path or open
    // connection would still find the saved list.
    EXPECT_FALSE(entries()[0].read());
    EXPECT_TRUE(ZQDBTool::databasePath().startsWith(elsewhere.path()));
    // Switches back before the temporary folder is removed at the end of the test, and shows that
    // the first file was left intact.
    AppFolders::setDataRoot(dataFolder());
    EXPECT_TRUE(entries()[0].read());
}

// Eight threads save, read and delete at once for a few seconds: no crash,
// no read of anything but a version that was saved, one row per key and a
// sound file at the end.
TEST_F(DbToolTest, EightThreadsSavingReadingAndDeletingNeverCorrupt)
{
    constexpr int kThreads = 8;
    constexpr int kVersions = 3;
    const auto duration = std::chrono::seconds(3);

    // What each entry may read back: nothing or one of its saved versions.
    std::vector<QSet<QByteArray>> allowed(entries().size());
    // Built before any thread starts, from the same make calls the threads use, so each legitimate
    // read has an exact match here.
    for (size_t i = 0; i < entries().size(); ++i) {
        for (int v = 1; v <= kVersions; ++v)
            allowed[i].insert(compact(entries()[i].make(v)));
    }

    // Going through a const reference keeps lookups from detaching the shared Qt sets, so threads
    // can search them without a lock.
    const std::vector<QSet<QByteArray>>& expected = allowed; // read-only from here on
    std::atomic<int> corrupt{0};
    std::atomic<long> reads{0};
    std::atomic<long> saves{0};
    std::atomic<long> deletions{0};
    const auto deadline = std::chrono::steady_clock::now() + duration;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop changes it while the thread runs. The rest is captured by
        // reference, which holds because all threads are joined before these variables go out of
        // scope.
        threads.emplace_back([&, t] {
            // Fixed seeds 1 to 8 give each thread the same sequence of choices in every run,
            // though how the threads interleave still varies.
            QRandomGenerator random(static_cast<quint32>(t + 1));
            while (std::chrono::steady_clock::now() < deadline) {
                const size_t index = random.bounded(static_cast<quint32>(entries().size()));
                const Entry& entry = entries()[index];
                // Of the values 0 to 99, 0–44 save, 45–97 read and 98–99 delete. Deletions are
                // kept to about 2% so that most reads have a chance of finding data.
                const quint32 action = random.bounded(100U);
                if (action < 45) {
                    // The upper bound is exclusive, so bounded(1, 4) picks version 1, 2 or 3, the
                    // same range the allowed sets were built from.
                    entry.save(entry.make(static_cast<int>(random.bounded(1U, kVersions + 1U))));
                    ++saves;
                } else if (action < 98) {
                    const RecordPtr read = entry.read();
                    // A null read is legitimate, as the entry may not have been saved yet or may
                    // just have been deleted. Only content matching no saved version counts as
                    // corrupt.
                    if (read && !expected[index].contains(compact(read)))
                        ++corrupt;
                    ++reads;
                } else {
                    ZQDBTool::deleteDB();
                    ++deletions;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    pump(0); // the home saves' notifications queued for the main thread

    EXPECT_EQ(corrupt.load(), 0);
    // These three guard against an empty pass: with no saves, reads or deletions, a corrupt count
    // of 0 would prove nothing.
    EXPECT_GT(saves.load(), 0);
    EXPECT_GT(reads.load(), 0);
    EXPECT_GT(deletions.load(), 0);

    SqliteDatabase db(ZQDBTool::databasePath());
    // SQLite answers with a single row "ok" when it finds no damage, and with descriptions of the
    // problems otherwise.
    SqliteResultSet check = db.query("PRAGMA integrity_check");
    ASSERT_TRUE(check.next());
    EXPECT_EQ(check.stringValue(0), "ok");
    // At most one rather than exactly one, because a late deletion may have removed the row with
    // nothing saved after it.
    for (const Entry& entry : entries())
        EXPECT_LE(rows(entry.table, entry.keyColumn, entry.key), 1) << entry.name;
    for (size_t i = 0; i < entries().size(); ++i) {
        // The final state follows the same rule as the reads during the run: nothing, or a
        // complete saved version.
        const RecordPtr read = entries()[i].read();
        EXPECT_TRUE(!read || allowed[i].contains(compact(read))) << entries()[i].name;
    }
}

} // namespace
