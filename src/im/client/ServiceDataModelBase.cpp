/*
 * Gives the account record its field mapping: eight properties, each read from the key of its own
 * name.
 */
#include "im/client/ServiceDataModelBase.h"

ZQAttributeMap SDMAccountInfo::mapAttributes() const
{
    ZQAttributeMap map;
    for (const char* name : {"user_id", "email", "access_token", "uname", "avatar_middle", "loginName", "qz_id",
                             "isadmin"})
        map.append({QLatin1String(name), QLatin1String(name)});
    return map;
}
