/*
 * Shows a web page, or a page bundled with the application, above a toolbar with back, forward and
 * refresh. What to show is set before the view loads, since viewDidLoad reads it once, builds the
 * views and starts the load. setUrl keeps even unsuitable text, so the address is checked where it
 * is used: on loading, on each later navigation and before it goes to the system browser.
 * firstLoadPending_ links loadPage with the navigation check and lets one main-frame request
 * through.
 */
#include "im/centre/UIWebViewController.h"

#include "shell/messenger/UIBarButtonItemNav.h"

#include "foundation/DebugLog.h"
#include "kits/chatentry/ScannedText.h"
#include "toolkit/look/UIColorRGBA.h"
#include "toolkit/sheets/DownSheetModel.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIToolbar.h"

#include <QFile>

namespace {

// Registered during static initialisation, so the scanner can make this page by storyboard and
// identifier without calling the constructor itself.
const ResourceRegistry::StoryboardRegistration kRegistration(QString::fromLatin1(UIWebViewController::kStoryboard),
                                                             QString::fromLatin1(UIWebViewController::kIdentifier),
                                                             [] { return new UIWebViewController; });

constexpr const char* kThemeHex = "#1cbf9b";
constexpr double kSheetHeight = 128;
constexpr double kSheetInset = 20;
constexpr double kSheetRowWhite = 0.8;

DownSheetModelPtr sheetRow(const QString& title, const QFont& font, double offset)
{
    auto row = std::make_shared<DownSheetModel>();
    row->title = title;
    row->titleColor = UIColorRGBA::colorWithHexStringToColor(QString::fromLatin1(kThemeHex));
    QColor white(Qt::white);
    white.setAlphaF(kSheetRowWhite);
    row->bgColor = white;
    row->titleFont = font;
    row->topOff = static_cast<float>(offset);
    row->bottomOff = static_cast<float>(offset);
    return row;
}

} // namespace

UIWebViewController::UIWebViewController(QObject* parent) : UIMainViewController(parent) {}

UIWebViewController::~UIWebViewController()
{
    // The web view may outlive this controller, so it must not be left with a delegate that no
    // longer exists.
    if (webView_)
        webView_->setDelegate(nullptr);
}

void UIWebViewController::setUrl(const QString& text)
{
    if (text.isNull()) {
        // clear() makes the string null, not just empty, and null is what loadPage and
        // openInBrowser test for "no address".
        url_.clear();
        return;
    }
    // Scanned codes and message links come here: only a bare host name gets
    // a scheme; any other text is kept as it is and refused when the page loads.
    url_ = ScannedText::pageAddress(text);
}

QString UIWebViewController::bundledPagePath(const QString& name)
{
    const QString path = QStringLiteral(":/data/html/%1.html").arg(name);
    // "help" gives ":/data/html/help.html". A name with a slash is refused, which keeps the lookup
    // inside that folder; an empty name or a missing file gives a null path as well.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && QFile::exists(path) ? path : QString();
}

bool UIWebViewController::isWebAddress(const QUrl& address)
{
    // Just the scheme is judged, so "http:" without a host passes; callers about to open an
    // address test the host as well.
    const QString scheme = address.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void UIWebViewController::viewDidLoad()
{
    setHidesBottomBarWhenPushed(true);
    UIMainViewController::viewDidLoad();
    // A null title falls back to the address, while an empty one that is not null is shown as
    // empty.
    setNavTitle(showTitle.isNull() ? url_ : showTitle);

    webView_ = new UIWebView;
    // The delegate is set before loadPage so that the first request already goes through
    // shouldStartLoadWithRequest.
    webView_->setDelegate(this);
    view()->addSubview(webView_);

    webToolBar_ = new UIToolbar;
    // The block reads backButtonItem_ when tapped, not now: the member is still being assigned on
    // this line. The two items below work the same way.
    backButtonItem_ = UIBarButtonItemNav::initWithTitle(QStringLiteral("后退"), this, [this] { back(backButtonItem_); });
    forwardButtonItem_ =
        UIBarButtonItemNav::initWithTitle(QStringLiteral("前进"), this, [this] { forward(forwardButtonItem_); });
    refreshButtonItem_ =
        UIBarButtonItemNav::initWithTitle(QStringLiteral("刷新"), this, [this] { refresh(refreshButtonItem_); });
    webToolBar_->setItems({backButtonItem_, forwardButtonItem_, refreshButtonItem_});
    view()->addSubview(webToolBar_);
    // Both are disabled before loading starts, and webViewDidFinishLoad enables them again; the
    // other way round, a load finishing early would be undone here.
    backButtonItem_->setEnabled(false);
    forwardButtonItem_->setEnabled(false);

    loadPage();

    if (hideToolbar) {
        webToolBar_->setHidden(true);
        // The height must be zero before layoutPage runs, so that the page takes the toolbar's
        // room.
        toobarHeight_ = 0;
    } else {
        UIBarButtonItem* menu = UIBarButtonItemNav::initWithImageName(QStringLiteral("icon_more_white"), this,
                                                                     [this] { openInBrowser(); });
        menu->setTag(kMenuTag);
        navigationItem()->setRightBarButtonItem(menu);
    }
    layoutPage();
}

void UIWebViewController::layoutPage()
{
    const double height = Style::kScreenHeight - kTopBarsHeight;
    // With 600 left under the top bars and a toolbar of 44, the page fills 0 to 556 and the
    // toolbar 556 to 600.
    webView_->setFrame(QRectF(0, 0, Style::kScreenWidth, height - toobarHeight_));
    webToolBar_->setFrame(hideToolbar ? QRectF() : QRectF(0, height - toobarHeight_, Style::kScreenWidth, toobarHeight_));
}

void UIWebViewController::loadPage()
{
    // A bundled page wins over an address when both are set.
    if (!htmlName.isNull()) {
        const QString path = bundledPagePath(htmlName);
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            ZQLog(QStringLiteral("no bundled page %1").arg(htmlName));
            return;
        }
        // The path already starts with a colon, so "qrc" in front gives
        // "qrc:/data/html/help.html", the base for the page's relative links.
        loadedURL_ = QUrl(QStringLiteral("qrc") + path);
        // Raised before the load call because the web view may ask its delegate during that very
        // call; the same holds for the address below.
        firstLoadPending_ = true;
        webView_->loadHTMLString(QString::fromUtf8(file.readAll()), loadedURL_);
        return;
    }
    const QUrl address(url_);
    if (url_.isNull())
        return;
    // Addresses come from scanned codes and messages: only web pages load.
    if (!isWebAddress(address)) {
        ZQLog(QStringLiteral("not a web address, scheme \"%1\"").arg(address.scheme()));
        WaitViewUtil::showTip(QString::fromUtf8(kInvalidTip));
        return;
    }
    // A web scheme without a host, such as "http:", ends here with nothing loaded and no tip.
    if (!address.isValid() || address.host().isEmpty())
        return;
    loadedURL_ = address;
    firstLoadPending_ = true;
    webView_->loadRequest(address);
}

