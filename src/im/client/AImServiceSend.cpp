// The message facade's sends, its notice frame and its conversation
// operations, each on the current space.
#include "im/client/AImService.h"

#include "foundation/DebugLog.h"
#include "im/client/CmdBase.h"
#include "im/client/IMSessionContext.h"
#include "im/client/KPLWebSocketOperation.h"
#include "im/store/BaseModel.h"
#include "im/store/IMAccountContext.h"
#include "im/store/ProfileModel.h"
#include "server/ZQUtilities.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/data/NSDictionaryGetValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Gives the JSON on one line, without spaces between the parts. QJsonObject keeps its keys sorted,
// so the order in which they were inserted doesn't show in the text.
QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A text as the inside of a JSON string literal.
QString escaped(const QString& text)
{
    // The text is wrapped in an array so that Qt does the escaping, then the leading [" and the
    // trailing "] are cut off, two bytes each. For a"b the array is ["a\"b"], 8 bytes, and the
    // middle 4 are a\"b. An empty text gives [""], 4 bytes, which leaves nothing.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(2, array.size() - 4));
}

// Builds the system messages. The details travel as JSON in the message's text, under kind 255:
// "action" tells what happened, "msg" is the readable sentence, and "data" holds the details and
// is left out when there are none.
void sendSystem(const QString& fid, const QString& vc, const QString& action, const QString& msg,
                const QJsonObject& data, AImService::Success success, AImService::ErrorBlock error)
{
    QJsonObject payload{{"action", action}, {"msg", msg}};
    if (!data.isEmpty())
        payload.insert("data", data);
    const QString text = compact(payload);
    ZQLog(text);
    AImService::sendmsg(fid, vc, text, 255, 0, 0, std::move(success), std::move(error));
}

QJsonObject member(qint64 memberId, const QString& memberName)
{
    // The id goes as a JSON string, so 7 becomes "7". The callers use the result as the "data" of
    // a system message.
    return {{"memberId", QString::number(memberId)}, {"memberName", memberName}};
}

} // namespace

void AImService::sendmsg(const QString& fid, const QString& vc, const QString& v, qint64 mtype, qint64 duration,
                         qint64 fileId, Success success, ErrorBlock error)
{
    // The sendmsg_ methods all end here, the media ones after their upload. They differ in the
    // kind they pass: 0 text, 1 image, 2 voice, 4 file or video, 5 position, 255 system message.
    // The space is read at this moment, so a media message goes to the space that is current when
    // its upload has finished.
    CmdBase::sendmsg(Utils::getQzId(), fid, vc, v, mtype, duration, fileId, std::move(success), std::move(error));
}

void AImService::sendmsg_text(const QString& fid, const QString& vc, const QString& v, Success success,
                              ErrorBlock error)
{
    // Kind 0 carries its content in `v`; duration and file id are unused and stay 0.
    sendmsg(fid, vc, v, 0, 0, 0, std::move(success), std::move(error));
}

void AImService::sendmsg_file(const QString& fid, const QString& vc, qint64 fileId, Success success,
                              ErrorBlock error)
{
    // The opposite of a text: `v` is empty and the file id says what is sent. Nothing is uploaded
    // here, so the caller must already have the id.
    sendmsg(fid, vc, QStringLiteral(""), 4, 0, fileId, std::move(success), std::move(error));
}

void AImService::sendmsg_position(const QString& fid, const QString& vc, const QString& addrstr,
                                  const QVariant& latitude, const QVariant& longitude, qint64 zoom, qint64 mapType,
                                  Success success, ErrorBlock error)
{
    // fromVariant keeps the type of the coordinates: a text "39.9" stays a quoted string and a
    // number stays a number. The whole object then travels as the text of a kind 5 message.
    const QJsonObject position{{"addrstr", addrstr},
                               {"latitude", QJsonValue::fromVariant(latitude)},
                               {"longitude", QJsonValue::fromVariant(longitude)},
                               {"zoom", zoom},
                               {"mapType", mapType}};
    sendmsg(fid, vc, compact(position), 5, 0, 0, std::move(success), std::move(error));
}

void AImService::sendmsg_system_text(const QString& fid, const QString& vc, const QString& msg, Success success,
                                     ErrorBlock error)
{
    // The empty data object makes sendSystem leave out the "data" member.
    sendSystem(fid, vc, QStringLiteral("msg"), msg, {}, std::move(success), std::move(error));
}

void AImService::sendmsg_system_rename(const QString& fid, const QString& vc, const QString& newName,
                                       Success success, ErrorBlock error)
{
    // The new name goes twice, inside the readable sentence and alone in "data", so a receiver
    // needn't cut it out of the sentence.
    sendSystem(fid, vc, QStringLiteral("tlz_rename"), QStringLiteral("改名为[%1]").arg(newName),
               {{"newName", newName}}, std::move(success), std::move(error));
}

