// The web engine module: Qt WebEngine behind the interfaces of
// ui/WebEngineModule.h. Loaded by UIWebView on its first page.
#include "ui/WebEngineModule.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineCookieStore>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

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

// The engine page: hands every navigation to its host.
class HostedPage final : public QWebEnginePage {
public:
    HostedPage(QWebEngineProfile* profile, WebEnginePageHost* host, QObject* parent)
        : QWebEnginePage(profile, parent), host_(host)
    {
    }

    void detach() { host_ = nullptr; }
    WebEnginePageHost* host() const { return host_; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        return host_ && host_->acceptNavigation(url, toNavigation(type), isMainFrame);
    }

private:
    static WebEnginePageHost::Navigation toNavigation(NavigationType type)
    {
        using N = WebEnginePageHost::Navigation;
        switch (type) {
        case NavigationTypeLinkClicked: return N::LinkClicked;
        case NavigationTypeFormSubmitted: return N::FormSubmitted;
        case NavigationTypeBackForward: return N::BackForward;
        case NavigationTypeReload: return N::Reload;
        default: return N::Other;
        }
    }

    WebEnginePageHost* host_;
};

class EnginePage final : public WebEnginePage {
public:
    EnginePage(WebEnginePageHost* host, QWidget* parent)
    {
        view_ = new QWebEngineView(parent);
        page_ = new HostedPage(SharedProfile::instance().profile, host, view_);
        // Addresses of unknown schemes must reach acceptNavigationRequest (which
        // never lets them through) instead of being dropped before it.
        page_->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
        // A page that cannot load stays blank, as on the phone: the engine's
        // own error page is in English and names the engine.
        page_->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        view_->setPage(page_);
        QObject::connect(page_, &QWebEnginePage::loadingChanged, page_, [this](const QWebEngineLoadingInfo& info) {
            if (WebEnginePageHost* h = page_->host()) h->loadingChanged(info.url(), toStatus(info.status()),
                                                                         info.errorCode(), info.errorString());
        });
        QObject::connect(page_, &QWebEnginePage::loadProgress, page_, [this](int percent) {
            if (WebEnginePageHost* h = page_->host()) h->loadProgress(percent);
        });
        QObject::connect(page_, &QWebEnginePage::newWindowRequested, page_, [this](QWebEngineNewWindowRequest& r) {
            if (WebEnginePageHost* h = page_->host()) h->newWindowRequested(r.requestedUrl(), r.isUserInitiated());
        });
    }

    // The page goes before the view that shows it (a page going away answers
    // its pending scripts at once, and they find their guard gone).
    ~EnginePage() override
    {
        page_->detach();
        delete page_;
        delete view_;
    }

    QWidget* widget() override { return view_; }
    void load(const QUrl& url) override { page_->load(url); }
    void setHtml(const QString& html, const QUrl& baseURL) override { page_->setHtml(html, baseURL); }
    void reload() override { page_->triggerAction(QWebEnginePage::Reload); }
    void stop() override { page_->triggerAction(QWebEnginePage::Stop); }

    // Back and forward go to the neighbouring entry of the history. The engine's
    // own back skips an entry whose page moved on by script without a person's
    // gesture, and does nothing when every earlier entry is such a page, while
    // canGoBack stays true: the back button would then do nothing at all.
    void goBack() override
    {
        QWebEngineHistory* history = page_->history();
        if (history->canGoBack()) history->goToItem(history->backItem());
    }

    void goForward() override
    {
        QWebEngineHistory* history = page_->history();
        if (history->canGoForward()) history->goToItem(history->forwardItem());
    }

    bool canGoBack() const override { return page_->action(QWebEnginePage::Back)->isEnabled(); }
    bool canGoForward() const override { return page_->action(QWebEnginePage::Forward)->isEnabled(); }
    QUrl url() const override { return page_->url(); }
    QString title() const override { return page_->title(); }

    void runJavaScript(const QString& script, ScriptWorld world,
                       const std::function<void(const QVariant&)>& done) override
    {
        page_->runJavaScript(script, worldId(world), [done](const QVariant& value) {
            if (done) done(value);
        });
    }

    void addOwnDocumentScript(const QString& name, const QString& source) override
    {
        QWebEngineScript script;
        script.setName(name);
        script.setSourceCode(source);
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setRunsOnSubFrames(false);
        script.setWorldId(worldId(ScriptWorld::Own));
        page_->scripts().insert(script);
    }

    void detach() override { page_->detach(); }

private:
    static quint32 worldId(ScriptWorld world)
    {
        return world == ScriptWorld::Own ? QWebEngineScript::ApplicationWorld : QWebEngineScript::MainWorld;
    }

    static WebEnginePageHost::LoadStatus toStatus(QWebEngineLoadingInfo::LoadStatus status)
    {
        using S = WebEnginePageHost::LoadStatus;
        switch (status) {
        case QWebEngineLoadingInfo::LoadStartedStatus: return S::Started;
        case QWebEngineLoadingInfo::LoadSucceededStatus: return S::Succeeded;
        case QWebEngineLoadingInfo::LoadStoppedStatus: return S::Stopped;
        case QWebEngineLoadingInfo::LoadFailedStatus: return S::Failed;
        }
        return S::Failed;
    }

    QPointer<QWebEngineView> view_;
    HostedPage* page_ = nullptr;
};

class Module final : public WebEngineModule {
public:
    WebEnginePage* newPage(WebEnginePageHost* host, QWidget* parent) override { return new EnginePage(host, parent); }

    void deleteCookiesForURL(const QUrl& url) override
    {
        SharedProfile& shared = SharedProfile::instance();
        QWebEngineCookieStore* store = shared.profile->cookieStore();
        const QList<QNetworkCookie> matching = shared.cookiesFor(url);
        for (const QNetworkCookie& cookie : matching) {
            store->deleteCookie(cookie);
            shared.removeMatching(cookie);
        }
    }

    QList<QNetworkCookie> cookiesForURL(const QUrl& url) override { return SharedProfile::instance().cookiesFor(url); }

    void setCookie(const QNetworkCookie& cookie, const QUrl& origin) override
    {
        SharedProfile::instance().profile->cookieStore()->setCookie(cookie, origin);
    }

    void removeAllCachedResponses() override
    {
        QWebEngineProfile* profile = SharedProfile::instance().profile;
        if (profile->httpCacheType() != QWebEngineProfile::NoCache) profile->clearHttpCache();
    }
};

} // namespace

extern "C" Q_DECL_EXPORT WebEngineModule* crmWebEngineModule()
{
    static Module module;
    return &module;
}
