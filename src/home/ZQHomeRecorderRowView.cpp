/*
 * Shows one tab as a title over a small indicator and reports taps to its delegate. A tap does not
 * change the tab's own look; the delegate answers by calling setSelected.
 */
#include "home/ZQHomeRecorderRowView.h"

#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

ZQHomeRecorderRowView::ZQHomeRecorderRowView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    h_topTitleLable_ = new UILabel(QRectF(0, 0, kWidth, 20));
    h_topTitleLable_->setFont(Style::systemFont(13));
    h_topTitleLable_->setTextAlignment(NSTextAlignment::Center);
    addSubview(h_topTitleLable_);
    h_bottomButton_ = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    // 13 + 12 + 13 = 38 centres the indicator in the tab, and 20 + 12 = 32 fills the height below
    // the title.
    h_bottomButton_->setFrame(QRectF(13, 20, 12, 12));
    h_bottomButton_->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_img_112_d")), UIControl::StateNormal);
    h_bottomButton_->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_img_113_d")), UIControl::StateSelected);
    h_bottomButton_->setUserInteractionEnabled(false);
    addSubview(h_bottomButton_);
    // A button without content covers the whole tab. It is added last so that it lies above the
    // title and the indicator.
    auto* tap = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    tap->setFrame(QRectF(0, 0, kWidth, kHeight));
    tap->addTarget(this, [this] { clickedOn(); }, UIControl::TouchUpInside);
    addSubview(tap);
    // Gives the tab its unselected colours; setSelected uses both the label and the indicator, so
    // they must exist by now.
    setSelected(false);
}

ZQHomeRecorderRowView::~ZQHomeRecorderRowView() = default;

void ZQHomeRecorderRowView::setSelected(bool selected)
{
    selected_ = selected;
    h_topTitleLable_->setTextColor(selected ? Style::rgba(5, 165, 127) : Style::rgba(132, 132, 132));
    h_bottomButton_->setSelected(selected);
}

void ZQHomeRecorderRowView::clickedOn()
{
    if (delegate)
        delegate->changeClickedAction(this);
}
