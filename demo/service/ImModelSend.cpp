// The IM model's sending side: sent and recalled messages, uploads,
// the pin and mute state of conversations, discussion groups with their
// creator and members, and the static-map pictures of position rows.
#include "ImModel.h"

#include "AccountPlatformModel.h"
#include "RecordedRequest.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonDocument>

#include <algorithm>

namespace {

// In the unnamed namespace, so it is separate from the function of the same name in
// ImModelChat.cpp. Missing fields read as empty text.
QString field(const RecordedRequest& request, const char* name)
{
    return request.field(QString::fromLatin1(name)).value_or(QString());
}

// Setting a state that is already set, or clearing one that isn't, changes nothing, so the pin and
// mute commands can be repeated.
void setIn(QSet<QString>& set, const QString& key, bool on)
{
    if (on)
        set.insert(key);
    else
        set.remove(key);
}

// One plain coloured picture of 190 by 150 stands for each map, whatever place the request names.
QByteArray mapPicture()
{
    QImage image(190, 150, QImage::Format_RGB32);
    image.fill(QColor(0xdd, 0xe8, 0xd0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

ServiceReply refused(const QString& text) { return ServiceHost::imReply(1, text); }

} // namespace

// Turns the request's access token into a member id. Tokens known to the model come first, then
// the memberOfToken callback, which may be unset. The empty result for an unknown token matters to
// callers: membership tests compare it with real ids, and isExitNoticeOf turns it away explicitly.
QString ImModel::requester(const RecordedRequest& request) const
{
    const QString token = field(request, "access_token");
    if (const auto known = members_.constFind(token); known != members_.cend())
        return *known;
    const QString member = memberOfToken ? memberOfToken(token) : QString();
    // An unknown token is nobody.
    return member;
}

// The name falls back to a generic one made of the id, "成员5" for 5, so a member missing from
// people_ still has something to show. The avatar starts out empty.
QJsonObject ImModel::memberRecord(const QString& memberId) const
{
    // Each member with their name and picture as the service keeps its people (personOf).
    return withPerson({{QStringLiteral("member_id"), memberId},
                       {QStringLiteral("name"), people_.value(memberId, QStringLiteral("成员") + memberId)},
                       {QStringLiteral("avatar"), QString()}},
                      "member_id", "name");
}

// Decides whether `member` may use a chat: 2 is a discussion, 1 a team, and every other type is
// treated as one-to-one. An empty `member` is nobody, and would pass for a group only if the group
// listed an empty id.
bool ImModel::mayUse(qint64 ftype, const QString& fid, const QString& member,
                     const QString& qzId) const
{
    // value() gives an empty discussion for an unknown id, so that is refused here like a group
    // one isn't in, and no entry is created.
    if (ftype == 2)
        return discussions_.value(fid).members.contains(member);
    // A team's chat is its members'.
    if (ftype == 1)
        return std::any_of(teams_.cbegin(), teams_.cend(), [&](const Group& team) {
            return team.id == fid && team.memberIds.contains(member);
        });
    // A one-to-one chat within the company named: with oneself or a colleague there.
    if (qzId.isEmpty() || fid == member)
        return true;
    // Kept in a local array because begin() and end() below must come from the same object; two
    // calls of value() would give iterators into two temporaries.
    const QJsonArray colleagues = colleagues_.value(qzId);
    return std::any_of(colleagues.begin(), colleagues.end(), [&fid](const QJsonValue& colleague) {
        // Goes through a variant so that a member_id stored as a number matches as well as one
        // stored as text.
        return colleague.toObject().value(QStringLiteral("member_id")).toVariant().toString() ==
               fid;
    });
}

// Looks through the platform's accounts for the one whose muid is the member, and returns that
// account's token. Without a platform, or when no account matches, the result is empty.
QString ImModel::sessionOfMember(const QString& member) const
{
    for (const QString& phone : platform_ ? platform_->phones() : QStringList())
        if (platform_->user(phone).muid == member)
            return platform_->tokenOf(phone);
    return {};
}

ServiceReply ImModel::notMember() const { return refused(QStringLiteral("您不是该讨论组成员")); }

// Tells whether the request is the notice that `member` has left a group: message type 255 whose
// "v" is JSON with the action "tlz_exitMember" and the member's own id. sendReply uses it to let
// one such message through from someone no longer in the group.
bool ImModel::isExitNoticeOf(const RecordedRequest& request, const QString& member)
{
    // The empty member must be turned away here: a notice without a memberId reads as empty text
    // and would otherwise equal it.
    if (member.isEmpty() || field(request, "mtype") != QLatin1String("255"))
        return false;
    // Text that isn't a JSON object gives an empty one, whose action can't match, so a malformed
    // notice ends as false.
    const QJsonObject notice = QJsonDocument::fromJson(field(request, "v").toUtf8()).object();
    const QJsonValue named = notice.value(QStringLiteral("data")).toObject().value(QStringLiteral("memberId"));
    return notice.value(QStringLiteral("action")).toString() == QLatin1String("tlz_exitMember")
           && (named.isDouble() ? QString::number(named.toInteger()) : named.toString()) == member;
}

// Returns a copy of the stored message, or an empty object for an unknown id. Changes to the copy
// don't reach the log; "im/delMsg" writes its change back itself.
QJsonObject ImModel::message(qint64 id) const
{
    const auto at = messageAt_.constFind(id);
    return at == messageAt_.constEnd() ? QJsonObject() : messages_.at(*at).toObject();
}

void ImModel::setPinned(int objType, const QString& objId, bool on, const QString& member)
{
    // The member is part of the key, so one member's pin doesn't show in another's list.
    setIn(pinned_, stateKey(objType, objId, member), on);
}

void ImModel::setMuted(int objType, const QString& objId, bool on, const QString& member)
{
    setIn(muted_, stateKey(objType, objId, member), on);
}

void ImModel::installSend(ServiceHost& backend)
{
    // sendReply needs the server to register uploads and push frames. The handlers run after this
    // method has returned, so they hold a pointer to it, and both server and model must still
    // exist then.
    ServiceHost* server = &backend;
    for (const char* command : {"im/sendmsg", "filesys/uploadFileWithDatabase", "im/delMsg", "im/getTopConversation",
                                "im/topConversation", "im/untopConversation", "im/isNoRemindWin",
                                "im/setNoRemindWin", "im/delNoRemindWin"}) {
        const QString name = QString::fromLatin1(command);
        serve(backend, command, [this, server, name](const RecordedRequest& request) { return sendReply(*server, name, request); });
    }
    for (const char* command : {"im/getDiscussionGroupInfo", "im/addDiscussionGroupMember",
                                "im/delDiscussionGroupMember", "im/setDiscussionGroup"}) {
        const QString name = QString::fromLatin1(command);
        serve(backend, command, [this, name](const RecordedRequest& request) { return discussionReply(name, request); });
    }
    // One reply is made up front and shared by both map addresses, so the picture is drawn only
    // once.
    const ServiceReply map = ServiceHost::textReply(mapPicture(), "image/png");
    backend.on("GET", QStringLiteral("/staticimage"), map);
    backend.on("GET", QStringLiteral("/v3/staticmap"), map);
}

void ImModel::installDiscussionLists(ServiceHost& backend)
{
    serve(backend, "im/getDiscussionGroupList", [this](const RecordedRequest& request) {
        const QString self = requester(request);
        QJsonArray list;
        for (const Discussion& group : std::as_const(discussions_)) {
            // Groups the requester isn't in are left out. An unknown token belongs to no group and
            // so normally gets an empty list, not an error.
            if (!group.members.contains(self))
                continue;
            QJsonArray pictures;
            // One avatar per member in the group's order; a member without a picture still takes a
            // place.
            for (const QString& member : group.members)
                pictures.append(memberRecord(member).value(QStringLiteral("avatar")));
            list.append(QJsonObject{{QStringLiteral("id"), group.id}, {QStringLiteral("name"), group.name},
                                    {QStringLiteral("avatar"), pictures}});
        }
        return ServiceHost::imReply(0, QString(), list);
    });
    serve(backend, "im/getDiscussionGroupMember", [this](const RecordedRequest& request) {
        const QString groupId = field(request, "groupId");
        // Checked before membership, so that an unknown group and a group one isn't in give
        // different answers. It also keeps the [] below from creating an empty group.
        if (!discussions_.contains(groupId))
            return refused(QStringLiteral("讨论组不存在"));
        if (!mayUse(2, groupId, requester(request)))
            return notMember();
        const QString qzId = field(request, "qz_id");
        QJsonArray members;
        for (const QString& member : std::as_const(discussions_[groupId].members)) {
            QJsonObject record = memberRecord(member);
            // The mobile number comes from the colleague record of the space named in the request.
            // When the member has none there, the record is left as memberRecord made it.
            for (const QJsonValue& colleague : colleagues_.value(qzId))
                if (colleague.toObject().value(QStringLiteral("member_id")).toString() == member)
                    record.insert(QStringLiteral("mobile"), colleague.toObject().value(QStringLiteral("mobile")));
            // The department comes from the personOf callback, and is empty text when no callback
            // is set.
            record.insert(QStringLiteral("Dept"), personOf ? personOf(member).value(QStringLiteral("dept")) : QJsonValue(QString()));
            members.append(record);
        }
        return ServiceHost::imReply(0, QString(), members);
    });
}

// Serves everything installSend routes here: uploads, sending, recalling, pins and mutes. Sending
// builds on uploading: the upload returns an id, and a later "im/sendmsg" with that fileId uses
// the file's address as its content.
ServiceReply ImModel::sendReply(ServiceHost& backend, const QString& command, const RecordedRequest& request)
{
    // Counts the calls of each command from 1, failed ones included. With failAt_ holding 2 for a
    // command its second call fails and the third works again, while failing_ makes every call
    // fail.
    const int n = ++seen_[command];
    if (failing_.value(command) || failAt_.value(command).contains(n))
        return refused(QStringLiteral("失败"));
    const int ftype = field(request, "ftype").toInt();
    const QString fid = field(request, "fid");
    if (command == QLatin1String("filesys/uploadFileWithDatabase")) {
        const qint64 id = nextUpload_++;
        const std::optional<MultipartPart> part = request.part(QStringLiteral("file"));
        // The service's addresses end in the file's own extension (a picture's
        // ".jpg" when it names none), which is how a list row tells a picture
        // or a voice clip from a text.
        QString extension = part ? part->fileName.section(QLatin1Char('.'), -1).toLower() : QString();
        // A name without a dot has to be tested apart, since section() then returns the whole
        // name. "photo.PNG" gives "png" and "a.jpeg" stays "jpeg", while "notes", "notes." and
        // "a.torrent" all become "jpg". A request without a file part also gets here and is stored
        // as an empty "jpg".
        if (!part || !part->fileName.contains(QLatin1Char('.')) || extension.isEmpty() || extension.size() > 4)
            extension = QStringLiteral("jpg");
        const QString base = QStringLiteral("/imfile/upload%1.%2").arg(id).arg(extension);
        const QByteArray bytes = part ? part->bytes : QByteArray();
        const ServiceReply file = ServiceHost::textReply(bytes, "application/octet-stream");
        // The sized addresses serve the uploaded bytes unchanged, as no smaller copies are made.
        for (const char* suffix : {"", ".middle.jpg", ".big.jpg"})
            backend.on("GET", base + QLatin1String(suffix),
                       [this, base, file](const RecordedRequest& asked) {
                           return fileReply(base, asked, file);
                       });
        // The two records use different keys: the uploader is kept by path without the host, the
        // full address by upload id. The path is the same one the handlers above give to
        // fileReply.
        uploaders_.insert(base, requester(request));
        uploads_.insert(id, backend.httpRoot() + base);
        return ServiceHost::imReply(0, QString(), QJsonObject{{QStringLiteral("fid"), id},
                                                              {QStringLiteral("url"), backend.httpRoot() + base}});
    }
    if (command == QLatin1String("im/sendmsg")) {
        // The kind of chat is read from the prefix of `fid`, not from the ftype field: "tg_31" is
        // discussion 31 (kind 2), "g_8" team 8 (kind 1), and a bare "7" a one-to-one chat (kind
        // 0). `dialog` is the bare id used for checks and storing, while `fid` keeps the prefix
        // for the frames.
        QString dialog = fid;
        QString kind = QStringLiteral("0");
        if (dialog.startsWith(QLatin1String("tg_"))) {
            kind = QStringLiteral("2");
            dialog = dialog.mid(3);
        } else if (dialog.startsWith(QLatin1String("g_"))) {
            kind = QStringLiteral("1");
            dialog = dialog.mid(2);
        }
        // A message names its chat: one to nobody would reach no chat, and
        // every socket that names no one.
        if (dialog.trimmed().isEmpty())
            return refused(QStringLiteral("请选择聊天对象"));
        if (!mayUse(kind.toLongLong(), dialog, requester(request), field(request, "qz_id"))) {
            // One who has just left may still tell the others, once.
            const QString leaver = exitKey(dialog, requester(request));
            if (kind != QLatin1String("2") || !exitsToAnnounce_.contains(leaver)
                || !isExitNoticeOf(request, requester(request)))
                return notMember();
            // Used up here, so a second notice is refused unless the member joins and leaves
            // again.
            exitsToAnnounce_.remove(leaver);
        }
        // A one-to-one chat is with someone of the company: one to an id no
        // one has would be a chat without a name.
        if (kind == QLatin1String("0") &&
            (personOf ? personOf(dialog).isEmpty() : !people_.contains(dialog)))
            return refused(QStringLiteral("该用户不是企业成员"));
        const QString mtype = field(request, "mtype");
        QString content = field(request, "v");
        const qint64 fileId = field(request, "fileId").toLongLong();
        // An upload's address takes the place of "v". With no fileId, or one that no upload has,
        // "v" is kept as sent.
        if (fileId != 0 && uploads_.contains(fileId)) {
            content = uploads_.value(fileId);
            // A video's content is a JSON object with the address inside it. The name, size and
            // length are fixed and don't depend on the uploaded file.
            if (mtype == QLatin1String("4"))
                content = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("name"), QStringLiteral("视频.mp4")},
                                                                      {QStringLiteral("size"), QStringLiteral("1K")},
                                                                      {QStringLiteral("ext_num"), QStringLiteral("6")},
                                                                      {QStringLiteral("filepath"), content}})
                                                .toJson(QJsonDocument::Compact));
        }
        // A fixed time, when set, replaces the request's own, which makes the order and the shown
        // times predictable. Both are in seconds.
        const qint64 time = sendTime_ != 0 ? sendTime_ : request.time().toSecsSinceEpoch();
        // Stored with the bare id, because inConversation and recentRows compare ids without a
        // prefix. The sender is taken from the token, so a request can't name another one.
        const qint64 id = addMessage({{QStringLiteral("uid"), requester(request)},
                                      {QStringLiteral("fid"), dialog},
                                      {QStringLiteral("ftype"), kind},
                                      {QStringLiteral("mtype"), mtype},
                                      {QStringLiteral("msg"), content},
                                      {QStringLiteral("duration"), field(request, "duration")},
                                      {QStringLiteral("sendtime"), QString::number(time)},
                                      {QStringLiteral("qz_id"), field(request, "qz_id")}});
        // Done before any frame goes out, so a client that asks for its list on receiving one
        // already finds the message unread.
        markUnread(id, addresseesOfMessage(message(id)));
        // Without the callback it isn't known who should get the message, so one frame goes out
        // unaddressed, with the dialog as the sender named it.
        if (!addresseesOf) {
            backend.pushFrame(chatFrame(field(request, "qz_id"), fid, content, QString(), time));
        } else {
            const QString sender = requester(request);
            QStringList addressees = addresseesOf(kind, dialog, sender);
            // Each member gets at most one frame even if the callback names them twice, and an
            // empty name is dropped because it stands for no member.
            addressees.removeDuplicates();
            addressees.removeAll(QString());
            for (const QString& member : std::as_const(addressees)) {
                // A frame is made for a member whose client is there to take it
                // (none is while a start replays the messages sent before it).
                if (!backend.hasClientNamed(member))
                    continue;
                // The peer of a one-to-one chat has it in their chat with the sender.
                const bool peer = kind == QLatin1String("0") && member != sender;
                const QString name = personOf ? personOf(sender).value(QStringLiteral("name")).toString()
                                              : people_.value(sender);
                // A file's address names the session of the member it goes to.
                const QString shown =
                    platform_ && content.contains(QLatin1String(kFilePrefix))
                        ? QString::fromUtf8(AccountPlatformModel::withSessionAddresses(
                                                '"' + content.toUtf8() + '"',
                                                {QString::fromLatin1(kFilePrefix)},
                                                sessionOfMember(member)))
                              .mid(1)
                              .chopped(1)
                        : content;
                // `shown` can differ from one member to the next, since file addresses in it are
                // made for that member's session. The stored message and the reply to the sender
                // keep `content`.
                backend.pushFrameTo(
                    member, peer ? chatFrame(field(request, "qz_id"), sender, shown, name, time)
                                 : chatFrame(field(request, "qz_id"), fid, shown, QString(), time));
            }
        }
        // The reply has the bare dialog id and the kind apart, unlike the request's prefixed
        // `fid`. "vc" is returned as it came.
        return ServiceHost::imReply(0, QString(),
                                    QJsonObject{{QStringLiteral("id"), QString::number(id)},
                                                {QStringLiteral("fid"), dialog},
                                                {QStringLiteral("ftype"), kind},
                                                {QStringLiteral("mtype"), mtype},
                                                {QStringLiteral("time"), QString::number(time)},
                                                {QStringLiteral("content"), content},
                                                {QStringLiteral("vc"), field(request, "vc")}});
    }
    if (command == QLatin1String("im/delMsg")) {
        const qint64 id = field(request, "msgId").toLongLong();
        if (const auto at = messageAt_.constFind(id); at != messageAt_.constEnd()) {
            // The index is copied out, as the record is read and written through it below.
            const qsizetype i = *at;
            QJsonObject stored = messages_.at(i).toObject();
            // Only the sender may recall a message; this is tested before anything is changed.
            if (stored.value(QStringLiteral("uid")).toString() != requester(request))
                return refused(QStringLiteral("不能撤销他人的消息"));
            // A recalled message keeps its place, id and time, and only its type and text change.
            // Taking it out of the array would shift those after it and make the indexes in
            // messageAt_ wrong. `stored` is a copy, so it has to be written back.
            stored.insert(QStringLiteral("mtype"), QStringLiteral("254"));
            stored.insert(QStringLiteral("msg"), QStringLiteral("该消息已被删除"));
            messages_[i] = stored;
            return ServiceHost::imReply(0, QString());
        }
        return refused(QStringLiteral("消息不存在"));
    }
    // The pin commands name the conversation by objType and objId, the mute commands by ftype and
    // fid. Both end up in the same form of key, which is how recentRows finds either state for a
    // row.
    const int objType = field(request, "objType").toInt();
    const QString objId = field(request, "objId");
    // Each member pins and mutes for themself.
    const QString owner = requester(request);
    if (command == QLatin1String("im/getTopConversation"))
        return ServiceHost::imReply(0, QString(), isPinned(objType, objId, owner) ? 1 : 0);
    if (command == QLatin1String("im/topConversation") || command == QLatin1String("im/untopConversation")) {
        // One branch serves both commands: the comparison is true for pinning and false for
        // unpinning.
        setPinned(objType, objId, command == QLatin1String("im/topConversation"), owner);
        return ServiceHost::imReply(0, QString());
    }
    if (command == QLatin1String("im/isNoRemindWin"))
        return ServiceHost::imReply(0, QString(), isMuted(ftype, fid, owner) ? 1 : 0);
    // im/setNoRemindWin, im/delNoRemindWin
    setMuted(ftype, fid, command == QLatin1String("im/setNoRemindWin"), owner);
    return ServiceHost::imReply(0, QString());
}

