/*
 * Ties the rows of a feed reply to their record kind and registers the briefing and data-summary
 * kinds. Requests are registered together with the option or data records nested in them, such as
 * ZQSaveBriefingRequestParam and its ZQSaveBriefingDataModel. The nested ZQPersonModel is
 * registered by registerBaseRecords() instead.
 */
#include "records/ZQBriefingListRequestModel.h"

#include "records/ZQCustomRecordModel.h"
#include "records/ZQRecordKinds.h"
#include "records/ZQRecordRegistry.h"

// The row kind is given by name as text, so this file needs no timeline header. Renaming the class
// means changing this string too, as the compiler does not compare them.
ZQ_DEFINE_ELEMENT_TABLE(ZQBriefingListResult, {"list", "ZQBriefingListResultModel"})

void registerBriefingRecords()
{
    ZQRecordRegistry::registerKind<ZQBriefingListRequestTimeModel>();
    ZQRecordRegistry::registerKind<ZQBriefingListRequestModel>();
    ZQRecordRegistry::registerKind<ZQBriefingHashDelayKeyModel>();
    ZQRecordRegistry::registerKind<ZQBriefingListResult>();
    ZQRecordRegistry::registerKind<ZQBriefingRequestParam>();
    ZQRecordRegistry::registerKind<ZQBriefingResultModel>();
    ZQRecordRegistry::registerKind<ZQDataSummaryRequestModel>();
    ZQRecordRegistry::registerKind<ZQDataSummaryRequestParam>();
    ZQRecordRegistry::registerKind<ZQDataSummaryResultModel>();
    ZQRecordRegistry::registerKind<ZQBriefingDeleteRequestModel>();
    ZQRecordRegistry::registerKind<ZQBriefingApplauseRequestModel>();
    ZQRecordRegistry::registerKind<ZQBriefingDetailRequestModel>();
    ZQRecordRegistry::registerKind<ZQGetMyBriefingDataRequestResult>();
    ZQRecordRegistry::registerKind<ZQSaveBriefingRequestResult>();
    ZQRecordRegistry::registerKind<ZQSaveBriefingRequestParam>();
    ZQRecordRegistry::registerKind<ZQSaveBriefingDataModel>();
    ZQRecordRegistry::registerKind<ZQTarnBriefingListAccountParam>();
}
