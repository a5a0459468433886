// The statements that build the messenger's database and move older files
// to the current layout. A new file gets the base tables and then every step,
// so every file ends with the same tables and columns in the same order.
#include "im/store/DBUtil.h"

#include "foundation/AppConfig.h"
#include "foundation/SqliteDatabase.h"
#include "im/store/DBUtilNames.h"
#include "ui/ImageCache.h"

#include <initializer_list>
#include <mutex>
#include <utility>

namespace {

using SchemaColumn = std::pair<const char*, const char*>;

// Turns the short column tables below into the name and type dictionaries that the two
// makeCreateTableSQL methods read. The order is kept and becomes the column order of the table.
QVariantList schemaFields(std::initializer_list<SchemaColumn> columns)
{
    QVariantList out;
    for (const auto& [name, type] : columns)
        out.append(QVariantMap{{QStringLiteral("name"), QString::fromUtf8(name)},
                               {QStringLiteral("type"), QString::fromUtf8(type)}});
    return out;
}

// The fallback covers a missing entry and a null one. An empty text is a value and is returned as
// it is.
QString fieldDescriptionText(const QVariantMap& field, const char* key, const char* fallback)
{
    const QVariant value = field.value(QString::fromLatin1(key));
    if (!value.isValid() || value.metaType().id() == QMetaType::Nullptr)
        return QString::fromLatin1(fallback);
    return value.toString();
}

// With trailing set, the separator also follows the last column, so that the caller can add one
// more: columns a and b give "a INTEGER,b INTEGER," instead of "a INTEGER,b INTEGER". Names and
// types go in unquoted, which lets a type carry defaults and constraints, and lets a name bring
// its own brackets.
QString createColumnList(const QVariantList& fieldList, const QString& separator, bool trailing)
{
    QString out;
    for (qsizetype i = 0; i < fieldList.size(); ++i) {
        const QVariantMap field = fieldList.at(i).toMap();
        out += fieldDescriptionText(field, "name", "field") + u' ' + fieldDescriptionText(field, "type", "INTEGER");
        if (trailing || i + 1 < fieldList.size())
            out += separator;
    }
    return out;
}

// The columns of the two topic tables; the image table also has `topicid`.
QVariantList topicTableColumns(bool withTopic)
{
    QVariantList out = schemaFields({{"id", "INTEGER PRIMARY KEY AUTOINCREMENT"}, {"ext", "INTEGER"},
                               {"fileext", "CHAR(20)"}, {"filepath", "VARCHAR(200)"}, {"filesize", "INTEGER"},
                               {"preview", "VARCHAR(200)"}, {"name", "VARCHAR(120)"},
                               {"isImg", "INTEGER  DEFAULT 0"}, {"fvExtData", "VARCHAR(2000)"},
                               {"key", "INTEGER"}, {"moreid", "INTEGER DEFAULT -1"}});
    // Appends the one column to the list itself, not as a nested list. topicid thus stands last,
    // just before the systime that makeCreateTableSQL adds.
    if (withTopic)
        out.append(schemaFields({{"topicid", "INTEGER"}}));
    return out;
}

// The item columns shared by the two "top items" tables, from content to updatetime.
QVariantList topItemTableColumns()
{
    // Holds no key column, because the two tables are keyed differently; updateTo_2_2 puts the key
    // columns in front.
    return schemaFields({{"content", "VARCHAR(2000) DEFAULT ''"}, {"instance_id", "INTEGER DEFAULT 0"},
                   {"content_id", "INTEGER DEFAULT 0"}, {"whchat_no", "VARCHAR DEFAULT ''"},
                   {"image", "VARCHAR DEFAULT ''"}, {"url", "VARCHAR(260) DEFAULT ''"},
                   {"keyword", "VARCHAR DEFAULT ''"}, {"collectnum", "INTEGER DEFAULT 0"},
                   {"sharenum", "INTEGER DEFAULT 0"}, {"is_collect", "INTEGER DEFAULT 0"},
                   {"is_read", "INTEGER DEFAULT 0"}, {"popular", "INTEGER DEFAULT 0"},
                   {"two_code", "VARCHAR DEFAULT ''"}, {"site", "VARCHAR DEFAULT ''"},
                   {"title", "VARCHAR DEFAULT ''"}, {"createtime", "CHAR(20)"}, {"updatetime", "CHAR(20)"}});
}

// mobile is the primary key and the column saveContacts matches rows by, so the two must change
// together. The list brings its own systime and therefore needs makeCreateTableSQLSimple; the
// other method would add that column twice.
QVariantList localContactTableColumns()
{
    return schemaFields({{"recordID", "VARCHAR DEFAULT '0'"}, {"name", "VARCHAR DEFAULT ''"},
                   {"pinyin", "VARCHAR DEFAULT ''"}, {"shortpinyin", "CHAR(20)"},
                   {"image", "VARCHAR(2000) DEFAULT ''"}, {"mobile", "VARCHAR(50) PRIMARY KEY"},
                   {"modificationDate", "VARCHAR(2000) DEFAULT ''"}, {"systime", "CHAR(20)"}});
}

} // namespace

