/*
 * Makes AccountInfoModel known to the record registry when registerProfileRecords is called.
 */
#include "records/AccountInfoModel.h"

#include "records/ZQRecordKinds.h"
#include "records/ZQRecordRegistry.h"

void registerProfileRecords()
{
    ZQRecordRegistry::registerKind<AccountInfoModel>();
}
