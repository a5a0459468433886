#pragma once

#include "sdk/WeChatApi.h"

// Shares to WeChat and receives the WeChat app's answer to a share.
class ZQWeixinShareMgt final : public WeChatApiDelegate {
public:
    void onReq(const WeChatRequest& request) override;
    void onResp(const WeChatResponse& response) override;
};
