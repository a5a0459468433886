// The demo's calls keep their state: a call the user places (or redials from
// a record) rings everybody; the service answers the start at once, then the
// user's own phone picks up and, a moment later, the others join, each as
// the messenger's talk-state notice and a line of the call's log. A person
// hung up stays hung up, a person added joins, and a finished call becomes
// the newest call record (a redial's record moves up with the new call).
#include "DemoCalls.h"
#include "DemoDataFiles.h"
#include "DemoJournal.h"
#include "DemoJsonFields.h"

#include "RecordedRequest.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

namespace {

constexpr int kCallerPicksUpMs = 2500;
constexpr int kOthersJoinMs = 5000;
constexpr int kNextJoinMs = 700;
// The service's refusal of a call by a user without a bound mobile number.
constexpr int kNoBoundMobile = 27002;

// A participant's state in a log's "linker": ringing, talking, hung up.
const QString kCallRinging = QStringLiteral("0");
const QString kCallTalking = QStringLiteral("1");
const QString kCallHungUp = QStringLiteral("2");

using DemoJsonFields::text;

// A part name "members[ID]" or "phones[NAME]": its kind and its key.
bool splitPart(const QString& name, QString* kind, QString* key)
{
    const qsizetype open = name.indexOf(QLatin1Char('['));
    if (open <= 0 || !name.endsWith(QLatin1Char(']')))
        return false;
    *kind = name.left(open);
    *key = name.mid(open + 1, name.size() - open - 2);
    return true;
}

QJsonObject callPerson(const QString& memberId, const QString& name, const QString& mobile, bool caller)
{
    const bool member = !memberId.isEmpty() && memberId != QLatin1String("0");
    return QJsonObject{{"member_id", member ? memberId : QStringLiteral("0")},
                       {"linker_type", member ? "member" : "phone"},
                       {"is_caller", caller ? 1 : 0},
                       {"name", name},
                       {"mobile", mobile},
                       {"type", kCallRinging}};
}

// The caller of a start: the user whose token asks (the company's account
// when the token names nobody, as the messenger's other answers take it).
AccountPlatformModel::User callerOf(AccountPlatformModel& platform, const QString& accountPhone,
                                    const RecordedRequest& request)
{
    const QString phone = platform.phoneOfToken(request.field(QStringLiteral("access_token")).value_or(QString()));
    if (!phone.isEmpty() && platform.hasUser(phone))
        return platform.user(phone);
    return platform.hasUser(accountPhone) ? platform.user(accountPhone) : AccountPlatformModel::User{};
}

// The member a call's person is: their member id, else the colleague or
// the account of their number ("" for a number the demo does not know).
QString memberOf(const QJsonObject& person, const QJsonArray& colleagues, AccountPlatformModel& platform)
{
    const QString id = text(person, "member_id");
    if (!id.isEmpty() && id != QLatin1String("0"))
        return id;
    const QString mobile = text(person, "mobile");
    if (mobile.isEmpty())
        return {};
    for (const QJsonValue& value : colleagues)
        if (text(value.toObject(), "mobile") == mobile)
            return text(value.toObject(), "id");
    return platform.hasUser(mobile) ? platform.user(mobile).muid : QString();
}

} // namespace

DemoCalls::DemoCalls(const DemoDataFiles& files, AccountPlatformModel& platform, ImModel& im, DemoJournal& journal)
    : files_(files), platform_(platform), im_(im), journal_(journal)
{
}

QJsonObject DemoCalls::callParticipant(const QString& memberId, const QString& name, const QString& mobile) const
{
    for (const QJsonValue& value : files_.company().value(QStringLiteral("colleagues")).toArray()) {
        const QJsonObject colleague = value.toObject();
        const bool same = memberId.isEmpty() ? !name.isEmpty() && text(colleague, "name") == name
                                             : text(colleague, "id") == memberId;
        if (same)
            return callPerson(text(colleague, "id"), text(colleague, "name"),
                               mobile.isEmpty() ? text(colleague, "mobile") : mobile, false);
    }
    return callPerson(QString(), name, mobile, false);
}

void DemoCalls::fill(ServiceHost& backend)
{
    // This month's minutes of the company; each call record keeps the calls
    // with its people under "history", which the record's detail answers.
    const QJsonValue minutes = files_.messages().value(QStringLiteral("callMinutes"));
    if (minutes.isObject())
        im_.setTalkData(QStringLiteral("talk/getAccountInfo"), minutes.toObject());
    // The service rings the caller's own bound number first: a user without
    // one is refused, and the client leads to the binding.
    im_.refuseTalkStart = [this](const QString&, const RecordedRequest& request) -> std::optional<ImModel::TalkRefusal> {
        if (callerOf(platform_, files_.accountPhone(), request).mobile.isEmpty())
            return ImModel::TalkRefusal{kNoBoundMobile, QStringLiteral("您尚未绑定手机号")};
        return std::nullopt;
    };
    im_.onTalkCommand = [this, &backend](const QString& command, const QString& session, const RecordedRequest& request) {
        if (command == QLatin1String("talk/talk") || command == QLatin1String("talk/reDial"))
            startCall(backend, session, request);
        else if (!calls_.contains(session))
            return;
        else if (command == QLatin1String("talk/addTalkUsers"))
            ring(backend, session, requestedPeople(request));
        else if (command == QLatin1String("talk/deleteTalkUsers"))
            for (const MultipartPart& part : request.multipartParts()) {
                if (part.name == QLatin1String("tel[]"))
                    setCallState(backend, session, part.text(), kCallHungUp, false);
            }
        else if (command == QLatin1String("talk/closeTalk"))
            endCall(session);
    };
}

