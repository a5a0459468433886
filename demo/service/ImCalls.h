#pragma once

#include "ImPartRef.h"
#include "ServiceReply.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class ImAccess;
class ImDirectory;
class RecordedRequest;
struct ImHooks;

// The messenger's multi-party calls: the running sessions with their logs
// and the records of finished calls, each member's own list of them, and the
// talk commands that start, change, end and list them. Main thread, with the
// messenger's model.
class ImCalls final {
public:
    static constexpr int kTalkPageSize = 25;
    static constexpr int kTalkEndedCode = 27012;

    ImCalls(const ImHooks& hooks, const ImDirectory& directory, const ImAccess& access)
        : hooks_(hooks), directory_(directory), access_(access)
    {
    }

    // --- Call records {"id", "talk_id", "linker", "created"}; the newest last.
    // A record is listed again to every member who had deleted its talk.
    void addTalkRecord(const QJsonObject& record)
    {
        talks_.append(record);
        talkDeletedBy_.remove(record.value(QStringLiteral("talk_id")).toInteger());
    }
    // The member the stored call records belong to (see ImModel::setTalkOwner).
    void setTalkOwner(const QString& memberId) { talkOwner_ = memberId; }
    QJsonArray talkRecords() const { return talks_; }
    // Removes the records of the talk `talkId`.
    void removeTalkRecords(qint64 talkId);
    // A stored call record as `member` sees it ({} when not in the call),
    // without its "owner"; as it is stored without setTalkOwner.
    QJsonObject talkSeenBy(const QJsonObject& record, const QString& member) const;
    // A call record's or log's "linker" people with their names and pictures.
    QJsonObject withCallPeople(QJsonObject talk) const;

    // --- Running sessions; closing another answers kTalkEndedCode.
    void addRunningSession(const QString& sessionId) { sessions_.append(sessionId); }
    QStringList runningSessions() const { return sessions_; }
    void setTalkLog(const QString& sessionId, const QJsonObject& log)
    {
        talkLogs_[sessionId] = log;
    }
    void setTalkRefusal(const QString& command, int code) { talkRefusals_[command] = code; }
    void setTalkData(const QString& command, const QJsonObject& data) { talkData_[command] = data; }
    void setTalkDropped(const QString& command, bool dropped) { talkDrops_[command] = dropped; }

    // The reply to a running call's command (and to the commands answered
    // through the same switches: the binding of the caller's number, its
    // mail, the minutes).
    ServiceReply callReply(const QString& command, const RecordedRequest& request);
    // The reply to "talk/getRecentTalkRecord", "talk/deleteTalkRecord" or "talk/closeTalk".
    ServiceReply recordReply(const QString& command, const RecordedRequest& request);

private:
    // `person` of a call with the member id of its number's colleague (memberOfNumber).
    QJsonObject withNumberResolved(QJsonObject person) const;
    QJsonObject withNumbersResolved(QJsonObject talk) const;
    // The call records the requester is listed (setTalkOwner), oldest first,
    // as they see them; every stored record without it.
    QJsonArray talksOf(const RecordedRequest& request) const;
    // The history of one call record the request names.
    ServiceReply recordHistoryReply(const RecordedRequest& request) const;

    ImPartRef<const ImHooks> hooks_;
    ImPartRef<const ImDirectory> directory_;
    ImPartRef<const ImAccess> access_;
    QJsonArray talks_;
    QString talkOwner_;
    QMap<qint64, QSet<QString>> talkDeletedBy_; // talk id -> the members who deleted its record
    QStringList sessions_;
    QMap<QString, QJsonObject> talkLogs_;
    QMap<QString, int> talkRefusals_;
    QMap<QString, QJsonObject> talkData_;
    QMap<QString, bool> talkDrops_;
    int nextSession_ = 1;
};
