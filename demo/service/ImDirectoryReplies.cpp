// The commands of the messenger's directory: the colleagues and their
// search, departments, teams and follow groups with their members, and the
// discussions with theirs.
#include "ImDirectoryReplies.h"

#include "ImAccess.h"
#include "ImDirectory.h"
#include "ImHooks.h"
#include "ImRequestFields.h"
#include "RecordedRequest.h"
#include "ServiceHost.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <optional>

namespace {

bool holds(const QJsonObject& colleague, const QString& keyword)
{
    for (const char* key : {"name", "pinyin", "short_pinyin", "email"})
        if (colleague.value(QLatin1String(key)).toString().contains(keyword, Qt::CaseInsensitive))
            return true;
    return false;
}

ServiceReply refused(const QString& text)
{
    return ServiceHost::imReply(1, text);
}

} // namespace

// Answers the group commands one after another; each branch returns, and what is left at the end
// is "user/userListInQZ". The follow group branches read through followGroupsOf and change through
// ownFollowGroups. An id that names no group gives an empty list when reading members and a
// refusal when changing.
ServiceReply ImDirectoryReplies::groupReply(const QString& command, const RecordedRequest& request)
{
    // A refusal set for a command comes before the other branches, so the refused command changes
    // nothing.
    if (refusals_.contains(command)) {
        const auto& [description, level] = refusals_.value(command);
        return ServiceHost::imReply(1, description, QJsonValue::Undefined,
                                    {{QStringLiteral("tip_level"), level}});
    }
    // The members of a group as the space's colleagues, in the group's order.
    const auto people = [this, &request](const QStringList& ids) {
        // The outer loop runs over the group's ids and the inner one over the colleagues, which
        // keeps the order. An id that no colleague has is left out, so the result can be shorter
        // than the group.
        QJsonArray out;
        // A request without a space (the token entry sends none) looks in every space.
        const QString qz = ImFields::field(request, "qz_id");
        QJsonArray all = directory_->colleagues(qz);
        if (qz.isEmpty())
            for (const QJsonArray& space : directory_->allColleagues())
                for (const QJsonValue& value : space)
                    all.append(value);
        for (const QString& id : ids)
            for (const QJsonValue& value : all)
                if (value.toObject().value(QStringLiteral("member_id")).toString() == id) {
                    QJsonObject person = value.toObject();
                    person.insert(QStringLiteral("mid"), id);
                    out.append(directory_->withPerson(person, "member_id", "name"));
                    // Stops at the first match: a person listed as a colleague in several spaces
                    // comes once, with the record of the first space found.
                    break;
                }
        return out;
    };
    // Returns a pointer into the list it is given, so that list must outlive the result.
    // departments(), teams() and followGroupsOf() return references to lists that last; a getter
    // returning a copy would leave the pointer dangling. nullptr stands for an unknown id, which
    // callers must test.
    const auto find = [](const QList<ImDirectory::Group>& groups,
                         const QString& id) -> const ImDirectory::Group* {
        for (const ImDirectory::Group& group : groups)
            if (group.id == id)
                return &group;
        return nullptr;
    };
    if (command == QLatin1String("dept/getDeptList")) {
        const QString parent = ImFields::field(request, "parent_id");
        QJsonArray list;
        for (const ImDirectory::Group& department : directory_->departments()) {
            // Keeps one level of the tree: parent_id "0" lists the top departments, and a
            // department's id lists those right under it.
            if (department.parentId != parent)
                continue;
            // Counts direct children, not deeper ones. If departments 2 and 3 have parent 1 and
            // department 4 has parent 2, have_sub of 1 is "2".
            int children = 0;
            for (const ImDirectory::Group& other : directory_->departments())
                children += other.parentId == department.id ? 1 : 0;
            list.append(QJsonObject{{QStringLiteral("id"), department.id},
                                    {QStringLiteral("sub_name"), department.name},
                                    {QStringLiteral("have_sub"), QString::number(children)}});
        }
        return ServiceHost::jsonReply(list);
    }
    if (command == QLatin1String("user/getGroupListInQZ")) {
        QJsonArray list;
        for (const ImDirectory::Group& team : directory_->teams())
            list.append(QJsonObject{{QStringLiteral("gid"), team.id},
                                    {QStringLiteral("group_name"), team.name},
                                    {QStringLiteral("group_logo"), team.logo}});
        return ServiceHost::jsonReply(list);
    }
    // A member's follow groups are theirs alone.
    const QString member = access_->requester(request);
    if (command == QLatin1String("user/getUserFollowGroup")) {
        const bool counted = ImFields::field(request, "getUserNum").toInt() == 1;
        QJsonArray list;
        for (const ImDirectory::Group& group : directory_->followGroupsOf(member)) {
            QJsonObject row{{QStringLiteral("id"), group.id}, {QStringLiteral("name"), group.name}};
            if (counted)
                row.insert(QStringLiteral("userNum"), QString::number(group.memberIds.size()));
            list.append(row);
        }
        return ServiceHost::jsonReply(list);
    }
    if (command == QLatin1String("user/addFollowGroupMembers")) {
        const QString id = ImFields::field(request, "gid");
        // The groups are walked by non-const reference, so the edit lands in the directory's own
        // list. For a member without a list of their own that can be the shared one, and the
        // change then shows for the others who read it.
        for (ImDirectory::Group& group : directory_->ownFollowGroups(member))
            if (group.id == id) {
                // Empty parts are skipped and members already there aren't added twice: "3,,5" on
                // a group holding 3 adds 5. The reply is a success even when nobody was new.
                for (const QString& added :
                     ImFields::field(request, "mids").split(u',', Qt::SkipEmptyParts))
                    if (!group.memberIds.contains(added))
                        group.memberIds.append(added);
                return ServiceHost::imReply(0, QStringLiteral("添加成功"));
            }
        return ServiceHost::imReply(1, QStringLiteral("分组不存在"), QJsonValue::Undefined,
                                    {{QStringLiteral("tip_level"), 2}});
    }
    if (command == QLatin1String("user/getUserFollowGroupMembers")) {
        const ImDirectory::Group* group =
            find(directory_->followGroupsOf(member), ImFields::field(request, "followid"));
        return ServiceHost::jsonReply(people(group ? group->memberIds : QStringList()));
    }
    if (command == QLatin1String("user/addFollowGroup")) {
        // Follow groups and discussions draw from one counter, so they don't share an id unless
        // setNextGroupId moves it back: a follow group that takes 900 leaves 901 for the next
        // discussion.
        const QString id = directory_->takeGroupId();
        directory_->ownFollowGroups(member).append(
            ImDirectory::Group{id, ImFields::field(request, "name")});
        return ServiceHost::imReply(0, QStringLiteral("创建成功"),
                                    QJsonObject{{QStringLiteral("id"), id}});
    }
    if (command == QLatin1String("user/editFollowGroup") ||
        command == QLatin1String("user/removeFollowGroupMember")) {
        const QString id = ImFields::field(request, "gid");
        for (ImDirectory::Group& group : directory_->ownFollowGroups(member))
            if (group.id == id) {
                // Both commands need the same group and give the same replies, so they share the
                // search. Removing a mid that isn't in the group changes nothing and still
                // succeeds.
                if (command == QLatin1String("user/editFollowGroup"))
                    group.name = ImFields::field(request, "name");
                else
                    group.memberIds.removeAll(ImFields::field(request, "mid"));
                return ServiceHost::imReply(0, QStringLiteral("操作成功"), QJsonObject{});
            }
        return ServiceHost::imReply(1, QStringLiteral("分组不存在"), QJsonValue::Undefined,
                                    {{QStringLiteral("tip_level"), 2}});
    }
    if (command == QLatin1String("user/getUserBaseInfoListInGroup")) {
        // A team's settings: its members as a bare list.
        const ImDirectory::Group* team = find(directory_->teams(), ImFields::field(request, "gid"));
        return ServiceHost::jsonReply(people(team ? team->memberIds : QStringList()));
    }
    if (command == QLatin1String("user/userBaseInfoListInGroup")) {
        const ImDirectory::Group* team = find(directory_->teams(), ImFields::field(request, "gid"));
        const QStringList ids = team ? team->memberIds : QStringList();
        // The loop below compares the team with what people() found and adds the missing ids at
        // the end, so they lose their place: for a team of 3, 4, 5 where 4 has no colleague, the
        // result is 3, 5, 4.
        QJsonArray members = people(ids);
        // A member the space lists no colleague for comes without a name,
        // as the service sends one whose account is gone.
        for (const QString& id : ids) {
            bool known = false;
            for (const QJsonValue& value : std::as_const(members))
                known =
                    known || value.toObject().value(QStringLiteral("member_id")).toString() == id;
            if (!known)
                members.append(QJsonObject{{QStringLiteral("member_id"), id},
                                           {QStringLiteral("mid"), id},
                                           {QStringLiteral("name"), QString()},
                                           {QStringLiteral("mobile"), QString()}});
        }
        return ServiceHost::imReply(0, QString(), members);
    }
    if (command == QLatin1String("user/userFollowGroupMembers")) {
        const ImDirectory::Group* group =
            find(directory_->followGroupsOf(member), ImFields::field(request, "followid"));
        return ServiceHost::imReply(0, QString(), people(group ? group->memberIds : QStringList()));
    }
    // user/userListInQZ
    const ImDirectory::Group* department =
        find(directory_->departments(), ImFields::field(request, "deptid"));
    // Read as an optional: without the field the filter is off. It must be tested before it is
    // dereferenced, which the order of the condition below does.
    const std::optional<QString> keywords = request.field(QStringLiteral("keywords"));
    QJsonArray found;
    for (const QJsonValue& value : people(department ? department->memberIds : QStringList())) {
        const QJsonObject person = value.toObject();
        if (!keywords || person.value(QStringLiteral("name")).toString().contains(*keywords) ||
            person.value(QStringLiteral("pinyin"))
                .toString()
                .contains(*keywords, Qt::CaseInsensitive))
            found.append(person);
    }
    // Pages count from 1, and the lower bound also covers zero, negative numbers and text that
    // isn't a number: without it page 0 would start at a negative index. A count that can't be
    // read gives one row a page.
    const qint64 page = qMax<qint64>(1, ImFields::field(request, "page").toLongLong());
    const qint64 count = qMax<qint64>(1, ImFields::field(request, "count").toLongLong());
    QJsonArray pageOf;
    // Page 2 with a count of 20 takes indexes 20 to 39. A page past the end is an empty list.
    for (qint64 i = (page - 1) * count; i < found.size() && i < page * count; ++i)
        pageOf.append(found.at(i));
    return ServiceHost::imReply(0, QString(), pageOf);
}

