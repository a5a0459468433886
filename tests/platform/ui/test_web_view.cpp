/*
 * Runs a UIWebView against pages served by a local fake backend and checks what the view asks and
 * tells its delegate. A recording delegate stores the navigation questions, load events, errors
 * and progress values, and the tests compare those lists with the view's own state and with the
 * requests that reached the backend. Loads and script results arrive through the event loop, so
 * the tests pump it until a condition holds, and pump for a short fixed time where nothing is
 * expected to happen. Replies are registered before the load that needs them.
 */
#include "UiScreenTest.h"

#include "FakeBackend.h"
#include "ui/UIWebView.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QNetworkCookie>

namespace {

using NavigationType = UIWebViewDelegate::NavigationType;

// Everything a web view told its delegate, in order.
class RecordingDelegate final : public UIWebViewDelegate {
public:
    // One navigation question, kept by value so that it outlives the call that asked it. The
    // defaults are also what askedFor returns when nothing matches.
    struct Asked {
        QUrl url;
        QUrl pageURL;
        bool mainFrame = true;
        NavigationType type = NavigationType::Other;
    };

    bool shouldStartLoadWithRequest(UIWebView*, const Request& request, NavigationType type) override
    {
        // Recorded before the decision, so a refused address is found by wasAsked as well.
        asked.append({request.url, request.pageURL, request.mainFrame, type});
        // An empty refuse accepts everything; otherwise its answer is inverted, since true there
        // means "do not load".
        return !refuse || !refuse(request.url);
    }
    void webViewDidStartLoad(UIWebView*) override { events << "start"; }
    void webViewDidFinishLoad(UIWebView*) override { events << "finish"; }
    void didFailLoadWithError(UIWebView*, const Error& error) override
    {
        // Event and error are added together, so once "fail" is seen, errors has an entry to read.
        events << "fail";
        errors.append(error);
    }
    void updateProgress(UIWebView*, double value) override { progress.append(value); }

    bool wasAsked(const QString& text) const
    {
        // Matches any part of the address, so a scheme such as "dumpwx" is enough.
        return std::any_of(asked.begin(), asked.end(), [&](const Asked& a) { return a.url.toString().contains(text); });
    }
    Asked askedFor(const QString& text) const
    {
        // The first match wins: a later question for the same address stays hidden until asked is
        // cleared.
        for (const Asked& a : asked)
            if (a.url.toString().contains(text)) return a;
        // An empty answer still says mainFrame true and type Other, so check wasAsked before
        // relying on those fields.
        return {};
    }

    // Returns true for an address to turn down. Tests replace it between steps, and {} accepts
    // everything again.
    std::function<bool(const QUrl&)> refuse;
    QList<Asked> asked;
    QStringList events;
    QList<Error> errors;
    QList<double> progress;
};

} // namespace

// Records addresses the desktop would have been asked to open.
class DesktopRecorder final : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // Has to be a slot, because QDesktopServices calls its handler by method name.
    void open(const QUrl& url) { opened.append(url); }
};

namespace {

class WebViewTest : public UiScreenTest {
protected:
    void SetUp() override
    {
        UiScreenTest::SetUp();
        // A fatal failure here skips the test body but not TearDown, which then deletes a null
        // web_ without effect.
        ASSERT_TRUE(backend_.isListening());
        web_ = new UIWebView(QRectF(0, 64, 320, 504), rootView());
        web_->setDelegate(&delegate_);
    }
    void TearDown() override
    {
        // Deleted while delegate_ still exists, as the fixture's members outlive TearDown. A test
        // that deletes the view itself must set web_ to null.
        delete web_;
        UiScreenTest::TearDown();
    }

    QUrl url(const QString& path) const { return QUrl(backend_.httpRoot() + path); }
    // The charset is stated because pages carry Chinese titles and text that the tests compare.
    static FakeReply html(const QString& body) { return FakeBackend::textReply(body.toUtf8(), "text/html; charset=utf-8"); }

