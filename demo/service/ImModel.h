#pragma once

#include "ImAccess.h"
#include "ImCalls.h"
#include "ImConversations.h"
#include "ImDirectory.h"
#include "ImDirectoryReplies.h"
#include "ImFiles.h"
#include "ImHooks.h"
#include "ImMessageStore.h"
#include "ImSending.h"
#include "ReplyHold.h"
#include "ServiceHost.h"
#include "ServiceReply.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class AccountPlatformModel;

// The messenger service on the ServiceHost: the recent conversations of
// each member and space ("im/im_init", "im/delRecently"; derived from the
// messages and discussions stored), new discussion
// groups ("im/setDiscussionGroup") and the multi-party call records
// ("talk/getRecentTalkRecord" 25 a page below max_id,
// "talk/deleteTalkRecord", "talk/closeTalk"), under the service's IM root, IM replies.
//
// A member is named by the request's "access_token" (setMember,
// memberOfToken), a space by its "qz_id". A user's CRM ID, IM user_id and
// muid are one number.
//
//   ImModel im;
//   im.setMember("t1", "7");
//   im.addMessage({{"uid", "42"}, {"fid", "7"}, {"ftype", "0"}, {"msg", "你好"}, {"qz_id", "3"}});
//   im.install(backend);
//
// The model routes the commands and is the service's gate for each (the
// session, the company, the scripted failures, the refusals' shape, the
// delay); its parts hold the rest, one thing each: who is in what
// (ImDirectory), the messages (ImMessageStore), who may ask what (ImAccess),
// the files (ImFiles), each member's conversations (ImConversations), what
// is sent (ImSending), the directory's commands (ImDirectoryReplies) and the
// calls (ImCalls). The hooks the service around it sets are ImHooks'.
//
// Main thread, with the backend; the model must outlive the requests it serves.
class ImModel final : public ImHooks {
public:
    using Discussion = ImDirectory::Discussion;
    using Group = ImDirectory::Group;

    static constexpr int kTalkPageSize = ImCalls::kTalkPageSize;
    static constexpr int kTalkEndedCode = ImCalls::kTalkEndedCode;

    ImModel() = default;
    // The parts keep references to each other and to the hooks: a model is
    // never copied, but may be assigned anew (ImPartRef), its routes staying.
    ImModel(const ImModel&) = delete;
    ImModel& operator=(ImModel&&) = default;

    // The path a command arrives at once installed (the service's IM root + command).
    QString path(const char* command) const { return root_ + QLatin1String(command); }
    // Whether a request path is one of the messenger's commands ("im/...", "talk/...", "user/...",
    // "dept/...").
    bool serves(const QString& requestPath) const
    {
        return requestPath.startsWith(root_ + QLatin1String("im/")) ||
               requestPath.startsWith(root_ + QLatin1String("talk/")) ||
               requestPath.startsWith(root_ + QLatin1String("user/")) ||
               requestPath.startsWith(root_ + QLatin1String("dept/"));
    }

    // Each member has a list of their own, whatever token asks
    // (requester()): "im/im_init", "im/delRecently" and "im/upnoreadmsg" act
    // on the requester's list, a one-to-one chat with F holds only what went
    // between the requester and F, and a received message counts unread in
    // its addressees' lists only (a group's: its members but the sender).
    // A call record {"id", "talk_id", "linker", "created"}; the newest last.
    // It is listed again to every member who had deleted its talk.
    void addTalkRecord(const QJsonObject& record) { calls_.addTalkRecord(record); }
    // Opt-in: the member the stored call records belong to (the caller when
    // "is_caller" is 1), unless a record names its own under "owner". Another
    // member is listed only the records of calls they were in, with the other
    // people of the call as its "linker" (also in "talk/getTalkRecordInfo"),
    // and "talk/deleteTalkRecord" removes a record from the requester's list
    // only.
    void setTalkOwner(const QString& memberId) { calls_.setTalkOwner(memberId); }
    QJsonArray talkRecords() const { return calls_.talkRecords(); }
    // Removes the records of the talk `talkId` (as "talk/deleteTalkRecord"
    // does without setTalkOwner).
    void removeTalkRecords(qint64 talkId) { calls_.removeTalkRecords(talkId); }
    // A stored call record as `member` sees it ({} when not in the call),
    // without its "owner"; as it is stored without setTalkOwner.
    QJsonObject talkSeenBy(const QJsonObject& record, const QString& member) const
    {
        return calls_.talkSeenBy(record, member);
    }
    // Sessions still running; closing another answers 27012.
    void addRunningSession(const QString& sessionId) { calls_.addRunningSession(sessionId); }

