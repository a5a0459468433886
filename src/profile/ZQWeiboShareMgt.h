#pragma once

#include "sdk/WeiboApi.h"

#include <QString>

// Shares to Weibo and receives the Weibo app's answer to a share.
class ZQWeiboShareMgt final : public WeiboApiDelegate {
public:
    void didReceiveWeiboRequest(const WeiboRequest& request) override;
    void didReceiveWeiboResponse(const WeiboResponse& response) override;

    QString wbtoken;
    QString wbCurrentUserID;
    QString wbRefreshToken;
};
