// Steps of crm-drive for the in-app web page and the WeChat app it talks to:
//   tap link "text"                  the link with that text on the front web page
//   expect page loaded               the front web page's load has ended: the view
//                                    loads nothing and the network indicator is off
//   wechat installed                 the WeChat app counts as installed from now on
//   wechat answer ERRCODE ["code"]   the WeChat app answers the client's request and
//                                    returns to it (an authorisation code when given)
//   wechat print                     prints what was asked of the WeChat app and the
//                                    addresses opened outside; never fails
#include "DriveSteps.h"
#include "ScreenDriver.h"
#include "WebLinkScript.h"

#include "sdk/WeChatApi.h"
#include "ui/UIApplication.h"
#include "ui/UIWebView.h"

#include <QElapsedTimer>
#include <QPointer>
#include <cstdio>

namespace {

bool fail(QString* error, const QString& message)
{
    *error = message;
    return false;
}

void print(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

UIWebView* frontWebView(ScreenDriver& driver)
{
    const QList<UIView*> shown = driver.findAll([](UIView* view) {
        return qobject_cast<UIWebView*>(view) != nullptr && ScreenDriver::isShown(view);
    });
    return shown.isEmpty() ? nullptr : qobject_cast<UIWebView*>(shown.last());
}

// The web engine's first page in a process can take far longer than a
// reply on a busy machine (it starts its own processes): the page steps
// wait longer, and a page that is there ends the wait at once.
constexpr int kPageWaitMs = 2 * DriveSteps::kWaitMs;

const DriveSteps::Registration kTapLink(QStringLiteral("tap link"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
    if (w.size() != 3)
        return fail(error, QStringLiteral("use: tap link \"text\""));
    QElapsedTimer waited;
    waited.start();
    // The page may still be loading: ask again until the link is there.
    while (waited.elapsed() < kPageWaitMs) {
        QPointer<UIWebView> web(frontWebView(driver));
        if (web && !web->isLoading() && clickLinkIn(web, w[2], DriveSteps::kWaitMs))
            return true;
        ScreenDriver::pump(100);
    }
    return fail(error, QStringLiteral("no web page shows a link \"%1\"").arg(w[2]));
});

const DriveSteps::Registration kPageLoaded(QStringLiteral("expect page"), [](ScreenDriver& driver,
                                                                             const QStringList& w,
                                                                             QString* error) {
    if (w.size() != 3 || w[2] != QLatin1String("loaded"))
        return fail(error, QStringLiteral("use: expect page loaded"));
    const auto loaded = [&driver] {
        UIWebView* web = frontWebView(driver);
        return web && !web->isLoading() &&
               !UIApplication::sharedApplication().isNetworkActivityIndicatorVisible();
    };
    if (ScreenDriver::pumpUntil(loaded, kPageWaitMs))
        return true;
    return fail(error, QStringLiteral("the web page still loads"));
});

const DriveSteps::Registration kWeChat(QStringLiteral("wechat"), [](ScreenDriver&, const QStringList& w, QString* error) {
    const QString verb = w.value(1);
    if (verb == QLatin1String("installed") && w.size() == 2) {
        WeChatApi::setWXAppInstalled(true);
        return true;
    }
    if (verb == QLatin1String("answer") && (w.size() == 3 || w.size() == 4)) {
        bool ok = false;
        WeChatResponse response;
        response.errCode = w[2].toInt(&ok);
        if (!ok)
            return fail(error, QStringLiteral("the error code \"%1\" is no number").arg(w[2]));
        response.code = w.value(3);
        // WeChat hands back the state of the last authorisation asked of it.
        const QList<SendAuthReq> asked = WeChatApi::authRequests();
        response.state = asked.isEmpty() ? QString() : asked.last().state;
        WeChatApi::injectResponse(response);
        UIApplication::sharedApplication().handleOpenURL(QUrl(WeChatApi::callbackScheme() + QStringLiteral("://oauth")));
        return true;
    }
    if (verb == QLatin1String("print") && w.size() == 2) {
        print(QStringLiteral("wechat: installed %1, opened %2")
                  .arg(WeChatApi::isWXAppInstalled() ? 1 : 0)
                  .arg(WeChatApi::openCount()));
        for (const SendAuthReq& auth : WeChatApi::authRequests())
            print(QStringLiteral("wechat auth: %1 %2").arg(auth.scope, auth.state));
        for (const SendMessageToWXReq& message : WeChatApi::messageRequests())
            print(QStringLiteral("wechat message: scene %1 \"%2\" \"%3\" %4 thumbnail %5")
                      .arg(message.scene)
                      .arg(message.message.title, message.message.description, message.message.webpageUrl)
                      .arg(message.message.thumbImage.isNull() ? 0 : 1));
        for (const QUrl& url : UIApplication::sharedApplication().openedURLs())
            print(QStringLiteral("opened: %1").arg(url.toString()));
        return true;
    }
    return fail(error, QStringLiteral("use: wechat installed | wechat answer ERRCODE [\"code\"] | wechat print"));
});

} // namespace
