#pragma once

#include "shell/ZQBaseViewController.h"

#include <QString>

class UIWebView;

// The in-app web page: shows `showTitle` as its title and loads `showURL`.
// Made from its resource "ZQWebViewController" and pushed by the caller,
// which sets both before the push.
class ZQWebViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQWebViewController";
    explicit ZQWebViewController(QObject* parent = nullptr);
    ~ZQWebViewController() override;

    QString showTitle() const { return showTitle_; }
    void setShowTitle(const QString& title) { showTitle_ = title; }
    QString showURL() const { return showURL_; }
    void setShowURL(const QString& url) { showURL_ = url; }

    UIWebView* webView() const;

    void viewDidLoad() override;

private:
    QString showTitle_;
    QString showURL_;
    UIWebView* webView_ = nullptr;
};
