/*
 * Checks how region lists are kept in SQLite, at two levels. RegionTableTest drives one
 * SSQModelBase over a DatabaseQueue of its own and reads outcomes from callbacks, so names, bound
 * values, ordering, conditions and paging are tested on the table alone. RecordStoreTest goes
 * through the shared TarnDBManager, where a kind number picks the table; its write methods take no
 * callback, so outcomes are read from the debug log or from a later search. Two of its tests
 * expect to start with no database, so nothing may be left behind by an earlier one. The last
 * tests cover ZQCompanyContactManager, which has an instance of its own.
 */
#include "CrmTest.h"
#include "foundation/DebugLog.h"
#include "foundation/SqliteDatabase.h"
#include "foundation/UserDefaults.h"
#include "records/ProvinceModel.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQFrontPageParamModel.h"
#include "records/ZQRecordMapper.h"
#include "server/DatabaseQueue.h"
#include "server/SSQModelBase.h"
#include "server/TarnDBManager.h"
#include "server/TarnUserManager.h"
#include "server/ZQCompanyContactManager.h"
#include "toolkit/data/SandboxFile.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace {

// Builds the record through the mapper, so the nested maps become model objects: one province, key
// 33, holding one city, key 3301. Only the version and the province name vary. Two calls with the
// same version therefore clash on the key, while a different province gives a list that can be
// told apart after an update.
std::shared_ptr<ZQSSQLbsResultModel> regionList(const QString& version, const QString& province = QStringLiteral("浙江"))
{
    return ZQRecordMapper::recordFromKeyValues<ZQSSQLbsResultModel>(QVariantMap{
        {QStringLiteral("version"), version},
        {QStringLiteral("list"),
         QVariantList{QVariantMap{{QStringLiteral("key"), QStringLiteral("33")},
                                  {QStringLiteral("value"), province},
                                  {QStringLiteral("sub"), QVariantList{QVariantMap{{QStringLiteral("key"), QStringLiteral("3301")},
                                                                                  {QStringLiteral("value"), QStringLiteral("杭州")}}}}}}}});
}

// Keeps the order of the records, so a comparison checks sorting as well as content. No records
// give an empty list, which is also what a refused search is compared with.
QStringList versionsOf(const QList<RecordPtr>& records)
{
    QStringList versions;
    for (const RecordPtr& record : records)
        versions.append(record->property("version").toString());
    return versions;
}

// Matches any part of a line and looks at everything captured so far. A line from an earlier step
// also counts, so clear the capture first when the same text may already be there.
bool logged(const QString& text)
{
    return DebugLog::capturedLines().filter(text).size() > 0;
}

// The region-list table over a queue of its own.
class RegionTableTest : public CrmTest {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests may use queue and table
    // without checking them again.
    void SetUp() override
    {
        CrmTest::SetUp();
        queue = DatabaseQueue::databaseQueueWithPath(dataFolder() + QStringLiteral("/regions.sqlite"));
        ASSERT_TRUE(queue);
        table = std::make_unique<SSQModelBase>(queue);
        ASSERT_TRUE(table->isReady());
    }

    // Turns the callback into a return value. This works only because the callback runs before
    // search returns: it writes to locals of this method. The count check also demands exactly one
    // call, even when nothing is found or the request is refused; both cases come back as an empty
    // list.
    QList<RecordPtr> search(const QVariantMap& where, const QString& orderBy = {}, int offset = 0, int count = 0)
    {
        QList<RecordPtr> found;
        int calls = 0;
        table->search(where, orderBy, offset, count, [&](const QList<RecordPtr>& records) {
            found = records;
            ++calls;
        });
        EXPECT_EQ(calls, 1);
        return found;
    }
    // The result starts as false, so a callback that never ran would read as a failed insert.
    bool insert(const RecordPtr& record)
    {
        bool result = false;
        table->insertToDB(record, [&](bool ok) { result = ok; });
        return result;
    }
    // Asks the schema itself, because an empty search would also fit a table that merely has no
    // matching rows.
    bool tableStillThere()
    {
        bool exists = false;
        queue->inDatabase([&](SqliteDatabase& db) { exists = db.tableExists(SSQModelBase::getTableName()); });
        return exists;
    }

