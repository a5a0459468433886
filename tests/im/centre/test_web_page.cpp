// The messenger's web page on pages the fake back end serves: the address
// as it is normalised, the title, the tool bar, the bundled page, the
// browser menu and the addresses it refuses.
#include "CentreAppTest.h"

#include "WebLinkScript.h"
#include "im/centre/UIWebViewController.h"
#include "toolkit/base/Utils.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIApplication.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UINavigationItem.h"
#include "ui/UIToolbar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QByteArray kFirstPage = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>一</title></head>
<body><h1>第一页</h1><p><a href="/two.html">第二页</a></p><p><a href="ftp://x.cn/file">文件</a></p></body></html>)";
const QByteArray kSecondPage = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>二</title></head>
<body><h1>第二页</h1></body></html>)";

class WebPage : public CentreAppTest {
protected:
    void SetUp() override
    {
        CentreAppTest::SetUp();
        backend.on("GET", QStringLiteral("/one.html"), FakeBackend::textReply(kFirstPage, "text/html; charset=utf-8"));
        backend.on("GET", QStringLiteral("/two.html"), FakeBackend::textReply(kSecondPage, "text/html; charset=utf-8"));
    }
    UIWebViewController* make()
    {
        return ResourceRegistry::shared().make<UIWebViewController>(
            QStringLiteral("IOS8"), QStringLiteral("UIWebViewController"));
    }
    // Pushes the page and waits for its first load when it has one.
    UIWebViewController* open(UIWebViewController* page, bool waitForLoad = true)
    {
        navigation()->pushViewController(page, false);
        EXPECT_TRUE(pumpUntil([&] { return top() == page && page->webView() && settled(); }));
        if (waitForLoad) {
            EXPECT_TRUE(pumpUntil([&] { return page->backButtonItem()->isEnabled(); }, 15000));
        }
        return page;
    }
    UIWebViewController* openAddress(const QString& address, bool waitForLoad = true)
    {
        UIWebViewController* page = make();
        page->setUrl(address);
        return open(page, waitForLoad);
    }
    bool click(UIWebViewController* page, const QString& text)
    {
        const bool clicked = clickLinkIn(page->webView(), text, 10000);
        ScreenDriver::pump(300);
        return clicked;
    }
    // Taps the page's first link with that text where it shows, as a finger
    // would. The engine lets back skip a page that a script navigated away
    // from without a person's gesture, so going back over a followed link
    // needs a real tap.
    bool tapLink(UIWebViewController* page, const QString& text)
    {
        const QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
        const QString script =
            QStringLiteral("(function(){var t=%1[0];var a=Array.prototype.find.call(document.querySelectorAll('a'),"
                           "function(e){return e.textContent.trim()===t;});if(!a)return null;"
                           "var r=a.getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];})()")
                .arg(literal);
        QPointer<UIWebView> web(page->webView());
        QVariantList centre;
        bool answered = false;
        web->evaluateJavaScript(script, [&](const QVariant& result) {
            answered = true;
            centre = result.toList();
        });
        pumpUntil([&] { return answered || !web; }, 10000);
        if (!web || centre.size() != 2)
            return false;
        driver.tapAt(ScreenDriver::screenPointOf(web, QPointF(centre.at(0).toDouble(), centre.at(1).toDouble())));
        return true;
    }
    QString shownPath(UIWebViewController* page) const { return page->webView()->request().path(); }
};

TEST(WebPageAddress, IsNormalisedAsTheOpenerGaveIt)
{
    struct Case {
        QString given;
        QString stored;
    };
    const QList<Case> cases{
        {QStringLiteral("abc.com/p q"), QStringLiteral("https://abc.com/pq")},
        {QStringLiteral("https://a b.cn"), QStringLiteral("https://ab.cn")},
        {QStringLiteral("ftp://x.cn"), QStringLiteral("ftp://x.cn")},
        {QStringLiteral(""), QStringLiteral("https://")},
        {QStringLiteral("http://abc.com"), QStringLiteral("http://abc.com")},
        // A bare host name (with a dot, an IP address or localhost) and what follows it get https.
        {QStringLiteral(" example.com:8080/a?b=1#c\n"), QStringLiteral("https://example.com:8080/a?b=1#c")},
        {QStringLiteral("127.0.0.1/x"), QStringLiteral("https://127.0.0.1/x")},
        {QStringLiteral("[::1]:8080"), QStringLiteral("https://[::1]:8080")},
        {QStringLiteral("localhost/x"), QStringLiteral("https://localhost/x")},
        {QStringLiteral("www.例子.cn/页面"), QStringLiteral("https://www.例子.cn/页面")},
        {QStringLiteral("abc.com."), QStringLiteral("https://abc.com.")},
        // Any other text stays itself, so that no host is made up of it.
        {QStringLiteral("tel:10086"), QStringLiteral("tel:10086")},
        {QStringLiteral("javascript:alert(1)"), QStringLiteral("javascript:alert(1)")},
        {QStringLiteral("mailto:a@b.example"), QStringLiteral("mailto:a@b.example")},
        {QStringLiteral("a@b.example/x"), QStringLiteral("a@b.example/x")},
        {QStringLiteral("hello world"), QStringLiteral("helloworld")},
        {QStringLiteral("www.exa mple.com"), QStringLiteral("www.example.com")},
        {QStringLiteral("x?qzid=9&velqtype=joinQz"), QStringLiteral("x?qzid=9&velqtype=joinQz")},
        {QStringLiteral("abc.com\n/x"), QStringLiteral("abc.com\n/x")},
        {QStringLiteral("abc.com/\u202Ex"), QStringLiteral("abc.com/\u202Ex")},
        {QStringLiteral("1.2"), QStringLiteral("1.2")},
        {QStringLiteral("请输入密码"), QStringLiteral("请输入密码")},
    };
    for (const Case& c : cases) {
        UIWebViewController page;
        page.setUrl(c.given);
        EXPECT_EQ(page.url(), c.stored) << c.given.toStdString();
    }
    UIWebViewController none;
    none.setUrl(QString());
    EXPECT_TRUE(none.url().isNull());
}

