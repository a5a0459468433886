// Message and conversation commands: one row each.
#include "im/client/CmdBase.h"
#include "im/client/CmdTable.h"

namespace {

using CmdTable::Command;
using CmdTable::Kind;

// A field that names no kind, such as {"qz_id"}, keeps the default kind of the field type.
// Dropping kImInt from a numeric field therefore changes the declared kind of that field, although
// the row still compiles.
const Kind kImInt = Kind::Integer;

// Designated initialisers must follow the order in which Command declares its members, and members
// left out keep their defaults. The fields must also stay in the order in which initWin lists its
// values, because the values carry no names of their own. Here fid has no integer kind, since the
// method takes it as text.
const Command kImInitWin{.path = QStringLiteral("im/initwin"),
                         .fields = {{"qz_id"}, {"fid"}},
                         .logText = QStringLiteral("IM初始化聊天成功")};
// Seven fields for seven values: the first four are text and the last three are integers. As in
// the initwin row, fid is text here, while the getChatMsg and upnoreadmsg rows declare it as an
// integer. A change to one of these rows should not be copied blindly to the others.
const Command kImSendmsg{
    .path = QStringLiteral("im/sendmsg"),
    .fields = {{"qz_id"}, {"fid"}, {"vc"}, {"v"}, {"mtype", kImInt}, {"duration", kImInt}, {"fileId", kImInt}},
    .logText = QStringLiteral("IM发送消息成功")};
// The text field keywords sits between integers, so its place matters. For the values {"5", 1, 42,
// 0, 20, "hi", 1}, position five counted from zero is "hi" and falls on keywords, and the final 1
// falls on include_self.
const Command kImGetChatMsg{.path = QStringLiteral("im/getChatMsg"),
                            .fields = {{"qz_id"},
                                       {"ftype", kImInt},
                                       {"fid", kImInt},
                                       {"start", kImInt},
                                       {"num", kImInt},
                                       {"keywords"},
                                       {"include_self", kImInt}},
                            .logText = QStringLiteral("IM获取聊天信息成功")};
// The field ids is text while fid and ftype are integers, so the caller passes the message ids
// already joined into one string. The row sets no format for that string.
const Command kImUpnoreadmsg{.path = QStringLiteral("im/upnoreadmsg"),
                             .fields = {{"qz_id"}, {"ids"}, {"fid", kImInt}, {"ftype", kImInt}},
                             .logText = QStringLiteral("IM标记已读成功")};
const Command kImDiscussionMembers{.path = QStringLiteral("im/getDiscussionGroupMember"),
                                   .fields = {{"qz_id"}, {"groupId", kImInt}},
                                   .logText = QStringLiteral("IM获取讨论组成员成功")};
// This row differs from its neighbours in three ways. The field is spelled qzid without the
// underscore, the group is sent as gid, and the path is under user/ instead of im/. It is also the
// one row here that sets receives, so its success block is given what ReplyList selects, not the
// default.
const Command kImGroupMember{.path = QStringLiteral("user/getUserBaseInfoListInGroup"),
                             .fields = {{"qzid"}, {"gid", kImInt}},
                             .logText = QStringLiteral("IM获取团队成员成功"),
                             .receives = CmdTable::Receives::ReplyList};
const Command kImDelRecently{.path = QStringLiteral("im/delRecently"),
                             .fields = {{"qz_id"}, {"recentObjId", kImInt}, {"objType", kImInt}},
                             .logText = QStringLiteral("IM删除最近联系人")};
const Command kImGetMsg{.path = QStringLiteral("im/getMsg"),
                        .fields = {{"qz_id"}, {"id", kImInt}, {"doNotRead", kImInt}},
                        .logText = QStringLiteral("IM获取消息成功")};
const Command kImDiscussionList{.path = QStringLiteral("im/getDiscussionGroupList"),
                                .fields = {{"qz_id"}},
                                .logText = QStringLiteral("IM获取讨论组列表成功")};
// Adding takes memberIds as one text that can name several members, while the removal row below
// takes a single integer memberId. The two field names differ by one letter and are not
// interchangeable.
const Command kImAddDiscussionMember{.path = QStringLiteral("im/addDiscussionGroupMember"),
                                     .fields = {{"qz_id"}, {"groupId", kImInt}, {"memberIds"}},
                                     .logText = QStringLiteral("IM新增讨论组成员成功")};
// By its log text this command serves both for removing a member and for leaving the group. The
// row has no field to tell the two apart, so only the memberId the caller passes can make the
// difference.
const Command kImDelDiscussionMember{.path = QStringLiteral("im/delDiscussionGroupMember"),
                                     .fields = {{"qz_id"}, {"groupId", kImInt}, {"memberId", kImInt}},
                                     .logText = QStringLiteral("IM删除讨论组成员/退出讨论组成功")};
// Creating a group and renaming one share this command, as the log text says. It is the only row
// in this block that turns on logExchange; the others leave it at its default.
const Command kImSetDiscussion{.path = QStringLiteral("im/setDiscussionGroup"),
                               .fields = {{"qz_id"}, {"groupId", kImInt}, {"memberIds"}, {"groupName"}},
                               .logText = QStringLiteral("IM创建讨论组/修改讨论组名称成功"),
                               .logExchange = true};
const Command kImDiscussionInfo{.path = QStringLiteral("im/getDiscussionGroupInfo"),
                                .fields = {{"qz_id"}, {"groupId", kImInt}, {"needMemberList", kImInt}},
                                .logText = QStringLiteral("IM返回讨论组信息 可包含用户列表成功")};
// This row and the next two, for setting and clearing the pinned state, have the same fields in
// the same order and differ only in path and log text. A conversation is named by objId and
// objType together, so a change to that pair has to be made in all three.
const Command kImGetTop{.path = QStringLiteral("im/getTopConversation"),
                        .fields = {{"qz_id"}, {"objId", kImInt}, {"objType", kImInt}},
                        .logText = QStringLiteral("IM获取会话置顶状态成功")};
const Command kImTop{.path = QStringLiteral("im/topConversation"),
                     .fields = {{"qz_id"}, {"objId", kImInt}, {"objType", kImInt}},
                     .logText = QStringLiteral("IM置顶会话成功")};
const Command kImUntop{.path = QStringLiteral("im/untopConversation"),
                       .fields = {{"qz_id"}, {"objId", kImInt}, {"objType", kImInt}},
                       .logText = QStringLiteral("IM取消置顶会话成功")};
const Command kImFaceToFace{.path = QStringLiteral("im/getFaceToFaceDiscuss"),
                            .fields = {{"qz_id"}, {"num", kImInt}, {"lng", kImInt}, {"lat", kImInt}},
                            .logText = QStringLiteral("IM获取面对面讨论组成功")};
// The service field names mix two styles: member_id and discuss_id have underscores, number does
// not. The name comes last and is the only text field after qz_id, which matches the value order
// in joinFaceToFaceDiscuss.
const Command kImJoinFaceToFace{
    .path = QStringLiteral("im/joinFaceToFaceDiscuss"),
    .fields = {{"qz_id"}, {"member_id", kImInt}, {"number", kImInt}, {"discuss_id", kImInt}, {"discuss_name"}},
    .logText = QStringLiteral("IM创建或加入面对面讨论组成功")};
// The only row in this block without a qz_id: the message id alone names what to delete. It is
// sent as text, unlike the integer id of the getMsg row.
const Command kImDelMsg{.path = QStringLiteral("im/delMsg"),
                        .fields = {{"msgId"}},
                        .logText = QStringLiteral("IM删除消息成功")};

} // namespace

