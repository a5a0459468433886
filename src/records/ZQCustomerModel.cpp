/*
 * Computes the display texts of contacts, colleagues and customers, and sets up the element tables
 * and registration of their kinds. The role and gender texts are derived from number fields on
 * each call, so they follow a changed number without being updated themselves.
 */
#include "records/ZQCustomerModel.h"

#include "foundation/VariantKinds.h"
#include "records/ZQRecordKinds.h"
#include "records/ZQRecordRegistry.h"

namespace {

// The integer an NSNumber-like value holds (0 for no value).
qint64 integerOf(const QVariant& number)
{
    // The check makes "no value" an explicit 0. Callers that must tell a missing number from a
    // stored 0 have to test isValid() themselves.
    return number.isValid() ? wholeNumberOf(number.toDouble()) : 0;
}

} // namespace

QString ZQContactModel::master() const
{
    // A missing `IsMaster` becomes 0 and reads as an ordinary member. A value of 2, or a negative
    // one, reaches the default and gives "负责人".
    switch (integerOf(IsMaster())) {
    case 0:
        return QStringLiteral("部门成员");
    case 1:
        return QStringLiteral("第一负责人");
    default:
        return QStringLiteral("负责人");
    }
}

QString ZQCRMUserModel::genderString() const
{
    if (!Gender().isValid())
        return QStringLiteral("未知");
    // A stored 0 falls to the default, so it shows the same text as a missing value.
    switch (integerOf(Gender())) {
    case 1:
        return QStringLiteral("男");
    case 2:
        return QStringLiteral("女");
    default:
        return QStringLiteral("未知");
    }
}

QString ZQCustomerModel::Address() const
{
    // The placeholder is for display; code that compares or saves the address needs
    // storedAddress(), which stays empty.
    return storedAddress().isEmpty() ? QStringLiteral("未设置地址") : storedAddress();
}

// `RelUsers` holds contacts in the customer kinds, but ZQCustomDataModel names ZQPersonModel
// although it derives from ZQCustomerRequestModel. A derived kind's table can thus differ from its
// base's.
ZQ_DEFINE_ELEMENT_TABLE(ZQCustomerModel, {"RelUsers", "ZQContactModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQCustomerRequestModel, {"RelUsers", "ZQContactModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQCustomerPostModel, {"RelUsers", "ZQContactModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQCustomDataModel, {"RelUsers", "ZQPersonModel"})
ZQ_DEFINE_ELEMENT_TABLE(ZQSearchDupResultModel, {"list", "ZQCustomDataModel"})

void registerPeopleRecords()
{
    ZQRecordRegistry::registerKind<ZQContactModel>();
    ZQRecordRegistry::registerKind<ZQGetHonorListModel>();
    ZQRecordRegistry::registerKind<ZQCRMUserModel>();
    ZQRecordRegistry::registerKind<ZQCustomerModel>();
    ZQRecordRegistry::registerKind<ZQCustomerRequestModel>();
    ZQRecordRegistry::registerKind<ZQCustomerPostModel>();
    ZQRecordRegistry::registerKind<ZQCustomDataModel>();
    ZQRecordRegistry::registerKind<ZQCustomerSaveRequestModel>();
    ZQRecordRegistry::registerKind<ZQSearchDupModel>();
    ZQRecordRegistry::registerKind<ZQSearchDupResultModel>();
    ZQRecordRegistry::registerKind<ZQBuinessListModel>();
    ZQRecordRegistry::registerKind<ZQCRMUserSaveModel>();
    ZQRecordRegistry::registerKind<ZQUserSaveRequestModel>();
    ZQRecordRegistry::registerKind<ZQTarnContactCallTextModel>();
    ZQRecordRegistry::registerKind<ZQDeptModel>();
    ZQRecordRegistry::registerKind<ZQDeptParamModel>();
    ZQRecordRegistry::registerKind<ZQCrmModel>();
    ZQRecordRegistry::registerKind<ZQCustomerParam>();
    ZQRecordRegistry::registerKind<ZQCustomerAddResult>();
    ZQRecordRegistry::registerKind<ZQUserSaveAvatarRequestModel>();
}
