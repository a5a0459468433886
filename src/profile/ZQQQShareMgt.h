#pragma once

#include "profile/ZQShareModel.h"
#include "sdk/QQApi.h"

#include <memory>

// Shares to QQ and QZone and receives the QQ app's answer. The answer ends the
// share: the delegate's share type goes back to 0 and one toast tells the
// result. Its authorisation object registers the QQ application id.
class ZQQQShareMgt final : public ZQShareHandler, public QQApiDelegate, public QQSessionDelegate {
public:
    ZQQQShareMgt();
    ~ZQQQShareMgt() override;

    void shareWithModel(const ZQShareModel& model) override;
    // The send code's toast, at once: 0 success, 1 not installed, 3 to 6 a failure.
    static void handleSendResult(int code);

    void onReq(const QQRequest& request) override;
    void onResp(const QQResponse& response) override;

    const QQOAuth* tOAuth() const { return tOAuth_.get(); }

private:
    std::unique_ptr<QQOAuth> tOAuth_;
};