// Ends each table with a systime column, so the list must not name one itself. A list with only id
// gives "(id INTEGER,systime CHAR(20))" after the table name. The table name is inserted as given,
// so callers quote it first.
QString DBUtil::makeCreateTableSQL(const QVariantList& fieldList, const QString& table)
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table + u'(' + createColumnList(fieldList, QStringLiteral(","), true)
        + QStringLiteral("systime CHAR(20))");
}

// Adds no column of its own, so the list must name at least one for SQLite to accept the
// statement.
QString DBUtil::makeCreateTableSQLSimple(const QVariantList& fieldList, const QString& table)
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table + u'(' + createColumnList(fieldList, QStringLiteral(","), false)
        + u')';
}

// Creates the five base tables that the update steps build on: updateTo_2_4, for instance, alters
// table_user. A column introduced by a later step must not be added here as well, or that step's
// ALTER TABLE would meet a column that already exists.
bool DBUtil::setupTable()
{
    static const char* const kStatements[][2] = {
        {"db_version_table",
         "CREATE TABLE IF NOT EXISTS %1(iid INTEGER PRIMARY KEY AUTOINCREMENT, mainVersion VARCHAR(26),"
         "updatetime CHAR(20),systime CHAR(20))"},
        {"table_loading_config",
         "CREATE TABLE IF NOT EXISTS %1(iid INTEGER PRIMARY KEY AUTOINCREMENT,key VARCHAR(260),value VARCHAR(260),"
         "updatetime CHAR(20),systime CHAR(20))"},
        {"table_zone_user",
         "CREATE TABLE IF NOT EXISTS %1(iid INTEGER PRIMARY KEY AUTOINCREMENT,qzid INTEGER,mid VARCHAR(260),"
         "status INTEGER,updatetime CHAR(20),systime CHAR(20))"},
        {"table_user",
         "CREATE TABLE IF NOT EXISTS %1(iid INTEGER PRIMARY KEY AUTOINCREMENT,mid INTEGER,name VARCHAR(260),"
         "avatar VARCHAR(260),pinyin VARCHAR(260),status INTEGER,email VARCHAR(260),duty VARCHAR(260),"
         "shortpinyin VARCHAR(260),userid INTEGER,deptid INTEGER,usertype INTEGER,updatetime CHAR(20),"
         "systime CHAR(20))"},
        {"table_e_mail_list",
         "CREATE TABLE IF NOT EXISTS %1(iid INTEGER PRIMARY KEY AUTOINCREMENT,id INTEGER,member_id INTEGER,"
         "message_type INTEGER,has_read INTEGER,to_myself INTEGER,has_view INTEGER,folder_id INTEGER,"
         "send_member INTEGER,title VARCHAR(260),content VARCHAR(2000),has_file INTEGER,file_num INTEGER,"
         "reply_num INTEGER,send_email INTEGER,is_draft INTEGER,is_delete INTEGER,forwarding VARCHAR(260),"
         "created CHAR(20),updatetime CHAR(20),optiontime CHAR(20),name VARCHAR(60),avatar VARCHAR(260),"
         "systime CHAR(20))"},
    };
    std::lock_guard lock(mutex());
    if (!db_->isOpen())
        return false;
    // Stops at the first statement that fails; the tables made before it stay unless the caller
    // undoes them. IF NOT EXISTS lets a later run pass over them.
    for (const auto& [base, statement] : kStatements) {
        if (!exec(QString::fromLatin1(statement).arg(DBUtilNames::quoted(tableName(QString::fromLatin1(base))))))
            return false;
    }
    return true;
}

