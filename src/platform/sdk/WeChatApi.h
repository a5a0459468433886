#pragma once

#include "sdk/ChatServiceApi.h"

#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>

// A request the WeChat app sends to the client (opening it from a message).
struct WeChatRequest {
    int type = 0;
    QString openID;
};

// The WeChat app's answer to a request of the client: an authorisation
// (`code` holds the authorisation code) or a share. Type 0 for both.
struct WeChatResponse {
    int type = 0;
    int errCode = 0;        // 0 success, -2 cancelled by the user
    QString errStr;
    QString code;
    QString state;
};

Q_DECLARE_METATYPE(WeChatResponse)

// An authorisation request: the WeChat app asks the user and answers with a
// code (type 0).
struct SendAuthReq {
    QString scope;
    QString state;
};

// A web page to share: its address with the title, description and
// thumbnail the WeChat app shows.
struct WXWebpageMessage {
    QString webpageUrl;
    QString title;
    QString description;
    QImage thumbImage;   // null: none
    QString mediaTagName;
};

// A message request; `scene` 0 a chat, 1 the timeline, 2 favourites.
struct SendMessageToWXReq {
    WXWebpageMessage message;
    int scene = 0;
};

// Receives what the WeChat app sends back; defaults do nothing.
class WeChatApiDelegate {
public:
    virtual ~WeChatApiDelegate() = default;
    virtual void onReq(const WeChatRequest& request);
    virtual void onResp(const WeChatResponse& response);
};

// The WeChat SDK as the client uses it: registration of the application id,
// the callback addresses the WeChat app opens (scheme: the application id),
// whether the app is installed, opening it, its install address, and the
// authorisation and message requests handed to it. The app does not exist on
// the desktop: it counts as not installed unless a test says otherwise, and
// every call is recorded. Main thread.
class WeChatApi final : public ChatServiceApi<WeChatApi, WeChatApiDelegate> {
public:
    static constexpr const char* kServiceName = "WeChat";
    static constexpr const char* kSchemePrefix = "";
    static constexpr const char* kInstallUrl = "https://weixin.qq.com/";

    static bool isWXAppInstalled();
    // True when the app was opened (it is installed).
    static bool openWXApp();
    // Where the app is downloaded (https).
    static QString getWXAppInstallUrl();
    // Hands the request to the app; false when it is not installed (the
    // request is recorded either way).
    static bool sendReq(const SendAuthReq& request);
    static bool sendReq(const SendMessageToWXReq& request);

    // --- Tests.
    static void setWXAppInstalled(bool installed);
    // An installed app that still refuses message requests.
    static void setRefusesMessages(bool refuses);
    static int openCount();
    static QList<SendAuthReq> authRequests();
    static QList<SendMessageToWXReq> messageRequests();
    // Clears the registration, the queued answers and every record above.
    static void resetForTesting();

    // --- Tests: what the app sends back with the next accepted address.
    static void injectResponse(const WeChatResponse& response);
    static void injectRequest(const WeChatRequest& request);
};
