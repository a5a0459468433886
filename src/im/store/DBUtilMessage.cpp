// The chat messages with their gap markers, and the recent conversations.
#include "im/store/DBUtil.h"

#include "foundation/SqliteDatabase.h"
#include "im/store/BaseModel.h"
#include "im/store/DBUtilNames.h"
#include "im/store/DBUtilRowShape.h"
#include "toolkit/data/NSDictionaryGetValue.h"

#include <QJsonDocument>

namespace {

constexpr const char* kMessageTable = "table_chat_message_2_1";
constexpr const char* kConversationTable = "table_recently_message";

// The members of a message that are written to the table. iid is left out because SQLite numbers
// it itself, and a member not named here is not mapped to a column.
const QVariantMap& messageTableFields()
{
    static const QVariantMap kFields = DBUtilNames::sameNames({"id", "uid", "avatar", "fid", "ftype", "qz_id", "msg", "mtype",
                                                  "mh", "duration", "sendtime", "moreid", "state"});
    return kFields;
}

// Also limits what updateRecentMessage writes back: the rows it read carry iid, moreid and systime
// too, and those are not in this map.
const QVariantMap& conversationTableFields()
{
    static const QVariantMap kFields = DBUtilNames::sameNames({"id", "isTop", "sendtime", "name", "msg", "avatar",
                                                  "newMsgCount", "obj_type", "atFlag", "isNoRemindWin"});
    return kFields;
}

// Wraps the id in the list of key and value pairs that updateDataMoreId takes as its condition.
QVariantList messageIdCondition(qint64 id)
{
    return {QVariantMap{{QStringLiteral("key"), QStringLiteral("id")}, {QStringLiteral("value"), id}}};
}

} // namespace

// Stores one page and keeps the gap markers right. A moreid of 0 or more on a row says that
// messages are missing below it, and -1 says that none are. The marker on msgId is cleared even
// when the page is empty, so an empty answer closes that gap although the method returns -1.
qint64 DBUtil::saveMessage(const QVariantList& messages, qint64 msgId, qint64 moreid)
{
    std::lock_guard lock(mutex());
    const QString table = tableName(QString::fromLatin1(kMessageTable));
    if (!usable(table))
        return -1;
    // The hole below msgId is being filled.
    if (msgId != 0)
        updateDataMoreId(-1, table, messageIdCondition(msgId));
    if (messages.isEmpty())
        return -1;
    // The last element has to be the oldest of the page, since the gap marker goes on it. A
    // missing id counts as 0.
    const qint64 lastId = NSDictionaryGetValue::integerValue(messages.last().toMap(), 0, QStringLiteral("id"));

    QVariantList rows;
    for (const QVariant& element : messages) {
        // An element that is no dictionary is handed to updateData unchanged.
        if (element.metaType().id() != QMetaType::QVariantMap) {
            rows.append(element);
            continue;
        }
        QVariantMap row = element.toMap();
        const QVariant body = row.value(QStringLiteral("msg"));
        // The msg column holds text, so a structured body is stored as compact JSON, while a plain
        // one stays as it is.
        if (body.metaType().id() == QMetaType::QVariantMap)
            row.insert(QStringLiteral("msg"),
                       QString::fromUtf8(QJsonDocument::fromVariant(body).toJson(QJsonDocument::Compact)));
        rows.append(row);
    }
    const qint64 result = updateData(table, rows, QStringLiteral("id"), messageTableFields());
    // The page stops short of moreid, so a gap remains: with moreid 40 and a last id of 51, row 51
    // is marked with 40. With a last id of 40 or less the page has reached the known messages and
    // gets no marker. This must follow updateData, because the row has to exist before it can be
    // marked.
    if (lastId > moreid)
        updateDataMoreId(moreid, table, messageIdCondition(lastId));
    return result;
}

