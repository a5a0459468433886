/*
 * Keeps the messenger's people, spaces and groups in memory and answers who belongs to what.
 * Member records pass through withPerson, which lays the name and picture from the personOf hook
 * over what is stored here, so the stored name serves when the hook is unset or knows nobody.
 * Follow groups have two sources, a member's own list and a shared one under the empty key; reads
 * and changes choose between them in separate methods.
 */
#include "ImDirectory.h"

#include "ImHooks.h"
#include "ImRequestFields.h"

QJsonObject ImDirectory::withPerson(QJsonObject object, const char* idKey,
                                    const char* nameKey) const
{
    const QString memberId = ImFields::idText(object.value(QLatin1String(idKey)));
    const QJsonObject person =
        hooks_->personOf && !memberId.isEmpty() ? hooks_->personOf(memberId) : QJsonObject();
    if (person.isEmpty())
        return object;
    // Inserting an undefined QJsonValue removes the key, so a person without a name or avatar
    // field takes that field off the object.
    object.insert(QLatin1String(nameKey), person.value(QStringLiteral("name")));
    object.insert(QStringLiteral("avatar"), person.value(QStringLiteral("avatar")));
    return object;
}

QJsonObject ImDirectory::memberRecord(const QString& memberId) const
{
    // Each member with their name and picture as the service keeps its people (personOf).
    return withPerson(
        {{QStringLiteral("member_id"), memberId},
         {QStringLiteral("name"), people_.value(memberId, QStringLiteral("成员") + memberId)},
         {QStringLiteral("avatar"), QString()}},
        "member_id", "name");
}

void ImDirectory::addColleague(const QString& qzId, QJsonObject colleague)
{
    colleague.insert(QStringLiteral("qz_id"), qzId);
    colleagues_[qzId].append(colleague);
}

std::optional<ImDirectory::Group> ImDirectory::followGroup(const QString& id,
                                                           const QString& owner) const
{
    for (const Group& group : followGroupsOf(owner))
        if (group.id == id)
            return group;
    return std::nullopt;
}

const QList<ImDirectory::Group>& ImDirectory::followGroupsOf(const QString& member) const
{
    const auto own = followGroups_.constFind(member);
    if (own != followGroups_.cend())
        return *own;
    // A reference is returned, so the empty list is static; a local one would be gone when the
    // caller reads it.
    static const QList<Group> none;
    const auto shared = followGroups_.constFind(QString());
    return shared != followGroups_.cend() ? *shared : none;
}

QList<ImDirectory::Group>& ImDirectory::ownFollowGroups(const QString& member)
{
    // Without a list of their own a member changes the shared one, when
    // groups were given to everyone; where each member's are their own, a
    // newcomer's first group starts a list of theirs.
    if (!followGroups_.contains(member) && followGroups_.contains(QString()))
        return followGroups_[QString()];
    return followGroups_[member];
}

QStringList ImDirectory::addresseesOfMessage(const QJsonObject& message) const
{
    const QString from = ImFields::idText(message.value(QStringLiteral("uid")));
    const QString to = ImFields::idText(message.value(QStringLiteral("fid")));
    const qint64 ftype = ImFields::integer(message.value(QStringLiteral("ftype")));
    // Only types 0 and 2 have addressees; another type gives an empty list, and so does a message
    // to oneself.
    if (ftype == 0)
        return from == to ? QStringList() : QStringList{to};
    QStringList members = ftype == 2 ? discussions_.value(to).members : QStringList();
    members.removeAll(from);
    return members;
}