void DemoCalls::startCall(ServiceHost& backend, const QString& session, const RecordedRequest& request)
{
    const AccountPlatformModel::User caller = callerOf(platform_, files_.accountPhone(), request);
    Call call;
    call.started = request.time().toSecsSinceEpoch();
    call.caller = caller.muid;
    QList<QJsonObject> called;
    const QString talkId = request.field(QStringLiteral("talk_id")).value_or(QString());
    if (!talkId.isEmpty()) {
        // A redial rings the people of the record again, the others of the
        // call as the caller's own list shows them.
        call.talkId = talkId.toLongLong();
        for (const QJsonValue& value : im_.talkRecords()) {
            if (text(value.toObject(), "talk_id") != talkId)
                continue;
            const QJsonObject seen = im_.talkSeenBy(value.toObject(), caller.muid);
            for (const QJsonValue& person : seen.value(QStringLiteral("linker")).toArray())
                called.append(callParticipant(text(person.toObject(), "member_id"), text(person.toObject(), "name"),
                                              text(person.toObject(), "mobile")));
        }
    } else {
        for (const QJsonValue& value : im_.talkRecords())
            call.talkId = qMax(call.talkId, value.toObject().value(QStringLiteral("talk_id")).toInteger());
        for (const Call& running : std::as_const(calls_))
            call.talkId = qMax(call.talkId, running.talkId);
        ++call.talkId;
        called = requestedPeople(request);
    }
    const QJsonArray linker{callPerson(caller.muid, caller.name, caller.mobile, true)};
    call.log = QJsonObject{{"talkStatus", 0}, {"linker", linker}, {"record", QJsonArray()}};
    calls_.insert(session, call);
    QTimer::singleShot(kCallerPicksUpMs, &backend, [this, &backend, session, mobile = caller.mobile] {
        setCallState(backend, session, mobile, kCallTalking, true);
    });
    ring(backend, session, called);
}

QList<QJsonObject> DemoCalls::requestedPeople(const RecordedRequest& request) const
{
    QList<QJsonObject> people;
    for (const MultipartPart& part : request.multipartParts()) {
        QString kind;
        QString key;
        if (!splitPart(part.name, &kind, &key))
            continue;
        // A number dialled is its colleague's, when it is one.
        const QString member = kind == QLatin1String("members") ? key : im_.memberOfNumber(part.text());
        people.append(member.isEmpty() ? callPerson(QString(), key, part.text(), false)
                                       : callParticipant(member, QString(), part.text()));
    }
    return people;
}

void DemoCalls::ring(ServiceHost& backend, const QString& session, const QList<QJsonObject>& people)
{
    QJsonArray linker = calls_[session].log.value(QStringLiteral("linker")).toArray();
    QStringList ringing;
    for (const QJsonObject& called : people) {
        const QString mobile = text(called, "mobile");
        bool known = false;
        for (qsizetype i = 0; i < linker.size(); ++i) {
            if (text(linker.at(i).toObject(), "mobile") != mobile)
                continue;
            // Called again after hanging up: rings again.
            QJsonObject person = linker.at(i).toObject();
            person.insert(QStringLiteral("type"), kCallRinging);
            linker.replace(i, person);
            known = true;
        }
        if (!known)
            linker.append(called);
        ringing.append(mobile);
    }
    calls_[session].log.insert(QStringLiteral("linker"), linker);
    im_.setTalkLog(session, calls_[session].log);
    for (qsizetype i = 0; i < ringing.size(); ++i)
        QTimer::singleShot(kOthersJoinMs + kNextJoinMs * int(i), &backend, [this, &backend, session, mobile = ringing.at(i)] {
            setCallState(backend, session, mobile, kCallTalking, true);
        });
}

