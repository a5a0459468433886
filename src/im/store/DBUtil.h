#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <mutex>

class SqliteDatabase;
class UserModel;

// The messenger's database: one SQLite file per account and space
// ("kxn_<user_id>_<qz_id>.db" in the documents folder), opened through one
// shared instance, its schema brought to version "2.7" when opened.
//
// Names: the account's `user_id` and `qz_id` are read once, when an instance
// opens its file. A file and its table names are made only from a `user_id`
// that is a whole number above 0 and a `qz_id` of 1 to 64 letters, digits,
// "_" or "-"; otherwise (before any login too) no file is opened, table names
// are "", writes do nothing and return their failure value and reads are
// empty. Table names are quoted as identifiers in every statement, and every
// value is a bound parameter.
//
// Threads: one mutex serialises opening, every operation (with its
// transaction) and reloadDB, so any thread may call. An instance that
// sharedDB() returned stays valid after another thread's reloadDB; its
// connection is closed then, and its operations do nothing.
//
// Failures: a statement that fails is logged. When opening fails (the file,
// the base tables, an upgrade step or the version row) the alert "错误提示" /
// "数据库升级失败！" is shown once, and the instance stays closed until the
// next reloadDB. An upgrade is one transaction, undone whole; a rebuild stops
// at its failed step and writes no version row, so the next opening rebuilds.
class DBUtil final {
public:
    ~DBUtil();
    DBUtil(const DBUtil&) = delete;
    DBUtil& operator=(const DBUtil&) = delete;

    // --- The shared instance.
    // Made on first use for the stored account and space.
    static std::shared_ptr<DBUtil> sharedDB();
    // Closes the shared instance's connection and opens the file of the
    // stored account and space (after a login and a space switch).
    static void reloadDB();

    // The stored name of a table of the shared instance's file:
    // "<base>_<user_id>_<qz_id>"; "" when that instance has no valid names.
    static QString getTableName(const QString& base);
    // "<base>_<user_id>"; "" likewise.
    static QString getTableNameNoQZ(const QString& base);
    // Whole seconds since 1970.
    static double systime();
    // The text with every "'" doubled.
    static QString processParam(const QString& text);

    // Every statement of every connection opened from now on (and of the
    // shared one) is reported to `hook` as written, before it runs; an empty
    // hook stops it. For diagnostics and tests.
    static void setStatementTrace(std::function<void(const QString& sql)> hook);
    // Where an instance reads the signed-in account whose database it opens
    // (any thread). The messenger's login service sets it when the program
    // starts; unset, no account is signed in.
    static void setStoredAccountSource(std::function<std::shared_ptr<UserModel>()> source);

    // --- This instance.
    // The version check and upgrade of the open file; false when it failed
    // (then undone as described above).
    bool updateTable();
    // Runs the upgrade steps newer than `version`; false at the first step that failed.
    bool updateToLatest(double version);
    // Drops every table, makes the base tables, runs every step and makes the
    // lookup indexes; writes no version row.
    bool cleanData();
    // Logs the connection's last error, "<code>:<message>", when there is one.
    void showDbError() const;

    // --- Construction.
    // "CREATE TABLE IF NOT EXISTS <table>(<name> <type>,...,systime CHAR(20))"
    // from field descriptions {"name", "type"} ("field" / "INTEGER" when missing).
    static QString makeCreateTableSQL(const QVariantList& fields, const QString& table);
    // The same without the appended systime column.
    static QString makeCreateTableSQLSimple(const QVariantList& fields, const QString& table);
    bool setupTable();
    bool updateTo_2_0();
    bool updateTo_2_1();
    bool updateTo_2_2();
    bool updateTo_2_4();
    bool updateTo_2_5();
    bool updateTo_2_6();
    bool updateTo_2_7();
    // Drops every table the schema has ever had (errors are not logged).
    void removeDb();
    // The lookup indexes of the rows' keys, made where missing (every opening).
    void addLookupIndexes();

    // --- Generic row operations on one of this file's stored table names
    // (any other name is refused: nothing runs, the failure value returns).
    // Upsert: in one transaction, each row (a list element that is a list
    // gives its own rows) deletes the stored rows equal to it in the key
    // columns it holds and is inserted with the mapped members and `systime`;
    // a row's delete and insert are undone together when either fails.
    // Returns the last inserted row id; 0 when nothing could run.
    qint64 updateData(const QString& table, const QVariantList& dataArray, const QStringList& keys,
                      const QVariantMap& fieldsDic);
    qint64 updateData(const QString& table, const QVariantList& dataArray, const QString& key,
                      const QVariantMap& fieldsDic);
    qint64 updateData(const QString& table, const QVariantList& dataArray, const QString& key,
                      const QString& key2, const QVariantMap& fieldsDic);
    qint64 updateData(const QString& table, const QVariantList& dataArray, const QString& key,
                      const QString& key2, const QString& key3, const QVariantMap& fieldsDic);
    // Sets `moreid` to `moreId` in the rows matching every condition
    // {"key": column, "value": value} (those without both are skipped); 1
    // when it ran, 0 when it failed or no condition was left.
    qint64 updateDataMoreId(qint64 moreId, const QString& table, const QVariantList& keyValues);
    // Deletes, in one transaction, the rows whose `key` equals each row's value for it.
    void deleteData(const QString& table, const QVariantList& dataArray, const QString& key);
    // The same by several columns: a row goes when it equals the element in
    // every one of `keys` (values bound; an element missing one is skipped,
    // a key that is not a plain column name refuses the whole call).
    void deleteData(const QString& table, const QVariantList& dataArray, const QStringList& keys);

