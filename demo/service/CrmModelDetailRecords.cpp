// The CRM model's activity records wherever it keeps them: by ID
// (the record detail's and the saved ones) and in the objects' timelines,
// so that a like, comment or deletion made on a timeline shows in the next
// summary.
#include "CrmModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace {

const QString kId = QStringLiteral("ID");

} // namespace

void CrmModel::rewriteTimelines(const std::function<QJsonObject(const QJsonObject&)>& change)
{
    // A record's place in the feed changes only with its time or author.
    const auto placed = [](const QJsonObject& record) {
        return QStringList{record.value(kId).toString(), record.value(QStringLiteral("Time")).toObject().value(QStringLiteral("DetailTime")).toString(),
                           record.value(QStringLiteral("Time")).toObject().value(QStringLiteral("Date")).toString(),
                           record.value(QStringLiteral("OwnerID")).toObject().value(kId).toString()};
    };
    QStringList moved;
    for (QJsonArray& list : objectRecords_)
        for (auto entry = list.begin(); entry != list.end(); ++entry) {
            const QJsonObject before = (*entry).toObject();
            *entry = change(before);
            if (placed(before) != placed((*entry).toObject()))
                moved << before.value(kId).toString() << (*entry).toObject().value(kId).toString();
        }
    for (const QString& id : std::as_const(moved))
        indexRecord(id);
}

bool CrmModel::FeedKey::operator<(const FeedKey& other) const
{
    // Newest first; of two written in one minute, the one saved later (a
    // saved one before one set up front); then by ID, the greater first.
    if (when != other.when)
        return when > other.when;
    if (saved != other.saved)
        return saved > other.saved;
    return id > other.id;
}

void CrmModel::indexRecord(const QString& id, const std::optional<QJsonObject>& found)
{
    const std::optional<QJsonObject> record = found ? found : findRecord(id);
    if (const auto old = feedKeys_.constFind(id); old != feedKeys_.constEnd()) {
        recordFeed_.erase(*old);
        feedKeys_.erase(old);
    }
    if (!record)
        return;
    // The copy kept by ID is the one the lists read first.
    const QJsonObject time = record->value(QStringLiteral("Time")).toObject();
    const QString detail = time.value(QStringLiteral("DetailTime")).toString();
    const FeedKey key{detail.isEmpty() ? time.value(QStringLiteral("Date")).toString() : detail,
                      savedRecordPlace_.value(id, -1), id};
    recordFeed_.emplace(key, record->value(QStringLiteral("OwnerID")).toObject().value(kId).toString());
    feedKeys_.insert(id, key);
    const auto kept = activityRecords_.constFind(id);
    if (kept == activityRecords_.constEnd())
        return;
    // Kept by ID: listed under the object it was written on (a record moved
    // to another object stays listed under the first too; readers check).
    const QString object = kept->value(QStringLiteral("From")).toObject().value(QStringLiteral("ObjID")).toString();
    if (key.saved < 0) {
        upFrontRecordsOf_[object].insert(id);
        return;
    }
    QStringList& saved = savedRecordsOf_[object];
    const auto place = std::lower_bound(saved.begin(), saved.end(), key.saved, [this](const QString& a, qint64 b) {
        return savedRecordPlace_.value(a) < b;
    });
    if (place == saved.end() || *place != id)
        saved.insert(place, id);
}

void CrmModel::indexRecords(const QJsonArray& records)
{
    // A timeline's record is found as it stands there, unless it is kept by ID too.
    for (const QJsonValue& record : records) {
        const QString id = record.toObject().value(kId).toString();
        const auto kept = activityRecords_.constFind(id);
        indexRecord(id, kept != activityRecords_.constEnd() ? *kept : record.toObject());
    }
}

std::optional<QJsonObject> CrmModel::findRecord(const QString& id) const
{
    if (id.isEmpty())
        return std::nullopt;
    const auto kept = activityRecords_.constFind(id);
    if (kept != activityRecords_.constEnd())
        return *kept;
    for (const QJsonArray& timeline : objectRecords_)
        for (const QJsonValue& record : timeline)
            if (record.toObject().value(kId).toString() == id)
                return record.toObject();
    return std::nullopt;
}

void CrmModel::storeRecord(const QJsonObject& record)
{
    const QString id = record.value(kId).toString();
    if (activityRecords_.contains(id))
        activityRecords_.insert(id, record);
    // One record may stand in several timelines (a deal's and its customer's).
    for (QJsonArray& timeline : objectRecords_)
        for (qsizetype i = 0; i < timeline.size(); ++i)
            if (timeline.at(i).toObject().value(kId).toString() == id)
                timeline[i] = record;
    indexRecord(id);
}

bool CrmModel::removeRecord(const QString& id)
{
    bool removed = activityRecords_.remove(id) > 0;
    for (QJsonArray& timeline : objectRecords_)
        for (qsizetype i = timeline.size() - 1; i >= 0; --i)
            if (timeline.at(i).toObject().value(kId).toString() == id) {
                timeline.removeAt(i);
                removed = true;
            }
    indexRecord(id);
    return removed;
}

QList<QJsonObject> CrmModel::allRecords() const
{
    QList<QJsonObject> records = activityRecords_.values();
    for (const QJsonArray& timeline : objectRecords_)
        for (const QJsonValue& record : timeline)
            records.append(record.toObject());
    return records;
}

QList<QJsonObject> CrmModel::recordsOwnedBy(const QString& userId) const
{
    // A record shows on each object's timeline it was written on, but it is
    // one record of its author's.
    QList<QJsonObject> owned;
    QSet<QString> seen;
    for (const QJsonObject& record : allRecords()) {
        const QString id = record.value(kId).toString();
        if (record.value(QStringLiteral("OwnerID")).toObject().value(kId).toString() != userId || seen.contains(id))
            continue;
        seen.insert(id);
        owned.append(record);
    }
    const auto when = [](const QJsonObject& record) {
        const QJsonObject time = record.value(QStringLiteral("Time")).toObject();
        const QString detail = time.value(QStringLiteral("DetailTime")).toString();
        return detail.isEmpty() ? time.value(QStringLiteral("Date")).toString() : detail;
    };
    std::stable_sort(owned.begin(), owned.end(), [&](const QJsonObject& a, const QJsonObject& b) { return when(a) > when(b); });
    return owned;
}

QDate CrmModel::recordDay(const QJsonObject& record)
{
    const QJsonObject time = record.value(QStringLiteral("Time")).toObject();
    const QString detail = time.value(QStringLiteral("DetailTime")).toString();
    return QDate::fromString((detail.isEmpty() ? time.value(QStringLiteral("Date")).toString() : detail).left(10), Qt::ISODate);
}

QJsonObject CrmModel::timelineRecord(const QString& id) const
{
    return findRecord(id).value_or(QJsonObject());
}

