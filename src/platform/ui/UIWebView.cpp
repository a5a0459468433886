#include "ui/UIWebView.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineCookieStore>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

// --- The engine page: hands every navigation to its web view.
class WebEnginePage final : public QWebEnginePage {
public:
    WebEnginePage(QWebEngineProfile* profile, UIWebView* owner, QObject* parent)
        : QWebEnginePage(profile, parent), owner_(owner)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        return owner_ && owner_->decideNavigation(url, toNavigationType(type), isMainFrame);
    }

private:
    static UIWebView::NavigationType toNavigationType(NavigationType type)
    {
        switch (type) {
        case NavigationTypeLinkClicked: return UIWebView::NavigationType::LinkClicked;
        case NavigationTypeFormSubmitted: return UIWebView::NavigationType::FormSubmitted;
        case NavigationTypeBackForward: return UIWebView::NavigationType::BackForward;
        case NavigationTypeReload: return UIWebView::NavigationType::Reload;
        default: return UIWebView::NavigationType::Other;
        }
    }

    QPointer<UIWebView> owner_;
};

namespace {

// Schemes the engine loads itself; any other address is only reported.
bool isLoadableScheme(const QUrl& url)
{
    static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("about"),
                                     QStringLiteral("data"), QStringLiteral("blob"), QStringLiteral("qrc"),
                                     QStringLiteral("file")};
    return schemes.contains(url.scheme().toLower());
}

// True when a cookie of `domain` is sent to `host`.
bool domainMatches(const QString& cookieDomain, const QString& host)
{
    QString domain = cookieDomain.toLower();
    const QString h = host.toLower();
    if (domain.startsWith(QLatin1Char('.'))) domain.remove(0, 1);
    return !domain.isEmpty() && (h == domain || h.endsWith(QLatin1Char('.') + domain));
}

// The one profile of every web view, with the cookies it holds, known from
// the store's signals (the store itself cannot be read synchronously).
struct SharedProfile {
    QWebEngineProfile* profile = nullptr;
    QList<QNetworkCookie> cookies;

    static SharedProfile& instance()
    {
        static SharedProfile shared;
        if (!shared.profile) shared.create();
        return shared;
    }

    void create()
    {
        // Parented to the application, so it outlives every page (pages are
        // destroyed with their views before the application goes).
        profile = new QWebEngineProfile(QCoreApplication::instance());
        // No HTTP cache: every opening fetches its page anew, and nothing
        // needs clearing (the engine's clearing holds up a page loading
        // meanwhile, for as long as it pleases).
        profile->setHttpCacheType(QWebEngineProfile::NoCache);
        QWebEngineCookieStore* store = profile->cookieStore();
        QObject::connect(store, &QWebEngineCookieStore::cookieAdded, profile, [this](const QNetworkCookie& cookie) {
            removeMatching(cookie);
            cookies.append(cookie);
        });
        QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, profile,
                         [this](const QNetworkCookie& cookie) { removeMatching(cookie); });
        QObject::connect(profile, &QObject::destroyed, [this] {
            profile = nullptr;
            cookies.clear();
        });
        store->loadAllCookies();
    }

    void removeMatching(const QNetworkCookie& cookie)
    {
        cookies.removeIf([&cookie](const QNetworkCookie& known) { return known.hasSameIdentifier(cookie); });
    }

    QList<QNetworkCookie> cookiesFor(const QUrl& url) const
    {
        QList<QNetworkCookie> found;
        for (const QNetworkCookie& cookie : cookies) {
            if (domainMatches(cookie.domain(), url.host())) found.append(cookie);
        }
        return found;
    }
};

} // namespace

// --- Delegate defaults.
bool UIWebViewDelegate::shouldStartLoadWithRequest(UIWebView*, const Request&, NavigationType) { return true; }
void UIWebViewDelegate::webViewDidStartLoad(UIWebView*) {}
void UIWebViewDelegate::webViewDidFinishLoad(UIWebView*) {}
void UIWebViewDelegate::didFailLoadWithError(UIWebView*, const Error&) {}
void UIWebViewDelegate::updateProgress(UIWebView*, double) {}

