#pragma once

#include "shell/messenger/UIMainViewController.h"
#include "toolkit/sheets/DownSheet.h"
#include "ui/UIWebView.h"

#include <QPointer>
#include <QUrl>

class UIBarButtonItem;
class UIToolbar;

// The messenger's in-app web page: a web address or a page bundled with the
// client, a tool bar with back, forward and refresh, and a menu that hands
// the address to the browser. Only http and https addresses load; the
// bundled page loads from the client's own resources. Made from the
// storyboard "IOS8" as "UIWebViewController"; the opener sets the inputs
// before pushing it.
class UIWebViewController : public UIMainViewController, public UIWebViewDelegate, public DownSheetDelegate {
    Q_OBJECT
public:
    static constexpr const char* kStoryboard = "IOS8";
    static constexpr const char* kIdentifier = "UIWebViewController";
    static constexpr const char* kInvalidTip = "地址无效，无法打开";
    static constexpr const char* kOpenInBrowser = "在浏览器中打开";
    static constexpr double kToolbarHeight = 44;
    // The tag of the menu button on the navigation bar.
    static constexpr int kMenuTag = 106;

    explicit UIWebViewController(QObject* parent = nullptr);
    ~UIWebViewController() override;

    // Spaces removed, "https://" put in front of a bare host name and what
    // follows it (ScannedText::pageAddress); a null text leaves the address unset.
    void setUrl(const QString& text);
    QString url() const { return url_; }
    // The name (without ".html") of a page bundled with the client, shown instead of the address.
    QString htmlName;
    // No tool bar and no menu; links tapped in the page, and new windows it
    // asks for, are refused.
    bool hideToolbar = false;

    UIWebView* webView() const { return webView_; }
    UIToolbar* webToolBar() const { return webToolBar_; }
    UIBarButtonItem* backButtonItem() const { return backButtonItem_; }
    UIBarButtonItem* forwardButtonItem() const { return forwardButtonItem_; }
    UIBarButtonItem* refreshButtonItem() const { return refreshButtonItem_; }
    double toobarHeight() const { return toobarHeight_; }
    // The address handed to the web view (the bundled page's base address included); empty when none.
    QUrl loadedURL() const { return loadedURL_; }

    void viewDidLoad() override;
    void initBottomToolbarView() override {}

    void back(UIBarButtonItem* sender = nullptr);
    void forward(UIBarButtonItem* sender = nullptr);
    void refresh(UIBarButtonItem* sender = nullptr);
    void openInBrowser(UIBarButtonItem* sender = nullptr);

    // The bundled page's path, empty when the client has no page of that name.
    static QString bundledPagePath(const QString& name);
    static bool isWebAddress(const QUrl& address);

    // --- The web view's delegate.
    bool shouldStartLoadWithRequest(UIWebView* webView, const Request& request,
                                    NavigationType navigationType) override;
    void webViewDidFinishLoad(UIWebView* webView) override;

    // --- The menu sheet.
    void didSelectIndex(DownSheet* sheet, int index) override;

private:
    void loadPage();
    void layoutPage();

    QString url_;
    UIWebView* webView_ = nullptr;
    UIToolbar* webToolBar_ = nullptr;
    UIBarButtonItem* backButtonItem_ = nullptr;
    UIBarButtonItem* forwardButtonItem_ = nullptr;
    UIBarButtonItem* refreshButtonItem_ = nullptr;
    double toobarHeight_ = kToolbarHeight;
    QUrl loadedURL_;
    bool firstLoadPending_ = false;
};
