/*
 * Holds one set of shared records for the whole process, created on first use. The constructor and
 * the setters keep the three record pointers non-null by putting a fresh record in place of an
 * empty one, so readers can dereference them directly.
 */
#include "im/client/AccountDataManager.h"

#include "im/client/ServiceDataModelBase.h"

AccountDataManager::AccountDataManager()
    : messageCenterInfo_(std::make_shared<SDMMessageCenterInfo>()),
      accountInfo_(std::make_shared<SDMAccountInfo>()),
      dataUpdateInfo_(std::make_shared<SDMDataUpdateInfo>())
{
}

AccountDataManager& AccountDataManager::sharedManager()
{
    static AccountDataManager manager;
    return manager;
}

void AccountDataManager::setMessageCenterInfo(std::shared_ptr<SDMMessageCenterInfo> info)
{
    // Never empty: readers take the counters without checking.
    messageCenterInfo_ = info ? std::move(info) : std::make_shared<SDMMessageCenterInfo>();
}

void AccountDataManager::setAccountInfo(std::shared_ptr<SDMAccountInfo> info)
{
    accountInfo_ = info ? std::move(info) : std::make_shared<SDMAccountInfo>();
}

void AccountDataManager::setDataUpdateInfo(std::shared_ptr<SDMDataUpdateInfo> info)
{
    dataUpdateInfo_ = info ? std::move(info) : std::make_shared<SDMDataUpdateInfo>();
}

void AccountDataManager::clearForAccountChange()
{
    // Zeroed in place, so code already holding this pointer sees the zeros too. The account and
    // data-update records are left alone.
    messageCenterInfo_->zeroUnreadCounts();
    appDic_.clear();
}

void AccountDataManager::resetForTesting()
{
    // New objects, unlike the clearing above: pointers taken earlier keep the old values.
    messageCenterInfo_ = std::make_shared<SDMMessageCenterInfo>();
    accountInfo_ = std::make_shared<SDMAccountInfo>();
    dataUpdateInfo_ = std::make_shared<SDMDataUpdateInfo>();
    appDic_.clear();
}
