#pragma once

#include "profile/ZQShareModel.h"
#include "sdk/WeiboApi.h"

#include <QString>

// Shares to Weibo and receives the Weibo app's answer to a share.
class ZQWeiboShareMgt final : public ZQShareHandler, public WeiboApiDelegate {
public:
    void shareWithModel(const ZQShareModel& model) override;

    void didReceiveWeiboRequest(const WeiboRequest& request) override;
    void didReceiveWeiboResponse(const WeiboResponse& response) override;

    QString wbtoken;
    QString wbCurrentUserID;
    QString wbRefreshToken;
};
