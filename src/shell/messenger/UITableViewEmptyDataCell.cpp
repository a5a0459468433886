/*
 * Builds and positions the picture and text line of an empty list's row. The constructor creates
 * both views, so layoutSubviews() can rely on them; each layout pass centres the picture again and
 * hangs the label below it.
 */
#include "shell/messenger/UITableViewEmptyDataCell.h"

#include "toolkit/look/UIColorRGBA.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/Style.h"
#include "ui/UILabel.h"

namespace {
constexpr double kImageSide = 64;
constexpr double kLabelGap = 25;
constexpr double kLabelHeight = 40;
constexpr double kLift = 50;
} // namespace

UITableViewEmptyDataCell::UITableViewEmptyDataCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
    setup();
}

UITableViewEmptyDataCell::~UITableViewEmptyDataCell() = default;

void UITableViewEmptyDataCell::setup()
{
    tipImageView_ = new UIAvatarImageView(QRectF(0, 0, kImageSide, kImageSide));
    tipImageView_->setImage(UIImage::imageNamed(QString::fromLatin1(kDefaultImage)));
    tipLabel_ = new UILabel(QRectF(0, tipImageView_->frame().bottom() + kLabelGap, Style::kScreenWidth, kLabelHeight));
    tipLabel_->setTextAlignment(NSTextAlignment::Center);
    tipLabel_->setFont(Style::systemFont(14));
    tipLabel_->setTextColor(UIColorRGBA::colorWith255Red(100, 100, 100, 1));
    tipLabel_->setBackgroundColor(Qt::transparent);
    tipLabel_->setText(QString::fromUtf8(kDefaultText));
    contentView()->addSubview(tipImageView_);
    contentView()->addSubview(tipLabel_);
    contentView()->setBackgroundColor(Qt::transparent);
}

void UITableViewEmptyDataCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF content = contentView()->bounds();
    QRectF image = tipImageView_->frame();
    // In a content area 375 wide and 400 high, the 64-point picture goes to x 155.5 and y 168 - 50
    // = 118. Its bottom is then 182, which puts the label's top at 207.
    image.moveTo((content.width() - image.width()) / 2, (content.height() - image.height()) / 2 - kLift);
    tipImageView_->setFrame(image);
    QRectF label = tipLabel_->frame();
    // Only the top moves. The label keeps x 0 and the screen's width, so its text lines up with
    // the picture when the row is as wide as the screen.
    label.moveTop(image.bottom() + kLabelGap);
    tipLabel_->setFrame(label);
}
