// The cache of the phone's address book, one row per phone number.
#include "im/store/DBUtil.h"

#include "foundation/SqliteDatabase.h"
#include "im/store/DBUtilNames.h"
#include "toolkit/base/Utils.h"
#include "toolkit/data/NSDictionaryGetValue.h"

// Rows are matched by mobile, which is also the table's primary key, so a number has one row. The
// base name goes to updateData as it is, because this table's name carries no account suffix.
void DBUtil::saveContacts(const QVariantList& contacts)
{
    static const QVariantMap kFields =
        DBUtilNames::sameNames({"recordID", "name", "pinyin", "shortpinyin", "image", "mobile", "modificationDate"});
    std::lock_guard lock(mutex());
    updateData(QString::fromLatin1(DBUtilNames::kLocalContacts), contacts, QStringLiteral("mobile"), kFields);
    if (db_->isOpen())
        showDbError();
}

QVariantList DBUtil::loadContacts()
{
    QVariantList contacts = readTable(QString::fromLatin1(DBUtilNames::kLocalContacts),
                                      QStringLiteral("SELECT * FROM {table} ORDER BY pinyin ASC"), {}, true);
    // The phone number is processed on reading and the table keeps it as saved. A contact without
    // a number is processed as an empty text.
    for (QVariant& element : contacts) {
        QVariantMap contact = element.toMap();
        contact.insert(QStringLiteral("mobile"),
                       Utils::proccessPhone(NSDictionaryGetValue::stringValueDefault(contact, QStringLiteral(""),
                                                                                     QStringLiteral("mobile"))));
        element = contact;
    }
    return contacts;
}

QVariantList DBUtil::loadContactsBySearchKey(const QString& key)
{
    // The numbered parameter ?1 lets one bound text serve all four comparisons. likeLiteral must
    // escape it to suit the ESCAPE clause: a typed "50%" is bound as "50\%". An empty key leaves
    // the pattern '%%', which matches any text that is not NULL.
    return readTable(QString::fromLatin1(DBUtilNames::kLocalContacts),
                     QStringLiteral("SELECT * FROM {table} WHERE (name LIKE '%'||?1||'%' ESCAPE '\\') OR "
                                    "(mobile LIKE '%'||?1||'%' ESCAPE '\\') OR (shortpinyin LIKE '%'||?1||'%' ESCAPE '\\') "
                                    "OR (pinyin LIKE '%'||?1||'%' ESCAPE '\\') ORDER BY pinyin ASC"),
                     {DBUtilNames::likeLiteral(key)}, false);
}
