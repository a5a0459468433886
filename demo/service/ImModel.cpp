// The messenger's routes: which part answers each command, behind the
// service's gate (the session, the company, the scripted failures, the
// refusals' shape, the delay); its own profile answers and the number
// binding's code steps it shares with the account platform.
#include "ImModel.h"

#include "AccountPlatformModel.h"
#include "ImRequestFields.h"
#include "RecordedRequest.h"
#include "ReplyHold.h"
#include "ServiceHost.h"
#include "ServiceReply.h"

#include <QJsonDocument>
#include <QUrl>

namespace {

// The messenger's binding request as the account platform's own: the same
// fields, as a form, with the client type and code length the account side sends.
RecordedRequest asAccountRequest(const RecordedRequest& request)
{
    // Takes both forms a request can come in, plain form fields and multipart parts, into one
    // list.
    QList<QPair<QString, QString>> fields = request.formFields();
    for (const MultipartPart& part : request.multipartParts())
        fields.append({part.name, part.text()});
    fields.append({QStringLiteral("fromType"), QStringLiteral("3")});
    fields.append({QStringLiteral("codeNum"), QStringLiteral("4")});
    QByteArray form;
    // Names and values are percent-encoded, so an "&" or "=" inside a value cannot split a field.
    // A lone type=2 becomes "type=2&fromType=3&codeNum=4".
    for (const auto& [name, value] : std::as_const(fields))
        form += (form.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' +
                QUrl::toPercentEncoding(value);
    RecordedRequest account = request;
    account.body = form;
    // The body is no longer what the old header describes (it may name a multipart boundary), so
    // that header goes before the new one is added. Header names are compared in lower case
    // because their case carries no meaning.
    account.headers.removeIf(
        [](const auto& header) { return header.first.toLower() == "content-type"; });
    account.headers.append(
        qMakePair(QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")));
    return account;
}

} // namespace

// The filter asks serves() about each request's path and captures the model, which must live as
// long as the hold can use it.
ReplyHold* ImModel::holdReplies(ServiceHost& backend) const
{
    return backend.hold(QString(),
                        [this](const RecordedRequest& request) { return serves(request.path); });
}

// Wraps every command in the same steps: session, company, the answer itself, the refusal's shape,
// file addresses, delay. `answer` runs only when both checks pass, so a request turned away there
// changes nothing in the parts and does not count in seen_. `anyToken` lifts the session check
// alone; the company check still applies. The switches and the delay are read at each request, so
// changing them affects routes already installed.
void ImModel::serve(ServiceHost& backend, const char* command,
                    std::function<ServiceReply(const RecordedRequest&)> answer, bool anyToken)
{
    backend.onPost(path(command), [this, anyToken,
                                   answer = std::move(answer)](const RecordedRequest& request) {
        // This answer skips asService(), which would leave the session-ended code unchanged
        // anyway.
        if (!anyToken && access_.requester(request).isEmpty())
            return ServiceHost::imReply(kSessionEndedCode, QStringLiteral("登录已失效"))
                .withDelay(delayMs_);
        if (!access_.inAskersCompany(request))
            return asService(ServiceHost::imReply(1, QStringLiteral("您不是该企业成员")))
                .withDelay(delayMs_);
        ServiceReply reply = asService(answer(request));
        // The chat's files are handed out to the asker's session only.
        if (platform_ && reply.body.contains(ImFiles::kFilePrefix))
            reply = reply.withBody(AccountPlatformModel::withSessionAddresses(
                reply.body, {QString::fromLatin1(ImFiles::kFilePrefix)},
                ImFields::field(request, "access_token")));
        return reply.withDelay(delayMs_);
    });
}

// Looks up failing_ at each request, so a command can be made to fail, and to work again, after
// installation. The failure is returned from inside serve()'s answer and so gets the tip level
// like other refusals. The name is copied into the handler, which outlives the list of commands.
void ImModel::serveFailable(ServiceHost& backend, std::initializer_list<const char*> commands,
                            const Answer& answer)
{
    for (const char* command : commands) {
        const QString name = QString::fromLatin1(command);
        serve(backend, command, [this, name, answer](const RecordedRequest& request) {
            if (failing_.value(name))
                return ServiceHost::imReply(1, QStringLiteral("失败"));
            return answer(name, request);
        });
    }
}

// Adds the set tip level to refusals. With a level of 2, {"error_code": 1} gains "tip_level": 2,
// while {"error_code": 0} and the session-ended code pass unchanged. A reply that brings its own
// tip level keeps it, and a body that is not a JSON object has no code and is returned untouched.
ServiceReply ImModel::asService(ServiceReply reply) const
{
    if (refusalTipLevel_ == 0)
        return reply;
    QJsonObject body = QJsonDocument::fromJson(reply.body).object();
    const QJsonValue code = body.value(QStringLiteral("error_code"));
    const qint64 number = ImFields::integer(code);
    if (code.isUndefined() || number == 0 || number == kSessionEndedCode ||
        body.contains(QStringLiteral("tip_level")))
        return reply;
    body.insert(QStringLiteral("tip_level"), refusalTipLevel_);
    return reply.withBody(ServiceHost::compactJson(body));
}

void ImModel::install(ServiceHost& backend)
{
    // Sets root_ from the path of the messenger's own address; handsOn() later cuts this prefix
    // from request paths.
    for (const auto& [name, value] : backend.settingsPointingAtSelf())
        if (name == QLatin1String("CRM_ROOT_IM"))
            root_ = QUrl(value).path();
    serveFailable(backend, {"im/im_init", "im/delRecently"},
                  [this](const QString& command, const RecordedRequest& request) {
                      return conversations_.rowsReply(command, request);
                  });
    serveFailable(backend, {"talk/getRecentTalkRecord", "talk/deleteTalkRecord", "talk/closeTalk"},
                  [this](const QString& command, const RecordedRequest& request) {
                      return calls_.recordReply(command, request);
                  });
    // A signed-in client asks for its own profile; without the account
    // platform (installWith) nobody is known, so the answer carries no
    // profile fields and the client's own member id stays unknown. The
    // profile answer checks the token itself.
    serve(
        backend, "user/getUserInfoInQZ",
        [this](const RecordedRequest& request) {
            return platform_ ? profileReply(*platform_, request)
                             : ServiceHost::imReply(0, QString());
        },
        true);
    // A conversation opened anywhere in the client asks for its window and history.
    installChat(backend);
    installChoosers(backend);
    installCalls(backend);
}

// The order matters: the platform's routes must be there and platform_ must be set before
// install() runs, because installCodeSteps() fetches the platform's handlers to wrap them. The
// model keeps a pointer to the platform, which must outlive it.
void ImModel::installWith(AccountPlatformModel& platform, ServiceHost& backend)
{
    platform.install(backend);
    platform_ = &platform;
    access_.link(platform);
    // A session the platform handed out and has not ended is its user's.
    if (!memberOfToken)
        memberOfToken = [&platform](const QString& token) {
            // An unknown token, an ended session and a user who no longer exists all give "",
            // which the hook's readers take as nobody.
            const QString phone = platform.phoneOfToken(token);
            return phone.isEmpty() || !platform.isTokenActive(token) || !platform.hasUser(phone)
                       ? QString()
                       : platform.user(phone).muid;
        };
    install(backend);
}

// True for a code step that the account platform answers too. With a root_ of "/im/", the path
// "/im/user/x" is looked up as "user/x"; a path outside the root is not handed on.
bool ImModel::handsOn(const QString& requestPath) const
{
    return platform_ && platform_->handlerOf(requestPath) && requestPath.startsWith(root_) &&
           kSharedCodeSteps.contains(requestPath.mid(root_.size()));
}

void ImModel::installChat(ServiceHost& backend)
{
    // root_ is set here as well, so the chat routes do not depend on install() having run first.
    for (const auto& [name, value] : backend.settingsPointingAtSelf())
        if (name == QLatin1String("CRM_ROOT_IM"))
            root_ = QUrl(value).path();
    serveFailable(backend, {"im/initwin", "im/upnoreadmsg", "im/getChatMsg"},
                  [this](const QString& command, const RecordedRequest& request) {
                      return conversations_.chatReply(command, request);
                  });
    installSend(backend);
}

void ImModel::installSend(ServiceHost& backend)
{
    // An upload adds routes while a request is being answered, so the handlers keep the backend by
    // pointer, and it must outlive them.
    ServiceHost* server = &backend;
    for (const char* command :
         {"im/sendmsg", "filesys/uploadFileWithDatabase", "im/delMsg", "im/getTopConversation",
          "im/topConversation", "im/untopConversation", "im/isNoRemindWin", "im/setNoRemindWin",
          "im/delNoRemindWin"}) {
        const QString name = QString::fromLatin1(command);
        serve(backend, command, [this, server, name](const RecordedRequest& request) {
            // Counts each command's requests separately, from 1, failed ones included. A failAt_
            // entry of 2 fails just the second request, where failing_ fails them all.
            const int n = ++seen_[name];
            if (failing_.value(name) || failAt_.value(name).contains(n))
                return ServiceHost::imReply(1, QStringLiteral("失败"));
            // The requester becomes the file's uploader, whom ImFiles later lets open it without
            // any message.
            if (name == QLatin1String("filesys/uploadFileWithDatabase"))
                return files_.upload(*server, request, access_.requester(request));
            if (name == QLatin1String("im/sendmsg") || name == QLatin1String("im/delMsg"))
                return sending_.reply(*server, name, request);
            // What remains are the six commands for topped conversations and reminders; they need
            // no backend.
            return conversations_.settingReply(name, request);
        });
    }
    // These obey failing_ only: their requests are not counted, so failAt_ has no effect on them.
    serveFailable(backend,
                  {"im/getDiscussionGroupInfo", "im/addDiscussionGroupMember",
                   "im/delDiscussionGroupMember", "im/setDiscussionGroup"},
                  [this](const QString& command, const RecordedRequest& request) {
                      return directoryReplies_.discussionReply(command, request);
                  });
    ImFiles::installMaps(backend);
}

// install() does not call this, so the two lists are answered only where a caller asks for them.
// They go through serve() directly and ignore failing_.
void ImModel::installDiscussionLists(ServiceHost& backend)
{
    serve(backend, "im/getDiscussionGroupList", [this](const RecordedRequest& request) {
        return directoryReplies_.discussionListReply(request);
    });
    serve(backend, "im/getDiscussionGroupMember", [this](const RecordedRequest& request) {
        return directoryReplies_.discussionMembersReply(request);
    });
}

void ImModel::installChoosers(ServiceHost& backend)
{
    serveFailable(backend, {"user/allUserList", "user/getUserListInQZ", "message/addJoinUsers"},
                  [this](const QString& command, const RecordedRequest& request) {
                      return directoryReplies_.chooserReply(command, request);
                  });
    // failing_ is looked at before groupReply() runs, so a scripted failure wins over a refusal
    // set for the same command in ImDirectoryReplies.
    serveFailable(backend,
                  {"dept/getDeptList", "user/getGroupListInQZ", "user/getUserFollowGroup",
                   "user/addFollowGroupMembers", "user/userListInQZ",
                   "user/userBaseInfoListInGroup", "user/getUserBaseInfoListInGroup",
                   "user/userFollowGroupMembers", "user/getUserFollowGroupMembers",
                   "user/addFollowGroup", "user/editFollowGroup", "user/removeFollowGroupMember"},
                  [this](const QString& command, const RecordedRequest& request) {
                      return directoryReplies_.groupReply(command, request);
                  });
}

// These commands bypass failing_ and failAt_. The call records' own commands are registered in
// install() through serveFailable() instead.
void ImModel::installCalls(ServiceHost& backend)
{
    // The binding of the caller's number answers through the same switches
    // (setTalkRefusal, setTalkDropped, setTalkData) as the talk commands.
    for (const char* command :
         {"talk/talk", "talk/reDial", "talk/getTalkLog", "talk/addTalkUsers",
          "talk/deleteTalkUsers", "user/updateUserEmail", "talk/getTalkRecordInfo",
          "talk/getAccountInfo", "user/sendVerifyEmail"}) {
        const QString name = QString::fromLatin1(command);
        serve(backend, command, [this, name](const RecordedRequest& request) {
            return calls_.callReply(name, request);
        });
    }
    installCodeSteps(backend);
}

void ImModel::installCodeSteps(ServiceHost& backend)
{
    // The account platform's number binding shares these paths with the
    // messenger's: its requests carry "fromType", the messenger's do not.
    // The messenger's code step asks and checks on the account's "RQUser"
    // paths too. The platform checks the token of each itself (a
    // registration's code step has none).
    for (const QString& name : kSharedCodeSteps) {
        // Must stay alive while `command` points into it. serve() uses the pointer only until it
        // returns, as the handlers capture `name`.
        const QByteArray commandName = name.toLatin1();
        const char* command = commandName.constData();
        // Fetched before serve() puts the messenger's route on the same path, and copied into the
        // new handler, which can then still reach the platform's answer.
        const ServiceHost::Handler account =
            platform_ ? platform_->handlerOf(path(command)) : ServiceHost::Handler();
        if (!account) {
            // With no account handler to share with, a "user/" step is answered by the calls part
            // and needs a valid session. Other steps get no route here.
            if (name.startsWith(QLatin1String("user/")))
                serve(backend, command, [this, name](const RecordedRequest& request) {
                    return calls_.callReply(name, request);
                });
            continue;
        }
        serve(
            backend, command,
            [this, name, account](const RecordedRequest& request) {
                // The field's presence decides, whatever its value. The platform's answer still
                // passes through serve()'s company check, refusal shape and delay.
                if (request.field(QStringLiteral("fromType")))
                    return account(request);
                // A messenger request of type 2 is the platform's to answer, but lacks the fields
                // it expects, so it is rewritten first. The handler is called directly, and the
                // added "fromType" does not lead back through this choice.
                if (name.startsWith(QLatin1String("user/")) &&
                    ImFields::field(request, "type") == QLatin1String("2"))
                    return account(asAccountRequest(request));
                return calls_.callReply(name, request);
            },
            true);
    }
}

// The message is stored first because unread marks are kept under the id that add() hands out.
qint64 ImModel::receiveMessage(const QJsonObject& message)
{
    const qint64 id = messages_.add(message);
    // Unread by its addressees until each reads the conversation ("im/upnoreadmsg").
    messages_.markUnread(id, directory_.addresseesOfMessage(message));
    return id;
}

ServiceReply ImModel::profileReply(AccountPlatformModel& platform,
                                   const RecordedRequest& request) const
{
    // serve() lets any token through to this command, so an unknown one has to be turned away
    // here.
    const QString phone = platform.phoneOfToken(ImFields::field(request, "access_token"));
    if (phone.isEmpty() || !platform.hasUser(phone))
        return ServiceHost::imReply(10001, QStringLiteral("登录已失效"));
    const AccountPlatformModel::User& user = platform.user(phone);
    const QString asked = ImFields::field(request, "id");
    // A missing, "0" or non-numeric id counts as 0 and means the asker's own profile, as does the
    // asker's own id. If member "42" asks for "57", the colleague's profile is answered.
    if (asked.toLongLong() != 0 && asked != user.muid)
        return colleagueProfileReply(asked, ImFields::field(request, "qz_id"));
    // The profile's fields sit at the reply's top level.
    QJsonObject profile{
        {QStringLiteral("muid"), user.muid},
        {QStringLiteral("uid"), user.userId},
        {QStringLiteral("uname"), user.name},
        {QStringLiteral("mobile"), user.mobile.isEmpty() ? user.phone : user.mobile},
        {QStringLiteral("qz_id"), ImFields::field(request, "qz_id")}};
    // The user's picture as the service keeps its people (the call screen's own tile shows it).
    QString avatar = user.avatar;
    // A person known to the hook decides the picture even when theirs is empty, in which case the
    // profile carries none. Without the hook, or for somebody it does not know, the account's
    // picture stays.
    if (const QJsonObject person = personOf ? personOf(user.muid) : QJsonObject();
        !person.isEmpty())
        avatar = person.value(QStringLiteral("avatar")).toString();
    if (!avatar.isEmpty())
        profile.insert(QStringLiteral("avatar"), avatar);
    if (!user.deptId.isEmpty()) {
        profile.insert(QStringLiteral("dept_id"), user.deptId);
        profile.insert(QStringLiteral("dept_name"), user.dept);
    }
    // The data argument is left undefined because the fields are passed separately, for the top
    // level.
    return ServiceHost::imReply(0, QString(), QJsonValue::Undefined, profile);
}

ServiceReply ImModel::colleagueProfileReply(const QString& memberId, const QString& qzId) const
{
    // A colleague of the space, as the service keeps its people: a chat's
    // settings show the person it is with.
    for (const QJsonValue& value : directory_.colleagues(qzId)) {
        // Ids are compared as text. The first match answers, and only colleagues of the asked
        // company are searched.
        const QJsonObject colleague = value.toObject();
        if (ImFields::idText(colleague.value(QStringLiteral("member_id"))) != memberId)
            continue;
        // "uid" repeats the member id here, whereas the asker's own profile gives the account's
        // user id. A field the colleague lacks is left out, since a QJsonObject does not store
        // undefined values.
        QJsonObject profile{{QStringLiteral("muid"), memberId},
                            {QStringLiteral("uid"), memberId},
                            {QStringLiteral("uname"), colleague.value(QStringLiteral("name"))},
                            {QStringLiteral("avatar"), colleague.value(QStringLiteral("avatar"))},
                            {QStringLiteral("mobile"), colleague.value(QStringLiteral("mobile"))},
                            {QStringLiteral("email"), colleague.value(QStringLiteral("email"))},
                            {QStringLiteral("qz_id"), qzId}};
        if (const QString dept = ImFields::idText(colleague.value(QStringLiteral("dept_id")));
            !dept.isEmpty())
            profile.insert(QStringLiteral("dept_id"), dept);
        return ServiceHost::imReply(0, QString(), QJsonValue::Undefined,
                                    withPerson(profile, "muid", "uname"));
    }
    // Also the answer when the company has no colleagues to search.
    return ServiceHost::imReply(1, QStringLiteral("成员不存在"));
}
