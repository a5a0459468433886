#pragma once

#include "foundation/Error.h"
#include "ui/UIView.h"
#include "ui/WeakDelegate.h"

#include <QList>
#include <QNetworkCookie>
#include <QSet>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>

class UIWebView;
class WebEnginePage;
class WebEnginePageHost;

// Decides and observes the navigations of a web view. Every answer defaults to yes.
class UIWebViewDelegate {
public:
    // NewWindow: a page's request for a window of its own, from any of its
    // frames (the engine does not tell which), by script or by a tap.
    enum class NavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other, NewWindow };

    // One navigation: the address asked for, the address of the page shown
    // when it began, and whether it loads the whole page (not a frame in it;
    // a new window's request counts as the whole page's).
    struct Request {
        QUrl url;
        QUrl pageURL;
        bool mainFrame = true;
    };

    virtual ~UIWebViewDelegate() = default;
    // Asked for every navigation: links, forms, scripts, redirects, history,
    // loads from code, new windows, and addresses whose scheme no web page
    // loads (those are never opened elsewhere, whatever the answer).
    virtual bool shouldStartLoadWithRequest(UIWebView* webView, const Request& request,
                                            NavigationType navigationType);
    virtual void webViewDidStartLoad(UIWebView* webView);
    virtual void webViewDidFinishLoad(UIWebView* webView);
    virtual void didFailLoadWithError(UIWebView* webView, const Error& error);
    // The page's load progress from 0 (started) to 1 (finished or failed).
    virtual void updateProgress(UIWebView* webView, double progress);
};

// A web page in a view, over Qt WebEngine (a module loaded with the first
// page; without it a load fails at once). Every navigation asks the
// delegate first; an address with a scheme web pages do not load ("tel:",
// a command word of the page) reaches the delegate and then goes nowhere:
// it is never handed to the desktop. A page's request for a new window is
// asked as a NewWindow navigation and, when allowed, opens in this view,
// but only for an http or https address and only when a person's tap or
// key asked for it: a frame's script alone never replaces the page (the
// engine takes a load of this view for the application's own, so neither
// its rule that a frame of another site needs a tap to move the top page
// nor its refusal of a top-level data: page would hold).
//
// Refused navigations produce no load callbacks. A load the code stops
// fails with the cancelled code (-999). A page that cannot load shows
// blank, never the engine's own (English) error page.
//
// The pages share one in-memory profile: cookies live as long as the
// process; responses are not cached.
class UIWebView : public UIView {
    Q_OBJECT
public:
    using NavigationType = UIWebViewDelegate::NavigationType;
    using Request = UIWebViewDelegate::Request;
    using ScriptResult = std::function<void(const QVariant& result)>;
    // Page: among the page's own scripts. Own: in a script world of the
    // application's own, which shares the page's document but none of its
    // script state: the page's scripts neither see what is defined there nor
    // change the built-in objects it uses.
    enum class ScriptWorld { Page, Own };

    static constexpr const char* kErrorDomain = "NSURLErrorDomain";
    static constexpr int kCancelledCode = -999;

    explicit UIWebView(QWidget* parent = nullptr);
    explicit UIWebView(const QRectF& frame, QWidget* parent = nullptr);
    ~UIWebView() override;

    UIWebViewDelegate* delegate() const;
    void setDelegate(UIWebViewDelegate* delegate);

    void loadRequest(const QUrl& url);
    // Shows `html` as a page whose address is `baseURL` (relative links and
    // resources resolve against it; the delegate is asked with it).
    void loadHTMLString(const QString& html, const QUrl& baseURL = {});
    void reload();
    void stopLoading();
    void goBack();
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    bool isLoading() const;

    // The address of the page shown.
    QUrl request() const;
    QString pageTitle() const;
    // 0 to 1; 1 when no load runs.
    double estimatedProgress() const;

    // Runs `script` in the page; `result` receives its value (null for none)
    // on the main thread, unless the web view is gone by then.
    void evaluateJavaScript(const QString& script, const ScriptResult& result = {},
                            ScriptWorld world = ScriptWorld::Page);
    // Runs `source` in the Own world of every top document this view shows
    // from now on, as soon as the document is created, before any script of
    // the page, however long its frames and pictures take; never in a frame.
    void addOwnDocumentScript(const QString& source);

    bool scalesPageToFit() const;
    void setScalesPageToFit(bool scales);

    // Call before the application object is made, in every program that may
    // show a page: the web engine, loaded with the first page, draws through
    // the GL contexts the application then shares with it.
    static void prepareApplication();

    // --- The shared cookie store and cache of every web view.
    // Deletes the cookies that would be sent to the host of `url` (its
    // domain cookies included).
    static void deleteCookiesForURL(const QUrl& url);
    // The cookies known for the host of `url`.
    static QList<QNetworkCookie> cookiesForURL(const QUrl& url);
    static void setCookie(const QNetworkCookie& cookie, const QUrl& origin);
    // Drops every cached response (the shared profile keeps none).
    static void removeAllCachedResponses();

    void layoutSubviews() override;

private:
    class Host;
    void init();
    bool decideNavigation(const QUrl& url, NavigationType type, bool mainFrame);
    void onLoadingChanged(const QUrl& url, int status, int errorCode, const QString& errorString);
    void onLoadProgress(int percent);
    void onNewWindowRequested(const QUrl& url, bool userInitiated);
    void reportProgress(double progress);
    void failWithoutEngine(const QUrl& url);
    // Ends the load the view shows, as finished, for a refused navigation.
    void endRefusedLoad();

    std::unique_ptr<Host> host_;
    WebEnginePage* page_ = nullptr; // null when the engine module is missing
    WeakDelegate<UIWebViewDelegate> delegate_;
    QSet<QUrl> refused_;
    QUrl approved_;            // a new window's address the delegate has already allowed
    QUrl htmlBase_;            // the address a pending loadHTMLString is asked with
    bool htmlPending_ = false;
    bool loading_ = false;
    bool destroying_ = false;
    bool scalesPageToFit_ = false;
    double progress_ = 1;
    int ownScripts_ = 0;
};