ServiceReply ImDirectoryReplies::chooserReply(const QString& command,
                                              const RecordedRequest& request) const
{
    if (command == QLatin1String("user/allUserList"))
        return ServiceHost::imReply(0, QString(),
                                    directory_->colleagues(ImFields::field(request, "qz_id")));
    if (command == QLatin1String("user/getUserListInQZ")) {
        // This command names its space in "qzid", while "user/allUserList" uses "qz_id".
        const QString keyword = ImFields::field(request, "keyword");
        const qint64 page = qMax<qint64>(1, ImFields::field(request, "page").toLongLong());
        const qint64 count = qMax<qint64>(1, ImFields::field(request, "count").toLongLong());
        QJsonArray found;
        // The keyword is applied before the paging, so pages count matches: with 3 hits and a
        // count of 20, page 1 holds those 3 wherever they stand among the colleagues.
        for (const QJsonValue& value : directory_->colleagues(ImFields::field(request, "qzid")))
            if (keyword.isEmpty() || holds(value.toObject(), keyword))
                found.append(value);
        QJsonArray pageOf;
        for (qint64 i = (page - 1) * count; i < found.size() && i < page * count; ++i)
            pageOf.append(found.at(i));
        return ServiceHost::jsonReply(pageOf);
    }
    return ServiceHost::imReply(0, QStringLiteral("添加成功"), QJsonObject{});
}

