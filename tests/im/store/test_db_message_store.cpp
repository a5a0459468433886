// Chat messages with their gap markers, and the recent conversations.
#include "ImStoreTest.h"

#include "im/store/DBUtil.h"

#include <limits>

namespace {

class MessageStore : public ImStoreTest {};

// The defaults describe a one-to-one message between 7 and 9. "moreid" is left out on purpose for
// the marker tests, and "other" is a key without a column, which saving has to ignore.
QVariantMap message(qint64 id, int uid = 7, int fid = 9, int ftype = 0)
{
    return {{"id", id}, {"uid", uid}, {"fid", fid}, {"ftype", ftype}, {"msg", QString("消息%1").arg(id)},
            {"mtype", 0}, {"sendtime", "2026-12-14 08:00:00"}, {"other", "not stored"}};
}

// Messages from `from` down to `to` (newest first, as the server pages them).
QVariantList page(qint64 from, qint64 to)
{
    QVariantList out;
    for (qint64 id = from; id >= to; --id)
        out.append(message(id));
    return out;
}

// Keeps the order of the rows, so comparisons check sorting as well as content. Ids may arrive as
// texts, and toLongLong converts those too.
QList<qint64> ids(const QVariantList& rows)
{
    QList<qint64> out;
    for (const QVariant& row : rows)
        out.append(row.toMap().value("id").toLongLong());
    return out;
}

// Counts down and includes both ends, like page(), so range(525, 500) holds 26 ids.
QList<qint64> range(qint64 from, qint64 to)
{
    QList<qint64> out;
    for (qint64 id = from; id >= to; --id)
        out.append(id);
    return out;
}

// Reads the stored marker directly from the table instead of through the loaders, whose reading
// the markers influence.
QVariant moreid(qint64 id)
{
    const QVariantList rows = ImStoreTest::select(QString("SELECT moreid FROM table_chat_message_2_1_501_88 WHERE id=%1").arg(id));
    return rows.isEmpty() ? QVariant() : rows.first().toMap().value("moreid");
}

TEST_F(MessageStore, GapMarkersStopReadingUntilTheHoleIsFilled)
{
    // Passed as the third argument of saveMessage, the largest qint64 leaves the page unmarked,
    // whereas 0 marks its oldest message.
    const qint64 kNoMarker = std::numeric_limits<qint64>::max();
    // The page 525 to 500 has its oldest message, 500, marked with 0, meaning that older messages
    // may be absent below it. The others get -1, which stands for no gap.
    EXPECT_GT(db()->saveMessage(page(525, 500), 0, 0), 0);
    EXPECT_EQ(moreid(500).toInt(), 0);
    EXPECT_EQ(moreid(501).toInt(), -1);
    EXPECT_EQ(ids(db()->loadHistoryMessage(600, 9, 7, 0, 0, 40)), range(525, 500));

    // The second argument names the message whose gap this page fills. The marker of 500 goes back
    // to -1 and the new oldest message, 474, takes over the 0.
    EXPECT_GT(db()->saveMessage(page(499, 474), 500, 0), 0);
    EXPECT_EQ(moreid(500).toInt(), -1);
    EXPECT_EQ(moreid(474).toInt(), 0);
    // The starting id is exclusive: below 501, a limit of 26 gives 500 to 475, reading straight
    // across the former gap at 500.
    EXPECT_EQ(ids(db()->loadHistoryMessage(501, 9, 7, 0, 0, 26)), range(500, 475));

    // The start of the conversation: nothing is marked.
    EXPECT_GT(db()->saveMessage(page(473, 470), 474, kNoMarker), 0);
    EXPECT_EQ(moreid(470).toInt(), -1);
    EXPECT_EQ(moreid(474).toInt(), -1);
    EXPECT_EQ(ids(db()->loadHistoryMessage(475, 9, 7, 0, 0, 26)), range(474, 470));

    // Saved again without "moreid", a message loses its marker.
    db()->updateMessageMoreFlag(480, 3);
    EXPECT_EQ(moreid(480).toInt(), 3);
    // Saving an id that is already stored replaces its row, and moreid falls back to -1.
    db()->saveMessage({message(480)}, 0, kNoMarker);
    EXPECT_EQ(moreid(480).toInt(), -1);

    // An empty page writes nothing but still clears the marker it was asked for.
    db()->updateMessageMoreFlag(490, 0);
    EXPECT_EQ(db()->saveMessage({}, 490, 0), -1);
    EXPECT_EQ(moreid(490).toInt(), -1);
}

TEST_F(MessageStore, IdsBeyondThirtyTwoBitsKeepTheirMarker)
{
    // Both ids exceed 2147483647, the largest signed 32-bit value. Cut to 32 bits, 3000000000
    // would become -1294967296, and neither setting nor clearing the marker would find its row.
    db()->saveMessage({message(3000000001LL), message(3000000000LL)}, 0, 0);
    EXPECT_EQ(moreid(3000000000LL).toInt(), 0);
    EXPECT_EQ(moreid(3000000001LL).toInt(), -1);
    db()->saveMessage({message(2999999999LL)}, 3000000000LL, 0);
    EXPECT_EQ(moreid(3000000000LL).toInt(), -1);
}

TEST_F(MessageStore, ConversationsAreReadByTheirKind)
{
    // Messages 1 and 2 are the two directions between 7 and 9. Messages 3 and 4 share just one of
    // these people and must stay out. Messages 5, 6 and 7 go to the same fid 100, but 7 has a
    // different ftype.
    db()->saveMessage({message(1, 7, 9), message(2, 9, 7), message(3, 7, 8), message(4, 8, 9), message(5, 3, 100, 1),
                       message(6, 4, 100, 1), message(7, 4, 100, 2)},
                      0, std::numeric_limits<qint64>::max());
    // For ftype 0 the two ids may be given either way round. For 1 and 2 the uid is 0 and still
    // finds messages from 3 and 4, so fid and ftype alone select the rows.
    const struct {
        qint64 fid, uid, ftype;
        QList<qint64> ids;
    } cases[] = {
        {9, 7, 0, {2, 1}},
        {7, 9, 0, {2, 1}},
        {100, 0, 1, {6, 5}},
        {100, 0, 2, {7}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ids(db()->loadHistoryMessage(1000, c.fid, c.uid, c.ftype, 0, 26)), c.ids);
        EXPECT_EQ(ids(db()->loadNewMessage(0, c.fid, c.uid, c.ftype, 0, 26)), c.ids);
    }
}

TEST_F(MessageStore, NewerMessagesAreTheNewestOfThePage)
{
    // Forty messages are newer than 100. The first page of 26 holds the newest, 140 to 115, not
    // the ones right after 100. The fifth argument is a page number, so 1 skips 26 rows and yields
    // the remaining 14, 114 to 101.
    db()->saveMessage(page(140, 101), 0, std::numeric_limits<qint64>::max());
    EXPECT_EQ(ids(db()->loadNewMessage(100, 9, 7, 0, 0, 26)), range(140, 115));
    EXPECT_EQ(ids(db()->loadNewMessage(100, 9, 7, 0, 1, 26)), range(114, 101));
}

TEST_F(MessageStore, RowsReadAsTextsWithTheirNullText)
{
    QVariantMap structured = message(10);
    // A map given as "msg" is stored as compact JSON text, with its keys in sorted order.
    structured.insert("msg", QVariantMap{{"lat", 31.2}, {"title", "公司"}});
    db()->saveMessage({structured}, 0, std::numeric_limits<qint64>::max());
    const QVariantMap newer = db()->loadNewMessage(0, 9, 7, 0, 0, 26).value(0).toMap();
    const QVariantMap older = db()->loadHistoryMessage(11, 9, 7, 0, 0, 26).value(0).toMap();
    // The same NULL column reads as an empty text from loadNewMessage and as "-1" from
    // loadHistoryMessage, so callers have to handle both.
    EXPECT_EQ(newer.value("mh"), QVariant(QString("")));
    EXPECT_EQ(older.value("mh"), QVariant(QString("-1")));
    EXPECT_EQ(newer.value("id"), QVariant(QString("10")));
    EXPECT_EQ(newer.value("mtype"), QVariant(QString("0")));
    EXPECT_EQ(newer.value("msg"), QVariant(QString(R"({"lat":31.2,"title":"公司"})")));
    EXPECT_EQ(newer.size(), 15);
    EXPECT_FALSE(newer.contains("other"));
    // Every column once, each a text, whether stored as a number, a text or NULL.
    const QStringList columns{"avatar", "duration", "fid", "ftype", "id", "iid", "mh", "moreid",
                              "msg", "mtype", "qz_id", "sendtime", "state", "systime", "uid"};
    for (const QVariantMap& row : {newer, older}) {
        // QMap returns its keys sorted, which is why the expected columns are listed
        // alphabetically.
        EXPECT_EQ(row.keys(), columns);
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            EXPECT_EQ(it.value().metaType().id(), QMetaType::QString) << it.key().toStdString();
    }
    EXPECT_EQ(older.value("avatar"), QVariant(QString("-1")));
}

TEST_F(MessageStore, WithdrawnAndUpdatedMessages)
{
    db()->saveMessage({message(42), message(43)}, 0, std::numeric_limits<qint64>::max());
    const QVariantMap before = select("SELECT * FROM table_chat_message_2_1_501_88 WHERE id=42").first().toMap();
    db()->updateMessageId(42, 254);
    QVariantMap after = select("SELECT * FROM table_chat_message_2_1_501_88 WHERE id=42").first().toMap();
    EXPECT_EQ(after.value("mtype").toInt(), 254);
    EXPECT_EQ(after.value("msg").toString(), "该消息已被删除");
    // With the two changed fields put back, the whole row must equal the earlier one, which shows
    // that withdrawing a message touches nothing else.
    after.insert("mtype", before.value("mtype"));
    after.insert("msg", before.value("msg"));
    EXPECT_EQ(after, before);

    db()->updateMessage(43, 2);
    EXPECT_EQ(select("SELECT state FROM table_chat_message_2_1_501_88 WHERE id=43").first().toMap().value("state").toInt(), 2);
    // The form with three arguments gives message 43 the new id 44 and sets its state to 1.
    // Finding one row from 43 upwards shows that the row was moved, not copied.
    db()->updateMessage(43, 44, 1);
    const QVariantList moved = select("SELECT id, state FROM table_chat_message_2_1_501_88 WHERE id>=43");
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.first().toMap().value("id").toInt(), 44);
    EXPECT_EQ(moved.first().toMap().value("state").toInt(), 1);
}