// The chain of && runs the statements in order and ends at the first failure, so table_chat is
// dropped only when all six new tables are there.
bool DBUtil::updateTo_2_0()
{
    std::lock_guard lock(mutex());
    // Each column list here leaves out systime, since makeCreateTableSQL puts it at the end.
    const auto create = [this](const char* base, std::initializer_list<SchemaColumn> columns) {
        return execStep(makeCreateTableSQL(schemaFields(columns), DBUtilNames::quoted(tableName(QString::fromLatin1(base)))));
    };
    // table_recently_message is made without atFlag and isNoRemindWin, which updateTo_2_4 and
    // updateTo_2_6 add. Listing them here would make those steps fail on a new file and would
    // change the column order. The name [create] stands in brackets because CREATE is an SQL
    // keyword, and a bare one would be a syntax error.
    return create("table_recently_message",
                  {{"iid", "INTEGER PRIMARY KEY AUTOINCREMENT"}, {"id", "INTEGER"}, {"isTop", "INTEGER DEFAULT 0"},
                   {"sendtime", "CHAR(20)"}, {"name", "VARCHAR(120)"}, {"msg", "VARCHAR(2000)"},
                   {"avatar", "VARCHAR(2000)"}, {"newMsgCount", "INTEGER  DEFAULT 0"},
                   {"obj_type", "INTEGER  DEFAULT 0"}, {"moreid", "INTEGER DEFAULT -1"}})
        && create("table_notice_list",
                  {{"iid", "INTEGER PRIMARY KEY AUTOINCREMENT"}, {"id", "INTEGER"}, {"isnew", "INTEGER DEFAULT 0"},
                   {"[create]", "CHAR(20)"}, {"muid", "INTEGER"}, {"uname", "VARCHAR(120)"},
                   {"avatar", "VARCHAR(260)"}, {"content", "VARCHAR(2000)"}, {"type_name", "VARCHAR(50)"},
                   {"type_detail", "VARCHAR(50)"}, {"object_id", "INTEGER"}, {"feed_id", "INTEGER"},
                   {"moreid", "INTEGER DEFAULT -1"}})
        && create("table_feed_metadata_list",
                  {{"iid", "INTEGER PRIMARY KEY AUTOINCREMENT"}, {"fid", "INTEGER"}, {"[create]", "CHAR(20)"},
                   {"muid", "INTEGER"}, {"uname", "VARCHAR(120)"}, {"avatar", "VARCHAR(260)"},
                   {"content", "VARCHAR(2000)"}, {"snum", "INTEGER DEFAULT 0"}, {"rnum", "INTEGER DEFAULT 0"},
                   {"lnum", "INTEGER DEFAULT 0"}, {"sign", "VARCHAR(200)"}, {"share_id", "INTEGER"},
                   {"source_id", "INTEGER"}, {"gname", "VARCHAR(50)"}, {"client_type", "INTEGER"}})
        && create("table_feed_attachment_list",
                  {{"iid", "INTEGER PRIMARY KEY AUTOINCREMENT"}, {"feedid", "INTEGER"}, {"type", "INTEGER"},
                   {"fid", "INTEGER"}, {"isImg", "INTEGER"}, {"title", "VARCHAR(260)"}, {"preview", "VARCHAR(260)"},
                   {"path", "VARCHAR(260)"}, {"name", "VARCHAR(260)"}, {"fileext", "VARCHAR(20)"},
                   {"ext", "VARCHAR(20)"}, {"filepath", "VARCHAR(260)"}, {"filesize", "VARCHAR(60)"},
                   {"downloadurl", "VARCHAR(260)"}})
        && create("table_feed_list",
                  {{"iid", "INTEGER PRIMARY KEY AUTOINCREMENT"}, {"fid", "INTEGER"}, {"type", "INTEGER"},
                   {"dataType", "INTEGER"}, {"moreid", "INTEGER DEFAULT -1"}})
        && create("table_announce_list",
                  {{"iid", "INTEGER PRIMARY KEY AUTOINCREMENT"}, {"aid", "INTEGER"}, {"cid", "INTEGER"},
                   {"is_reader", "INTEGER DEFAULT 0"}, {"title", "VARCHAR(260)"}, {"created", "VARCHAR(20)"},
                   {"moreid", "INTEGER DEFAULT -1"}})
        && execStep(QStringLiteral("DROP TABLE IF EXISTS ")
                    + DBUtilNames::quoted(tableName(QStringLiteral("table_chat"))));
}

