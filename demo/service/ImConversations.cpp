// Each member's conversations: the recent rows, a conversation's window,
// history and read mark, the pins and mutes.
#include "ImConversations.h"

#include "ImAccess.h"
#include "ImDirectory.h"
#include "ImHooks.h"
#include "ImMessageStore.h"
#include "ImRequestFields.h"
#include "RecordedRequest.h"
#include "ServiceHost.h"

#include <QHash>
#include <QList>
#include <algorithm>
#include <cstdlib>

namespace {

// A one-to-one conversation with `fid` holds what went either way (between
// `fid` and `owner` only, when an owner is named); a group's what was sent to it.
bool inConversation(const QJsonObject& message, qint64 ftype, qint64 fid, const QString& owner)
{
    // The type is compared first because the ids that follow are plain numbers: person 7 and
    // discussion 7 would otherwise match the same messages.
    if (ImFields::integer(message.value(QStringLiteral("ftype"))) != ftype)
        return false;
    const qint64 to = ImFields::integer(message.value(QStringLiteral("fid")));
    const qint64 from = ImFields::integer(message.value(QStringLiteral("uid")));
    // With owner 5 and fid 7 this takes 5 to 7 and 7 to 5, but not 7 to 9, so a person's talks
    // with others stay out. An owner that isn't a number counts as 0 here.
    if (ftype == 0)
        return (to == fid && from == owner.toLongLong()) ||
               (from == fid && to == owner.toLongLong());
    return to == fid;
}

void setIn(QSet<QString>& set, const QString& key, bool on)
{
    if (on)
        set.insert(key);
    else
        set.remove(key);
}

} // namespace

// Builds the rows afresh on each call: one pass groups the messages by conversation, keeping the
// last message and the unread count, a second turns the groups into reply rows, and a sort orders
// them. A conversation with no message left after the filters has no row, even when it is pinned.
QJsonArray ImConversations::recentRows(const QString& member, const QString& qzId) const
{
    using ImFields::idText;
    using ImFields::integer;
    struct Row {
        QJsonObject last;
        int unread = 0;
    };
    QMap<QString, Row> rows; // "type/id" -> row
    for (const QJsonValue& value : messages_->all()) {
        const QJsonObject message = value.toObject();
        // A message of no named space is every space's.
        const QString space = idText(message.value(QStringLiteral("qz_id")));
        // With an empty qzId the messages that name a space are dropped, and what remains is those
        // that name none.
        if (!space.isEmpty() && space != qzId)
            continue;
        const qint64 ftype = integer(message.value(QStringLiteral("ftype")));
        const QString from = idText(message.value(QStringLiteral("uid")));
        const QString to = idText(message.value(QStringLiteral("fid")));
        // Stays empty for a message that gives this member no row, such as one between other
        // people or one sent to oneself. For member 5 both 5 to 7 and 7 to 5 give "7", which puts
        // the two directions in one row. Membership is the present one, so leaving a discussion
        // also takes away its row.
        QString other;
        if (ftype == 0 && from != to && (from == member || to == member))
            other = from == member ? to : from;
        else if (ftype == 2 && directory_->discussionMembers(to).contains(member))
            other = to;
        if (other.isEmpty())
            continue;
        const QString conversation = QString::number(ftype) + u'/' + other;
        const qint64 id = integer(message.value(QStringLiteral("id")));
        // Hides what was stored up to the deletion. If the row was deleted when the newest id was
        // 40, message 41 brings it back, and the unread count then starts from 41. Without a
        // deletion the limit is 0, so ids have to be above 0 to be listed.
        if (id <= deletedRows_.value(member + u'|' + conversation, 0))
            continue;
        Row& row = rows[conversation];
        // With ">=" the message met later in the store's order wins when two have the same
        // sendtime.
        if (row.last.isEmpty() || integer(message.value(QStringLiteral("sendtime"))) >=
                                      integer(row.last.value(QStringLiteral("sendtime"))))
            row.last = message;
        if (messages_->isUnread(id, member))
            ++row.unread;
    }
    // A row shows what its last message is, a text as it is.
    static const QHash<qint64, QString> kShown{{1, QStringLiteral("[图片]")},
                                               {2, QStringLiteral("[语音]")},
                                               {4, QStringLiteral("[视频]")},
                                               {5, QStringLiteral("[位置]")}};
    QList<QJsonObject> list;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const qint64 type = it.key().section(u'/', 0, 0).toLongLong();
        const QString id = it.key().section(u'/', 1);
        const qint64 mtype = integer(it->last.value(QStringLiteral("mtype")));
        QJsonObject row{
            {QStringLiteral("id"), id.toLongLong()},
            {QStringLiteral("obj_type"), type},
            {QStringLiteral("name"),
             type == 2 ? directory_->discussionName(id) : directory_->storedName(id)},
            {QStringLiteral("msg"),
             kShown.value(mtype, it->last.value(QStringLiteral("msg")).toString())},
            {QStringLiteral("sendtime"), idText(it->last.value(QStringLiteral("sendtime")))},
            {QStringLiteral("newMsgCount"), it->unread},
            {QStringLiteral("isNoRemindWin"),
             isMuted(int(type), id, member) ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("mid"), id.toLongLong()}};
        // The pin is only a mark on the row; the sort below doesn't look at it. Rows that aren't
        // pinned carry no isTop at all.
        if (isPinned(int(type), id, member))
            row.insert(QStringLiteral("isTop"), QStringLiteral("1"));
        list.append(withRowPeople(row));
    }
    // Newest first; of two in one second, the later message's.
    std::sort(list.begin(), list.end(), [&rows](const QJsonObject& a, const QJsonObject& b) {
        const qint64 at = integer(a.value(QStringLiteral("sendtime")));
        const qint64 bt = integer(b.value(QStringLiteral("sendtime")));
        if (at != bt)
            return at > bt;
        // A row's own id is the conversation's, so the last message's id is looked up in `rows`
        // through the same "type/id" key, rebuilt from the row.
        const auto lastId = [&rows](const QJsonObject& row) {
            const QString conversation = idText(row.value(QStringLiteral("obj_type"))) + u'/' +
                                         idText(row.value(QStringLiteral("id")));
            return integer(rows.value(conversation).last.value(QStringLiteral("id")));
        };
        return lastId(a) > lastId(b);
    });
    QJsonArray out;
    for (const QJsonObject& row : std::as_const(list))
        out.append(row);
    return out;
}

