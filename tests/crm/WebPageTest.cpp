#include "WebPageTest.h"

#include "WebLinkScript.h"
#include "sdk/WeChatApi.h"
#include "server/HttpExchange.h"
#include "shell/ZQBaseViewController.h"
#include "shell/ZQNavigationController.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIPresenter.h"
#include "ui/UIWebView.h"
#include "ui/UIWindow.h"

#include <QPointer>
#include <QUrl>
#include <algorithm>

void WebPageTest::SetUp()
{
    WholeAppTest::SetUp();
    serve();
    window = std::make_unique<UIWindow>();
    auto* root = new ZQBaseViewController;
    root->setTitle(QStringLiteral("首页"));
    window->setRootViewController(new ZQNavigationController(root));
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
}

void WebPageTest::TearDown()
{
    settle();
    UIPresenter::sharePresenter().dismissAllForTesting();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WholeAppTest::TearDown();
}

ZQNavigationController* WebPageTest::navigation() const
{
    return window ? qobject_cast<ZQNavigationController*>(window->rootViewController()) : nullptr;
}

ZQWebViewController* WebPageTest::open(const QString& address, bool isMe, bool waitForLoad)
{
    auto* page = qobject_cast<ZQWebViewController*>(
        ResourceRegistry::shared().instantiateScreen(QString::fromLatin1(ZQWebViewController::kResourceName)));
    EXPECT_NE(page, nullptr);
    if (!page)
        return nullptr;
    page->setShowTitle(QStringLiteral("网页"));
    page->setShowURL(address);
    page->setIsMe(isMe);
    // The opening is over once the page itself was asked for and its load
    // has ended. Until the engine starts the load the view reports none
    // running, and a late request of an earlier page (its icon) is no sign
    // of this one: with only those to go by, a second opening of the same
    // page was taken as done before it had begun.
    const QString pagePath = QUrl(address).path();
    const qsizetype before = backend.requestsTo(pagePath).size();
    navigation()->pushViewController(page, false);
    EXPECT_TRUE(pumpUntil([&] { return navigation()->topViewController() == page && page->webView(); }));
    if (waitForLoad) {
        const QPointer<ZQWebViewController> guard(page);
        EXPECT_TRUE(pumpUntil([&] {
            return guard && backend.requestsTo(pagePath).size() > before && !page->webView()->isLoading()
                   && page->webView()->estimatedProgress() == 1;
        }, 15000)) << address.toStdString() << " requests " << backend.requestsTo(pagePath).size() - before << " loading "
                   << (guard ? page->webView()->isLoading() : false) << " progress "
                   << (guard ? page->webView()->estimatedProgress() : -1.0);
    }
    ScreenDriver::pump(20);
    return page;
}

bool WebPageTest::clickLink(ZQWebViewController* page, const QString& text)
{
    const bool clicked = clickLinkIn(page->webView(), text, 10000);
    ScreenDriver::pump(50);
    return clicked;
}

void WebPageTest::answer(int errCode, const QString& code)
{
    WeChatResponse response;
    response.errCode = errCode;
    response.code = code;
    delegate->onResp(response);
}

bool WebPageTest::toastShowing(const QString& text)
{
    const QList<UIPresentable*> shown = UIPresenter::sharePresenter().shown();
    return std::any_of(shown.begin(), shown.end(), [&text](const UIPresentable* item) {
        const UIPresentable::Kind kind = item->presentationKind();
        const bool isToast = kind == UIPresentable::Kind::Toast || kind == UIPresentable::Kind::HUD;
        return isToast && (item->presentedTitle() == text || item->presentedMessage() == text);
    });
}

bool WebPageTest::waitForToast(const QString& text, int ms)
{
    return pumpUntil([&text] { return toastShowing(text); }, ms);
}

int WebPageTest::toastCount()
{
    return int(UIPresenter::sharePresenter().shown(UIPresentable::Kind::Toast).size());
}

bool WebPageTest::settle()
{
    return pumpUntil([] { return HttpExchange::inFlight() == 0; });
}
