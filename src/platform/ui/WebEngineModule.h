#pragma once

// The web engine behind UIWebView, in a module of its own ("webengine",
// see LazyModule) so that only a program that shows a page maps it. The
// interfaces hold only Qt and standard types and inline members: the module
// links nothing of the client.
#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;

// What a page tells the view that shows it.
class WebEnginePageHost {
public:
    // Kinds of navigation, in the order of UIWebViewDelegate::NavigationType.
    enum class Navigation { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };
    enum class LoadStatus { Started, Succeeded, Stopped, Failed };

    virtual ~WebEnginePageHost() = default;
    virtual bool acceptNavigation(const QUrl& url, Navigation type, bool mainFrame) = 0;
    virtual void loadingChanged(const QUrl& url, LoadStatus status, int errorCode, const QString& errorString) = 0;
    virtual void loadProgress(int percent) = 0;
    // A page's request for a window of its own; left unanswered, no window
    // opens. `userInitiated`: it came straight from a person's tap or key.
    virtual void newWindowRequested(const QUrl& url, bool userInitiated) = 0;
};

// One page with the widget that shows it.
class WebEnginePage {
public:
    // Where a script runs: among the page's own scripts, or in a world of the
    // application's own that shares the document but none of the page's
    // script state (its globals, its changes to built-in objects).
    enum class ScriptWorld { Page, Own };

    virtual ~WebEnginePage() = default;
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void setHtml(const QString& html, const QUrl& baseURL) = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    // `done` is called on the main thread, also when the page goes first.
    virtual void runJavaScript(const QString& script, ScriptWorld world,
                               const std::function<void(const QVariant&)>& done) = 0;
    // Runs `source` in the Own world of every top document created from now
    // on, as soon as it is created (before any script of the page); never
    // in a frame.
    virtual void addOwnDocumentScript(const QString& name, const QString& source) = 0;
    // Stops every callback to the host (the host is going away).
    virtual void detach() = 0;
};

// The module's entry: pages and the one profile they share.
class WebEngineModule {
public:
    virtual ~WebEngineModule() = default;
    // A page whose widget is a child of `parent`, reporting to `host`.
    virtual WebEnginePage* newPage(WebEnginePageHost* host, QWidget* parent) = 0;
    virtual void deleteCookiesForURL(const QUrl& url) = 0;
    virtual QList<QNetworkCookie> cookiesForURL(const QUrl& url) = 0;
    virtual void setCookie(const QNetworkCookie& cookie, const QUrl& origin) = 0;
    virtual void removeAllCachedResponses() = 0;
};

// The symbol the module exports: returns its one entry object.
#define CRM_WEBENGINE_MODULE_ENTRY "crmWebEngineModule"
using WebEngineModuleEntry = WebEngineModule* (*)();
