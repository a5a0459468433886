// The latest-value cache: one JSON value per key, replaced whole.
#include "im/store/DBUtil.h"

#include "foundation/SqliteDatabase.h"
#include "foundation/SqliteSavepoint.h"
#include "im/store/DBUtilNames.h"
#include "toolkit/data/NSDataJSON.h"

#include <QJsonDocument>

namespace {

constexpr const char* kLatestCacheTable = "table_latest_cache";

} // namespace

// Only a list, a dictionary or a string list gets past the type check. Anything else is logged
// before the lock is taken, and the value already stored under the key stays.
void DBUtil::saveCacheDataArray(const QVariant& value, const QString& key)
{
    const int type = value.metaType().id();
    if (type != QMetaType::QVariantList && type != QMetaType::QVariantMap && type != QMetaType::QStringList) {
        log(QStringLiteral("cache value of \"%1\" is no JSON list or dictionary").arg(key));
        return;
    }
    const QString json = QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    std::lock_guard lock(mutex());
    const QString table = tableName(QString::fromLatin1(kLatestCacheTable));
    if (!usable(table))
        return;
    // The old value goes only when the new one is in.
    SqliteSavepoint replace(*db_);
    // The table puts no UNIQUE constraint on cacheKey, so deleting before inserting is what keeps
    // one row per key. release() is reached only when both statements have succeeded.
    if (replace.isActive()
        && exec(QStringLiteral("DELETE FROM %1 WHERE cacheKey=?").arg(DBUtilNames::quoted(table)), {key})
        && exec(QStringLiteral("INSERT INTO %1(cacheKey,cacheValue) VALUES(?,?)").arg(DBUtilNames::quoted(table)),
                {key, json}))
        replace.release();
}

QVariantList DBUtil::loadCacheDataArrayByKey(const QString& key)
{
    const QVariantList found =
        readTable(QString::fromLatin1(kLatestCacheTable), QStringLiteral("SELECT * FROM {table} WHERE cacheKey=?"), {key}, true);
    if (found.isEmpty())
        return {};
    const QVariant decoded = NSDataJSON::toJson(found.first().toMap().value(QStringLiteral("cacheValue")).toString().toUtf8());
    if (decoded.metaType().id() == QMetaType::QVariantList)
        return decoded.toList();
    // A saved dictionary comes back wrapped: {"a":1} loads as [{"a":1}], just like a saved list
    // holding that one dictionary, so a caller can't tell the two apart.
    if (decoded.metaType().id() == QMetaType::QVariantMap)
        return {decoded};
    // Text that decodes to neither shape gives the same empty list as an unknown key.
    return {};
}
