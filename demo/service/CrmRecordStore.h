#pragma once

#include "CrmObjectKinds.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

// The activity records wherever the service keeps them: by ID (the record
// detail's, the data set's and the saved ones) and in the objects'
// timelines, so that a like, comment or deletion made on a timeline shows in
// the next summary; with the company each saved record was written in and
// the indexes the lists read.
class CrmRecordStore final : CrmObjectKinds {
public:
    // Records kept by ID.
    void setActivityRecord(const QJsonObject& record);
    QJsonObject activityRecord(const QString& id) const { return activityRecords_.value(id); }
    bool hasActivityRecord(const QString& id) const { return activityRecords_.contains(id); }
    const QHash<QString, QJsonObject>& byId() const { return activityRecords_; }
    // Keeps a record saved now in `company` (companyOf) by ID, after those
    // saved before it.
    void keepSaved(const QJsonObject& record, const QString& company);
    // The company a record was saved in ("" the served one's, and any record not saved here).
    QString companyOfRecord(const QString& id) const { return recordCompanies_.value(id); }
    // The records kept by ID of the object: the saved ones first, newest
    // first, then those set up front, newest first.
    QJsonArray recordsOf(const QString& objectId) const;
    // The IDs of those records, in that order: the first `most` of them (-1: all).
    QStringList recordIdsOf(const QString& objectId, qsizetype most = -1) const;

    // The records set on an object's timeline, newest first, as the CRM
    // service sends them.
    void setObjectRecords(int kind, const QString& id, const QJsonArray& records)
    {
        objectRecords_.insert(objectKey(kind, id), records);
        indexRecords(records);
    }
    QJsonArray objectRecords(int kind, const QString& id) const { return objectRecords_.value(objectKey(kind, id)); }
    // Every timeline by its object's key (objectKey).
    const QHash<QString, QJsonArray>& timelines() const { return objectRecords_; }
    // Gives every entry of the objects' timelines (setObjectRecords) as
    // `change` makes it (a person or an object named anew, say), each kept
    // in its place.
    void rewriteTimelines(const std::function<QJsonObject(const QJsonObject&)>& change);
    // The record of `id` in an object's timeline or kept by ID; none: empty.
    QJsonObject timelineRecord(const QString& id) const;
    // The day of a record, dynamic or check-in by its "Time" ("DetailTime", else "Date").
    static QDate recordDay(const QJsonObject& record);

    // Records kept by ID and those of the objects' timelines: the one of
    // that ID, where the copy kept by ID is the one the lists read first.
    std::optional<QJsonObject> findRecord(const QString& id) const;
    // Replaces the record of its ID wherever it stands.
    void storeRecord(const QJsonObject& record);
    // Removes the record of that ID wherever it stands; whether there was one.
    bool removeRecord(const QString& id);
    QList<QJsonObject> allRecords() const;
    // The records `userId` wrote, each once, newest first (a user's own record list).
    QList<QJsonObject> recordsOwnedBy(const QString& userId) const;

    // Every record in the home feed's order (newest first; of two written in
    // one minute, the one saved later; then by ID), with its author.
    struct FeedKey {
        QString when;       // "yyyy-MM-dd hh:mm" (or the day)
        qint64 saved = -1;  // its place among the saved records (from 1), -1 none
        QString id;
        bool operator<(const FeedKey& other) const; // the feed's order
    };
    const std::map<FeedKey, QString>& feed() const { return recordFeed_; }

private:
    // Indexes of the records, kept wherever a record is stored, changed or
    // removed (indexRecord): the records kept by ID (activityRecords_) by
    // the object they were written on, the saved ones in the order saved
    // and the others as a set; and the feed.
    // `found`: the record as findRecord() finds it, when the caller has it.
    void indexRecord(const QString& id, const std::optional<QJsonObject>& found = std::nullopt);
    void indexRecords(const QJsonArray& records);

    QHash<QString, QJsonObject> activityRecords_;
    QHash<QString, QJsonArray> objectRecords_;        // objectKey -> its timeline
    QStringList savedRecordOrder_;                    // IDs of saved records, newest first
    // The company of each record made here, by ID (companyOf); none: the served one's.
    QHash<QString, QString> recordCompanies_;
    std::map<FeedKey, QString> recordFeed_;           // -> the author
    QHash<QString, FeedKey> feedKeys_;                // record ID -> its key
    QHash<QString, QStringList> savedRecordsOf_;      // object ID -> saved record IDs, oldest first
    QHash<QString, QSet<QString>> upFrontRecordsOf_;  // object ID -> others kept by ID
    QHash<QString, qint64> savedRecordPlace_;         // saved record ID -> its place (from 1)
};
