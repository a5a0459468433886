/*
 * Drives in-app web pages inside a real window against the fake back end, and turns the web
 * engine's asynchronous work into calls that return once the result is in or a time limit has
 * passed. SetUp installs the routes and shows a navigation stack; open pushes a page on it and
 * waits for the load. Clicks, scripts and taps then work on that page's web view, tapElement
 * finding its target through evaluate. WeChat's answers are handed straight to the application
 * delegate, and their visible effect is read from the shared presenter.
 */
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

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTest>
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

// The order matters: requests finish first, overlays go while their window still exists, and the
// deferred deletions left by the window run before the base fixture is taken down.
void WebPageTest::TearDown()
{
    settle();
    UIPresenter::sharePresenter().dismissAllForTesting();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WholeAppTest::TearDown();
}

// Null without a window, or when its root is some other kind of controller.
ZQNavigationController* WebPageTest::navigation() const
{
    return window ? qobject_cast<ZQNavigationController*>(window->rootViewController()) : nullptr;
}

// Returns null only when the registry makes no page. A load that does not finish fails the test,
// but the page is still returned.
ZQWebViewController* WebPageTest::open(const QString& address, bool isMe, bool waitForLoad)
{
    auto* page = ResourceRegistry::shared().make<ZQWebViewController>();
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
    // With two earlier requests for the same path the wait below needs a third. The count goes by
    // path, without the address's query.
    const qsizetype before = backend.requestsTo(pagePath).size();
    navigation()->pushViewController(page, false);
    EXPECT_TRUE(pumpUntil([&] { return navigation()->topViewController() == page && page->webView(); }));
    if (waitForLoad) {
        // The page may be destroyed while events are pumped; the guard keeps both the condition
        // and the failure message from touching it then.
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

// The result tells of the click alone. Callers wait themselves for whatever the link leads to.
bool WebPageTest::clickLink(ZQWebViewController* page, const QString& text)
{
    const bool clicked = clickLinkIn(page->webView(), text, 10000);
    ScreenDriver::pump(50);
    return clicked;
}

ZQWebViewController* WebPageTest::startBinding()
{
    WeChatApi::setWXAppInstalled(true);
    ZQWebViewController* page = open(url(WeChatModel::kLinksPath));
    // Counted after the page is open and just before the click, so authorisation requests made
    // earlier do not end the wait.
    const qsizetype before = WeChatApi::authRequests().size();
    EXPECT_TRUE(clickLink(page, QStringLiteral("绑定微信")));
    EXPECT_TRUE(pumpUntil([before] { return WeChatApi::authRequests().size() == before + 1; }));
    return page;
}

QVariant WebPageTest::evaluate(ZQWebViewController* page, const QString& script)
{
    // If the view goes away while waiting, the wait ends at once and the value stays an invalid
    // QVariant.
    QPointer<UIWebView> web(page->webView());
    bool answered = false;
    QVariant value;
    web->evaluateJavaScript(script, [&](const QVariant& result) {
        answered = true;
        value = result;
    });
    EXPECT_TRUE(pumpUntil([&] { return answered || !web; }, 10000));
    return value;
}

bool WebPageTest::tapElement(ZQWebViewController* page, const QString& selector)
{
    // JSON quoting makes the selector a valid script literal: a[href="x"] becomes
    // ["a[href=\"x\"]"]. The array is there because a JSON document holds an array or object,
    // hence the [0] in the script.
    const QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{selector}).toJson(QJsonDocument::Compact));
    // The centre is relative to the visible area: left 10, width 100, top 20, height 40 gives 60
    // and 40. A missing element gives null, which turns into an empty list.
    const QVariantList centre =
        evaluate(page, QStringLiteral("(function(){var e=document.querySelector(%1[0]);if(!e)return null;"
                                      "var r=e.getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];})()")
                           .arg(literal))
            .toList();
    if (centre.size() != 2)
        return false;
    // The engine takes input through the view it shows the page in.
    QWidget* input = nullptr;
    // The engine's view passes its input to a focus proxy, so mouse events go there when one is
    // set.
    for (QWidget* child : page->webView()->findChildren<QWidget*>()) {
        if (qstrcmp(child->metaObject()->className(), "QWebEngineView") == 0)
            input = child->focusProxy() ? child->focusProxy() : child;
    }
    if (!input)
        return false;
    const QPoint point(qRound(centre.at(0).toDouble()), qRound(centre.at(1).toDouble()));
    QTest::mouseMove(input, point);
    QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, point);
    return true;
}

void WebPageTest::answer(int errCode, const QString& code)
{
    // WeChat hands back the state of the request it answers.
    const QList<SendAuthReq> asked = WeChatApi::authRequests();
    // The latest request counts; if none was made, the state is empty and the answer is still
    // delivered.
    answer(errCode, code, asked.isEmpty() ? QString() : asked.last().state);
}

void WebPageTest::answer(int errCode, const QString& code, const QString& state)
{
    WeChatResponse response;
    response.errCode = errCode;
    response.code = code;
    response.state = state;
    delegate->onResp(response);
}

// The text must equal the whole title or message. An alert with the same words does not count.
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

// Leaves out HUDs, which toastShowing does accept.
int WebPageTest::toastCount()
{
    return int(UIPresenter::sharePresenter().shown(UIPresentable::Kind::Toast).size());
}

// True as soon as no request is in flight at one check; a request started later needs another
// wait.
bool WebPageTest::settle()
{
    return pumpUntil([] { return HttpExchange::inFlight() == 0; });
}
