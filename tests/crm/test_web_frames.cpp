// Who may run the in-app page's commands: the page itself on an allowed
// origin, never a frame of another origin inside it, nor a window that
// frame asks for, nor a page of the allowed host on another scheme or port.
#include "WebFramedPage.h"
#include "WebPageTest.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "sdk/WeChatApi.h"
#include "shell/ZQNavigationController.h"

#include <QUrl>
#include <algorithm>

namespace {

using Model = WeChatModel;

class WebFrames : public WebPageTest {
protected:
    void SetUp() override
    {
        WebPageTest::SetUp();
        // Installed, so every command would act at once: opening WeChat,
        // sharing, or asking WeChat for a binding.
        WeChatApi::setWXAppInstalled(true);
    }

    // Another site: a server of its own, on another port, so another origin.
    QString foreignRoot() const { return foreignSite.httpRoot(); }

    static bool refusalLogged()
    {
        const QStringList lines = DebugLog::capturedLines();
        return std::any_of(lines.begin(), lines.end(), [](const QString& line) {
            return line.contains(QLatin1String("page command refused"));
        });
    }

    FakeBackend foreignSite;
};

struct FrameWay {
    const char* name;
    const char* script;   // run by the foreign frame
};

// (The names stand in the pages' addresses, so they hold no command word.)
const FrameWay kWays[] = {
    {"location_open_wechat", "location.href = 'dumpwx:';"},
    {"location_share", "location.href = 'sharewx:t,,d,https://x.example/p';"},
    {"location_bind", "location.href = 'boundwx:acc_f';"},
    {"window_open", "window.open('dumpwx:');"},
    {"nested_frame", "var f = document.createElement('iframe'); f.src = 'boundwx:acc_f'; "
                     "document.body.appendChild(f);"},
    {"link_click", "document.getElementById('share').click();"},
    {"top_location", "top.location.href = 'dumpwx:';"},
};

TEST_F(WebFrames, AFrameOfAnotherOriginRunsNoCommandOfThePage)
{
    for (const FrameWay& way : kWays) {
        SCOPED_TRACE(way.name);
        const QString name = QString::fromLatin1(way.name);
        const QString framed = QStringLiteral("/web/framed-%1.html").arg(name);
        const QString foreign = QStringLiteral("/web/foreign-%1.html").arg(name);
        const QString beacon = QStringLiteral("/web/tried-%1.png").arg(name);
        backend.on("GET", framed,
                   Model::html(QStringLiteral("<p>合作页面</p><iframe src='%1%2'></iframe>").arg(foreignRoot(), foreign)));
        // The frame reports (after its attempt has had time to act) that it tried.
        foreignSite.on("GET", foreign,
                   Model::html(QStringLiteral("<a id=share href='sharewx:t,,d,https://x.example/p'>分享</a><script>"
                                              "setTimeout(function(){ new Image().src = '%1'; }, 400);"
                                              "try { %2 } catch (e) {}</script>")
                                   .arg(beacon, QString::fromLatin1(way.script))));
        foreignSite.on("GET", beacon, Model::picture(Qt::green));

        ZQWebViewController* page = open(url(framed));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(foreignSite.waitForRequest(foreign, 10000).has_value());
        ASSERT_TRUE(foreignSite.waitForRequest(beacon, 10000).has_value());
        // The attempt is over once the beacon came; any check of the page it
        // started has been answered once a later script of the page has.
        evaluate(page, QStringLiteral("1"));
        EXPECT_EQ(WeChatApi::openCount(), 0);
        EXPECT_TRUE(WeChatApi::authRequests().isEmpty());
        EXPECT_TRUE(WeChatApi::messageRequests().isEmpty());
        EXPECT_FALSE(toastShowing(QStringLiteral("微信登录中")));
        EXPECT_FALSE(toastShowing(QStringLiteral("请等待..")));
        EXPECT_EQ(driver.topAlert(), nullptr);
        EXPECT_EQ(page->accountID(), QString());
        EXPECT_EQ(page->webView()->request(), QUrl(url(framed)));

        navigation()->popToRootViewController(false);
        settle();
        WeChatApi::resetForTesting();
        WeChatApi::setWXAppInstalled(true);
    }
}

// A window another site's frame asks for, by script, never takes the
// page's place: neither a page of its choosing nor a document of its own
// (data:, about:). Nor does a data: window a person opens from it.
TEST_F(WebFrames, AFramesNewWindowNeverReplacesThePage)
{
    const struct {
        const char* name;
        const char* body;   // the frame's body; {chosen} the foreign page it may open, {beacon} its beacon
        bool tapFrame;
    } ways[] = {
        {"script_opens_a_web_page",
         "<script>window.open('{chosen}');setTimeout(function(){new Image().src='{beacon}';},400);</script>", false},
        {"script_opens_a_data_page",
         "<script>window.open('data:text/html,<title>登录</title><form><input name=p></form>');"
         "setTimeout(function(){new Image().src='{beacon}';},400);</script>", false},
        {"script_opens_a_blank_page", "<script>window.open('about:blank');"
                                      "setTimeout(function(){new Image().src='{beacon}';},400);</script>", false},
        {"tapped_link_to_a_data_page",
         "<a id=go target=_blank href='data:text/html,<title>登录</title>' "
         "style='display:block;width:300px;height:300px'>go</a><script>go.addEventListener('click',function(){"
         "setTimeout(function(){new Image().src='{beacon}';},400);});</script>", true},
    };
    int pages = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const QString name = QString::number(++pages);
        const QString top = QStringLiteral("/web/opener-top-%1.html").arg(name);
        const QString framed = QStringLiteral("/web/opener-frame-%1.html").arg(name);
        const QString chosen = QStringLiteral("/web/chosen-%1.html").arg(name);
        const QString beacon = QStringLiteral("/web/opened-%1.png").arg(name);
        serveFramedPage(backend, top, QStringLiteral("<title>合作页面</title>"), foreignSite, framed,
                        QString::fromUtf8(way.body)
                            .replace(QStringLiteral("{chosen}"), foreignRoot() + chosen)
                            .replace(QStringLiteral("{beacon}"), beacon));
        foreignSite.on("GET", chosen, Model::html(QStringLiteral("<title>登录</title><form><input name=p></form>")));
        foreignSite.on("GET", beacon, Model::picture(Qt::green));

        ZQWebViewController* page = open(url(top));
        ASSERT_NE(page, nullptr);
        if (way.tapFrame) {
            ASSERT_TRUE(pumpUntil([&] { return evaluate(page, QStringLiteral("!!window.frameShown")).toBool(); }));
            // A busy engine may not yet take the first tap on a frame just shown.
            for (int tap = 0; tap < 5 && foreignSite.requestsTo(beacon).isEmpty(); ++tap) {
                ASSERT_TRUE(tapElement(page, QStringLiteral("iframe")));
                foreignSite.waitForRequest(beacon, 4000);
            }
        }
        // The frame's attempt is over once its beacon came (a page that
        // took the frame's window would have dropped the frame before it).
        const QUrl shown(url(top));
        EXPECT_TRUE(pumpUntil([&] {
            return !foreignSite.requestsTo(beacon).isEmpty() || page->webView()->request() != shown;
        }, 10000));
        evaluate(page, QStringLiteral("1"));
        EXPECT_FALSE(foreignSite.requestsTo(beacon).isEmpty());
        EXPECT_TRUE(foreignSite.requestsTo(chosen).isEmpty());
        EXPECT_EQ(page->webView()->request(), QUrl(url(top)));
        EXPECT_EQ(evaluate(page, QStringLiteral("document.title")).toString(), QStringLiteral("合作页面"));

        navigation()->popToRootViewController(false);
        settle();
    }
}

