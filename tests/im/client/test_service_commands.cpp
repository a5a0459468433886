// The message, user, team and call commands against the fake back end: one
// table over every command (root and path, the exact form read back from
// the multipart body, the log line, what success receives, the failure
// path), then the rows with rules of their own.
#include "ServiceCommandTest.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using Call = ServiceCall;
using Pairs = FormPairs;

// What the success callback is given. Data is the envelope's data and WholeReply the envelope
// itself. ReplyList is for a reply that is a bare list without an envelope, and DataElements for
// an envelope whose data is a list. DataSilently receives the same as Data, but its failures
// arrive as an empty record and show nothing. The value also selects which reply the fake back end
// gives.
enum class Gets { Data, WholeReply, ReplyList, DataElements, DataSilently };

// One command with what it should send and receive. The three tests below run on each row, so a
// new command needs only a row here.
struct CommandRow {
    const char* name;
    // Relative to the root; imPath turns it into the path that the back end sees.
    const char* path;
    // True for commands that post to the team root, which teamBackend answers.
    bool teamRoot;
    // Listed in the order of the field names, because the form is compared in order. The fields of
    // the envelope are left out; withEnvelope adds them.
    Pairs fields; // the command's own form fields
    Pairs parts;  // the parts after the fields, in order
    // An empty text, not a null pointer, marks a command that has no log line of its own: the test
    // reads the first character.
    const char* logText;
    Gets gets;
    Call call;
};

// Lets gtest print the command's name when a case fails, where it would otherwise dump the bytes
// of the row.
void PrintTo(const CommandRow& row, std::ostream* os) { *os << row.name; }

// Builds a row for the main root. The two optional arguments come last, so a command with parts
// has to state its Gets value as well.
CommandRow row(const char* name, const char* path, Pairs fields, const char* logText, Call call,
               Gets gets = Gets::Data, Pairs parts = {})
{
    // The values are positional and must follow the order of the members in CommandRow; false
    // selects the main root.
    return {name, path, false, std::move(fields), std::move(parts), logText, gets, std::move(call)};
}

// Builds a row for the team root. These commands send no parts after their fields and hand on the
// data, so neither can be set.
CommandRow team(const char* name, const char* path, Pairs fields, const char* logText, Call call)
{
    return {name, path, true, std::move(fields), {}, logText, Gets::Data, std::move(call)};
}

// The three tests of this class are run by the four tables below, which are split by the area of
// the command.
class EveryCommand : public ServiceCommands, public ::testing::WithParamInterface<CommandRow> {};

// The successful path: the reply is shaped to suit the row, and then the value handed on, the
// request, the form and the log are checked.
TEST_P(EveryCommand, PostsItsFormToItsRootAndHandsOnTheReply)
{
    const CommandRow& r = GetParam();
    const QString path = QString::fromLatin1(r.path);
    // Taken by reference, so the reply is registered on the fixture's own back end.
    FakeBackend& target = r.teamRoot ? teamBackend : backend;
    // DataElements needs a list in the data; the other kinds that use an envelope get a small
    // dictionary.
    const QJsonValue data = r.gets == Gets::DataElements ? QJsonValue(QJsonArray{QJsonObject{{"id", 9}}})
                                                         : QJsonValue(QJsonObject{{"k", "v"}});
    // The extra field stands beside data in the envelope, so it can reach success only when the
    // whole reply is handed on.
    target.onPost(imPath(path), r.gets == Gets::ReplyList
                                    ? FakeBackend::jsonReply(QJsonArray{QJsonObject{{"muid", 1}}, 2})
                                    : FakeBackend::imReply(0, "", data, QJsonObject{{"extra", "x"}}));
    const ImOutcome outcome = run(r.call);

    ASSERT_EQ(outcome.successes, 1);
    switch (r.gets) {
    case Gets::Data:
    case Gets::DataSilently:
        EXPECT_EQ(outcome.value.toMap(), (QVariantMap{{"k", "v"}}));
        break;
    case Gets::WholeReply:
        // Finding the extra field proves that the envelope was not reduced to its data.
        EXPECT_EQ(outcome.value.toMap().value("extra").toString(), QStringLiteral("x"));
        EXPECT_EQ(outcome.value.toMap().value("data").toMap(), (QVariantMap{{"k", "v"}}));
        break;
    case Gets::ReplyList:
        EXPECT_EQ(outcome.value.toList(), (QVariantList{QVariantMap{{"muid", 1}}, 2}));
        break;
    case Gets::DataElements:
        EXPECT_EQ(outcome.value.toList(), (QVariantList{QVariantMap{{"id", 9}}}));
        break;
    }
    // The flag chooses which back end to look in; the ASSERT below guards the uses of the result.
    const auto request = sent(path, r.teamRoot);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, QByteArray("POST"));
    // The parts are appended after the envelope and the fields have been put together, as they
    // follow the fields in the body and are not sorted in among them.
    Pairs expected = withEnvelope(r.fields);
    expected.append(r.parts);
    // Compares the complete form, so a surplus field fails as well as an absent or misspelt one.
    EXPECT_EQ(formOf(*request), expected);
    // The back end of the other root must have seen nothing, which catches a command that posts to
    // both or to the wrong one.
    EXPECT_EQ((r.teamRoot ? backend : teamBackend).requests().size(), 0);
    // A command without a log text of its own writes no line (the envelope
    // writes no token line).
    if (*r.logText) {
        // On failure the captured lines are added to the message, so that the text really written
        // can be compared.
        EXPECT_TRUE(logged(QString::fromUtf8(r.logText))) << DebugLog::capturedLines().join('\n').toStdString();
    }
    EXPECT_TRUE(alerts().isEmpty());
}

