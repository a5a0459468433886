// Team commands: posted to the team-group service root, the reply's own tip
// shown first.
#include "im/client/CmdBase.h"
#include "im/client/CmdTable.h"

#include <QStringList>

namespace {

using CmdTable::Command;
using CmdTable::Kind;
using CmdTable::LogWith;
using CmdTable::Receives;
using CmdTable::Root;

// Adding members: the service's path and field for it are not known; these
// are our names, unverified against the service.
const char* const kTeamAddMemberPath = "user/addGroupMember";
// Kept as a constant beside the path, so that both unconfirmed names can be changed here without
// touching the row or the method.
const char* const kTeamMemberIdsField = "member_ids";

// Each row in this file sets Root::Group and tipFirst, and a new team command needs both to behave
// like the rest. The %1 in the log text is the place for what logWith selects: the result here,
// the reply in most other rows.
const Command kTeamCreate{
    .path = QStringLiteral("user/setGroupInfo"),
    .fields = {{"qz_id"}, {"group_name"}, {"pub", Kind::Integer}, {"gid"}, {"group_logo"}, {"description"}},
    .logText = QStringLiteral("创建团队==requestDic==%1"),
    .root = Root::Group,
    .logWith = LogWith::Result,
    .tipFirst = true};
const Command kTeamVerify{.path = QStringLiteral("user/verifyUnique"),
                          .fields = {{"qz_id"}, {"name"}, {"type"}},
                          .logText = QStringLiteral("dic===验证是否唯一==%1"),
                          .root = Root::Group,
                          .logWith = LogWith::Reply,
                          .tipFirst = true};
// With no log text there is nothing to fill in, so logWith is left out as well. Here gid is an
// integer, while the create, add and dismiss rows declare it as text.
const Command kTeamGetInfo{.path = QStringLiteral("user/getGroupInfoInQZ2"),
                           .fields = {{"qz_id"}, {"gid", Kind::Integer}},
                           .logText = QString(),
                           .root = Root::Group,
                           .tipFirst = true};
// QStringLiteral accepts only a literal, so the path constant has to be converted with fromLatin1.
// This row and the member list row are the two that also set logParameters.
const Command kTeamAddMember{.path = QString::fromLatin1(kTeamAddMemberPath),
                             .fields = {{"qz_id"}, {"gid"}, {kTeamMemberIdsField}},
                             .logText = QStringLiteral("dic=====%1"),
                             .root = Root::Group,
                             .logWith = LogWith::Reply,
                             .tipFirst = true,
                             .logParameters = true};
const Command kTeamMemberList{
    .path = QStringLiteral("user/getGroupMemberList"),
    .fields = {{"qz_id"}, {"gid", Kind::Integer}, {"key"}, {"count", Kind::Integer}, {"keyword"}},
    .logText = QStringLiteral("dic=====%1"),
    .root = Root::Group,
    .logWith = LogWith::Reply,
    .tipFirst = true,
    .logParameters = true};
// Both paging fields are text, unlike the integer count of the member list row, so the caller
// formats the numbers itself.
const Command kTeamList{.path = QStringLiteral("user/getGroupListInQZ2"),
                        .fields = {{"qz_id"}, {"page"}, {"page_size"}},
                        .logText = QString(),
                        .root = Root::Group,
                        .tipFirst = true};
const Command kTeamDismiss{.path = QStringLiteral("user/dismissGroup"),
                           .fields = {{"qz_id"}, {"gid"}},
                           .logText = QStringLiteral("dict== 解散团队=%1"),
                           .root = Root::Group,
                           .logWith = LogWith::Reply,
                           .tipFirst = true};

} // namespace

void CmdBase::groupCreateWithQz_id(const QString& qz_id, const QString& gid, const QString& group_name, qint64 pub,
                                   const QString& group_logo, const QString& description, Success success,
                                   ErrorBlock error)
{
    // The order differs from the method's own parameters: gid is the second parameter but the
    // fourth value, after group_name and pub, because the row lists it there. Passing the
    // arguments straight through would send the id as the group name.
    CmdTable::run(kTeamCreate, {qz_id, group_name, pub, gid, group_logo, description}, std::move(success),
                  std::move(error));
}

void CmdBase::groupVerifyWithQz_id(const QString& qz_id, const QString& name, const QString& type, Success success,
                                   ErrorBlock error)
{
    CmdTable::run(kTeamVerify, {qz_id, name, type}, std::move(success), std::move(error));
}

void CmdBase::groupGetInfoWithQz_id(const QString& qz_id, qint64 gid, Success success, ErrorBlock error)
{
    CmdTable::run(kTeamGetInfo, {qz_id, gid}, std::move(success), std::move(error));
}

void CmdBase::groupAddmemberWithQz_id(const QString& qz_id, const QString& gid,
                                      const std::optional<QVariantList>& member_ids, Success success,
                                      ErrorBlock error)
{
    // This stays a null string when no list was given, which keeps that case distinct from a list
    // that is present but has no ids.
    QString joined;
    if (member_ids) {
        QStringList ids;
        for (const QVariant& id : *member_ids)
            ids.append(CmdTable::text(id));
        // The ids go out as one text joined by commas, so "7" and "9" become "7,9". Order and
        // duplicates are kept.
        joined = ids.join(u',');
        // Joining an empty list gives a null string, the same as no list at all. Replacing it with
        // a string that is not null preserves the difference for run.
        if (joined.isNull())
            joined = QStringLiteral("");
    }
    CmdTable::run(kTeamAddMember, {qz_id, gid, joined}, std::move(success), std::move(error));
}

void CmdBase::groupGetMemberListWithQz_id(const QString& qz_id, qint64 gid, const QString& key, qint64 count,
                                          const QString& keyword, Success success, ErrorBlock error)
{
    // The text key stands between two integers and keyword comes last. These are separate fields
    // with similar names and the same type, so an exchange would go unnoticed by the compiler.
    CmdTable::run(kTeamMemberList, {qz_id, gid, key, count, keyword}, std::move(success), std::move(error));
}

void CmdBase::getGroupListWithQz_id(const QString& qz_id, const QString& page, const QString& page_size,
                                    Success success, ErrorBlock error)
{
    CmdTable::run(kTeamList, {qz_id, page, page_size}, std::move(success), std::move(error));
}

void CmdBase::groupDismissWithQz_id(const QString& qz_id, const QString& gid, Success success, ErrorBlock error)
{
    // The group id is a string here, as in the row, while groupGetInfoWithQz_id takes a number; a
    // caller using both has to convert it.
    CmdTable::run(kTeamDismiss, {qz_id, gid}, std::move(success), std::move(error));
}
