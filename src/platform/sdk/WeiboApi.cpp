/*
 * Stands in for the Weibo app with one in-process record of its flags and the requests sent. Debug
 * mode and injected callbacks go to the shared service state instead, which is why a reset has to
 * clear both places.
 */
#include "sdk/WeiboApi.h"

void WeiboApiDelegate::didReceiveWeiboRequest(const WeiboRequest&) {}
void WeiboApiDelegate::didReceiveWeiboResponse(const WeiboResponse&) {}

void WeiboApi::enableDebugMode(bool enabled)
{
    state().setDebugMode(enabled);
}

void WeiboApi::injectResponse(const WeiboResponse& response)
{
    // Captured by value, so the queued call outlives the caller's response.
    state().enqueue([response](WeiboApiDelegate& receiver) { receiver.didReceiveWeiboResponse(response); });
}

void WeiboApi::injectRequest(const WeiboRequest& request)
{
    state().enqueue([request](WeiboApiDelegate& receiver) { receiver.didReceiveWeiboRequest(request); });
}

namespace {

struct WeiboAppRecord {
    bool installed = false;
    bool refuses = false;
    QList<WBSendMessageToWeiboRequest> sent;
};

WeiboAppRecord& app()
{
    static WeiboAppRecord record;
    return record;
}

} // namespace

bool WeiboApi::isWeiboAppInstalled()
{
    return app().installed;
}

bool WeiboApi::sendRequest(const WBSendMessageToWeiboRequest& request)
{
    app().sent.append(request);
    // Both flags matter: after a reset the app refuses nothing but is not installed, so a request
    // is recorded and still answered false.
    return app().installed && !app().refuses;
}

void WeiboApi::setWeiboAppInstalled(bool installed)
{
    app().installed = installed;
}

void WeiboApi::setRefusesRequests(bool refuses)
{
    app().refuses = refuses;
}

QList<WBSendMessageToWeiboRequest> WeiboApi::sentRequests()
{
    return app().sent;
}

void WeiboApi::resetForTesting()
{
    ChatServiceApi::resetForTesting();
    app() = WeiboAppRecord();
}
