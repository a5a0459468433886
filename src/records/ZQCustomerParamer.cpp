/*
 * Supplies the fallback totals of the deal list reply, names the element kinds of the customer,
 * deal and contact lists, and registers the kinds used by those requests and replies. Several
 * replies share one row kind: ZQContactListResult and ZQNewContactResult both hold ZQContactModel
 * rows in `list`.
 */
#include "records/ZQCustomerParamer.h"

#include "records/ZQRecordKinds.h"
#include "records/ZQRecordRegistry.h"

QString ZQBuinessListResult::totalCount() const
{
    // An absent text counts as empty too, so a reply without a count reads "0", while a stored
    // "12" comes back unchanged. Nothing is written back: storedTotalCount() still returns the
    // empty text.
    return storedTotalCount().isEmpty() ? QStringLiteral("0") : storedTotalCount();
}

QString ZQBuinessListResult::totalAmount() const
{
    // Falls back separately from the count, so a reply can show "12" deals and an amount of "0"
    // when only the amount is empty.
    return storedTotalAmount().isEmpty() ? QStringLiteral("0") : storedTotalAmount();
}

// The row kinds ZQCustomerRequestModel, ZQBuinessListModel and ZQContactModel are registered by
// registerPeopleRecords(); the `cycle` kind at the end is registered below. A kind with two lists,
// like the account profile, needs one pair for each.
ZQ_DEFINE_ELEMENT_TABLE(ZQCustomerResult, {"list", "ZQCustomerRequestModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQBuinessListResult, {"list", "ZQBuinessListModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQBusinessIntroGetParamer, {"RelUsers", "ZQContactModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQNewContactParamer, {"RelUsers", "ZQContactModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQContactListResult, {"list", "ZQContactModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQNewContactResult, {"list", "ZQContactModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQGetRelUsersResult, {"RelUsers", "ZQContactModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQTarnAccountProfileParamer, {"opportunities", "ZQBuinessListModel"},
                        {"cycle", "ZQTarnAccountProfileCycleParamer"})

void registerCustomerRequestRecords()
{
    ZQRecordRegistry::registerKind<ZQFrontPageParamSubModel>();
    ZQRecordRegistry::registerKind<ZQCustomerParamer>();
    ZQRecordRegistry::registerKind<ZQCustomerResult>();
    ZQRecordRegistry::registerKind<ZQBusinessListParamer>();
    ZQRecordRegistry::registerKind<ZQBuinessListResult>();
    ZQRecordRegistry::registerKind<ZQUCustomerBusinessListParamer>();
    ZQRecordRegistry::registerKind<ZQBusinessIntroParamer>();
    ZQRecordRegistry::registerKind<ZQBusinessIntroGetParamer>();
    ZQRecordRegistry::registerKind<ZQBusinessIntroSaveParamer>();
    ZQRecordRegistry::registerKind<ZQBusinessSaveParamer>();
    ZQRecordRegistry::registerKind<ZQModifyStageParamer>();
    ZQRecordRegistry::registerKind<ZQNewContactParamer>();
    ZQRecordRegistry::registerKind<ZQNewContactGetResult>();
    ZQRecordRegistry::registerKind<ZQNewContactSaveResult>();
    ZQRecordRegistry::registerKind<ZQPostCotaceParmamer>();
    ZQRecordRegistry::registerKind<ZQContactListParamer>();
    ZQRecordRegistry::registerKind<ZQContactListResult>();
    ZQRecordRegistry::registerKind<ZQContactGetParamer>();
    ZQRecordRegistry::registerKind<ZQContactDeleteParamer>();
    ZQRecordRegistry::registerKind<ZQBusDeleteContactParamer>();
    ZQRecordRegistry::registerKind<ZQAssociatContactParamer>();
    ZQRecordRegistry::registerKind<ZQNewContactResult>();
    ZQRecordRegistry::registerKind<ZQGetRelUsersResult>();
    ZQRecordRegistry::registerKind<ZQTarnAccountProfileCycleParamer>();
    ZQRecordRegistry::registerKind<ZQTarnAccountProfileParamer>();
    ZQRecordRegistry::registerKind<ZQObjNumModel>();
}
