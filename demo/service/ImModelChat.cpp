// The chat commands of the IM model: conversations' message history,
// the read mark, pictures and voice clips served by size.
#include "ImModel.h"

#include "RecordedRequest.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QUrl>
#include <algorithm>

namespace {

// An absent field reads as empty text here, so callers in this file can't tell a missing field
// from an empty one.
QString field(const RecordedRequest& request, const char* name)
{
    return request.field(QString::fromLatin1(name)).value_or(QString());
}

// Ids and times occur both as JSON strings and as numbers, and this reads either form, "7" and 7
// giving 7. An absent value or text that is no number gives 0.
qint64 integer(const QJsonValue& value)
{
    return value.isString() ? value.toString().toLongLong() : value.toVariant().toLongLong();
}

// The text counterpart of integer(): 7 and "7" both give "7", so ids can be compared and used as
// map keys. An absent or null value gives empty text.
QString textOf(const QJsonValue& value)
{
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

// A one-to-one conversation with `fid` holds what went either way (between
// `fid` and `owner` only, when an owner is named); a group's what was sent to it.
bool inConversation(const QJsonObject& message, qint64 ftype, qint64 fid, const QString& owner)
{
    if (integer(message.value(QStringLiteral("ftype"))) != ftype)
        return false;
    const qint64 to = integer(message.value(QStringLiteral("fid")));
    const qint64 from = integer(message.value(QStringLiteral("uid")));
    // Either direction counts. With owner 5 and `fid` 7, a message from 5 to 7 meets the first
    // half and one from 7 to 5 the second, while one from 7 to 9 meets neither.
    if (ftype == 0)
        return (to == fid && from == owner.toLongLong()) || (from == fid && to == owner.toLongLong());
    return to == fid;
}

QByteArray pictureBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0x4a, 0x90, 0xd9));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, w / 2, h / 2), QColor(0xf5, 0xa6, 0x23));
    // The painter is ended before the save, so that no painting is still active on the image when
    // it is encoded.
    painter.end();
    QByteArray bytes;
    // The buffer writes straight into `bytes`, which therefore holds the whole PNG once save() is
    // done.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// About one second of silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz).
QByteArray silentClip()
{
    // A layer III frame takes 144 * bitrate / sample rate bytes: 144 * 128000 / 44100 is 417.96,
    // so 417 without padding. It carries 1152 samples, about 26.1 ms, and 38 frames make about
    // 0.99 s in 15846 bytes.
    constexpr int kFrameBytes = 417;
    constexpr int kFrames = 38;
    QByteArray frame(kFrameBytes, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0x64);
    return frame.repeated(kFrames);
}

} // namespace

void ImModel::installChat(ServiceHost& backend)
{
    for (const auto& [name, value] : backend.settingsPointingAtSelf())
        if (name == QLatin1String("CRM_ROOT_IM"))
            root_ = QUrl(value).path();
    for (const char* command : {"im/initwin", "im/upnoreadmsg", "im/getChatMsg"}) {
        // The handler runs long after this loop, so it takes its own copy of the name, by which
        // chatReply tells the commands apart. It also holds `this`, so the model must outlive the
        // handlers.
        const QString name = QString::fromLatin1(command);
        serve(backend, command, [this, name](const RecordedRequest& request) { return chatReply(name, request); });
    }
    installSend(backend);
}

