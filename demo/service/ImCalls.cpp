/*
 * Plays the calling side of the messenger: it opens and closes sessions, keeps call records and
 * shows each member their own view of them. callReply handles the commands of a running call and
 * recordReply the listing, deleting and closing, both working on the same session list. Records
 * are stored once, from the owner's side; talksOf filters out what the requester deleted and turns
 * the rest round through talkSeenBy. Names and pictures are added only when a reply is built, so
 * the stored records stay as they were given.
 */
#include "ImCalls.h"

#include "ImAccess.h"
#include "ImDirectory.h"
#include "ImHooks.h"
#include "ImRequestFields.h"
#include "RecordedRequest.h"
#include "ServiceHost.h"

#include <optional>

ServiceReply ImCalls::callReply(const QString& command, const RecordedRequest& request)
{
    // The switches are tried in a fixed order: dropped, refused, fixed data, then the normal
    // course. A command caught by one of them opens no session and calls no hook.
    if (talkDrops_.value(command))
        return ServiceHost::imReply(0, QString()).dropped();
    // An unset command reads as 0, so setting a refusal code of 0 lifts an earlier refusal.
    if (const int code = talkRefusals_.value(command))
        return ServiceHost::imReply(code, QStringLiteral("无法通话(%1)").arg(code));
    if (talkData_.contains(command))
        return ServiceHost::imReply(0, QString(), talkData_.value(command));
    if (command == QLatin1String("talk/talk") || command == QLatin1String("talk/reDial")) {
        // The hook may refuse before a session number is used up, so a refused start leaves no
        // trace in the session list.
        if (hooks_->refuseTalkStart)
            if (const std::optional<ImHooks::TalkRefusal> refusal =
                    hooks_->refuseTalkStart(command, request))
                return ServiceHost::imReply(refusal->code, refusal->description);
        // The first call is "s1", the next "s2"; the session is already listed as running when
        // onTalkCommand hears of it.
        const QString session = QStringLiteral("s") + QString::number(nextSession_++);
        sessions_.append(session);
        if (hooks_->onTalkCommand)
            hooks_->onTalkCommand(command, session, request);
        return ServiceHost::imReply(0, QString(),
                                    QJsonObject{{QStringLiteral("session_id"), session}});
    }
    if (command == QLatin1String("talk/getTalkLog")) {
        const QString session = ImFields::field(request, "session_id");
        // A stored log keeps answering after its session is closed. A running session without a
        // log gets an empty "linker" list rather than the ended code.
        if (!sessions_.contains(session) && !talkLogs_.contains(session))
            return ServiceHost::imReply(kTalkEndedCode, QStringLiteral("会议已经结束"));
        return ServiceHost::imReply(0, QString(), withCallPeople(talkLogs_.value(session)));
    }
    if (command == QLatin1String("talk/getTalkRecordInfo"))
        return recordHistoryReply(request);
    if ((command == QLatin1String("user/verifyCode") ||
         command == QLatin1String("RQUser/verifyCode")) &&
        ImFields::field(request, "code").isEmpty())
        return ServiceHost::imReply(1, QStringLiteral("验证码错误"));
    if (hooks_->onTalkCommand && (command == QLatin1String("talk/addTalkUsers") ||
                                  command == QLatin1String("talk/deleteTalkUsers")))
        hooks_->onTalkCommand(command, ImFields::field(request, "session_id"), request);
    // talk/addTalkUsers, talk/deleteTalkUsers, the code request, the mail and
    // the minutes (empty unless setTalkData gives them)
    return ServiceHost::imReply(0, QString());
}

ServiceReply ImCalls::recordHistoryReply(const RecordedRequest& request) const
{
    // The people of the record the request names (by "id") and the calls
    // with them the record keeps under "history"; an unknown record has neither.
    const QString id = ImFields::field(request, "id");
    // The search covers only the records the requester can see, so another member's call is
    // answered like an unknown one.
    for (const QJsonValue& value : talksOf(request)) {
        const QJsonObject record = value.toObject();
        if (ImFields::idText(record.value(QStringLiteral("id"))) != id)
            continue;
        return ServiceHost::imReply(
            0, QString(),
            QJsonObject{
                {QStringLiteral("linker"), withCallPeople(record).value(QStringLiteral("linker"))},
                {QStringLiteral("log"), record.value(QStringLiteral("history")).toArray()}});
    }
    return ServiceHost::imReply(0, QString(), QJsonObject());
}

ServiceReply ImCalls::recordReply(const QString& command, const RecordedRequest& request)
{
    if (command == QLatin1String("talk/getRecentTalkRecord")) {
        // "max_id" is exclusive, and pages run from the newest record back. With ids 1 to 60, a
        // max_id of 61 gives 60 down to 36, and 36 then gives 35 down to 11. Text that is not a
        // number reads as 0, which leaves out every positive id.
        const qint64 maxId = ImFields::field(request, "max_id").toLongLong();
        const QJsonArray talks = talksOf(request);
        QJsonArray page;
        for (qsizetype i = talks.size() - 1; i >= 0 && page.size() < kTalkPageSize; --i) {
            const QJsonObject talk = talks.at(i).toObject();
            if (ImFields::integer(talk.value(QStringLiteral("id"))) < maxId)
                page.append(withCallPeople(talk));
        }
        return ServiceHost::imReply(0, QString(), page);
    }
    if (command == QLatin1String("talk/deleteTalkRecord")) {
        // Each member's list is their own: the other people of the call keep the record.
        const qint64 talkId = ImFields::field(request, "id").toLongLong();
        // The request's "id" is matched with the records' "talk_id". Without an owner there are no
        // separate lists, so the records themselves go; otherwise only a mark for this member is
        // kept.
        if (talkOwner_.isEmpty())
            removeTalkRecords(talkId);
        else
            talkDeletedBy_[talkId].insert(access_->requester(request));
        return ServiceHost::imReply(0, QString());
    }
    // talk/closeTalk
    const QString session = ImFields::field(request, "session_id");
    // Removing doubles as the check: a second close of the same session finds nothing and gets the
    // ended code. Unlike at the start of a call, the session is already off the list when the hook
    // runs.
    if (!sessions_.removeOne(session))
        return ServiceHost::imReply(kTalkEndedCode, QStringLiteral("会议已经结束"));
    if (hooks_->onTalkCommand)
        hooks_->onTalkCommand(command, session, request);
    return ServiceHost::imReply(0, QString());
}

