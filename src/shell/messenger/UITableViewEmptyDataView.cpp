/*
 * Builds the picture and the text line once, with provisional frames, then places both afresh from
 * the view's current bounds in layoutSubviews. The picture's own frame supplies its size there, so
 * a picture of another height also moves the text below it.
 */
#include "shell/messenger/UITableViewEmptyDataView.h"

#include "toolkit/look/UIColorRGBA.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/Style.h"
#include "ui/UILabel.h"

namespace {
constexpr double kImageSide = 64;
constexpr double kLabelGap = 25;
constexpr double kLabelHeight = 40;
} // namespace

UITableViewEmptyDataView::UITableViewEmptyDataView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    tipImageView_ = new UIAvatarImageView(QRectF(0, 0, kImageSide, kImageSide));
    tipImageView_->setImage(UIImage::imageNamed(QString::fromLatin1(kDefaultImage)));
    tipLabel_ = new UILabel(QRectF(0, tipImageView_->frame().bottom() + kLabelGap, Style::kScreenWidth, kLabelHeight));
    tipLabel_->setTextAlignment(NSTextAlignment::Center);
    tipLabel_->setFont(Style::systemFont(14));
    tipLabel_->setTextColor(UIColorRGBA::colorWith255Red(100, 100, 100, 1));
    tipLabel_->setBackgroundColor(Qt::transparent);
    tipLabel_->setText(QString::fromUtf8(kDefaultText));
    addSubview(tipImageView_);
    addSubview(tipLabel_);
    setBackgroundColor(Qt::transparent);
}

UITableViewEmptyDataView::~UITableViewEmptyDataView() = default;

void UITableViewEmptyDataView::layoutSubviews()
{
    UIView::layoutSubviews();
    const QRectF room = bounds();
    // A screen's own picture keeps its size.
    QRectF image = tipImageView_->frame();
    // With the default 64-point picture the block is 64 + 25 + 40 = 129 high, so a room of 329
    // puts the picture at y = 100. In a room lower than 129 the qMax keeps the picture at the top
    // and the text runs past the bottom edge.
    const double block = image.height() + kLabelGap + kLabelHeight;
    image.moveTo((room.width() - image.width()) / 2, qMax(0.0, (room.height() - block) / 2));
    tipImageView_->setFrame(image);
    tipLabel_->setFrame(QRectF(0, image.bottom() + kLabelGap, room.width(), kLabelHeight));
}
