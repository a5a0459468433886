/*
 * Builds the invitation card from ordinary views and saves a picture of it to the photo album.
 * viewDidLoad() lays the card out with empty labels and an empty image, then starts two
 * independent requests, one for the user's record and one for the QR image; each fills its own
 * part when its reply arrives, in either order. The bar button leads through an action sheet to a
 * snapshot of backView_, so the saved picture holds whatever the card shows at that moment.
 */
#include "profile/ZQInviteMyCodeViewController.h"

#include "device/ALAssetsLibrary.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "kits/addressbook/ZQAdressBook.h"
#include "kits/crmrequests/ZQContactRequest.h"
#include "profile/ZQInviteRequest.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "server/TarnUserManager.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ImageCache.h"
#include "ui/ImageDownloader.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIActionSheet.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

#include <QUrl>

namespace {

// Enters the screen in the registry during static initialisation; kResourceName is constexpr, so
// it is usable that early.
const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQInviteMyCodeViewController::kResourceName),
    []() -> UIViewController* { return new ZQInviteMyCodeViewController; });

constexpr double kCardMargin = 20;
constexpr double kCardTop = 30;
// Leaves room for the lowest label, which ends at 316 + 40 = 356.
constexpr double kCardHeight = 400;
constexpr double kQRSide = 200;

// Blanks the placeholder for an unset department, so that it appears neither on the card nor in
// the joining line; other text passes unchanged.
QString shown(const QString& text)
{
    return text == QStringLiteral("未设置部门") ? QString() : text;
}

UILabel* cardLabel(UIView* card, const QRectF& frame, double size, const QColor& colour)
{
    auto* label = new UILabel(frame);
    label->setFont(Style::systemFont(size));
    label->setTextColor(colour);
    label->setTextAlignment(NSTextAlignment::Center);
    card->addSubview(label);
    return label;
}

} // namespace

ZQInviteMyCodeViewController::ZQInviteMyCodeViewController(QObject* parent) : ZQListViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
}

ZQInviteMyCodeViewController::~ZQInviteMyCodeViewController() = default;

void ZQInviteMyCodeViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    // The card stands in for the inherited list, so the table is hidden if there is one.
    if (UITableView* table = tableView())
        table->setHidden(true);
    view()->setBackgroundColor(QColor(247, 247, 247));
    setTitle(QStringLiteral("我的二维码"));
    const double width = UIScreen::mainScreen().bounds().width();
    auto* card = new UIView(QRectF(kCardMargin, kCardTop, width - 2 * kCardMargin, kCardHeight));
    card->setBackgroundColor(Style::whiteColor());
    card->setCornerRadius(6);
    view()->addSubview(card);
    backView_ = card;
    const double inner = card->frame().width();
    userName_ = cardLabel(card, QRectF(10, 24, inner - 20, 26), 20, Style::titleColor());
    companyName_ = cardLabel(card, QRectF(10, 56, inner - 20, 20), 14, QColor(102, 102, 102));
    // Centred in the card: on a 375-wide screen inner is 375 - 40 = 335, and the image starts at
    // (335 - 200) / 2 = 67.5.
    auto* image = new UIImageView(QRectF((inner - kQRSide) / 2, 96, kQRSide, kQRSide));
    card->addSubview(image);
    QRCodeImage_ = image;
    companyNameStr_ = cardLabel(card, QRectF(10, 316, inner - 20, 40), 14, QColor(102, 102, 102));
    companyNameStr_->setNumberOfLines(2);
    setRightBarItemWithImageName(QStringLiteral("nav_img_5_n"), QStringLiteral("nav_img_5_h"), [this] { seveQRCode(); });
    requestData();
    getQRCodeImage();
}

// Asks for the logged-in user's record; with nobody logged in the ID sent is empty. A failure, or
// a reply that is no ZQCRMUserModel, leaves the labels as they were.
void ZQInviteMyCodeViewController::requestData()
{
    auto param = std::make_shared<ZQContactGetParamer>();
    const auto user = TarnUserManager::shareUserManager().getLoginUser();
    param->setID(user ? user->ID() : QString());
    QPointer<ZQInviteMyCodeViewController> self(this);
    ZQContactRequest::getTarnUserGetWithParam(
        param,
        [self](const QVariant& result) {
            const auto reply = recordCast<ZQCRMUserModel>(result);
            if (!self || !reply)
                return;
            const QString company = shown(reply->Company());
            const QString dept = shown(reply->Dept());
            self->userName_->setText(shown(reply->Name()));
            // Both values go in through one arg() call, so a "%2" inside a company name is not
            // taken for a place marker.
            self->companyName_->setText(QStringLiteral("%1    %2").arg(company, dept));
            self->companyNameStr_->setText(QStringLiteral("加入“%1”%2").arg(company, dept));
        },
        [](const std::optional<Error>&) {}, this);
}

void ZQInviteMyCodeViewController::getQRCodeImage()
{
    QPointer<ZQInviteMyCodeViewController> self(this);
    ZQInviteRequest::loadCardImage(QString::fromLatin1(kImagePath), this, [self](const UIImage& image) {
        if (self && self->QRCodeImage_)
            self->QRCodeImage_->setImage(image);
    });
}

void ZQInviteMyCodeViewController::seveQRCode()
{
    QPointer<ZQInviteMyCodeViewController> self(this);
    UIActionSheet::showInView(view(), QString(), QStringLiteral("取消"), QString(), {QStringLiteral("保存二维码名片")},
                              [self](int index) {
                                  // Index 0 is the save entry; other answers do nothing. The card
                                  // is drawn only now, after the choice.
                                  if (self && index == 0)
                                      self->saveImageToPhotos(self->convertViewToImage());
                              });
}

QImage ZQInviteMyCodeViewController::convertViewToImage() const
{
    // With the card gone the result is a null image.
    if (!backView_)
        return {};
    return backView_->snapshot(UIScreen::mainScreen().scale());
}

// Each save gets its own library object, which must outlive the write and is therefore released in
// the completion, on success and on failure alike.
void ZQInviteMyCodeViewController::saveImageToPhotos(const QImage& image)
{
    auto* library = new ALAssetsLibrary(this);
    library->writeImageToSavedPhotosAlbum(image, 0, [library](const QUrl&, const std::optional<Error>& error) {
        if (error)
            ZQAdressBook::showAlert(3);
        else
            HudToast::showSuccess(QStringLiteral("已保存"));
        // Deferred, because the object may still be in the middle of calling this completion.
        library->deleteLater();
    });
}
