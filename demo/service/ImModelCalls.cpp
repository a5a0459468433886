/*
 * Answers the call commands through one function: each route hands its command name to callReply,
 * which tries the scripted outcomes first and the command's own behaviour after them. A start puts
 * a new session id in sessions_, and the log command later looks there and in talkLogs_ to decide
 * whether the session is known. Hooks run inside the request, before its reply is built.
 */
#include "ImModel.h"

#include "RecordedRequest.h"

namespace {

// An absent field reads as an empty string, so callers cannot tell it from one sent empty.
QString field(const RecordedRequest& request, const char* name)
{
    return request.field(QString::fromLatin1(name)).value_or(QString());
}

// The history of one call record: the people of the record the request names
// (by "id") and the calls with them the record keeps under "history"; an
// unknown record has neither.
ServiceReply recordHistoryReply(const ImModel& model, const QJsonArray& records, const RecordedRequest& request)
{
    const QString id = field(request, "id");
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        const QJsonValue own = record.value(QStringLiteral("id"));
        // A stored id may be a number or text, while the request's is text: 12 and "12" both match
        // "12". The first match wins.
        if ((own.isDouble() ? QString::number(own.toInteger()) : own.toString()) != id)
            continue;
        return ServiceHost::imReply(0, QString(),
                                    QJsonObject{{QStringLiteral("linker"), model.withCallPeople(record).value(QStringLiteral("linker"))},
                                                {QStringLiteral("log"), record.value(QStringLiteral("history")).toArray()}});
    }
    return ServiceHost::imReply(0, QString(), QJsonObject());
}

} // namespace

void ImModel::installCalls(ServiceHost& backend)
{
    // The binding of the caller's number answers through the same switches
    // (setTalkRefusal, setTalkDropped, setTalkData) as the talk commands.
    for (const char* command : {"talk/talk", "talk/reDial", "talk/getTalkLog", "talk/addTalkUsers",
                                "talk/deleteTalkUsers", "user/updateUserEmail", "talk/getTalkRecordInfo",
                                "talk/getAccountInfo", "user/sendVerifyEmail"}) {
        // The lambda outlives the loop, so it keeps its own copy of the name.
        const QString name = QString::fromLatin1(command);
        serve(backend, command, [this, name](const RecordedRequest& request) { return callReply(name, request); });
    }
    installCodeSteps(backend);
}

ServiceReply ImModel::callReply(const QString& command, const RecordedRequest& request)
{
    // The order decides when several switches are set: a drop beats a refusal, and a refusal beats
    // replacement data. Each returns before a session is made or a hook is called.
    if (talkDrops_.value(command))
        return ServiceHost::imReply(0, QString()).dropped();
    if (const int code = talkRefusals_.value(command))
        return ServiceHost::imReply(code, QStringLiteral("无法通话(%1)").arg(code));
    // Tests for presence, so an empty object set as data still replaces the reply.
    if (talkData_.contains(command))
        return ServiceHost::imReply(0, QString(), talkData_.value(command));
    if (command == QLatin1String("talk/talk") || command == QLatin1String("talk/reDial")) {
        // Asked before a number is taken, so a refused start leaves no session behind.
        if (refuseTalkStart)
            if (const std::optional<TalkRefusal> refusal = refuseTalkStart(command, request))
                return ServiceHost::imReply(refusal->code, refusal->description);
        // With nextSession_ at 3 this gives "s3" and leaves 4 for the next start.
        const QString session = QStringLiteral("s") + QString::number(nextSession_++);
        sessions_.append(session);
        if (onTalkCommand)
            onTalkCommand(command, session, request);
        return ServiceHost::imReply(0, QString(), QJsonObject{{QStringLiteral("session_id"), session}});
    }
    if (command == QLatin1String("talk/getTalkLog")) {
        const QString session = field(request, "session_id");
        // Either source is enough: a running session without a log answers from an empty object,
        // and a stored log answers even when its session is not running.
        if (!sessions_.contains(session) && !talkLogs_.contains(session))
            return ServiceHost::imReply(kTalkEndedCode, QStringLiteral("会议已经结束"));
        return ServiceHost::imReply(0, QString(), withCallPeople(talkLogs_.value(session)));
    }
    if (command == QLatin1String("talk/getTalkRecordInfo"))
        return recordHistoryReply(*this, talksOf(request), request);
    if ((command == QLatin1String("user/verifyCode") || command == QLatin1String("RQUser/verifyCode"))
        && field(request, "code").isEmpty())
        return ServiceHost::imReply(1, QStringLiteral("验证码错误"));
    if (onTalkCommand && (command == QLatin1String("talk/addTalkUsers") || command == QLatin1String("talk/deleteTalkUsers")))
        onTalkCommand(command, field(request, "session_id"), request);
    // talk/addTalkUsers, talk/deleteTalkUsers, the code request, the mail and
    // the minutes (empty unless setTalkData gives them)
    return ServiceHost::imReply(0, QString());
}
