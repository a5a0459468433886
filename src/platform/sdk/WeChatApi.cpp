#include "sdk/WeChatApi.h"

void WeChatApiDelegate::onReq(const WeChatRequest&) {}
void WeChatApiDelegate::onResp(const WeChatResponse&) {}

void WeChatApi::injectResponse(const WeChatResponse& response)
{
    state().enqueue([response](WeChatApiDelegate& receiver) { receiver.onResp(response); });
}

void WeChatApi::injectRequest(const WeChatRequest& request)
{
    state().enqueue([request](WeChatApiDelegate& receiver) { receiver.onReq(request); });
}
