#pragma once

#include "im/client/SDMMessageCenterInfo.h"

#include <memory>

// The one holder of the messenger's application-wide counters. Main thread.
class AccountDataManager final {
public:
    static AccountDataManager& sharedManager();

    std::shared_ptr<SDMMessageCenterInfo> messageCenterInfo() const { return messageCenterInfo_; }
    void setMessageCenterInfo(std::shared_ptr<SDMMessageCenterInfo> info);

    // Every counter back to 0 (a fresh start, in tests).
    void resetForTesting();

private:
    AccountDataManager();
    std::shared_ptr<SDMMessageCenterInfo> messageCenterInfo_;
};
