#include "ui/UIWebView.h"

#include "foundation/LazyModule.h"
#include "ui/WebEngineModule.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Schemes the engine loads itself; any other address is only reported.
bool isLoadableScheme(const QUrl& url)
{
    static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("about"),
                                     QStringLiteral("data"), QStringLiteral("blob"), QStringLiteral("qrc"),
                                     QStringLiteral("file")};
    return schemes.contains(url.scheme().toLower());
}

// The engine module, loaded with the first page; null when it is missing.
WebEngineModule* engine()
{
    static WebEngineModule* module = [] {
        auto entry = reinterpret_cast<WebEngineModuleEntry>(LazyModule::resolve("webengine", CRM_WEBENGINE_MODULE_ENTRY));
        return entry ? entry() : nullptr;
    }();
    return module;
}

// The only addresses a new window's request may load in the view.
bool isWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

// The page's reports, handed to the view.
class UIWebView::Host final : public WebEnginePageHost {
public:
    explicit Host(UIWebView* view) : view_(view) {}

    bool acceptNavigation(const QUrl& url, Navigation type, bool mainFrame) override
    {
        return view_->decideNavigation(url, static_cast<NavigationType>(type), mainFrame);
    }

    void loadingChanged(const QUrl& url, LoadStatus status, int errorCode, const QString& errorString) override
    {
        view_->onLoadingChanged(url, int(status), errorCode, errorString);
    }

    void loadProgress(int percent) override { view_->onLoadProgress(percent); }
    void newWindowRequested(const QUrl& url, bool userInitiated) override
    {
        view_->onNewWindowRequested(url, userInitiated);
    }

private:
    UIWebView* view_;
};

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
        page_->detach();
        delete page_;
        page_ = nullptr;
    }
}

void UIWebView::init()
{
    host_ = std::make_unique<Host>(this);
    WebEngineModule* module = engine();
    if (!module) return;
    page_ = module->newPage(host_.get(), this);
    QWidget* shown = page_->widget();
    shown->setGeometry(bounds().toAlignedRect());
    shown->show();
}

// Without the engine a load fails at once, as an unreachable page would.
void UIWebView::failWithoutEngine(const QUrl& url)
{
    QPointer<UIWebView> guard(this);
    QTimer::singleShot(0, this, [guard, url] {
        if (!guard) return;
        const Error error(QString::fromLatin1(kErrorDomain), -1,
                          {{QString::fromLatin1(Error::kDescriptionKey), QStringLiteral("No web engine")},
                           {QStringLiteral("NSErrorFailingURLStringKey"), url.toString()}});
        guard->reportProgress(1);
        if (UIWebViewDelegate* d = guard->delegate_.get()) d->didFailLoadWithError(guard, error);
    });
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
    if (!page_) return failWithoutEngine(url);
    page_->load(url);
}

void UIWebView::loadHTMLString(const QString& html, const QUrl& baseURL)
{
    htmlBase_ = baseURL;
    htmlPending_ = true;
    if (!page_) return failWithoutEngine(baseURL);
    page_->setHtml(html, baseURL);
}

void UIWebView::reload()
{
    if (page_) page_->reload();
}

void UIWebView::stopLoading()
{
    if (page_) page_->stop();
}

void UIWebView::goBack()
{
    if (page_) page_->goBack();
}

void UIWebView::goForward()
{
    if (page_) page_->goForward();
}

bool UIWebView::canGoBack() const
{
    return page_ && page_->canGoBack();
}

bool UIWebView::canGoForward() const
{
    return page_ && page_->canGoForward();
}

bool UIWebView::isLoading() const
{
    return loading_;
}

QUrl UIWebView::request() const
{
    return page_ ? page_->url() : QUrl();
}

QString UIWebView::pageTitle() const
{
    return page_ ? page_->title() : QString();
}

double UIWebView::estimatedProgress() const
{
    return progress_;
}

void UIWebView::evaluateJavaScript(const QString& script, const ScriptResult& result, ScriptWorld world)
{
    QPointer<UIWebView> guard(this);
    if (!page_) {
        if (result) QTimer::singleShot(0, this, [guard, result] { if (guard) result(QVariant()); });
        return;
    }
    const auto inWorld = world == ScriptWorld::Own ? WebEnginePage::ScriptWorld::Own : WebEnginePage::ScriptWorld::Page;
    page_->runJavaScript(script, inWorld, [guard, result](const QVariant& value) {
        if (guard && !guard->destroying_ && result) result(value);
    });
}

