/*
 * Builds a table row in code: two image buttons at the right above a clear cover, and two labels
 * at the left. The constructor creates and tags the parts once, showPlace fills the labels
 * whenever the row gets a place, and layoutSubviews positions the parts from the content view's
 * current size. The buttons get no action here; the code that makes the row adds it through
 * createButton and signButton.
 */
#include "customers/ZQRoundTableViewCell.h"

#include "records/ZQDRInfoResult.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

namespace {

UIButton* imageButton(const QString& image)
{
    auto* button = new UIButton(UIButton::ButtonType::Custom);
    const UIImage normal = UIImage::imageNamed(image + QStringLiteral("_n"));
    button->setImage(normal, UIControl::StateNormal);
    button->setImage(UIImage::imageNamed(image + QStringLiteral("_h")), UIControl::StateHighlighted);
    // The frame takes the normal image's size, and layoutSubviews reads that size back, so the
    // picture decides how much room the button gets.
    button->setFrame(QRectF(QPointF(), normal.size()));
    return button;
}

} // namespace

ZQRoundTableViewCell::ZQRoundTableViewCell()
    : UITableViewCell(CellStyle::Subtitle, QString::fromLatin1(kReuseIdentifier))
{
    // Taps on the buttons' strip never select the row.
    auto* cover = new UIButton(UIButton::ButtonType::Custom);
    cover->setBackgroundColor(Style::clearColor());
    contentView()->addSubview(cover);
    cover_ = cover;
    create_ = imageButton(QStringLiteral("btn_img_23"));
    sign_ = imageButton(QStringLiteral("btn_img_22"));
    create_->setTag(kCreateTag);
    sign_->setTag(kSignTag);
    contentView()->addSubview(create_);
    contentView()->addSubview(sign_);

    auto* name = new UILabel;
    name->setTag(kNameTag);
    name->setFont(Style::systemFont(15));
    name->setTextColor(Style::rgba(77, 77, 77));
    contentView()->addSubview(name);
    name_ = name;
    auto* address = new UILabel;
    address->setTag(kAddressTag);
    address->setFont(Style::systemFont(12));
    address->setTextColor(Style::rgba(153, 153, 153));
    contentView()->addSubview(address);
    address_ = address;
}

ZQRoundTableViewCell::~ZQRoundTableViewCell() = default;

void ZQRoundTableViewCell::showPlace(const std::shared_ptr<ZQLBSLocationModel>& place)
{
    locationModel = place;
    // A null place blanks both labels, so a reused row does not keep the text of its former place.
    name_->setText(place ? place->AddrName() : QString());
    address_->setText(place ? place->Address() : QString());
}

void ZQRoundTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    const QSizeF createSize = create_->frame().size();
    const QSizeF signSize = sign_->frame().size();
    // With a content width of 375 and buttons 40 wide, create starts at 375 - 40 - 80 = 255 and
    // sign at 375 - 20 - 40 = 315, which leaves 20 between them and 20 at the right edge.
    const double createX = bounds.width() - 40 - 2 * createSize.width();
    create_->setFrame(QRectF(createX, (bounds.height() - createSize.height()) / 2, createSize.width(),
                             createSize.height()));
    sign_->setFrame(QRectF(bounds.width() - 20 - createSize.width(), (bounds.height() - signSize.height()) / 2,
                           signSize.width(), signSize.height()));
    cover_->setFrame(QRectF(createX, 0, bounds.width() - createX, bounds.height()));
    // Both labels end 5 before the create button: for a createX of 255 they run from 10 to 10 +
    // 240 = 250.
    name_->setFrame(QRectF(10, 4, createX - 15, 20));
    address_->setFrame(QRectF(10, 23, createX - 15, 20));
}

UIButton* ZQRoundTableViewCell::createButton() const { return create_.data(); }
UIButton* ZQRoundTableViewCell::signButton() const { return sign_.data(); }
UILabel* ZQRoundTableViewCell::nameLabel() const { return name_.data(); }
UILabel* ZQRoundTableViewCell::addressLabel() const { return address_.data(); }