// Creating and renaming come first, because a group being created can't pass the checks of
// existence and membership that guard the other commands.
ServiceReply ImModel::discussionReply(const QString& command, const RecordedRequest& request)
{
    if (failing_.value(command))
        return refused(QStringLiteral("失败"));
    const QString groupId = field(request, "groupId");
    const QString self = requester(request);
    if (command == QLatin1String("im/setDiscussionGroup")) {
        const QStringList ids = field(request, "memberIds").split(u',', Qt::SkipEmptyParts);
        // A nonzero group id means a rename, in which memberIds isn't used. An id that is missing,
        // 0 or not a number creates a new group.
        if (groupId.toLongLong() != 0) {
            if (!discussions_.contains(groupId))
                return refused(QStringLiteral("讨论组不存在"));
            if (!mayUse(2, groupId, self))
                return notMember();
            discussions_[groupId].name = field(request, "groupName");
            return ServiceHost::imReply(0, QString(), QJsonObject{{QStringLiteral("id"), groupId},
                                                                  {QStringLiteral("name"), discussions_[groupId].name}});
        }
        const QString id = QString::number(nextGroupId_++);
        QString name = field(request, "groupName");
        // The default name has the new id in it, such as "讨论组31", so unnamed groups can be told
        // apart.
        if (name.isEmpty())
            name = QStringLiteral("讨论组") + id;
        // The creator is put in first, whether or not the request lists them. If 5 creates a group
        // with "7,5,7", the loop skips what is already there and the members are 5 and 7.
        Discussion group{.id = id, .name = name, .creator = self, .members = {self}};
        for (const QString& member : ids)
            if (!group.members.contains(member))
                group.members.append(member);
        discussions_.insert(id, group);
        return ServiceHost::imReply(0, QString(),
                                    QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}});
    }
    if (!discussions_.contains(groupId))
        return refused(QStringLiteral("讨论组不存在"));
    if (!mayUse(2, groupId, self))
        return notMember();
    // Safe to take with [] only after the check above, since [] would create a missing group. It
    // is a reference, so the changes below reach the stored group.
    Discussion& group = discussions_[groupId];
    if (command == QLatin1String("im/getDiscussionGroupInfo")) {
        QJsonObject info{{QStringLiteral("id"), group.id},
                         {QStringLiteral("name"), group.name},
                         {QStringLiteral("creator_id"), group.creator}};
        // The member list is added only when asked for; otherwise the key is absent.
        if (field(request, "needMemberList").toInt() == 1) {
            QJsonArray list;
            for (const QString& member : std::as_const(group.members))
                list.append(memberRecord(member));
            info.insert(QStringLiteral("memberList"), list);
        }
        return ServiceHost::imReply(0, QString(), info);
    }
    if (command == QLatin1String("im/addDiscussionGroupMember")) {
        for (const QString& member : field(request, "memberIds").split(u',', Qt::SkipEmptyParts)) {
            // Someone who is back in the group has no departure left to announce, so an unused
            // right from an earlier exit is withdrawn.
            exitsToAnnounce_.remove(exitKey(groupId, member));
            if (!group.members.contains(member))
                group.members.append(member);
        }
        return ServiceHost::imReply(0, QString());
    }
    // im/delDiscussionGroupMember: anyone may leave, only the creator removes others.
    const QString member = field(request, "memberId");
    // With creator 5, member 7 may remove 7 and 5 may remove 7, but 7 may not remove 9.
    if (member != self && self != group.creator)
        return refused(QStringLiteral("只有创建者可以移除成员"));
    // From here on the removed member fails mayUse for this group. For one who left by themself,
    // the entry made below still lets "im/initwin" open the window and "im/sendmsg" take the exit
    // notice, which uses the entry up.
    if (!group.members.removeOne(member))
        return refused(QStringLiteral("不是讨论组成员"));
    // Her client tells the others next (a creator who removes someone is still a member).
    if (member == self)
        exitsToAnnounce_.insert(exitKey(groupId, member));
    return ServiceHost::imReply(0, QString());
}
