#pragma once

#include "crm/WebActivationRecord.h"
#include "crm/WebCommandRouter.h"
#include "shell/ZQBaseViewController.h"
#include "ui/UIWebView.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>

class ProgressHUD;
class UIProgressView;
namespace Events {
struct WeChatAnswered;
}

// The in-app web page: shows `showTitle` as its title and loads `showURL`
// under a thin progress bar. Pages of allowed origins drive four native
// commands by navigating their main frame to command addresses (a frame
// inside the page, or a window it asks for, runs none): binding the user's WeChat
// account to a partner account, saving pictures to the album, opening
// WeChat and sharing a page to the WeChat timeline. Made from its resource
// "ZQWebViewController" and pushed by the caller, which sets the properties
// before the push.
class ZQWebViewController final : public ZQBaseViewController, public UIWebViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQWebViewController";
    static constexpr double kBarHeight = 2.5;
    // Shown when the page asked for a command it may not run.
    static constexpr const char* kRefusedTip = "该操作未被允许";
    // Refusals closer together than this are one burst (one tip, one log line).
    static constexpr int kRefusalBurstMs = 1000;

    explicit ZQWebViewController(QObject* parent = nullptr);
    ~ZQWebViewController() override;

    QString showTitle() const { return showTitle_; }
    void setShowTitle(const QString& title) { showTitle_ = title; }
    QString showURL() const { return showURL_; }
    void setShowURL(const QString& url) { showURL_ = url; }
    // Set for an address that is loaded unchanged and may go to the browser.
    bool isMe() const { return isMe_; }
    void setIsMe(bool isMe) { isMe_ = isMe; }
    // The partner account of the last binding command.
    QString accountID() const { return accountID_; }

    UIWebView* webView() const;
    UIProgressView* progressView() const;
    // The address given to the web view; empty when `showURL` was refused.
    QUrl loadedURL() const { return loadedURL_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void addRightButton();
    void openInInternetExplorer();
    void emptyCookie();

    // --- The web view's delegate.
    bool shouldStartLoadWithRequest(UIWebView* webView, const Request& request,
                                    NavigationType navigationType) override;
    void updateProgress(UIWebView* webView, double progress) override;

    // --- The commands.
    void wxLoginWithAccountId(const QString& accountId);
    void authLogin(const Events::WeChatAnswered& answer);
    void saveImageWithUrls(const QStringList& urls);
    void openWX();
    void shareInfo(const QString& payload);
    static void leadToInstallWX();

private:
    // The request sent to WeChat whose answer ("wxBound") this page waits for.
    enum class Pending { None, Authorisation, Share };

    QUrl pageAddress() const;
    void runIfThePageAsked(const WebCommandRouter::Command& command, const QUrl& url);
    void runCommand(const WebCommandRouter::Command& command);
    void refuseCommand(const QString& reason);
    void hideWait();

    QString showTitle_;
    QString showURL_;
    bool isMe_ = false;
    QString accountID_;
    QUrl loadedURL_;
    UIWebView* webView_ = nullptr;
    UIProgressView* progressView_ = nullptr;
    Pending pending_ = Pending::None;
    QList<WebActivationRecord::Activation> activations_;   // taken from the page, not yet used
    QString authState_;            // the state of the pending authorisation request
    quint64 requestSerial_ = 0;    // counts the binding and share commands
    QPointer<ProgressHUD> wait_;   // "微信登录中" while an authorisation is pending
    QElapsedTimer lastRefusal_;    // since the last refused command
};