    // Loads `path` and waits for its finish (or failure).
    bool loadAndWait(const QString& path)
    {
        // Only events after this mark count. After one full load the list holds "start" and
        // "finish", so the next wait looks from index 2 and is not ended by the old "finish".
        const qsizetype before = delegate_.events.size();
        web_->loadRequest(url(path));
        // A failed load also gives true; a test that cares which one it was must look at the
        // events.
        return pumpUntil([&] {
            const QStringList fresh = delegate_.events.mid(before);
            return fresh.contains("finish") || fresh.contains("fail");
        }, 15000);
    }

    QVariant evaluate(const QString& script)
    {
        QVariant value;
        bool done = false;
        web_->evaluateJavaScript(script, [&](const QVariant& v) {
            value = v;
            done = true;
        });
        // Pumping turns the callback into a plain return value. A timeout is recorded as a failure
        // but the test goes on, with an invalid QVariant as the result.
        EXPECT_TRUE(pumpUntil([&] { return done; }, 10000)) << script.toStdString();
        return value;
    }

    // A person's tap on the centre of the element with that id: mouse events
    // on the engine's own view. False when the page has no such element.
    bool tapElement(const QString& id)
    {
        // Gives the centre in viewport coordinates: a box at left 8, top 8, 304 wide and 60 high
        // yields [160, 38]. A missing element yields null, which toList() turns into an empty
        // list.
        const QVariantList centre =
            evaluate(QStringLiteral("(function(){var e=document.getElementById('%1');if(!e)return null;"
                                    "var r=e.getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];})()")
                         .arg(id))
                .toList();
        QWidget* input = nullptr;
        // The engine's view is found by class name, which needs no engine header here. When it has
        // a focus proxy, that inner widget is the one that handles input, so the events go there.
        for (QWidget* child : web_->findChildren<QWidget*>()) {
            if (qstrcmp(child->metaObject()->className(), "QWebEngineView") == 0)
                input = child->focusProxy() ? child->focusProxy() : child;
        }
        if (centre.size() != 2 || !input)
            return false;
        // Page coordinates serve as widget coordinates, which holds while the page is not zoomed.
        const QPointF point(centre.at(0).toDouble(), centre.at(1).toDouble());
        for (const QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // A move is caused by no button. The held-buttons argument below is Left only for the
            // press, since at the release the button is already up.
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, point, input->mapToGlobal(point), button,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(input, &event);
        }
        // Says the events were sent, not that the page reacted to them.
        return true;
    }