// --- The web view.
UIWebView::UIWebView(QWidget* parent) : UIView(parent)
{
    init();
}

UIWebView::UIWebView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    init();
}

UIWebView::~UIWebView()
{
    // The page goes before the view that shows it, and no callback of it
    // reaches this half-destroyed object (a page going away answers its
    // pending scripts at once).
    destroying_ = true;
    if (page_) {
        page_->disconnect(this);
        delete page_;
        page_ = nullptr;
    }
}

void UIWebView::init()
{
    engineView_ = new QWebEngineView(this);
    page_ = new WebEnginePage(SharedProfile::instance().profile, this, engineView_);
    // Addresses of unknown schemes must reach acceptNavigationRequest (which
    // never lets them through) instead of being dropped before it.
    page_->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    engineView_->setPage(page_);
    engineView_->setGeometry(bounds().toAlignedRect());
    engineView_->show();

    connect(page_, &QWebEnginePage::loadingChanged, this, &UIWebView::onLoadingChanged);
    connect(page_, &QWebEnginePage::loadProgress, this, &UIWebView::onLoadProgress);
    connect(page_, &QWebEnginePage::newWindowRequested, this, &UIWebView::onNewWindowRequested);
}

UIWebViewDelegate* UIWebView::delegate() const
{
    return delegate_.get();
}

void UIWebView::setDelegate(UIWebViewDelegate* delegate)
{
    delegate_.set(delegate);
}

void UIWebView::loadRequest(const QUrl& url)
{
    htmlPending_ = false;
    page_->load(url);
}

void UIWebView::loadHTMLString(const QString& html, const QUrl& baseURL)
{
    htmlBase_ = baseURL;
    htmlPending_ = true;
    page_->setHtml(html, baseURL);
}

void UIWebView::reload()
{
    page_->triggerAction(QWebEnginePage::Reload);
}

void UIWebView::stopLoading()
{
    page_->triggerAction(QWebEnginePage::Stop);
}

// Back and forward go to the neighbouring entry of the history. The engine's
// own back skips an entry whose page moved on by script without a person's
// gesture, and does nothing when every earlier entry is such a page, while
// canGoBack stays true: the back button would then do nothing at all.
void UIWebView::goBack()
{
    QWebEngineHistory* history = page_->history();
    if (history->canGoBack())
        history->goToItem(history->backItem());
}

void UIWebView::goForward()
{
    QWebEngineHistory* history = page_->history();
    if (history->canGoForward())
        history->goToItem(history->forwardItem());
}

bool UIWebView::canGoBack() const
{
    return page_->action(QWebEnginePage::Back)->isEnabled();
}

bool UIWebView::canGoForward() const
{
    return page_->action(QWebEnginePage::Forward)->isEnabled();
}

bool UIWebView::isLoading() const
{
    return loading_;
}

QUrl UIWebView::request() const
{
    return page_->url();
}

QString UIWebView::pageTitle() const
{
    return page_->title();
}

double UIWebView::estimatedProgress() const
{
    return progress_;
}

void UIWebView::evaluateJavaScript(const QString& script, const ScriptResult& result)
{
    QPointer<UIWebView> guard(this);
    page_->runJavaScript(script, [guard, result](const QVariant& value) {
        if (guard && !guard->destroying_ && result) result(value);
    });
}

bool UIWebView::scalesPageToFit() const
{
    return scalesPageToFit_;
}

void UIWebView::setScalesPageToFit(bool scales)
{
    // Desktop pages are laid out for the view's width already; the flag is kept
    // for callers that read it back.
    scalesPageToFit_ = scales;
}

void UIWebView::deleteCookiesForURL(const QUrl& url)
{
    SharedProfile& shared = SharedProfile::instance();
    QWebEngineCookieStore* store = shared.profile->cookieStore();
    const QList<QNetworkCookie> matching = shared.cookiesFor(url);
    for (const QNetworkCookie& cookie : matching) {
        store->deleteCookie(cookie);
        shared.removeMatching(cookie);
    }
}

