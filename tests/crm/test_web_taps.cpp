// A page's commands act only when the page itself asked for them: a tap on
// its own link or form, or its own script activating one. A frame of
// another site that a person has tapped may navigate the top page, and
// must still run none of them.
#include "ToastLog.h"
#include "WebFramedPage.h"
#include "WebPageTest.h"

#include "foundation/DebugLog.h"
#include "sdk/WeChatApi.h"
#include "shell/ZQNavigationController.h"

#include <QUrl>
#include <algorithm>

namespace {

using Model = WeChatModel;

struct PageCommand {
    const char* name;       // (the pages' addresses take a number: a command word in one refuses it)
    const char* address;   // "{root}" stands for the page's own server
};

const PageCommand kCommands[] = {
    {"dumpwx", "dumpwx:"},
    {"sharewx", "sharewx:t,,d,https://x.example/p"},
    {"boundwx", "boundwx:acc_f"},
    {"savewximg", "savewximg:{root}/pic/red.png"},
};

class WebTaps : public WebPageTest {
protected:
    void SetUp() override
    {
        WebPageTest::SetUp();
        // Installed, so every command would act at once.
        WeChatApi::setWXAppInstalled(true);
    }

    QString address(const PageCommand& command) const
    {
        return QString::fromLatin1(command.address).replace(QStringLiteral("{root}"), backend.httpRoot());
    }

    // What the commands have done so far, one count each.
    int acted() const
    {
        return WeChatApi::openCount() + int(WeChatApi::authRequests().size())
               + int(WeChatApi::messageRequests().size()) + int(sent("/pic/red.png").size())
               + (toastShowing(QStringLiteral("微信登录中")) || toastShowing(QStringLiteral("请等待.."))
                          || toastShowing(QStringLiteral("图片保存中")) || toastShowing(QStringLiteral("保存成功"))
                      ? 1
                      : 0);
    }

    void closePage()
    {
        navigation()->popToRootViewController(false);
        settle();
        WeChatApi::resetForTesting();
        WeChatApi::setWXAppInstalled(true);
    }

