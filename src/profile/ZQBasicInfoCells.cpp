/*
 * Builds and lays out the two kinds of table row used for basic information: a title with a text
 * value, and a title with a round picture, both with an arrow on the right. The constructors
 * create the subviews once, and layoutSubviews positions them again from the content view's
 * current bounds, working leftwards from the arrow. Texts, pictures and colours are left to the
 * table's data source, which fills the cells through their accessors.
 */
#include "profile/ZQBasicInfoCells.h"

#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

namespace {

// Constructed with the program's static objects, so the name is known before a table asks for it.
// The factory ignores its argument, so the new cell starts without a parent.
const ResourceRegistry::ViewRegistration kRowRegistration(
    QString::fromLatin1(ZQBasicInfoTableViewCell::kResourceName),
    [](QObject*) -> UIView* { return new ZQBasicInfoTableViewCell; });
const ResourceRegistry::ViewRegistration kPhotoRegistration(
    QString::fromLatin1(ZQBasicInfoPhotoTableViewCell::kResourceName),
    [](QObject*) -> UIView* { return new ZQBasicInfoPhotoTableViewCell; });

constexpr double kMargin = 15;
constexpr double kTitleWidth = 80;
constexpr double kArrowWidth = 8;
constexpr double kArrowHeight = 13;
constexpr double kPictureSide = 52;
constexpr double kFontSize = 15;
constexpr double kValueFontSize = 14;
constexpr double kValueTop = 13;
constexpr double kMeasuredWidthLess = 112;
const QString kArrowImage = QStringLiteral("customer_form_arrow");

// The button is purely a picture: with interaction off, a tap on it counts for the row. The tag
// lets a caller holding just the cell find it again.
UIButton* makeArrowButton(int tag)
{
    auto* arrow = new UIButton(UIButton::ButtonType::Custom);
    arrow->setTag(tag);
    arrow->setImage(UIImage::imageNamed(kArrowImage), UIControl::StateNormal);
    arrow->setImage(UIImage::imageNamed(kArrowImage), UIControl::StateSelected);
    arrow->setUserInteractionEnabled(false);
    return arrow;
}

UILabel* makeTitleLabel(int tag)
{
    auto* title = new UILabel;
    title->setTag(tag);
    title->setFont(Style::systemFont(kFontSize));
    title->setTextColor(Style::titleColor());
    return title;
}

} // namespace

ZQBasicInfoTableViewCell::ZQBasicInfoTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(CellStyle::Default, reuseIdentifier, parent)
{
    title_ = makeTitleLabel(kTitleTag);
    contentView()->addSubview(title_);
    auto* value = new UILabel;
    value->setTag(kValueTag);
    value->setFont(Style::systemFont(kValueFontSize));
    // Zero means no limit on lines, which a long signature needs to wrap.
    value->setNumberOfLines(0);
    value->setTextAlignment(NSTextAlignment::Right);
    contentView()->addSubview(value);
    value_ = value;
    arrow_ = makeArrowButton(kArrowTag);
    contentView()->addSubview(arrow_);
}

ZQBasicInfoTableViewCell::~ZQBasicInfoTableViewCell() = default;

void ZQBasicInfoTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF b = contentView()->bounds();
    const double arrowX = b.width() - kMargin - kArrowWidth;
    // The 47-point cap keeps the title beside the first line when a long signature makes the row
    // taller.
    if (title_)
        title_->setFrame(QRectF(kMargin, 0, kTitleWidth, qMin(b.height(), 47.0)));
    if (arrow_)
        arrow_->setFrame(QRectF(arrowX, (b.height() - kArrowHeight) / 2, kArrowWidth, kArrowHeight));
    // Width screen - 112, as the signature's height is measured.
    const double valueRight = arrowX - 9;
    // On a 375-point row arrowX is 352 and valueRight 343, so the value is 375 - 112 = 263 wide
    // and starts at 80.
    const double valueX = valueRight - (b.width() - kMeasuredWidthLess);
    if (value_)
        value_->setFrame(QRectF(valueX, kValueTop, valueRight - valueX, b.height() - 2 * kValueTop));
}

ZQBasicInfoPhotoTableViewCell::ZQBasicInfoPhotoTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(CellStyle::Default, reuseIdentifier, parent)
{
    title_ = makeTitleLabel(1000);
    contentView()->addSubview(title_);
    auto* picture = new UIImageView;
    picture->setTag(kPictureTag);
    picture->setImage(UIImage::imageNamed(QStringLiteral("avatar_default")));
    // Half of the 52-point side turns the square into a circle; clipping is what makes the image
    // follow it.
    picture->setCornerRadius(kPictureSide / 2);
    picture->setClipsToBounds(true);
    contentView()->addSubview(picture);
    picture_ = picture;
    arrow_ = makeArrowButton(kArrowTag);
    contentView()->addSubview(arrow_);
}

ZQBasicInfoPhotoTableViewCell::~ZQBasicInfoPhotoTableViewCell() = default;

void ZQBasicInfoPhotoTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF b = contentView()->bounds();
    const double arrowX = b.width() - kMargin - kArrowWidth;
    if (title_)
        title_->setFrame(QRectF(kMargin, 0, kTitleWidth, b.height()));
    if (arrow_)
        arrow_->setFrame(QRectF(arrowX, (b.height() - kArrowHeight) / 2, kArrowWidth, kArrowHeight));
    // On a 375-point row the picture starts at 352 - 9 - 52 = 291.
    if (picture_)
        picture_->setFrame(QRectF(arrowX - 9 - kPictureSide, (b.height() - kPictureSide) / 2, kPictureSide, kPictureSide));
}
