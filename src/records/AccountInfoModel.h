#pragma once

#include "records/ZQRecord.h"

// The account's security information. One record is shared by the session
// manager and the account screens (held by std::shared_ptr), so a protection
// change made through one is seen by all.
class AccountInfoModel final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(email, Email)
    ZQ_TEXT(mid, Mid)
    ZQ_TEXT(mobile, Mobile)
    ZQ_FLAG(protectionState, ProtectionState)
};
