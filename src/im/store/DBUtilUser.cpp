// The colleagues of the account's spaces and the members of typed lists.
#include "im/store/DBUtil.h"

#include "foundation/SqliteDatabase.h"
#include "foundation/SqliteTransaction.h"
#include "im/store/DBUtilNames.h"
#include "toolkit/data/NSDictionaryGetValue.h"

namespace {

constexpr const char* kZoneUserTable = "table_zone_user";
constexpr const char* kUserTable = "table_user";
constexpr const char* kTypeUserTable = "table_user_types";
// Saved as the member or space id when a record carries none; a missing dept_id gets the same
// value as text.
constexpr qint64 kMissingColleagueId = -9;

// The LIKE alternatives of a search; the key is bound as DBUtilNames::likeLiteral
// makes it, so "%", "_" and "\\" in it match only themselves.
const char* const kColleagueSearch =
    "(name LIKE '%'||?1||'%' ESCAPE '\\' OR shortpinyin LIKE '%'||?1||'%' ESCAPE '\\' "
    "OR pinyin LIKE '%'||?1||'%' ESCAPE '\\' OR email LIKE '%'||?1||'%' ESCAPE '\\')";

} // namespace

// Deletes just the pairs of this space and its members. The people stay in table_user, because
// another space may list them too, and without a pair the join in loadUsersByZoneId no longer
// finds them for this space.
void DBUtil::clearUsersByQzId(const QString& qzId)
{
    std::lock_guard lock(mutex());
    const QString table = tableName(QString::fromLatin1(kZoneUserTable));
    if (usable(table))
        exec(QStringLiteral("DELETE FROM %1 WHERE qzid=?").arg(DBUtilNames::quoted(table)), {qzId});
}

// Splits each record into a membership row (qzid, mid) and a person row keyed by mid, so that
// someone in two spaces has two memberships sharing one set of details.
void DBUtil::saveUsers(const QVariantList& users)
{
    using namespace NSDictionaryGetValue;
    QVariantList memberships;
    QVariantList people;
    for (const QVariant& element : users) {
        // An element that is no map is skipped and the rest are still saved.
        if (element.metaType().id() != QMetaType::QVariantMap)
            continue;
        const QVariantMap user = element.toMap();
        const qint64 memberId = integerValue(user, kMissingColleagueId, QStringLiteral("member_id"));
        const auto text = [&user](const char* key) { return stringValueDefault(user, QStringLiteral(""), QString::fromLatin1(key)); };
        memberships.append(QVariantMap{{QStringLiteral("qzid"), integerValue(user, kMissingColleagueId, QStringLiteral("qz_id"))},
                                       {QStringLiteral("mid"), memberId}});
        // The keys here are column names, which differ from the record's in two places:
        // short_pinyin goes to shortpinyin and dept_id to deptid.
        people.append(QVariantMap{{QStringLiteral("mid"), memberId},
                                  {QStringLiteral("name"), text("name")},
                                  {QStringLiteral("pinyin"), text("pinyin")},
                                  {QStringLiteral("status"), integerValue(user, 0, QStringLiteral("status"))},
                                  {QStringLiteral("email"), text("email")},
                                  {QStringLiteral("duty"), text("duty")},
                                  {QStringLiteral("shortpinyin"), text("short_pinyin")},
                                  {QStringLiteral("deptid"), stringValueDefault(user, QStringLiteral("-9"), QStringLiteral("dept_id"))},
                                  {QStringLiteral("avatar"), text("avatar")},
                                  {QStringLiteral("mobile"), text("mobile")}});
    }
    static const QVariantMap kMembershipFields = DBUtilNames::sameNames({"qzid", "mid"});
    static const QVariantMap kUserFields =
        DBUtilNames::sameNames({"mid", "name", "pinyin", "status", "email", "duty", "shortpinyin", "deptid", "avatar", "mobile"});
    // Taken after the records are converted, so other users of the database do not wait for that
    // work.
    std::lock_guard lock(mutex());
    const QString zoneTable = tableName(QString::fromLatin1(kZoneUserTable));
    const QString userTable = tableName(QString::fromLatin1(kUserTable));
    const QStringList membershipKeys{QStringLiteral("qzid"), QStringLiteral("mid")};
    const QStringList userKeys{QStringLiteral("mid")};
    // A transaction over both tables would make the usable one depend on the other, so here they
    // are saved separately.
    if (!usable(zoneTable) || !usable(userTable)) {
        // Each table on its own, the refused one logged.
        updateData(zoneTable, memberships, membershipKeys, kMembershipFields);
        updateData(userTable, people, userKeys, kUserFields);
        return;
    }
    // Both tables in one transaction: one write to the disk, not two.
    SqliteTransaction transaction(*db_);
    if (!transaction.isActive()) {
        showDbError();
        return;
    }
    writeRows(zoneTable, memberships, membershipKeys, kMembershipFields);
    // SQLite can roll a transaction back by itself on some errors, such as a full disk. Writing
    // the people after that would store them outside the transaction, without their memberships.
    if (db_->inTransaction())
        writeRows(userTable, people, userKeys, kUserFields);
    if (!transaction.commit())
        showDbError();
}

