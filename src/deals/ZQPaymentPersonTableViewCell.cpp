/*
 * Draws a table row with an icon and a fixed caption on the left, and a person's picture and an
 * arrow on the right. The constructor builds the subviews with a placeholder picture, showData
 * sets the icon and the picture, and layoutSubviews places everything from the content view's
 * current size. The picture's position depends on whether the arrow is hidden.
 */
#include "deals/ZQPaymentPersonTableViewCell.h"

#include "records/ZQCustomerModel.h"
#include "toolkit/views/UIImageViewLoading.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QUrl>

namespace {

const ResourceRegistry::ViewRegistration kPersonCellRegistration(
    QString::fromLatin1(ZQPaymentPersonTableViewCell::kResourceName),
    [](QObject*) -> UIView* { return new ZQPaymentPersonTableViewCell; });

constexpr double kIconLeft = 15;
constexpr double kIconSize = 20;
// The icon ends at 15 + 20 = 35, so the caption starts 10 points after it.
constexpr double kTextLeft = 45;
constexpr double kArrowWidth = 8;
constexpr double kArrowHeight = 13;
constexpr double kRight = 15;

} // namespace

ZQPaymentPersonTableViewCell::ZQPaymentPersonTableViewCell(QWidget* parent)
    : UITableViewCell(CellStyle::Default, QString::fromLatin1(kResourceName), parent)
{
    setBackgroundColor(Style::clearColor());
    auto* pressed = new UIView;
    pressed->setBackgroundColor(Style::colorFromHex(QStringLiteral("#f7f7f7")));
    setSelectedBackgroundView(pressed);
    h_imgview_ = new UIImageView;
    h_imgview_->setContentMode(ContentMode::Center);
    contentView()->addSubview(h_imgview_);
    h_lable_ = new UILabel;
    h_lable_->setFont(Style::systemFont(14));
    h_lable_->setTextColor(Style::colorFromHex(QStringLiteral("#231815")));
    h_lable_->setText(QStringLiteral("负责人"));
    contentView()->addSubview(h_lable_);
    h_photoImg_ = new UIImageView;
    // The placeholder is there from the start, so the row has a picture even before showData is
    // called.
    h_photoImg_->setImage(UIImage::imageNamed(QStringLiteral("bg_img_44")));
    h_photoImg_->setCornerRadius(kAvatarRadius);
    // The corner radius cuts the image itself only when the view clips its content.
    h_photoImg_->setClipsToBounds(true);
    contentView()->addSubview(h_photoImg_);
    h_arrow_ = new UIImageView(UIImage::imageNamed(QStringLiteral("btn_img_2_n")));
    h_arrow_->setHighlightedImage(UIImage::imageNamed(QStringLiteral("btn_img_2_h")));
    contentView()->addSubview(h_arrow_);
}

ZQPaymentPersonTableViewCell::~ZQPaymentPersonTableViewCell() = default;

ZQPaymentPersonTableViewCell* ZQPaymentPersonTableViewCell::load()
{
    return ResourceRegistry::shared().makeView<ZQPaymentPersonTableViewCell>();
}

void ZQPaymentPersonTableViewCell::showData(const std::shared_ptr<ZQContactModel>& person)
{
    // The icon is first set here, so a cell that never gets showData has an empty space on the
    // left.
    h_imgview_->setImage(UIImage::imageNamed(QStringLiteral("list_img_8")));
    const UIImage placeholder = UIImage::imageNamed(QStringLiteral("bg_img_44"));
    // No person and an empty picture address are treated alike: the placeholder is set, which also
    // replaces a picture left from an earlier call.
    if (person && !person->Avatar().isEmpty())
        UIImageViewLoading::loadImageWithURL(h_photoImg_, QUrl(person->Avatar()), placeholder);
    else
        h_photoImg_->setImage(placeholder);
    h_photoImg_->setCornerRadius(kAvatarRadius);
    h_photoImg_->setClipsToBounds(true);
}

void ZQPaymentPersonTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    // Centred vertically: in a row 50 high the icon starts at (50 - 20) / 2 = 15. The arrow and
    // the picture use the same formula with their own heights.
    h_imgview_->setFrame(QRectF(kIconLeft, (bounds.height() - kIconSize) / 2, kIconSize, kIconSize));
    h_lable_->setFrame(QRectF(kTextLeft, 0, 80, bounds.height()));
    const double arrowRight = bounds.width() - kRight;
    h_arrow_->setFrame(QRectF(arrowRight - kArrowWidth, (bounds.height() - kArrowHeight) / 2, kArrowWidth, kArrowHeight));
    // A hidden arrow gives its space to the picture. At a width of 320 the arrow spans 297 to 305,
    // so the picture ends at 287, or at 305 when the arrow is hidden. The choice is made during
    // layout, so a change to the arrow's visibility takes effect at the next pass.
    const double avatarRight = h_arrow_->isHidden() ? arrowRight : arrowRight - kArrowWidth - 10;
    h_photoImg_->setFrame(
        QRectF(avatarRight - kAvatarSize, (bounds.height() - kAvatarSize) / 2, kAvatarSize, kAvatarSize));
}
