/*
 * Stands in for the WeChat app with one in-process record: two flags that tests set, a count of
 * openings and the requests sent. Sends are recorded first and then answered from the flags, while
 * injected requests and responses are queued in the shared service state as calls on a delegate.
 */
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

namespace {

// What was asked of the WeChat app since the last reset.
struct WeChatAppRecord {
    bool installed = false;
    bool refusesMessages = false;
    int opened = 0;
    QList<SendAuthReq> auths;
    QList<SendMessageToWXReq> messages;
};

WeChatAppRecord& app()
{
    static WeChatAppRecord record;
    return record;
}

} // namespace

bool WeChatApi::isWXAppInstalled()
{
    return app().installed;
}

bool WeChatApi::openWXApp()
{
    // A failed opening is not counted, so openCount() holds successful ones only.
    if (!app().installed)
        return false;
    ++app().opened;
    ZQLog(QStringLiteral("WeChat app opened"));
    return true;
}

QString WeChatApi::getWXAppInstallUrl()
{
    return QString::fromLatin1(kInstallUrl);
}

bool WeChatApi::sendReq(const SendAuthReq& request)
{
    // The refusal flag is not looked at here; it affects message requests alone.
    app().auths.append(request);
    return app().installed;
}

bool WeChatApi::sendReq(const SendMessageToWXReq& request)
{
    app().messages.append(request);
    // Recorded above before this answer, so tests also see messages that were turned down.
    return app().installed && !app().refusesMessages;
}

void WeChatApi::setWXAppInstalled(bool installed)
{
    app().installed = installed;
}

void WeChatApi::setRefusesMessages(bool refuses)
{
    app().refusesMessages = refuses;
}

int WeChatApi::openCount()
{
    return app().opened;
}

QList<SendAuthReq> WeChatApi::authRequests()
{
    return app().auths;
}

QList<SendMessageToWXReq> WeChatApi::messageRequests()
{
    return app().messages;
}

void WeChatApi::resetForTesting()
{
    // The registration and queue live in the base class, whose reset this method hides, so it is
    // called by name.
    ChatServiceApi::resetForTesting();
    app() = WeChatAppRecord();
}
