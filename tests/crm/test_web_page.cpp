// The in-app web page itself: its address, the browser sheet, the progress
// bar, the clearing before each opening, and the picture and share commands.
#include "ToastLog.h"
#include "WebPageTest.h"

#include "device/ALAssetsLibrary.h"
#include "device/PhotoLibrary.h"
#include "foundation/AppConfig.h"
#include "kits/chatentry/ScannedText.h"
#include "sdk/WeChatApi.h"
#include "shell/ZQNavigationController.h"
#include "ui/ImageCache.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UINavigationItem.h"
#include "ui/UIProgressView.h"
#include "ui/UIWebView.h"

#include <QImage>
#include <QNetworkCookie>

namespace {

using Model = WeChatModel;

// Thin layer over WebPageTest for the tests below; the saving and sharing fixtures derive from it,
// so a change here reaches them too.
class WebPage : public WebPageTest {
protected:
    // A filled right-hand slot counts as the browser button, whatever item is in it. A page that
    // put some other item there would make this return true.
    static bool hasBrowserButton(ZQWebViewController* page) { return page->navigationItem()->rightBarButtonItem() != nullptr; }
};

// --- The address ---------------------------------------------------------------------------

// A scanned page is titled by its host as the network knows it: a name of
// look-alike letters of another script shows in its ASCII form.
TEST(WebPageTitle, AnInternationalHostIsTitledInItsAsciiForm)
{
    // The first two rows name the same host, once already in ASCII and once in look-alike letters,
    // so both give xn--80ak6aa92e.com. In the third, what stands before the @ is user information,
    // so the host is evil.example. The fourth loses its port 8443 and its capitals.
    const struct {
        const char* address;
        const char* title;
    } cases[] = {
        {"https://xn--80ak6aa92e.com/login", "xn--80ak6aa92e.com"},
        {"https://\u0430\u0440\u0440\u04cf\u0435.com/login", "xn--80ak6aa92e.com"},
        {"https://www.corvane.example@evil.example/x", "evil.example"},
        {"https://Card.Example:8443/p?q=1", "card.example"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScannedText::pageTitle(QUrl(QString::fromUtf8(c.address))), QString::fromLatin1(c.title))
            << c.address;
    }
}

TEST_F(WebPage, AnAddressNotVouchedForIsEscapedAndGetsNoBrowserButton)
{
    // The route is registered in its readable form, and the request is looked up below in that
    // same form, although the address travels percent-encoded.
    backend.on("GET", QStringLiteral("/web/公司 介绍.html"), Model::html(QStringLiteral("<p>介绍</p>")));
    ZQWebViewController* page = open(url(QStringLiteral("/web/公司 介绍.html?k=a%20b")));
    // The space in the path becomes %20 and 公 becomes its three UTF-8 bytes, %E5%85%AC. The %20 in
    // the query stays as it is; a second encoding would have made it %2520.
    EXPECT_EQ(page->loadedURL().toEncoded(),
              (backend.httpRoot() + QStringLiteral("/web/%E5%85%AC%E5%8F%B8%20%E4%BB%8B%E7%BB%8D.html?k=a%20b")).toLatin1());
    const auto requests = backend.requestsTo(QStringLiteral("/web/公司 介绍.html"));
    ASSERT_EQ(requests.size(), 1);
    // An escape already in the address is not encoded twice.
    EXPECT_EQ(requests.first().queryValue(QStringLiteral("k")), QStringLiteral("a b"));
    // The page was opened without the second argument, which the next test sets to true to get the
    // button.
    EXPECT_FALSE(hasBrowserButton(page));
    EXPECT_EQ(page->title(), QStringLiteral("网页"));
}

TEST_F(WebPage, AnAddressVouchedForLoadsUnchangedAndOpensInTheBrowser)
{
    // The query is there to show that the whole address survives: it is compared on the page, in
    // the request the backend got and in what the browser is handed.
    const QString address = url(Model::kLinksPath) + QStringLiteral("?from=scan&n=1");
    ZQWebViewController* page = open(address, true);
    EXPECT_EQ(page->loadedURL(), QUrl(address));
    const auto requests = sent(Model::kLinksPath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().queryValue(QStringLiteral("from")), QStringLiteral("scan"));
    // An ASSERT and not an EXPECT, because the bar button item is dereferenced below.
    ASSERT_TRUE(hasBrowserButton(page));
    pump(500);   // the engine paints a moment after the load
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("web-page-loaded.png")).isEmpty());

    UIView* button = page->navigationItem()->rightBarButtonItem()->customView();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(driver.tap(button));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertButtons(), QStringList({QStringLiteral("在浏览器打开"), QStringLiteral("取消")}));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("web-page-browser-sheet.png")).isEmpty());
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("在浏览器打开")));
    // Comparing the whole list checks two things at once: the browser got the address with its
    // query intact, and it was opened once.
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), QList<QUrl>({QUrl(address)}));
}

