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
    // WeChat's answer to the client's request, as the app delegate gets it.
    void answer(int errCode, const QString& code = {});

    static bool toastShowing(const QString& text);
    static bool waitForToast(const QString& text, int ms = 5000);
    static int toastCount();
    static bool settle();
    QList<RecordedRequest> sent(const char* path) const { return backend.requestsTo(QString::fromLatin1(path)); }

    WeChatModel model;
    std::unique_ptr<UIWindow> window;
};