    // --- Messages and recent conversations.
    // Stores a page of messages and keeps the gap markers: `msgId` (when not
    // 0) loses its marker, the page's last message gets `moreid` when its id
    // is greater. The upsert's result; -1 for an empty page or a closed file.
    qint64 saveMessage(const QVariantList& messages, qint64 msgId, qint64 moreid);
    // Up to nCount messages of one conversation with an id above (below)
    // msgId, newest first, skipping page * nCount; a row with a gap marker
    // ends the list. Columns as texts; NULL reads "" (newer) or "-1" (older).
    QVariantList loadNewMessage(qint64 msgId, qint64 fid, qint64 uid, qint64 ftype, qint64 page, qint64 nCount);
    QVariantList loadHistoryMessage(qint64 msgId, qint64 fid, qint64 uid, qint64 ftype, qint64 page,
                                    qint64 nCount);
    // Marks a message withdrawn: `mtype` and the text "该消息已被删除".
    void updateMessageId(qint64 msgId, qint64 mtype);
    // The same mark, only on the message `msgId` of one conversation (`fid`,
    // `ftype`) whose sender is `uid`, so a member withdraws only their own
    // messages. True when the statement ran.
    bool updateMessageId(qint64 msgId, qint64 mtype, qint64 fid, qint64 ftype, qint64 uid);
    void updateMessage(qint64 msgId, qint64 state);
    void updateMessage(qint64 msgId, qint64 newMsgId, qint64 state);
    void updateMessageMoreFlag(qint64 msgId, qint64 moreId);
    // 1 when every conversation was deleted, 0 otherwise.
    qint64 clearRecentMessage();
    // Upserts conversations by (id, obj_type), a list "avatar" joined by ",";
    // -1 for an empty list, a closed file or a result of 0. `moreId` is unused.
    qint64 saveRecentMessage(const QVariantList& conversations, qint64 moreId);
    // Pinned first, then by sendtime descending; values as stored (NULL as a JSON null).
    QVariantList loadRecentMessageList();
    QVariantList loadRecentMessageList(qint64 id, qint64 objType);
    // Creates the conversation, or takes over msg, sendtime, newMsgCount,
    // atFlag and isNoRemindWin into its stored rows.
    qint64 updateRecentMessage(const QVariantMap& conversation);

    // --- Colleagues and typed member lists.
    void clearUsersByQzId(const QString& qzId);
    // Server colleague dictionaries: one colleague row and one membership row each.
    void saveUsers(const QVariantList& users);
    void saveTypeUsers(const QVariantList& members);
    // The space's colleagues by pinyin, each with "qz_id".
    QVariantList loadUsersByZoneId(const QString& qzId);
    // ... whose name, short pinyin, pinyin or e-mail contains `key` (LIKE).
    QVariantList loadUsersByZoneId(const QString& qzId, const QString& key);
    QVariantList loadUsersByType(qint64 type, qint64 listId);
    QVariantList loadUsersByType(qint64 type, qint64 listId, const QString& key);

    // --- The latest-value cache: one JSON value per key.
    // Nothing changes when the value cannot be written as JSON (a list or a dictionary).
    void saveCacheDataArray(const QVariant& value, const QString& key);
    // A list as stored, a dictionary as a list of it, otherwise empty.
    QVariantList loadCacheDataArrayByKey(const QString& key);

    // --- The phone-contacts cache (by mobile).
    void saveContacts(const QVariantList& contacts);
    // By pinyin, each "mobile" reduced to its digits.
    QVariantList loadContacts();
    // Those whose name, mobile, short pinyin or pinyin contains `key` (LIKE).
    QVariantList loadContactsBySearchKey(const QString& key);

private:
    DBUtil();
    static std::recursive_mutex& mutex();
    // Opens the file of the stored account; false when opening failed.
    bool open();
    QString tableName(const QString& base) const;
    bool usable(const QString& table) const;
    bool runStep(bool (DBUtil::*step)(), const char* log);
    bool writeVersionRow();
    bool exec(const QString& sql, const QVariantList& arguments = {});
    // The rows of an upsert (see updateData) written inside the open
    // transaction, on a usable table.
    void writeRows(const QString& table, const QVariantList& dataArray, const QStringList& keys,
                   const QVariantMap& fieldsDic);
    bool execStep(const QString& sql);
    // The rows of a query on one table ("{table}" in `sql`), values as
    // stored (NULL as a JSON null); empty when the table is not usable.
    QVariantList readTable(const QString& base, const QString& sql, const QVariantList& arguments, bool logError);
    QVariantList messagePage(const char* comparison, qint64 msgId, qint64 fid, qint64 uid, qint64 ftype,
                             qint64 page, qint64 nCount, const QString& nullText);
    void log(const QString& text) const;

    std::unique_ptr<SqliteDatabase> db_;
    QString userId_;   // valid names only, else both empty
    QString qzId_;
};