    // --- Who may ask. A request names its account by a token the model
    // knows (setMember, memberOfToken) or is refused as the service refuses
    // a session that has ended (kSessionEndedCode, which makes the client
    // sign in again). A discussion is read, renamed, joined, left and
    // written to by its members only: a request of anyone else is refused;
    // and a one-to-one message goes to someone of the company (personOf, or
    // the people added). One who has just left a discussion herself may still
    // send it the one notice of her own leaving (a "tlz_exitMember" system
    // message naming her, after the window it goes through), so that the
    // others hear of it; nothing else of hers is taken there.
    static constexpr int kSessionEndedCode = 10001;
    // Every refusal of a messenger command that carries no "tip_level" is
    // given this one (0: each as it is), as the service's refusals all say
    // how the client shows them; the session's end keeps none.
    void setRefusalTipLevel(int level) { refusalTipLevel_ = level; }
    // "im/im_init" derives each member's recent conversations when it is
    // asked, from the messages stored and the discussions as they are now:
    // a row per one-to-one chat the member sent or received a message in and
    // per discussion of theirs with a message, its name the person's or the
    // discussion's current one, its last message, time and the messages the
    // member has not read (markUnread, a received or sent message's
    // addressees, until "im/upnoreadmsg"); pin and mute are the member's. A
    // row deleted ("im/delRecently") comes back with the conversation's next
    // message.
    // The member's recent conversations of space `qzId`, as "im/im_init" lists them.
    QJsonArray recentRows(const QString& member, const QString& qzId) const
    {
        return conversations_.recentRows(member, qzId);
    }
    // Counts the stored message `id` unread by `members`.
    void markUnread(qint64 id, const QStringList& members) { messages_.markUnread(id, members); }

    // Each command fails (error_code 1, "失败") while set.
    void setFailing(const QString& command, bool failing) { failing_[command] = failing; }
    // Each reply comes this much later (0: at once).
    void setReplyDelay(int ms) { delayMs_ = ms; }
    // Holds every messenger reply of `backend` from now on, until the
    // handle's release() (ServiceHost::hold).
    ReplyHold* holdReplies(ServiceHost& backend) const;
    // The id the next discussion group gets.
    void setNextGroupId(int id) { directory_.setNextGroupId(id); }

    // The session codes "im/im_init" gives a member ("sess-<member>", "sock-<member>").
    static QString sessionCode(const QString& member)
    {
        return ImConversations::sessionCode(member);
    }
    static QString socketCode(const QString& member) { return ImConversations::socketCode(member); }

    void install(ServiceHost& backend);
    // Installs `platform` and this model together. A signed-in client asks
    // for its conversations as soon as its messages tab is built, so every
    // whole app that meets the account platform meets the messenger too.
    // The messenger then knows the platform's users: a token is the member
    // of the platform's session it names, while the session lasts (unless
    // memberOfToken is set); "user/getUserInfoInQZ"
    // answers member id 0 (or the caller's own) with the caller's profile,
    // whose "muid" is the platform user's member id (and "mobile" the
    // user's mobile), so the client counts its own messages as its own.
    void installWith(AccountPlatformModel& platform, ServiceHost& backend);
    // The messenger's own number binding (its code request and check of
    // type 2, which carry no "fromType") is the account platform's: the
    // number it binds is the account's, as the account side's binding is.
    // Whether the route of `requestPath` replaces the account platform's
    // (installWith) and hands the account's own requests on to it: the code
    // steps both bindings share.
    bool handsOn(const QString& requestPath) const;