TEST_F(WebPage, AddressesThatAreNoWebPagesLoadNothing)
{
    // A local file, a script and an app command. They are opened with the second argument true, so
    // this shows that vouching for an address does not get it past the check on its kind.
    for (const QString& address : {QStringLiteral("file:///etc/passwd"), QStringLiteral("javascript:alert(1)"),
                                   QStringLiteral("boundwx:acc_1")}) {
        SCOPED_TRACE(address.toStdString());
        backend.clearLog();
        ZQWebViewController* page = open(address, true, false);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(waitForToast(QStringLiteral("无法打开该网址")));
        // The checks below look for things that must not happen. Without this pause they could
        // pass simply because a late load had not started yet.
        pump(200);
        EXPECT_TRUE(page->loadedURL().isEmpty());
        // The web view may hold no request or an about: page; both count as nothing loaded.
        EXPECT_TRUE(page->webView()->request().isEmpty() || page->webView()->request().scheme() == "about");
        EXPECT_FALSE(hasBrowserButton(page));
        EXPECT_TRUE(WeChatApi::authRequests().isEmpty());
        EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().isEmpty());
        // Back to the root, so the next address is opened from the same starting point.
        navigation()->popToRootViewController(false);
    }
}

// --- Progress ------------------------------------------------------------------------------

TEST_F(WebPage, TheBarShowsWhileThePageLoadsAndFadesAfterwards)
{
    backend.on("GET", QStringLiteral("/web/slow.html"), Model::html(QStringLiteral("<p>慢</p>")));
    // Held until the loading state has been seen.
    FakeHold* slow = backend.hold(QStringLiteral("/web/slow.html"));
    // The third argument is false because the held page cannot finish loading yet, and the test
    // needs to look at it in that state.
    ZQWebViewController* page = open(url("/web/slow.html"), false, false);
    UIApplication& application = UIApplication::sharedApplication();
    ASSERT_TRUE(slow->waitHeld());
    ASSERT_TRUE(pumpUntil([&] { return page->webView()->isLoading(); }));
    // While loading, the web view starts kBarHeight lower to make room for the bar; once the load
    // ends it is back at 0.
    EXPECT_EQ(page->webView()->frame().y(), ZQWebViewController::kBarHeight);
    EXPECT_EQ(page->progressView()->alpha(), 1.0);
    EXPECT_LT(page->progressView()->progress(), 1.0f);
    EXPECT_TRUE(application.isNetworkActivityIndicatorVisible());
    // 568 - 64 = 504, checked while the view still stands lower for the bar.
    EXPECT_EQ(page->webView()->frame().height(), 568 - 64);

    slow->release();
    ASSERT_TRUE(pumpUntil([&] { return !page->webView()->isLoading(); }));
    EXPECT_EQ(page->webView()->frame().y(), 0);
    EXPECT_EQ(page->progressView()->progress(), 1.0f);
    // Progress is full as soon as the load ends, but the bar fades over time, so its alpha is
    // waited for and not read at once.
    EXPECT_TRUE(pumpUntil([&] { return page->progressView()->alpha() == 0; }));
    EXPECT_FALSE(application.isNetworkActivityIndicatorVisible());
}

