/*
 * Shows a picture, a hint and a button that takes a camera shot and opens the first usable address
 * among its QR codes. While the page is visible the navigation bar is see-through: viewWillAppear
 * keeps the bar's former look in foundBar_, and viewWillDisappear gives it back and empties the
 * record. The two have to stay paired, or other screens on the same bar would inherit this look.
 * startScanning works in one pass and ends with either an opened address or a tip.
 */
#include "shell/ZQScanningViewController.h"

#include "device/CameraDevice.h"
#include "device/CompanyQrDecoder.h"
#include "shell/LoginStyle.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"

#include <QUrl>

namespace {

// The bar is translucent here, so the page runs under it.
constexpr double kPictureTop = Style::kTopBarsHeight + 30;
constexpr double kHintGap = 20;
constexpr double kHintHeight = 44;
constexpr double kHintFontSize = 14;
constexpr double kButtonMargin = 20;
constexpr double kButtonGap = 30;
constexpr double kButtonHeight = 40;
constexpr double kButtonFontSize = 17;

// Static initialisation registers the factory, so the screen can be made from its resource name.
const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQScanningViewController::kResourceName),
                                                         [] { return new ZQScanningViewController; });

} // namespace

ZQScanningViewController::ZQScanningViewController(QObject* parent) : ZQBaseViewController(parent) {}

void ZQScanningViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    initData();
    initView();
}

void ZQScanningViewController::initData() {}

void ZQScanningViewController::initView()
{
    setTitle(QStringLiteral("扫描二维码加入企业"));
    buildPage();
}

void ZQScanningViewController::viewWillAppear(bool animated)
{
    ZQBaseViewController::viewWillAppear(animated);
    if (UINavigationController* navigation = navigationController()) {
        UINavigationBar* bar = navigation->navigationBar();
        // Recorded only when nothing is held yet. A second appearance without a disappearance
        // between would otherwise save this page's own clear look as the one to restore. A bar
        // without its own tint is saved as an invalid colour, so that an inherited tint is not
        // fixed onto it later.
        if (!foundBar_)
            foundBar_ = FoundBar{bar, bar->isTranslucent(), bar->hasOwnTintColor() ? bar->tintColor() : QColor()};
        bar->setTintColor(Style::clearColor());
        bar->setTranslucent(true);
    }
}

void ZQScanningViewController::viewWillDisappear(bool animated)
{
    ZQBaseViewController::viewWillDisappear(animated);
    // The bar goes back as it was found: left translucent, it would lie over
    // the top of the screens laid out below it (the company search field, the
    // company name of the create form) and take their taps.
    if (foundBar_ && foundBar_->bar) {
        foundBar_->bar->setTranslucent(foundBar_->translucent);
        foundBar_->bar->setTintColor(foundBar_->tint);
    }
    // Emptied so that the next appearance records the bar afresh, including changes made in the
    // meantime.
    foundBar_.reset();
}

void ZQScanningViewController::buildPage()
{
    view()->setBackgroundColor(LoginStyle::backgroundColor());
    const double width = UIScreen::mainScreen().bounds().width();
    const UIImage image = UIImage::imageNamed(QStringLiteral("img_company_scan"));
    auto* picture = new UIImageView(image);
    // Centred across the screen: a picture 175 wide on a screen 375 wide starts at x = 100.
    picture->setFrame(QRectF((width - image.size().width()) / 2, kPictureTop, image.size().width(),
                             image.size().height()));
    view()->addSubview(picture);

    // Each part hangs from the bottom of the one above, so a taller picture moves the rest down. A
    // picture ending at 300 puts the hint at 320 to 364 and the button at 394.
    auto* hint = new UILabel(QRectF(kButtonMargin, picture->frame().bottom() + kHintGap, width - 2 * kButtonMargin,
                                    kHintHeight));
    hint->setText(QStringLiteral("请企业管理人在企业设置中出示企业二维码，\n扫描后即可申请加入该企业"));
    // Matches the line break written into the text.
    hint->setNumberOfLines(2);
    hint->setTextAlignment(NSTextAlignment::Center);
    hint->setFont(Style::systemFont(kHintFontSize));
    hint->setTextColor(Style::tabUnselectedColor());
    view()->addSubview(hint);

    auto* scan = new UIButton(QRectF(kButtonMargin, hint->frame().bottom() + kButtonGap, width - 2 * kButtonMargin,
                                     kButtonHeight));
    scan->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_company_create_large")));
    scan->setTitle(QStringLiteral("开始扫描"));
    scan->setTitleColor(Style::whiteColor());
    scan->titleLabel()->setFont(Style::systemFont(kButtonFontSize));
    scan->addTarget(this, [this] { startScanning(); }, UIControl::TouchUpInside);
    view()->addSubview(scan);
}

void ZQScanningViewController::startScanning()
{
    // Tested first, so that a missing camera gets its own tip and not the one for an unreadable
    // code.
    if (!CameraDevice::isAvailable()) {
        WaitViewUtil::showTip(QStringLiteral("无法使用相机"));
        return;
    }
    UIApplication& application = UIApplication::sharedApplication();
    // Codes are tried in the decoder's order and the first that passes wins. An empty result skips
    // the loop and reaches the last tip.
    for (const QString& text : CompanyQrDecoder::decode(CameraDevice::takePicture())) {
        // Strict mode rejects malformed text where the default mode would try to correct it.
        // Surrounding blanks are trimmed first so that they don't spoil a good address.
        const QUrl address(text.trimmed(), QUrl::StrictMode);
        // Plain text such as "hello" parses as a valid relative address, so the host test is what
        // drops it.
        if (address.isValid() && !address.host().isEmpty() && application.canOpenURL(address)) {
            application.openURL(address);
            return;
        }
    }
    WaitViewUtil::showTip(QStringLiteral("未识别到企业二维码"));
}