void DemoCalls::setCallState(ServiceHost& backend, const QString& session, const QString& mobile, const QString& state,
                               bool push)
{
    if (!calls_.contains(session))
        return;
    QJsonObject& log = calls_[session].log;
    QJsonArray people = log.value(QStringLiteral("linker")).toArray();
    QJsonArray lines = log.value(QStringLiteral("record")).toArray();
    bool changed = false;
    for (qsizetype i = 0; i < people.size(); ++i) {
        QJsonObject person = people.at(i).toObject();
        // Only a ringing phone is picked up: a person hung up before the
        // answer does not join after all.
        if (text(person, "mobile") != mobile || (state == kCallTalking && text(person, "type") != kCallRinging))
            continue;
        person.insert(QStringLiteral("type"), state);
        people.replace(i, person);
        // The service lists a call's lines newest first.
        lines.prepend(QJsonObject{{"type", state.toInt()},
                                  {"name", person.value(QStringLiteral("name"))},
                                  {"mobile", mobile},
                                  {"time", ServiceHost::now().toSecsSinceEpoch()}});
        changed = true;
    }
    if (!changed)
        return;
    log.insert(QStringLiteral("linker"), people);
    log.insert(QStringLiteral("record"), lines);
    im_.setTalkLog(session, log);
    if (!push)
        return;
    const QJsonObject frame{{"type", "notice"},
                            {"data", QJsonObject{{"type_detail", "talk_state"}, {"mobile", mobile}, {"type", state.toInt()}}}};
    // The notice reaches the sockets of the call's own people only.
    QStringList addressees;
    for (const QJsonValue& value : std::as_const(people))
        addressees.append(memberOf(value.toObject(), files_.company().value(QStringLiteral("colleagues")).toArray(), platform_));
    addressees.removeAll(QString());
    addressees.removeDuplicates();
    for (const QString& member : std::as_const(addressees))
        backend.pushFrameTo(member, QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

void DemoCalls::endCall(const QString& session)
{
    Call call = calls_.take(session);
    call.log.insert(QStringLiteral("talkStatus"), 1);
    im_.setTalkLog(session, call.log);
    // What is kept of the call is the act: who called whom (a colleague by
    // member id, anyone else by number and the name the caller gave), when,
    // for how long. Names and pictures are the people's own when the
    // records are answered.
    QJsonArray people;
    for (const QJsonValue& value : call.log.value(QStringLiteral("linker")).toArray()) {
        const QJsonObject person = value.toObject();
        if (person.value(QStringLiteral("is_caller")).toInteger() == 1)
            continue;
        const QString memberId = text(person, "member_id");
        QJsonObject called{{"mobile", person.value(QStringLiteral("mobile"))}};
        if (memberId.isEmpty() || memberId == QLatin1String("0"))
            called.insert(QStringLiteral("name"), person.value(QStringLiteral("name")));
        else
            called.insert(QStringLiteral("member"), memberId);
        people.append(called);
    }
    const QJsonObject act{{"kind", "call"},
                          {"talk", call.talkId},
                          {"caller", call.caller},
                          {"started", call.started},
                          {"seconds", ServiceHost::now().toSecsSinceEpoch() - call.started},
                          {"people", people}};
    keepCall(act);
    journal_.write(act);
}

void DemoCalls::keepCall(const QJsonObject& act)
{
    // The call's record is its caller's: the people called, and this call
    // first in its history, above a redialled record's earlier ones (as the
    // caller saw them); the others of the call see it from their side.
    const qint64 talkId = act.value(QStringLiteral("talk")).toInteger();
    const QString caller = text(act, "caller");
    const qint64 started = act.value(QStringLiteral("started")).toInteger();
    QJsonArray people;
    for (const QJsonValue& value : act.value(QStringLiteral("people")).toArray()) {
        const QJsonObject called = value.toObject();
        const QString memberId = text(called, "member");
        QJsonObject entry{{"name", called.value(QStringLiteral("name"))}, {"mobile", called.value(QStringLiteral("mobile"))}};
        if (!memberId.isEmpty()) {
            const QJsonObject person = callParticipant(memberId, QString(), text(called, "mobile"));
            entry.insert(QStringLiteral("name"), person.value(QStringLiteral("name")));
            if (text(person, "member_id") != QLatin1String("0"))
                entry.insert(QStringLiteral("member_id"), text(person, "member_id"));
        }
        people.append(entry);
    }
    QJsonArray history;
    qint64 id = 0;
    for (const QJsonValue& value : im_.talkRecords()) {
        id = qMax(id, value.toObject().value(QStringLiteral("id")).toInteger());
        if (value.toObject().value(QStringLiteral("talk_id")).toInteger() == talkId)
            history = im_.talkSeenBy(value.toObject(), caller).value(QStringLiteral("history")).toArray();
    }
    history.prepend(QJsonObject{
        {"created", started}, {"is_caller", 1}, {"total_time", act.value(QStringLiteral("seconds")).toInteger()}});
    im_.removeTalkRecords(talkId);
    im_.addTalkRecord(QJsonObject{{"id", id + 1},
                                  {"talk_id", talkId},
                                  {"created", started},
                                  {"is_caller", 1},
                                  {"linker", people},
                                  {"history", history},
                                  {"owner", caller}});
}
