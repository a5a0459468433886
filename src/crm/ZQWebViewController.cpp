#include "crm/ZQWebViewController.h"

#include "crm/WeChatBinding.h"
#include "crm/WebActivationRecord.h"
#include "crm/WebCommandRouter.h"
#include "crm/WebPictureSaver.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/NotificationCenter.h"
#include "routes/Events.h"
#include "sdk/WeChatApi.h"
#include "server/NSStringURL.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ImageDownloader.h"
#include "ui/ProgressHUD.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIActionSheet.h"
#include "ui/UIAlertView.h"
#include "ui/UIApplication.h"
#include "ui/UIProgressView.h"

#include <QDateTime>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrl>

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQWebViewController::kResourceName),
                                                         [] { return new ZQWebViewController; });

constexpr double kFadeSeconds = 0.27;

// The web view's height: the screen's less the status and navigation bars.
double webHeight()
{
    return Style::kScreenHeight - Style::kTopBarsHeight;
}

bool isWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// What the page's address becomes when the opener did not vouch for it:
// every character that may not stand in an address (spaces, Chinese text)
// is percent-encoded as UTF-8; escapes already there are kept.
QUrl escapedAddress(const QString& text)
{
    return QUrl::fromEncoded(NSStringURL::URLEncodedString(text).toLatin1());
}

} // namespace

ZQWebViewController::ZQWebViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQWebViewController::~ZQWebViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // A binding WeChat has not answered yet ends with the page; one already
    // answered runs on by itself.
    if (pending_ == Pending::Authorisation)
        hideWait();
}

UIWebView* ZQWebViewController::webView() const { return webView_; }

UIProgressView* ZQWebViewController::progressView() const { return progressView_; }

void ZQWebViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    setTitle(showTitle_);

    const QUrl address = pageAddress();
    if (address.isValid())
        emptyCookie();

    progressView_ = new UIProgressView(QRectF(0, 0, Style::kScreenWidth, kBarHeight));
    progressView_->setTransform(QTransform::fromScale(1, kBarHeight));
    progressView_->setProgressTintColor(Style::colorFromHex(QStringLiteral("#008b45")));
    view()->addSubview(progressView_);

    webView_ = new UIWebView(QRectF(0, 10, Style::kScreenWidth, webHeight()));
    webView_->setScalesPageToFit(true);
    webView_->setDelegate(this);
    // The record of the page's own activations is kept from the moment each
    // document is made: a command link works while a slow frame still loads.
    webView_->addOwnDocumentScript(WebActivationRecord::installScript());

    // The web view goes in first: what the page shows of its own (a
    // refusal, a wait) lies above it.
    view()->addSubview(webView_);
    if (address.isValid()) {
        if (isMe_)
            addRightButton();
        loadedURL_ = address;
        UIApplication::sharedApplication().setNetworkActivityIndicatorVisible(true);
        webView_->loadRequest(address);
    } else {
        // Addresses come from servers, codes and messages: only web pages load.
        ZQLog(QStringLiteral("not a web address, scheme \"%1\"").arg(QUrl(showURL_.trimmed()).scheme()));
        HudToast::showError(QStringLiteral("无法打开该网址"), view());
    }

    Events::stopObserving<Events::WeChatAnswered>(this);
    Events::observe<Events::WeChatAnswered>(this, [this](const Events::WeChatAnswered& answer) { authLogin(answer); });
}

QUrl ZQWebViewController::pageAddress() const
{
    const QUrl plain(showURL_.trimmed());
    if (!isWebScheme(plain) || plain.host().isEmpty())
        return {};
    return isMe_ ? plain : escapedAddress(showURL_.trimmed());
}

void ZQWebViewController::viewWillDisappear(bool animated)
{
    ZQBaseViewController::viewWillDisappear(animated);
    UIApplication::sharedApplication().setNetworkActivityIndicatorVisible(false);
}

void ZQWebViewController::addRightButton()
{
    setRightBarItemWithImageName(QStringLiteral("nav_img_5_n"), QStringLiteral("nav_img_5_h"),
                                 [this] { openInInternetExplorer(); });
}

void ZQWebViewController::openInInternetExplorer()
{
    const QUrl address = pageAddress();
    UIActionSheet::showInView(view(), QString(), QStringLiteral("取消"), QString(), {QStringLiteral("在浏览器打开")},
                              [address](int buttonIndex) {
                                  if (buttonIndex == 0)
                                      UIApplication::sharedApplication().openURL(address);
                              });
}

