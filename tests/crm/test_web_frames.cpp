// Who may run the in-app page's commands: the page itself on an allowed
// origin, never a frame of another origin inside it, nor a window that
// frame asks for, nor a page of the allowed host on another scheme or port.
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