// Sets up the table that the message methods work on, then drops table_chat_message without
// copying its rows. The default of -1 for moreid means no gap, so a freshly stored row does not
// end a page in messagePage.
bool DBUtil::updateTo_2_1()
{
    std::lock_guard lock(mutex());
    return execStep(makeCreateTableSQL(
               schemaFields({{"iid", "INTEGER PRIMARY KEY AUTOINCREMENT"}, {"id", "INTEGER"}, {"uid", "INTEGER"},
                       {"avatar", "VARCHAR(260)"}, {"fid", "INTEGER"}, {"ftype", "INTEGER"}, {"qz_id", "INTEGER"},
                       {"msg", "VARCHAR(2000)"}, {"mtype", "INTEGER DEFAULT 0"}, {"mh", "VARCHAR(60)"},
                       {"duration", "INTEGER DEFAULT 0"}, {"state", "INTEGER DEFAULT 0"},
                       {"sendtime", "VARCHAR(20)"}, {"moreid", "INTEGER DEFAULT -1"}}),
               DBUtilNames::quoted(tableName(QStringLiteral("table_chat_message_2_1")))))
        && execStep(QStringLiteral("DROP TABLE IF EXISTS ")
                    + DBUtilNames::quoted(tableName(QStringLiteral("table_chat_message"))));
}

// Makes the five tables of the "top" area. The lambda takes finished column lists, because several
// tables share theirs.
bool DBUtil::updateTo_2_2()
{
    std::lock_guard lock(mutex());
    const auto create = [this](const char* base, const QVariantList& columns) {
        return execStep(makeCreateTableSQL(columns, DBUtilNames::quoted(tableName(QString::fromLatin1(base)))));
    };
    // Serves both channel tables, so they have the same layout.
    const QVariantList channel =
        schemaFields({{"iid", "INTEGER PRIMARY KEY AUTOINCREMENT"}, {"class_id", "INTEGER"}, {"class_name", "VARCHAR(120)"}});
    // In table_top_items the item's own id is the primary key, so an item is stored once.
    const QVariantList items = schemaFields({{"id", "INTEGER PRIMARY KEY"}}) + topItemTableColumns();
    // Here iid is the key and id a plain column, so the same item can appear in several rows, for
    // example under different values of column_id.
    const QVariantList recommended =
        schemaFields({{"iid", "INTEGER PRIMARY KEY AUTOINCREMENT"}, {"id", "INTEGER"}, {"column_id", "INTEGER"}})
        + topItemTableColumns();
    // The primary key of table_top_type_items spans three columns and is written into the type
    // text of systime, because SQL wants table constraints after the last column. That is why this
    // table uses makeCreateTableSQLSimple: a column added after the constraint would be a syntax
    // error.
    return create("table_top_channel_item", channel) && create("table_top_channel_item_outer", channel)
        && create("table_top_items", items) && create("table_top_recommend_items", recommended)
        && execStep(makeCreateTableSQLSimple(
            schemaFields({{"column_id", "INTEGER"}, {"class_id", "INTEGER"}, {"item_id", "INTEGER"},
                    {"moreid", "INTEGER DEFAULT -1"},
                    {"systime", "CHAR(20), PRIMARY KEY(column_id,class_id,item_id)"}}),
            DBUtilNames::quoted(tableName(QStringLiteral("table_top_type_items")))));
}

