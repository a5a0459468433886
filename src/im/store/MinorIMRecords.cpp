/*
 * Maps four further messenger records to their payload keys. The one setter here takes a
 * position's coordinates out of its nested location, which makes the order of that table matter.
 */
#include "im/store/MinorIMRecords.h"

ZQAttributeMap IMUser::mapAttributes() const
{
    static const ZQAttributeMap kTable = keyTable({"uid=id", "user_type", "name", "avatar", "online"});
    return kTable;
}

ZQAttributeMap MessageModel::mapAttributes() const
{
    static const ZQAttributeMap kTable = keyTable({"nid", "name", "total", "unread"});
    return kTable;
}

ZQAttributeMap PositionModel::mapAttributes() const
{
    // `location` last, so its coordinates stand over top-level ones.
    static const ZQAttributeMap kTable =
        keyTable({"status", "formatted_address", "business", "lng", "lat", "location"});
    return kTable;
}

// Both coordinates are replaced whatever the value holds: one that is absent from it becomes an
// invalid variant, even if a top-level key had set it before.
void PositionModel::setLocation(const QVariant& value)
{
    location_ = value;
    QVariantMap members;
    asContent(value, members);
    lat_ = members.value(QStringLiteral("lat"));
    lng_ = members.value(QStringLiteral("lng"));
}

ZQAttributeMap MessageDetailModel::mapAttributes() const
{
    static const ZQAttributeMap kTable =
        keyTable({"aid=id", "muid", "uid", "uname", "avatar", "follow", "isnew", "type_detail", "type_name", "nid",
                  "content", "create", "create_sg", "feed_id", "object_id"});
    return kTable;
}
