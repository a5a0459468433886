/*
 * Scans QR codes with the camera or out of a library photo and acts on the text found.
 * Construction asks for the camera straight away; a grant builds the capture session, the shaded
 * mask and the sweeping line. Live codes arrive through captureOutput and photos through the image
 * picker delegate; both hand their first text to processResultQRString. That separates
 * company-join texts, which need a confirmation and a server request, from the rest, which go to a
 * web page. session_ stays null without a camera or permission, so code outside the capture
 * handler must test it.
 */
#include "im/centre/UIQRViewController.h"

#include "im/centre/UIWebViewController.h"
#include "shell/messenger/UIBarButtonItemNav.h"

#include "device/CameraDevice.h"
#include "device/CaptureSession.h"
#include "device/CompanyQrDecoder.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/Error.h"
#include "im/client/CmdBase.h"
#include "im/client/CommandProcessor.h"
#include "im/store/IMAccountContext.h"
#include "im/store/UserModel.h"
#include "kits/chatentry/ScannedText.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/sheets/UIAlterUtil.h"
#include "toolkit/waits/HudToast.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"

#include <QPainter>
#include <QTimer>
#include <QUrl>

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(UIQRViewController::kResourceName),
                                                         [] { return UIQRViewController::sharedController(); });

constexpr const char* kJoinMarker = "velqtype=joinQz";
constexpr double kHintGap = 10;
constexpr double kMaskAlpha = 0.5;

} // namespace

UIQRViewController::UIQRViewController(QObject* parent) : UIViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
    // Setup runs at construction and not on display, so the camera question or the permission
    // alert can come up before the screen is on a navigation stack.
    setup();
}

UIQRViewController::~UIQRViewController() = default;

UIQRViewController* UIQRViewController::sharedController() { return new UIQRViewController; }

QRectF UIQRViewController::scanWindow()
{
    // Centred across and fixed from the top: on a screen 375 wide the left edge is (375 - 220) / 2
    // = 77.5, and the window runs from 124 down to 344. The mask, the sweep and the capture region
    // all take this rectangle, so a change here moves them together.
    return QRectF((Style::kScreenWidth - kWindowSide) / 2, kWindowTop, kWindowSide, kWindowSide);
}

void UIQRViewController::setup()
{
    switch (CameraDevice::authorizationStatus()) {
    case CameraDevice::Restricted:
    case CameraDevice::Denied:
        refuse();
        return;
    case CameraDevice::NotDetermined:
        // Asked through a completion: nothing waits for the person here.
        CameraDevice::requestAccess(this, [this](bool granted) {
            if (granted)
                startCapture();
            else
                refuse();
        });
        return;
    case CameraDevice::Authorized:
        startCapture();
        return;
    }
}

void UIQRViewController::refuse()
{
    UIAlterUtil::sharedManager().showCamraAlterView(this);
}

void UIQRViewController::startCapture()
{
    // On a 375 by 667 screen the region given to the session below is about (0.186, 0.207, 0.330,
    // 0.587), from 124 / 667, 77.5 / 375, 220 / 667 and 220 / 375.
    const QRectF window = scanWindow();
    const double width = Style::kScreenWidth;
    const double height = Style::kScreenHeight;
    if (CaptureSession::hasVideoDevice()) {
        session_ = new CaptureSession(this);
        // Normalised as the capture has it: first axis down the portrait screen, second across.
        session_->setRectOfInterest(QRectF(window.top() / height, window.left() / width,
                                           window.height() / height, window.width() / width));
        session_->setPreviewSize(QSizeF(width, height));
        // The handler holds a bare this, so the session must not deliver codes once the controller
        // is gone. It is set before startRunning so that the first code already has a receiver.
        session_->setMetadataHandler([this](const QStringList& texts) { captureOutput(texts); });
        auto* preview = new CapturePreviewView(session_, view()->bounds());
        // Index 0 puts the preview beneath its siblings; the mask and the line are added later and
        // draw over it.
        view()->insertSubview(preview, 0);
        preview_ = preview;
        session_->startRunning();
    } else {
        ZQLog(QStringLiteral("no camera: the scanner shows without a preview"));
    }
    addMaskView();
    loopDrawLine();
    setTitle(QString::fromUtf8(kTitle));
}