    // Declared before the table, so it is destroyed after it: members go in reverse order of
    // declaration.
    std::shared_ptr<DatabaseQueue> queue;
    std::unique_ptr<SSQModelBase> table;
};

// A table name is part of the SQL text and cannot be bound as a parameter, so its characters and
// length are restricted instead. The bounds are tested on both sides: 64 letters make a table, 65
// do not.
TEST_F(RegionTableTest, OnlyAPlainNameOfAtMost64CharactersMakesATable)
{
    struct Case {
        QString name;
        bool made;
    };
    // In many regular expression dialects $ also matches just before a final line break. A check
    // ending in $ would then accept "space\n", which is why the names with trailing breaks are
    // listed.
    const Case cases[] = {
        {QStringLiteral("space_42-a"), true},
        {QString(64, u'a'), true},
        {QString(65, u'a'), false},
        {QString(), false},
        {QStringLiteral("space\n"), false},   // a trailing line break is no end
        {QStringLiteral("space\r\n"), false},
        {QStringLiteral("a b"), false},
        {QStringLiteral("x\";DROP"), false},
    };
    for (const Case& c : cases) {
        // Readiness is the only sign of refusal here; the constructor hands back an object either
        // way.
        const RecordTable made(queue, SSQModelBase::getModelClass(), c.name);
        EXPECT_EQ(made.isReady(), c.made) << c.name.toStdString();
    }
}

// The statements smuggled into values and orderings further down spell out T_SSQlbsResult. If the
// table were renamed without changing them, they would aim at a table that does not exist and
// prove nothing.
TEST_F(RegionTableTest, TheTableAnswersItsKindAndName)
{
    // STREQ compares the characters; a plain EQ on C strings would compare addresses.
    EXPECT_STREQ(SSQModelBase::getModelClass().className(), "ZQSSQLbsResultModel");
    EXPECT_EQ(SSQModelBase::getTableName(), QStringLiteral("T_SSQlbsResult"));
    EXPECT_EQ(table->columns(), (QStringList{QStringLiteral("version"), QStringLiteral("list")}));
    EXPECT_EQ(table->keyColumn(), QStringLiteral("version"));
}

// Takes one row through its whole life. The steps build on each other: the insert gives the row
// number, the read gives the object that is updated, and the final calls need the row to be gone.
TEST_F(RegionTableTest, ARecordIsSavedReadUpdatedAndDeleted)
{
    const auto saved = regionList(QStringLiteral("7"));
    ASSERT_TRUE(insert(saved));
    // The insert writes the new row number back into the record passed in; an unsaved record has
    // 0.
    EXPECT_GT(saved->rowid(), 0);

    QList<RecordPtr> found = search({{QStringLiteral("version"), QStringLiteral("7")}});
    ASSERT_EQ(found.size(), 1);
    const auto read = recordCast<ZQSSQLbsResultModel>(found.first());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rowid(), saved->rowid());
    EXPECT_EQ(read->primaryKey(), QStringLiteral("version"));
    ASSERT_TRUE(read->list());
    // The sizes are asserted before first() is called, since first() on an empty list is not
    // allowed.
    ASSERT_EQ(read->list()->size(), 1);
    const auto province = recordCast<ProvinceModel>(read->list()->first());
    ASSERT_TRUE(province);
    EXPECT_EQ(province->value(), QStringLiteral("浙江"));
    ASSERT_TRUE(province->sub());
    EXPECT_TRUE(recordCast<CityModel>(province->sub()->first()));
    // Compares the complete content, so the nested list must survive being stored in a single
    // column and read back.
    EXPECT_TRUE(ZQRecordMapper::sameKeyValues(read, saved));

    // The same version again is refused: the version is the key.
    EXPECT_FALSE(insert(regionList(QStringLiteral("7"))));

    // Only the list is taken from the temporary record. The record read keeps its version and row
    // number, so the update lands on the same row.
    read->setList(regionList(QStringLiteral("7"), QStringLiteral("江苏"))->list());
    bool updated = false;
    table->updateToDB(read, [&](bool ok) { updated = ok; });
    EXPECT_TRUE(updated);
    // The row number is accepted as a condition although columns() does not list it.
    found = search({{QStringLiteral("rowid"), saved->rowid()}});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(recordCast<ProvinceModel>(recordCast<ZQSSQLbsResultModel>(found.first())->list()->first())->value(),
              QStringLiteral("江苏"));

    // A record without a row number is found by its key.
    const auto byKey = regionList(QStringLiteral("7"));
    // The stored row now holds 江苏 while this record holds 浙江, and its row number was never set.
    // The delete can only succeed by matching the version.
    bool deleted = false;
    table->deleteToDB(byKey, [&](bool ok) { deleted = ok; });
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(search({}).isEmpty());

    // Nothing left to update or delete.
    table->updateToDB(read, [&](bool ok) { updated = ok; });
    table->deleteToDB(read, [&](bool ok) { deleted = ok; });
    // Both variables were left true by the earlier steps, so they are false now only if each
    // callback ran and reported failure.
    EXPECT_FALSE(updated);
    EXPECT_FALSE(deleted);
}