TEST_F(MessageStore, RecentConversationsAreStoredListedAndUpdated)
{
    EXPECT_EQ(db()->saveRecentMessage({}, 0), -1);
    // A conversation is identified by id and obj_type together: the two entries with id 5 are
    // separate rows.
    const QVariantList list{
        QVariantMap{{"id", 5}, {"obj_type", 1}, {"name", "销售群"}, {"msg", "早"}, {"isTop", 0},
                    {"sendtime", "2026-12-14 09:00"}, {"newMsgCount", 3}, {"atFlag", 1}, {"isNoRemindWin", 1},
                    {"avatar", QVariantList{"a.jpg", "b.jpg", "c.jpg"}}},
        QVariantMap{{"id", 5}, {"obj_type", 0}, {"name", "王五"}, {"sendtime", "2026-12-14 10:00"}},
        QVariantMap{{"id", 6}, {"obj_type", 0}, {"name", "赵六"}, {"isTop", 1}, {"sendtime", "2026-12-13 10:00"}},
    };
    EXPECT_GT(db()->saveRecentMessage(list, 0), 0);
    QStringList order;
    for (const QVariant& row : db()->loadRecentMessageList())
        order.append(row.toMap().value("name").toString());
    // Pinned conversations come first, so 赵六 leads despite the oldest time. The rest follow by
    // sendtime, newest first: 10:00 before 09:00.
    EXPECT_EQ(order, (QStringList{"赵六", "王五", "销售群"}));

    const QVariantMap group = db()->loadRecentMessageList(5, 1).value(0).toMap();
    // A list of avatars is stored as one text joined by commas.
    EXPECT_EQ(group.value("avatar").toString(), "a.jpg,b.jpg,c.jpg");
    EXPECT_EQ(group.value("moreid").toInt(), -1);
    EXPECT_EQ(db()->loadRecentMessageList(5, 0).value(0).toMap().value("atFlag").toString(), "0");
    // Unlike message rows, a missing avatar here stays a null value and is not turned into a text.
    EXPECT_EQ(db()->loadRecentMessageList(5, 0).value(0).toMap().value("avatar").metaType().id(), QMetaType::Nullptr);

    // For a stored conversation the new count is taken, but the name passed along is ignored and
    // the old one stays.
    EXPECT_GT(db()->updateRecentMessage({{"id", 5}, {"obj_type", 1}, {"newMsgCount", "0"}, {"name", "改名"}}), 0);
    QVariantMap updated = db()->loadRecentMessageList(5, 1).value(0).toMap();
    EXPECT_EQ(updated.value("newMsgCount").toInt(), 0);
    for (const char* kept : {"name", "msg", "avatar", "isTop", "atFlag", "isNoRemindWin", "sendtime"})
        EXPECT_EQ(updated.value(kept), group.value(kept)) << kept;

    // No row exists yet for id 7 with obj_type 2, so the update inserts one, and this time the
    // name is stored.
    EXPECT_GT(db()->updateRecentMessage({{"id", 7}, {"obj_type", 2}, {"name", "讨论组"}}), 0);
    EXPECT_EQ(db()->loadRecentMessageList(7, 2).value(0).toMap().value("name").toString(), "讨论组");

    // Four conversations are stored by now, so the 1 signals success and is not a count of deleted
    // rows.
    EXPECT_EQ(db()->clearRecentMessage(), 1);
    EXPECT_TRUE(db()->loadRecentMessageList().isEmpty());
}

} // namespace
