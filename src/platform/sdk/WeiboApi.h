#pragma once

#include "sdk/ChatServiceApi.h"

#include <QByteArray>
#include <QList>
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

// A web page to share: the Weibo object id, title, description, thumbnail
// bytes and the page address.
struct WBWebpageObject {
    QString objectID;
    QString title;
    QString description;
    QByteArray thumbnailData;
    QString webpageUrl;
};

// A send-message request (no authorisation, no access token).
struct WBSendMessageToWeiboRequest {
    WBWebpageObject mediaObject;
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

    static bool isWeiboAppInstalled();
    // Hands the request to the app; false when refused (recorded either way).
    static bool sendRequest(const WBSendMessageToWeiboRequest& request);

    // --- Tests. The app is not installed and accepts requests unless set.
    static void setWeiboAppInstalled(bool installed);
    static void setRefusesRequests(bool refuses);
    static QList<WBSendMessageToWeiboRequest> sentRequests();
    // Clears the registration, the queued answers and the records above.
    static void resetForTesting();

    // --- Tests: what the app sends back with the next accepted address.
    static void injectResponse(const WeiboResponse& response);
    static void injectRequest(const WeiboRequest& request);
};
