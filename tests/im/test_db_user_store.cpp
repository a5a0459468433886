// Colleagues, their space memberships, typed member lists and the latest-value cache.
#include "ImStoreTest.h"

#include "im/store/DBUtil.h"

namespace {

class UserStore : public ImStoreTest {};

// Builds one colleague as the service would send it. The short pinyin is the first two letters,
// "zh" for zhangwei, which the searches below can match.
QVariantMap colleague(const QVariant& memberId, const QVariant& qzId, const QString& name, const QString& pinyin,
                      const QString& email = QString())
{
    QVariantMap user{{"name", name}, {"pinyin", pinyin}, {"short_pinyin", pinyin.left(2)}, {"status", 1},
                     {"duty", "销售"}, {"avatar", "a.jpg"}, {"mobile", "13800138000"}, {"dept_id", 3}};
    // An invalid id leaves the key out altogether, which is how a test asks for a dictionary
    // without it.
    if (memberId.isValid())
        user.insert("member_id", memberId);
    if (qzId.isValid())
        user.insert("qz_id", qzId);
    if (!email.isNull())
        user.insert("email", email);
    return user;
}

// Keeps the order of the rows, so comparing the result also checks the sorting.
QStringList names(const QVariantList& rows)
{
    QStringList out;
    for (const QVariant& row : rows)
        out.append(row.toMap().value("name").toString());
    return out;
}

TEST_F(UserStore, ColleaguesAreStoredOncePerUserAndOncePerSpace)
{
    QVariantMap bare{{"status", QVariant::fromValue(nullptr)}};
    // Five entries go in, and the bare string is skipped. Member 7 appears in two spaces and gives
    // one user row but two membership rows, so three users remain.
    db()->saveUsers({bare, colleague(7, 12, "张伟", "zhangwei"), colleague(7, 13, "张伟", "zhangwei"),
                     colleague(3000000000LL, 12, "O'Brien", "obrien", "ob@example.com"), "no dictionary"});
    const QVariantList users = select("SELECT * FROM table_user_501_88 ORDER BY mid");
    ASSERT_EQ(users.size(), 3);
    const QVariantMap missing = users.first().toMap();
    // Missing ids are stored as -9, which also sorts this row first. A missing name becomes empty,
    // and the null status becomes 0.
    EXPECT_EQ(missing.value("mid").toInt(), -9);
    EXPECT_EQ(missing.value("deptid").toInt(), -9);
    EXPECT_EQ(missing.value("name").toString(), "");
    EXPECT_EQ(missing.value("status").toInt(), 0);
    EXPECT_EQ(users.last().toMap().value("mid").toLongLong(), 3000000000LL);
    EXPECT_EQ(select("SELECT * FROM table_zone_user_501_88 WHERE qzid=-9 AND mid=-9").size(), 1);
    EXPECT_EQ(select("SELECT * FROM table_zone_user_501_88 WHERE mid=7").size(), 2);

    const QVariantList space12 = db()->loadUsersByZoneId("12");
    // The rows come sorted by pinyin, obrien before zhangwei, and the apostrophe in the name has
    // to survive storing.
    EXPECT_EQ(names(space12), (QStringList{"O'Brien", "张伟"}));
    for (const QVariant& row : space12) {
        // The table's column is qzid, but loaded rows carry the service's key qz_id.
        EXPECT_EQ(row.toMap().value("qz_id").toInt(), 12);
        EXPECT_TRUE(row.toMap().contains("mobile"));
    }
    EXPECT_EQ(space12.last().toMap().value("duty").toString(), "销售");
}

TEST_F(UserStore, ClearingASpaceKeepsTheUserRows)
{
    db()->saveUsers({colleague(7, 12, "张伟", "zhangwei"), colleague(8, 12, "李娜", "lina"), colleague(8, 13, "李娜", "lina")});
    // Clearing removes the memberships of space 12 only. Member 8 is not saved again, so she is
    // gone from 12 but still listed in 13, and her user row stays.
    db()->clearUsersByQzId("12");
    db()->saveUsers({colleague(7, 12, "张伟", "zhangwei")});
    EXPECT_EQ(names(db()->loadUsersByZoneId("12")), QStringList{"张伟"});
    EXPECT_EQ(names(db()->loadUsersByZoneId("13")), QStringList{"李娜"});
    EXPECT_EQ(select("SELECT * FROM table_user_501_88 WHERE mid=8").size(), 1);
}

TEST_F(UserStore, SearchesMatchWithinOneSpaceOrOneList)
{
    // 李娜 has "zh" only in her e-mail address, and 赵磊 matches by pinyin but belongs to space 13, so
    // he must not appear in the results for 12.
    db()->saveUsers({colleague(1, 12, "张伟", "zhangwei"), colleague(2, 12, "李娜", "lina", "ZH@example.com"),
                     colleague(3, 12, "王芳", "wangfang"), colleague(4, 13, "赵磊", "zhaolei"),
                     colleague(5, 12, "O'Brien", "obrien"), colleague(6, 12, "50%", "wushi"),
                     colleague(7, 12, "a_b", "ab")});
    // Keys are plain text in any letter case, so LIKE wildcards must be escaped: % finds only
    // "50%", and w_i finds nothing, though as a pattern it would match the "wei" in zhangwei.
    // Quotes must not end the SQL string. An empty key returns the whole space in pinyin order.
    const struct {
        const char* key;
        QStringList names;
    } cases[] = {
        {"zh", {"李娜", "张伟"}}, {"ZH", {"李娜", "张伟"}}, {"'", {"O'Brien"}}, {"%", {"50%"}},
        {"w_i", {}}, {"_", {"a_b"}}, {"\\", {}}, {"", {"a_b", "李娜", "O'Brien", "王芳", "50%", "张伟"}}, {"x'; DROP TABLE y; --", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(db()->loadUsersByZoneId("12", c.key)), c.names) << c.key;

    // These dictionaries spell the key shortpinyin, without the underscore used for colleagues.
    const auto member = [](int id, int list, const char* name, const char* pinyin) {
        return QVariantMap{{"member_id", id}, {"typeid", 1}, {"typevalue", list}, {"name", name}, {"pinyin", pinyin},
                           {"shortpinyin", ""}, {"email", ""}, {"status", 1}, {"avatar", ""}, {"mobile", ""}};
    };
    // A nested list is flattened on saving. Member 1 comes twice for list 100 and once for list
    // 200, and a row is kept once per member and list, so four entries leave three rows.
    db()->saveTypeUsers({member(1, 100, "张伟", "zhangwei"), member(2, 100, "王芳", "wangfang"),
                         QVariantList{member(1, 200, "张伟", "zhangwei"), member(1, 100, "张伟", "zhangwei")}});
    EXPECT_EQ(select("SELECT * FROM table_user_types_501_88").size(), 3);
    EXPECT_EQ(names(db()->loadUsersByType(1, 100)), (QStringList{"王芳", "张伟"}));
    EXPECT_EQ(names(db()->loadUsersByType(1, 100, "zh")), QStringList{"张伟"});
    // 王芳 belongs to list 100 only, so a search in list 200 must not find her.
    EXPECT_EQ(names(db()->loadUsersByType(1, 200, "wang")), QStringList{});
    EXPECT_EQ(names(db()->loadUsersByType(2, 100)), QStringList{});
}

TEST_F(UserStore, TheLatestValueCacheKeepsOneJsonValuePerKey)
{
    const QVariantList records{QVariantMap{{"a", 1}}};
    // What is read is a list in each case: a stored list comes back as it was, and a single
    // dictionary comes back wrapped in a list of one.
    const struct {
        QVariant value;
        QVariantList read;
    } cases[] = {
        {records, records},
        {QVariantMap{{"b", "it's"}}, QVariantList{QVariantMap{{"b", "it's"}}}},
        {QVariantList{"x'y", 2}, QVariantList{"x'y", 2}},
    };
    for (const auto& c : cases) {
        // Each round saves under the same key, so the new value replaces the previous one and a
        // single row is left.
        db()->saveCacheDataArray(c.value, "cache_recent_talk_record");
        EXPECT_EQ(db()->loadCacheDataArrayByKey("cache_recent_talk_record"), c.read);
    }
    EXPECT_EQ(select("SELECT * FROM table_latest_cache_501_88").size(), 1);
    // Not a JSON document: the stored value stays.
    db()->saveCacheDataArray(QVariant(5), "cache_recent_talk_record");
    EXPECT_EQ(db()->loadCacheDataArrayByKey("cache_recent_talk_record"), (QVariantList{"x'y", 2}));
    // A key that was never saved reads as an empty list.
    EXPECT_TRUE(db()->loadCacheDataArrayByKey("never cached").isEmpty());
    // A quote in the key has to work both when saving and when loading.
    db()->saveCacheDataArray(records, "key'with quote");
    EXPECT_EQ(db()->loadCacheDataArrayByKey("key'with quote"), records);
}

} // namespace