    // --- Chat (ImConversations): "im/initwin" (its "im_vc" is "vc-" + the
    // dialog id), "im/upnoreadmsg" and "im/getChatMsg" (the page of `num`
    // messages just below `start` when num < 0, the newest `num` above it
    // otherwise; newest first; own messages only with include_self). A
    // one-to-one conversation with F holds the messages from and to F, a
    // group's those sent to it. Installed apart from install().
    void installChat(ServiceHost& backend);
    // Stores a message {"uid", "fid", "ftype", "mtype", "msg", "sendtime", ...}
    // under the next id (ids grow from 100) and returns that id.
    qint64 addMessage(QJsonObject message) { return messages_.add(std::move(message)); }
    QJsonArray messages() const { return messages_.all(); }
    // Stores a message (as addMessage) and counts it unread by its addressees
    // (their rows' "newMsgCount") until each reads it ("im/upnoreadmsg").
    qint64 receiveMessage(const QJsonObject& message);
    // A picture of w x h pixels served at the returned address with the
    // suffixes ".middle.jpg" and ".big.jpg" (installChat first).
    QString addPicture(ServiceHost& backend, int w, int h)
    {
        return files_.addPicture(backend, w, h);
    }
    // The bytes of the short silent MP3 clip addClip() serves.
    static QByteArray clipBytes() { return ImFiles::clipBytes(); }
    // A short MP3 clip served at the returned address.
    QString addClip(ServiceHost& backend) { return files_.addClip(backend); }
    // The socket frame of a new chat message of space `qzId` in `dialogId`,
    // sent at `sentAt` (seconds since the epoch, the message's own time).
    static QString chatFrame(const QString& qzId, const QString& dialogId, const QString& text,
                             const QString& title, qint64 sentAt)
    {
        return ImSending::chatFrame(qzId, dialogId, text, title, sentAt);
    }

    // --- Sending and conversation settings (ImSending, ImConversations),
    // installed by installChat: "im/sendmsg" stores the message under the
    // next id as the requester's ("access_token" -> member, see setMember)
    // and answers {"id", "fid", "ftype", "mtype", "time", "content", "vc"},
    // and pushes the message's chat frame to every socket (or to its
    // addressees' only, see addresseesOf).
    // "filesys/uploadFileWithDatabase" keeps the file, serves it (".middle.jpg",
    // ".big.jpg" too) and answers {"fid", "url"}; a message naming that file
    // id carries its address. "im/delMsg" turns the requester's own message
    // into 254 "该消息已被删除" (another's is refused). Pin
    // ("im/getTopConversation", "im/topConversation", "im/untopConversation")
    // and mute ("im/isNoRemindWin", "im/setNoRemindWin", "im/delNoRemindWin")
    // state per kind, id and member (the requester's), shown in the recent
    // rows ("isTop", "isNoRemindWin"). Discussion groups ("im/getDiscussionGroupInfo",
    // "im/addDiscussionGroupMember", "im/delDiscussionGroupMember",
    // "im/setDiscussionGroup": 0 creates with the requester as creator, an id
    // renames and keeps the members): removing another member is refused
    // unless the creator asks. Static maps: "/staticimage" and "/v3/staticmap".
    // The member a token's requests act as ("" token: requests without one);
    // unknown tokens act as memberOfToken's answer (none: refused).
    void setMember(const QString& token, const QString& memberId)
    {
        access_.setMember(token, memberId);
    }
    // A colleague's name, as discussion groups list it ("成员" + id when unknown).
    void addPerson(const QString& memberId, const QString& name)
    {
        directory_.addPerson(memberId, name);
    }
    void addDiscussion(const Discussion& group) { directory_.addDiscussion(group); }
    std::optional<Discussion> discussion(const QString& id) const
    {
        return directory_.discussion(id);
    }
    // `member`: whose own state.
    bool isPinned(int objType, const QString& objId, const QString& member) const
    {
        return conversations_.isPinned(objType, objId, member);
    }
    bool isMuted(int objType, const QString& objId, const QString& member) const
    {
        return conversations_.isMuted(objType, objId, member);
    }
    void setPinned(int objType, const QString& objId, bool on, const QString& member)
    {
        conversations_.setPinned(objType, objId, on, member);
    }
    void setMuted(int objType, const QString& objId, bool on, const QString& member)
    {
        conversations_.setMuted(objType, objId, on, member);
    }
    // The send time stamped on sent messages (0: the current time).
    void setSendTime(qint64 seconds) { sending_.setSendTime(seconds); }
    // The `n`-th request (from 1) of a sending command fails (error_code 1, "失败").
    void failRequest(const QString& command, int n) { failAt_[command].append(n); }
    // The message stored under `id` ({} when none).
    QJsonObject message(qint64 id) const { return messages_.message(id); }
    void installSend(ServiceHost& backend);
    // The discussion lists of the messenger's contacts, from the discussions
    // as they are now (not installed by install(): DiscussionModel answers
    // them for the tests): "im/getDiscussionGroupList" the requester's
    // discussions ({"id", "name", "avatar": the members' pictures}),
    // "im/getDiscussionGroupMember" a discussion's members by "groupId"
    // ({"member_id", "mobile", "name", "avatar", "Dept"}, as personOf and
    // the space's colleagues give them).
    void installDiscussionLists(ServiceHost& backend);