// The page's own script asks, while the page still loads, for an address it
// may not open: the refusal ends the load the view shows, so the bar fades
// and the network indicator goes off, and the page stays as it was.
TEST_F(WebPage, ARefusedAddressAskedForDuringTheLoadEndsTheLoad)
{
    // The two rows take different routes to a refusal: an ordinary web address with a command in
    // its query, which the backend would see if it were let through, and a bare command scheme.
    const struct {
        const char* name;
        const char* asked;
    } cases[] = {
        {"a web address naming a command", "/web/next.html?to=dumpwx"},
        {"a command the page did not ask for", "dumpwx:"},
    };
    int pages = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Numbered paths, asks-early-1 and asks-early-2, keep the routes and requests of the two
        // cases apart.
        const QString path = QStringLiteral("/web/asks-early-%1.html").arg(++pages);
        // The script is inline, so it runs while the document is still being parsed and its
        // request falls within the load.
        backend.on("GET", path,
                   Model::html(QStringLiteral("<p>活动页面</p><script>location.href = '%1';</script>")
                                   .arg(QString::fromLatin1(c.asked))));
        // Created before the opening, since the script may ask, and the refusal show, before the
        // test gets to wait for it.
        ToastLog toasts;
        ZQWebViewController* page = open(url(path), false, false);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(toasts.waitFor(QString::fromUtf8(ZQWebViewController::kRefusedTip)));
        UIApplication& application = UIApplication::sharedApplication();
        // The three signs need not change at the same moment, so they are awaited together. If the
        // wait runs out, the message prints the progress and the indicator.
        EXPECT_TRUE(pumpUntil([&] {
            return !page->webView()->isLoading() && page->progressView()->progress() == 1.0f &&
                   !application.isNetworkActivityIndicatorVisible();
        })) << "progress " << page->progressView()->progress() << " indicator "
            << application.isNetworkActivityIndicatorVisible();
        EXPECT_TRUE(pumpUntil([&] { return page->progressView()->alpha() == 0; }));
        EXPECT_EQ(page->webView()->frame().y(), 0);
        // The refused address must not replace the page: the request is still the page's own, its
        // text is unchanged, and the backend saw nothing for next.html.
        EXPECT_EQ(page->webView()->request(), QUrl(url(path)));
        EXPECT_EQ(evaluate(page, QStringLiteral("document.body.innerText")).toString().trimmed(),
                  QStringLiteral("活动页面"));
        EXPECT_TRUE(backend.requestsTo(QStringLiteral("/web/next.html")).isEmpty());
        EXPECT_EQ(WeChatApi::openCount(), 0);
        if (pages == 1) {
            pump(300);
            EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("web-page-refused-during-load.png")).isEmpty());
        }
        // Leave the page and let things settle before the next case, so that this one's leftovers
        // do not mix with the next one's toast and indicator.
        navigation()->popToRootViewController(false);
        settle();
    }
}

// The same while a picture of the page never answers: the load the view shows
// is the page's own, and the refusal ends it whatever the picture does.
TEST_F(WebPage, ARefusedAddressEndsTheLoadWhileAPictureOfThePageNeverAnswers)
{
    const struct {
        const char* name;
        const char* asked;
    } cases[] = {
        {"a web address naming a command", "/web/next.html?to=dumpwx"},
        {"a command the page did not ask for", "dumpwx:"},
    };
    int pages = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/web/with-picture-%1.html").arg(++pages);
        // The first case's hold is still in place when the second runs, so each case has a picture
        // path of its own.
        const QString picturePath = QStringLiteral("/pic/never-%1.png").arg(pages);
        backend.on("GET", path,
                   Model::html(QStringLiteral("<p>活动页面</p><img src=\"%1\">").arg(picturePath)));
        backend.on("GET", picturePath, Model::picture(Qt::red));
        // Never answered while the test looks; the tear-down lets it go.
        FakeHold* picture = backend.hold(picturePath);
        ToastLog toasts;
        ZQWebViewController* page = open(url(path), false, false);
        ASSERT_NE(page, nullptr);
        // Once the picture is held, the page has been parsed far enough to ask for it, and its
        // load cannot complete until the picture is answered.
        ASSERT_TRUE(picture->waitHeld());
        UIApplication& application = UIApplication::sharedApplication();
        // A precondition: had the load already ended, the refusal below would have nothing to end
        // and the later checks would prove nothing.
        ASSERT_TRUE(page->webView()->isLoading());
        ASSERT_TRUE(application.isNetworkActivityIndicatorVisible());
        // The page's script asks for the address while its picture loads.
        evaluate(page, QStringLiteral("location.href = '%1'; 1").arg(QString::fromLatin1(c.asked)));
        ASSERT_TRUE(toasts.waitFor(QString::fromUtf8(ZQWebViewController::kRefusedTip)));
        EXPECT_TRUE(pumpUntil([&] {
            return !page->webView()->isLoading() && page->progressView()->progress() == 1.0f &&
                   !application.isNetworkActivityIndicatorVisible();
        })) << "progress "
            << page->progressView()->progress() << " indicator "
            << application.isNetworkActivityIndicatorVisible();
        EXPECT_TRUE(pumpUntil([&] { return page->progressView()->alpha() == 0; }));
        EXPECT_EQ(page->webView()->frame().y(), 0);
        EXPECT_EQ(page->webView()->request(), QUrl(url(path)));
        // The refused web address was not fetched on the side either.
        EXPECT_TRUE(backend.requestsTo(QStringLiteral("/web/next.html")).isEmpty());
        if (pages == 1) {
            pump(300);
            EXPECT_FALSE(
                ScreenDriver::screenshot(QStringLiteral("web-page-refused-picture-loading.png"))
                    .isEmpty());
        }
        navigation()->popToRootViewController(false);
        settle();
    }
}

