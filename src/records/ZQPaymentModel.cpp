/*
 * Gives the payment lists their element kinds, copies deals and payments, and registers the
 * payment kinds. A deal's `data` holds payments and a payment's `OpportunityID` holds a deal, so
 * the two kinds refer to each other; both copies are shallow.
 */
#include "records/ZQPaymentModel.h"

#include "records/ZQRecordKinds.h"
#include "records/ZQRecordRegistry.h"

ZQ_DEFINE_ELEMENT_TABLE(ZQAddPaymentResultOpportunityModel, {"RelUsers", "ZQPersonModel"},
                        {"data", "ZQAddPaymentResultDataModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQListResultModel, {"list", "ZQAddPaymentResultDataModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQPaymentListResultModel, {"list", "ZQAddPaymentResultDataModel"})

std::shared_ptr<ZQAddPaymentResultOpportunityModel> ZQAddPaymentResultOpportunityModel::copy() const
{
    auto copied = std::make_shared<ZQAddPaymentResultOpportunityModel>();
    // Fields inherited from ZQPaymentModel are copied too. `data` is then one list with two
    // owners: appending to it shows in both deals, while `setData` on the copy leaves the original
    // alone.
    ZQRecord::assignFields(*this, *copied);
    return copied;
}

// The property reads `storedStage()`, so a missing instalment stays null in mapping and copies.
QString ZQAddPaymentResultDataModel::Stage() const { return Stage_.isNull() ? QStringLiteral("") : Stage_; }

std::shared_ptr<ZQAddPaymentResultDataModel> ZQAddPaymentResultDataModel::copy() const
{
    auto copied = std::make_shared<ZQAddPaymentResultDataModel>();
    ZQRecord::assignFields(*this, *copied);
    return copied;
}

void registerPaymentRecords()
{
    ZQRecordRegistry::registerKind<ZQPaymentModel>();
    ZQRecordRegistry::registerKind<ZQListParamsModel>();
    ZQRecordRegistry::registerKind<ZQPaymentListParamsModel>();
    ZQRecordRegistry::registerKind<ZQAvailStageParamsModel>();
    ZQRecordRegistry::registerKind<ZQAddPaymentDataParamsModel>();
    ZQRecordRegistry::registerKind<ZQAddPaymentParamsModel>();
    ZQRecordRegistry::registerKind<ZQAvailStageResultModel>();
    ZQRecordRegistry::registerKind<ZQAddPaymentResultOpportunityModel>();
    ZQRecordRegistry::registerKind<ZQAddPaymentResultDataModel>();
    ZQRecordRegistry::registerKind<ZQListResultModel>();
    ZQRecordRegistry::registerKind<ZQPaymentListResultModel>();
}
