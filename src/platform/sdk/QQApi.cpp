#include "sdk/QQApi.h"

void QQApiDelegate::onReq(const QQRequest&) {}
void QQApiDelegate::onResp(const QQResponse&) {}

void QQApi::injectResponse(const QQResponse& response)
{
    state().enqueue([response](QQApiDelegate& receiver) { receiver.onResp(response); });
}

void QQApi::injectRequest(const QQRequest& request)
{
    state().enqueue([request](QQApiDelegate& receiver) { receiver.onReq(request); });
}