QJsonObject ImCalls::withCallPeople(QJsonObject talk) const
{
    // Numbers are resolved first because the directory looks people up by "member_id", which a
    // person dialled by number may not have yet.
    QJsonArray people = withNumbersResolved(talk).value(QStringLiteral("linker")).toArray();
    for (qsizetype i = 0; i < people.size(); ++i)
        people.replace(i, directory_->withPerson(people.at(i).toObject(), "member_id", "name"));
    talk.insert(QStringLiteral("linker"), people);
    return talk;
}

QJsonObject ImCalls::withNumberResolved(QJsonObject person) const
{
    const QString memberId = ImFields::idText(person.value(QStringLiteral("member_id")));
    const QString mobile = ImFields::idText(person.value(QStringLiteral("mobile")));
    // A member id of "0" counts as none, so such a person is still looked up by number; any other
    // id is left alone.
    if (!hooks_->memberOfNumber || (!memberId.isEmpty() && memberId != QLatin1String("0")) ||
        mobile.isEmpty())
        return person;
    const QString colleague = hooks_->memberOfNumber(mobile);
    if (colleague.isEmpty())
        return person;
    person.insert(QStringLiteral("member_id"), colleague);
    // The type is changed only where the entry carries one, so no new field appears in the others.
    if (person.contains(QStringLiteral("linker_type")))
        person.insert(QStringLiteral("linker_type"), QStringLiteral("member"));
    return person;
}

QJsonObject ImCalls::withNumbersResolved(QJsonObject talk) const
{
    if (!hooks_->memberOfNumber)
        return talk;
    QJsonArray people = talk.value(QStringLiteral("linker")).toArray();
    for (qsizetype i = 0; i < people.size(); ++i)
        people.replace(i, withNumberResolved(people.at(i).toObject()));
    talk.insert(QStringLiteral("linker"), people);
    return talk;
}

QJsonArray ImCalls::talksOf(const RecordedRequest& request) const
{
    if (talkOwner_.isEmpty())
        return talks_;
    const QString member = access_->requester(request);
    QJsonArray seen;
    for (const QJsonValue& value : talks_) {
        // Deletion is marked per talk, so it hides all records sharing that "talk_id" from this
        // member until addTalkRecord clears the mark.
        if (talkDeletedBy_
                .value(ImFields::integer(value.toObject().value(QStringLiteral("talk_id"))))
                .contains(member))
            continue;
        const QJsonObject talk = talkSeenBy(value.toObject(), member);
        if (!talk.isEmpty())
            seen.append(talk);
    }
    return seen;
}

QJsonObject ImCalls::talkSeenBy(const QJsonObject& stored, const QString& member) const
{
    // A colleague dialled by number took part in the call as themself.
    QJsonObject record = withNumbersResolved(stored);
    // A record's own "owner" goes before the common talkOwner_, and taking it out keeps the field
    // from reaching the client.
    const QJsonValue named = record.take(QStringLiteral("owner"));
    const QString owner = named.isUndefined() ? talkOwner_ : ImFields::idText(named);
    if (owner.isEmpty() || member == owner)
        return record;
    QJsonArray others;
    bool in = false;
    for (const QJsonValue& person : record.value(QStringLiteral("linker")).toArray()) {
        if (ImFields::idText(person.toObject().value(QStringLiteral("member_id"))) == member)
            in = true;
        else
            others.append(person);
    }
    if (!in)
        return {};
    // The member's entry gives way to the owner's: a call of A with B and C is stored as [B, C],
    // and B sees [A, C].
    others.prepend(QJsonObject{{QStringLiteral("member_id"), owner}});
    // The owner's call is one the member received; of a call the owner
    // received, only a two-party one is known to be the member's own.
    const auto seen = [&](QJsonObject entry) {
        const bool ownerCalled = ImFields::integer(entry.value(QStringLiteral("is_caller"))) == 1;
        // The owner is already among the others here, so a size of 1 means a two-party call. A
        // stored 1 turns into 0; a stored 0 turns into 1 with one other person and stays 0 with
        // two or more.
        entry.insert(QStringLiteral("is_caller"), !ownerCalled && others.size() == 1 ? 1 : 0);
        return entry;
    };
    QJsonObject talk = seen(record);
    QJsonArray history;
    // Each past call is turned round by its own "is_caller", but with the number of people taken
    // from the record as a whole.
    for (const QJsonValue& entry : record.value(QStringLiteral("history")).toArray())
        history.append(seen(entry.toObject()));
    if (record.contains(QStringLiteral("history")))
        talk.insert(QStringLiteral("history"), history);
    talk.insert(QStringLiteral("linker"), others);
    return talk;
}

void ImCalls::removeTalkRecords(qint64 talkId)
{
    // Going backwards keeps the indexes still to be visited valid when an entry is removed.
    for (qsizetype i = talks_.size() - 1; i >= 0; --i)
        if (ImFields::integer(talks_.at(i).toObject().value(QStringLiteral("talk_id"))) == talkId)
            talks_.removeAt(i);
}