void UIWebViewController::back(UIBarButtonItem* /*sender*/)
{
    // With no page to go back to, the button leaves the screen instead, which is why it can be
    // enabled after any finished load.
    if (webView_ && webView_->canGoBack()) {
        webView_->goBack();
        return;
    }
    if (UINavigationController* nav = navigationController())
        nav->popViewController(true);
}

void UIWebViewController::forward(UIBarButtonItem* /*sender*/)
{
    if (webView_)
        webView_->goForward();
}

void UIWebViewController::refresh(UIBarButtonItem* /*sender*/)
{
    if (webView_)
        webView_->reload();
}

void UIWebViewController::openInBrowser(UIBarButtonItem* /*sender*/)
{
    // This covers bundled pages shown without an address, which have nothing to hand to a browser.
    if (url_.isNull()) {
        WaitViewUtil::showTip(QString::fromUtf8(kInvalidTip));
        return;
    }
    auto* sheet = new DownSheet({sheetRow(QString::fromUtf8(kOpenInBrowser), Style::systemFont(20), 0)},
                                QSizeF(Style::kScreenWidth - kSheetInset, kSheetHeight), 0, 0, 0, 0);
    sheet->setCancelItemModel(sheetRow(QStringLiteral("取消"), Style::boldSystemFont(20), 10));
    sheet->setDelegate(this);
    sheet->showInView(nullptr);
}

void UIWebViewController::didSelectIndex(DownSheet* /*sheet*/, int index)
{
    if (index != 0)
        return;
    // The address given to the browser is the one set at the start, not the page reached by
    // following links. It is checked again because setUrl also keeps text that loadPage refused.
    const QUrl address(url_);
    if (!isWebAddress(address) || address.host().isEmpty()) {
        WaitViewUtil::showTip(QString::fromUtf8(kInvalidTip));
        return;
    }
    UIApplication::sharedApplication().openURL(address);
}

bool UIWebViewController::shouldStartLoadWithRequest(UIWebView* /*webView*/, const Request& request,
                                                     NavigationType navigationType)
{
    // The page's own first load passes (the bundled page's base address is
    // no web address); every later navigation must be a web address.
    if (firstLoadPending_ && request.mainFrame) {
        // The pass is spent on one main-frame request. A subframe asking earlier does not use it
        // up and goes through the checks below.
        firstLoadPending_ = false;
        return true;
    }
    // Without the toolbar there are no buttons to return with, so tapped links and new windows are
    // refused; other kinds of navigation still go on to the scheme test.
    if (hideToolbar && (navigationType == NavigationType::LinkClicked || navigationType == NavigationType::NewWindow))
        return false;
    if (!isWebAddress(request.url)) {
        ZQLog(QStringLiteral("refused a navigation, scheme \"%1\"").arg(request.url.scheme()));
        return false;
    }
    return true;
}

void UIWebViewController::webViewDidFinishLoad(UIWebView* webView)
{
    // Back is enabled even without history, since it then closes the screen; forward follows the
    // web view's history.
    backButtonItem_->setEnabled(true);
    forwardButtonItem_->setEnabled(webView->canGoForward());
}