// Builds the member's conversation list from the whole message log in one pass, keeping for each
// conversation its last message and unread count, then turns these into rows and sorts them. Only
// one-to-one chats (type 0) and discussion groups (type 2) get a row; a message to oneself or to a
// team gets none.
QJsonArray ImModel::recentRows(const QString& member, const QString& qzId) const
{
    struct Row {
        QJsonObject last;
        int unread = 0;
    };
    QMap<QString, Row> rows; // "type/id" -> row
    for (const QJsonValue& value : messages_) {
        const QJsonObject message = value.toObject();
        // A message of no named space is every space's.
        const QString space = textOf(message.value(QStringLiteral("qz_id")));
        if (!space.isEmpty() && space != qzId)
            continue;
        const qint64 ftype = integer(message.value(QStringLiteral("ftype")));
        const QString from = textOf(message.value(QStringLiteral("uid")));
        const QString to = textOf(message.value(QStringLiteral("fid")));
        QString other;
        // The row is named after the other side: a message from 5 to 7 belongs to "0/7" for member
        // 5 and to "0/5" for member 7. For a discussion it is the group's id, and an unknown group
        // has no members, so it yields no row.
        if (ftype == 0 && from != to && (from == member || to == member))
            other = from == member ? to : from;
        else if (ftype == 2 && discussions_.value(to).members.contains(member))
            other = to;
        if (other.isEmpty())
            continue;
        const QString conversation = QString::number(ftype) + u'/' + other;
        const qint64 id = integer(message.value(QStringLiteral("id")));
        // A deleted row is remembered as a message id. With 12 stored, messages up to 12 are
        // neither shown nor counted as unread, and message 13 brings the row back with only what
        // came since.
        if (id <= deletedRows_.value(member + u'|' + conversation, 0))
            continue;
        Row& row = rows[conversation];
        // Messages are walked in the order they were added, so the >= lets the later of two with
        // the same second win.
        if (row.last.isEmpty()
            || integer(message.value(QStringLiteral("sendtime"))) >= integer(row.last.value(QStringLiteral("sendtime"))))
            row.last = message;
        if (unreadBy_.value(id).contains(member))
            ++row.unread;
    }
    // A row shows what its last message is, a text as it is.
    static const QHash<qint64, QString> kShown{{1, QStringLiteral("[图片]")}, {2, QStringLiteral("[语音]")},
                                               {4, QStringLiteral("[视频]")}, {5, QStringLiteral("[位置]")}};
    QList<QJsonObject> list;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        // The key is taken apart again: "2/31" gives type 2 and id "31".
        const qint64 type = it.key().section(u'/', 0, 0).toLongLong();
        const QString id = it.key().section(u'/', 1);
        // Types not in kShown show their stored text. That covers a recalled message too, whose
        // text "im/delMsg" has replaced.
        const qint64 mtype = integer(it->last.value(QStringLiteral("mtype")));
        QJsonObject row{{QStringLiteral("id"), id.toLongLong()},
                        {QStringLiteral("obj_type"), type},
                        {QStringLiteral("name"), type == 2 ? discussions_.value(id).name : people_.value(id)},
                        {QStringLiteral("msg"), kShown.value(mtype, it->last.value(QStringLiteral("msg")).toString())},
                        {QStringLiteral("sendtime"), textOf(it->last.value(QStringLiteral("sendtime")))},
                        {QStringLiteral("newMsgCount"), it->unread},
                        {QStringLiteral("isNoRemindWin"), isMuted(int(type), id, member) ? QStringLiteral("1") : QStringLiteral("0")},
                        {QStringLiteral("mid"), id.toLongLong()}};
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
        const auto lastId = [&rows](const QJsonObject& row) {
            // This must build the key exactly as the grouping loop did, or the lookup finds an
            // empty row and the tie is no longer broken. It also relies on the rows still having
            // their obj_type and id.
            const QString conversation = textOf(row.value(QStringLiteral("obj_type"))) + u'/' + textOf(row.value(QStringLiteral("id")));
            return integer(rows.value(conversation).last.value(QStringLiteral("id")));
        };
        return lastId(a) > lastId(b);
    });
    QJsonArray out;
    for (const QJsonObject& row : std::as_const(list))
        out.append(row);
    return out;
}

// Tells who should have the message as unread. The sender is never among them, and a team message
// (type 1) has no addressees here, so it leaves nobody with an unread mark.
QStringList ImModel::addresseesOfMessage(const QJsonObject& message) const
{
    const QString from = textOf(message.value(QStringLiteral("uid")));
    const QString to = textOf(message.value(QStringLiteral("fid")));
    const qint64 ftype = integer(message.value(QStringLiteral("ftype")));
    if (ftype == 0)
        return from == to ? QStringList() : QStringList{to};
    QStringList members = ftype == 2 ? discussions_.value(to).members : QStringList();
    members.removeAll(from);
    return members;
}

void ImModel::markUnread(qint64 id, const QStringList& members)
{
    for (const QString& member : members)
        unreadBy_[id].insert(member);
}

// Stores a message and returns its new id, by which message() and "im/delMsg" find it again.
// Fields the caller left out are filled in, so readers of the log find each of these keys present.
qint64 ImModel::addMessage(QJsonObject message)
{
    const qint64 id = nextMessageId_++;
    message.insert(QStringLiteral("id"), QString::number(id));
    for (const char* key : {"uid", "fid", "ftype", "mtype", "sendtime"})
        if (!message.contains(QLatin1String(key)))
            message.insert(QLatin1String(key), QStringLiteral("0"));
    if (!message.contains(QLatin1String("msg")))
        message.insert(QStringLiteral("msg"), QString());
    // The index is noted before the append, when size() is still the position the message is about
    // to take. Stored messages must keep their positions, or this map would point at the wrong
    // ones.
    messageAt_.insert(id, messages_.size());
    messages_.append(message);
    return id;
}

qint64 ImModel::receiveMessage(const QJsonObject& message)
{
    const qint64 id = addMessage(message);
    // Unread by its addressees until each reads the conversation ("im/upnoreadmsg").
    markUnread(id, addresseesOfMessage(message));
    return id;
}

// Registers one picture under three addresses, the plain one and two with a size suffix, all with
// the same bytes. The third picture at 640 by 480 may be "/imfile/pic3_640x480". The counter is
// shared with addClip, so no number is used twice. Only the plain address is returned, and callers
// add the suffix.
QString ImModel::addPicture(ServiceHost& backend, int w, int h)
{
    const QString base = QStringLiteral("/imfile/pic%1_%2x%3").arg(nextFile_++).arg(w).arg(h);
    const ServiceReply reply = ServiceHost::textReply(pictureBytes(w, h), "image/png");
    for (const char* suffix : {"", ".middle.jpg", ".big.jpg"})
        backend.on("GET", base + QLatin1String(suffix),
                   [this, base, reply](const RecordedRequest& request) {
                       // All three addresses hand the plain path to fileReply, so the picture is
                       // known there by one name whichever size was asked for.
                       return fileReply(base, request, reply);
                   });
    return backend.httpRoot() + base;
}