QList<QNetworkCookie> UIWebView::cookiesForURL(const QUrl& url)
{
    return SharedProfile::instance().cookiesFor(url);
}

void UIWebView::setCookie(const QNetworkCookie& cookie, const QUrl& origin)
{
    SharedProfile::instance().profile->cookieStore()->setCookie(cookie, origin);
}

void UIWebView::removeAllCachedResponses()
{
    QWebEngineProfile* profile = SharedProfile::instance().profile;
    if (profile->httpCacheType() != QWebEngineProfile::NoCache)
        profile->clearHttpCache();
}

QWebEnginePage* UIWebView::page() const
{
    return page_;
}

void UIWebView::layoutSubviews()
{
    UIView::layoutSubviews();
    engineView_->setGeometry(QRect(QPoint(0, 0), bounds().size().toSize()));
}

bool UIWebView::decideNavigation(const QUrl& url, NavigationType type, bool mainFrame)
{
    QUrl asked = url;
    // The data address of loadHTMLString is asked as its base address.
    if (htmlPending_ && mainFrame && url.scheme() == QLatin1String("data")) {
        htmlPending_ = false;
        asked = htmlBase_.isEmpty() ? QUrl(QStringLiteral("about:blank")) : htmlBase_;
    }
    bool allowed = true;
    if (mainFrame && !approved_.isEmpty() && url == approved_) {
        approved_.clear();
    } else if (UIWebViewDelegate* d = delegate_.get()) {
        allowed = d->shouldStartLoadWithRequest(this, Request{asked, page_->url(), mainFrame}, type);
    }
    // An unknown scheme is reported, never opened outside the application.
    if (!isLoadableScheme(url)) allowed = false;
    if (mainFrame) {
        if (allowed) refused_.remove(url);
        else refused_.insert(url);
    }
    return allowed;
}

void UIWebView::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    const QUrl url = info.url();
    // A refused navigation, or one that only reported an unknown scheme, is
    // no load for the delegate.
    if (refused_.contains(url) || !isLoadableScheme(url)) {
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus) refused_.remove(url);
        return;
    }
    UIWebViewDelegate* d = delegate_.get();
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        loading_ = true;
        reportProgress(0);
        if ((d = delegate_.get())) d->webViewDidStartLoad(this);
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        if (!loading_) return;
        loading_ = false;
        reportProgress(1);
        if ((d = delegate_.get())) d->webViewDidFinishLoad(this);
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus: {
        if (!loading_) return;
        loading_ = false;
        const bool stopped = info.status() == QWebEngineLoadingInfo::LoadStoppedStatus;
        const Error error(QString::fromLatin1(kErrorDomain), stopped ? kCancelledCode : info.errorCode(),
                          {{QString::fromLatin1(Error::kDescriptionKey), info.errorString()},
                           {QStringLiteral("NSErrorFailingURLStringKey"), url.toString()}});
        reportProgress(1);
        if ((d = delegate_.get())) d->didFailLoadWithError(this, error);
        break;
    }
    }
}

void UIWebView::onLoadProgress(int percent)
{
    if (loading_ && percent > 0 && percent < 100) reportProgress(percent / 100.0);
}

void UIWebView::onNewWindowRequested(QWebEngineNewWindowRequest& request)
{
    const QUrl url = request.requestedUrl();
    bool allowed = true;
    if (UIWebViewDelegate* d = delegate_.get())
        allowed = d->shouldStartLoadWithRequest(this, Request{url, page_->url(), true}, NavigationType::NewWindow);
    // The request is left unanswered, so no window of its own opens.
    if (!allowed || url.isEmpty() || !isLoadableScheme(url)) return;
    approved_ = url;
    page_->load(url);
}

void UIWebView::reportProgress(double progress)
{
    progress_ = progress;
    if (UIWebViewDelegate* d = delegate_.get()) d->updateProgress(this, progress);
}
