// The messenger's stores find the rows they replace, update and page by an
// index, also in a file an older build made without one.
#include "ImStoreTest.h"

#include "foundation/SqliteDatabase.h"
#include "im/store/DBUtil.h"

#include <QRegularExpression>

namespace {

class LookupIndexes : public ImStoreTest {};

// What the stores do to the rows of their tables when a chat is paged, the
// conversation list and the colleagues are saved, and a cached value is read.
void useEveryStore()
{
    const std::shared_ptr<DBUtil> file = DBUtil::sharedDB();
    file->saveMessage({QVariantMap{{"id", 50}, {"uid", 7}, {"fid", 9}, {"ftype", 0}, {"msg", "早"}},
                       QVariantMap{{"id", 49}, {"uid", 9}, {"fid", 7}, {"ftype", 0}, {"msg", "好"}}},
                      42, 41);
    file->loadHistoryMessage(51, 9, 7, 0, 0, 20);
    file->loadNewMessage(0, 12, 7, 2, 0, 20);
    file->updateMessage(50, 1);
    file->updateMessage(50, 51, 1);
    file->updateMessageId(49, 254);
    file->updateMessageId(49, 254, 7, 0, 9);
    file->updateRecentMessage({{"id", 9}, {"obj_type", 0}, {"msg", "早"}});
    file->saveRecentMessage({QVariantMap{{"id", 10}, {"obj_type", 2}, {"name", "项目组"}}}, 0);
    file->saveUsers({QVariantMap{{"member_id", 9}, {"qz_id", 88}, {"name", "韩梅梅"}}});
    file->loadUsersByZoneId("88");
    file->clearUsersByQzId("77");
    file->saveTypeUsers({QVariantMap{{"member_id", 9}, {"typeid", 1}, {"typevalue", 3}}});
    file->loadUsersByType(1, 3);
    file->saveCacheDataArray(QVariantList{1, 2}, "recent");
    file->loadCacheDataArrayByKey("recent");
}

// How SQLite runs a statement of the stores, one line per step, its
// parameters bound as NULL.
QStringList queryPlan(const QString& sql)
{
    SqliteDatabase connection(ImStoreTest::filePath());
    SqliteResultSet rows =
        connection.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, QVariantList(sql.count(u'?'), QVariant()));
    QStringList out;
    while (rows.next())
        out.append(rows.row().value("detail").toString());
    return out;
}

TEST_F(LookupIndexes, OlderFilesGetTheIndexesKeepTheirRowsAndNoLookupReadsAWholeTable)
{
    for (const char* version : {"2.1", "2.6", "2.7"}) {
        SCOPED_TRACE(version);
        seedOldFile(version);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(select("SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL").isEmpty());
        signIn(501, "88");

        EXPECT_EQ(storedVersion().toString(), "2.7");
        EXPECT_EQ(select("SELECT * FROM table_chat_message_2_1_501_88 WHERE id=42").size(), 1);
        EXPECT_EQ(select("SELECT * FROM table_recently_message_501_88 WHERE id=9").size(), 1);
        EXPECT_EQ(select("SELECT * FROM table_user_501_88 WHERE mid=9").size(), 1);
        EXPECT_EQ(select("SELECT * FROM table_zone_user_501_88 WHERE mid=9").size(), 1);

        QStringList statements;
        DBUtil::setStatementTrace([&statements](const QString& sql) { statements.append(sql); });
        useEveryStore();
        DBUtil::setStatementTrace({});
        int lookups = 0;
        for (const QString& sql : statements) {
            if (!sql.contains(QStringLiteral(" WHERE ")))
                continue;
            ++lookups;
            const QStringList plan = queryPlan(sql);
            EXPECT_FALSE(plan.isEmpty()) << sql.toStdString();
            for (const QString& detail : plan) {
                EXPECT_FALSE(detail.startsWith(QStringLiteral("SCAN ")))
                    << sql.toStdString() << "\n  " << detail.toStdString();
            }
        }
        EXPECT_GT(lookups, 0);
        // The stored rows are still there beside the new ones.
        EXPECT_EQ(select("SELECT * FROM table_chat_message_2_1_501_88").size(), 3);
        EXPECT_EQ(select("SELECT * FROM table_recently_message_501_88").size(), 2);
    }
}

} // namespace