    FakeBackend foreignSite;
};

// --- A frame of another site ---------------------------------------------------------------

struct FrameWay {
    const char* name;
    // The frame's body; %1 the command address, %2 the beacon the frame
    // loads once its attempt is over.
    const char* body;
    bool tapTopPage;   // the person then also taps the top page (not a link)
};

const FrameWay kFrameWays[] = {
    {"top_link",
     "<a id=go href='%1' target='_top' style='display:block;width:300px;height:300px'>go</a><script>"
     "go.addEventListener('click',function(){setTimeout(function(){new Image().src='%2';},300);});</script>",
     false},
    {"top_form",
     "<form id=f action='%1' target='_top' method='post'><button style='width:300px;height:300px'>go</button>"
     "</form><script>f.addEventListener('submit',function(){setTimeout(function(){new Image().src='%2';},300);});"
     "</script>",
     false},
    {"delayed_top_location",
     "<div id=pad style='width:300px;height:300px'>pad</div><script>pad.addEventListener('click',function(){"
     "setTimeout(function(){top.location.href='%1';setTimeout(function(){new Image().src='%2';},300);},1500);});"
     "</script>",
     false},
    {"top_location_over_and_over",
     "<div id=pad style='width:300px;height:300px'>pad</div><script>pad.addEventListener('click',function(){"
     "var n=0;var t=setInterval(function(){top.location.href='%1';if(++n==40){clearInterval(t);"
     "new Image().src='%2';}},50);});</script>",
     true},
};

TEST_F(WebTaps, AFrameOfAnotherSiteRunsNoCommandAfterATap)
{
    int pages = 0;
    for (const PageCommand& command : kCommands) {
        for (const FrameWay& way : kFrameWays) {
            SCOPED_TRACE(std::string(command.name) + " " + way.name);
            const QString name = QString::number(++pages);
            const QString top = QStringLiteral("/web/top-%1.html").arg(name);
            const QString framed = QStringLiteral("/web/frame-%1.html").arg(name);
            const QString beacon = QStringLiteral("/web/done-%1.png").arg(name);
            serveFramedPage(backend, top, QStringLiteral("<p id=plain style='height:60px;margin:0'>合作页面</p>"),
                            foreignSite, framed, QString::fromLatin1(way.body).arg(address(command), beacon));
            foreignSite.on("GET", beacon, Model::picture(Qt::green));

            ZQWebViewController* page = open(url(top));
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(foreignSite.waitForRequest(framed, 10000).has_value());
            // The frame must have shown before it can be tapped.
            bool shown = false;
            for (int ask = 0; ask < 100 && !shown; ++ask) {
                shown = evaluate(page, QStringLiteral("!!window.frameShown")).toBool();
                if (!shown)
                    ScreenDriver::pump(50);
            }
            ASSERT_TRUE(shown);
            // A busy engine may not yet take the first tap on a frame just
            // shown: the person taps again until the frame's attempt is over.
            for (int frameTap = 0; frameTap < 5 && foreignSite.requestsTo(beacon).isEmpty(); ++frameTap) {
                ASSERT_TRUE(tapElement(page, QStringLiteral("iframe")));
                if (way.tapTopPage) {
                    for (int tap = 0; tap < 5 && foreignSite.requestsTo(beacon).isEmpty(); ++tap) {
                        ASSERT_TRUE(tapElement(page, QStringLiteral("#plain")));
                        pumpUntil([&] { return !foreignSite.requestsTo(beacon).isEmpty(); }, 300);
                    }
                }
                foreignSite.waitForRequest(beacon, 4000);
            }
            ASSERT_TRUE(foreignSite.waitForRequest(beacon, 10000).has_value());
            // Any check the attempt started has been answered once a later
            // script of the page has.
            evaluate(page, QStringLiteral("1"));
            ScreenDriver::pump(20);
            EXPECT_EQ(acted(), 0);
            EXPECT_EQ(driver.topAlert(), nullptr);
            EXPECT_EQ(page->accountID(), QString());
            EXPECT_EQ(page->webView()->request(), QUrl(url(top)));
            closePage();
        }
    }
}

// --- The page itself -----------------------------------------------------------------------

TEST_F(WebTaps, ThePagesOwnLinkFormAndScriptStillRunEachCommand)
{
    int pages = 0;
    for (const PageCommand& command : kCommands) {
        SCOPED_TRACE(command.name);
        const QString path = QStringLiteral("/web/own-%1.html").arg(++pages);
        const QString target = address(command).toHtmlEscaped();
        backend.on("GET", path,
                   Model::html(QStringLiteral("<body style='margin:0'>"
                                              "<a id=link href=\"%1\" style='display:block;height:60px'>链接</a>"
                                              "<form id=form action=\"%1\" method='post'>"
                                              "<button style='height:60px'>表单</button></form>"
                                              "<a id=hidden href=\"%1\"></a>"
                                              "<button id=script style='height:60px' "
                                              "onclick=\"document.getElementById('hidden').click()\">脚本</button>"
                                              "<iframe src='%2/web/none.html' style='width:300px;height:200px'>"
                                              "</iframe></body>")
                                   .arg(target, foreignSite.httpRoot())));
        foreignSite.on("GET", QStringLiteral("/web/none.html"),
                       Model::html(QStringLiteral("<p>广告</p>")));
        ZQWebViewController* page = open(url(path));
        ASSERT_NE(page, nullptr);
        for (const char* selector : {"#link", "#form button", "#script"}) {
            SCOPED_TRACE(selector);
            const int before = WeChatApi::openCount() + int(WeChatApi::authRequests().size())
                               + int(WeChatApi::messageRequests().size()) + int(sent("/pic/red.png").size());
            // (A saved picture may come from the downloader's cache: its toast, kept by the log, tells.)
            ToastLog toasts;
            const auto ran = [&] {
                return WeChatApi::openCount() + int(WeChatApi::authRequests().size())
                               + int(WeChatApi::messageRequests().size()) + int(sent("/pic/red.png").size())
                           > before
                       || toasts.contains(QStringLiteral("保存成功"));
            };
            // A busy engine may not yet take the first tap on a page just
            // loaded: the person taps again while nothing has happened.
            for (int tap = 0; tap < 3 && !ran(); ++tap) {
                ASSERT_TRUE(tapElement(page, QString::fromLatin1(selector)));
                pumpUntil(ran, 5000);
            }
            EXPECT_TRUE(ran());
            settle();
            // The wait or toast a command shows covers the page until it goes.
            driver.dismissToasts();
        }
        closePage();
    }
}

// The page's own forms bind the account their action names: a GET form's
// fields (the query its submission adds) name none, a field called "action"
// or "method" does not stand for the form's own, and a named button counts
// where it stands among the fields.
TEST_F(WebTaps, ThePagesOwnFormsBindTheAccountTheirActionNames)
{
    const struct {
        const char* name;
        const char* form;   // tapped at its button
    } cases[] = {
        {"get_with_a_field",
         "<form action='boundwx:acc_good' method='get'><input type=hidden name=from value=page>"
         "<button>绑定</button></form>"},
        {"get_without_fields", "<form action='boundwx:acc_good' method='get'><button>绑定</button></form>"},
        {"get_with_a_named_button",
         "<form action='boundwx:acc_good?old=1#top' method='get'><input type=hidden name=a value='一 二'>"
         "<button name=b value=2>绑定</button><input type=hidden name=c value=3></form>"},
        {"post_with_fields_named_action_and_method",
         "<form action='boundwx:acc_good' method='post'><input type=hidden name=action value='boundwx:acc_evil'>"
         "<input type=hidden name=method value=get><button>绑定</button></form>"},
        {"button_with_its_own_action",
         "<form action='https://x.example/never' method='get'><input type=hidden name=from value=page>"
         "<button formaction='boundwx:acc_good' formmethod='post'>绑定</button></form>"},
    };
    int pages = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/web/form-%1.html").arg(++pages);
        backend.on("GET", path,
                   Model::html(QStringLiteral("<body style='margin:0'><style>button{width:300px;height:60px}</style>"
                                              "%1</body>")
                                   .arg(QString::fromUtf8(c.form))));
        ZQWebViewController* page = open(url(path));
        ASSERT_NE(page, nullptr);
        // A busy engine may not yet take the first tap on a page just loaded.
        for (int tap = 0; tap < 3 && WeChatApi::authRequests().isEmpty(); ++tap) {
            ASSERT_TRUE(tapElement(page, QStringLiteral("button")));
            pumpUntil([] { return !WeChatApi::authRequests().isEmpty(); }, 5000);
        }
        EXPECT_EQ(WeChatApi::authRequests().size(), 1);
        EXPECT_EQ(page->accountID(), QStringLiteral("acc_good"));
        closePage();
    }
}