void CmdBase::initWin(const QString& qzId, const QString& fid, Success success, ErrorBlock error)
{
    // The rows are constants shared by all calls, so anything that varies goes in the value list.
    // The method returns nothing; the outcome reaches the caller through the two blocks. They were
    // taken by value and are moved on, so they must not be used after this line.
    CmdTable::run(kImInitWin, {qzId, fid}, std::move(success), std::move(error));
}

void CmdBase::sendmsg(const QString& qzId, const QString& fid, const QString& vc, const QString& v, qint64 mtype,
                      qint64 duration, qint64 fileId, Success success, ErrorBlock error)
{
    // The first four values are all strings, so swapping two of them would still compile and send
    // the wrong text under a field. Check this list against kImSendmsg whenever either one
    // changes.
    CmdTable::run(kImSendmsg, {qzId, fid, vc, v, mtype, duration, fileId}, std::move(success), std::move(error));
}

void CmdBase::getChatMsg(const QString& qzId, qint64 ftype, qint64 fid, qint64 start, qint64 num,
                         const QString& keywords, qint64 include_self, Success success, ErrorBlock error)
{
    // The value order follows the row, not a grouping by type: ftype comes before fid here, while
    // upnoreadmsg lists fid before ftype.
    CmdTable::run(kImGetChatMsg, {qzId, ftype, fid, start, num, keywords, include_self}, std::move(success),
                  std::move(error));
}

void CmdBase::upnoreadmsg(const QString& qzId, const QString& ids, qint64 fid, qint64 ftype, Success success,
                          ErrorBlock error)
{
    CmdTable::run(kImUpnoreadmsg, {qzId, ids, fid, ftype}, std::move(success), std::move(error));
}