// A row is identified by member, typeid and typevalue together, so one person can stand in several
// lists. The details are repeated in each such row, which lets loadUsersByType read them without a
// join.
void DBUtil::saveTypeUsers(const QVariantList& members)
{
    static const QVariantMap kFields = DBUtilNames::sameNames(
        {"member_id", "status", "name", "email", "pinyin", "shortpinyin", "typeid", "typevalue", "avatar", "mobile"});
    updateData(tableName(QString::fromLatin1(kTypeUserTable)), members, QStringLiteral("member_id"),
               QStringLiteral("typeid"), QStringLiteral("typevalue"), kFields);
}

// The inner join drops a membership whose person has no row in table_user. The space id is
// returned as qz_id, the key that saveUsers reads.
QVariantList DBUtil::loadUsersByZoneId(const QString& qzId)
{
    return readTable(QString::fromLatin1(kZoneUserTable),
                     QStringLiteral("SELECT B.*,A.qzid AS qz_id FROM {table} AS A INNER JOIN %1 AS B ON A.mid = B.mid AND "
                                    "A.qzid=? ORDER BY pinyin ASC")
                         .arg(DBUtilNames::quoted(tableName(QString::fromLatin1(kUserTable)))),
                     {qzId}, false);
}

// The numbered parameters let one bound key (?1) serve all four LIKE tests, with the space id as
// ?2. The two-argument arg() fills both places in one pass, so the '%' signs in the inserted
// search text are not scanned as place markers.
QVariantList DBUtil::loadUsersByZoneId(const QString& qzId, const QString& key)
{
    return readTable(QString::fromLatin1(kZoneUserTable),
                     QStringLiteral("SELECT B.*,A.qzid AS qz_id FROM {table} AS A INNER JOIN %1 AS B ON A.mid = B.mid AND "
                                    "A.qzid=?2 WHERE %2 ORDER BY pinyin ASC")
                         .arg(DBUtilNames::quoted(tableName(QString::fromLatin1(kUserTable))), QString::fromLatin1(kColleagueSearch)),
                     {DBUtilNames::likeLiteral(key), qzId}, false);
}

QVariantList DBUtil::loadUsersByType(qint64 type, qint64 listId)
{
    return readTable(QString::fromLatin1(kTypeUserTable),
                     QStringLiteral("SELECT * FROM {table} WHERE typeid=? AND typevalue=? ORDER BY pinyin ASC"),
                     {type, listId}, false);
}

// Binds the key as ?1, the type as ?2 and the list as ?3, so the order of the values must follow
// these numbers. The parentheses around kColleagueSearch matter: AND binds tighter than OR, and
// without them a match on pinyin or email would bring in members of other lists.
QVariantList DBUtil::loadUsersByType(qint64 type, qint64 listId, const QString& key)
{
    return readTable(QString::fromLatin1(kTypeUserTable),
                     QStringLiteral("SELECT * FROM {table} WHERE typeid=?2 AND typevalue=?3 AND %1 ORDER BY pinyin ASC")
                         .arg(QString::fromLatin1(kColleagueSearch)),
                     {DBUtilNames::likeLiteral(key), type, listId}, false);
}