// The record of the page's own taps lives where the page's scripts cannot
// reach it: they neither read it nor put one of their own in its place.
TEST_F(WebTaps, ThePagesScriptsNeitherReadNorForgeTheRecord)
{
    backend.on("GET", QStringLiteral("/web/forging.html"),
               Model::html(QStringLiteral(
                   "<head><script>var forged={kind:'link',url:'boundwx:acc_forged'};"
                   "Object.defineProperty(window,'__crmActivation',{value:{"
                   "get list(){forged.at=Date.now();return [forged];},set list(v){},"
                   "take:function(){return [['link','boundwx:acc_forged',0]];}}});</script></head>"
                   "<body style='margin:0'><a id=own href='dumpwx:' style='display:block;height:60px'>打开微信</a>"
                   "<button id=forge style='width:300px;height:60px' "
                   "onclick=\"location.href='boundwx:acc_forged'\">绑定</button></body>")));
    ZQWebViewController* page = open(url("/web/forging.html"));
    ASSERT_NE(page, nullptr);

    // The person's tap on a button that is no link: the page's own script
    // then asks for a binding the record does not name.
    ToastLog toasts;
    ASSERT_TRUE(tapElement(page, QStringLiteral("#forge")));
    ASSERT_TRUE(toasts.waitFor(QString::fromUtf8(ZQWebViewController::kRefusedTip)));
    ScreenDriver::screenshot(QStringLiteral("web-command-refused.png"));
    EXPECT_TRUE(WeChatApi::authRequests().isEmpty());
    EXPECT_EQ(page->accountID(), QString());
    driver.dismissToasts();

    // The page's own link still acts, and the page's scripts see no record.
    for (int tap = 0; tap < 3 && WeChatApi::openCount() == 0; ++tap) {
        ASSERT_TRUE(tapElement(page, QStringLiteral("#own")));
        pumpUntil([] { return WeChatApi::openCount() > 0; }, 5000);
    }
    EXPECT_EQ(WeChatApi::openCount(), 1);
    closePage();

    ZQWebViewController* plain = open(url(Model::kLinksPath));
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(clickLink(plain, QStringLiteral("打开微信")));
    ASSERT_TRUE(pumpUntil([] { return WeChatApi::openCount() > 0; }));
    EXPECT_EQ(evaluate(plain, QStringLiteral("typeof window.__crmActivation")).toString(), QStringLiteral("undefined"));
}