QJsonObject ImConversations::withRowPeople(QJsonObject row) const
{
    // A one-to-one row is its person's; a discussion's shows its members' pictures.
    const qint64 type = ImFields::integer(row.value(QStringLiteral("obj_type")));
    if (type == 0)
        return directory_->withPerson(row, "id", "name");
    const QString id = QString::number(ImFields::integer(row.value(QStringLiteral("id"))));
    // personOf may be unset, so it is tested before the loop calls it; the row then has no avatar
    // field.
    if (type != 2 || !hooks_->personOf || !directory_->hasDiscussion(id))
        return row;
    QJsonArray pictures;
    for (const QString& member : directory_->discussionMembers(id)) {
        const QString picture = hooks_->personOf(member).value(QStringLiteral("avatar")).toString();
        if (!picture.isEmpty())
            pictures.append(picture);
    }
    row.insert(QStringLiteral("avatar"), pictures);
    return row;
}

// Writes under the key isPinned reads: member 5 pinning discussion 12 stores "5|2/12", so no other
// member's pins change.
void ImConversations::setPinned(int objType, const QString& objId, bool on, const QString& member)
{
    setIn(pinned_, stateKey(objType, objId, member), on);
}

void ImConversations::setMuted(int objType, const QString& objId, bool on, const QString& member)
{
    setIn(muted_, stateKey(objType, objId, member), on);
}

ServiceReply ImConversations::rowsReply(const QString& command, const RecordedRequest& request)
{
    if (command == QLatin1String("im/im_init")) {
        const QJsonArray list =
            recentRows(access_->requester(request), ImFields::field(request, "qz_id"));
        // Muted rows keep their own newMsgCount but don't add to the total: with 3 unread in one
        // row and 2 in a muted one, allMsgCount is 3.
        qint64 unread = 0;
        for (const QJsonValue& row : list)
            if (ImFields::integer(row.toObject().value(QStringLiteral("isNoRemindWin"))) == 0)
                unread += ImFields::integer(row.toObject().value(QStringLiteral("newMsgCount")));
        // The session codes the socket's login frame carries, per member
        // (no "im_uid": the tests' own user may share an id with a colleague).
        const QString member = access_->requester(request);
        return ServiceHost::imReply(
            0, QString(),
            QJsonObject{{QStringLiteral("recentlyList"), list},
                        {QStringLiteral("allMsgCount"), unread},
                        {QStringLiteral("qz_id"), ImFields::field(request, "qz_id")},
                        {QStringLiteral("sesscode"), sessionCode(member)},
                        {QStringLiteral("im_socket_code"), socketCode(member)}});
    }
    // im/delRecently
    const qint64 id = ImFields::field(request, "recentObjId").toLongLong();
    // The type and id are read as numbers and written back as text, which gives the
    // "member|type/id" form recentRows looks up. The mark is the newest id of the whole store, not
    // of this conversation, so it covers the messages already there; they stay stored and keep
    // their read state.
    const qint64 type = ImFields::field(request, "objType").toLongLong();
    // The row stays away until its conversation's next message.
    deletedRows_.insert(access_->requester(request) + u'|' + QString::number(type) + u'/' +
                            QString::number(id),
                        messages_->lastId());
    return ServiceHost::imReply(0, QString());
}