// The failing path with a level 2 reply: the text is shown as a tip, and the error record carries
// the code, text and level of the reply.
TEST_P(EveryCommand, ShowsAFailedReplyByItsTipLevelAndReportsIt)
{
    const CommandRow& r = GetParam();
    (r.teamRoot ? teamBackend : backend)
        .onPost(imPath(QString::fromLatin1(r.path)),
                FakeBackend::imReply("300", "出错了", QJsonValue::Undefined, QJsonObject{{"tip_level", 2}}));
    const ImOutcome outcome = run(r.call);
    ASSERT_EQ(outcome.errors, 1);
    // Returns early because the checks below expect the reply's own values, which this kind does
    // not pass on.
    if (r.gets == Gets::DataSilently) {
        // The avatar upload: an empty record, nothing shown.
        EXPECT_FALSE(outcome.error->error_code().isValid());
        EXPECT_FALSE(outcome.error->error_description().isValid());
        EXPECT_EQ(outcome.error->tip_level(), 0);
        EXPECT_TRUE(tips().isEmpty());
        return;
    }
    EXPECT_EQ(outcome.error->error_code().toString(), QStringLiteral("300"));
    EXPECT_EQ(outcome.error->error_description().toString(), QStringLiteral("出错了"));
    EXPECT_EQ(outcome.error->tip_level(), 2);
    // Comparing with a list of one also ensures that the tip is not shown twice.
    EXPECT_EQ(tips(), QStringList{QStringLiteral("出错了")});
}

// Gives each command the shape it does not expect: a bare list for those that read an envelope,
// and an envelope for the one that reads a bare list. DataElements also gets the bare list, since
// its list must be inside an envelope.
TEST_P(EveryCommand, TakesAReplyOfTheOtherShapeAsAFailure)
{
    const CommandRow& r = GetParam();
    (r.teamRoot ? teamBackend : backend)
        .onPost(imPath(QString::fromLatin1(r.path)),
                r.gets == Gets::ReplyList ? FakeBackend::imReply(0, "", QJsonArray{1})
                                          : FakeBackend::jsonReply(QJsonArray{1, 2}));
    const ImOutcome outcome = run(r.call);
    ASSERT_EQ(outcome.errors, 1);
    // The avatar upload stays silent here too, without even the alert that the other commands show
    // for a malformed reply.
    if (r.gets == Gets::DataSilently) {
        EXPECT_FALSE(outcome.error->error_code().isValid());
        EXPECT_TRUE(alerts().isEmpty());
        return;
    }
    // The reply holds no code or text that could be used, so the client supplies its own: -1 and a
    // general message, shown as an alert.
    EXPECT_EQ(outcome.error->error_code().toString(), QStringLiteral("-1"));
    EXPECT_EQ(outcome.error->error_description().toString(), QStringLiteral("请求出错"));
    EXPECT_EQ(alerts(), QStringList{QStringLiteral("错误提示|请求出错")});
}

// The largest message id that fits. A detour through a double would round it to
// 9223372036854775808, so the row that uses it also checks that the digits survive.
const qint64 kLargest = std::numeric_limits<qint64>::max();

