// User commands: one row each, and the avatar upload.
#include "im/client/CmdBase.h"
#include "im/client/CmdTable.h"

namespace {

using CmdTable::Command;
using CmdTable::Kind;
using CmdTable::Receives;

// Keeps the rows below short. A field written with only a name, such as {"qz_id"}, takes the
// default kind Text, so a null string there stops the command before anything is sent.
const Kind kUserInt = Kind::Integer;

// Fields are matched to values by position, not by name, so this order must equal the list that
// follow passes: qz_id, fuid, status. Reorder both together, because the compiler does not notice
// a mismatch.
const Command kUserFollow{.path = QStringLiteral("user/follow"),
                          .fields = {{"qz_id"}, {"fuid", kUserInt}, {"status", kUserInt}},
                          .logText = QStringLiteral("关注操作成功")};
const Command kUserAllList{.path = QStringLiteral("user/allUserList"),
                           .fields = {{"qz_id"}},
                           .logText = QStringLiteral("获取所有用户列表成功")};
// A null or empty keywords leaves its field out, so the form then holds just qz_id, deptid, page
// and count. The integers are sent even when they are 0.
const Command kUserListInQz{
    .path = QStringLiteral("user/userListInQZ"),
    .fields = {{"qz_id"}, {"deptid", kUserInt}, {"page", kUserInt}, {"count", kUserInt}, {"keywords", Kind::TextIfAny}},
    .logText = QStringLiteral("获取部门成员成功")};
const Command kUserGroupMembers{.path = QStringLiteral("user/userBaseInfoListInGroup"),
                                .fields = {{"qz_id"}, {"gid", kUserInt}},
                                .logText = QStringLiteral("获取群组成员成功")};
const Command kUserFollowMembers{.path = QStringLiteral("user/userFollowGroupMembers"),
                                 .fields = {{"qz_id"}, {"followid", kUserInt}},
                                 .logText = QStringLiteral("获取关注分组成员成功")};
const Command kUserEmail{.path = QStringLiteral("user/updateUserEmail"),
                         .fields = {{"email"}},
                         .logText = QStringLiteral("修改用户邮件成功")};
// The code is a text field, not an integer, so "0420" keeps its leading zero.
const Command kUserVerifyCode{.path = QStringLiteral("user/verifyCode"),
                              .fields = {{"phone"}, {"code"}, {"type", kUserInt}},
                              .logText = QStringLiteral("验证码验证成功")};
const Command kUserRequestCode{.path = QStringLiteral("user/requestVerifyCode"),
                               .fields = {{"phone"}, {"type", kUserInt}},
                               .logText = QStringLiteral("请求验证码成功")};
const Command kUserGetAll{.path = QStringLiteral("user/getAllUserList"),
                          .fields = {{"qz_id"}},
                          .logText = QStringLiteral("获取所有用户成功")};
// idtype is a required text: a null one stops the command, while an empty one is sent as it is.
const Command kUserInfoInQz{.path = QStringLiteral("user/getUserInfoInQZ"),
                            .fields = {{"qz_id"}, {"id", kUserInt}, {"idtype"}},
                            .logText = QStringLiteral("获取用户信息成功"),
                            .receives = Receives::WholeReply};
// The key is spelled "qzid" here, where other rows use "qz_id"; names go into the form exactly as
// written in the row.
const Command kUserSwitchSpace{.path = QStringLiteral("user/switchSpace"),
                               .fields = {{"qzid"}},
                               .logText = QStringLiteral("切换圈子成功"),
                               .receives = Receives::WholeReply};
const Command kUserLogout{.path = QStringLiteral("user/logout"),
                          .fields = {},
                          .logText = QStringLiteral("退出成功"),
                          .receives = Receives::WholeReply};
// The field list stays empty because selfinfo hands a finished map to CmdTable::post, which does
// not read it. A key absent from the caller's map is therefore not noticed here.
const Command kUserSelfinfo{.path = QStringLiteral("user/selfinfo"),
                            .fields = {},
                            .logText = QStringLiteral("修改头像成功"),
                            .receives = Receives::DataSilently};

} // namespace

void CmdBase::follow(const QString& qzId, qint64 fuid, qint64 status, Success success, ErrorBlock error)
{
    // A value left out of this list is not reported for an integer field: with only {qzId, fuid},
    // status would be sent as 0.
    CmdTable::run(kUserFollow, {qzId, fuid, status}, std::move(success), std::move(error));
}