// A window the person asks for with a tap on the page's own link opens in
// the page; one the page's script asks for by itself does not.
TEST_F(WebFrames, ANewWindowOpensOnlyFromAPersonsTap)
{
    backend.on("GET", QStringLiteral("/web/own-window.html"),
               Model::html(QStringLiteral("<body style='margin:0'><a id=next target=_blank href='/web/next-tap.html' "
                                          "style='display:block;height:60px'>下一页</a><script>"
                                          "window.open('/web/next-script.html');"
                                          "setTimeout(function(){new Image().src='/web/opened.png';},400);</script>"
                                          "</body>")));
    backend.on("GET", QStringLiteral("/web/next-tap.html"), Model::html(QStringLiteral("<title>下一页</title>")));
    backend.on("GET", QStringLiteral("/web/next-script.html"), Model::html(QStringLiteral("<title>弹出</title>")));
    backend.on("GET", QStringLiteral("/web/opened.png"), Model::picture(Qt::green));
    ZQWebViewController* page = open(url("/web/own-window.html"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(backend.waitForRequest(QStringLiteral("/web/opened.png"), 10000).has_value());
    evaluate(page, QStringLiteral("1"));
    EXPECT_TRUE(sent("/web/next-script.html").isEmpty());
    EXPECT_EQ(page->webView()->request(), QUrl(url("/web/own-window.html")));

    for (int tap = 0; tap < 3 && sent("/web/next-tap.html").isEmpty(); ++tap) {
        ASSERT_TRUE(tapElement(page, QStringLiteral("#next")));
        backend.waitForRequest(QStringLiteral("/web/next-tap.html"), 5000);
    }
    ASSERT_TRUE(pumpUntil([&] { return page->webView()->request() == QUrl(url("/web/next-tap.html")); }));
    EXPECT_TRUE(sent("/web/next-script.html").isEmpty());
}

// The page's own links act while a frame in it still loads: the record of
// its taps is there from the moment the document is made.
TEST_F(WebFrames, ThePagesOwnLinkActsWhileAFrameStillLoads)
{
    backend.on("GET", QStringLiteral("/web/slow-frame.html"),
               Model::html(QStringLiteral("<body style='margin:0'><a id=own href='dumpwx:' "
                                          "style='display:block;height:60px'>打开微信</a>"
                                          "<iframe src='%1/web/slow-ad.html' style='width:300px;height:200px'>"
                                          "</iframe></body>")
                               .arg(foreignRoot())));
    foreignSite.on("GET", QStringLiteral("/web/slow-ad.html"), Model::html(QStringLiteral("<p>广告</p>")));
    FakeHold* slow = foreignSite.hold(QStringLiteral("/web/slow-ad.html"));
    ZQWebViewController* page = open(url("/web/slow-frame.html"), false, false);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(slow->waitHeld());
    ASSERT_TRUE(pumpUntil([&] { return evaluate(page, QStringLiteral("!!document.getElementById('own')")).toBool(); }));
    for (int tap = 0; tap < 3 && WeChatApi::openCount() == 0; ++tap) {
        ASSERT_TRUE(tapElement(page, QStringLiteral("#own")));
        pumpUntil([] { return WeChatApi::openCount() > 0; }, 5000);
    }
    EXPECT_EQ(WeChatApi::openCount(), 1);
    // The frame is still held, but the command address took the place of the
    // load the view shows: that load has ended, whatever the frame does.
    EXPECT_FALSE(page->webView()->isLoading());
    EXPECT_EQ(slow->waiting(), 1);
    slow->release();
    ASSERT_TRUE(pumpUntil([&] { return !page->webView()->isLoading(); }));
}

// The host's pages run commands only on the origin the setting names: a
// bare host stands for https on the default port.
TEST_F(WebFrames, OnlyThePageOfAnAllowedOriginRunsACommand)
{
    const quint16 port = backend.httpPort();
    const struct {
        const char* name;
        QString allowed;   // empty: the setting's default, derived from the service roots
        bool runs;
    } cases[] = {
        {"the roots' origin", QString(), true},
        {"the same origin listed", QStringLiteral("http://127.0.0.1:%1").arg(port), true},
        {"the host alone means https on 443", QStringLiteral("127.0.0.1"), false},
        {"https on the page's port", QStringLiteral("https://127.0.0.1:%1").arg(port), false},
        {"another port", QStringLiteral("http://127.0.0.1:%1").arg(port == 65535 ? 65534 : port + 1), false},
        {"another host", QStringLiteral("http://localhost:%1").arg(port), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString setting = QStringLiteral("CRM_WEB_COMMAND_HOSTS");
        if (c.allowed.isEmpty())
            AppConfig::shared().clearOverride(setting);
        else
            AppConfig::shared().setOverride(setting, c.allowed);
        ZQWebViewController* page = open(url(Model::kLinksPath));
        DebugLog::clearCaptured();
        ASSERT_TRUE(clickLink(page, QStringLiteral("打开微信")));
        // Either the command runs or the page logs its refusal.
        ASSERT_TRUE(pumpUntil([] { return WeChatApi::openCount() > 0 || refusalLogged(); }, 10000));
        EXPECT_EQ(WeChatApi::openCount() > 0, c.runs);
        EXPECT_EQ(refusalLogged(), !c.runs);
        EXPECT_EQ(driver.topAlert(), nullptr);
        navigation()->popToRootViewController(false);
        settle();
        WeChatApi::resetForTesting();
        WeChatApi::setWXAppInstalled(true);
    }
}

} // namespace
