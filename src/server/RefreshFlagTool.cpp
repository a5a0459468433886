#include "server/RefreshFlagTool.h"

RefreshFlagTool::RefreshFlagTool() : array1_(ZQRecord::newList()), array2_(ZQRecord::newList()) {}

RefreshFlagTool& RefreshFlagTool::instance()
{
    // A function-local static is created exactly once, also when the first
    // calls come from several threads at once.
    static RefreshFlagTool shared;
    return shared;
}
