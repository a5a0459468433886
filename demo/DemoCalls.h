#pragma once

#include "AccountPlatformModel.h"
#include "ImModel.h"
#include "RecordedRequest.h"
#include "ServiceHost.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

class DemoDataFiles;
class DemoJournal;

// The running calls and the records of finished ones: a call the user
// places (or redials) rings its people, who pick up a moment later; a
// finished call is journalled as its act and becomes the newest call record.
class DemoCalls final {
public:
    DemoCalls(const DemoDataFiles& files, AccountPlatformModel& platform, ImModel& im, DemoJournal& journal);

    // Answers the messenger's call commands from now on.
    void fill(ServiceHost& backend);
    // Makes the finished call `act` (as its journal line keeps it: the talk,
    // its caller, when it started, how long it lasted, the people called by
    // member or number) the newest call record, in place of an earlier
    // record of its talk, whose calls it keeps below its own.
    void keepCall(const QJsonObject& act);

private:
    struct Call {
        QJsonObject log{}; // as "talk/getTalkLog" answers it
        qint64 talkId = 0; // the record the call ends in
        qint64 started = 0;
        QString caller{}; // the member who placed it, whose record it is
    };
    void startCall(ServiceHost& backend, const QString& session, const RecordedRequest& request);
    // The people a start or an addition names by its parts "members[ID]" and "phones[NAME]".
    QList<QJsonObject> requestedPeople(const RecordedRequest& request) const;
    // Rings each of `people` in the call (adding those not yet in it); each picks up a moment later.
    void ring(ServiceHost& backend, const QString& session, const QList<QJsonObject>& people);
    // The state of the call's people of that number; pushed as a talk-state notice with `push`.
    void setCallState(ServiceHost& backend, const QString& session, const QString& mobile, const QString& state, bool push);
    void endCall(const QString& session);
    // A participant of a call: the colleague of that member id (or, without
    // one, that name), else a phone number.
    QJsonObject callParticipant(const QString& memberId, const QString& name, const QString& mobile) const;

    const DemoDataFiles& files_;
    AccountPlatformModel& platform_;
    ImModel& im_;
    DemoJournal& journal_;
    QMap<QString, Call> calls_; // running, by session
};