// Removes two cached images and then changes the tables. The images go first and whatever the
// statements do, so a failed step still leaves them removed from the cache.
bool DBUtil::updateTo_2_4()
{
    std::lock_guard lock(mutex());
    // The default avatars are drawn differently from this version on.
    QString root = AppConfig::shared().staticFilesRoot();
    // The key is built with exactly one slash before the file name: a root of "/data/files//"
    // gives "/data/files/default_avatar.thumb.jpg". An empty root ends the loop at once.
    while (root.endsWith(u'/'))
        root.chop(1);
    ImageCache::sharedImageCache().removeImageForKey(root + QStringLiteral("/default_avatar.thumb.jpg"));
    ImageCache::sharedImageCache().removeImageForKey(root + QStringLiteral("/default_avatar.middle.jpg"));

    const QString contacts = DBUtilNames::quoted(QString::fromLatin1(DBUtilNames::kLocalContacts));
    // The contacts table is dropped before it is created, since CREATE TABLE IF NOT EXISTS would
    // leave an older layout in place. SQLite refuses to add a column that is already there, so
    // unlike the CREATE statements the two ALTER statements can't simply be repeated. Existing
    // rows read NULL in the new mobile column and 0 in atFlag. table_latest_cache has no unique
    // key; saveCacheDataArray keeps its keys single.
    return execStep(QStringLiteral("ALTER TABLE %1 ADD COLUMN mobile CHAR(40)")
                        .arg(DBUtilNames::quoted(tableName(QStringLiteral("table_user")))))
        && execStep(QStringLiteral("ALTER TABLE %1 ADD COLUMN atFlag CHAR(40) DEFAULT 0")
                        .arg(DBUtilNames::quoted(tableName(QStringLiteral("table_recently_message")))))
        && execStep(QStringLiteral("DROP TABLE IF EXISTS ") + contacts)
        && execStep(makeCreateTableSQLSimple(localContactTableColumns(), contacts))
        && execStep(QStringLiteral("CREATE TABLE IF NOT EXISTS %1(iid INTEGER PRIMARY KEY AUTOINCREMENT,"
                                   "member_id INTEGER,name VARCHAR(260),avatar VARCHAR(260),pinyin VARCHAR(260),"
                                   "status INTEGER,email VARCHAR(260),shortpinyin VARCHAR(260),typeid INTEGER,"
                                   "typevalue INTEGER,mobile CHAR(20),updatetime CHAR(20),systime CHAR(20))")
                        .arg(DBUtilNames::quoted(tableName(QStringLiteral("table_user_types")))))
        && execStep(QStringLiteral("CREATE TABLE IF NOT EXISTS %1(iid INTEGER PRIMARY KEY AUTOINCREMENT,"
                                   "cacheKey VARCHAR,cacheValue VARCHAR)")
                        .arg(DBUtilNames::quoted(tableName(QStringLiteral("table_latest_cache")))));
}

