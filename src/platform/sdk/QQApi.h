#pragma once

#include "sdk/ChatServiceApi.h"

#include <QString>
#include <QUrl>

// A request the QQ app sends to the client.
struct QQRequest {
    int type = 0;
};

// The QQ app's answer to a share: `result` holds a number as text
// ("0" success, "-4" cancelled by the user).
struct QQResponse {
    int type = 0;
    QString result;
    QString errorDescription;
};

// Receives what the QQ app sends back; defaults do nothing.
class QQApiDelegate {
public:
    virtual ~QQApiDelegate() = default;
    virtual void onReq(const QQRequest& request);
    virtual void onResp(const QQResponse& response);
};

// The QQ SDK as the client uses it: registration of the application id (made
// when the QQ share manager creates its authorisation) and the callback
// addresses the QQ app opens (scheme: "tencent" and the application id). Each
// call is recorded for tests. Main thread.
class QQApi final : public ChatServiceApi<QQApi, QQApiDelegate> {
public:
    static constexpr const char* kServiceName = "QQ";
    static constexpr const char* kSchemePrefix = "tencent";

    // --- Tests: what the app sends back with the next accepted address.
    static void injectResponse(const QQResponse& response);
    static void injectRequest(const QQRequest& request);
};
