/*
 * Reads a QR code from the camera or an album picture and acts on its text. The constructor
 * already checks the camera permission, so the capture session can start before or after the view
 * loads; sessionWanted_ and viewReady_ let whichever comes second add the preview, the mask and
 * the moving line. Both sources end in handleResultString(), which opens a web page, offers to
 * join a company, or refuses the text. A camera reading stops the session, and refusing the text
 * or cancelling the join starts it again. Alert answers come back through alertView(), told apart
 * by tag.
 */
#include "profile/ZQInviteScanningViewController.h"

#include "device/CameraDevice.h"
#include "device/CaptureSession.h"
#include "device/CompanyQrDecoder.h"
#include "foundation/Dispatch.h"
#include "kits/chatentry/JoinQuery.h"
#include "kits/chatentry/ScannedText.h"
#include "profile/ZQInviteRequest.h"
#include "routes/CrmRoutes.h"
#include "toolkit/sheets/UIAlterUtil.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

#include <QPainter>
#include <QTimer>

namespace {

// The factory goes through shareInstance(), so opening the screen by its resource name also runs
// the permission check.
const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQInviteScanningViewController::kResourceName),
    []() -> UIViewController* { return ZQInviteScanningViewController::shareInstance(); });

} // namespace

ZQInviteScanningViewController::ZQInviteScanningViewController(QObject* parent) : ZQListViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
    setUp();
}

ZQInviteScanningViewController::~ZQInviteScanningViewController() = default;

// Despite the name, each call makes a new scanner with its own session and join data.
ZQInviteScanningViewController* ZQInviteScanningViewController::shareInstance()
{
    return new ZQInviteScanningViewController;
}

// The mask and the moving line both take their place from here; startSession() works out the
// capture region from the same constants, so a change to the geometry must reach both.
QRectF ZQInviteScanningViewController::scanSquare()
{
    const double width = UIScreen::mainScreen().bounds().width();
    return QRectF((width - kSquareSide) / 2, kSquareTop, kSquareSide, kSquareSide);
}

// Runs from the constructor, before the view is set up, so it touches no subviews. When access is
// refused no session is made and session_ stays unset, which is why later uses of it are checked.
void ZQInviteScanningViewController::setUp()
{
    switch (CameraDevice::authorizationStatus()) {
    case CameraDevice::Restricted:
    case CameraDevice::Denied:
        UIAlterUtil::sharedManager().showCamraAlterView(this);
        return;
    case CameraDevice::NotDetermined: {
        // Asked through a completion: nothing waits for the person here.
        QPointer<ZQInviteScanningViewController> self(this);
        // The answer may come after the scanner has closed, hence the guarded pointer.
        CameraDevice::requestAccess(this, [self](bool granted) {
            if (!self)
                return;
            if (granted)
                self->startSession();
            else
                UIAlterUtil::sharedManager().showCamraAlterView(self);
        });
        return;
    }
    case CameraDevice::Authorized:
        startSession();
        return;
    }
}

// Called from the constructor when access is already granted, otherwise from the permission
// answer, by which time the view may have loaded.
void ZQInviteScanningViewController::startSession()
{
    if (!CaptureSession::hasVideoDevice()) {
        HudToast::showError(QStringLiteral("该设备不支持二维码扫描"));
        return;
    }
    // The picture fills the view, which starts below the bars here: the
    // region follows the view's height, so it is the square that is drawn.
    const double width = UIScreen::mainScreen().bounds().width();
    const double height = heightBelowTopBars();
    session_ = new CaptureSession(this);
    // Normalised as the capture has it: first axis down the portrait screen, second across.
    session_->setRectOfInterest(
        QRectF(kSquareTop / height, ((width - kSquareSide) / 2) / width, kSquareSide / height, kSquareSide / width));
    session_->setPreviewSize(QSizeF(width, height));
    // The region, size and handler are set before startRunning(), so the first reading already
    // finds them in place.
    session_->setMetadataHandler([this](const QStringList& texts) { captureOutput(texts); });
    session_->startRunning();
    sessionWanted_ = true;
    // If the view is not loaded yet, viewDidLoad() does this part when it finds sessionWanted_
    // set.
    if (viewReady_) {
        auto* preview = new CapturePreviewView(session_, view()->bounds());
        // Index 0 puts the camera picture beneath everything else; the mask and then the line are
        // added on top.
        view()->insertSubview(preview, 0);
        previewLayer_ = preview;
        addImage();
        addDrawLine();
    }
}

void ZQInviteScanningViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    setTitle(QStringLiteral("扫描"));
    view()->setBackgroundColor(Qt::black);
    setRightBarItemWithTitle(QStringLiteral("相册"), [this] { lookForPhotoAlbum(); });
    if (UITableView* table = tableView())
        table->setHidden(true);
    // Set before the check, so that a session started from now on builds its own preview, while
    // one already running gets it here.
    viewReady_ = true;
    if (sessionWanted_ && session_) {
        auto* preview = new CapturePreviewView(session_, view()->bounds());
        view()->insertSubview(preview, 0);
        previewLayer_ = preview;
        addImage();
        addDrawLine();
    }
}

// Draws the shade, the clear window, its border and the hint into a single image the size of the
// view.
void ZQInviteScanningViewController::addImage()
{
    const QSizeF size = view()->bounds().size();
    const QRectF square = scanSquare();
    const UIImage image = UIImage::render(size, UIScreen::mainScreen().scale(), [size, square](QPainter& painter) {
        QColor shade(Qt::black);
        shade.setAlphaF(0.5);
        painter.fillRect(QRectF(QPointF(0, 0), size), shade);
        // Source mode replaces pixels, so the transparent fill cuts a hole in the shade. In the
        // default SourceOver mode it would change nothing. The mode is put back for the border and
        // text.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(square, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(QPen(Qt::white, 1));
        // A pen of width 1 straddles its path; moving the path in by 0.5 keeps the stroke inside
        // the square. An edge at 60 is drawn along 60.5 and covers 60 to 61.
        painter.drawRect(square.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setFont(Style::systemFont(14));
        painter.drawText(QRectF(square.left(), kHintTop, square.width(), 40), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         QString::fromUtf8(kHint));
    });
    auto* overlay = new UIImageView(QRectF(QPointF(0, 0), size));
    overlay->setImage(image);
    view()->addSubview(overlay);
    overlay_ = overlay;
}

void ZQInviteScanningViewController::addDrawLine()
{
    const QRectF square = scanSquare();
    auto* line = new UIView(QRectF(square.left(), square.top(), square.width(), 1));
    line->setBackgroundColor(Qt::green);
    view()->addSubview(line);
    line_ = line;
    // One pass after another while the screen exists; the timer goes with it.
    lineTimer_ = new QTimer(this);
    // The interval equals the length of one pass, so a new pass begins as the last one ends.
    lineTimer_->setInterval(int(kLineSeconds * 1000));
    connect(lineTimer_, &QTimer::timeout, this, &ZQInviteScanningViewController::runDrawLine);
    lineTimer_->start();
    // The timer first fires after a full interval; this call makes the first pass start at once.
    runDrawLine();
}

void ZQInviteScanningViewController::runDrawLine()
{
    if (!line_)
        return;
    const QRectF square = scanSquare();
    QRectF frame = line_->frame();
    frame.moveTop(square.top());
    // Set outside the animation, so the line jumps back to the top and only the way down is
    // animated.
    line_->setFrame(frame);
    frame.moveTop(square.bottom());
    const QPointer<UIView> line(line_);
    UIView::animate(kLineSeconds, [line, frame] {
        if (line)
            line->setFrame(frame);
    });
}

// Stops the camera first, so that a code still in view is not handled again while its page or
// alert is coming up. Of several codes only the first is used.
void ZQInviteScanningViewController::captureOutput(const QStringList& texts)
{
    if (session_)
        session_->stopRunning();
    if (!texts.isEmpty())
        handleResultString(texts.first(), this);
}

QVariantMap ZQInviteScanningViewController::getInfoDic(const QString& text)
{
    // The join scanner's cards split their query the same way.
    return JoinQuery::pairs(text);
}

// Tests run from the most specific to the most general: the register marker, the invite marker,
// then a plain web address. `controller` is the screen whose navigation stack shows the page; a
// join is confirmed by an alert with this scanner as its delegate.
void ZQInviteScanningViewController::handleResultString(const QString& text, UIViewController* controller)
{
    const qsizetype registerAt = text.indexOf(QLatin1String(kRegisterMarker));
    if (registerAt >= 0) {
        // The page address is what stands before the marker; the marker and all after it are
        // dropped.
        const QString address = text.left(registerAt);
        if (ScannedText::webAddress(address, false).isValid())
            intoWebview(QStringLiteral("注册"), address, controller);
        else
            refuseText();
        return;
    }
    if (text.contains(QLatin1String(kInviteMarker))) {
        const QVariantMap info = getInfoDic(text);
        // A missing key gives an empty token. Such a text is not refused here but falls through to
        // the plain address test below.
        const QString token = info.value(QStringLiteral("invitorToken")).toString();
        // A card without an inviter's token (or with a blank one) could
        // only send an empty join.
        if (!JoinQuery::isBlank(token)) {
            // Kept in members because the join happens later, when alertView() receives the
            // confirmation and calls joinCompany().
            invitorToken_ = token;
            // The card's own words, shown without what could make them
            // read as a message of the client's.
            QzName_ = ScannedText::shownPart(info.value(QStringLiteral("qzName")).toString());
            // alertView() reads button 1 as the confirmation and any other as a cancel, so the
            // order of the buttons matters.
            auto* alert = new UIAlertView(
                QStringLiteral("加入"),
                QStringLiteral("%1%2").arg(QzName_, ScannedText::shownPart(info.value(QStringLiteral("deptName")).toString())),
                this, QStringLiteral("取消"), {QStringLiteral("确定加入")});
            alert->setTag(kJoinAlertTag);
            alert->show();
            return;
        }
    }
    const QUrl address = ScannedText::webAddress(text, false);
    if (!address.isValid()) {
        refuseText();
        return;
    }
    intoWebview(ScannedText::pageTitle(address), text, controller);
}

// A text that is no web page opens nothing: the scanner says so and reads on.
void ZQInviteScanningViewController::refuseText()
{
    HudToast::showError(QStringLiteral("无法打开该网址"), view());
    // Undoes the stop made in captureOutput(). For an album picture there may be no session at
    // all.
    if (session_)
        session_->startRunning();
}

// Puts the page in the scanner's place, so that going back from it does not return to the camera.
void ZQInviteScanningViewController::intoWebview(const QString& title, const QString& urlStr,
                                                 UIViewController* controller)
{
    UINavigationController* navigation = controller ? controller->navigationController() : nullptr;
    // Made before the pop: if there is no navigation controller or no page, the stack is left
    // alone.
    UIViewController* page = navigation ? CrmRoutes::makeWebPage(title, urlStr, true) : nullptr;
    if (!page)
        return;
    // Popped without animation so that only the push is seen. The scanner may be released by this,
    // so nothing after it uses a member.
    navigation->popViewController(false);
    navigation->pushViewController(page, true);
}

void ZQInviteScanningViewController::joinCompany()
{
    // A confirmed join is sent and answered even when the scanner has gone.
    const QPointer<UINavigationController> navigation(navigationController());
    const QPointer<ZQInviteScanningViewController> self(this);
    // Copied, since the toast is shown after a delay and the scanner may be gone by then.
    const QString company = QzName_;
    // Pops only while the scanner is still in the stack; if the person has already left it, no
    // other screen is closed by mistake.
    const auto pop = [navigation, self] {
        if (navigation && self && navigation->viewControllers().contains(self))
            navigation->popViewController(true);
    };
    // No context is passed, so the reply is not tied to the life of this screen.
    ZQInviteRequest::joinCompanyWithUserId(
        invitorToken_,
        [pop, company](const QVariant&) {
            pop();
            // The toast waits until after the pop and has no context either, so it appears over
            // the screen that follows.
            Dispatch::after(kJoinToastDelayMs, nullptr,
                            [company] { HudToast::showSuccess(QStringLiteral("你已加入%1").arg(company)); });
        },
        [pop](const std::optional<Error>&) { pop(); });
}

void ZQInviteScanningViewController::lookForPhotoAlbum()
{
    auto* picker = new UIImagePickerController;
    picker->setSourceType(UIImagePickerController::SourceType::PhotoLibrary);
    picker->setAllowsEditing(true);
    // The chosen picture comes back through imagePickerController().
    picker->setDelegate(this);
    presentViewController(picker, true);
}

void ZQInviteScanningViewController::imagePickerController(UIImagePickerController* picker,
                                                           const UIImagePickerInfo& info)
{
    // The unedited picture: a crop could cut the code.
    const QStringList texts = CompanyQrDecoder::decode(info.originalImage.image());
    if (texts.isEmpty())
        UIAlertView::showWithTitle(QStringLiteral("提示"), QStringLiteral("未发现二维码"), QStringLiteral("确定"), {},
                                   {});
    else
        handleResultString(texts.first(), this);
    picker->dismissViewController(true);
}

// Answers the alerts that name this screen as their delegate. Those with neither of the two known
// tags are ignored.
void ZQInviteScanningViewController::alertView(UIAlertView* alertView, int buttonIndex)
{
    if (!alertView)
        return;
    if (alertView->tag() == kJoinAlertTag) {
        // Cancelling the join goes back to scanning; the camera was stopped when the card was
        // read.
        if (buttonIndex == 1)
            joinCompany();
        else if (session_)
            session_->startRunning();
        return;
    }
    if (alertView->tag() != UIAlterUtil::kPermissionAlertTag)
        return;
    if (buttonIndex == 1) {
        // "去设置": the shared permission alerts' answer opens the settings.
        UIAlterUtil::sharedManager().alertView(alertView, buttonIndex);
        return;
    }
    // Any other answer to the permission alert leaves the scanner, which has no camera picture to
    // show without access.
    if (UINavigationController* navigation = navigationController())
        navigation->popViewController(true);
}
