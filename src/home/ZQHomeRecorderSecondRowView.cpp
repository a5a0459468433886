/*
 * Stacks two centred bold labels, a larger value over a smaller grey caption, and leaves their
 * texts to the owner, which reaches them through the accessors.
 */
#include "home/ZQHomeRecorderSecondRowView.h"

#include "ui/Style.h"
#include "ui/UILabel.h"

ZQHomeRecorderSecondRowView::ZQHomeRecorderSecondRowView(const QRectF& frame, QWidget* parent)
    : UIView(frame, parent)
{
    const double width = frame.width();
    h_topTitleLable_ = new UILabel(QRectF(0, 0, width, 20));
    h_topTitleLable_->setFont(Style::boldSystemFont(16));
    h_topTitleLable_->setTextAlignment(NSTextAlignment::Center);
    addSubview(h_topTitleLable_);
    h_bottomLable_ = new UILabel(QRectF(0, 20, width, 20));
    h_bottomLable_->setFont(Style::boldSystemFont(12));
    h_bottomLable_->setTextColor(Style::rgba(132, 132, 132));
    h_bottomLable_->setTextAlignment(NSTextAlignment::Center);
    addSubview(h_bottomLable_);
    // The line lies just inside the right edge, so views placed side by side show one line between
    // them; in a 100-point view it starts at 99.5.
    h_lineView_ = new UIView(QRectF(width - 0.5, 0, 0.5, frame.height()));
    h_lineView_->setBackgroundColor(Style::rgba(229, 229, 229));
    addSubview(h_lineView_);
}

ZQHomeRecorderSecondRowView::~ZQHomeRecorderSecondRowView() = default;
