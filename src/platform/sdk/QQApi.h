#pragma once

#include "sdk/ChatServiceApi.h"

#include <QList>
#include <QString>
#include <QStringList>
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

// A news message: a link with its title, description and the address the QQ
// app loads the preview from (empty: none). No image data travels.
struct QQNewsMessage {
    QString url;
    QString title;
    QString description;
    QString previewImageUrl;
};

// Where a news message went: a QQ chat or QZone.
enum class QQTarget { QQ, QZone };

struct QQSentMessage {
    QQNewsMessage message;
    QQTarget target = QQTarget::QQ;
};

// The QQ SDK's session callbacks; defaults do nothing, the two questions
// whether to authorise again answer yes.
class QQSessionDelegate {
public:
    virtual ~QQSessionDelegate() = default;
    virtual void didLogout() {}
    virtual void didUpdate() {}
    virtual void didFailToUpdate() {}
    virtual bool shouldIncrementalAuthorize(const QStringList&) { return true; }
    virtual bool shouldReauthorize() { return true; }
};

// The authorisation object: made with the QQ application id, it registers the
// id with the SDK (the id is not logged). Main thread.
class QQOAuth final {
public:
    QQOAuth(const QString& appId, QQSessionDelegate* sessionDelegate);
    QString appId() const { return appId_; }
    QQSessionDelegate* sessionDelegate() const { return sessionDelegate_; }

private:
    QString appId_;
    QQSessionDelegate* sessionDelegate_ = nullptr;
};

// The QQ SDK as the client uses it: registration of the application id (made
// when the QQ share manager creates its authorisation) and the callback
// addresses the QQ app opens (scheme: "tencent" and the application id). Each
// call is recorded for tests. Main thread.
class QQApi final : public ChatServiceApi<QQApi, QQApiDelegate> {
public:
    static constexpr const char* kServiceName = "QQ";
    static constexpr const char* kSchemePrefix = "tencent";

    // Send result codes.
    static constexpr int kSendSucceeded = 0;
    static constexpr int kQQNotInstalled = 1;

    static bool isQQInstalled();
    // Hands the message to the app and answers its send code (0 unless a
    // test set another); recorded either way.
    static int sendToQQ(const QQNewsMessage& message);
    static int sendToQZone(const QQNewsMessage& message);

    // --- Tests.
    static void setQQInstalled(bool installed);
    static void setSendCode(int code);
    static QList<QQSentMessage> sentMessages();
    // Clears the registration, the queued answers and the records above.
    static void resetForTesting();

    // --- Tests: what the app sends back with the next accepted address.
    static void injectResponse(const QQResponse& response);
    static void injectRequest(const QQRequest& request);
};