void AImService::sendmsg_system_exitGroup(const QString& fid, const QString& vc, qint64 memberId,
                                          const QString& memberName, Success success, ErrorBlock error)
{
    // For member 7 named Li the message reads "[Li]已退出", with "memberId" "7" and "memberName" "Li"
    // in its data.
    sendSystem(fid, vc, QStringLiteral("tlz_exitMember"), QStringLiteral("[%1]已退出").arg(memberName),
               member(memberId, memberName), std::move(success), std::move(error));
}

void AImService::sendmsg_system_joinGroup(const QString& fid, const QString& vc, qint64 memberId,
                                          const QString& memberName, Success success, ErrorBlock error)
{
    // Same data as for leaving; only the action and the sentence tell the two apart.
    sendSystem(fid, vc, QStringLiteral("tlz_joinMember"), QStringLiteral("[%1]加入了").arg(memberName),
               member(memberId, memberName), std::move(success), std::move(error));
}

void AImService::sendmsg_system_deleteMsg(const QString& fid, const QString& vc, qint64 memberId, qint64 msgId,
                                          const QString& memberName, Success success, ErrorBlock error)
{
    QJsonObject data = member(memberId, memberName);
    // Unlike "memberId", which is a string, this id is written as a JSON number. The sentence is
    // fixed, so the member's name appears only in the data.
    data.insert("msgId", msgId);
    sendSystem(fid, vc, QStringLiteral("msg_del"), QStringLiteral("该消息已经删除"), data, std::move(success),
               std::move(error));
}

QString AImService::noticeFrame(const QVariantMap& record, const QString& title)
{
    using NSDictionaryGetValue::stringValueDefault;
    // The fields of the record are read as texts with a fallback each, since the frame below
    // writes every value as a quoted string. A record without a space falls back to the current
    // one.
    const QString ftype = stringValueDefault(record, QStringLiteral("0"), QStringLiteral("ftype"));
    const QString qzId = stringValueDefault(record, Utils::getQzId(), QStringLiteral("qz_id"));
    const QString mtype = stringValueDefault(record, QStringLiteral("0"), QStringLiteral("mtype"));
    const QString time = stringValueDefault(record, QStringLiteral("0"), QStringLiteral("time"));
    const QString content = stringValueDefault(record, QStringLiteral("0"), QStringLiteral("content"));
    QString name = title;
    IMAccountContext* delegate = IMAccountContext::current();
    // An empty "ftype" replaces the given title with the user's own name. A missing one reads as
    // "0" and keeps the title, as does the lack of an account context.
    if (ftype.isEmpty() && delegate)
        name = BaseModel::textValue(delegate->profileModel()->uname());
    // A record without "fid", "id" or "vc" gives "" there.
    const QString uid = BaseModel::textValue(AImService::storedValue(QStringLiteral("im_uid")));
    // This list and kNames are parallel: the value at position i goes out under the name at
    // position i. A new field has to be added at the same place in both, because the loop below is
    // bounded by this list alone. The first value is "0" when no "im_uid" is stored.
    const QStringList values{uid,
                             stringValueDefault(record, QString(), QStringLiteral("fid")),
                             ftype,
                             stringValueDefault(record, QString(), QStringLiteral("id")),
                             stringValueDefault(record, QString(), QStringLiteral("vc")),
                             QStringLiteral("msg"),
                             qzId,
                             time,
                             mtype,
                             name,
                             content};
    static const char* const kNames[] = {"u", "f", "ftype", "id", "vc", "type", "qzid", "st", "mt", "tl", "c"};
    QStringList parts;
    // The frame is put together by hand, which keeps the fields in the order of kNames, where a
    // QJsonObject would sort them. Both arguments go into one arg() call so that they are filled
    // in together: a message containing "%1" or "%2" is left as it is, while chained calls would
    // replace it.
    for (int i = 0; i < values.size(); ++i)
        parts.append(QStringLiteral("\"%1\":\"%2\"").arg(QString::fromLatin1(kNames[i]), escaped(values.at(i))));
    return u'{' + parts.join(u',') + u'}';
}

void AImService::imPush(const QVariantMap& record, const QString& title, Success, ErrorBlock)
{
    // The frame is built and logged even when there is no socket to carry it.
    const QString frame = noticeFrame(record, title);
    ZQLog(QStringLiteral("推送：%1").arg(frame));
    IMSessionContext* delegate = IMSessionContext::current();
    // Without a session context or a socket the frame is dropped: it isn't kept for later and the
    // caller isn't told.
    if (KPLWebSocketOperation* socket = delegate ? delegate->websocket() : nullptr)
        socket->sendMessageBody(frame);
}

// --- Conversations --------------------------------------------------------------------------

void AImService::initWinWithDialogId(const QString& dialogId, Success success, ErrorBlock error)
{
    // The conversation methods from here on share one pattern: they add the space that is current
    // at the time of the call and pass the blocks on to CmdBase, keeping no state of their own.
    CmdBase::initWin(Utils::getQzId(), dialogId, std::move(success), std::move(error));
}