TEST_F(WebPage, TitleIsTheAddressAndTheItemsWaitForTheFirstLoad)
{
    UIWebViewController* page = make();
    page->setUrl(url(QStringLiteral("/one.html")));
    navigation()->pushViewController(page, false);
    ASSERT_TRUE(pumpUntil([&] { return page->webView() != nullptr; }));
    EXPECT_EQ(page->navigationItem()->title(), url(QStringLiteral("/one.html")));
    EXPECT_FALSE(page->backButtonItem()->isEnabled());
    EXPECT_FALSE(page->forwardButtonItem()->isEnabled());
    ASSERT_TRUE(pumpUntil([&] { return page->backButtonItem()->isEnabled(); }, 15000));
    EXPECT_FALSE(page->forwardButtonItem()->isEnabled());
    EXPECT_NE(page->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_DOUBLE_EQ(page->toobarHeight(), 44);
    EXPECT_FALSE(page->webToolBar()->isHidden());
}

TEST_F(WebPage, BackOnTheFirstPagePopsTheScreen)
{
    QPointer<UIWebViewController> page = openAddress(url(QStringLiteral("/one.html")));
    ASSERT_FALSE(page->webView()->canGoBack());
    ASSERT_TRUE(driver.tap(page->webToolBar()->buttonForItem(page->backButtonItem())));
    ASSERT_TRUE(pumpUntil([&] { return !page; }));
    EXPECT_EQ(top(), rootScreen);
}

TEST_F(WebPage, FollowedLinksLoadInThePage)
{
    UIWebViewController* page = openAddress(url(QStringLiteral("/one.html")));
    ASSERT_TRUE(click(page, QStringLiteral("第二页")));
    ASSERT_TRUE(pumpUntil([&] { return shownPath(page) == QStringLiteral("/two.html") && !page->webView()->isLoading(); }, 15000));
    EXPECT_TRUE(page->webView()->canGoBack());
    EXPECT_TRUE(page->backButtonItem()->isEnabled());
    EXPECT_FALSE(page->forwardButtonItem()->isEnabled());
}

// Followed by a person's tap, or by the page's own script (which the engine
// treats as a page moving on by itself): back shows the first page again
// and forward the second.
TEST_F(WebPage, BackAfterAFollowedLinkShowsTheFirstPageAgain)
{
    const QList<std::pair<const char*, std::function<bool(UIWebViewController*)>>> ways{
        {"tapped", [this](UIWebViewController* page) { return tapLink(page, QStringLiteral("第二页")); }},
        {"scripted", [this](UIWebViewController* page) { return click(page, QStringLiteral("第二页")); }},
    };
    for (const auto& [name, follow] : ways) {
        SCOPED_TRACE(name);
        UIWebViewController* page = openAddress(url(QStringLiteral("/one.html")));
        const auto shows = [&](const QString& path) {
            return pumpUntil([&] { return shownPath(page) == path && !page->webView()->isLoading(); }, 15000);
        };
        ASSERT_TRUE(follow(page));
        ASSERT_TRUE(shows(QStringLiteral("/two.html")));
        ASSERT_TRUE(page->webView()->canGoBack());

        ASSERT_TRUE(driver.tap(page->webToolBar()->buttonForItem(page->backButtonItem())));
        ASSERT_TRUE(shows(QStringLiteral("/one.html")));
        EXPECT_EQ(top(), page);
        EXPECT_EQ(page->webView()->pageTitle(), QStringLiteral("一"));
        ASSERT_TRUE(pumpUntil([&] { return page->forwardButtonItem()->isEnabled(); }));

        ASSERT_TRUE(driver.tap(page->webToolBar()->buttonForItem(page->forwardButtonItem())));
        ASSERT_TRUE(shows(QStringLiteral("/two.html")));
        navigation()->popViewController(false);
        pumpUntil([&] { return settled(); });
    }
}

TEST_F(WebPage, PageLinksToOtherSchemesAreRefused)
{
    UIWebViewController* page = openAddress(url(QStringLiteral("/one.html")));
    click(page, QStringLiteral("文件"));
    ScreenDriver::pump(300);
    EXPECT_EQ(shownPath(page), QStringLiteral("/one.html"));
    EXPECT_EQ(page->webView()->request().scheme(), QStringLiteral("http"));
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().isEmpty());
}