// --- Clearing before each opening ----------------------------------------------------------

TEST_F(WebPage, EachOpeningStartsWithoutThePagesCookiesAndCache)
{
    // The cookie would show up in a second request if it were kept. The max-age of 3600 makes the
    // page fit for caching, so a cache left in place could answer the second opening without a
    // request at all.
    backend.on("GET", QStringLiteral("/web/cookie.html"),
               Model::html(QStringLiteral("<p>饼干</p>"))
                   .withHeader("Set-Cookie", "sid=s-1; Path=/")
                   .withHeader("Cache-Control", "max-age=3600"));
    const QUrl other(QStringLiteral("https://other.example.org/"));
    // A cookie of another host, and below it a picture in the app's image cache, mark the limits
    // of the clearing: both must outlive it.
    QNetworkCookie kept("keep", "k-1");
    kept.setDomain(QStringLiteral("other.example.org"));
    kept.setPath(QStringLiteral("/"));
    UIWebView::setCookie(kept, other);
    ImageCache& images = ImageCache::sharedImageCache();
    QImage pixel(4, 4, QImage::Format_RGB32);
    pixel.fill(Qt::red);
    images.storeImage(UIImage(pixel), QStringLiteral("http://img.example/kept.png"), true);

    const QUrl page(url("/web/cookie.html"));
    open(page.toString());
    // The cookie must really be stored first; otherwise its absence from the second request would
    // show nothing.
    ASSERT_TRUE(pumpUntil([&] { return !UIWebView::cookiesForURL(page).isEmpty(); }));
    navigation()->popToRootViewController(false);
    // Popping may leave the page to be deleted later by the event loop. Delivering the pending
    // deletions here gets the first page out of the way before the second opening.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    open(page.toString());
    // The first page's late requests (its icon) may have been all that the
    // opening waited for: wait for the page itself.
    ASSERT_TRUE(pumpUntil([&] { return backend.requestsTo(QStringLiteral("/web/cookie.html")).size() >= 2; }, 15000));
    const auto requests = backend.requestsTo(QStringLiteral("/web/cookie.html"));
    // One request for each opening: fewer would mean the cache answered, and index 1 below needs
    // the second.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_FALSE(requests.at(1).header("Cookie").contains("sid=")) << requests.at(1).header("Cookie").toStdString();
    EXPECT_TRUE(pumpUntil([&] { return !UIWebView::cookiesForURL(other).isEmpty(); }));
    EXPECT_FALSE(images.imageFromDiskCacheForKey(QStringLiteral("http://img.example/kept.png")).isNull());
}

// --- Saving pictures -----------------------------------------------------------------------

