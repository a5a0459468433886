/*
 * Ties the list fields of the summary, sales and honour records to the record kinds of their
 * elements, and enters this group's kinds in the record registry. Honour titles nest twice: the
 * `list` of a reply holds years, and the `list` of each year holds the titles.
 */
#include "records/ZQDRInfoResult.h"

#include "records/ZQRecordKinds.h"
#include "records/ZQRecordRegistry.h"

// Both halves of an entry are plain text the compiler cannot check: the first must equal the
// property name, the second the class name. `privileges` has no entry, so the table names no
// record kind for it.
ZQ_DEFINE_ELEMENT_TABLE(ZQDRInfoResult, {"contatcs", "ZQContactModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQHomeDRInfoResult, {"accountSummary", "ZQLifeCycleModel"},
                        {"opportunitySummary", "ZQOpportunitySummaryModel"},
                        {"notice", "ZQHomePageNotiModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQSaleAnalysisListModel, {"list", "ZQSaleAnalysisModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQGetHonorListListRequest, {"list", "ZQGetHonorListModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQGetHonorListRequest, {"list", "ZQGetHonorListListRequest"})

void registerSummaryRecords()
{
    ZQRecordRegistry::registerKind<ZQDRInfoResult>();
    ZQRecordRegistry::registerKind<ZQLifeCycleModel>();
    ZQRecordRegistry::registerKind<ZQBusinessStatisticsModel>();
    ZQRecordRegistry::registerKind<ZQOpportunitySummaryModel>();
    ZQRecordRegistry::registerKind<ZQHomePageNotiModel>();
    ZQRecordRegistry::registerKind<ZQHomeDRInfoResult>();
    ZQRecordRegistry::registerKind<ZQSaleAnalysisModel>();
    ZQRecordRegistry::registerKind<ZQSaleAnalysisListModel>();
    ZQRecordRegistry::registerKind<ZQLBSLocationModel>();
    ZQRecordRegistry::registerKind<ZQGetHonorListParam>();
    ZQRecordRegistry::registerKind<ZQGetHonorListListRequest>();
    ZQRecordRegistry::registerKind<ZQGetHonorListRequest>();
    ZQRecordRegistry::registerKind<ZQScanItemDetailModel>();
    ZQRecordRegistry::registerKind<ZQScanPersonItemAModel>();
    ZQRecordRegistry::registerKind<ZQScanPersonItemSModel>();
    ZQRecordRegistry::registerKind<ZQCanScanModel>();
}
