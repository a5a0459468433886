// Opening the messenger's database: names, the fresh file, the version check,
// upgrades of older files, rebuilds and failed openings.
#include "ImStoreTest.h"

#include "foundation/AppConfig.h"
#include "foundation/AppFolders.h"
#include "foundation/DebugLog.h"
#include "im/store/DBUtil.h"
#include "ui/ImageCache.h"

#include <QDir>
#include <QRegularExpression>

namespace {

class DatabaseLifecycle : public ImStoreTest {};

// The order matters, because the tests compare whole lists against the log. There is no entry for
// 2.3, so a file at 2.3 begins with the 2.4 step.
const QStringList kStepLogs{"升级到2.0版本", "升级到2.1版本", "升级到2.2版本", "升级到2.4版本",
                            "升级到2.5版本", "升级到2.6版本", "升级到2.7版本"};

// Filters the captured log down to the upgrade steps, in the order they were logged. Matching the
// end of a line tolerates a prefix before the text. A step logged twice appears twice, so
// comparing the result with a step list also catches repeats.
QStringList stepLogs()
{
    QStringList out;
    for (const QString& line : DebugLog::capturedLines()) {
        for (const QString& step : kStepLogs) {
            if (line.endsWith(step))
                out.append(step);
        }
    }
    return out;
}

// The stored tables of a file with the account suffix taken off, and their columns.
QMap<QString, QStringList> layout(const QString& path, const QString& suffix)
{
    // QMap sorts by table name, so comparing two layouts does not depend on the order in which the
    // file lists its tables.
    QMap<QString, QStringList> out;
    for (const QString& table : ImStoreTest::tables(path)) {
        QString base = table;
        // table_localcontacts_list and sqlite_sequence carry no account suffix and keep their full
        // names.
        if (base.endsWith(suffix))
            base.chop(suffix.size());
        out.insert(base, ImStoreTest::columns(table, path));
    }
    return out;
}

TEST_F(DatabaseLifecycle, ANewAccountGetsTheWholeSchemaAndTheVersionRow)
{
    signIn(601, "88");
    const QString path = filePath("601", "88");
    ASSERT_TRUE(QFile::exists(path));
    const QStringList names = tables(path);
    // The 21 tables with the account suffix, counted below, plus sqlite_sequence and
    // table_localcontacts_list make 23. SQLite creates sqlite_sequence by itself once a table uses
    // AUTOINCREMENT.
    EXPECT_EQ(names.size(), 23);
    EXPECT_TRUE(names.contains("sqlite_sequence"));
    EXPECT_TRUE(names.contains("table_localcontacts_list"));
    int suffixed = 0;
    for (const QString& name : names)
        suffixed += name.endsWith("_601_88") ? 1 : 0;
    EXPECT_EQ(suffixed, 21);

    const QVariantList version = select("SELECT * FROM db_version_table_601_88", path);
    ASSERT_EQ(version.size(), 1);
    const QVariantMap row = version.first().toMap();
    EXPECT_EQ(row.value("iid").toInt(), 1);
    EXPECT_EQ(row.value("mainVersion").toString(), "2.7");
    EXPECT_TRUE(QRegularExpression("^[0-9]+$").match(row.value("updatetime").toString()).hasMatch());
    EXPECT_EQ(row.value("updatetime"), row.value("systime"));
    // A new file walks through all seven steps instead of being created at 2.7 directly, so a
    // change to an old step also affects new accounts.
    EXPECT_EQ(stepLogs(), kStepLogs);
    EXPECT_EQ(DBUtil::getTableName("table_recently_message"), "table_recently_message_601_88");
    EXPECT_EQ(DBUtil::getTableName("table_localcontacts_list"), "table_localcontacts_list");
    EXPECT_EQ(DBUtil::getTableNameNoQZ("table_user"), "table_user_601");
}

TEST_F(DatabaseLifecycle, ACurrentFileIsOpenedWithoutAnyWrite)
{
    // The file of 501 and 88 already exists at this point. Comparing raw bytes also catches a
    // write that leaves the rows looking the same.
    const QByteArray before = fileBytes();
    signIn(501, "88");
    EXPECT_EQ(logLines("数据库已经是最新版本，不需要任何升级").size(), 1);
    EXPECT_TRUE(stepLogs().isEmpty());
    EXPECT_EQ(fileBytes(), before);

    // The log is emptied because signIn has just written its "already current" line; running the
    // setup again on the open file must succeed without logging anything.
    DebugLog::clearCaptured();
    EXPECT_TRUE(db()->setupTable());
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(DebugLog::capturedLines().isEmpty()) << DebugLog::capturedLines().join("\n").toStdString();
}

TEST_F(DatabaseLifecycle, VersionTextsDecideBetweenKeepingUpgradingAndRebuilding)
{
    // "2.07" needs no upgrade, although as a decimal number it would be smaller than 2.7. A newer
    // "3.0" is kept too. "2" and "2.7.1" do not have exactly two parts; like a missing row, they
    // cost the file its data and make all seven steps run.
    const struct {
        const char* stored;   // nullptr: an empty version table
        bool rebuilt;
        int steps;
    } cases[] = {
        {"2.07", false, 0}, {"3.0", false, 0}, {"2", true, 7}, {"2.7.1", true, 7}, {nullptr, true, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(no row)");
        signIn(501, "88");
        // Signing out first makes the later signIn open the file again and read the version edited
        // here.
        signIn(QVariant(), QVariant());
        run(c.stored ? QString("UPDATE db_version_table_501_88 SET mainVersion='%1';").arg(c.stored)
                     : QString("DELETE FROM db_version_table_501_88;"));
        // This row tells the two outcomes apart: it survives when the file is kept and is gone
        // after a rebuild.
        run("INSERT INTO table_user_501_88(mid,name) VALUES(9,'韩梅梅');");
        DebugLog::clearCaptured();
        signIn(501, "88");
        EXPECT_EQ(stepLogs().size(), c.steps);
        EXPECT_EQ(select("SELECT * FROM table_user_501_88").isEmpty(), c.rebuilt);
        // "2.07" stays as written, while "3.0" keeps its rows but has its version text set to 2.7.
        const QString expected = QString::fromLatin1(c.stored && QString(c.stored) == "2.07" ? "2.07" : "2.7");
        EXPECT_EQ(storedVersion().toString(), expected);
        EXPECT_EQ(select("SELECT * FROM db_version_table_501_88").size(), 1);
        // The kept cases leave their marker row behind, and it would pile up in the same file for
        // the next case.
        run("DELETE FROM table_user_501_88;");
    }
}

TEST_F(DatabaseLifecycle, OlderFilesRunTheirStepsInOneTransactionAndKeepTheirRows)
{
    // The layout must be read before seedOldFile puts an old file in place. It is the reference
    // for the end of the loop, where an upgraded file has to have the same tables and columns as a
    // new one.
    const QString fresh = filePath();
    const QMap<QString, QStringList> freshLayout = layout(fresh, "_501_88");
    // With a fixed root for static files, the addresses of the two default avatar images are known
    // and can be planted in the cache.
    AppConfig::shared().setOverride("CRM_ROOT_STATIC_FILES", "http://127.0.0.1:9/");
    const QString thumb = "http://127.0.0.1:9/default_avatar.thumb.jpg";
    const QString middle = "http://127.0.0.1:9/default_avatar.middle.jpg";

    const struct {
        const char* version;
        QStringList steps;
        // True for the files that start below 2.6 and false for 2.6 itself, so the forgetting
        // belongs to the steps 2.4 to 2.6 and not to 2.7.
        bool avatarsForgotten;
    } cases[] = {
        {"2.1", {"升级到2.2版本", "升级到2.4版本", "升级到2.5版本", "升级到2.6版本", "升级到2.7版本"}, true},
        {"2.3", {"升级到2.4版本", "升级到2.5版本", "升级到2.6版本", "升级到2.7版本"}, true},
        {"2.6", {"升级到2.7版本"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        seedOldFile(c.version);
        ASSERT_FALSE(HasFatalFailure());
        ImageCache::sharedImageCache().storeData("png", thumb);
        ImageCache::sharedImageCache().storeData("png", middle);
        QStringList trace;
        // The lambda holds a reference to the local trace list, so it has to be removed before the
        // list goes out of scope at the end of this pass.
        DBUtil::setStatementTrace([&trace](const QString& sql) { trace.append(sql); });
        signIn(501, "88");
        DBUtil::setStatementTrace({});

        EXPECT_EQ(logLines("数据库不是最新版本").size(), 1);
        EXPECT_EQ(stepLogs(), c.steps);
        // One BEGIN and one COMMIT are expected whether five steps run or one, so a file cannot be
        // left halfway between two versions.
        EXPECT_EQ(trace.filter(QRegularExpression("^BEGIN")).size(), 1) << trace.join("\n").toStdString();
        EXPECT_EQ(trace.filter(QRegularExpression("^COMMIT")).size(), 1);
        EXPECT_EQ(storedVersion().toString(), "2.7");
        EXPECT_EQ(select("SELECT * FROM table_chat_message_2_1_501_88 WHERE id=42").size(), 1);
        EXPECT_EQ(select("SELECT * FROM table_recently_message_501_88 WHERE id=9").size(), 1);
        EXPECT_EQ(select("SELECT * FROM table_user_501_88 WHERE mid=9").size(), 1);
        EXPECT_EQ(select("SELECT * FROM table_zone_user_501_88 WHERE mid=9").size(), 1);
        EXPECT_EQ(select("SELECT * FROM table_localcontacts_list").isEmpty(), c.avatarsForgotten);
        EXPECT_EQ(ImageCache::sharedImageCache().diskDataForKey(thumb).isNull(), c.avatarsForgotten);
        EXPECT_EQ(ImageCache::sharedImageCache().diskDataForKey(middle).isNull(), c.avatarsForgotten);
        EXPECT_EQ(layout(fresh, "_501_88"), freshLayout);
    }
}

TEST_F(DatabaseLifecycle, RemovingTheTablesDropsThoseThatExist)
{
    // Two account tables and the one without a suffix are missing beforehand, so removeDb must get
    // past absent tables and still drop the rest.
    run("DROP TABLE table_user_501_88; DROP TABLE table_localcontacts_list; DROP TABLE table_topic_list_file_501_88;");
    db()->removeDb();
    // SQLite does not allow sqlite_sequence to be dropped, so it is what remains.
    EXPECT_EQ(tables(), QStringList{"sqlite_sequence"});
}

TEST_F(DatabaseLifecycle, AFailedUpgradeIsUndoneShownOnceAndLeavesTheStoresIdle)
{
    seedOldFile("2.1");
    ASSERT_FALSE(HasFatalFailure());
    // An index holds the name of a table that step 2.4 creates.
    run("CREATE INDEX table_user_types_501_88 ON table_user_501_88(mid);");
    // From 2.1 the 2.2 step runs before the failing 2.4 step. Columns, version and rows must match
    // their earlier state, so the work of the earlier step has to be undone as well. SQLite keeps
    // tables and indexes in one namespace, which is why the planted index makes the step fail.
    const QStringList before = columns("table_recently_message_501_88");
    signIn(501, "88");
    EXPECT_TRUE(pumpUntil([] { return !alerts().isEmpty(); }));
    // The extra wait gives a second alert time to show up before the list is compared.
    pump(50);
    EXPECT_EQ(alerts(), QStringList{"错误提示/数据库升级失败！"});
    EXPECT_EQ(storedVersion().toString(), "2.1");
    EXPECT_EQ(columns("table_recently_message_501_88"), before);
    EXPECT_EQ(select("SELECT * FROM table_chat_message_2_1_501_88").size(), 1);

    // After the failure the account has no usable tables: names come back empty, saving returns -1
    // and loading returns nothing, while the file keeps its single message.
    EXPECT_EQ(DBUtil::getTableName("table_user"), "");
    EXPECT_EQ(db()->saveMessage({QVariantMap{{"id", 43}}}, 0, 0), -1);
    EXPECT_TRUE(db()->loadRecentMessageList().isEmpty());
    EXPECT_TRUE(db()->loadHistoryMessage(100, 9, 7, 0, 0, 26).isEmpty());
    EXPECT_EQ(select("SELECT * FROM table_chat_message_2_1_501_88").size(), 1);

    run("DROP INDEX table_user_types_501_88;");
    // With the index gone, the same account can be opened again without a new sign-in. The upgrade
    // then completes and adds no further alert.
    DBUtil::reloadDB();
    EXPECT_EQ(storedVersion().toString(), "2.7");
    EXPECT_EQ(db()->loadRecentMessageList().size(), 1);
    EXPECT_EQ(alerts().size(), 1);
}

TEST_F(DatabaseLifecycle, ANewFileWhoseStepFailsHasNoVersionRowAndIsRebuiltNextTime)
{
    signIn(QVariant(), QVariant());
    const QString path = filePath("502", "88");
    // Creates the file before the account first signs in, with an index that takes the name of one
    // of its tables.
    run("CREATE TABLE other(a); CREATE INDEX table_notice_list_502_88 ON other(a);", path);
    signIn(502, "88");
    EXPECT_TRUE(pumpUntil([] { return !alerts().isEmpty(); }));
    EXPECT_TRUE(select("SELECT * FROM db_version_table_502_88", path).isEmpty());
    EXPECT_FALSE(tables(path).contains("table_recently_message_502_88"));

    run("DROP INDEX table_notice_list_502_88;", path);
    // Drops the step lines of the failed opening, so that the comparison below sees the second run
    // alone.
    DebugLog::clearCaptured();
    DBUtil::reloadDB();
    EXPECT_EQ(stepLogs(), kStepLogs);
    EXPECT_EQ(select("SELECT mainVersion FROM db_version_table_502_88", path).size(), 1);
    // The 23 tables of a new account plus "other", which the rebuild leaves in place.
    EXPECT_EQ(tables(path).size(), 24); // with the test's own table
}

TEST_F(DatabaseLifecycle, OnlyCheckedIdsNameAFile)
{
    // "0042" is read as a number and becomes 42. The entries ending in a newline matter because
    // "$" in a regular expression also matches before a final newline. Zero, negative, fractional
    // and missing user ids are refused, as is a second id of 65 characters.
    const struct {
        QVariant userId;
        QVariant qzId;
        const char* table;   // nullptr: no file
    } cases[] = {
        {501, "a-b", "table_user_501_a-b"},
        {"0042", "x_1", "table_user_42_x_1"},
        {501, "88; DROP TABLE x", nullptr},
        {501, "../x", nullptr},
        {501, "", nullptr},
        {501, QString(65, 'a'), nullptr},
        {0, "88", nullptr},
        {-5, "88", nullptr},
        {"501abc", "88", nullptr},
        {"42\n", "88", nullptr},
        {501, "42\n", nullptr},
        {501.5, "88", nullptr},
        {QVariant(), "88", nullptr},
        {501, QVariant(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userId.toString().toStdString() + " / " + c.qzId.toString().toStdString());
        // Starting from an absent folder means that a database file found afterwards was made by
        // this case.
        QDir(AppFolders::documents()).removeRecursively();
        signIn(c.userId, c.qzId);
        const QStringList files = QDir(AppFolders::documents()).entryList({"*.db"});
        EXPECT_EQ(DBUtil::getTableName("table_user"), c.table ? QString(c.table) : QString());
        if (!c.table) {
            EXPECT_TRUE(files.isEmpty()) << files.join(",").toStdString();
            // Without a file the saves report -1, whereas clearing and updating report 0 affected
            // rows.
            EXPECT_EQ(db()->saveMessage({QVariantMap{{"id", 1}}}, 0, 0), -1);
            EXPECT_EQ(db()->saveRecentMessage({QVariantMap{{"id", 1}}}, 0), -1);
            EXPECT_EQ(db()->clearRecentMessage(), 0);
            EXPECT_EQ(db()->updateData("table_user", {QVariantMap{{"mid", 1}}}, "mid", {{"mid", "mid"}}), 0);
            EXPECT_TRUE(db()->loadUsersByZoneId("88").isEmpty());
            EXPECT_TRUE(db()->loadContacts().isEmpty());
            continue;
        }
        ASSERT_EQ(files.size(), 1);
        // The hyphen in "table_user_501_a-b" would be a minus sign in unquoted SQL, so saving and
        // loading a row shows that the name works in real statements.
        db()->saveUsers({QVariantMap{{"member_id", 9}, {"qz_id", 88}, {"name", "韩梅梅"}}});
        EXPECT_EQ(db()->loadUsersByZoneId("88").size(), 1);
    }
}

TEST_F(DatabaseLifecycle, RowOperationsRefuseTablesOutsideTheFile)
{
    // sqlite_master is SQLite's own schema table, and table_user_502_88 belongs to another
    // account. Deletes and updates aimed at them must leave the list of tables as it was.
    const QStringList before = tables();
    db()->deleteData("sqlite_master", {QVariantMap{{"name", "table_user_501_88"}}}, "name");
    db()->deleteData("table_user_502_88", {QVariantMap{{"mid", 1}}}, "mid");
    EXPECT_EQ(db()->updateData("sqlite_master", {QVariantMap{{"name", "x"}}}, "name", {{"name", "name"}}), 0);
    EXPECT_EQ(db()->updateDataMoreId(1, "sqlite_master", {QVariantMap{{"key", "name"}, {"value", "x"}}}), 0);
    EXPECT_EQ(tables(), before);
}

} // namespace