class WebSaving : public WebPage {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the lines below rely on its backend and data folder.
        WebPage::SetUp();
        // This test's own album.
        AppConfig::shared().setOverride(QString::fromLatin1(PhotoLibrary::kFolderSetting),
                                        dataFolder() + QStringLiteral("/album"));
        // Pictures take a moment, so the order of writes and toast shows.
        backend.on("GET", QStringLiteral("/pic/red.png"), Model::picture(Qt::red).withDelay(200));
        // Blue's delay of 50 is shorter than red's 200, so pictures stored in order of arrival
        // would put blue first.
        backend.on("GET", QStringLiteral("/pic/blue.png"), Model::picture(Qt::blue).withDelay(50));
    }
    // Opens a page whose one link saves `addresses` and taps it.
    ZQWebViewController* save(const QStringList& addresses)
    {
        QStringList full;
        for (const QString& a : addresses)
            full << (a.startsWith('/') ? url(a) : a);
        model.links = {{QStringLiteral("保存"), QStringLiteral("savewximg:") + full.join(',')}};
        model.install(backend);
        // Registered again after install, so the delayed answer is the last one set for red.
        backend.on("GET", QStringLiteral("/pic/red.png"), Model::picture(Qt::red).withDelay(200));
        ZQWebViewController* page = open(url(Model::kLinksPath));
        // EXPECT because Google Test's ASSERT macros can be used only in functions returning void.
        EXPECT_TRUE(clickLink(page, QStringLiteral("保存")));
        return page;
    }
    // Stands for the album's contents and order: one colour per saved photo, read from the pixel
    // at 2,2 of its file.
    static QList<QColor> album()
    {
        QList<QColor> colours;
        for (const ALAsset& asset : PhotoLibraryStore::savedPhotos())
            colours << QImage(asset.path()).pixelColor(2, 2);
        return colours;
    }
    // Bounds instead of exact values leave room for small colour shifts in the stored file; pure
    // red, 255 with blue at 0, passes easily.
    static bool isRed(const QColor& c) { return c.red() > 200 && c.blue() < 60; }
    static bool isBlue(const QColor& c) { return c.blue() > 200 && c.red() < 60; }
};

TEST_F(WebSaving, TwoPicturesLandInOrderBeforeTheSuccessToast)
{
    // The first picture is held while the wait toast is looked at.
    FakeHold* first = backend.hold(QStringLiteral("/pic/red.png"));
    save({QStringLiteral("/pic/red.png"), QStringLiteral("/pic/blue.png")});
    ASSERT_TRUE(first->waitHeld());
    EXPECT_TRUE(waitForToast(QStringLiteral("图片保存中")));
    first->release();
    // Starts at -1 to stay distinct from a toast shown over an empty album, which would give 0.
    int savedWhenShown = -1;
    ASSERT_TRUE(pumpUntil([&] {
        if (toastShowing(QStringLiteral("保存成功"))) {
            // Counted in the same poll that first sees the toast. A picture written after the
            // toast would leave this below 2, even if the album were complete later.
            savedWhenShown = int(album().size());
            return true;
        }
        return false;
    }, 10000));
    EXPECT_EQ(savedWhenShown, 2);
    const QList<QColor> colours = album();
    ASSERT_EQ(colours.size(), 2);
    EXPECT_TRUE(isRed(colours.at(0)));
    EXPECT_TRUE(isBlue(colours.at(1)));
    EXPECT_FALSE(toastShowing(QStringLiteral("图片保存中")));
}