// The order of the arguments is not that of the wire. In sendmsg the arguments 1, 0 and 12 become
// mtype, duration and fileId, and getFaceToFaceDiscuss takes the longitude 121 before the latitude
// 31. Empty texts are sent as empty fields and zeros as "0". getGroupMember names its space field
// qzid, where the other rows with a space id use qz_id. The name of a row becomes part of the
// test's name, so it must be unique in its table and consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Im, EveryCommand,
    ::testing::Values(
        row("initWin", "im/initwin", {{"fid", "tg_5"}, {"qz_id", "42"}}, "IM初始化聊天成功",
            [](auto s, auto e) { CmdBase::initWin("42", "tg_5", s, e); }),
        row("sendmsg", "im/sendmsg",
            {{"duration", "0"}, {"fid", "7"}, {"fileId", "12"}, {"mtype", "1"}, {"qz_id", "42"}, {"v", ""}, {"vc", "c9"}},
            "IM发送消息成功", [](auto s, auto e) { CmdBase::sendmsg("42", "7", "c9", "", 1, 0, 12, s, e); }),
        // Paging back from nothing: the wire order is the names' order.
        row("getChatMsg", "im/getChatMsg",
            {{"fid", "8"}, {"ftype", "2"}, {"include_self", "1"}, {"keywords", ""}, {"num", "-26"}, {"qz_id", "42"},
             {"start", "9223372036854775807"}},
            "IM获取聊天信息成功", [](auto s, auto e) { CmdBase::getChatMsg("42", 2, 8, kLargest, -26, "", 1, s, e); }),
        row("upnoreadmsg", "im/upnoreadmsg", {{"fid", "8"}, {"ftype", "0"}, {"ids", ""}, {"qz_id", "42"}},
            "IM标记已读成功", [](auto s, auto e) { CmdBase::upnoreadmsg("42", "", 8, 0, s, e); }),
        row("getDiscussionGroupMember", "im/getDiscussionGroupMember", {{"groupId", "3"}, {"qz_id", "42"}},
            "IM获取讨论组成员成功", [](auto s, auto e) { CmdBase::getDiscussionGroupMember("42", 3, s, e); }),
        row("getGroupMember", "user/getUserBaseInfoListInGroup", {{"gid", "3"}, {"qzid", "42"}}, "IM获取团队成员成功",
            [](auto s, auto e) { CmdBase::getGroupMember("42", 3, s, e); }, Gets::ReplyList),
        row("delRecently", "im/delRecently", {{"objType", "2"}, {"qz_id", "42"}, {"recentObjId", "11"}},
            "IM删除最近联系人", [](auto s, auto e) { CmdBase::delRecently("42", 11, 2, s, e); }),
        row("getMsg", "im/getMsg", {{"doNotRead", "1"}, {"id", "77"}, {"qz_id", "42"}}, "IM获取消息成功",
            [](auto s, auto e) { CmdBase::getMsg("42", 77, 1, s, e); }),
        row("getDiscussionGroupList", "im/getDiscussionGroupList", {{"qz_id", "42"}}, "IM获取讨论组列表成功",
            [](auto s, auto e) { CmdBase::getDiscussionGroupList("42", s, e); }),
        row("addDiscussionGroupMember", "im/addDiscussionGroupMember",
            {{"groupId", "3"}, {"memberIds", "4,5"}, {"qz_id", "42"}}, "IM新增讨论组成员成功",
            [](auto s, auto e) { CmdBase::addDiscussionGroupMember("42", 3, "4,5", s, e); }),
        row("delDiscussionGroupMember", "im/delDiscussionGroupMember",
            {{"groupId", "3"}, {"memberId", "-5"}, {"qz_id", "42"}}, "IM删除讨论组成员/退出讨论组成功",
            [](auto s, auto e) { CmdBase::delDiscussionGroupMember("42", 3, -5, s, e); }),
        // A new group: groupId 0 is sent as "0".
        row("setDiscussionGroup", "im/setDiscussionGroup",
            {{"groupId", "0"}, {"groupName", "客户甲"}, {"memberIds", "4,5"}, {"qz_id", "42"}},
            "IM创建讨论组/修改讨论组名称成功",
            [](auto s, auto e) { CmdBase::setDiscussionGroup("42", 0, "4,5", "客户甲", s, e); }),
        row("getDiscussionGroupInfo", "im/getDiscussionGroupInfo",
            {{"groupId", "3"}, {"needMemberList", "1"}, {"qz_id", "42"}}, "IM返回讨论组信息 可包含用户列表成功",
            [](auto s, auto e) { CmdBase::getDiscussionGroupInfo("42", 3, 1, s, e); }),
        row("getTopConversation", "im/getTopConversation", {{"objId", "6"}, {"objType", "1"}, {"qz_id", "42"}},
            "IM获取会话置顶状态成功", [](auto s, auto e) { CmdBase::getTopConversation("42", 6, 1, s, e); }),
        row("topConversation", "im/topConversation", {{"objId", "6"}, {"objType", "1"}, {"qz_id", "42"}},
            "IM置顶会话成功", [](auto s, auto e) { CmdBase::topConversation("42", 6, 1, s, e); }),
        row("untopConversation", "im/untopConversation", {{"objId", "6"}, {"objType", "1"}, {"qz_id", "42"}},
            "IM取消置顶会话成功", [](auto s, auto e) { CmdBase::untopConversation("42", 6, 1, s, e); }),
        row("getFaceToFaceDiscuss", "im/getFaceToFaceDiscuss",
            {{"lat", "31"}, {"lng", "121"}, {"num", "1234"}, {"qz_id", "42"}}, "IM获取面对面讨论组成功",
            [](auto s, auto e) { CmdBase::getFaceToFaceDiscuss("42", 1234, 121, 31, s, e); }),
        row("joinFaceToFaceDiscuss", "im/joinFaceToFaceDiscuss",
            {{"discuss_id", "0"}, {"discuss_name", "面对面"}, {"member_id", "7"}, {"number", "1234"}, {"qz_id", "42"}},
            "IM创建或加入面对面讨论组成功",
            [](auto s, auto e) { CmdBase::joinFaceToFaceDiscuss("42", 7, 1234, 0, "面对面", s, e); }),
        // No space id at all.
        row("delMsgByMsgId", "im/delMsg", {{"msgId", "m-1"}}, "IM删除消息成功",
            [](auto s, auto e) { CmdBase::delMsgByMsgId("m-1", s, e); })),
    [](const auto& info) { return std::string(info.param.name); });

