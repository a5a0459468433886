// The generic row operations, the phone-contacts cache, the table layout as
// rows see it, and what statements carry.
#include "ImStoreTest.h"

#include "foundation/DebugLog.h"
#include "im/store/DBUtil.h"

#include <QRegularExpression>
#include <limits>

namespace {

// Rows are written through updateData under the name getTableName gives and read back with plain
// SQL from the table ending in _501_88, so the tests hold only while user 501 is signed in to
// space 88.
class DatabaseRows : public ImStoreTest {
protected:
    static QString recent() { return DBUtil::getTableName("table_recently_message"); }
    static QVariantMap recentFields()
    {
        // The map pairs a dictionary's members with table columns. Members left out of it, such as
        // moreid or systime, are not taken from a written row.
        return {{"id", "id"}, {"obj_type", "obj_type"}, {"name", "name"}, {"msg", "msg"}};
    }
    // A replaced row is deleted and inserted again with a larger iid, so ordering by iid gives the
    // order of the last writes, not of the first ones.
    static QVariantList recentRows() { return select("SELECT * FROM table_recently_message_501_88 ORDER BY iid"); }
};

QVariantMap conversation(int id, const QVariant& objType, const QString& name)
{
    // An invalid objType leaves the key out of the row altogether, which is different from storing
    // a null: the upsert then has only id to match on.
    QVariantMap row{{"id", id}, {"name", name}};
    if (objType.isValid())
        row.insert("obj_type", objType);
    return row;
}

// Each case empties the table, stores one list, writes another with id and obj_type as keys, and
// compares what is left. Only the keys a row really holds take part in the match. In the second
// case 甲 (1, 0) and 乙 (1, 2) are stored; 丙 has id 1 and no obj_type, so it matches both and is
// left alone.
TEST_F(DatabaseRows, UpsertReplacesByTheKeysEachRowHolds)
{
    const struct {
        const char* what;
        QVariantList stored;
        QVariantList written;
        QStringList names;   // stored names afterwards, by iid
    } cases[] = {
        {"the second of two equal rows wins", {}, {conversation(1, 0, "甲"), conversation(1, 0, "乙")}, {"乙"}},
        {"a row without obj_type replaces every kind", {conversation(1, 0, "甲"), conversation(1, 2, "乙")},
         {conversation(1, QVariant(), "丙")}, {"丙"}},
        {"another kind is another conversation", {conversation(1, 0, "甲")}, {conversation(1, 1, "乙")}, {"甲", "乙"}},
        {"a row without keys is added", {conversation(1, 0, "甲")}, {QVariantMap{{"name", "乙"}}}, {"甲", "乙"}},
        {"nested lists give their rows in order", {},
         {conversation(1, 0, "甲"), QVariantList{conversation(2, 0, "乙"), conversation(3, 0, "丙")}},
         {"甲", "乙", "丙"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one table, so rows of the case before would show up in the names. The
        // iid values may go on counting, since only their order is compared.
        run("DELETE FROM table_recently_message_501_88;");
        db()->updateData(recent(), c.stored, "id", "obj_type", recentFields());
        // The stored rows go in through the same call as the written ones, so the second call
        // meets rows that updateData itself laid down.
        EXPECT_GT(db()->updateData(recent(), c.written, "id", "obj_type", recentFields()), 0);
        QStringList names;
        for (const QVariant& row : recentRows())
            names.append(row.toMap().value("name").toString());
        // Comparing the whole list checks the order and the number of rows too: a row that was
        // added beside its predecessor instead of replacing it would appear as an extra name.
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(DatabaseRows, UpsertEdgesOfRowsAndResults)
{
    signIn(501, "88"); // a connection that has inserted nothing yet
    // With nothing inserted on this connection yet, an empty list gives 0. After a real insert the
    // same empty call repeats that insert's result, so a positive return value does not prove that
    // this call wrote a row.
    EXPECT_EQ(db()->updateData(recent(), {}, "id", recentFields()), 0);
    const qint64 last = db()->updateData(recent(), {conversation(1, 0, "甲")}, "id", recentFields());
    EXPECT_EQ(db()->updateData(recent(), {}, "id", recentFields()), last);

    // Members the map does not name are not stored: a row of systime alone.
    db()->updateData(recent(), {QVariantMap{{"unknown", 5}}}, "id", recentFields());
    // The row just written has the largest iid and is therefore last. Its id column is NULL, which
    // this way of reading shows as a missing key.
    const QVariantMap bare = recentRows().last().toMap();
    EXPECT_FALSE(bare.contains("id"));
    EXPECT_TRUE(QRegularExpression("^[0-9]+\\.0$").match(bare.value("systime").toString()).hasMatch())
        << bare.value("systime").toString().toStdString();
    // Neither the row nor the field map names atFlag and isNoRemindWin, so these zeros do not come
    // from the caller.
    EXPECT_EQ(bare.value("atFlag").toString(), "0");
    EXPECT_EQ(bare.value("isNoRemindWin").toString(), "0");

    // Writing a conversation again gives it a larger iid.
    const qint64 iid = recentRows().first().toMap().value("iid").toLongLong();
    // The first write was keyed by id alone, this one by id and obj_type. It still finds the old
    // row, because that row was stored with obj_type 0.
    db()->updateData(recent(), {conversation(1, 0, "甲")}, "id", "obj_type", recentFields());
    const QVariantList rows = select("SELECT iid FROM table_recently_message_501_88 WHERE id=1");
    // One row for id 1 shows that the old one was removed. Without this check first() could return
    // a leftover and the iid comparison would say nothing.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_GT(rows.first().toMap().value("iid").toLongLong(), iid);
}

// An upsert is a delete followed by an insert, so a failing insert would lose the conversation
// unless its delete is undone. The undoing covers the failed row alone: the next row of the same
// call must still be written.
TEST_F(DatabaseRows, AFailedInsertKeepsTheStoredRow)
{
    db()->updateData(recent(), {conversation(1, 0, "甲"), conversation(2, 0, "乙")}, "id", "obj_type", recentFields());
    // A dictionary cannot be bound: the insert of row 1 fails after its delete ran.
    QVariantMap broken = conversation(1, 0, "丙");
    broken.insert("msg", QVariantMap{{"a", 1}});
    db()->updateData(recent(), {broken, conversation(2, 0, "丁")}, "id", "obj_type", recentFields());
    QStringList names;
    for (const QVariant& row : recentRows())
        names.append(row.toMap().value("name").toString());
    // 甲 was restored with its old iid and stays first. 丁 replaced 乙, although it came after the
    // failing row in the same list.
    EXPECT_EQ(names, (QStringList{"甲", "丁"}));
    EXPECT_FALSE(DebugLog::capturedLines().isEmpty());
}

// A condition counts only if key and value stand in the same dictionary and the value is not null.
// Without such a condition nothing may be updated, since an UPDATE with no WHERE would mark every
// conversation.
TEST_F(DatabaseRows, MarkerUpdateNeedsAConditionWithAValue)
{
    db()->updateData(recent(), {conversation(1, 0, "甲")}, "id", recentFields());
    const struct {
        QVariantList conditions;
        qint64 result;
        // The moreid stored afterwards; -1 is what a row carries until a marker is set.
        int moreid;
    } cases[] = {
        {{}, 0, -1},
        {{QVariantMap{{"key", "id"}}, QVariantMap{{"value", 1}}}, 0, -1},
        {{QVariantMap{{"key", "id"}, {"value", QVariant::fromValue(nullptr)}}}, 0, -1},
        {{QVariantMap{{"key", "id"}, {"value", 1}}}, 1, 7},
    };
    // The cases run on one stored row without a reset, so the only one that changes it has to stay
    // last. A case added after it would find 7 instead of -1.
    for (const auto& c : cases) {
        EXPECT_EQ(db()->updateDataMoreId(7, recent(), c.conditions), c.result);
        EXPECT_EQ(recentRows().first().toMap().value("moreid").toInt(), c.moreid);
    }
}

TEST_F(DatabaseRows, DeleteLogsRowsWithoutTheKeyAndDeletesTheOthers)
{
    db()->updateData(recent(), {conversation(1, 0, "甲"), conversation(2, 0, "乙"), conversation(3, 0, "丙")}, "id",
                     recentFields());
    // The middle dictionary has a name but no id. It must be logged and skipped without stopping
    // the loop, so that row 3 behind it is still deleted, and 乙 must not be found by its name.
    db()->deleteData(recent(), {QVariantMap{{"id", 1}}, QVariantMap{{"name", "乙"}}, QVariantMap{{"id", 3}}}, "id");
    EXPECT_EQ(logLines("deleteData,没有用于删除主健名称").size(), 1);
    ASSERT_EQ(recentRows().size(), 1);
    EXPECT_EQ(recentRows().first().toMap().value("name").toString(), "乙");
    db()->deleteData(recent(), {QVariantMap{{"id", 2}}}, "");
    EXPECT_EQ(recentRows().size(), 1);
}

// The number is the key of the cache. All contacts here share recordID 1, yet three of them
// remain, so that member does not tell rows apart.
TEST_F(DatabaseRows, PhoneContactsAreCachedByNumber)
{
    // The member "other" is no part of the cached contact: the search for x further down must find
    // nothing, although each contact is given that value.
    const auto contact = [](const char* name, const char* pinyin, const char* mobile) {
        return QVariantMap{{"recordID", 1}, {"name", name}, {"pinyin", pinyin}, {"shortpinyin", ""},
                           {"image", ""}, {"mobile", mobile}, {"modificationDate", ""}, {"other", "x"}};
    };
    // 张三 and 张三丰 have the same number, so the later one replaces the earlier within a single call.
    db()->saveContacts({contact("张三", "zhangsan", "138-0013-8000"), contact("张三丰", "zhangsanfeng", "138-0013-8000"),
                        contact("O'Neil", "oneil", "13900001111")});
    // The same contact saved by two calls has to end as one row, so replacing works across calls
    // as well as within a list.
    db()->saveContacts({contact("李四", "lisi", "+86 137 0000 2222")});
    db()->saveContacts({contact("李四", "lisi", "+86 137 0000 2222")});

    const QVariantList all = db()->loadContacts();
    QStringList names;
    QStringList mobiles;
    for (const QVariant& row : all) {
        names.append(row.toMap().value("name").toString());
        mobiles.append(row.toMap().value("mobile").toString());
    }
    // The order agrees with the pinyin (lisi, oneil, zhangsanfeng) and not with the order of
    // saving.
    EXPECT_EQ(names, (QStringList{"李四", "O'Neil", "张三丰"}));
    // loadContacts gives the numbers as bare digits: +86 137 0000 2222 becomes 8613700002222. The
    // search, checked at the end, returns them with their separators.
    EXPECT_EQ(mobiles, (QStringList{"8613700002222", "13900001111", "13800138000"}));
    EXPECT_TRUE(all.first().toMap().contains("systime"));

    // Keys match inside a name, pinyin or number, and letter case does not matter: ZHANG finds
    // zhangsanfeng. The characters % and _ have to be taken literally. As LIKE wildcards they
    // would find all three contacts, but no contact contains them.
    const struct {
        const char* key;
        QStringList names;
    } searches[] = {
        {"", {"李四", "O'Neil", "张三丰"}}, {"'", {"O'Neil"}}, {"o'n", {"O'Neil"}}, {"0013", {"张三丰"}},
        {"ZHANG", {"张三丰"}}, {"%", {}}, {"_", {}}, {"x", {}},
    };
    for (const auto& s : searches) {
        QStringList found;
        for (const QVariant& row : db()->loadContactsBySearchKey(s.key))
            found.append(row.toMap().value("name").toString());
        EXPECT_EQ(found, s.names) << s.key;
    }
    // The search keeps the number as stored.
    EXPECT_EQ(db()->loadContactsBySearchKey("0013").first().toMap().value("mobile").toString(), "138-0013-8000");
}

// The test passes one recognisable value through the store's calls, collects the statements they
// run, and expects the value in none of them. A new DBUtil call that takes text should be added to
// the list.
TEST_F(DatabaseRows, NoValueEverBecomesStatementText)
{
    // The quote would also break a statement that had the value pasted in. The check looks for
    // M4RK, the part before the quote, so it finds the value whether or not the quote was doubled.
    const QString marker = "M4RK'ER";
    QStringList trace;
    // The callback holds a reference to the local list, so it has to be taken out again before the
    // test returns. Nothing between here and that point may leave the function early.
    DBUtil::setStatementTrace([&trace](const QString& sql) { trace.append(sql); });
    const QVariantMap message{{"id", 1}, {"uid", 7}, {"fid", 9}, {"ftype", 0}, {"msg", marker}, {"mh", marker},
                              {"avatar", marker}, {"sendtime", marker}};
    db()->saveMessage({message, QVariantMap{{"id", 2}, {"msg", QVariantMap{{"t", marker}}}}}, 1, 0);
    db()->loadNewMessage(0, 9, 7, 0, 0, 26);
    db()->loadHistoryMessage(10, 9, 7, 0, 0, 26);
    db()->loadHistoryMessage(10, 9, 7, 1, 0, 26);
    db()->updateMessageId(1, 254);
    db()->updateMessage(1, 3);
    db()->updateMessage(1, 5, 3);
    db()->updateMessageMoreFlag(5, 0);
    const QVariantMap chat{{"id", 9}, {"obj_type", 0}, {"name", marker}, {"msg", marker},
                           {"avatar", QVariantList{marker, marker}}, {"sendtime", marker}};
    db()->saveRecentMessage({chat}, 0);
    db()->updateRecentMessage(QVariantMap{{"id", 9}, {"obj_type", 0}, {"msg", marker}});
    // Conversation 10 was never saved, while 9 was, so the two updates cover a conversation that
    // is stored and one that is not.
    db()->updateRecentMessage(QVariantMap{{"id", 10}, {"obj_type", 0}, {"msg", marker}});
    db()->loadRecentMessageList();
    db()->clearRecentMessage();
    db()->saveUsers({QVariantMap{{"member_id", 9}, {"qz_id", 88}, {"name", marker}, {"email", marker},
                                 {"dept_id", marker}, {"mobile", marker}}});
    db()->clearUsersByQzId(marker);
    db()->loadUsersByZoneId(marker);
    db()->loadUsersByZoneId("88", marker);
    db()->saveTypeUsers({QVariantMap{{"member_id", 9}, {"typeid", 1}, {"typevalue", 2}, {"name", marker}}});
    db()->loadUsersByType(1, 2);
    db()->loadUsersByType(1, 2, marker);
    // The marker is both the value and the key here, so neither of them may reach the statement
    // text.
    db()->saveCacheDataArray(QVariantList{marker}, marker);
    db()->loadCacheDataArrayByKey(marker);
    db()->saveContacts({QVariantMap{{"name", marker}, {"mobile", marker}}});
    db()->loadContacts();
    db()->loadContactsBySearchKey(marker);
    db()->deleteData(recent(), {QVariantMap{{"id", marker}}}, "id");
    db()->updateDataMoreId(1, recent(), {QVariantMap{{"key", "id"}, {"value", marker}}});
    // Removing the trace ends the collection, and the later reads no longer append to a list that
    // is about to be searched and destroyed.
    DBUtil::setStatementTrace({});

    // An empty trace would let the loop below pass without checking anything. The lower bound
    // makes sure that statements were really collected.
    EXPECT_GT(trace.size(), 40);
    for (const QString& sql : trace)
        EXPECT_FALSE(sql.contains("M4RK")) << sql.toStdString();
    // The values went in all the same.
    EXPECT_EQ(db()->loadCacheDataArrayByKey(marker), QVariantList{marker});
    EXPECT_EQ(db()->loadContactsBySearchKey(marker).size(), 1);
}

} // namespace