    FakeBackend backend_;
    RecordingDelegate delegate_;
    UIWebView* web_ = nullptr;
};

TEST_F(WebViewTest, LoadsAPageReportsProgressAndRunsItsScript)
{
    backend_.on("GET", "/page.html",
                html("<html><head><title>客户名片</title></head><body><p id=p>你好</p>"
                     "<script>window.answer = 6 * 7;</script></body></html>"));

    ASSERT_TRUE(loadAndWait("/page.html"));
    // The whole list is compared, so a repeated start or finish would fail too.
    EXPECT_EQ(delegate_.events, QStringList({"start", "finish"}));
    ASSERT_FALSE(delegate_.asked.isEmpty());
    EXPECT_EQ(delegate_.asked.first().url, url("/page.html"));
    // A load started by the program, not by a link, is reported as Other.
    EXPECT_EQ(delegate_.asked.first().type, NavigationType::Other);
    EXPECT_TRUE(delegate_.asked.first().mainFrame);

    ASSERT_GE(delegate_.progress.size(), 2);
    EXPECT_EQ(delegate_.progress.first(), 0.0);
    EXPECT_EQ(delegate_.progress.last(), 1.0);
    // Values may repeat but must not fall back between the 0.0 and the 1.0.
    EXPECT_TRUE(std::is_sorted(delegate_.progress.begin(), delegate_.progress.end()));
    EXPECT_FALSE(web_->isLoading());
    EXPECT_EQ(web_->estimatedProgress(), 1.0);

    EXPECT_EQ(web_->pageTitle(), QStringLiteral("客户名片"));
    EXPECT_EQ(web_->request(), url("/page.html"));
    EXPECT_EQ(evaluate("window.answer").toInt(), 42);
    EXPECT_EQ(evaluate("document.getElementById('p').textContent").toString(), QStringLiteral("你好"));
    // JavaScript's undefined arrives as an invalid QVariant.
    EXPECT_FALSE(evaluate("undefined").isValid());
}

TEST_F(WebViewTest, CustomSchemeReachesThePolicyAndNeverTheDesktop)
{
    DesktopRecorder desktop;
    // With these handlers set, a boundwx or dumpwx address passed to QDesktopServices would land
    // in desktop.opened, so an empty list shows that neither was handed on.
    QDesktopServices::setUrlHandler("boundwx", &desktop, "open");
    QDesktopServices::setUrlHandler("dumpwx", &desktop, "open");
    backend_.on("GET", "/commands.html",
                html("<html><body><a id=bind href='boundwx:8812'>绑定</a><a id=open href='dumpwx:open'>打开</a>"
                     "<a id=share target=_blank href='sharewx:t,http://a/t.png,d,http://a/p'>分享</a></body></html>"));
    ASSERT_TRUE(loadAndWait("/commands.html"));

    // The delegate refuses one command and (wrongly) accepts the other: neither
    // leaves the page nor reaches the desktop.
    delegate_.refuse = [](const QUrl& u) { return u.scheme() == "boundwx"; };
    // Drops the page's own start and finish, so whatever appears from here on was caused by the
    // commands.
    delegate_.events.clear();
    evaluate("document.getElementById('bind').click(); true");
    ASSERT_TRUE(pumpUntil([&] { return delegate_.wasAsked("boundwx:8812"); }, 10000));
    evaluate("document.getElementById('open').click(); true");
    ASSERT_TRUE(pumpUntil([&] { return delegate_.wasAsked("dumpwx"); }, 10000));
    // A command in a link that asks for a new window is asked for too.
    evaluate("document.getElementById('share').click(); true");
    ASSERT_TRUE(pumpUntil([&] { return delegate_.wasAsked("sharewx:"); }, 10000));
    // Gives a late load event or desktop call time to show up before its absence is checked.
    pump(300);

    const auto bind = delegate_.askedFor("boundwx:8812");
    EXPECT_EQ(bind.url.toString(), "boundwx:8812");
    EXPECT_EQ(bind.pageURL, url("/commands.html"));
    EXPECT_TRUE(bind.mainFrame);
    EXPECT_EQ(bind.type, NavigationType::LinkClicked);

    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_TRUE(delegate_.events.isEmpty()) << delegate_.events.join(",").toStdString();
    // The view's own record and the engine's location must both still name the page.
    EXPECT_EQ(web_->request(), url("/commands.html"));
    EXPECT_EQ(evaluate("location.href").toString(), url("/commands.html").toString());
    // The handlers are registered for the whole process and refer to a local object, so they are
    // removed before it goes out of scope.
    QDesktopServices::unsetUrlHandler("boundwx");
    QDesktopServices::unsetUrlHandler("dumpwx");
}

TEST_F(WebViewTest, ScriptNavigationToACommandIsAskedToo)
{
    backend_.on("GET", "/script.html", html("<html><body>x</body></html>"));
    ASSERT_TRUE(loadAndWait("/script.html"));
    delegate_.refuse = [](const QUrl& u) { return u.scheme() == "savewximg"; };
    // Navigates by assignment, with no link or click involved. The closing true replaces the
    // assigned address as the script's value.
    evaluate("location.href = 'savewximg:http://a/1.png,http://a/2.png'; true");
    ASSERT_TRUE(pumpUntil([&] { return delegate_.wasAsked("savewximg:"); }, 10000));
    EXPECT_EQ(delegate_.askedFor("savewximg:").url.toString(), "savewximg:http://a/1.png,http://a/2.png");
    EXPECT_EQ(web_->request(), url("/script.html"));
}

TEST_F(WebViewTest, RefusedLinkLoadsNothingAndReportsNothing)
{
    backend_.on("GET", "/list.html", html("<html><body><a id=a href='/detail.html'>详情</a></body></html>"));
    backend_.on("GET", "/detail.html", html("<html><body>detail</body></html>"));
    ASSERT_TRUE(loadAndWait("/list.html"));

    delegate_.refuse = [](const QUrl& u) { return u.path() == "/detail.html"; };
    delegate_.events.clear();
    evaluate("document.getElementById('a').click(); true");
    ASSERT_TRUE(pumpUntil([&] { return delegate_.wasAsked("/detail.html"); }, 10000));
    EXPECT_EQ(delegate_.askedFor("/detail.html").type, NavigationType::LinkClicked);
    pump(300);
    // The refusal comes before any fetch: the backend has not seen a request for the page.
    EXPECT_TRUE(backend_.requestsTo("/detail.html").isEmpty());
    EXPECT_TRUE(delegate_.events.isEmpty()) << delegate_.events.join(",").toStdString();
    EXPECT_EQ(web_->request(), url("/list.html"));

    // Allowed now, the same link loads.
    delegate_.refuse = {};
    // The events were cleared and stayed empty, so the "finish" awaited next belongs to this load.
    evaluate("document.getElementById('a').click(); true");
    ASSERT_TRUE(pumpUntil([&] { return delegate_.events.contains("finish"); }, 10000));
    EXPECT_EQ(web_->request(), url("/detail.html"));
}

TEST_F(WebViewTest, AFramesNavigationIsAskedAsNotTheMainFrame)
{
    backend_.on("GET", "/outer.html", html("<html><body><iframe src='/inner.html'></iframe></body></html>"));
    backend_.on("GET", "/inner.html", html("<html><body>inner</body></html>"));
    // Set before the load, because the frame's question comes as part of loading the outer page.
    delegate_.refuse = [](const QUrl& u) { return u.path() == "/inner.html"; };
    ASSERT_TRUE(loadAndWait("/outer.html"));
    ASSERT_TRUE(pumpUntil([&] { return delegate_.wasAsked("/inner.html"); }, 10000));
    const auto inner = delegate_.askedFor("/inner.html");
    EXPECT_FALSE(inner.mainFrame);
    // For a frame, pageURL is the page that holds it.
    EXPECT_EQ(inner.pageURL, url("/outer.html"));
    EXPECT_TRUE(delegate_.askedFor("/outer.html").mainFrame);
    // Refused: the frame stays empty and the page stays.
    pump(300);
    EXPECT_TRUE(backend_.requestsTo("/inner.html").isEmpty());
    EXPECT_EQ(web_->request(), url("/outer.html"));
    // Needed because loadAndWait accepts a failure as well; a refused frame must not fail its
    // page.
    EXPECT_FALSE(delegate_.events.contains("fail"));
}

TEST_F(WebViewTest, NewWindowGoesThroughThePolicyAndOpensInTheSameView)
{
    // The block style gives the link a 60 pixel high box for tapElement to hit in the middle.
    backend_.on("GET", "/opener.html",
                html("<html><body><a id=w target=_blank href='/popup.html' "
                     "style='display:block;height:60px'>新窗口</a></body></html>"));
    backend_.on("GET", "/popup.html", html("<html><head><title>弹出</title></head><body>p</body></html>"));
    ASSERT_TRUE(loadAndWait("/opener.html"));

    // The opener is already loaded, so refusing everything affects only what follows.
    delegate_.refuse = [](const QUrl&) { return true; };
    evaluate("document.getElementById('w').click(); true");
    ASSERT_TRUE(pumpUntil([&] { return delegate_.wasAsked("/popup.html"); }, 10000));
    // Told apart from a link: the engine does not say which frame asked.
    EXPECT_EQ(delegate_.askedFor("/popup.html").type, NavigationType::NewWindow);
    pump(300);
    EXPECT_TRUE(backend_.requestsTo("/popup.html").isEmpty());
    EXPECT_EQ(web_->request(), url("/opener.html"));

    // Allowed, the window opens in the view when a person's tap asked for it
    // (a script's request alone opens nothing).
    delegate_.refuse = {};
    // Cleared so that the count at the end leaves out the question refused above.
    delegate_.asked.clear();
    // A tap may bring nothing, so up to three are made, each with five seconds to work. The title
    // is checked before each one, because the popup page has no element "w" and tapElement would
    // return false there.
    for (int tap = 0; tap < 3 && web_->pageTitle() != QStringLiteral("弹出"); ++tap) {
        ASSERT_TRUE(tapElement(QStringLiteral("w")));
        pumpUntil([&] { return web_->pageTitle() == QStringLiteral("弹出"); }, 5000);
    }
    ASSERT_TRUE(pumpUntil([&] { return web_->pageTitle() == QStringLiteral("弹出"); }, 10000));
    EXPECT_EQ(web_->request(), url("/popup.html"));
    // Asked once for the new window, not again for its load.
    EXPECT_EQ(std::count_if(delegate_.asked.begin(), delegate_.asked.end(),
                            [](const RecordingDelegate::Asked& a) { return a.url.path() == "/popup.html"; }),
              1);
}

TEST_F(WebViewTest, CookiesOfAHostAreDeleted)
{
    // Path=/ makes the cookie apply to /check.html as well as to the login page.
    backend_.on("GET", "/login.html",
                html("<html><body>in</body></html>").withHeader("Set-Cookie", "sid=abc123; Path=/"));
    backend_.on("GET", "/check.html", html("<html><body>check</body></html>"));
    const QNetworkCookie other("keep", "1");
    // A cookie of another host, there to show that the deletion below leaves it alone.
    UIWebView::setCookie(other, QUrl("http://other.example/"));

    ASSERT_TRUE(loadAndWait("/login.html"));
    // The cookie may become visible to cookiesForURL only after the load has finished, so it is
    // waited for.
    ASSERT_TRUE(pumpUntil([&] { return !UIWebView::cookiesForURL(url("/")).isEmpty(); }));
    ASSERT_TRUE(loadAndWait("/check.html"));
    EXPECT_TRUE(backend_.requestsTo("/check.html").last().header("Cookie").contains("sid=abc123"));

    // No page was served at this path, but a cookie with Path=/ applies to it all the same.
    UIWebView::deleteCookiesForURL(url("/anything"));
    EXPECT_TRUE(UIWebView::cookiesForURL(url("/")).isEmpty());
    // Waits until the page itself no longer sees the cookie. The outcome is not checked here; the
    // Cookie header of the next request decides.
    pumpUntil([&] { return evaluate("document.cookie").toString().isEmpty(); });
    ASSERT_TRUE(loadAndWait("/check.html"));
    EXPECT_FALSE(backend_.requestsTo("/check.html").last().header("Cookie").contains("sid="));
    ASSERT_TRUE(pumpUntil([&] { return !UIWebView::cookiesForURL(QUrl("http://other.example/")).isEmpty(); }));
    // The cookie functions are static, not tied to this test's view, so the extra cookie is
    // removed again.
    UIWebView::deleteCookiesForURL(QUrl("http://other.example/"));
}

TEST_F(WebViewTest, UnreachablePageFailsOnce)
{
    // Nothing listens on port 1: the connection is refused.
    web_->loadRequest(QUrl("http://127.0.0.1:1/x.html"));
    ASSERT_TRUE(pumpUntil([&] { return delegate_.events.contains("fail"); }, 15000));
    // Time for a second failure or a stray finish to appear before the exact comparison.
    pump(200);
    EXPECT_EQ(delegate_.events, QStringList({"start", "fail"}));
    ASSERT_EQ(delegate_.errors.size(), 1);
    EXPECT_EQ(delegate_.errors.first().domain, UIWebView::kErrorDomain);
    EXPECT_NE(delegate_.errors.first().code, 0);
    // Progress ends at 1.0 after a failure too.
    EXPECT_EQ(delegate_.progress.last(), 1.0);
}

TEST_F(WebViewTest, StoppedLoadFailsAsCancelled)
{
    backend_.on("GET", "/slow.html", html("<html><body>slow</body></html>"));
    // Held until the load has been stopped.
    FakeHold* page = backend_.hold(QStringLiteral("/slow.html"));
    web_->loadRequest(url("/slow.html"));
    ASSERT_TRUE(pumpUntil([&] { return delegate_.events.contains("start"); }, 10000));
    // The start event alone does not show that the request is under way. Once the backend holds
    // it, the stop is sure to meet a load still waiting for its reply.
    ASSERT_TRUE(page->waitHeld());
    web_->stopLoading();
    ASSERT_TRUE(pumpUntil([&] { return delegate_.events.contains("fail"); }, 10000));
    page->release();
    // The code tells a stopped load apart from a network error.
    EXPECT_EQ(delegate_.errors.first().code, UIWebView::kCancelledCode);
    EXPECT_FALSE(delegate_.events.contains("finish"));
    EXPECT_FALSE(web_->isLoading());
}

TEST_F(WebViewTest, HtmlStringIsAskedWithItsBaseAddress)
{
    // The body is not a real image; only the request for it matters.
    backend_.on("GET", "/base/pic.png", FakeBackend::textReply("x", "image/png"));
    const QUrl base = url("/base/agreement.html");
    // The relative 'pic.png' resolves against the base address to /base/pic.png, which is how the
    // test sees that the base is used.
    web_->loadHTMLString("<html><head><title>协议</title></head><body><img src='pic.png'></body></html>", base);
    ASSERT_TRUE(pumpUntil([&] { return delegate_.events.contains("finish"); }, 15000));
    ASSERT_FALSE(delegate_.asked.isEmpty());
    // The delegate is asked about the base address, although the page's content comes from the
    // string.
    EXPECT_EQ(delegate_.asked.first().url, base);
    EXPECT_EQ(web_->pageTitle(), QStringLiteral("协议"));
    EXPECT_TRUE(backend_.waitForRequest("/base/pic.png", 10000).has_value());
}

TEST_F(WebViewTest, GoesBackAndForward)
{
    backend_.on("GET", "/one.html", html("<html><head><title>一</title></head><body>1</body></html>"));
    backend_.on("GET", "/two.html", html("<html><head><title>二</title></head><body>2</body></html>"));
    ASSERT_TRUE(loadAndWait("/one.html"));
    EXPECT_FALSE(web_->canGoBack());
    ASSERT_TRUE(loadAndWait("/two.html"));
    EXPECT_TRUE(web_->canGoBack());
    EXPECT_FALSE(web_->canGoForward());

    delegate_.asked.clear();
    web_->goBack();
    // Each page has its own title, so the title tells which history entry is showing.
    ASSERT_TRUE(pumpUntil([&] { return web_->pageTitle() == QStringLiteral("一"); }, 10000));
    EXPECT_TRUE(web_->canGoForward());
    ASSERT_FALSE(delegate_.asked.isEmpty());
    EXPECT_EQ(delegate_.asked.first().type, NavigationType::BackForward);

    web_->goForward();
    ASSERT_TRUE(pumpUntil([&] { return web_->pageTitle() == QStringLiteral("二"); }, 10000));

    // Cleared again, so that the first question found is the one for the reload.
    delegate_.asked.clear();
    web_->reload();
    ASSERT_TRUE(pumpUntil([&] { return !delegate_.asked.isEmpty(); }, 10000));
    EXPECT_EQ(delegate_.asked.first().type, NavigationType::Reload);
}

TEST_F(WebViewTest, DestroyedViewDropsItsScriptResult)
{
    backend_.on("GET", "/p.html", html("<html><body>p</body></html>"));
    ASSERT_TRUE(loadAndWait("/p.html"));
    bool called = false;
    web_->evaluateJavaScript("1 + 1", [&](const QVariant&) { called = true; });
    // Deleted before the event loop runs again, while the script's result is still outstanding.
    delete web_;
    // Keeps TearDown from deleting the view a second time.
    web_ = nullptr;
    // Gives a late result the chance to arrive, which would set called.
    pump(300);
    EXPECT_FALSE(called);
}

} // namespace

#include "test_web_view.moc"
