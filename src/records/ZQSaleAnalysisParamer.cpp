/*
 * Ties list fields of the analysis, contact and card-recognition records to the kinds of their
 * elements, and registers the record kinds by class name. The two halves meet in strings: a table
 * names an element kind, and the registry turns that name into a factory. Registration only stores
 * entries, so the order of the calls does not matter as long as the names differ.
 */
#include "records/ZQSaleAnalysisParamer.h"

#include "records/ZQRecordKinds.h"
#include "records/ZQRecordRegistry.h"

// Each pair is a list field's name and its element kind's class name. Both are plain strings, so a
// rename of a field or class must be repeated here; the compiler does not notice a mismatch. A
// list without a pair keeps its raw elements. `dept` and `siblingDepts` need none, because a
// nested record is filled as its declared kind.
ZQ_DEFINE_ELEMENT_TABLE(ZQSaleAnalysisResult, {"depts", "ZQSaleAnalysisModel"},
                        {"users", "ZQSaleAnalysisModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQLifeCycleListResult, {"list", "ZQLifeCycleModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQBusinessStateAnalysisSectionResultModel,
                        {"list", "ZQBusinessStateAnalysisSectionResultModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQBusinessStateAnalysisRowResultModel,
                        {"list", "ZQBusinessStateAnalysisRowListModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQCRMUserDetailResult, {"obj", "ZQCRMUserModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQCompanyContactListResult, {"list", "ZQContactModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQDeptContactResultModel, {"users", "ZQContactModel"}, {"depts", "ZQDeptModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQScanPersonInfoResult, {"address", "ZQScanPersonItemAModel"},
                        {"comment", "ZQScanPersonItemSModel"}, {"email", "ZQScanPersonItemSModel"},
                        {"formatted_name", "ZQScanPersonItemSModel"}, {"im", "ZQScanPersonItemSModel"},
                        {"sns", "ZQScanPersonItemSModel"}, {"role", "ZQScanPersonItemSModel"},
                        {"label", "ZQScanPersonItemAModel"}, {"name", "ZQScanPersonItemAModel"},
                        {"organization", "ZQScanPersonItemAModel"},
                        {"telephone", "ZQScanPersonItemAModel"}, {"title", "ZQScanPersonItemSModel"},
                        {"url", "ZQScanPersonItemSModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQBDeptContactResultModel, {"users", "BContact"}, {"depts", "BDept"})

void registerAnalysisRequestRecords()
{
    ZQRecordRegistry::registerKind<ZQSaleAnalysisParamer>();
    ZQRecordRegistry::registerKind<ZQSaleAnalysisResult>();
    ZQRecordRegistry::registerKind<ZQLifeCycleListResult>();
    ZQRecordRegistry::registerKind<ZQBusinessStateAnalysisSectionParamsModel>();
    // This kind is its own element kind, so filling {"list": [{"stage": 2}]} gives an outer record
    // whose `list` holds one record of the same class with `stage` 2.
    ZQRecordRegistry::registerKind<ZQBusinessStateAnalysisSectionResultModel>();
    ZQRecordRegistry::registerKind<ZQBusinessStateAnalysisRowParamsModel>();
    ZQRecordRegistry::registerKind<ZQBusinessStateAnalysisRowListModel>();
    ZQRecordRegistry::registerKind<ZQBusinessStateAnalysisRowResultModel>();
    ZQRecordRegistry::registerKind<ZQCRMUserDetailResult>();
    ZQRecordRegistry::registerKind<ZQCompanyContactListParameter>();
    ZQRecordRegistry::registerKind<ZQCompanyContactListResult>();
    ZQRecordRegistry::registerKind<ZQDeptContactResultModel>();
    ZQRecordRegistry::registerKind<ZQGetWebURLListParam>();
    ZQRecordRegistry::registerKind<ZQWebURLListResult>();
    // All thirteen lists of this record have a table entry; a new list field needs one too, or its
    // items stay plain key/values.
    ZQRecordRegistry::registerKind<ZQScanPersonInfoResult>();
    ZQRecordRegistry::registerKind<ZQBDeptContactParamModel>();
    // Registered under the bare class name, which is the string the `depts` entry of
    // ZQBDeptContactResultModel uses.
    ZQRecordRegistry::registerKind<BDept>();
    ZQRecordRegistry::registerKind<BContact>();
    ZQRecordRegistry::registerKind<ZQBDeptContactResultModel>();
}