// Builds the contacts table anew from the same column list as updateTo_2_4, so on a new file it
// replaces an empty table with an equal one. Contacts stored before this step are lost until
// saveContacts is called again. The table has no account suffix, so this concerns all accounts in
// the file.
bool DBUtil::updateTo_2_5()
{
    std::lock_guard lock(mutex());
    const QString contacts = DBUtilNames::quoted(QString::fromLatin1(DBUtilNames::kLocalContacts));
    return execStep(QStringLiteral("DROP TABLE IF EXISTS ") + contacts)
        && execStep(makeCreateTableSQLSimple(localContactTableColumns(), contacts));
}

// Conversations already stored read as 0 in the new column. The column is added after atFlag and
// systime, at the end of the table, where SQLite puts any added column.
bool DBUtil::updateTo_2_6()
{
    std::lock_guard lock(mutex());
    return execStep(QStringLiteral("ALTER TABLE %1 ADD COLUMN isNoRemindWin CHAR(40) DEFAULT 0")
                        .arg(DBUtilNames::quoted(tableName(QStringLiteral("table_recently_message")))));
}

bool DBUtil::updateTo_2_7()
{
    std::lock_guard lock(mutex());
    // The image table is made with topicid and the file table without it; otherwise their columns
    // are the same.
    return execStep(makeCreateTableSQL(topicTableColumns(true),
                                       DBUtilNames::quoted(tableName(QStringLiteral("table_topic_list_image")))))
        && execStep(makeCreateTableSQL(topicTableColumns(false),
                                       DBUtilNames::quoted(tableName(QStringLiteral("table_topic_list_file")))));
}

void DBUtil::addLookupIndexes()
{
    // Every column an upsert, delete, update or page finds its rows by: without
    // these each lookup reads the whole table, so saving a page or the
    // colleagues grows with everything stored before. IF NOT EXISTS keeps an
    // opening of a file that has them free of writes; a file made before
    // gets them at its next opening, its rows untouched. They only speed
    // lookups up, so one that cannot be made (a full disk) is logged and
    // tried again at the next opening.
    static const char* const kIndexes[][3] = {
        {"table_chat_message_2_1", "id", "id"},
        {"table_recently_message", "conversation", "id,obj_type"},
        {"table_zone_user", "member", "qzid,mid"},
        {"table_user", "mid", "mid"},
        {"table_user_types", "member", "typeid,typevalue,member_id"},
        {"table_latest_cache", "key", "cacheKey"},
    };
    // Has to run after the tables exist, because IF NOT EXISTS covers only the index, and SQLite
    // reports an error for a missing table.
    std::lock_guard lock(mutex());
    if (!db_->isOpen())
        return;
    // An index name must be unique in the whole database file, so it is built from the stored
    // table name: "table_user_7_3" gets "table_user_7_3_by_mid". The results are not checked, so
    // one failure does not keep the remaining indexes from being made. The indexes are not UNIQUE
    // and thus do not prevent duplicate rows.
    for (const auto& [base, name, columns] : kIndexes) {
        const QString table = tableName(QString::fromLatin1(base));
        exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
                 .arg(DBUtilNames::quoted(table + QStringLiteral("_by_") + QString::fromLatin1(name)),
                      DBUtilNames::quoted(table), QString::fromLatin1(columns)));
    }
}

// Drops the tables but keeps the database open and its file in place. The tables have to be set up
// again before they can be used.
void DBUtil::removeDb()
{
    std::lock_guard lock(mutex());
    if (!db_->isOpen())
        return;
    // Goes through everyTable() and not currentTables(), so tables left from older layouts go too;
    // IF EXISTS passes over those the file lacks. Each result is ignored, so a failed drop does
    // not stop the rest. SQLite removes the indexes of a table together with it.
    for (const QString& base : DBUtilNames::everyTable())
        db_->execute(QStringLiteral("DROP TABLE IF EXISTS ") + DBUtilNames::quoted(tableName(base)));
}
