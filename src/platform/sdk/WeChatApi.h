#pragma once

#include "sdk/ChatServiceApi.h"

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

// Receives what the WeChat app sends back; defaults do nothing.
class WeChatApiDelegate {
public:
    virtual ~WeChatApiDelegate() = default;
    virtual void onReq(const WeChatRequest& request);
    virtual void onResp(const WeChatResponse& response);
};

// The WeChat SDK as the client uses it: registration of the application id
// and the callback addresses the WeChat app opens (scheme: the application
// id). Each call is recorded for tests. Main thread.
class WeChatApi final : public ChatServiceApi<WeChatApi, WeChatApiDelegate> {
public:
    static constexpr const char* kServiceName = "WeChat";
    static constexpr const char* kSchemePrefix = "";

    // --- Tests: what the app sends back with the next accepted address.
    static void injectResponse(const WeChatResponse& response);
    static void injectRequest(const WeChatRequest& request);
};
