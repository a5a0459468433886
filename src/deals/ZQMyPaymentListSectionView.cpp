/*
 * Lays out a white strip with a name on the left, a right-aligned amount, an arrow and a thin line
 * below. The constructor creates the subviews without any text, the owner fills the labels through
 * the accessors, and `layoutSubviews` places everything from the right edge inwards.
 */
#include "deals/ZQMyPaymentListSectionView.h"

#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

namespace {

constexpr double kLeft = 10;
constexpr double kRight = 10;
constexpr double kArrowWidth = 8;
constexpr double kArrowHeight = 13;
constexpr double kMoneyWidth = 140;
constexpr double kTextSize = 14;

} // namespace

ZQMyPaymentListSectionView::ZQMyPaymentListSectionView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    setBackgroundColor(Style::whiteColor());
    const QColor text = Style::colorFromHex(QStringLiteral("#231815"));
    nameLable_ = new UILabel;
    nameLable_->setFont(Style::systemFont(kTextSize));
    nameLable_->setTextColor(text);
    addSubview(nameLable_);
    moneyLable_ = new UILabel;
    moneyLable_->setFont(Style::systemFont(kTextSize));
    moneyLable_->setTextColor(text);
    moneyLable_->setTextAlignment(NSTextAlignment::Right);
    addSubview(moneyLable_);
    arrow_ = new UIButton(UIButton::ButtonType::Custom);
    arrow_->setImage(UIImage::imageNamed(QStringLiteral("btn_img_2_n")), UIControl::StateNormal);
    arrow_->setImage(UIImage::imageNamed(QStringLiteral("btn_img_2_h")), UIControl::StateHighlighted);
    // The arrow takes no touches of its own, so it never competes with whatever handles a tap on
    // the strip.
    arrow_->setUserInteractionEnabled(false);
    addSubview(arrow_);
    line_ = new UIView;
    line_->setBackgroundColor(Style::colorFromHex(QStringLiteral("#e8e8e8")));
    addSubview(line_);
}

ZQMyPaymentListSectionView::~ZQMyPaymentListSectionView() = default;

void ZQMyPaymentListSectionView::layoutSubviews()
{
    UIView::layoutSubviews();
    const QRectF b = bounds();
    arrow_->setFrame(QRectF(b.width() - kRight - kArrowWidth, (b.height() - kArrowHeight) / 2, kArrowWidth, kArrowHeight));
    // The arrow is placed first because the other frames hang on it. At a width of 320 it starts
    // at 302, so the amount spans 154 to 294 and the name 10 to 146, 8 short of the amount.
    const double moneyRight = arrow_->frame().x() - 8;
    moneyLable_->setFrame(QRectF(moneyRight - kMoneyWidth, 0, kMoneyWidth, b.height()));
    nameLable_->setFrame(QRectF(kLeft, 0, moneyRight - kMoneyWidth - kLeft - 8, b.height()));
    // Views stand on whole points: the line takes the last one, where it shows.
    line_->setFrame(QRectF(kLeft, b.height() - 1, b.width() - kLeft, 0.5));
}
