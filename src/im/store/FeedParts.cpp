/*
 * Gives three small feed records the payload keys their fields are filled from; each table is
 * built once and then reused.
 */
#include "im/store/FeedParts.h"

ZQAttributeMap SignModel::mapAttributes() const
{
    static const ZQAttributeMap kTable = keyTable({"lon", "lat", "address"});
    return kTable;
}

ZQAttributeMap TopicModel::mapAttributes() const
{
    static const ZQAttributeMap kTable = keyTable({"tid", "title"});
    return kTable;
}

ZQAttributeMap RelativeUserModel::mapAttributes() const
{
    static const ZQAttributeMap kTable = keyTable({"muid", "uid", "uname", "options"});
    return kTable;
}
