#pragma once

#include "sdk/ChatServiceApi.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

// A request the Weibo app sends to the client.
struct WeiboRequest {
    QVariantMap userInfo;
};

// The Weibo app's answer to a share: status 0 success, -1 cancelled by the user.
struct WeiboResponse {
    int statusCode = 0;
    QVariantMap userInfo;
};

// Receives what the Weibo app sends back; defaults do nothing.
class WeiboApiDelegate {
public:
    virtual ~WeiboApiDelegate() = default;
    virtual void didReceiveWeiboRequest(const WeiboRequest& request);
    virtual void didReceiveWeiboResponse(const WeiboResponse& response);
};

// The Weibo SDK as the client uses it: debug mode, registration of the
// application key and the callback addresses the Weibo app opens (scheme:
// "wb" and the key). Each call is recorded for tests. The key is a secret:
// it is never logged. Main thread.
class WeiboApi final : public ChatServiceApi<WeiboApi, WeiboApiDelegate> {
public:
    static constexpr const char* kServiceName = "Weibo";
    static constexpr const char* kSchemePrefix = "wb";

    static void enableDebugMode(bool enabled);

    // --- Tests: what the app sends back with the next accepted address.
    static void injectResponse(const WeiboResponse& response);
    static void injectRequest(const WeiboRequest& request);
};