TEST_F(WebPage, WithoutToolbarLinksAreRefusedAndThePagesOwnLoadRuns)
{
    UIWebViewController* page = make();
    page->setUrl(url(QStringLiteral("/one.html")));
    page->hideToolbar = true;
    open(page);
    EXPECT_EQ(page->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_TRUE(page->webToolBar()->isHidden());
    EXPECT_DOUBLE_EQ(page->toobarHeight(), 0);
    EXPECT_DOUBLE_EQ(page->webView()->frame().height(), page->view()->frame().height());
    click(page, QStringLiteral("第二页"));
    ScreenDriver::pump(500);
    EXPECT_EQ(shownPath(page), QStringLiteral("/one.html"));
    EXPECT_TRUE(backend.requestsTo(QStringLiteral("/two.html")).isEmpty());
}

TEST_F(WebPage, BundledPageLoadsByName)
{
    UIWebViewController* page = make();
    page->htmlName = QStringLiteral("regAgreement");
    page->showTitle = QStringLiteral("隐私政策");
    page->hideToolbar = true;
    open(page);
    EXPECT_EQ(page->navigationItem()->title(), QStringLiteral("隐私政策"));
    QString heading;
    bool answered = false;
    page->webView()->evaluateJavaScript(QStringLiteral("document.querySelector('h1').textContent"),
                                        [&](const QVariant& value) {
                                            heading = value.toString();
                                            answered = true;
                                        });
    ASSERT_TRUE(pumpUntil([&] { return answered; }, 10000));
    EXPECT_EQ(heading, QStringLiteral("隐私政策"));
    ScreenDriver::screenshot(QStringLiteral("imcentre-bundled-page.png"));
}

TEST_F(WebPage, SheetOpensOnlyWebAddressesInTheBrowser)
{
    UIWebViewController* page = openAddress(url(QStringLiteral("/one.html")));
    page->openInBrowser();
    ASSERT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("在浏览器中打开")) != nullptr; }));
    ScreenDriver::pump(600);
    ScreenDriver::screenshot(QStringLiteral("imcentre-web-sheet.png"));
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")));
    ScreenDriver::pump(700);
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().isEmpty());

    page->openInBrowser();
    ASSERT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("在浏览器中打开")) != nullptr; }));
    ScreenDriver::pump(600);
    ASSERT_TRUE(driver.tap(QStringLiteral("在浏览器中打开")));
    ASSERT_TRUE(pumpUntil([] { return !UIApplication::sharedApplication().openedURLs().isEmpty(); }));
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), QList<QUrl>{QUrl(url(QStringLiteral("/one.html")))});
}

TEST_F(WebPage, NoAddressOrAnotherSchemeLoadsNothingAndShowsTheTip)
{
    {
        UIWebViewController* page = make();
        open(page, false);
        page->openInBrowser();
        EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("地址无效，无法打开"); }));
        navigation()->popViewController(false);
        pumpUntil([&] { return settled(); });
    }
    // Another scheme, or a text that reads as no host name: no page and no
    // host made up of the text.
    for (const QString& address : {QStringLiteral("ftp://x.cn"), QStringLiteral("file:///etc/passwd"),
                                   QStringLiteral("tel:10086"), QStringLiteral("a@b.example"),
                                   QStringLiteral("hello world"), QStringLiteral("abc.com\t/x")}) {
        SCOPED_TRACE(address.toStdString());
        UIApplication::sharedApplication().clearOpenedURLs();
        UIWebViewController* page = openAddress(address, false);
        EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("地址无效，无法打开"); }));
        ScreenDriver::pump(300);
        EXPECT_TRUE(page->loadedURL().isEmpty());
        EXPECT_FALSE(page->backButtonItem()->isEnabled());
        page->didSelectIndex(nullptr, 0);
        EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().isEmpty());
        navigation()->popViewController(false);
        pumpUntil([&] { return settled(); });
    }
}

} // namespace