void AImService::getChatMsg(qint64 ftype, qint64 fid, qint64 start, qint64 num, const QString& keywords,
                            qint64 include_self, Success success, ErrorBlock error)
{
    CmdBase::getChatMsg(Utils::getQzId(), ftype, fid, start, num, keywords, include_self, std::move(success),
                        std::move(error));
}

void AImService::upnoreadmsg(const QString& ids, qint64 fid, qint64 ftype, Success success, ErrorBlock error)
{
    // The one conversation call that changes the reply: success gets the inner "data" member, or
    // an invalid QVariant when the reply has none. The wrapper also checks for an empty success
    // block; the error block goes through untouched.
    CmdBase::upnoreadmsg(
        Utils::getQzId(), ids, fid, ftype,
        [success = std::move(success)](const QVariant& data) {
            if (success)
                success(data.toMap().value(QStringLiteral("data")));
        },
        std::move(error));
}

void AImService::getDiscussionGroupMember(qint64 groupId, Success success, ErrorBlock error)
{
    CmdBase::getDiscussionGroupMember(Utils::getQzId(), groupId, std::move(success), std::move(error));
}

void AImService::getGroupMember(qint64 groupId, Success success, ErrorBlock error)
{
    CmdBase::getGroupMember(Utils::getQzId(), groupId, std::move(success), std::move(error));
}

void AImService::delRecently(qint64 recentObjId, qint64 objType, Success success, ErrorBlock error)
{
    CmdBase::delRecently(Utils::getQzId(), recentObjId, objType, std::move(success), std::move(error));
}

void AImService::getMsg(qint64 id, qint64 doNotRead, Success success, ErrorBlock error)
{
    CmdBase::getMsg(Utils::getQzId(), id, doNotRead, std::move(success), std::move(error));
}

void AImService::getDiscussionGroupList(Success success, ErrorBlock error)
{
    CmdBase::getDiscussionGroupList(Utils::getQzId(), std::move(success), std::move(error));
}

void AImService::addDiscussionGroupMember(qint64 groupId, const QString& memberIds, Success success,
                                          ErrorBlock error)
{
    // Adding takes the members as one text, while delDiscussionGroupMember takes a single numeric
    // id, so removing several needs a call for each.
    CmdBase::addDiscussionGroupMember(Utils::getQzId(), groupId, memberIds, std::move(success), std::move(error));
}

void AImService::delDiscussionGroupMember(qint64 groupId, qint64 memberId, Success success, ErrorBlock error)
{
    CmdBase::delDiscussionGroupMember(Utils::getQzId(), groupId, memberId, std::move(success), std::move(error));
}

void AImService::setDiscussionGroup(qint64 groupId, const QString& memberIds, const QString& groupName,
                                    Success success, ErrorBlock error)
{
    // Members and name go in the same command, and both are passed on as given, even when empty.
    CmdBase::setDiscussionGroup(Utils::getQzId(), groupId, memberIds, groupName, std::move(success),
                                std::move(error));
}

void AImService::getDiscussionGroupInfo(qint64 groupId, qint64 needMemberList, Success success, ErrorBlock error)
{
    CmdBase::getDiscussionGroupInfo(Utils::getQzId(), groupId, needMemberList, std::move(success), std::move(error));
}

void AImService::getTopConversationByObjId(qint64 objId, qint64 objType, Success success, ErrorBlock error)
{
    CmdBase::getTopConversation(Utils::getQzId(), objId, objType, std::move(success), std::move(error));
}

void AImService::topConversationByObjId(qint64 objId, qint64 objType, Success success, ErrorBlock error)
{
    CmdBase::topConversation(Utils::getQzId(), objId, objType, std::move(success), std::move(error));
}

void AImService::untopConversationByObjId(qint64 objId, qint64 objType, Success success, ErrorBlock error)
{
    CmdBase::untopConversation(Utils::getQzId(), objId, objType, std::move(success), std::move(error));
}

void AImService::getFaceToFaceDiscuss(qint64 num, qint64 lng, qint64 lat, Success success, ErrorBlock error)
{
    CmdBase::getFaceToFaceDiscuss(Utils::getQzId(), num, lng, lat, std::move(success), std::move(error));
}

void AImService::joinFaceToFaceDiscuss(qint64 member_id, qint64 number, qint64 discuss_id,
                                       const QString& discuss_name, Success success, ErrorBlock error)
{
    CmdBase::joinFaceToFaceDiscuss(Utils::getQzId(), member_id, number, discuss_id, discuss_name, std::move(success),
                                   std::move(error));
}

void AImService::delMsgByMsgId(const QString& msgId, Success success, ErrorBlock error)
{
    // The only conversation call that passes no space: the message id alone says what to delete.
    CmdBase::delMsgByMsgId(msgId, std::move(success), std::move(error));
}