QByteArray ImModel::clipBytes() { return silentClip(); }

QString ImModel::addClip(ServiceHost& backend)
{
    const QString path = QStringLiteral("/imfile/clip%1.mp3").arg(nextFile_++);
    backend.on("GET", path, [this, path](const RecordedRequest& request) {
        return fileReply(path, request, ServiceHost::textReply(silentClip(), "audio/mpeg"));
    });
    return backend.httpRoot() + path;
}

// Makes the JSON text of a chat push. Numbers such as the time travel as strings. The caller
// chooses `dialogId` as the receiver sees the chat, so it may differ between the two sides of one
// message.
QString ImModel::chatFrame(const QString& qzId, const QString& dialogId, const QString& text, const QString& title,
                           qint64 sentAt)
{
    const QJsonObject frame{{QStringLiteral("type"), QStringLiteral("msg")}, {QStringLiteral("qzid"), qzId},
                            {QStringLiteral("u"), dialogId},                  {QStringLiteral("mt"), QStringLiteral("0")},
                            {QStringLiteral("c"), text},                      {QStringLiteral("tl"), title},
                            {QStringLiteral("st"), QString::number(sentAt)}};
    return QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
}

// Answers the three commands set up in installChat. The failure switch comes first, so a command
// told to fail changes no state.
ServiceReply ImModel::chatReply(const QString& command, const RecordedRequest& request)
{
    if (failing_.value(command))
        return ServiceHost::imReply(1, QStringLiteral("失败"));
    if (command == QLatin1String("im/initwin")) {
        // A discussion's window is its members' ("tg_" and its id), and the
        // way of the notice of one who has just left it.
        const QString fid = field(request, "fid");
        // The membership check needs the bare id, so "tg_31" is looked up as 31. Other windows
        // open without a check here.
        if (fid.startsWith(QLatin1String("tg_")) && !mayUse(2, fid.mid(3), requester(request))
            && !exitsToAnnounce_.contains(exitKey(fid.mid(3), requester(request))))
            return notMember();
        // The code is derived from the dialog alone, "vc-tg_31" for "tg_31", so opening the same
        // window twice gives the same one.
        return ServiceHost::imReply(0, QString(), QJsonObject{{QStringLiteral("im_vc"), QStringLiteral("vc-") + fid}});
    }
    if (command == QLatin1String("im/upnoreadmsg")) {
        // The service counts the conversation as read from now on.
        const qint64 fid = field(request, "fid").toLongLong();
        // Here the kind comes in its own field and `fid` must be a plain number; a prefixed id
        // would read as 0.
        const qint64 ftype = field(request, "ftype").toLongLong();
        const QString member = requester(request);
        for (const QJsonValue& value : std::as_const(messages_))
            if (inConversation(value.toObject(), ftype, fid, member))
                unreadBy_[integer(value.toObject().value(QStringLiteral("id")))].remove(member);
        return ServiceHost::imReply(0, QString(), QJsonObject{{QStringLiteral("data"), QJsonArray()}});
    }
    // im/getChatMsg
    const qint64 ftype = field(request, "ftype").toLongLong();
    const qint64 fid = field(request, "fid").toLongLong();
    const qint64 start = field(request, "start").toLongLong();
    const qint64 num = field(request, "num").toLongLong();
    if (!mayUse(ftype, QString::number(fid), requester(request), field(request, "qz_id")))
        return notMember();
    const bool includeSelf = field(request, "include_self").toLongLong() != 0;
    const qint64 self = field(request, "user_id").toLongLong();
    QList<QJsonObject> found;
    for (const QJsonValue& value : messages_) {
        const QJsonObject message = value.toObject();
        const qint64 id = integer(message.value(QStringLiteral("id")));
        // The sign of `num` gives the direction and its size the limit; `start` itself is left
        // out. With start 50 and num -20 the candidates are the ids below 50, and the page is 49
        // down to 30 if all belong to the chat. A num of 20 takes ids above 50, and 0 gives an
        // empty page.
        if (!inConversation(message, ftype, fid, requester(request)) || (num < 0 ? id >= start : id <= start))
            continue;
        // Without include_self the messages of `user_id` are left out; when that is missing or 0
        // nothing is filtered.
        if (!includeSelf && self != 0 && integer(message.value(QStringLiteral("uid"))) == self)
            continue;
        found.append(message);
    }
    // Ids are stored as text, so they are compared as numbers; as text "9" would come before "10".
    // The cut below depends on this order, because it keeps the newest of what was found.
    std::sort(found.begin(), found.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return integer(a.value(QStringLiteral("id"))) > integer(b.value(QStringLiteral("id")));
    });
    QJsonArray page;
    for (const QJsonObject& message : found) {
        if (page.size() >= std::abs(num))
            break;
        // The sender's name and picture as the service keeps its people.
        page.append(withPerson(message, "uid", "mh"));
    }
    return ServiceHost::imReply(0, QString(), page);
}