void UIQRViewController::addMaskView()
{
    const QSizeF size(Style::kScreenWidth, Style::kScreenHeight);
    const QRectF window = scanWindow();
    const UIImage image = UIImage::render(size, 1, [size, window](QPainter& painter) {
        QColor shade(Qt::black);
        shade.setAlphaF(kMaskAlpha);
        painter.fillRect(QRectF(QPointF(0, 0), size), shade);
        // Source mode replaces the shade with transparent pixels. Under the default SourceOver,
        // painting with transparent would change nothing and the window would stay dark.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(window, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(QPen(Qt::white, 1));
        // The half-unit inset keeps the one-unit stroke wholly inside the window, on whole pixels,
        // since a pen is centred on its path.
        painter.drawRect(window.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setFont(Style::systemFont(14));
        // The hint starts at 344 + 10 = 354 and wraps within the window's 220 width.
        const QRectF hint(window.left(), window.bottom() + kHintGap, window.width(), window.height());
        painter.drawText(hint, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, QString::fromUtf8(kHint));
    });
    auto* mask = new UIImageView(QRectF(QPointF(0, 0), size));
    mask->setImage(image);
    view()->addSubview(mask);
    mask_ = mask;
}

void UIQRViewController::loopDrawLine()
{
    const QRectF window = scanWindow();
    auto* line = new UIView(QRectF(window.left(), window.top(), window.width(), 1));
    line->setBackgroundColor(Qt::green);
    view()->addSubview(line);
    line_ = line;
    // One sweep per period, for as long as the screen exists.
    sweep_ = new QTimer(this);
    // The interval, 3.0 * 1000 = 3000 ms, equals the animation's length in run, so a new sweep
    // starts as the last one ends. Both must keep using kSweepSeconds.
    sweep_->setInterval(static_cast<int>(kSweepSeconds * 1000));
    connect(sweep_, &QTimer::timeout, this, &UIQRViewController::run);
    sweep_->start();
    // The timer first fires after a full interval; without this call the line would rest at the
    // top for three seconds.
    run();
}

void UIQRViewController::run()
{
    if (!line_)
        return;
    const QRectF window = scanWindow();
    QRectF frame = line_->frame();
    // Each sweep puts the line back at 124 without animation, then animates its top to 344;
    // otherwise every sweep after the first would start at the bottom and not move.
    frame.moveTop(window.top());
    line_->setFrame(frame);
    frame.moveTop(window.bottom());
    // The animation block holds a guarded pointer because the view may be destroyed before the
    // block is run.
    const QPointer<UIView> line(line_);
    UIView::animate(kSweepSeconds, [line, frame] {
        if (line)
            line->setFrame(frame);
    });
}

void UIQRViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::black);
    navigationItem()->setRightBarButtonItem(
        UIBarButtonItemNav::initWithTitle(QStringLiteral("相册"), this, [this] { barItem(); }));
}

void UIQRViewController::captureOutput(const QStringList& texts)
{
    if (texts.isEmpty())
        return;
    // Stopped before the text is handled, so that further frames showing the same code do not open
    // a second page or alert. session_ needs no test here, as this method is called from the
    // session's own handler.
    session_->stopRunning();
    processResultQRString(texts.first(), this);
}

void UIQRViewController::alertView(UIAlertView* alertView, int buttonIndex)
{
    // The tag tells the camera permission alert from others that may report to this delegate.
    if (!alertView || alertView->tag() != UIAlterUtil::kPermissionAlertTag)
        return;
    if (buttonIndex == 1) {
        UIApplication& application = UIApplication::sharedApplication();
        const QUrl settings(QString::fromLatin1(UIApplication::kOpenSettingsURLString));
        if (application.canOpenURL(settings, UIApplication::URLKind::Settings))
            application.openURL(settings, UIApplication::URLKind::Settings);
        // The scanner stays on the stack while the person is in the settings; any button other
        // than 1 falls through and leaves the screen.
        return;
    }
    if (UINavigationController* nav = navigationController())
        nav->popViewController(true);
}

void UIQRViewController::barItem()
{
    auto* picker = new UIImagePickerController;
    picker->setSourceType(UIImagePickerController::SourceType::PhotoLibrary);
    picker->setAllowsEditing(true);
    picker->setDelegate(this);
    presentViewController(picker, true);
}

void UIQRViewController::imagePickerController(UIImagePickerController* picker, const UIImagePickerInfo& info)
{
    // Decoding is done before the dismissal, and the block carries the resulting texts, so it
    // needs neither the picker nor its info later. The field read is originalImage, even though
    // the picker allows editing.
    const QStringList texts = CompanyQrDecoder::decode(info.originalImage.image());
    const QPointer<UIQRViewController> self(this);
    picker->dismissViewController(true, [self, texts] {
        if (!self)
            return;
        if (texts.isEmpty()) {
            // The session has not been stopped on this path, so live scanning goes on after the
            // tip.
            WaitViewUtil::showTip(QString::fromUtf8(kNoCodeTip));
            return;
        }
        // A live code must not be handled on top of the photo's. There is no session when
        // permission was refused or no camera exists, yet the album still works.
        if (self->session_)
            self->session_->stopRunning();
        processResultQRString(texts.first(), self);
    });
}

