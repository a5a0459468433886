/*
 * Maps a discussion group's fields to reply keys, `Id` to "id".
 */
#include "im/store/DissModel.h"

ZQAttributeMap DissModel::mapAttributes() const
{
    static const ZQAttributeMap kTable = keyTable({"name", "Id=id", "creator_id", "avatar", "memberCount"});
    return kTable;
}
