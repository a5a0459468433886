/*
 * Registers the record kinds of login and company membership, and names the element kinds of
 * QZListModel's two lists.
 */
#include "records/CRMUser.h"

#include "records/ZQCompanyResultAndParamer.h"
#include "records/ZQRecordKinds.h"
#include "records/ZQRecordRegistry.h"

// Entries of inList become QZInModel records, those of applyList QZApplyModel records;
// registerSessionRecords registers both kinds.
ZQ_DEFINE_ELEMENT_TABLE(QZListModel, {"inList", "QZInModel"}, {"applyList", "QZApplyModel"})

void registerSessionRecords()
{
    ZQRecordRegistry::registerKind<QZInModel>();
    ZQRecordRegistry::registerKind<QZApplyModel>();
    ZQRecordRegistry::registerKind<QZListModel>();
    ZQRecordRegistry::registerKind<CRMUser>();
    ZQRecordRegistry::registerKind<ZQClientDeviceModel>();
    ZQRecordRegistry::registerKind<ZQTokenModel>();
    ZQRecordRegistry::registerKind<ZQCompanyModel>();
    ZQRecordRegistry::registerKind<ZQCompanyListParam>();
    ZQRecordRegistry::registerKind<ZQCompanyListResult>();
}