bool UIQRViewController::processResultQRString(const QString& text, UIViewController* screen)
{
    if (!screen)
        return true;
    // A join text without a query is no join code: the web page takes it.
    if (!text.contains(QLatin1String(kJoinMarker)) || !text.contains(QLatin1Char('?'))) {
        openInWebPage(text, screen);
        return true;
    }
    const QVariantMap query = joinQuery(text);
    const QString queryText = text.mid(text.indexOf(QLatin1Char('?')) + 1);
    // A code that names no company offers no join.
    if (JoinQuery::isBlank(query.value(QStringLiteral("qzid")).toString()) || !query.contains(QStringLiteral("memberid"))
        || !queryText.contains(QStringLiteral("&") + QLatin1String(kJoinMarker))) {
        openInWebPage(text, screen);
        return true;
    }
    confirmJoin(query, screen);
    return true;
}

void UIQRViewController::openInWebPage(const QString& text, UIViewController* screen)
{
    const QUrl address = ScannedText::webAddress(text, true);
    if (!address.isValid()) {
        // No page opens for it: the scanner says so and reads on.
        HudToast::showError(QStringLiteral("无法打开该网址"), screen->view());
        // captureOutput stopped the session before coming here, so it has to be started again or
        // the scanner would stay frozen. Other screens, and a scanner without a session, have
        // nothing to restart.
        if (auto* scanner = qobject_cast<UIQRViewController*>(screen); scanner && scanner->session_)
            scanner->session_->startRunning();
        return;
    }
    auto* page = ResourceRegistry::shared().make<UIWebViewController>(
        QString::fromLatin1(UIWebViewController::kStoryboard), QString::fromLatin1(UIWebViewController::kIdentifier));
    UINavigationController* nav = screen->navigationController();
    if (!page || !nav) {
        // Without a navigation stack nobody takes the page over, so it is deleted here; deleting
        // null is harmless when the page was not made.
        delete page;
        return;
    }
    // Address and title are set before the push because the page reads both once, in its
    // viewDidLoad.
    page->setUrl(text);
    page->showTitle = ScannedText::pageTitle(address);
    // The top screen is popped without animation and the page takes its place, so going back skips
    // the scanner. nav was fetched beforehand, and screen must not be used after this, as the pop
    // may end it.
    nav->popViewController(false);
    nav->pushViewController(page, true);
}

void UIQRViewController::confirmJoin(const QVariantMap& query, UIViewController* screen)
{
    // The name is percent-decoded for display, so "%41cme" becomes "Acme"; a code without qzName
    // gives an alert with an empty message.
    const QVariant name = query.value(QStringLiteral("qzName"));
    // The code's own words, shown without what could make them read as a
    // message of the client's.
    const QString message =
        name.isValid() ? ScannedText::shownPart(QUrl::fromPercentEncoding(name.toString().toUtf8())) : QString();
    const QString companyId = query.value(QStringLiteral("qzid")).toString();
    const QString inviteMemberId = query.value(QStringLiteral("memberid")).toString();
    // The stack outlives the scanner: the answer to a confirmed join still
    // brings it back to its root.
    const QPointer<UINavigationController> nav(screen->navigationController());
    UIAlertView::showWithTitle(
        QStringLiteral("加入"), message, QStringLiteral("取消"), {QStringLiteral("确定加入")},
        [nav, companyId, inviteMemberId](int index) {
            const auto backToRoot = [nav] {
                if (nav)
                    nav->popToRootViewController(true);
            };
            // Index 1 is the confirming button; any other answer sends nothing and returns to the
            // root.
            if (index != 1) {
                backToRoot();
                return;
            }
            const QVariantMap request{
                {QStringLiteral("url"), AppConfig::shared().imRoot()},
                {QStringLiteral("path"), QString::fromLatin1(kJoinPath)},
                {QStringLiteral("parameters"),
                 QVariantMap{{QStringLiteral("companyId"), companyId}, {QStringLiteral("inviteMemberId"), inviteMemberId}}},
            };
            // The token is read when the person confirms, not when the alert opens, and stays
            // empty when no account or user is present; the request is sent all the same.
            QString token;
            if (IMAccountContext* delegate = IMAccountContext::current()) {
                if (const std::shared_ptr<UserModel> user = delegate->userModel())
                    token = user->access_token().toString();
            }
            CmdBase::postJSONRequestQueue(
                request, token,
                [backToRoot](const QVariantMap& result, const QVariantMap&) {
                    CommandProcessor::showTipDes(result);
                    backToRoot();
                },
                [backToRoot](const Error& error, const QVariantMap&) {
                    WaitViewUtil::showTip(error.userInfo.value(QStringLiteral("error_description")).toString());
                    backToRoot();
                });
        });
}
