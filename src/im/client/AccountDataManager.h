#pragma once

#include "im/client/SDMMessageCenterInfo.h"

#include <QVariantMap>
#include <memory>

class SDMAccountInfo;
class SDMDataUpdateInfo;

// The one holder of the messenger's application-wide counters and account
// record. Main thread.
class AccountDataManager final {
public:
    static AccountDataManager& sharedManager();

    std::shared_ptr<SDMMessageCenterInfo> messageCenterInfo() const { return messageCenterInfo_; }
    void setMessageCenterInfo(std::shared_ptr<SDMMessageCenterInfo> info);
    std::shared_ptr<SDMAccountInfo> accountInfo() const { return accountInfo_; }
    void setAccountInfo(std::shared_ptr<SDMAccountInfo> info);
    std::shared_ptr<SDMDataUpdateInfo> dataUpdateInfo() const { return dataUpdateInfo_; }
    void setDataUpdateInfo(std::shared_ptr<SDMDataUpdateInfo> info);
    // Badge numbers of the applications: "1", "4", "5" and "total".
    QVariantMap appDic() const { return appDic_; }
    void setAppDic(const QVariantMap& apps) { appDic_ = apps; }

    // Logout and a space switch: unread counts 0, no application badges.
    void clearForAccountChange();

    // Every counter back to 0 (a fresh start, in tests).
    void resetForTesting();

private:
    AccountDataManager();
    std::shared_ptr<SDMMessageCenterInfo> messageCenterInfo_;
    std::shared_ptr<SDMAccountInfo> accountInfo_;
    std::shared_ptr<SDMDataUpdateInfo> dataUpdateInfo_;
    QVariantMap appDic_;
};
