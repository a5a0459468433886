#pragma once

// The in-app web page driven as a person uses it: the whole client's
// application delegate (it turns WeChat's answers into "wxBound"), a
// navigation stack in a shown window, and the fake back end serving the
// pages, the pictures, the WeChat API and the partner application.
#include "WeChatModel.h"
#include "WholeAppTest.h"

#include "crm/ZQWebViewController.h"

#include <QString>
#include <memory>

class ZQNavigationController;

class WebPageTest : public WholeAppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString url(const QString& path) const { return backend.httpRoot() + path; }
    QString url(const char* path) const { return url(QString::fromLatin1(path)); }
    // Installs the model's routes again after a test changed it.
    void serve() { model.install(backend); }

    // Pushes a page for `address`; waits for its load when `waitForLoad`
    // and the address is served here.
    ZQWebViewController* open(const QString& address, bool isMe = false, bool waitForLoad = true);
    ZQNavigationController* navigation() const;
    // Clicks the front page's link with that text; false when there is none.
    bool clickLink(ZQWebViewController* page, const QString& text);
    // With WeChat installed, opens the links page and taps "绑定微信"; waits
    // for the authorisation request.
    ZQWebViewController* startBinding();
    // A person's tap on the centre of the top document's first element
    // matching the CSS `selector` (a frame's element is tapped through its
    // <iframe>): mouse events on the web engine's own view. False when the
    // page has no such element.
    bool tapElement(ZQWebViewController* page, const QString& selector);
    // Runs `script` in the top document and waits for its value.
    static QVariant evaluate(ZQWebViewController* page, const QString& script);
    // WeChat's answer to the client's request, as the app delegate gets it.
    void answer(int errCode, const QString& code = {});
    // An answer carrying `state`, whichever request it claims to answer.
    void answer(int errCode, const QString& code, const QString& state);

    static bool toastShowing(const QString& text);
    static bool waitForToast(const QString& text, int ms = EventPump::kBoundMs);
    static int toastCount();
    static bool settle();
    QList<RecordedRequest> sent(const char* path) const { return backend.requestsTo(QString::fromLatin1(path)); }

    WeChatModel model;
    std::unique_ptr<UIWindow> window;
};
