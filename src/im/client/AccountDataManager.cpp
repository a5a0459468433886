#include "im/client/AccountDataManager.h"

AccountDataManager::AccountDataManager() : messageCenterInfo_(std::make_shared<SDMMessageCenterInfo>()) {}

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

void AccountDataManager::resetForTesting() { messageCenterInfo_ = std::make_shared<SDMMessageCenterInfo>(); }