ServiceReply ImConversations::chatReply(const QString& command, const RecordedRequest& request)
{
    using ImFields::field;
    using ImFields::integer;
    if (command == QLatin1String("im/initwin")) {
        // A discussion's window is its members' ("tg_" and its id), and the
        // way of the notice of one who has just left it.
        const QString fid = field(request, "fid");
        // mid(3) cuts off "tg_", so "tg_12" is checked as discussion 12. The exit notice is asked
        // about as well, because someone who has left is no longer a member but still has to open
        // the window to tell the others.
        if (fid.startsWith(QLatin1String("tg_")) &&
            !access_->mayUse(2, fid.mid(3), access_->requester(request)) &&
            !access_->owesExitNotice(fid.mid(3), access_->requester(request)))
            return ImAccess::notMember();
        return ServiceHost::imReply(
            0, QString(), QJsonObject{{QStringLiteral("im_vc"), QStringLiteral("vc-") + fid}});
    }
    if (command == QLatin1String("im/upnoreadmsg")) {
        // The service counts the conversation as read from now on.
        const qint64 fid = field(request, "fid").toLongLong();
        const qint64 ftype = field(request, "ftype").toLongLong();
        const QString member = access_->requester(request);
        // Marks message by message in this member's name, both those received and those sent.
        // recentRows asks isUnread with the same member, so its count for the conversation
        // follows.
        for (const QJsonValue& value : messages_->all())
            if (inConversation(value.toObject(), ftype, fid, member))
                messages_->markRead(integer(value.toObject().value(QStringLiteral("id"))), member);
        return ServiceHost::imReply(0, QString(),
                                    QJsonObject{{QStringLiteral("data"), QJsonArray()}});
    }
    // im/getChatMsg
    const qint64 ftype = field(request, "ftype").toLongLong();
    const qint64 fid = field(request, "fid").toLongLong();
    const qint64 start = field(request, "start").toLongLong();
    // The sign of num gives the direction and its size the page length: negative takes ids below
    // start, positive ids above it. With ids 1 to 10, start 8 and num -3, ids 1 to 7 pass and the
    // page is 7, 6, 5. A num of 0 gives an empty page.
    const qint64 num = field(request, "num").toLongLong();
    if (!access_->mayUse(ftype, QString::number(fid), access_->requester(request),
                         field(request, "qz_id")))
        return ImAccess::notMember();
    const bool includeSelf = field(request, "include_self").toLongLong() != 0;
    const qint64 self = field(request, "user_id").toLongLong();
    QList<QJsonObject> found;
    for (const QJsonValue& value : messages_->all()) {
        const QJsonObject message = value.toObject();
        const qint64 id = integer(message.value(QStringLiteral("id")));
        if (!inConversation(message, ftype, fid, access_->requester(request)) ||
            (num < 0 ? id >= start : id <= start))
            continue;
        if (!includeSelf && self != 0 && integer(message.value(QStringLiteral("uid"))) == self)
            continue;
        found.append(message);
    }
    // Sorted before the cut, because the page takes its messages from the front and the store's
    // order isn't relied on.
    std::sort(found.begin(), found.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return integer(a.value(QStringLiteral("id"))) > integer(b.value(QStringLiteral("id")));
    });
    QJsonArray page;
    for (const QJsonObject& message : found) {
        if (page.size() >= std::abs(num))
            break;
        // The sender's name and picture as the service keeps its people.
        page.append(directory_->withPerson(message, "uid", "mh"));
    }
    return ServiceHost::imReply(0, QString(), page);
}

ServiceReply ImConversations::settingReply(const QString& command, const RecordedRequest& request)
{
    // The pin commands name their conversation by objType and objId, the mute commands by ftype
    // and fid; both pairs are read here and each branch uses its own.
    const int ftype = ImFields::field(request, "ftype").toInt();
    const QString fid = ImFields::field(request, "fid");
    const int objType = ImFields::field(request, "objType").toInt();
    const QString objId = ImFields::field(request, "objId");
    // Each member pins and mutes for themself.
    const QString owner = access_->requester(request);
    if (command == QLatin1String("im/getTopConversation"))
        return ServiceHost::imReply(0, QString(), isPinned(objType, objId, owner) ? 1 : 0);
    if (command == QLatin1String("im/topConversation") ||
        command == QLatin1String("im/untopConversation")) {
        setPinned(objType, objId, command == QLatin1String("im/topConversation"), owner);
        return ServiceHost::imReply(0, QString());
    }
    // What gets past this test is taken as set or delete, and a command other than
    // "im/setNoRemindWin" unmutes.
    if (command == QLatin1String("im/isNoRemindWin"))
        return ServiceHost::imReply(0, QString(), isMuted(ftype, fid, owner) ? 1 : 0);
    // im/setNoRemindWin, im/delNoRemindWin
    setMuted(ftype, fid, command == QLatin1String("im/setNoRemindWin"), owner);
    return ServiceHost::imReply(0, QString());
}