// Shared by the two loaders below. The comparison goes into the SQL text itself, so it must stay a
// fixed operator such as ">" or "<" and never come from input.
QVariantList DBUtil::messagePage(const char* comparison, qint64 msgId, qint64 fid, qint64 uid, qint64 ftype,
                                 qint64 page, qint64 nCount, const QString& nullText)
{
    static const char* const kColumns[] = {"iid", "id", "uid", "avatar", "fid", "ftype", "qz_id", "msg",
                                           "mtype", "mh", "duration", "sendtime", "moreid", "state", "systime"};
    std::lock_guard lock(mutex());
    const QString table = tableName(QString::fromLatin1(kMessageTable));
    if (!usable(table))
        return {};
    // A person chat holds the messages of both directions; a group's, every message sent to it.
    const bool person = ftype == 0;
    const QString conversation = person ? QStringLiteral("((uid = ? AND fid=?) OR (uid = ? AND fid = ?))")
                                        : QStringLiteral("fid = ?");
    // The values must follow the order of the question marks: msgId, the conversation, ftype, then
    // offset and count. LIMIT takes the offset first, so page 2 with nCount 20 skips 40 rows,
    // which makes page 0 the first one.
    QVariantList arguments{msgId};
    arguments += person ? QVariantList{uid, fid, fid, uid} : QVariantList{fid};
    arguments += QVariantList{ftype, page * nCount, nCount};
    SqliteResultSet result = db_->query(QStringLiteral("SELECT * FROM %1 WHERE id %2 ? AND %3 AND ftype = ? ORDER BY "
                                                       "id DESC LIMIT ?,?")
                                            .arg(DBUtilNames::quoted(table), QString::fromLatin1(comparison), conversation),
                                        arguments);
    // Every column as text, NULL (or a column the table lacks) as `nullText`;
    // the keys and the columns they are read from found once for the page.
    std::vector<std::pair<QString, int>> columns;
    for (const char* column : kColumns) {
        const QString name = QString::fromLatin1(column);
        const int index = result.columnIndex(name);
        columns.emplace_back(name, index);
    }
    const DBUtilRowShape shape(std::move(columns), nullText);
    const int moreId = result.columnIndex(QStringLiteral("moreid"));
    QVariantList out;
    // The marker is tested after the row is appended, so the marked row is still returned. Given
    // ids 60, 55 and 51 with 51 marked, the page ends at 51 even if older rows were selected. A
    // moreid of 0 also counts as a marker.
    while (result.next()) {
        out.append(shape.row([&](int column) {
            return result.isNull(column) ? QVariant() : QVariant(result.stringValue(column));
        }));
        // A marked row ends what is stored without a hole.
        if (!result.isNull(moreId) && result.int64Value(moreId) >= 0)
            break;
    }
    return out;
}

// Newer messages also come highest id first, so page 0 holds the latest ones rather than those
// next to msgId. NULL cells read as empty text here, but as "-1" in loadHistoryMessage.
QVariantList DBUtil::loadNewMessage(qint64 msgId, qint64 fid, qint64 uid, qint64 ftype, qint64 page, qint64 nCount)
{
    return messagePage(">", msgId, fid, uid, ftype, page, nCount, QStringLiteral(""));
}

QVariantList DBUtil::loadHistoryMessage(qint64 msgId, qint64 fid, qint64 uid, qint64 ftype, qint64 page,
                                        qint64 nCount)
{
    return messagePage("<", msgId, fid, uid, ftype, page, nCount, QStringLiteral("-1"));
}

// Despite the name, the id stays: the row gets a new mtype and its text is replaced by a fixed
// notice that the message was deleted. The original text is lost from the table.
void DBUtil::updateMessageId(qint64 msgId, qint64 mtype)
{
    std::lock_guard lock(mutex());
    const QString table = tableName(QString::fromLatin1(kMessageTable));
    if (usable(table))
        exec(QStringLiteral("UPDATE %1 SET mtype = ?,msg=? WHERE id = ?").arg(DBUtilNames::quoted(table)),
             {mtype, QStringLiteral("该消息已被删除"), msgId});
}

// Does the same as the overload above, but touches the row only if receiver, chat type and sender
// match as well, and it reports whether the statement ran. A true result does not say that a row
// was found.
bool DBUtil::updateMessageId(qint64 msgId, qint64 mtype, qint64 fid, qint64 ftype, qint64 uid)
{
    std::lock_guard lock(mutex());
    const QString table = tableName(QString::fromLatin1(kMessageTable));
    if (!usable(table))
        return false;
    return exec(QStringLiteral("UPDATE %1 SET mtype = ?,msg=? WHERE id = ? AND fid = ? AND ftype = ? AND uid = ?")
                    .arg(DBUtilNames::quoted(table)),
                {mtype, QStringLiteral("该消息已被删除"), msgId, fid, ftype, uid});
}

void DBUtil::updateMessage(qint64 msgId, qint64 state)
{
    std::lock_guard lock(mutex());
    const QString table = tableName(QString::fromLatin1(kMessageTable));
    if (usable(table))
        exec(QStringLiteral("UPDATE %1 SET state = ? WHERE id = ?").arg(DBUtilNames::quoted(table)), {state, msgId});
}