// Three rows receive the whole reply: getUserInfoInQZ, switchSpace and logout. Several commands
// send no space id, and switchSpace sends its own as qzid. logout has no fields, so its form is
// expected to be the bare envelope, whereas selfinfo adds one picture part after its field.
INSTANTIATE_TEST_SUITE_P(
    User, EveryCommand,
    ::testing::Values(
        row("follow", "user/follow", {{"fuid", "9"}, {"qz_id", "42"}, {"status", "1"}}, "关注操作成功",
            [](auto s, auto e) { CmdBase::follow("42", 9, 1, s, e); }),
        row("allUserList", "user/allUserList", {{"qz_id", "42"}}, "获取所有用户列表成功",
            [](auto s, auto e) { CmdBase::allUserList("42", s, e); }),
        row("userListInQZ", "user/userListInQZ",
            {{"count", "20"}, {"deptid", "3"}, {"keywords", "a"}, {"page", "1"}, {"qz_id", "42"}}, "获取部门成员成功",
            [](auto s, auto e) { CmdBase::userListInQZ("42", 3, 1, 20, "a", s, e); }),
        row("userBaseInfoListInGroup", "user/userBaseInfoListInGroup", {{"gid", "4"}, {"qz_id", "42"}},
            "获取群组成员成功", [](auto s, auto e) { CmdBase::userBaseInfoListInGroup("42", 4, s, e); }),
        row("userFollowGroupMembers", "user/userFollowGroupMembers", {{"followid", "5"}, {"qz_id", "42"}},
            "获取关注分组成员成功", [](auto s, auto e) { CmdBase::userFollowGroupMembers("42", 5, s, e); }),
        row("updateUserEmail", "user/updateUserEmail", {{"email", "a@b.example"}}, "修改用户邮件成功",
            [](auto s, auto e) { CmdBase::updateUserEmail("a@b.example", s, e); }),
        row("verifyCode", "user/verifyCode", {{"code", "1234"}, {"phone", "13800000002"}, {"type", "2"}},
            "验证码验证成功", [](auto s, auto e) { CmdBase::verifyCode("13800000002", "1234", 2, s, e); }),
        row("requestVerifyCode", "user/requestVerifyCode", {{"phone", "13800000002"}, {"type", "2"}},
            "请求验证码成功", [](auto s, auto e) { CmdBase::requestVerifyCode("13800000002", 2, s, e); }),
        row("getAllUserList", "user/getAllUserList", {{"qz_id", "42"}}, "获取所有用户成功",
            [](auto s, auto e) { CmdBase::getAllUserList("42", s, e); }),
        row("getUserInfoInQZ", "user/getUserInfoInQZ", {{"id", "5"}, {"idtype", "id"}, {"qz_id", "42"}},
            "获取用户信息成功", [](auto s, auto e) { CmdBase::getUserInfoInQZ("42", 5, "id", s, e); },
            Gets::WholeReply),
        row("switchSpace", "user/switchSpace", {{"qzid", "43"}}, "切换圈子成功",
            [](auto s, auto e) { CmdBase::switchSpace("43", s, e); }, Gets::WholeReply),
        row("logout", "user/logout", {}, "退出成功", [](auto s, auto e) { CmdBase::logout(s, e); },
            Gets::WholeReply),
        row("selfinfo", "user/selfinfo", {{"sex", "1"}}, "修改头像成功",
            [](auto s, auto e) {
                // The picture is made inside the lambda, when the test runs, and not while the
                // table is being built. As the first item of the list it is sent as
                // attachment0.jpg.
                CmdBase::selfinfo({{"sex", "1"}}, {QVariant::fromValue(picture(Qt::red))}, s, e);
            },
            Gets::DataSilently, {{"avatar", "attachment0.jpg|image/jpeg|jpeg"}})),
    [](const auto& info) { return std::string(info.param.name); });

