#pragma once

#include "profile/ZQShareModel.h"
#include "sdk/WeChatApi.h"

// Shares to a WeChat chat or Moments and receives the WeChat app's answer.
class ZQWeixinShareMgt final : public ZQShareHandler, public WeChatApiDelegate {
public:
    void shareWithModel(const ZQShareModel& model) override;

    void onReq(const WeChatRequest& request) override;
    void onResp(const WeChatResponse& response) override;
};