ServiceReply ImDirectoryReplies::discussionReply(const QString& command,
                                                 const RecordedRequest& request)
{
    const QString groupId = ImFields::field(request, "groupId");
    const QString self = access_->requester(request);
    // Handled before the existence check below, because a discussion still to be created has no id
    // to look up.
    if (command == QLatin1String("im/setDiscussionGroup")) {
        const QStringList ids =
            ImFields::field(request, "memberIds").split(u',', Qt::SkipEmptyParts);
        // 0, an empty id or one that isn't a number means a new discussion; another number means
        // renaming that one, and memberIds is then not used.
        if (groupId.toLongLong() != 0) {
            if (!directory_->hasDiscussion(groupId))
                return refused(QStringLiteral("讨论组不存在"));
            if (!access_->mayUse(2, groupId, self))
                return ImAccess::notMember();
            // discussionToChange indexes the map and would create an entry for an unknown id, so
            // hasDiscussion has to be asked before. The same holds for the call further down.
            ImDirectory::Discussion& renamed = directory_->discussionToChange(groupId);
            renamed.name = ImFields::field(request, "groupName");
            return ServiceHost::imReply(0, QString(),
                                        QJsonObject{{QStringLiteral("id"), groupId},
                                                    {QStringLiteral("name"), renamed.name}});
        }
        const QString id = directory_->takeGroupId();
        QString name = ImFields::field(request, "groupName");
        if (name.isEmpty())
            name = QStringLiteral("讨论组") + id;
        // The creator goes in first, so the loop also drops their own id if the client lists it:
        // creator 5 with "5,7,7" gives 5, 7.
        ImDirectory::Discussion group{.id = id, .name = name, .creator = self, .members = {self}};
        for (const QString& member : ids)
            if (!group.members.contains(member))
                group.members.append(member);
        directory_->addDiscussion(group);
        return ServiceHost::imReply(
            0, QString(), QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}});
    }
    // The remaining commands work on a discussion that is there, so existence and access are
    // checked once for them, existence first so that an unknown id gets its own message.
    if (!directory_->hasDiscussion(groupId))
        return refused(QStringLiteral("讨论组不存在"));
    if (!access_->mayUse(2, groupId, self))
        return ImAccess::notMember();
    ImDirectory::Discussion& group = directory_->discussionToChange(groupId);
    if (command == QLatin1String("im/getDiscussionGroupInfo")) {
        QJsonObject info{{QStringLiteral("id"), group.id},
                         {QStringLiteral("name"), group.name},
                         {QStringLiteral("creator_id"), group.creator}};
        if (ImFields::field(request, "needMemberList").toInt() == 1) {
            QJsonArray list;
            for (const QString& member : std::as_const(group.members))
                list.append(directory_->memberRecord(member));
            info.insert(QStringLiteral("memberList"), list);
        }
        return ServiceHost::imReply(0, QString(), info);
    }
    if (command == QLatin1String("im/addDiscussionGroupMember")) {
        for (const QString& member :
             ImFields::field(request, "memberIds").split(u',', Qt::SkipEmptyParts)) {
            // Someone who is added again no longer counts as one who left, so the allowance for an
            // exit notice is dropped, also for ids that are already members.
            access_->dropExitNotice(groupId, member);
            if (!group.members.contains(member))
                group.members.append(member);
        }
        return ServiceHost::imReply(0, QString());
    }
    // im/delDiscussionGroupMember: anyone may leave, only the creator removes others.
    const QString member = ImFields::field(request, "memberId");
    // With creator 5, member 7 may take out 7 and 5 may take out 7, but 7 may not take out 9.
    if (member != self && self != group.creator)
        return refused(QStringLiteral("只有创建者可以移除成员"));
    // removeOne says whether the id was there. The removal comes before the exit notice is
    // allowed, so an id that wasn't a member gets none.
    if (!group.members.removeOne(member))
        return refused(QStringLiteral("不是讨论组成员"));
    // Her client tells the others next (a creator who removes someone is still a member).
    if (member == self)
        access_->allowExitNotice(groupId, member);
    return ServiceHost::imReply(0, QString());
}