// A page that asks for a command over and over is told once and logged once.
TEST_F(WebTaps, ABurstOfRefusedCommandsIsToldAndLoggedOnce)
{
    backend.on("GET", QStringLiteral("/web/burst.html"),
               Model::html(QStringLiteral("<body style='margin:0'><script>function burst(){var n=0;"
                                          "var t=setInterval(function(){location.href='dumpwx:';if(++n==100){"
                                          "clearInterval(t);new Image().src='/web/burst-over.png';}},5);}</script>"
                                          "<button id=go style='width:300px;height:60px' onclick='burst()'>开始"
                                          "</button></body>")));
    backend.on("GET", QStringLiteral("/web/burst-over.png"), Model::picture(Qt::green));
    ZQWebViewController* page = open(url("/web/burst.html"));
    ASSERT_NE(page, nullptr);
    DebugLog::clearCaptured();
    ToastLog toasts;
    for (int tap = 0; tap < 3 && sent("/web/burst-over.png").isEmpty(); ++tap) {
        ASSERT_TRUE(tapElement(page, QStringLiteral("#go")));
        backend.waitForRequest(QStringLiteral("/web/burst-over.png"), 5000);
    }
    ASSERT_FALSE(sent("/web/burst-over.png").isEmpty());
    // Every check the burst started has been answered once a later script
    // in the record's world has.
    bool answered = false;
    page->webView()->evaluateJavaScript(QStringLiteral("1"), [&answered](const QVariant&) { answered = true; },
                                        UIWebView::ScriptWorld::Own);
    ASSERT_TRUE(pumpUntil([&answered] { return answered; }));
    settle();
    // A hundred tries, most of which reach the page's check, make one burst;
    // only a machine that stalls for a second between two tries splits it.
    const QStringList lines = DebugLog::capturedLines();
    const auto logged = std::count_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.contains(QLatin1String("page command refused"));
    });
    EXPECT_GE(logged, 1);
    EXPECT_LE(logged, 3);
    EXPECT_EQ(toasts.texts().count(QString::fromUtf8(ZQWebViewController::kRefusedTip)), logged);
    EXPECT_EQ(WeChatApi::openCount(), 0);
}

} // namespace