void CmdBase::allUserList(const QString& qzId, Success success, ErrorBlock error)
{
    CmdTable::run(kUserAllList, {qzId}, std::move(success), std::move(error));
}

void CmdBase::userListInQZ(const QString& qzId, qint64 deptid, qint64 page, qint64 count, const QString& keywords,
                           Success success, ErrorBlock error)
{
    // page and count go out as given; no default or range check is applied on the way.
    CmdTable::run(kUserListInQz, {qzId, deptid, page, count, keywords}, std::move(success), std::move(error));
}

void CmdBase::userBaseInfoListInGroup(const QString& qzId, qint64 gid, Success success, ErrorBlock error)
{
    CmdTable::run(kUserGroupMembers, {qzId, gid}, std::move(success), std::move(error));
}

void CmdBase::userFollowGroupMembers(const QString& qzId, qint64 followid, Success success, ErrorBlock error)
{
    CmdTable::run(kUserFollowMembers, {qzId, followid}, std::move(success), std::move(error));
}

void CmdBase::updateUserEmail(const QString& email, Success success, ErrorBlock error)
{
    CmdTable::run(kUserEmail, {email}, std::move(success), std::move(error));
}

void CmdBase::verifyCode(const QString& phone, const QString& code, qint64 type, Success success, ErrorBlock error)
{
    CmdTable::run(kUserVerifyCode, {phone, code, type}, std::move(success), std::move(error));
}

void CmdBase::requestVerifyCode(const QString& phone, qint64 type, Success success, ErrorBlock error)
{
    CmdTable::run(kUserRequestCode, {phone, type}, std::move(success), std::move(error));
}

void CmdBase::getAllUserList(const QString& qzId, Success success, ErrorBlock error)
{
    // Takes the same single field as allUserList but posts to another path, so the two are not
    // interchangeable.
    CmdTable::run(kUserGetAll, {qzId}, std::move(success), std::move(error));
}

void CmdBase::getUserInfoInQZ(const QString& qzId, qint64 member_id, const QString& idtype, Success success,
                              ErrorBlock error)
{
    // member_id fills the row's "id" field, the second position.
    CmdTable::run(kUserInfoInQz, {qzId, member_id, idtype}, std::move(success), std::move(error));
}

void CmdBase::switchSpace(const QString& qzId, Success success, ErrorBlock error)
{
    CmdTable::run(kUserSwitchSpace, {qzId}, std::move(success), std::move(error));
}

void CmdBase::logout(Success success, ErrorBlock error)
{
    // The empty list matches the row's empty field list, so of the checks in run and post just an
    // unset service root can stop this command.
    CmdTable::run(kUserLogout, {}, std::move(success), std::move(error));
}

// Prepares the pictures first and uploads afterwards: the walk over fileArray starts at index 0,
// avatarPart turns an item into a file part, and the completion step posts the resulting parts in
// one request.
void CmdBase::selfinfo(const QVariantMap& parameters, const QVariantList& fileArray, Success success,
                       ErrorBlock error)
{
    // The builder looks neither at the suffix nor at an error: every item
    // that reaches it is sent as a picture.
    auto avatarPart = [](const QString&, qint64 index, const QByteArray& bytes, const std::optional<Error>&) {
        // The parts share the form name "avatar" and differ by file name: index 0 gives
        // "attachment0.jpg", index 1 gives "attachment1.jpg".
        return QVariant(QVariantMap{{QStringLiteral("data"), bytes},
                                    {QStringLiteral("name"), QStringLiteral("avatar")},
                                    {QStringLiteral("fileName"), QStringLiteral("attachment%1.jpg").arg(index)},
                                    {QStringLiteral("mimeType"), QStringLiteral("image/jpeg")}});
    };
    // The completion step owns its copies of parameters, success and error, because references
    // would dangle if the walk ended after this method had returned.
    processVideoDataArray(fileArray, 0, {}, avatarPart,
                          [parameters, success = std::move(success), error = std::move(error)](const QVariantList& parts) {
                              // Uses post rather than run because the form fields are already
                              // built. The parts are added to the request dictionary itself, not
                              // among the form fields.
                              CmdTable::post(kUserSelfinfo, parameters, success, error,
                                             {{QStringLiteral("fileArr"), parts}});
                          });
}
