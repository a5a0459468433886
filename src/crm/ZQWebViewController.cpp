#include "crm/ZQWebViewController.h"

#include "foundation/DebugLog.h"
#include "toolkit/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIApplication.h"
#include "ui/UIWebView.h"

#include <QUrl>

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQWebViewController::kResourceName),
                                                         [] { return new ZQWebViewController; });

} // namespace

ZQWebViewController::ZQWebViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQWebViewController::~ZQWebViewController() = default;

UIWebView* ZQWebViewController::webView() const { return webView_; }

void ZQWebViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    setTitle(showTitle_);
    webView_ = new UIWebView(view()->bounds());
    webView_->setAutoresizingMask(UIView::FlexibleWidth | UIView::FlexibleHeight);
    view()->addSubview(webView_);

    // Addresses come from servers and messages: only web pages are loaded.
    const QUrl url(showURL_.trimmed());
    if (!UIApplication::sharedApplication().canOpenURL(url, UIApplication::URLKind::Web)) {
        ZQLog(QStringLiteral("not a web address, scheme \"%1\"").arg(url.scheme()));
        HudToast::showError(QStringLiteral("无法打开该网址"), view());
        return;
    }
    webView_->loadRequest(url);
}
