#include "ImModel.h"

#include "AccountPlatformModel.h"
#include "RecordedRequest.h"
#include "ReplyHold.h"
#include "ServiceHost.h"
#include "ServiceReply.h"

#include <QJsonDocument>
#include <QUrl>

namespace {

QString field(const RecordedRequest& request, const char* name)
{
    return request.field(QString::fromLatin1(name)).value_or(QString());
}

// The messenger's binding request as the account platform's own: the same
// fields, as a form, with the client type and code length the account side sends.
RecordedRequest asAccountRequest(const RecordedRequest& request)
{
    QList<QPair<QString, QString>> fields = request.formFields();
    for (const MultipartPart& part : request.multipartParts())
        fields.append({part.name, part.text()});
    fields.append({QStringLiteral("fromType"), QStringLiteral("3")});
    fields.append({QStringLiteral("codeNum"), QStringLiteral("4")});
    QByteArray form;
    for (const auto& [name, value] : std::as_const(fields))
        form += (form.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    RecordedRequest account = request;
    account.body = form;
    account.headers.removeIf([](const auto& header) { return header.first.toLower() == "content-type"; });
    account.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")));
    return account;
}

qint64 integer(const QJsonValue& value)
{
    return value.isString() ? value.toString().toLongLong() : value.toVariant().toLongLong();
}

// A member id given as a number or as text.
QString idText(const QJsonValue& id)
{
    return id.isDouble() ? QString::number(id.toInteger()) : id.toString();
}

} // namespace

ReplyHold* ImModel::holdReplies(ServiceHost& backend) const
{
    return backend.hold(QString(), [this](const RecordedRequest& request) { return serves(request.path); });
}

void ImModel::serve(ServiceHost& backend, const char* command, std::function<ServiceReply(const RecordedRequest&)> answer,
                    bool anyToken)
{
    backend.onPost(path(command), [this, anyToken, answer = std::move(answer)](const RecordedRequest& request) {
        if (!anyToken && requester(request).isEmpty())
            return ServiceHost::imReply(kSessionEndedCode, QStringLiteral("登录已失效")).withDelay(delayMs_);
        if (!inAskersCompany(request))
            return asService(ServiceHost::imReply(1, QStringLiteral("您不是该企业成员")))
                .withDelay(delayMs_);
        ServiceReply reply = asService(answer(request));
        // The chat's files are handed out to the asker's session only.
        if (platform_ && reply.body.contains(kFilePrefix))
            reply = reply.withBody(AccountPlatformModel::withSessionAddresses(
                reply.body, {QString::fromLatin1(kFilePrefix)}, field(request, "access_token")));
        return reply.withDelay(delayMs_);
    });
}

bool ImModel::fileOpenTo(const QString& path, const RecordedRequest& request) const
{
    if (!platform_)
        return true;
    // The client asks for a picture's sizes by appending ".middle.jpg" or
    // ".big.jpg" to the address it was given, so after its session.
    QString token = request.queryValue(QStringLiteral("access_token"));
    for (const QLatin1String size : {QLatin1String(".middle.jpg"), QLatin1String(".big.jpg")})
        if (token.endsWith(size))
            token.chop(size.size());
    const QString phone = token.isEmpty() || !platform_->isTokenActive(token) ? QString() : platform_->phoneOfToken(token);
    if (phone.isEmpty() || !platform_->hasUser(phone))
        return false;
    const QString member = platform_->user(phone).muid;
    if (!member.isEmpty() && uploaders_.value(path) == member)
        return true;
    // Else those of a chat that holds it, in a company of theirs.
    for (const QJsonValue& value : messages_) {
        const QJsonObject message = value.toObject();
        if (!message.value(QStringLiteral("msg")).toString().contains(path))
            continue;
        const QString qzId = message.value(QStringLiteral("qz_id")).toVariant().toString();
        if (!qzId.isEmpty() && !platform_->isMember(phone, qzId))
            continue;
        const qint64 ftype = message.value(QStringLiteral("ftype")).toVariant().toLongLong();
        const QString to = message.value(QStringLiteral("fid")).toVariant().toString();
        const QString from = message.value(QStringLiteral("uid")).toVariant().toString();
        if (ftype == 0 ? (member == to || member == from) : mayUse(ftype, to, member))
            return true;
    }
    return false;
}

ServiceReply ImModel::fileReply(const QString& path, const RecordedRequest& request,
                             const ServiceReply& file) const
{
    return fileOpenTo(path, request)
               ? file
               : ServiceHost::textReply("您没有权限", "text/plain; charset=utf-8", 403);
}

bool ImModel::inAskersCompany(const RecordedRequest& request) const
{
    if (!platform_)
        return true;
    const QString phone = platform_->phoneOfToken(field(request, "access_token"));
    if (phone.isEmpty())
        return true; // the session check (or the command's own) answers it
    // The client names the company as "qz_id", the colleague search as "qzid".
    for (const char* name : {"qz_id", "qzid"}) {
        const QString qzId = field(request, name);
        if (!qzId.isEmpty() && !platform_->isMember(phone, qzId))
            return false;
    }
    return true;
}

ServiceReply ImModel::asService(ServiceReply reply) const
{
    if (refusalTipLevel_ == 0)
        return reply;
    QJsonObject body = QJsonDocument::fromJson(reply.body).object();
    const QJsonValue code = body.value(QStringLiteral("error_code"));
    const qint64 number = integer(code);
    if (code.isUndefined() || number == 0 || number == kSessionEndedCode || body.contains(QStringLiteral("tip_level")))
        return reply;
    body.insert(QStringLiteral("tip_level"), refusalTipLevel_);
    return reply.withBody(ServiceHost::compactJson(body));
}

void ImModel::install(ServiceHost& backend)
{
    for (const auto& [name, value] : backend.settingsPointingAtSelf())
        if (name == QLatin1String("CRM_ROOT_IM"))
            root_ = QUrl(value).path();
    for (const char* command : {"im/im_init", "im/delRecently", "talk/getRecentTalkRecord", "talk/deleteTalkRecord",
                                "talk/closeTalk"}) {
        const QString name = QString::fromLatin1(command);
        serve(backend, command, [this, name](const RecordedRequest& request) { return reply(name, request); });
    }
    // A signed-in client asks for its own profile; without the account
    // platform (installWith) nobody is known, so the answer carries no
    // profile fields and the client's own member id stays unknown. The
    // profile answer checks the token itself.
    serve(
        backend, "user/getUserInfoInQZ",
        [this](const RecordedRequest& request) {
            return platform_ ? profileReply(*platform_, request) : ServiceHost::imReply(0, QString());
        },
        true);
    // A conversation opened anywhere in the client asks for its window and history.
    installChat(backend);
    installChoosers(backend);
    installCalls(backend);
}

void ImModel::installWith(AccountPlatformModel& platform, ServiceHost& backend)
{
    platform.install(backend);
    platform_ = &platform;
    // A session the platform handed out and has not ended is its user's.
    if (!memberOfToken)
        memberOfToken = [&platform](const QString& token) {
            const QString phone = platform.phoneOfToken(token);
            return phone.isEmpty() || !platform.isTokenActive(token) || !platform.hasUser(phone)
                       ? QString()
                       : platform.user(phone).muid;
        };
    install(backend);
}

bool ImModel::handsOn(const QString& requestPath) const
{
    return platform_ && platform_->handlerOf(requestPath) && requestPath.startsWith(root_)
           && kSharedCodeSteps.contains(requestPath.mid(root_.size()));
}

void ImModel::installCodeSteps(ServiceHost& backend)
{
    // The account platform's number binding shares these paths with the
    // messenger's: its requests carry "fromType", the messenger's do not.
    // The messenger's code step asks and checks on the account's "RQUser"
    // paths too. The platform checks the token of each itself (a
    // registration's code step has none).
    for (const QString& name : kSharedCodeSteps) {
        const QByteArray commandName = name.toLatin1();
        const char* command = commandName.constData();
        const ServiceHost::Handler account = platform_ ? platform_->handlerOf(path(command)) : ServiceHost::Handler();
        if (!account) {
            if (name.startsWith(QLatin1String("user/")))
                serve(backend, command, [this, name](const RecordedRequest& request) { return callReply(name, request); });
            continue;
        }
        serve(
            backend, command,
            [this, name, account](const RecordedRequest& request) {
                if (request.field(QStringLiteral("fromType")))
                    return account(request);
                if (name.startsWith(QLatin1String("user/"))
                    && field(request, "type") == QLatin1String("2"))
                    return account(asAccountRequest(request));
                return callReply(name, request);
            },
            true);
    }
}

ServiceReply ImModel::profileReply(AccountPlatformModel& platform, const RecordedRequest& request) const
{
    const QString phone = platform.phoneOfToken(field(request, "access_token"));
    if (phone.isEmpty() || !platform.hasUser(phone))
        return ServiceHost::imReply(10001, QStringLiteral("登录已失效"));
    const AccountPlatformModel::User& user = platform.user(phone);
    const QString asked = field(request, "id");
    if (asked.toLongLong() != 0 && asked != user.muid)
        return colleagueProfileReply(asked, field(request, "qz_id"));
    // The profile's fields sit at the reply's top level.
    QJsonObject profile{{QStringLiteral("muid"), user.muid},
                        {QStringLiteral("uid"), user.userId},
                        {QStringLiteral("uname"), user.name},
                        {QStringLiteral("mobile"), user.mobile.isEmpty() ? user.phone : user.mobile},
                        {QStringLiteral("qz_id"), field(request, "qz_id")}};
    // The user's picture as the service keeps its people (the call screen's own tile shows it).
    QString avatar = user.avatar;
    if (const QJsonObject person = personOf ? personOf(user.muid) : QJsonObject(); !person.isEmpty())
        avatar = person.value(QStringLiteral("avatar")).toString();
    if (!avatar.isEmpty())
        profile.insert(QStringLiteral("avatar"), avatar);
    if (!user.deptId.isEmpty()) {
        profile.insert(QStringLiteral("dept_id"), user.deptId);
        profile.insert(QStringLiteral("dept_name"), user.dept);
    }
    return ServiceHost::imReply(0, QString(), QJsonValue::Undefined, profile);
}

ServiceReply ImModel::colleagueProfileReply(const QString& memberId, const QString& qzId) const
{
    // A colleague of the space, as the service keeps its people: a chat's
    // settings show the person it is with.
    for (const QJsonValue& value : colleagues_.value(qzId)) {
        const QJsonObject colleague = value.toObject();
        if (idText(colleague.value(QStringLiteral("member_id"))) != memberId)
            continue;
        QJsonObject profile{{QStringLiteral("muid"), memberId},
                            {QStringLiteral("uid"), memberId},
                            {QStringLiteral("uname"), colleague.value(QStringLiteral("name"))},
                            {QStringLiteral("avatar"), colleague.value(QStringLiteral("avatar"))},
                            {QStringLiteral("mobile"), colleague.value(QStringLiteral("mobile"))},
                            {QStringLiteral("email"), colleague.value(QStringLiteral("email"))},
                            {QStringLiteral("qz_id"), qzId}};
        if (const QString dept = idText(colleague.value(QStringLiteral("dept_id"))); !dept.isEmpty())
            profile.insert(QStringLiteral("dept_id"), dept);
        return ServiceHost::imReply(0, QString(), QJsonValue::Undefined, withPerson(profile, "muid", "uname"));
    }
    return ServiceHost::imReply(1, QStringLiteral("成员不存在"));
}

ServiceReply ImModel::reply(const QString& command, const RecordedRequest& request)
{
    if (failing_.value(command))
        return ServiceHost::imReply(1, QStringLiteral("失败"));
    if (command == QLatin1String("im/im_init")) {
        const QJsonArray list = recentRows(requester(request), field(request, "qz_id"));
        qint64 unread = 0;
        for (const QJsonValue& row : list)
            if (integer(row.toObject().value(QStringLiteral("isNoRemindWin"))) == 0)
                unread += integer(row.toObject().value(QStringLiteral("newMsgCount")));
        // The session codes the socket's login frame carries, per member
        // (no "im_uid": the tests' own user may share an id with a colleague).
        const QString member = requester(request);
        return ServiceHost::imReply(0, QString(),
                                    QJsonObject{{QStringLiteral("recentlyList"), list},
                                                {QStringLiteral("allMsgCount"), unread},
                                                {QStringLiteral("qz_id"), field(request, "qz_id")},
                                                {QStringLiteral("sesscode"), sessionCode(member)},
                                                {QStringLiteral("im_socket_code"), socketCode(member)}});
    }
    if (command == QLatin1String("im/delRecently")) {
        const qint64 id = field(request, "recentObjId").toLongLong();
        const qint64 type = field(request, "objType").toLongLong();
        // The row stays away until its conversation's next message.
        deletedRows_.insert(requester(request) + u'|' + QString::number(type) + u'/' + QString::number(id),
                            nextMessageId_ - 1);
        return ServiceHost::imReply(0, QString());
    }
    if (command == QLatin1String("talk/getRecentTalkRecord")) {
        const qint64 maxId = field(request, "max_id").toLongLong();
        const QJsonArray talks = talksOf(request);
        QJsonArray page;
        for (qsizetype i = talks.size() - 1; i >= 0 && page.size() < kTalkPageSize; --i) {
            const QJsonObject talk = talks.at(i).toObject();
            if (integer(talk.value(QStringLiteral("id"))) < maxId)
                page.append(withCallPeople(talk));
        }
        return ServiceHost::imReply(0, QString(), page);
    }
    if (command == QLatin1String("talk/deleteTalkRecord")) {
        // Each member's list is their own: the other people of the call keep the record.
        const qint64 talkId = field(request, "id").toLongLong();
        if (talkOwner_.isEmpty())
            removeTalkRecords(talkId);
        else
            talkDeletedBy_[talkId].insert(requester(request));
        return ServiceHost::imReply(0, QString());
    }
    // talk/closeTalk
    const QString session = field(request, "session_id");
    if (!sessions_.removeOne(session))
        return ServiceHost::imReply(kTalkEndedCode, QStringLiteral("会议已经结束"));
    if (onTalkCommand)
        onTalkCommand(command, session, request);
    return ServiceHost::imReply(0, QString());
}

QJsonObject ImModel::withPerson(QJsonObject object, const char* idKey, const char* nameKey) const
{
    const QString memberId = idText(object.value(QLatin1String(idKey)));
    const QJsonObject person = personOf && !memberId.isEmpty() ? personOf(memberId) : QJsonObject();
    if (person.isEmpty())
        return object;
    object.insert(QLatin1String(nameKey), person.value(QStringLiteral("name")));
    object.insert(QStringLiteral("avatar"), person.value(QStringLiteral("avatar")));
    return object;
}

QJsonObject ImModel::withCallPeople(QJsonObject talk) const
{
    QJsonArray people = withNumbersResolved(talk).value(QStringLiteral("linker")).toArray();
    for (qsizetype i = 0; i < people.size(); ++i)
        people.replace(i, withPerson(people.at(i).toObject(), "member_id", "name"));
    talk.insert(QStringLiteral("linker"), people);
    return talk;
}

QJsonObject ImModel::withNumberResolved(QJsonObject person) const
{
    const QString memberId = idText(person.value(QStringLiteral("member_id")));
    const QString mobile = idText(person.value(QStringLiteral("mobile")));
    if (!memberOfNumber || (!memberId.isEmpty() && memberId != QLatin1String("0")) || mobile.isEmpty())
        return person;
    const QString colleague = memberOfNumber(mobile);
    if (colleague.isEmpty())
        return person;
    person.insert(QStringLiteral("member_id"), colleague);
    if (person.contains(QStringLiteral("linker_type")))
        person.insert(QStringLiteral("linker_type"), QStringLiteral("member"));
    return person;
}

QJsonObject ImModel::withNumbersResolved(QJsonObject talk) const
{
    if (!memberOfNumber)
        return talk;
    QJsonArray people = talk.value(QStringLiteral("linker")).toArray();
    for (qsizetype i = 0; i < people.size(); ++i)
        people.replace(i, withNumberResolved(people.at(i).toObject()));
    talk.insert(QStringLiteral("linker"), people);
    return talk;
}

QJsonObject ImModel::withRowPeople(QJsonObject row) const
{
    // A one-to-one row is its person's; a discussion's shows its members' pictures.
    const qint64 type = integer(row.value(QStringLiteral("obj_type")));
    if (type == 0)
        return withPerson(row, "id", "name");
    const QString id = QString::number(integer(row.value(QStringLiteral("id"))));
    if (type != 2 || !personOf || !discussions_.contains(id))
        return row;
    QJsonArray pictures;
    for (const QString& member : discussions_.value(id).members) {
        const QString picture = personOf(member).value(QStringLiteral("avatar")).toString();
        if (!picture.isEmpty())
            pictures.append(picture);
    }
    row.insert(QStringLiteral("avatar"), pictures);
    return row;
}

QJsonArray ImModel::talksOf(const RecordedRequest& request) const
{
    if (talkOwner_.isEmpty())
        return talks_;
    const QString member = requester(request);
    QJsonArray seen;
    for (const QJsonValue& value : talks_) {
        if (talkDeletedBy_.value(integer(value.toObject().value(QStringLiteral("talk_id")))).contains(member))
            continue;
        const QJsonObject talk = talkSeenBy(value.toObject(), member);
        if (!talk.isEmpty())
            seen.append(talk);
    }
    return seen;
}

QJsonObject ImModel::talkSeenBy(const QJsonObject& stored, const QString& member) const
{
    // A colleague dialled by number took part in the call as themself.
    QJsonObject record = withNumbersResolved(stored);
    const QJsonValue named = record.take(QStringLiteral("owner"));
    const QString owner = named.isUndefined() ? talkOwner_ : idText(named);
    if (owner.isEmpty() || member == owner)
        return record;
    QJsonArray others;
    bool in = false;
    for (const QJsonValue& person : record.value(QStringLiteral("linker")).toArray()) {
        if (idText(person.toObject().value(QStringLiteral("member_id"))) == member)
            in = true;
        else
            others.append(person);
    }
    if (!in)
        return {};
    others.prepend(QJsonObject{{QStringLiteral("member_id"), owner}});
    // The owner's call is one the member received; of a call the owner
    // received, only a two-party one is known to be the member's own.
    const auto seen = [&](QJsonObject entry) {
        const bool ownerCalled = integer(entry.value(QStringLiteral("is_caller"))) == 1;
        entry.insert(QStringLiteral("is_caller"), !ownerCalled && others.size() == 1 ? 1 : 0);
        return entry;
    };
    QJsonObject talk = seen(record);
    QJsonArray history;
    for (const QJsonValue& entry : record.value(QStringLiteral("history")).toArray())
        history.append(seen(entry.toObject()));
    if (record.contains(QStringLiteral("history")))
        talk.insert(QStringLiteral("history"), history);
    talk.insert(QStringLiteral("linker"), others);
    return talk;
}

void ImModel::removeTalkRecords(qint64 talkId)
{
    for (qsizetype i = talks_.size() - 1; i >= 0; --i)
        if (integer(talks_.at(i).toObject().value(QStringLiteral("talk_id"))) == talkId)
            talks_.removeAt(i);
}
