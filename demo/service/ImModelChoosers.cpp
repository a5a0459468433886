// The IM model's colleagues: the full list, the server search and the
// mail's added receivers; departments, teams and follow groups with their members.
#include "ImModel.h"

#include "RecordedRequest.h"

namespace {

// Missing and empty fields look the same through this. Where the difference is of interest, as
// with "keywords", the request is asked directly.
QString chooserField(const RecordedRequest& request, const char* name)
{
    return request.field(QString::fromLatin1(name)).value_or(QString());
}

// Matches the keyword anywhere in one of four fields, ignoring case. A field the colleague lacks
// reads as empty text and so can't match a keyword that has any letters.
bool holds(const QJsonObject& colleague, const QString& keyword)
{
    for (const char* key : {"name", "pinyin", "short_pinyin", "email"})
        if (colleague.value(QLatin1String(key)).toString().contains(keyword, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

// The space's id is written into the record, replacing one the caller may have set. Order of
// adding is the order in which lists and pages show the colleagues, and nothing here drops a
// second record with the same id.
void ImModel::addColleague(const QString& qzId, QJsonObject colleague)
{
    colleague.insert(QStringLiteral("qz_id"), qzId);
    colleagues_[qzId].append(colleague);
}

void ImModel::installChoosers(ServiceHost& backend)
{
    // These commands only read the model and go to chooserReply, which is const. Those of the
    // second list go to groupReply, where some change the follow groups.
    for (const char* command : {"user/allUserList", "user/getUserListInQZ", "message/addJoinUsers"}) {
        const QString name = QString::fromLatin1(command);
        serve(backend, command, [this, name](const RecordedRequest& request) { return chooserReply(name, request); });
    }
    for (const char* command : {"dept/getDeptList", "user/getGroupListInQZ", "user/getUserFollowGroup",
                                "user/addFollowGroupMembers", "user/userListInQZ", "user/userBaseInfoListInGroup",
                                "user/getUserBaseInfoListInGroup",
                                "user/userFollowGroupMembers", "user/getUserFollowGroupMembers", "user/addFollowGroup",
                                "user/editFollowGroup", "user/removeFollowGroupMember"}) {
        const QString name = QString::fromLatin1(command);
        serve(backend, command, [this, name](const RecordedRequest& request) { return groupReply(name, request); });
    }
}

// Hands out a copy, so changing the result leaves the model as it was; changes go through
// ownFollowGroups.
std::optional<ImModel::Group> ImModel::followGroup(const QString& id, const QString& owner) const
{
    for (const Group& group : followGroupsOf(owner))
        if (group.id == id)
            return group;
    return std::nullopt;
}

// Reading goes in three steps: the member's own list, else the one shared by everyone, else an
// empty one. An own list wins even when it has no groups left. The result is a reference into the
// model, so it should not be kept across a change to followGroups_.
const QList<ImModel::Group>& ImModel::followGroupsOf(const QString& member) const
{
    const auto own = followGroups_.constFind(member);
    if (own != followGroups_.cend())
        return *own;
    // Static, because the method returns a reference and a local list would be gone by the time
    // the caller read it.
    static const QList<Group> none;
    const auto shared = followGroups_.constFind(QString());
    return shared != followGroups_.cend() ? *shared : none;
}

QList<ImModel::Group>& ImModel::ownFollowGroups(const QString& member)
{
    // Without a list of their own a member changes the shared one, when
    // groups were given to everyone; where each member's are their own, a
    // newcomer's first group starts a list of theirs.
    if (!followGroups_.contains(member) && followGroups_.contains(QString()))
        return followGroups_[QString()];
    // Creates the list when the member has none, and from then on followGroupsOf finds it. This is
    // why reading and changing use different methods: a mere look must not create an entry.
    return followGroups_[member];
}

ServiceReply ImModel::groupReply(const QString& command, const RecordedRequest& request)
{
    if (failing_.value(command))
        return ServiceHost::imReply(1, QStringLiteral("失败"));
    // A command can be made to refuse with its own text and tip level, besides the plain failure
    // above, which takes precedence when both are set.
    if (refusals_.contains(command)) {
        const auto& [description, level] = refusals_.value(command);
        return ServiceHost::imReply(1, description, QJsonValue::Undefined, {{QStringLiteral("tip_level"), level}});
    }
    // The members of a group as the space's colleagues, in the group's order.
    const auto people = [this, &request](const QStringList& ids) {
        QJsonArray out;
        // A request without a space (the token entry sends none) looks in every space.
        const QString qz = chooserField(request, "qz_id");
        // This is a copy, so the records of all spaces can be added to it without touching the
        // model.
        QJsonArray all = colleagues_.value(qz);
        if (qz.isEmpty())
            for (const QJsonArray& space : colleagues_)
                for (const QJsonValue& value : space)
                    all.append(value);
        // The ids drive the outer loop, which is what keeps the group's order. An id without a
        // colleague is left out, and the break keeps someone who is in several spaces from being
        // listed more than once per id.
        for (const QString& id : ids)
            for (const QJsonValue& value : all)
                if (value.toObject().value(QStringLiteral("member_id")).toString() == id) {
                    QJsonObject person = value.toObject();
                    person.insert(QStringLiteral("mid"), id);
                    out.append(withPerson(person, "member_id", "name"));
                    break;
                }
        return out;
    };
    // Returns a pointer into the list it is given, or null when no group has the id. The list must
    // therefore outlive the pointer, which holds for the model's own lists and for the reference
    // from followGroupsOf.
    const auto find = [](const QList<Group>& groups, const QString& id) -> const Group* {
        for (const Group& group : groups)
            if (group.id == id)
                return &group;
        return nullptr;
    };
    if (command == QLatin1String("dept/getDeptList")) {
        const QString parent = chooserField(request, "parent_id");
        QJsonArray list;
        for (const Group& department : std::as_const(departments_)) {
            // Only direct children of the asked department are listed, so the client opens the
            // tree one level at a time.
            if (department.parentId != parent)
                continue;
            // Counts direct children only, and sends the count as text: a department with two of
            // them has have_sub "2", a leaf "0".
            int children = 0;
            for (const Group& other : std::as_const(departments_))
                children += other.parentId == department.id ? 1 : 0;
            list.append(QJsonObject{{QStringLiteral("id"), department.id},
                                    {QStringLiteral("sub_name"), department.name},
                                    {QStringLiteral("have_sub"), QString::number(children)}});
        }
        return ServiceHost::jsonReply(list);
    }
    if (command == QLatin1String("user/getGroupListInQZ")) {
        QJsonArray list;
        for (const Group& team : std::as_const(teams_))
            list.append(QJsonObject{{QStringLiteral("gid"), team.id},
                                    {QStringLiteral("group_name"), team.name},
                                    {QStringLiteral("group_logo"), team.logo}});
        return ServiceHost::jsonReply(list);
    }
    // A member's follow groups are theirs alone.
    const QString member = requester(request);
    if (command == QLatin1String("user/getUserFollowGroup")) {
        // The member count is added only on request; otherwise the key is absent rather than zero.
        const bool counted = chooserField(request, "getUserNum").toInt() == 1;
        QJsonArray list;
        for (const Group& group : followGroupsOf(member)) {
            QJsonObject row{{QStringLiteral("id"), group.id}, {QStringLiteral("name"), group.name}};
            if (counted)
                row.insert(QStringLiteral("userNum"), QString::number(group.memberIds.size()));
            list.append(row);
        }
        return ServiceHost::jsonReply(list);
    }
    if (command == QLatin1String("user/addFollowGroupMembers")) {
        const QString id = chooserField(request, "gid");
        for (Group& group : ownFollowGroups(member))
            if (group.id == id) {
                // Empty parts and members already present are skipped, so adding "5,,7,7" to a
                // group holding 5 leaves 5 and 7. The loop variable above is a reference, so this
                // changes the stored group.
                for (const QString& added :
                     chooserField(request, "mids").split(u',', Qt::SkipEmptyParts))
                    if (!group.memberIds.contains(added))
                        group.memberIds.append(added);
                return ServiceHost::imReply(0, QStringLiteral("添加成功"));
            }
        return ServiceHost::imReply(1, QStringLiteral("分组不存在"), QJsonValue::Undefined, {{QStringLiteral("tip_level"), 2}});
    }
    if (command == QLatin1String("user/getUserFollowGroupMembers")) {
        const Group* group = find(followGroupsOf(member), chooserField(request, "followid"));
        return ServiceHost::jsonReply(people(group ? group->memberIds : QStringList()));
    }
    if (command == QLatin1String("user/addFollowGroup")) {
        // The same counter numbers the discussion groups of "im/setDiscussionGroup", so a follow
        // group and a discussion made by these commands never get the same id.
        const QString id = QString::number(nextGroupId_++);
        ownFollowGroups(member).append(Group{id, chooserField(request, "name")});
        return ServiceHost::imReply(0, QStringLiteral("创建成功"), QJsonObject{{QStringLiteral("id"), id}});
    }
    // Both commands find the group in the same way and differ only in the change they make.
    // Removing someone who isn't in the group still succeeds, since there is nothing to take out.
    if (command == QLatin1String("user/editFollowGroup") || command == QLatin1String("user/removeFollowGroupMember")) {
        const QString id = chooserField(request, "gid");
        for (Group& group : ownFollowGroups(member))
            if (group.id == id) {
                if (command == QLatin1String("user/editFollowGroup"))
                    group.name = chooserField(request, "name");
                else
                    group.memberIds.removeAll(chooserField(request, "mid"));
                return ServiceHost::imReply(0, QStringLiteral("操作成功"), QJsonObject{});
            }
        return ServiceHost::imReply(1, QStringLiteral("分组不存在"), QJsonValue::Undefined, {{QStringLiteral("tip_level"), 2}});
    }
    if (command == QLatin1String("user/getUserBaseInfoListInGroup")) {
        // A team's settings: its members as a bare list.
        const Group* team = find(teams_, chooserField(request, "gid"));
        return ServiceHost::jsonReply(people(team ? team->memberIds : QStringList()));
    }
    if (command == QLatin1String("user/userBaseInfoListInGroup")) {
        const Group* team = find(teams_, chooserField(request, "gid"));
        const QStringList ids = team ? team->memberIds : QStringList();
        QJsonArray members = people(ids);
        // A member the space lists no colleague for comes without a name,
        // as the service sends one whose account is gone.
        for (const QString& id : ids) {
            // People without a record are added after the others: for 5, 8, 6 with 8 unknown the
            // answer is 5, 6, 8. The list being searched already has those added in earlier
            // rounds, so an unknown id that occurs twice is added once.
            bool known = false;
            for (const QJsonValue& value : std::as_const(members))
                known = known || value.toObject().value(QStringLiteral("member_id")).toString() == id;
            if (!known)
                members.append(QJsonObject{{QStringLiteral("member_id"), id}, {QStringLiteral("mid"), id},
                                           {QStringLiteral("name"), QString()}, {QStringLiteral("mobile"), QString()}});
        }
        return ServiceHost::imReply(0, QString(), members);
    }
    if (command == QLatin1String("user/userFollowGroupMembers")) {
        // The same members as "user/getUserFollowGroupMembers" gives, but in the reply form with a
        // code and message instead of a bare list.
        const Group* group = find(followGroupsOf(member), chooserField(request, "followid"));
        return ServiceHost::imReply(0, QString(), people(group ? group->memberIds : QStringList()));
    }
    // user/userListInQZ
    const Group* department = find(departments_, chooserField(request, "deptid"));
    // A missing field means no filter, and an empty one matches everyone too, as any text contains
    // the empty one. The name is matched with its case, the pinyin without.
    const std::optional<QString> keywords = request.field(QStringLiteral("keywords"));
    QJsonArray found;
    for (const QJsonValue& value : people(department ? department->memberIds : QStringList())) {
        const QJsonObject person = value.toObject();
        if (!keywords || person.value(QStringLiteral("name")).toString().contains(*keywords)
            || person.value(QStringLiteral("pinyin")).toString().contains(*keywords, Qt::CaseInsensitive))
            found.append(person);
    }
    // Pages count from 1. A missing or unreadable number would read as 0, so both are raised to at
    // least 1, which keeps the start index from going below zero; without a count a page has one
    // person.
    const qint64 page = qMax<qint64>(1, chooserField(request, "page").toLongLong());
    const qint64 count = qMax<qint64>(1, chooserField(request, "count").toLongLong());
    QJsonArray pageOf;
    // Page 2 with a count of 20 covers the indexes 20 to 39; of 25 found it gives 20 to 24. A page
    // past the end is empty.
    for (qint64 i = (page - 1) * count; i < found.size() && i < page * count; ++i)
        pageOf.append(found.at(i));
    return ServiceHost::imReply(0, QString(), pageOf);
}

// Serves the read-only commands: the full list of a space, the paged search, and the added
// receivers. An unknown space has no colleagues and gives an empty list, not an error.
ServiceReply ImModel::chooserReply(const QString& command, const RecordedRequest& request) const
{
    if (failing_.value(command))
        return ServiceHost::imReply(1, QStringLiteral("失败"));
    if (command == QLatin1String("user/allUserList"))
        return ServiceHost::imReply(0, QString(), colleagues_.value(chooserField(request, "qz_id")));
    if (command == QLatin1String("user/getUserListInQZ")) {
        // An empty keyword matches everyone, so the search then pages through the whole space.
        // Note that this command names the space "qzid", while the others here use "qz_id".
        const QString keyword = chooserField(request, "keyword");
        const qint64 page = qMax<qint64>(1, chooserField(request, "page").toLongLong());
        const qint64 count = qMax<qint64>(1, chooserField(request, "count").toLongLong());
        QJsonArray found;
        for (const QJsonValue& value : colleagues_.value(chooserField(request, "qzid")))
            if (keyword.isEmpty() || holds(value.toObject(), keyword))
                found.append(value);
        QJsonArray pageOf;
        for (qint64 i = (page - 1) * count; i < found.size() && i < page * count; ++i)
            pageOf.append(found.at(i));
        return ServiceHost::jsonReply(pageOf);
    }
    // For "message/addJoinUsers" the request is acknowledged and nothing is stored.
    return ServiceHost::imReply(0, QStringLiteral("添加成功"), QJsonObject{});
}