// These rows go to teamBackend. The rows for groupGetInfoWithQz_id and getGroupListWithQz_id have
// an empty log text, so the log is not checked for them. An empty search keyword is still sent as
// an empty field, unlike the optional keywords of userListInQZ.
INSTANTIATE_TEST_SUITE_P(
    Team, EveryCommand,
    ::testing::Values(
        team("groupCreateWithQz_id", "user/setGroupInfo",
             {{"description", "说明"}, {"gid", "g1"}, {"group_logo", "l.png"}, {"group_name", "销售一组"},
              {"pub", "1"}, {"qz_id", "42"}},
             "创建团队==requestDic==",
             [](auto s, auto e) { CmdBase::groupCreateWithQz_id("42", "g1", "销售一组", 1, "l.png", "说明", s, e); }),
        team("groupVerifyWithQz_id", "user/verifyUnique", {{"name", "销售一组"}, {"qz_id", "42"}, {"type", "1"}},
             "dic===验证是否唯一==", [](auto s, auto e) { CmdBase::groupVerifyWithQz_id("42", "销售一组", "1", s, e); }),
        team("groupGetInfoWithQz_id", "user/getGroupInfoInQZ2", {{"gid", "8"}, {"qz_id", "42"}}, "",
             [](auto s, auto e) { CmdBase::groupGetInfoWithQz_id("42", 8, s, e); }),
        team("groupAddmemberWithQz_id", "user/addGroupMember", {{"gid", "g1"}, {"member_ids", "1,2,3"}, {"qz_id", "42"}},
             "parameters====",
             [](auto s, auto e) {
                 // The list mixes numbers and text on purpose. The ids are written as text and
                 // joined by commas, so 1, "2" and 3 become "1,2,3" in one field.
                 CmdBase::groupAddmemberWithQz_id("42", "g1", QVariantList{1, "2", 3}, s, e);
             }),
        team("groupGetMemberListWithQz_id", "user/getGroupMemberList",
             {{"count", "20"}, {"gid", "8"}, {"key", "k"}, {"keyword", ""}, {"qz_id", "42"}}, "dic=====",
             [](auto s, auto e) { CmdBase::groupGetMemberListWithQz_id("42", 8, "k", 20, "", s, e); }),
        team("getGroupListWithQz_id", "user/getGroupListInQZ2", {{"page", "1"}, {"page_size", "20"}, {"qz_id", "42"}},
             "", [](auto s, auto e) { CmdBase::getGroupListWithQz_id("42", "1", "20", s, e); }),
        team("groupDismissWithQz_id", "user/dismissGroup", {{"gid", "g1"}, {"qz_id", "42"}}, "dict== 解散团队=",
             [](auto s, auto e) { CmdBase::groupDismissWithQz_id("42", "g1", s, e); })),
    [](const auto& info) { return std::string(info.param.name); });

