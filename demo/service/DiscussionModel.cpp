/*
 * Answers the two discussion commands from the groups held in memory and paints the avatar tiles
 * those answers point at. The routes set up by install read the groups, the reply kind and the
 * delay at each request, so changes made after it show in the next answer. Tiles are a separate
 * step: tiles gathers the names in use, and serveTile has to be called for a name before its
 * address leads to a picture.
 */
#include "DiscussionModel.h"

#include "WeChatModel.h"

#include <QJsonArray>

QString DiscussionModel::tileAddress(const ServiceHost& backend, const QString& tile)
{
    return backend.httpRoot() + QStringLiteral("/tiles/") + tile;
}

QColor DiscussionModel::tileColour(const QString& tile)
{
    static const QList<QColor> colours{QColor(0xe5, 0x73, 0x73), QColor(0x64, 0xb5, 0xf6), QColor(0x81, 0xc7, 0x84),
                                       QColor(0xff, 0xb7, 0x4d), QColor(0xba, 0x68, 0xc8), QColor(0x4d, 0xb6, 0xac)};
    // The remainder is taken unsigned, so the index stays within 0 to 5: a hash of 20 gives 20 % 6
    // = 2, the green.
    return colours.at(static_cast<qsizetype>(qHash(tile) % static_cast<size_t>(colours.size())));
}

void DiscussionModel::install(ServiceHost& backend)
{
    ServiceHost* server = &backend;
    backend.onPost(QString::fromLatin1(kListPath), [this, server](const RecordedRequest&) {
        return listReply(*server).withDelay(delayMs_);
    });
    backend.onPost(QString::fromLatin1(kMembersPath),
                   [this, server](const RecordedRequest& request) {
                       return membersReply(*server, request).withDelay(delayMs_);
                   });
}

QStringList DiscussionModel::tiles() const
{
    QStringList names;
    for (const Group& group : groups_)
        for (const Member& member : group.members)
            if (!member.tile.isEmpty())
                names.append(member.tile);
    // The first mention of a name is kept, so the order follows groups and members as they were
    // added.
    names.removeDuplicates();
    return names;
}

void DiscussionModel::serveTile(ServiceHost& backend, const QString& tile)
{
    const ServiceReply picture = WeChatModel::picture(tileColour(tile), 64);
    // The empty suffix is the plain address that tileAddress hands out.
    for (const char* size : {"", ".thumb.jpg", ".middle.jpg", ".big.jpg"})
        backend.on("GET", QStringLiteral("/tiles/") + tile + QLatin1String(size), picture);
}

ServiceReply DiscussionModel::listReply(const ServiceHost& backend) const
{
    if (listReply_ == ListReply::WrongShape)
        return ServiceHost::jsonReply(QJsonArray{QJsonObject{{"id", "1"}}});
    if (listReply_ == ListReply::Failure)
        return ServiceHost::imReply("30001", QStringLiteral("讨论组加载失败"), QJsonValue::Undefined,
                                    QJsonObject{{"tip_level", 1}});
    QJsonArray list;
    for (const Group& group : groups_) {
        QJsonArray avatars;
        // A member without a tile still adds an empty string, so the array keeps one entry per
        // member, in member order.
        for (const Member& member : group.members)
            avatars.append(member.tile.isEmpty() ? QString() : tileAddress(backend, member.tile));
        list.append(QJsonObject{{"id", group.id}, {"name", group.name}, {"avatar", avatars}});
    }
    return ServiceHost::imReply(0, "", list);
}

ServiceReply DiscussionModel::membersReply(const ServiceHost& backend, const RecordedRequest& request) const
{
    // A request without "groupId" looks for an empty id and normally ends at the 30002 answer
    // below.
    const QString id = request.field(QStringLiteral("groupId")).value_or(QString());
    for (const Group& group : groups_) {
        if (group.id != id)
            continue;
        if (group.membersWrongShape)
            return ServiceHost::jsonReply(QJsonArray{QJsonObject{{"member_id", "x"}}});
        QJsonArray members;
        for (const Member& member : group.members)
            members.append(QJsonObject{{"member_id", member.id},
                                       {"mobile", member.mobile},
                                       {"name", member.name},
                                       {"avatar", member.tile.isEmpty() ? QString() : tileAddress(backend, member.tile)},
                                       {"Dept", member.dept}});
        // The first group with the id answers; a later one added under the same id is not reached.
        return ServiceHost::imReply(0, "", members);
    }
    return ServiceHost::imReply("30002", QStringLiteral("讨论组不存在"), QJsonValue::Undefined,
                                QJsonObject{{"tip_level", 1}});
}
