#pragma once

#include "sdk/QQApi.h"

// Shares to QQ and receives the QQ app's answer. The answer ends the share:
// the delegate's share type goes back to 0 and one toast tells the result.
class ZQQQShareMgt final : public QQApiDelegate {
public:
    void onReq(const QQRequest& request) override;
    void onResp(const QQResponse& response) override;
};