ServiceReply ImDirectoryReplies::discussionListReply(const RecordedRequest& request) const
{
    const QString self = access_->requester(request);
    QJsonArray list;
    for (const ImDirectory::Discussion& group : directory_->discussions()) {
        if (!group.members.contains(self))
            continue;
        QJsonArray pictures;
        // One entry for each member, in member order, also where there is no picture; the rows
        // ImConversations builds leave empty pictures out.
        for (const QString& member : group.members)
            pictures.append(directory_->memberRecord(member).value(QStringLiteral("avatar")));
        list.append(QJsonObject{{QStringLiteral("id"), group.id},
                                {QStringLiteral("name"), group.name},
                                {QStringLiteral("avatar"), pictures}});
    }
    return ServiceHost::imReply(0, QString(), list);
}

ServiceReply ImDirectoryReplies::discussionMembersReply(const RecordedRequest& request) const
{
    const QString groupId = ImFields::field(request, "groupId");
    if (!directory_->hasDiscussion(groupId))
        return refused(QStringLiteral("讨论组不存在"));
    if (!access_->mayUse(2, groupId, access_->requester(request)))
        return ImAccess::notMember();
    const QString qzId = ImFields::field(request, "qz_id");
    QJsonArray members;
    for (const QString& member : directory_->discussionMembers(groupId)) {
        QJsonObject record = directory_->memberRecord(member);
        // The mobile comes from the colleague record of the requested space; a member who isn't a
        // colleague there has no mobile field.
        for (const QJsonValue& colleague : directory_->colleagues(qzId))
            if (colleague.toObject().value(QStringLiteral("member_id")).toString() == member)
                record.insert(QStringLiteral("mobile"),
                              colleague.toObject().value(QStringLiteral("mobile")));
        // Without the hook Dept is an empty text. With it, a person who has no dept gives an
        // undefined value, and inserting that leaves the record without the field.
        record.insert(QStringLiteral("Dept"),
                      hooks_->personOf ? hooks_->personOf(member).value(QStringLiteral("dept"))
                                       : QJsonValue(QString()));
        members.append(record);
    }
    return ServiceHost::imReply(0, QString(), members);
}