// Gives the stored row another id along with its state. From then on the row is found, and sorted
// in messagePage, by newMsgId.
void DBUtil::updateMessage(qint64 msgId, qint64 newMsgId, qint64 state)
{
    std::lock_guard lock(mutex());
    const QString table = tableName(QString::fromLatin1(kMessageTable));
    if (usable(table))
        exec(QStringLiteral("UPDATE %1 SET id = ?,state = ? WHERE id = ?").arg(DBUtilNames::quoted(table)),
             {newMsgId, state, msgId});
}

// Passing -1 removes the marker; 0 or more makes messagePage stop at this row.
void DBUtil::updateMessageMoreFlag(qint64 msgId, qint64 moreId)
{
    updateDataMoreId(moreId, tableName(QString::fromLatin1(kMessageTable)), messageIdCondition(msgId));
}

// Returns 1 when the statement ran, even if there was nothing to delete.
qint64 DBUtil::clearRecentMessage()
{
    std::lock_guard lock(mutex());
    const QString table = tableName(QString::fromLatin1(kConversationTable));
    if (!usable(table))
        return 0;
    return exec(QStringLiteral("DELETE FROM ") + DBUtilNames::quoted(table)) ? 1 : 0;
}

qint64 DBUtil::saveRecentMessage(const QVariantList& conversations, qint64 moreId)
{
    Q_UNUSED(moreId);
    std::lock_guard lock(mutex());
    const QString table = tableName(QString::fromLatin1(kConversationTable));
    if (conversations.isEmpty() || !usable(table))
        return -1;
    QVariantList rows;
    for (const QVariant& element : conversations) {
        QVariantMap row = element.toMap();
        const QVariant avatar = row.value(QStringLiteral("avatar"));
        // A list of avatars is stored as one text joined by commas, so ["a","b"] becomes "a,b" and
        // reads back in that form.
        if (avatar.metaType().id() == QMetaType::QVariantList) {
            QStringList addresses;
            for (const QVariant& address : avatar.toList())
                addresses.append(BaseModel::textValue(address));
            row.insert(QStringLiteral("avatar"), addresses.join(u','));
        }
        rows.append(element.metaType().id() == QMetaType::QVariantMap ? QVariant(row) : element);
    }
    // A conversation is identified by id and obj_type together, because the same id may occur
    // under different types.
    const qint64 result = updateData(table, rows, QStringLiteral("id"), QStringLiteral("obj_type"), conversationTableFields());
    // No result of 0 leaves this method: it is turned into -1, the value also returned for an
    // empty list or an unusable table.
    return result == 0 ? -1 : result;
}

// Conversations with the higher isTop come first, and sendtime orders those within the same isTop.
// sendtime is a CHAR column, so it is compared as text.
QVariantList DBUtil::loadRecentMessageList()
{
    return readTable(QString::fromLatin1(kConversationTable), QStringLiteral("SELECT * FROM {table} ORDER BY isTop DESC,sendtime DESC"),
                     {}, true);
}

QVariantList DBUtil::loadRecentMessageList(qint64 id, qint64 objType)
{
    return readTable(QString::fromLatin1(kConversationTable),
                     QStringLiteral("SELECT * FROM {table} WHERE id=? AND obj_type=? ORDER BY isTop DESC,sendtime DESC"),
                     {id, objType}, true);
}

// Merges news into a stored conversation, or saves it whole if there is none. The methods called
// here lock the same mutex again, so it has to be a recursive one.
qint64 DBUtil::updateRecentMessage(const QVariantMap& conversation)
{
    // Held across the read and the write, so no other thread's write falls between.
    std::lock_guard lock(mutex());
    const qint64 id = NSDictionaryGetValue::integerValue(conversation, 0, QStringLiteral("id"));
    const qint64 objType = NSDictionaryGetValue::integerValue(conversation, 0, QStringLiteral("obj_type"));
    const QVariantList stored = loadRecentMessageList(id, objType);
    if (stored.isEmpty())
        return saveRecentMessage({conversation}, 0);
    // Only these members are taken from the new data, so name, avatar and isTop keep their stored
    // values. A member absent from the new data also keeps its stored value.
    static const char* const kTakenOver[] = {"msg", "sendtime", "newMsgCount", "atFlag", "isNoRemindWin"};
    QVariantList updated;
    for (const QVariant& element : stored) {
        QVariantMap row = element.toMap();
        for (const char* member : kTakenOver) {
            const QString name = QString::fromLatin1(member);
            if (conversation.contains(name))
                row.insert(name, conversation.value(name));
        }
        updated.append(row);
    }
    return saveRecentMessage(updated, 0);
}
