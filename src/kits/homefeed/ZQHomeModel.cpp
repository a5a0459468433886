/*
 * Names the record kinds held in the list fields of the home page records and enters those records
 * in the registry through registerHomeRecords.
 */
#include "kits/homefeed/ZQHomeModel.h"

#include "records/ZQRecordKinds.h"
#include "records/ZQRecordRegistry.h"

// Element kinds are given by class name as text, so renaming a class means changing it here too.
// Detail holds WXClickModel elements, not ZQDynamicResultDetailModel.
ZQ_DEFINE_ELEMENT_TABLE(ZQTarnNoticeListModel, {"RelUsers", "ZQPersonModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQTarnNoticeResultModel, {"list", "ZQTarnNoticeListModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQDynamicResultListModel, {"Detail", "WXClickModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQDynamicResultModel, {"list", "ZQDynamicResultListModel"})

void registerHomeRecords()
{
    ZQRecordRegistry::registerKind<ZQHomeModel>();
    ZQRecordRegistry::registerKind<ZQTarnNoticeParamsModel>();
    ZQRecordRegistry::registerKind<ZQTarnNoticeListModel>();
    ZQRecordRegistry::registerKind<ZQTarnNoticeResultModel>();
    ZQRecordRegistry::registerKind<ZQDynamicParamsModel>();
    ZQRecordRegistry::registerKind<ZQDynamicResultTimeModel>();
    ZQRecordRegistry::registerKind<ZQDynamicResultListModel>();
    ZQRecordRegistry::registerKind<ZQDynamicResultModel>();
    ZQRecordRegistry::registerKind<ZQDynamicResultDetailModel>();
    ZQRecordRegistry::registerKind<ZQHomePageAccountSummaryModel>();
    ZQRecordRegistry::registerKind<ZQHomePageTotalModel>();
}