    // --- Colleagues (ImDirectoryReplies), installed by install():
    // "user/allUserList" lists the colleagues of the request's "qz_id" (IM
    // reply); "user/getUserListInQZ" answers a bare list (no envelope): the
    // colleagues of "qzid" whose name, pinyin, short pinyin or e-mail holds
    // "keyword", page "page" of "count"; "message/addJoinUsers" accepts. Each
    // fails (a refusal, error_code 1) while setFailing names it.
    // A colleague as the service sends one: "member_id", "name", "pinyin",
    // "short_pinyin", "email", "mobile", "avatar", ...; "qz_id" is filled in.
    void addColleague(const QString& qzId, QJsonObject colleague)
    {
        directory_.addColleague(qzId, std::move(colleague));
    }
    QJsonArray colleagues(const QString& qzId) const { return directory_.colleagues(qzId); }
    void installChoosers(ServiceHost& backend);
    // --- Groups (ImDirectoryReplies), installed by install(). Bare lists on
    // the token entry: "dept/getDeptList" the departments under "parent_id"
    // ({"id", "sub_name", "have_sub": the number of sub-departments as text}),
    // "user/getGroupListInQZ" the teams ({"gid", "group_name", "group_logo"}),
    // "user/getUserFollowGroup" the follow groups ({"id", "name", "userNum"
    // when "getUserNum" is 1}); "user/addFollowGroupMembers" ("gid", "mids")
    // adds and answers an IM object. IM replies with "data": a department's
    // colleagues ("user/userListInQZ" by "deptid", "page", "count" and
    // "keywords" in the name or pinyin), a team's ("user/userBaseInfoListInGroup"
    // by "gid"; a member id the space has no colleague for comes back
    // nameless; "user/getUserBaseInfoListInGroup" by "gid" answers its
    // known members as a bare list) and a follow group's ("user/userFollowGroupMembers" by
    // "followid"), as the colleagues of the request's space with "mid" beside
    // "member_id". Each refuses while setFailing (or setRefusal) names it.
    // Follow groups also: "user/getUserFollowGroupMembers" by "followid" (a
    // bare list), "user/addFollowGroup" ("name"; answers the new "id"),
    // "user/editFollowGroup" ("gid", "name") and "user/removeFollowGroupMember"
    // ("gid", "mid"), each answering an IM object.
    void addDepartment(const Group& department) { directory_.addDepartment(department); }
    void addTeam(const Group& team) { directory_.addTeam(team); }
    // Follow groups are each member's own: `owner` the member whose list it
    // joins; "" the list of every member who has none of their own, which
    // their changes act on (a member without either starts a list of theirs).
    void addFollowGroup(const Group& group, const QString& owner = {})
    {
        directory_.addFollowGroup(group, owner);
    }
    std::optional<Group> followGroup(const QString& id, const QString& owner = {}) const
    {
        return directory_.followGroup(id, owner);
    }
    // While set, `command` is refused with this description and tip level.
    void setRefusal(const QString& command, const QString& description, int tipLevel)
    {
        directoryReplies_.setRefusal(command, description, tipLevel);
    }
    void clearRefusal(const QString& command) { directoryReplies_.clearRefusal(command); }

