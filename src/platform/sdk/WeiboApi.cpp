#include "sdk/WeiboApi.h"

void WeiboApiDelegate::didReceiveWeiboRequest(const WeiboRequest&) {}
void WeiboApiDelegate::didReceiveWeiboResponse(const WeiboResponse&) {}

void WeiboApi::enableDebugMode(bool enabled)
{
    state().setDebugMode(enabled);
}

void WeiboApi::injectResponse(const WeiboResponse& response)
{
    state().enqueue([response](WeiboApiDelegate& receiver) { receiver.didReceiveWeiboResponse(response); });
}

void WeiboApi::injectRequest(const WeiboRequest& request)
{
    state().enqueue([request](WeiboApiDelegate& receiver) { receiver.didReceiveWeiboRequest(request); });
}
