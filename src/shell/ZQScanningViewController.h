#pragma once

#include "shell/ZQBaseViewController.h"
#include "ui/UIAlertView.h"
#include "ui/UIWebView.h"

#include <QColor>
#include <QPointer>
#include <optional>

class UINavigationBar;

// The page that tells how to join a company by its QR code. Made from its
// resource "ZQScanningViewController": a picture, a hint and a button that
// reads the code from a camera shot. Only a web address (http or https)
// found in the code is opened; anything else is reported as unreadable.
class ZQScanningViewController final : public ZQBaseViewController,
                                       public UIWebViewDelegate,
                                       public UIAlertViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQScanningViewController";

    explicit ZQScanningViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void initData();
    void initView();

    // Takes a camera shot and opens the first web address among its QR codes.
    void startScanning();

private:
    void buildPage();

    // The navigation bar's look as this page found it, given back when it goes.
    struct FoundBar {
        QPointer<UINavigationBar> bar;
        bool translucent = false;
        QColor tint;   // invalid: the bar had no tint of its own
    };
    std::optional<FoundBar> foundBar_;
};