    // --- Running calls (ImCalls), installed by install():
    // "talk/talk" and "talk/reDial" start a session "s<n>" (running), whose
    // log "talk/getTalkLog" answers (an unknown session: 27012);
    // "talk/addTalkUsers", "talk/deleteTalkUsers" answer success.
    // setTalkRefusal makes a command answer that code until cleared (0);
    // setTalkData replaces a command's reply data (e.g. without "session_id").
    // What a start or a change does beyond the messenger: onTalkCommand,
    // refuseTalkStart (ImHooks).
    void installCalls(ServiceHost& backend);
    void setTalkLog(const QString& sessionId, const QJsonObject& log)
    {
        calls_.setTalkLog(sessionId, log);
    }
    void setTalkRefusal(const QString& command, int code) { calls_.setTalkRefusal(command, code); }
    void setTalkData(const QString& command, const QJsonObject& data)
    {
        calls_.setTalkData(command, data);
    }
    // The command's connection closes without an answer while set.
    void setTalkDropped(const QString& command, bool dropped)
    {
        calls_.setTalkDropped(command, dropped);
    }
    QStringList runningSessions() const { return calls_.runningSessions(); }

    // --- The people the replies name (personOf, memberOfNumber: ImHooks).
    // `object` with the name (under `nameKey`) and picture of the member it
    // names under `idKey`, as personOf says; as it is for nobody known.
    QJsonObject withPerson(QJsonObject object, const char* idKey, const char* nameKey) const
    {
        return directory_.withPerson(std::move(object), idKey, nameKey);
    }
    // A call record's or log's "linker" people with their names and pictures.
    QJsonObject withCallPeople(QJsonObject talk) const
    {
        return calls_.withCallPeople(std::move(talk));
    }

private:
    using Answer =
        std::function<ServiceReply(const QString& command, const RecordedRequest& request)>;
    // Routes `command` to `answer`, with the service's token check
    // (unless `anyToken`: commands that check their own, or need none) and
    // refusal shape, and the reply delay.
    void serve(ServiceHost& backend, const char* command,
               std::function<ServiceReply(const RecordedRequest&)> answer, bool anyToken = false);
    // Routes each of `commands` to `answer`, refused while setFailing names it.
    void serveFailable(ServiceHost& backend, std::initializer_list<const char*> commands,
                       const Answer& answer);
    ServiceReply asService(ServiceReply reply) const;
    static inline const QStringList kSharedCodeSteps{
        QStringLiteral("user/requestVerifyCode"), QStringLiteral("user/verifyCode"),
        QStringLiteral("RQUser/requestVerifyCode"), QStringLiteral("RQUser/verifyCode")};
    // The number binding's code steps: the account platform's when installed with it.
    void installCodeSteps(ServiceHost& backend);
    ServiceReply profileReply(AccountPlatformModel& platform, const RecordedRequest& request) const;
    ServiceReply colleagueProfileReply(const QString& memberId, const QString& qzId) const;

    AccountPlatformModel* platform_ = nullptr;
    int refusalTipLevel_ = 0;
    QMap<QString, bool> failing_;
    QMap<QString, QList<int>> failAt_;
    QMap<QString, int> seen_;
    int delayMs_ = 0;
    QString root_ = QStringLiteral("/rest/");

    ImDirectory directory_{*this};
    ImMessageStore messages_;
    ImAccess access_{*this, directory_};
    ImFiles files_{access_, messages_};
    ImConversations conversations_{*this, directory_, messages_, access_};
    ImSending sending_{*this, directory_, messages_, access_, files_};
    ImDirectoryReplies directoryReplies_{*this, directory_, access_};
    ImCalls calls_{*this, directory_, access_};
};