void ZQWebViewController::emptyCookie()
{
    // The page's host starts without the cookies of an earlier opening; the
    // image loader's caches are not the web views' and stay.
    UIWebView::deleteCookiesForURL(pageAddress());
    UIWebView::removeAllCachedResponses();
}

// --- Loading -------------------------------------------------------------------------------

bool ZQWebViewController::shouldStartLoadWithRequest(UIWebView*, const Request& request,
                                                     NavigationType navigationType)
{
    using Kind = WebCommandRouter::Command::Kind;
    using Source = WebCommandRouter::Source;
    const Source source = navigationType == NavigationType::NewWindow ? Source::NewWindow
                          : request.mainFrame                         ? Source::MainFrame
                                                                      : Source::Frame;
    const WebCommandRouter::Command command =
        WebCommandRouter::route(request.url, request.pageURL, AppConfig::shared().webCommandHosts(), source);
    switch (command.kind) {
    case Kind::Load:
        return true;
    case Kind::Refuse:
        refuseCommand(QStringLiteral("not the page's own command address"));
        return false;
    default:
        runIfThePageAsked(command, request.url);
        return false;
    }
}

// A frame of another site may navigate the top page once the person has
// tapped it, so a main-frame navigation alone does not show that the page
// asked: the command acts only when the top document's own record of the
// link or form just activated names it.
void ZQWebViewController::runIfThePageAsked(const WebCommandRouter::Command& command, const QUrl& url)
{
    QPointer<ZQWebViewController> self(this);
    const auto check = [self, command, url](const QVariant& taken) {
        if (!self)
            return;
        // Activations taken for an earlier command wait here for theirs.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        self->activations_ += WebActivationRecord::activations(taken, now);
        self->activations_.removeIf([now](const WebActivationRecord::Activation& activation) {
            return now - activation.atMs > WebActivationRecord::kValidMs;
        });
        for (qsizetype i = 0; i < self->activations_.size(); ++i) {
            if (WebActivationRecord::vouchesFor(self->activations_.at(i), url, now)) {
                self->activations_.removeAt(i);
                self->runCommand(command);
                return;
            }
        }
        self->refuseCommand(QStringLiteral("the page did not ask for it"));
    };
    // The record lives in the world its listeners were installed in.
    webView_->evaluateJavaScript(WebActivationRecord::takeScript(), check, UIWebView::ScriptWorld::Own);
}

// A page (or a frame in it) that asks again and again is told, and logged,
// once for the whole burst: a burst goes on while refusals come less than
// kRefusalBurstMs apart.
void ZQWebViewController::refuseCommand(const QString& reason)
{
    const bool burstGoesOn = lastRefusal_.isValid() && lastRefusal_.elapsed() < kRefusalBurstMs;
    lastRefusal_.start();
    if (burstGoesOn)
        return;
    ZQLog(QStringLiteral("page command refused: %1").arg(reason));
    HudToast::showError(QString::fromUtf8(kRefusedTip), view());
}

void ZQWebViewController::runCommand(const WebCommandRouter::Command& command)
{
    using Kind = WebCommandRouter::Command::Kind;
    switch (command.kind) {
    case Kind::Bind:
        wxLoginWithAccountId(command.accountId);
        break;
    case Kind::SavePictures:
        saveImageWithUrls(command.pictures);
        break;
    case Kind::OpenWeChat:
        openWX();
        break;
    case Kind::Share:
        shareInfo(command.payload);
        break;
    case Kind::Load:
    case Kind::Refuse:
        break;
    }
}

void ZQWebViewController::updateProgress(UIWebView*, double progress)
{
    UIApplication& application = UIApplication::sharedApplication();
    QPointer<UIProgressView> bar(progressView_);
    if (progress == 0) {
        application.setNetworkActivityIndicatorVisible(true);
        progressView_->setProgress(0);
        UIView::animate(kFadeSeconds, [bar] {
            if (bar)
                bar->setAlpha(1);
        });
    } else if (progress == 1) {
        application.setNetworkActivityIndicatorVisible(false);
        UIView::animate(kFadeSeconds, 1 - progressView_->progress(), {}, [bar] {
            if (bar)
                bar->setAlpha(0);
        });
    }
    progressView_->setProgress(float(progress));
    webView_->setFrame(QRectF(0, progress == 1 ? 0 : kBarHeight, Style::kScreenWidth, webHeight()));
}