void UIWebView::addOwnDocumentScript(const QString& source)
{
    if (page_) page_->addOwnDocumentScript(QStringLiteral("own-%1").arg(++ownScripts_), source);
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

void UIWebView::prepareApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void UIWebView::deleteCookiesForURL(const QUrl& url)
{
    if (WebEngineModule* module = engine()) module->deleteCookiesForURL(url);
}

QList<QNetworkCookie> UIWebView::cookiesForURL(const QUrl& url)
{
    WebEngineModule* module = engine();
    return module ? module->cookiesForURL(url) : QList<QNetworkCookie>();
}

void UIWebView::setCookie(const QNetworkCookie& cookie, const QUrl& origin)
{
    if (WebEngineModule* module = engine()) module->setCookie(cookie, origin);
}

void UIWebView::removeAllCachedResponses()
{
    if (WebEngineModule* module = engine()) module->removeAllCachedResponses();
}

void UIWebView::layoutSubviews()
{
    UIView::layoutSubviews();
    if (page_) page_->widget()->setGeometry(QRect(QPoint(0, 0), bounds().size().toSize()));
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
        allowed = d->shouldStartLoadWithRequest(this, Request{asked, request(), mainFrame}, type);
    }
    // An unknown scheme is reported, never opened outside the application.
    if (!isLoadableScheme(url)) allowed = false;
    if (mainFrame) {
        if (allowed) refused_.remove(url);
        else refused_.insert(url);
    }
    // A refused navigation of the page takes the place of the load the view
    // shows, and the engine may say nothing more of either while a picture
    // or a frame of the page still loads (for ever, when it never answers):
    // the refusal ends that load now, whatever the page's parts do.
    if (mainFrame && !allowed) endRefusedLoad();
    return allowed;
}

void UIWebView::endRefusedLoad()
{
    if (!loading_) return;
    loading_ = false;
    reportProgress(1);
    if (UIWebViewDelegate* d = delegate_.get()) d->webViewDidFinishLoad(this);
}

void UIWebView::onLoadingChanged(const QUrl& url, int statusCode, int errorCode, const QString& errorString)
{
    using Status = WebEnginePageHost::LoadStatus;
    const auto status = static_cast<Status>(statusCode);
    // A refused navigation, or one that only reported an unknown scheme, is
    // no load for the delegate. The engine reports one load at a time,
    // though: a refused navigation the page started while it still loaded
    // took that load's place, and the engine tells nothing more of it, so
    // the refusal's end ends the load the view shows.
    if (refused_.contains(url) || !isLoadableScheme(url)) {
        if (status == Status::Started) return;
        refused_.remove(url);
        endRefusedLoad();
        return;
    }
    UIWebViewDelegate* d = delegate_.get();
    switch (status) {
    case Status::Started:
        loading_ = true;
        reportProgress(0);
        if ((d = delegate_.get())) d->webViewDidStartLoad(this);
        break;
    case Status::Succeeded:
        if (!loading_) return;
        loading_ = false;
        reportProgress(1);
        if ((d = delegate_.get())) d->webViewDidFinishLoad(this);
        break;
    case Status::Stopped:
    case Status::Failed: {
        if (!loading_) return;
        loading_ = false;
        const bool stopped = status == Status::Stopped;
        const Error error(QString::fromLatin1(kErrorDomain), stopped ? kCancelledCode : errorCode,
                          {{QString::fromLatin1(Error::kDescriptionKey), errorString},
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

void UIWebView::onNewWindowRequested(const QUrl& url, bool userInitiated)
{
    bool allowed = true;
    if (UIWebViewDelegate* d = delegate_.get())
        allowed = d->shouldStartLoadWithRequest(this, Request{url, request(), true}, NavigationType::NewWindow);
    // The request is left unanswered, so no window of its own opens.
    if (!allowed || !userInitiated || !isWebScheme(url) || url.host().isEmpty()) return;
    approved_ = url;
    page_->load(url);
}

void UIWebView::reportProgress(double progress)
{
    progress_ = progress;
    if (UIWebViewDelegate* d = delegate_.get()) d->updateProgress(this, progress);
}