void CmdBase::getDiscussionGroupMember(const QString& qzId, qint64 groupId, Success success, ErrorBlock error)
{
    CmdTable::run(kImDiscussionMembers, {qzId, groupId}, std::move(success), std::move(error));
}

void CmdBase::getGroupMember(const QString& qzId, qint64 groupId, Success success, ErrorBlock error)
{
    // The parameter is called groupId, but the row sends it as gid. The parameter name has no
    // effect on the request; only the position in this list does.
    CmdTable::run(kImGroupMember, {qzId, groupId}, std::move(success), std::move(error));
}

void CmdBase::delRecently(const QString& qzId, qint64 recentObjId, qint64 objType, Success success, ErrorBlock error)
{
    CmdTable::run(kImDelRecently, {qzId, recentObjId, objType}, std::move(success), std::move(error));
}

void CmdBase::getMsg(const QString& qzId, qint64 _id, qint64 doNotRead, Success success, ErrorBlock error)
{
    // The value of _id goes out under the field name id. Both numbers here are qint64, so
    // exchanging them would not be caught by the compiler.
    CmdTable::run(kImGetMsg, {qzId, _id, doNotRead}, std::move(success), std::move(error));
}

void CmdBase::getDiscussionGroupList(const QString& qzId, Success success, ErrorBlock error)
{
    CmdTable::run(kImDiscussionList, {qzId}, std::move(success), std::move(error));
}

void CmdBase::addDiscussionGroupMember(const QString& qzId, qint64 groupId, const QString& memberIds,
                                       Success success, ErrorBlock error)
{
    // The text in memberIds is passed on as received, with no splitting, trimming or check for
    // duplicates, so its format is the caller's responsibility.
    CmdTable::run(kImAddDiscussionMember, {qzId, groupId, memberIds}, std::move(success), std::move(error));
}

void CmdBase::delDiscussionGroupMember(const QString& qzId, qint64 groupId, qint64 memberId, Success success,
                                       ErrorBlock error)
{
    CmdTable::run(kImDelDiscussionMember, {qzId, groupId, memberId}, std::move(success), std::move(error));
}

void CmdBase::setDiscussionGroup(const QString& qzId, qint64 groupId, const QString& memberIds,
                                 const QString& groupName, Success success, ErrorBlock error)
{
    // The group id is passed on unchecked, zero included. The member list comes before the name,
    // and as both are strings only this order keeps them apart.
    CmdTable::run(kImSetDiscussion, {qzId, groupId, memberIds, groupName}, std::move(success), std::move(error));
}

void CmdBase::getDiscussionGroupInfo(const QString& qzId, qint64 groupId, qint64 needMemberList, Success success,
                                     ErrorBlock error)
{
    // needMemberList is an integer rather than a bool, so that it matches the integer kind
    // declared in the row.
    CmdTable::run(kImDiscussionInfo, {qzId, groupId, needMemberList}, std::move(success), std::move(error));
}

void CmdBase::getTopConversation(const QString& qzId, qint64 objId, qint64 objType, Success success,
                                 ErrorBlock error)
{
    CmdTable::run(kImGetTop, {qzId, objId, objType}, std::move(success), std::move(error));
}

void CmdBase::topConversation(const QString& qzId, qint64 objId, qint64 objType, Success success, ErrorBlock error)
{
    CmdTable::run(kImTop, {qzId, objId, objType}, std::move(success), std::move(error));
}

void CmdBase::untopConversation(const QString& qzId, qint64 objId, qint64 objType, Success success,
                                ErrorBlock error)
{
    CmdTable::run(kImUntop, {qzId, objId, objType}, std::move(success), std::move(error));
}

void CmdBase::getFaceToFaceDiscuss(const QString& qzId, qint64 num, qint64 lng, qint64 lat, Success success,
                                   ErrorBlock error)
{
    CmdTable::run(kImFaceToFace, {qzId, num, lng, lat}, std::move(success), std::move(error));
}

void CmdBase::joinFaceToFaceDiscuss(const QString& qzId, qint64 member_id, qint64 number, qint64 discuss_id,
                                    const QString& discuss_name, Success success, ErrorBlock error)
{
    // The name follows the three numbers, and those are all qint64: member, number, then group.
    // Their order here is the only thing that ties each of them to its field.
    CmdTable::run(kImJoinFaceToFace, {qzId, member_id, number, discuss_id, discuss_name}, std::move(success),
                  std::move(error));
}

void CmdBase::delMsgByMsgId(const QString& msgId, Success success, ErrorBlock error)
{
    // The method name differs from the path im/delMsg, which is taken from the row. A single value
    // still needs the braces, because run expects a list.
    CmdTable::run(kImDelMsg, {msgId}, std::move(success), std::move(error));
}