// --- Binding -------------------------------------------------------------------------------

void ZQWebViewController::wxLoginWithAccountId(const QString& accountId)
{
    if (!WeChatApi::isWXAppInstalled()) {
        leadToInstallWX();
        return;
    }
    hideWait();
    wait_ = HudToast::showMessage(QStringLiteral("微信登录中"));
    ++requestSerial_;
    accountID_ = accountId;
    pending_ = Pending::Authorisation;
    // A fresh unguessable state per request: only WeChat's answer to this
    // very request carries it back.
    const quint64 words[2] = {QRandomGenerator::system()->generate64(), QRandomGenerator::system()->generate64()};
    authState_ = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
    WeChatApi::sendReq(SendAuthReq{QStringLiteral("snsapi_userinfo"), authState_});
}

void ZQWebViewController::authLogin(const Events::WeChatAnswered& answer)
{
    const Pending pending = std::exchange(pending_, Pending::None);
    // Only the answer to this page's own request: another page's, or the
    // answer to a share, is not a binding's.
    if (pending != Pending::Authorisation)
        return;
    const WeChatResponse& response = answer.response;
    const QString state = std::exchange(authState_, QString());
    // An answer that does not carry this request's state is someone else's:
    // binding its code would bind their WeChat account.
    if (state.isEmpty() || response.state != state) {
        ZQLog(QStringLiteral("WeChat answer with another state refused"));
        hideWait();
        HudToast::showError(QStringLiteral("授权失败"));
        return;
    }
    if (response.errCode == 0) {
        QPointer<UIWebView> web(webView_);
        WeChatBinding::start(response.code, {accountID_, std::exchange(wait_, nullptr), [web] {
                                                 if (web)
                                                     web->reload();
                                             }});
        return;
    }
    hideWait();
    if (response.errCode == -2)
        HudToast::showError(QStringLiteral("用户取消"));
    else
        HudToast::showError(QStringLiteral("授权失败:%1").arg(response.errCode));
}

void ZQWebViewController::hideWait()
{
    if (wait_)
        wait_->hide(true);
    wait_ = nullptr;
}

void ZQWebViewController::leadToInstallWX()
{
    UIAlertView::showWithTitle(QString(), QStringLiteral("您没有安装 微信"), QStringLiteral("知道了"),
                               {QStringLiteral("去下载")}, [](int buttonIndex) {
                                   if (buttonIndex == 1)
                                       UIApplication::sharedApplication().openURL(
                                           QUrl(WeChatApi::getWXAppInstallUrl()));
                               });
}

// --- Pictures, WeChat and sharing ----------------------------------------------------------

void ZQWebViewController::saveImageWithUrls(const QStringList& urls)
{
    WebPictureSaver::save(urls);
}

void ZQWebViewController::openWX()
{
    if (!WeChatApi::openWXApp())
        leadToInstallWX();
}

void ZQWebViewController::shareInfo(const QString& payload)
{
    ProgressHUD* wait = HudToast::showMessage(QStringLiteral("请等待.."), view());
    const std::optional<WebCommandRouter::SharePayload> share = WebCommandRouter::parseSharePayload(payload);
    if (!share) {
        if (wait)
            wait->hide(true);
        HudToast::showError(QStringLiteral("信息不足,无法分享"));
        return;
    }
    QPointer<ProgressHUD> waitGuard(wait);
    const WebCommandRouter::SharePayload info = *share;
    const quint64 serial = ++requestSerial_;
    // The thumbnail is optional: one that fails or takes longer than the
    // request time-out is left out.
    ImageDownloader::sharedDownloader().downloadImage(
        ImageDownloader::urlFromString(info.thumbnailURL), this,
        [this, info, waitGuard, serial](const UIImage& image, const QByteArray&, const std::optional<Error>&, bool finished) {
            if (!finished)
                return;
            SendMessageToWXReq request;
            request.message.webpageUrl = info.pageURL;
            request.message.title = info.title;
            request.message.description = info.description;
            request.message.thumbImage = image.isNull() ? QImage() : image.image();
            request.scene = 1;
            // The share awaits its answer in place of an earlier request;
            // a binding started while the thumbnail loaded keeps its place.
            if (serial == requestSerial_) {
                if (pending_ == Pending::Authorisation)
                    hideWait();
                pending_ = Pending::Share;
            }
            WeChatApi::sendReq(request);
            if (waitGuard)
                waitGuard->hide(true);
        });
}