TEST_F(WebSaving, ASaveRunsOnWhenThePageIsPopped)
{
    save({QStringLiteral("/pic/red.png"), QStringLiteral("/pic/blue.png")});
    // Popped straight after the tap, while red's delayed answer is still due, so the rest of the
    // save has to run without the page on screen.
    navigation()->popToRootViewController(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(waitForToast(QStringLiteral("保存成功"), 10000));
    EXPECT_EQ(album().size(), 2);
}

// One list of addresses with its outcome: how many pictures land in the album and which toast
// reports the rest.
struct SaveCase {
    const char* name;
    QStringList addresses;
    int saved;
    QString toast;
};

class WebSavingCases : public WebSaving, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(WebSavingCases, CountsWhatFailed)
{
    const SaveCase& c = GetParam();
    save(c.addresses);
    ASSERT_TRUE(waitForToast(c.toast, 15000)) << c.toast.toStdString();
    EXPECT_EQ(album().size(), c.saved);
    // The wait toast must be gone after a partial failure as well.
    EXPECT_FALSE(toastShowing(QStringLiteral("图片保存中")));
}

// Alternates green at even and blue at odd positions, so 22 gives eleven of each. The same two
// addresses repeat, which also shows that duplicates are saved and counted separately.
QStringList manyPictures(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << (i % 2 ? QStringLiteral("/pic/blue.png") : QStringLiteral("/pic/green.png"));
    return list;
}

// Saved and failed add up to the list: 1 + 1 for the first two, 20 + 2 for the long one, where the
// pictures past twenty count as failed. Names are limited to letters, digits and underscores by
// Google Test.
INSTANTIATE_TEST_SUITE_P(
    Lists, WebSavingCases,
    ::testing::Values(SaveCase{"missing", {"/pic/red.png", "/pic/none.png"}, 1, QStringLiteral("1张图片保存失败")},
                      SaveCase{"file", {"file:///etc/hosts", "/pic/blue.png"}, 1, QStringLiteral("1张图片保存失败")},
                      SaveCase{"over_twenty", manyPictures(22), 20, QStringLiteral("2张图片保存失败")}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

// --- Sharing -------------------------------------------------------------------------------

class WebSharing : public WebPage {
protected:
    ZQWebViewController* share(const QString& payload)
    {
        // Appended, not assigned, so the model's other links, such as the binding one, stay on the
        // page. A test that calls this in a loop must clear the links first, or it would serve two
        // with the same text.
        model.links.append({QStringLiteral("分享"), QStringLiteral("sharewx:") + payload});
        serve();
        WeChatApi::setWXAppInstalled(true);
        ZQWebViewController* page = open(url(Model::kLinksPath));
        EXPECT_TRUE(clickLink(page, QStringLiteral("分享")));
        return page;
    }
};

TEST_F(WebSharing, AFourPartPayloadSharesToTheTimelineWithItsThumbnail)
{
    // The four parts are title, thumbnail, description and address, split at commas. The title
    // travels percent-encoded, %E6%A0%87%E9%A2%98, and must arrive as 标题.
    share(QStringLiteral("%E6%A0%87%E9%A2%98,{root}/pic/green.png,%E6%8F%8F%E8%BF%B0,https://www.example.com/card"));
    ASSERT_TRUE(pumpUntil([] { return WeChatApi::messageRequests().size() == 1; }));
    const SendMessageToWXReq request = WeChatApi::messageRequests().first();
    // Scene 1 is the timeline in WeChat's SDK.
    EXPECT_EQ(request.scene, 1);
    EXPECT_EQ(request.message.title, QStringLiteral("标题"));
    EXPECT_EQ(request.message.description, QStringLiteral("描述"));
    EXPECT_EQ(request.message.webpageUrl, QStringLiteral("https://www.example.com/card"));
    ASSERT_FALSE(request.message.thumbImage.isNull());
    EXPECT_GT(request.message.thumbImage.pixelColor(1, 1).green(), 200);
    EXPECT_TRUE(pumpUntil([] { return !toastShowing(QStringLiteral("请等待..")); }));
}

TEST_F(WebSharing, AThumbnailThatFailsOrStallsIsLeftOut)
{
    backend.on("GET", QStringLiteral("/pic/stalled.png"), Model::picture(Qt::red));
    // Stalled past the client's time limit: held until the test ends.
    FakeHold* stalled = backend.hold(QStringLiteral("/pic/stalled.png"));
    // One picture that fails and one that gives no answer; either way the share must still go out,
    // just without a thumbnail.
    const QStringList thumbnails{QStringLiteral("{root}/pic/none.png"), QStringLiteral("{root}/pic/stalled.png")};
    for (const QString& thumbnail : thumbnails) {
        SCOPED_TRACE(thumbnail.toStdString());
        // Forgets the previous round's message, so the wait for a count of one applies to this
        // round.
        WeChatApi::resetForTesting();
        model.links.clear();
        // A limit of 300 ms lets the client give up on the held picture well within the 5000 ms
        // wait below. It is cleared again at the end of the round, so the override does not leak
        // into later requests.
        AppConfig::shared().setOverride(QStringLiteral("CRM_REQUEST_TIMEOUT_MS"), QStringLiteral("300"));
        share(QStringLiteral("t,%1,d,https://www.example.com/p").arg(thumbnail));
        ASSERT_TRUE(pumpUntil([] { return WeChatApi::messageRequests().size() == 1; }, 5000));
        EXPECT_TRUE(WeChatApi::messageRequests().first().message.thumbImage.isNull());
        EXPECT_TRUE(pumpUntil([] { return !toastShowing(QStringLiteral("请等待..")); }));
        AppConfig::shared().clearOverride(QStringLiteral("CRM_REQUEST_TIMEOUT_MS"));
        navigation()->popToRootViewController(false);
    }
    stalled->release();
}

TEST_F(WebSharing, APayloadWithoutFourPartsSendsNothing)
{
    // One part too few and one too many: the count has to be exactly four.
    for (const QString& payload : {QStringLiteral("t,th,d"), QStringLiteral("t,th,d,p,x")}) {
        SCOPED_TRACE(payload.toStdString());
        model.links.clear();
        share(payload);
        EXPECT_TRUE(waitForToast(QStringLiteral("信息不足,无法分享")));
        // The refusal comes in place of the wait toast, so no wait is left on screen.
        EXPECT_FALSE(toastShowing(QStringLiteral("请等待..")));
        EXPECT_TRUE(WeChatApi::messageRequests().isEmpty());
        navigation()->popToRootViewController(false);
    }
}

TEST_F(WebSharing, ABindingStartedWhileTheThumbnailLoadsKeepsItsAnswer)
{
    backend.on("GET", QStringLiteral("/pic/slow.png"), Model::picture(Qt::red));
    // The thumbnail is held until the binding has started.
    FakeHold* thumbnail = backend.hold(QStringLiteral("/pic/slow.png"));
    ZQWebViewController* page = share(QStringLiteral("t,{root}/pic/slow.png,d,https://www.example.com/p"));
    ASSERT_TRUE(thumbnail->waitHeld());
    ASSERT_TRUE(clickLink(page, QStringLiteral("绑定微信")));
    ASSERT_TRUE(pumpUntil([] { return WeChatApi::authRequests().size() == 1; }));
    thumbnail->release();
    ASSERT_TRUE(pumpUntil([] { return WeChatApi::messageRequests().size() == 1; }));
    // The share has just finished, and ending its own wait must not take down the toast of the
    // binding still under way.
    EXPECT_TRUE(toastShowing(QStringLiteral("微信登录中")));
    answer(0, QStringLiteral("c1"));
    ASSERT_TRUE(waitForToast(QStringLiteral("绑定成功"), 10000));
    // A single token request: the share finishing in between neither lost the binding's answer nor
    // caused a second exchange.
    EXPECT_EQ(sent(Model::kTokenPath).size(), 1);
}

class WebSharingThenBinding : public WebSharing, public ::testing::WithParamInterface<bool> {};

TEST_P(WebSharingThenBinding, AShareNeverSwallowsALaterBindingsAnswer)
{
    // True: the share is answered before the binding starts. False: its answer is still
    // outstanding then, and the next reply must nevertheless go to the binding.
    const bool shareAnswered = GetParam();
    ZQWebViewController* page = share(QStringLiteral("t,{root}/pic/green.png,d,https://www.example.com/p"));
    ASSERT_TRUE(pumpUntil([] { return WeChatApi::messageRequests().size() == 1; }));
    if (shareAnswered) {
        answer(0, QStringLiteral("from-share"));
        // Time for a wrong token request to reach the backend, so that finding none means the
        // share's code was not exchanged.
        pump(200);
        EXPECT_TRUE(sent(Model::kTokenPath).isEmpty());
    }
    ASSERT_TRUE(clickLink(page, QStringLiteral("绑定微信")));
    ASSERT_TRUE(pumpUntil([] { return WeChatApi::authRequests().size() == 1; }));
    answer(0, QStringLiteral("c1"));
    ASSERT_TRUE(waitForToast(QStringLiteral("绑定成功"), 10000));
    const auto tokens = sent(Model::kTokenPath);
    ASSERT_EQ(tokens.size(), 1);
    // The code must be c1, the binding's own, and not from-share.
    EXPECT_EQ(tokens.first().queryValue(QStringLiteral("code")), QStringLiteral("c1"));
}

INSTANTIATE_TEST_SUITE_P(ShareAnswered, WebSharingThenBinding, ::testing::Bool());

} // namespace
