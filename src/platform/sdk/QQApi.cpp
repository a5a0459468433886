/*
 * Stands in for the QQ app with one in-process record of sent messages, an installed flag and a
 * send code. Sends append to that record and answer its code, while injected requests and
 * responses are queued in the shared service state as calls on a delegate.
 */
#include "sdk/QQApi.h"

void QQApiDelegate::onReq(const QQRequest&) {}
void QQApiDelegate::onResp(const QQResponse&) {}

void QQApi::injectResponse(const QQResponse& response)
{
    // The response is captured by value, so the queued call does not depend on the caller's
    // object.
    state().enqueue([response](QQApiDelegate& receiver) { receiver.onResp(response); });
}

void QQApi::injectRequest(const QQRequest& request)
{
    state().enqueue([request](QQApiDelegate& receiver) { receiver.onReq(request); });
}

namespace {

struct QQAppRecord {
    bool installed = false;
    int sendCode = QQApi::kSendSucceeded;
    QList<QQSentMessage> sent;
};

QQAppRecord& app()
{
    static QQAppRecord record;
    return record;
}

int send(const QQNewsMessage& message, QQTarget target)
{
    // The installed flag is not consulted here: the send code alone decides the answer.
    app().sent.append({message, target});
    return app().sendCode;
}

} // namespace

QQOAuth::QQOAuth(const QString& appId, QQSessionDelegate* sessionDelegate)
    : appId_(appId), sessionDelegate_(sessionDelegate)
{
    QQApi::registerApp(appId);
}

bool QQApi::isQQInstalled()
{
    return app().installed;
}

int QQApi::sendToQQ(const QQNewsMessage& message)
{
    return send(message, QQTarget::QQ);
}

int QQApi::sendToQZone(const QQNewsMessage& message)
{
    return send(message, QQTarget::QZone);
}

void QQApi::setQQInstalled(bool installed)
{
    app().installed = installed;
}

void QQApi::setSendCode(int code)
{
    app().sendCode = code;
}

QList<QQSentMessage> QQApi::sentMessages()
{
    return app().sent;
}

void QQApi::resetForTesting()
{
    ChatServiceApi::resetForTesting();
    app() = QQAppRecord();
}