// getRecentTalkRecord is the one row here whose data is a list. The commands with participants or
// numbers list these as parts, separate from the fields, because they follow the fields in the
// body and keep the order of the arguments.
INSTANTIATE_TEST_SUITE_P(
    Talk, EveryCommand,
    ::testing::Values(
        row("getRecentTalkRecord", "talk/getRecentTalkRecord",
            {{"max_id", "2147483647"}, {"min_id", "0"}, {"qz_id", "42"}}, "获取最近通话记录成功！",
            [](auto s, auto e) { CmdBase::getRecentTalkRecord("42", 2147483647, 0, s, e); }, Gets::DataElements),
        row("deleteTalkRecord", "talk/deleteTalkRecord", {{"id", "31"}, {"qz_id", "42"}}, "删除单条通话记录！",
            [](auto s, auto e) { CmdBase::deleteTalkRecord("42", 31, s, e); }),
        row("deleteAllTalkRecord", "talk/deleteAllTalkRecord", {{"qz_id", "42"}}, "删除所有通话记录！",
            [](auto s, auto e) { CmdBase::deleteAllTalkRecord("42", s, e); }),
        row("getTalkRecordInfo", "talk/getTalkRecordInfo",
            {{"id", "31"}, {"qz_id", "42"}, {"talk_id", "8"}, {"tel_val", "13900000000"}}, "与某位用户的通话详情！",
            [](auto s, auto e) { CmdBase::getTalkRecordInfo("42", 31, "13900000000", 8, s, e); }),
        row("getAccountInfo", "talk/getAccountInfo", {{"qz_id", "42"}}, "获取用户通话账户的信息（剩余多少通话时间）",
            [](auto s, auto e) { CmdBase::getAccountInfo("42", s, e); }),
        row("talk", "talk/talk", {{"qz_id", "42"}}, "发起通话",
            [](auto s, auto e) {
                // The key of an entry goes into the brackets and its value becomes the content: 7
                // gives members[7], and the name gives phones[王五]. Members come before phones. The
                // fourth argument, the caller's number, has no counterpart in the expected form.
                CmdBase::talk("42", {entry(7, "13900000007")}, {entry("王五", "13900000009")}, "13900000001", s, e);
            },
            Gets::Data, {{"members[7]", "13900000007"}, {"phones[王五]", "13900000009"}}),
        row("addTalkUsers", "talk/addTalkUsers", {{"qz_id", "42"}, {"session_id", "s-1"}}, "添加通话人",
            [](auto s, auto e) {
                // Takes the same entries as talk and expects the same parts, but the fourth
                // argument is the session id, which is sent as a field.
                CmdBase::addTalkUsers("42", {entry(7, "13900000007")}, {entry("王五", "13900000009")}, "s-1", s, e);
            },
            Gets::Data, {{"members[7]", "13900000007"}, {"phones[王五]", "13900000009"}}),
        row("closeTalk", "talk/closeTalk", {{"qz_id", "42"}, {"session_id", "s-1"}}, "结束通话",
            [](auto s, auto e) { CmdBase::closeTalk("42", "s-1", s, e); }),
        row("deleteTalkUsers", "talk/deleteTalkUsers", {{"qz_id", "42"}, {"session_id", "s-1"}}, "删除(踢出)通话人",
            [](auto s, auto e) {
                // One number is text and the other an integer, and both must come out as plain
                // digits. The value 13900000001 does not fit into 32 bits, and LL gives it a
                // 64-bit type that QVariant accepts. Each number becomes a part of its own under
                // the repeated name tel[], in the order of the list.
                CmdBase::deleteTalkUsers("42", "s-1", {"13900000002", 13900000001LL}, s, e);
            },
            Gets::Data, {{"tel[]", "13900000002"}, {"tel[]", "13900000001"}}),
        row("getTalkLog", "talk/getTalkLog", {{"qz_id", "42"}, {"session_id", "s-1"}}, "通话日志",
            [](auto s, auto e) { CmdBase::getTalkLog("42", "s-1", s, e); }),
        row("reDial", "talk/reDial", {{"qz_id", "42"}, {"talk_id", "8"}}, "重拨",
            [](auto s, auto e) { CmdBase::reDial("42", 8, s, e); })),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