TEST_F(RegionTableTest, ValuesAreBoundNeverWrittenIntoTheStatement)
{
    // Pasted into an insert, the quote and bracket would close the value and the rest would drop
    // the table. Bound as a parameter, the text is just an unusual version and must come back
    // unchanged.
    const QString hostile = QStringLiteral("1'); DROP TABLE T_SSQlbsResult; --");
    ASSERT_TRUE(insert(regionList(hostile)));
    ASSERT_TRUE(insert(regionList(QStringLiteral("2"))));
    EXPECT_EQ(versionsOf(search({{QStringLiteral("version"), hostile}})), QStringList{hostile});
    // Pasted in, this would read version = '2' OR '1'='1' and match both rows. Bound, it is
    // compared as one text that no row has.
    EXPECT_EQ(versionsOf(search({{QStringLiteral("version"), QStringLiteral("2' OR '1'='1")}})), QStringList{});
    EXPECT_TRUE(tableStillThere());
}

// An ordering cannot be bound either, so the text must consist of one known column or rowid, with
// an optional direction. Letter case of the direction and surrounding white space, line breaks
// included, do not matter.
TEST_F(RegionTableTest, OnlyAColumnWithAscOrDescOrdersTheRows)
{
    for (const char* version : {"2", "3", "1"})
        ASSERT_TRUE(insert(regionList(QString::fromLatin1(version))));
    struct Case {
        const char* orderBy;
        QStringList versions;   // empty: refused
    };
    // Inserted as 2, 3, 1, which is neither ascending nor descending. Sorted, reversed and
    // untouched results can therefore not be confused.
    const QStringList inserted{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")};
    // Blank text means no ordering, while unknown text refuses the search instead of being
    // ignored. Several refused entries begin with a valid column and direction, such as "version
    // DESC LIMIT 1", so the whole text has to match, not just its start. The record has a
    // primaryKey property, but that is no column and is refused too.
    const Case cases[] = {
        {"", inserted},
        {"   ", inserted},
        {"version", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        {"version DESC", {QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}},
        {" version   asc ", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        {"version\n", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        {"version\nDESC\n", {QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}},
        {"rowid desc", {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2")}},
        {"version; DROP TABLE T_SSQlbsResult", {}},
        {"version DESC, list", {}},
        {"version DESC LIMIT 1", {}},
        {"(version)", {}},
        {"nosuch", {}},
        {"primaryKey", {}},
        {"version SIDEWAYS", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(versionsOf(search({}, QString::fromLatin1(c.orderBy))), c.versions) << c.orderBy;
    EXPECT_TRUE(tableStillThere());
}

// The keys of a condition map become column names in the statement and cannot be bound; only the
// values can. A key that is not a column must make the whole request fail, because dropping just
// that condition would widen a delete to more rows.
TEST_F(RegionTableTest, ConditionsNameColumnsOnly)
{
    ASSERT_TRUE(insert(regionList(QStringLiteral("1"))));
    EXPECT_TRUE(search({{QStringLiteral("version = version OR 1"), 1}}).isEmpty());
    // Starts as true, so the false expected below proves that the callback ran.
    bool deleted = true;
    table->deleteWithWhere({{QStringLiteral("1=1 OR version"), QStringLiteral("x")}}, [&](bool ok) { deleted = ok; });
    EXPECT_FALSE(deleted);
    // A search without conditions shows that the refused delete left the row in place.
    EXPECT_EQ(search({}).size(), 1);

    table->deleteWithWhere({{QStringLiteral("version"), QStringLiteral("1")}}, [&](bool ok) { deleted = ok; });
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(search({}).isEmpty());
}

// With versions 1 to 5 in order, offset 1 and count 2 give 2 and 3; offset 4 and count 10 give
// only the 5 that is left. A count of 0 means no limit, not no rows, and an offset of -3 starts at
// the beginning. The ordering is given because SQL promises no row order without one.
TEST_F(RegionTableTest, OffsetAndCountPageTheRows)
{
    for (const char* version : {"1", "2", "3", "4", "5"})
        ASSERT_TRUE(insert(regionList(QString::fromLatin1(version))));
    EXPECT_EQ(versionsOf(search({}, QStringLiteral("version"), 1, 2)), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(versionsOf(search({}, QStringLiteral("version"), 4, 10)), QStringList{QStringLiteral("5")});
    EXPECT_EQ(search({}, QStringLiteral("version"), 0, 0).size(), 5);
    EXPECT_EQ(search({}, QStringLiteral("version"), -3, 0).size(), 5);
    bool cleared = false;
    table->deleteAll([&](bool ok) { cleared = ok; });
    EXPECT_TRUE(cleared);
    EXPECT_TRUE(search({}).isEmpty());
}

class RecordStoreTest : public CrmTest {
protected:
    TarnDBManager& store = TarnDBManager::shardDataFactory();
};

// The order of the checks matters: the first two blocks must run before anything creates the file.
// Merely asking for the path makes the folder, and hasDataBase must not take that for a database.
TEST_F(RecordStoreTest, AFreshInstallHasNoDatabaseUntilOneIsCreated)
{
    EXPECT_FALSE(store.hasDataBase());
    // Asking made the folder only.
    const QFileInfo path(TarnDBManager::databasePath());
    EXPECT_EQ(path.fileName(), QStringLiteral("tarn.sqlite"));
    EXPECT_EQ(path.dir().path(), SandboxFile::GetDocumentPath() + QStringLiteral("/DataBase"));
    EXPECT_TRUE(path.dir().exists());
    EXPECT_FALSE(path.exists());

    EXPECT_TRUE(store.CreateDataBase());
    // Asked of the store and not of the path object above, since QFileInfo may cache what it found
    // before the file existed.
    EXPECT_TRUE(store.hasDataBase());
    EXPECT_TRUE(store.CreateTable(QVariant(), TarnDBManager::kRegionListTable));
    // The JSON reply cache's file of the same name is another one.
    EXPECT_FALSE(QFileInfo::exists(SandboxFile::GetPathForDocuments(QStringLiteral("tarn.sqlite"))));
}

// Even a plain search, the first operation on a fresh start, creates the database. It still calls
// back once, with no rows to give.
TEST_F(RecordStoreTest, AnyOperationThroughTheFactoryCreatesTheDatabase)
{
    int calls = 0;
    store.searchWhere({}, {}, 0, 0, TarnDBManager::kRegionListTable, [&](const QList<RecordPtr>&) { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(store.hasDataBase());
    EXPECT_TRUE(store.classValues());
}

// An unknown kind is turned away before the database is opened, so not even the file appears. The
// search does not call back at all, unlike a refused ordering, which calls back with an empty
// list. A caller waiting for an answer must therefore pass a known kind.
TEST_F(RecordStoreTest, AnotherTableKindDoesNothingAndCallsNothing)
{
    for (const int kind : {1, -1, 42}) {
        int calls = 0;
        const auto record = regionList(QStringLiteral("1"));
        store.insertToDB(record, kind);
        store.updateToDB(record, kind);
        store.deleteToDB(record, kind);
        store.clearTableData(kind);
        store.deleteWhereData({{QStringLiteral("version"), QStringLiteral("1")}}, kind);
        store.searchWhere({}, {}, 0, 0, kind, [&](const QList<RecordPtr>&) { ++calls; });
        EXPECT_EQ(calls, 0) << kind;
        EXPECT_FALSE(store.classValues()) << kind;
        EXPECT_FALSE(store.Factory(kind)) << kind;
        EXPECT_FALSE(store.CreateTable(QVariant(), kind)) << kind;
        EXPECT_FALSE(store.hasDataBase()) << kind;
        // The row number is still 0, so the insert never reached a table.
        EXPECT_EQ(record->rowid(), 0) << kind;
    }
}

TEST_F(RecordStoreTest, TheRegionTableKeepsRecordsAcrossOperations)
{
    store.insertToDB(regionList(QStringLiteral("1")), TarnDBManager::kRegionListTable);
    store.insertToDB(regionList(QStringLiteral("2")), TarnDBManager::kRegionListTable);
    // The digit at the end of the log text is the outcome: 1 for success, 0 for failure. The
    // second insert of version 2 below clashes with the key and logs 0.
    EXPECT_TRUE(logged(QStringLiteral("添加1")));
    store.insertToDB(regionList(QStringLiteral("2")), TarnDBManager::kRegionListTable);
    EXPECT_TRUE(logged(QStringLiteral("添加0")));

    QList<RecordPtr> found;
    // Sorted downwards and limited to one row, the search gives only version 2, the highest.
    store.searchWhere({}, QStringLiteral("version DESC"), 0, 1, TarnDBManager::kRegionListTable,
                      [&](const QList<RecordPtr>& records) { found = records; });
    ASSERT_EQ(versionsOf(found), QStringList{QStringLiteral("2")});

    const auto newest = recordCast<ZQSSQLbsResultModel>(found.first());
    // Replaces the content with an empty list. The same object is then updated and deleted, which
    // leaves version 1 as the only row.
    newest->setList(ZQRecord::newList());
    store.updateToDB(newest, TarnDBManager::kRegionListTable);
    EXPECT_TRUE(logged(QStringLiteral("修改1")));
    store.deleteToDB(newest, TarnDBManager::kRegionListTable);
    EXPECT_TRUE(logged(QStringLiteral("删除1")));

    // Deleting by conditions reports success even when nothing matched.
    DebugLog::clearCaptured();
    store.deleteWhereData({{QStringLiteral("version"), QStringLiteral("none")}}, TarnDBManager::kRegionListTable);
    EXPECT_TRUE(logged(QStringLiteral("删除成功")));
    // found still holds a record from the earlier search, so it becomes empty only if the refused
    // search calls back with an empty list.
    store.searchWhere({}, QStringLiteral("version; DELETE FROM T_SSQlbsResult"), 0, 0, TarnDBManager::kRegionListTable,
                      [&](const QList<RecordPtr>& records) { found = records; });
    EXPECT_TRUE(found.isEmpty());
    // Version 1 is still there, so neither the delete that matched nothing nor the refused
    // ordering touched the row.
    store.searchWhere({}, {}, 0, 0, TarnDBManager::kRegionListTable, [&](const QList<RecordPtr>& records) { found = records; });
    EXPECT_EQ(versionsOf(found), QStringList{QStringLiteral("1")});

    store.clearTableData(TarnDBManager::kRegionListTable);
    EXPECT_TRUE(logged(QStringLiteral("删除全部数据")));
    store.searchWhere({}, {}, 0, 0, TarnDBManager::kRegionListTable, [&](const QList<RecordPtr>& records) { found = records; });
    EXPECT_TRUE(found.isEmpty());
}

TEST_F(RecordStoreTest, TheCompanyContactManagerCarriesItsTableDefinition)
{
    EXPECT_EQ(ZQCompanyContactManager::tableName(), QStringLiteral("companyContactList"));
    // Compared as complete text, so even a changed space or letter case in the statement fails
    // here.
    EXPECT_EQ(ZQCompanyContactManager::sqlForCreateTable(),
              QStringLiteral("CREATE TABLE if not exists companyContactList(id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
                             "timestamp FLOAT, done boolean, jsonData blob NOT NULL, listType text NOT NULL)"));
    EXPECT_EQ(ZQCompanyContactManager::fields(),
              (QStringList{"ID", "Name", "Title", "Dept", "Avatar", "Phone", "Mobile", "isSelected", "master", "IsMaster", "Gender"}));
    EXPECT_EQ(ZQCompanyContactManager::ID(), QStringLiteral("id"));
    EXPECT_EQ(ZQCompanyContactManager::timestamp(), QStringLiteral("timestamp"));
    EXPECT_EQ(ZQCompanyContactManager::todo(), QStringLiteral("todo"));
    EXPECT_EQ(ZQCompanyContactManager::done(), QStringLiteral("done"));
    // The cast gives both pointers the same type. They must differ, or the two managers would
    // share one state.
    EXPECT_NE(static_cast<TarnDBManager*>(&ZQCompanyContactManager::shardDataFactory()), &TarnDBManager::shardDataFactory());

    int calls = 0;
    ZQCompanyContactManager::shardDataFactory().fetchMyCompanyContacts(
        QVariant(), [&](const QVariant&) { ++calls; }, [&](const std::optional<Error>&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

// The login data holds both a department and a company name. This manager fills the user's
// department from qzname and writes it back there, so dept must stay as it was.
TEST_F(RecordStoreTest, TheCompanyContactManagersUserHasTheCompanyNameAsDepartment)
{
    TarnUserManager::shareUserManager().storeLoginData(QVariantMap{{QStringLiteral("muid"), QStringLiteral("7")},
                                                                   {QStringLiteral("uname"), QStringLiteral("张三")},
                                                                   {QStringLiteral("dept"), QStringLiteral("销售部")},
                                                                   {QStringLiteral("qzname"), QStringLiteral("星河公司")}});
    ZQCompanyContactManager& manager = ZQCompanyContactManager::shardDataFactory();
    const std::shared_ptr<ZQCRMUserModel> user = manager.loginUser();
    EXPECT_EQ(user->ID(), QStringLiteral("7"));
    EXPECT_EQ(user->Name(), QStringLiteral("张三"));
    EXPECT_EQ(user->storedDept(), QStringLiteral("星河公司"));

    user->setDept(QStringLiteral("市场部"));
    user->setName(QStringLiteral("李四"));
    manager.setLoginUser(user);
    // Reads the stored dictionary directly and not through the manager; a wrong key used for both
    // reading and writing would otherwise go unnoticed.
    const QVariantMap data = UserDefaults::standard().dictionaryForKey(QStringLiteral("data"));
    EXPECT_EQ(data.value(QStringLiteral("qzname")).toString(), QStringLiteral("市场部"));
    EXPECT_EQ(data.value(QStringLiteral("dept")).toString(), QStringLiteral("销售部"));
    EXPECT_EQ(data.value(QStringLiteral("uname")).toString(), QStringLiteral("李四"));
}

} // namespace
