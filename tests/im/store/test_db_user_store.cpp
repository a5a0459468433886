// Colleagues, their space memberships, typed member lists and the latest-value cache.
#include "ImStoreTest.h"

#include "im/store/DBUtil.h"

#include <vector>

namespace {

class UserStore : public ImStoreTest {};

// An invalid memberId or qzId leaves its key out, so a test can tell a missing id from a given
// one.
QVariantMap colleague(const QVariant& memberId, const QVariant& qzId, const QString& name, const QString& pinyin,
                      const QString& email = QString())
{
    QVariantMap user{{"name", name}, {"pinyin", pinyin}, {"short_pinyin", pinyin.left(2)}, {"status", 1},
                     {"duty", "销售"}, {"avatar", "a.jpg"}, {"mobile", "13800138000"}, {"dept_id", 3}};
    if (memberId.isValid())
        user.insert("member_id", memberId);
    if (qzId.isValid())
        user.insert("qz_id", qzId);
    // The test is for a null QString, the default, and not for an empty one: the key is left out
    // only when the caller gave no email.
    if (!email.isNull())
        user.insert("email", email);
    return user;
}

QStringList names(const QVariantList& rows)
{
    QStringList out;
    for (const QVariant& row : rows)
        out.append(row.toMap().value("name").toString());
    return out;
}

// saveUsers writes two tables, one row per user and one row per user and space. The five entries
// give three users: one without ids, 7 from two spaces, and 3000000000. The text that is no
// dictionary is skipped without stopping the rest.
TEST_F(UserStore, ColleaguesAreStoredOncePerUserAndOncePerSpace)
{
    QVariantMap bare{{"status", QVariant::fromValue(nullptr)}};
    db()->saveUsers({bare, colleague(7, 12, "张伟", "zhangwei"), colleague(7, 13, "张伟", "zhangwei"),
                     colleague(3000000000LL, 12, "O'Brien", "obrien", "ob@example.com"), "no dictionary"});
    // Ordered by mid, the user without an id (-9) comes first and 3000000000 last, which first()
    // and last() below rely on.
    const QVariantList users = select("SELECT * FROM table_user_501_88 ORDER BY mid");
    ASSERT_EQ(users.size(), 3);
    const QVariantMap missing = users.first().toMap();
    // A missing member, department or space id is stored as -9, while a null status becomes 0.
    EXPECT_EQ(missing.value("mid").toInt(), -9);
    EXPECT_EQ(missing.value("deptid").toInt(), -9);
    EXPECT_EQ(missing.value("name").toString(), "");
    EXPECT_EQ(missing.value("status").toInt(), 0);
    // 3000000000 is above 2147483647, the largest 32-bit int, so an id that passed through an int
    // on its way would come back changed.
    EXPECT_EQ(users.last().toMap().value("mid").toLongLong(), 3000000000LL);
    EXPECT_EQ(select("SELECT * FROM table_zone_user_501_88 WHERE qzid=-9 AND mid=-9").size(), 1);
    // User 7 was saved for spaces 12 and 13: two memberships, but a single row in the user table.
    EXPECT_EQ(select("SELECT * FROM table_zone_user_501_88 WHERE mid=7").size(), 2);

    const QVariantList space12 = db()->loadUsersByZoneId("12");
    // Rows come sorted by pinyin, obrien before zhangwei, although 张伟 was saved first.
    EXPECT_EQ(names(space12), (QStringList{"O'Brien", "张伟"}));
    for (const QVariant& row : space12) {
        EXPECT_EQ(row.toMap().value("qz_id").toInt(), 12);
        EXPECT_TRUE(row.toMap().contains("mobile"));
    }
    EXPECT_EQ(space12.last().toMap().value("duty").toString(), "销售");
}

// What a row holds, to the type: every column of the query once, by its name;
// integers as qlonglong, reals as double, texts as QString, blobs as
// QByteArray, NULL as a null pointer (JSON null). Rows side by side must not
// lend each other values, whichever of them holds a NULL.
struct Cell {
    const char* key;
    QVariant value;
};

void expectRow(const QVariant& row, const std::vector<Cell>& cells, const char* what)
{
    SCOPED_TRACE(what);
    // toMap on some other type would give an empty map and lead to confusing key errors. The
    // assertion leaves this helper only; the calling test goes on.
    ASSERT_EQ(row.metaType().id(), QMetaType::QVariantMap);
    const QVariantMap map = row.toMap();
    QStringList expectedKeys;
    for (const Cell& cell : cells)
        expectedKeys.append(QString::fromLatin1(cell.key));
    // QVariantMap returns its keys in ascending order, so the expected ones must be sorted the
    // same way before the lists are compared.
    expectedKeys.sort();
    EXPECT_EQ(map.keys(), expectedKeys);
    for (const Cell& cell : cells) {
        const QVariant value = map.value(QString::fromLatin1(cell.key));
        // The type is checked on its own because QVariant treats equal numbers of different types
        // as equal: an int 1 would pass for 1LL in the value comparison.
        EXPECT_EQ(value.metaType().id(), cell.value.metaType().id())
            << cell.key << " is " << value.metaType().name() << ", not " << cell.value.metaType().name();
        EXPECT_EQ(value, cell.value) << cell.key;
    }
}

TEST_F(UserStore, AColleagueRowGivesEveryColumnWithTheTypeItIsStoredAs)
{
    // This is a valid QVariant holding a null pointer, not an invalid QVariant. A NULL column
    // therefore keeps its key in the row, with a type that can be compared.
    const QVariant null = QVariant::fromValue(nullptr);
    // Row 1 holds a value in every column; row 2 leaves NULL in most of them,
    // with texts, a blob and a real where row 1's kinds differ.
    run("INSERT INTO table_zone_user_501_88(qzid,mid) VALUES(12,7),(12,8);"
        "INSERT INTO table_user_501_88(iid,mid,name,avatar,pinyin,status,email,duty,shortpinyin,userid,deptid,"
        "usertype,updatetime,systime,mobile) VALUES(1,7,'张伟','a.jpg','a',1,'','销售','zw',9000000000,3,2.5,"
        "X'00FF','1765000000.0','13800138000');"
        "INSERT INTO table_user_501_88(iid,mid,name,pinyin,userid,updatetime,systime) "
        "VALUES(2,8,'李娜','b',X'',NULL,'1765000000.0');");
    const QVariantList rows = db()->loadUsersByZoneId("12");
    ASSERT_EQ(rows.size(), 2);
    // The blob is built with an explicit length because its first byte is zero, where a plain C
    // string would end. The pinyin values a and b fix which row comes first.
    expectRow(rows[0],
              {{"iid", 1LL}, {"mid", 7LL}, {"name", QString("张伟")}, {"avatar", QString("a.jpg")},
               {"pinyin", QString("a")}, {"status", 1LL}, {"email", QString("")}, {"duty", QString("销售")},
               {"shortpinyin", QString("zw")}, {"userid", 9000000000LL}, {"deptid", 3LL}, {"usertype", 2.5},
               {"updatetime", QByteArray("\x00\xff", 2)}, {"systime", QString("1765000000.0")},
               {"mobile", QString("13800138000")}, {"qz_id", 12LL}},
              "every column holds a value");
    expectRow(rows[1],
              {{"iid", 2LL}, {"mid", 8LL}, {"name", QString("李娜")}, {"avatar", null}, {"pinyin", QString("b")},
               {"status", null}, {"email", null}, {"duty", null}, {"shortpinyin", null}, {"userid", QByteArray("")},
               {"deptid", null}, {"usertype", null}, {"updatetime", null}, {"systime", QString("1765000000.0")},
               {"mobile", null}, {"qz_id", 12LL}},
              "most columns NULL");
    // Read again, the rows are the same: nothing of one read stays in the next.
    const QVariantList again = db()->loadUsersByZoneId("12");
    EXPECT_EQ(again, rows);
    // The search reads the same rows.
    EXPECT_EQ(db()->loadUsersByZoneId("12", "李"), QVariantList{rows[1]});

    // Two columns of one name: the later one of the query wins (here the
    // membership's space, named after the user table's own column).
    run("ALTER TABLE table_user_501_88 ADD COLUMN qz_id INTEGER; UPDATE table_user_501_88 SET qz_id=99;");
    for (const QVariant& row : db()->loadUsersByZoneId("12")) {
        EXPECT_EQ(row.toMap().value("qz_id"), QVariant(12LL));
        // The user table has gained a column, yet the row still has 16 entries: both qz_id columns
        // share one key, which holds 12 from the membership and not 99.
        EXPECT_EQ(row.toMap().size(), 16);
    }
}

// Clearing a space removes its memberships, not the people. 李娜 loses space 12 but stays in 13, and
// her user row remains, which the list of space 13 still needs.
TEST_F(UserStore, ClearingASpaceKeepsTheUserRows)
{
    db()->saveUsers({colleague(7, 12, "张伟", "zhangwei"), colleague(8, 12, "李娜", "lina"), colleague(8, 13, "李娜", "lina")});
    db()->clearUsersByQzId("12");
    // Only 张伟 is saved again, so 李娜 in the list of space 12 would mean that her old membership had
    // survived the clearing.
    db()->saveUsers({colleague(7, 12, "张伟", "zhangwei")});
    EXPECT_EQ(names(db()->loadUsersByZoneId("12")), QStringList{"张伟"});
    EXPECT_EQ(names(db()->loadUsersByZoneId("13")), QStringList{"李娜"});
    EXPECT_EQ(select("SELECT * FROM table_user_501_88 WHERE mid=8").size(), 1);
}

TEST_F(UserStore, SearchesMatchWithinOneSpaceOrOneList)
{
    // 李娜 has no zh in her name or pinyin, only in her email. 赵磊 would match by zhaolei but belongs
    // to space 13, so he must not appear in any search of space 12.
    db()->saveUsers({colleague(1, 12, "张伟", "zhangwei"), colleague(2, 12, "李娜", "lina", "ZH@example.com"),
                     colleague(3, 12, "王芳", "wangfang"), colleague(4, 13, "赵磊", "zhaolei"),
                     colleague(5, 12, "O'Brien", "obrien"), colleague(6, 12, "50%", "wushi"),
                     colleague(7, 12, "a_b", "ab")});
    // A key is plain text whatever it contains. The case w_i shows it for the underscore: as a
    // wildcard it would match the wei of zhangwei, but the expected result is empty. The list with
    // all six names also fixes the order by pinyin, from ab to zhangwei.
    const struct {
        const char* key;
        QStringList names;
    } cases[] = {
        {"zh", {"李娜", "张伟"}}, {"ZH", {"李娜", "张伟"}}, {"'", {"O'Brien"}}, {"%", {"50%"}},
        {"w_i", {}}, {"_", {"a_b"}}, {"\\", {}}, {"", {"a_b", "李娜", "O'Brien", "王芳", "50%", "张伟"}}, {"x'; DROP TABLE y; --", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(db()->loadUsersByZoneId("12", c.key)), c.names) << c.key;

    // These dictionaries spell the key shortpinyin, whereas colleague() uses short_pinyin for
    // saveUsers.
    const auto member = [](int id, int list, const char* name, const char* pinyin) {
        return QVariantMap{{"member_id", id}, {"typeid", 1}, {"typevalue", list}, {"name", name}, {"pinyin", pinyin},
                           {"shortpinyin", ""}, {"email", ""}, {"status", 1}, {"avatar", ""}, {"mobile", ""}};
    };
    // The inner list is opened up and its entries are saved like the outer ones. Member 1 appears
    // twice in list 100 and once in list 200, so the four entries leave three rows.
    db()->saveTypeUsers({member(1, 100, "张伟", "zhangwei"), member(2, 100, "王芳", "wangfang"),
                         QVariantList{member(1, 200, "张伟", "zhangwei"), member(1, 100, "张伟", "zhangwei")}});
    EXPECT_EQ(select("SELECT * FROM table_user_types_501_88").size(), 3);
    EXPECT_EQ(names(db()->loadUsersByType(1, 100)), (QStringList{"王芳", "张伟"}));
    EXPECT_EQ(names(db()->loadUsersByType(1, 100, "zh")), QStringList{"张伟"});
    // 王芳 matches wang but is only in list 100, so a search in list 200 must not reach her.
    EXPECT_EQ(names(db()->loadUsersByType(1, 200, "wang")), QStringList{});
    // List 100 exists under type 1 only. The type is part of what identifies a list, so type 2
    // gives nothing.
    EXPECT_EQ(names(db()->loadUsersByType(2, 100)), QStringList{});
}

TEST_F(UserStore, TheLatestValueCacheKeepsOneJsonValuePerKey)
{
    const QVariantList records{QVariantMap{{"a", 1}}};
    // A list is read back as it was saved, while a single dictionary comes back wrapped in a list
    // of one. Callers can thus always treat the result as a list.
    const struct {
        QVariant value;
        QVariantList read;
    } cases[] = {
        {records, records},
        {QVariantMap{{"b", "it's"}}, QVariantList{QVariantMap{{"b", "it's"}}}},
        {QVariantList{"x'y", 2}, QVariantList{"x'y", 2}},
    };
    // All cases write under the same key, so each save has to replace the value of the one before.
    // The row count after the loop confirms that they did not pile up.
    for (const auto& c : cases) {
        db()->saveCacheDataArray(c.value, "cache_recent_talk_record");
        EXPECT_EQ(db()->loadCacheDataArrayByKey("cache_recent_talk_record"), c.read);
    }
    EXPECT_EQ(select("SELECT * FROM table_latest_cache_501_88").size(), 1);
    // Not a JSON document: the stored value stays.
    db()->saveCacheDataArray(QVariant(5), "cache_recent_talk_record");
    EXPECT_EQ(db()->loadCacheDataArrayByKey("cache_recent_talk_record"), (QVariantList{"x'y", 2}));
    EXPECT_TRUE(db()->loadCacheDataArrayByKey("never cached").isEmpty());
    // The quote is now in the key instead of the value, and both saving and loading have to cope
    // with it.
    db()->saveCacheDataArray(records, "key'with quote");
    EXPECT_EQ(db()->loadCacheDataArrayByKey("key'with quote"), records);
}

} // namespace
