// The fake CRM service's activity records wherever it keeps them: by ID
// (the record detail's and the saved ones) and in the objects' timelines,
// so that a like, comment or deletion made on a timeline shows in the next
// summary. And the extra fields of an object's summary.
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
    for (QHash<QString, QJsonArray>* lists : {&objectRecords_, &objectDynamics_, &userDynamics_})
        for (QJsonArray& list : *lists)
            for (auto entry = list.begin(); entry != list.end(); ++entry)
                *entry = change((*entry).toObject());
    // A summary's first page (the home feed's dynamics) with the rest of it as it was.
    for (QJsonObject& summary : homeSummaries_) {
        QJsonObject records = summary.value(QStringLiteral("records")).toObject();
        if (!records.value(QStringLiteral("list")).isArray())
            continue;
        QJsonArray list = records.value(QStringLiteral("list")).toArray();
        for (auto entry = list.begin(); entry != list.end(); ++entry)
            *entry = change((*entry).toObject());
        records.insert(QStringLiteral("list"), list);
        summary.insert(QStringLiteral("records"), records);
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

void CrmModel::setSummaryFields(int kind, const QString& id, const QJsonObject& fields)
{
    summaryFields_.insert(teamKey(kind, id), fields);
}

void CrmModel::mergeSummaryFields(int kind, const QString& id, QJsonObject& obj) const
{
    const QJsonObject fields = summaryFields_.value(teamKey(kind, id));
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        obj.insert(it.key(), it.value());
}
